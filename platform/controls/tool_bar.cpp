/*
 * Paints a strip in the palette's Window colour with two one-pixel lines over its top rows.
 * setColor() writes that palette role and paintEvent() reads it back, so the class keeps no colour
 * of its own.
 */
#include "platform/controls/tool_bar.h"

#include "platform/controls/palette_color.h"
#include "platform/guard.h"

#include <QPainter>

TToolBar::TToolBar(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TToolBar::setColor(const QColor &color)
{
    setPaletteColor(this, QPalette::Window, color);
    update();
}

void TToolBar::paintEvent(QPaintEvent *)
{
    guarded([this] {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        // The etched line: a shadow above a highlight.
        painter.setPen(QColor(128, 128, 128));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(Qt::white);
        painter.drawLine(0, 1, width() - 1, 1);
    });
}
