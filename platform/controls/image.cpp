#include "platform/controls/image.h"

#include "platform/guard.h"

#include <QPainter>

TImage::TImage(QWidget *parent) : QWidget(parent) {}

void TImage::loadFromFile(const QString &fileName)
{
    picture_.loadFromFile(fileName);
    update();
}

void TImage::setStretch(bool on)
{
    stretch_ = on;
    update();
}

void TImage::setTransparent(bool on)
{
    transparent_ = on;
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    guarded([this] {
        if (picture_.isEmpty())
            return;
        QPainter painter(this);
        const QRectF target =
            stretch_ ? QRectF(rect()) : QRectF(0, 0, picture_.width(), picture_.height());
        picture_.draw(painter, target, transparent_);
    });
}
