#pragma once

#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

// Pictures drawn from SVG resources, sharp at every device pixel ratio:
// they are rendered as vectors into the painter, never scaled as bitmaps.
void drawSvg(QPainter &painter, const QString &resource, const QRectF &target);
QIcon svgIcon(const QString &resource);
