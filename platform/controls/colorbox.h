#pragma once

#include <QColor>
#include <QComboBox>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;

// TColorBox: a drop-down list of the sixteen standard colours, each drawn as a
// framed swatch followed by its English name. "Black" is chosen at start.
//
// changed() is emitted for every change the user makes: a click in the list,
// the keys that move through a list, type-ahead, and Backspace (which shortens
// the type-ahead text and reports a change without moving). Choices made from
// code through setSelected() or setItemIndex() report nothing.
class TColorBox : public QComboBox {
    Q_OBJECT
public:
    // Milliseconds from any fixed point; replaceable so tests need not sleep.
    using Clock = std::function<qint64()>;

    // Keys typed this close together extend one search text.
    static constexpr qint64 SearchInterval = 500;
    static constexpr int ItemHeight = 16;
    static constexpr int VisibleItems = 8;

    explicit TColorBox(QWidget *parent = nullptr);

    QColor selected() const;
    // Chooses the entry of that colour; a colour that is not listed changes nothing.
    void setSelected(const QColor &color);
    void setItemIndex(int index);

    void setClock(Clock clock);

    // Paints entry `index` into rect, as the list and the closed box show it.
    void drawEntry(QPainter &painter, const QRect &rect, int index, bool highlighted) const;

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reportIndexChange();
    void noteKeyTime();
    bool handleSearchKey(const QKeyEvent &event);
    bool handleClosedListKey(const QKeyEvent &event);
    bool handlePopupKey(QKeyEvent *event);
    int findEntryStartingWith(const QString &text) const;
    void moveBy(int step);

    Clock clock_;
    std::optional<qint64> lastKeyTime_;
    QString search_;
    bool choosingFromCode_ = false;
    bool forwardingToView_ = false;
};
