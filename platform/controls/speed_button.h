#pragma once

#include <QAbstractButton>

// TSpeedButton: a picture button of a toolbar. It takes no keyboard focus,
// shows no caption, draws a raised frame (sunken while pressed) and its
// picture centred at the picture's own size, cut at the button's edges when
// larger.
class TSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget *parent = nullptr);

    // An SVG resource and the size, in design pixels, it is drawn at.
    void setGlyph(const QString &resource, QSize size);
    const QString &glyph() const { return glyph_; }
    QSize glyphSize() const { return glyphSize_; }

    QSize sizeHint() const override { return {23, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString glyph_;
    QSize glyphSize_;
};
