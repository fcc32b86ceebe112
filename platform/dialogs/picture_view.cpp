/*
 * Paints one picture scaled into a frame, or a centred message in its place. Each paint draws the
 * contents first and the frame after them. The first drawing that throws sets a flag, and later
 * paints go straight to the message until setPicture stores another picture and resets the flag.
 * Clearing is the same path with an empty picture.
 */
#include "platform/dialogs/picture_view.h"

#include "platform/guard.h"

#include <QMouseEvent>
#include <QPainter>

PictureView::PictureView(int margin, QWidget *parent) : QFrame(parent), margin_(margin) {}

void PictureView::setPicture(const TPicture &picture)
{
    picture_ = picture;
    drawFailed_ = false;
    update();
}

void PictureView::clear()
{
    setPicture(TPicture());
}

QRectF PictureView::fitCentred(QSize picture, const QRectF &area)
{
    // A side of zero gives no proportion to scale by, and margins wider than the widget leave an
    // empty area.
    if (picture.isEmpty() || area.isEmpty())
        return {};
    // A 200 x 100 picture in a 90 x 90 area becomes 90 x 45, 22.5 below the area's top.
    const QSizeF size = QSizeF(picture).scaled(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(area.center());
    return target;
}

void PictureView::paintEvent(QPaintEvent *)
{
    guarded([this] {
        QPainter painter(this);
        paintContents(painter);
        drawFrame(&painter);
    });
}

void PictureView::paintContents(QPainter &painter)
{
    if (picture_.isEmpty())
        return paintMessage(painter, QStringLiteral("(None)"));
    if (!drawFailed_)
        drawFailed_ = !tryDraw(painter);
    // Tested anew rather than as an else, so the paint that fails already shows the message.
    if (drawFailed_)
        paintMessage(painter, QStringLiteral("Invalid image"));
}

// A preview shows that a picture cannot be drawn instead of reporting it; the
// failure is kept, as a picture raises its drawing error only once.
bool PictureView::tryDraw(QPainter &painter) const
{
    const QRectF area = contentsRect().marginsRemoved(QMargins(margin_, margin_, margin_, margin_));
    const QSize size(picture_.width(), picture_.height());
    // The same painter goes on to draw the message and the frame, so a drawing that throws midway
    // must not leave its state behind.
    painter.save();
    try {
        picture_.draw(painter, fitCentred(size, area), false);
    } catch (...) {
        painter.restore();
        return false;
    }
    painter.restore();
    return true;
}

void PictureView::paintMessage(QPainter &painter, const QString &text)
{
    if (autoFillBackground())
        painter.fillRect(contentsRect(), palette().brush(backgroundRole()));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, text);
}

void PictureView::mouseDoubleClickEvent(QMouseEvent *event)
{
    guarded([&] {
        if (event->button() == Qt::LeftButton && !picture_.isEmpty())
            emit doubleClicked();
    });
}
