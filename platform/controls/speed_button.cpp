/*
 * Paints a picture button by hand. setGlyph() stores a resource and a size and asks for a repaint;
 * paintEvent() then draws the style's bevel and puts the picture over it, with isDown() deciding
 * the look of both.
 */
#include "platform/controls/speed_button.h"

#include "platform/controls/svg_picture.h"
#include "platform/guard.h"

#include <QPainter>
#include <QStyleOptionButton>

TSpeedButton::TSpeedButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(23, 22);
}

void TSpeedButton::setGlyph(const QString &resource, QSize size)
{
    glyph_ = resource;
    glyphSize_ = size;
    update();
}

void TSpeedButton::paintEvent(QPaintEvent *)
{
    guarded([this] {
        QPainter painter(this);
        QStyleOptionButton frame;
        frame.initFrom(this);
        frame.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &frame, &painter, this);
        if (glyph_.isEmpty())
            return;
        painter.setClipRect(rect().adjusted(1, 1, -1, -1));
        const int shift = isDown() ? 1 : 0;
        // The division is in whole pixels: a 16 wide picture in a 23 wide button starts at (23 -
        // 16) / 2 = 3, or at 4 while pressed. A picture larger than the button gets a negative
        // corner, and the clip cuts it.
        const QPointF topLeft((width() - glyphSize_.width()) / 2 + shift,
                              (height() - glyphSize_.height()) / 2 + shift);
        drawSvg(painter, glyph_, QRectF(topLeft, QSizeF(glyphSize_)));
    });
}
