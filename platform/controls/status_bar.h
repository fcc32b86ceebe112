#pragma once

#include <QWidget>

// TStatusBar: one simple text in a sunken panel, without a size grip. It
// stays docked to the bottom of its parent across the parent's whole width,
// also when the parent is resized.
class TStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget *parent);

    void setSimpleText(const QString &text);
    const QString &simpleText() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dock();

    QString text_;
};
