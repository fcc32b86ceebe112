/*
 * Draws one text in a sunken panel and keeps the bar along its parent's bottom edge. The
 * constructor fixes the height, starts watching the parent's events and docks once; from then on
 * eventFilter() docks again when the parent is resized. setSimpleText() stores the text and leaves
 * the drawing to the next paint.
 */
#include "platform/controls/status_bar.h"

#include "platform/controls/palette_color.h"
#include "platform/guard.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionFrame>

TStatusBar::TStatusBar(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(19);
    // The bar keeps the system's face colour when the window's colour changes.
    setPaletteColor(this, QPalette::Window, QApplication::palette().color(QPalette::Window));
    // The parent must not be null: it is used here and again in dock().
    parent->installEventFilter(this);
    dock();
}

void TStatusBar::setSimpleText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    update();
}

void TStatusBar::dock()
{
    const QWidget *owner = parentWidget();
    // With a parent 300 high and the bar 19 high, the top lands at y = 281.
    setGeometry(0, owner->height() - height(), owner->width(), height());
}

bool TStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        guarded([this] { dock(); });
    // False lets the parent go on to handle the event itself.
    return false;
}

void TStatusBar::paintEvent(QPaintEvent *)
{
    guarded([this] {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        // In a bar 300 by 19 the panel runs from x 0 to 298 and from y 2 to 17, leaving two rows
        // free above it and one pixel at the right and bottom.
        const QRect panel = rect().adjusted(0, 2, -1, -1);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(panel.topLeft(), panel.topRight());
        painter.drawLine(panel.topLeft(), panel.bottomLeft());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(panel.bottomLeft(), panel.bottomRight());
        painter.drawLine(panel.topRight(), panel.bottomRight());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(panel.adjusted(3, 1, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text_);
    });
}
