#include "platform/controls/image.h"

#include "platform/guard.h"

#include <QPainter>
#include <QTimer>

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

// A picture that fails to draw (a JPEG whose pixels do not decode) reports
// its error once the paint has finished: a modal box must not open while the
// window paints.
void TImage::paintEvent(QPaintEvent *)
{
    if (picture_.isEmpty())
        return;
    QPainter painter(this);
    const QRectF target =
        stretch_ ? QRectF(rect()) : QRectF(0, 0, picture_.width(), picture_.height());
    try {
        picture_.draw(painter, target, transparent_);
    } catch (...) {
        QTimer::singleShot(0, this, [error = std::current_exception()] { handleException(error); });
    }
}
