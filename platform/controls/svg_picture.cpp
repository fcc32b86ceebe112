#include "platform/controls/svg_picture.h"

#include <QPainter>
#include <QSvgRenderer>

void drawSvg(QPainter &painter, const QString &resource, const QRectF &target)
{
    QSvgRenderer renderer(resource);
    renderer.render(&painter, target);
}

// QIcon's SVG engine renders each requested size and pixel ratio anew.
QIcon svgIcon(const QString &resource)
{
    return QIcon(resource);
}
