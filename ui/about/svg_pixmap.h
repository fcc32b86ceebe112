#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// Renders an SVG picture at the given size in device independent pixels,
// sharp on screens of any density; the background stays transparent.
QPixmap svgPixmap(const QString &fileName, QSize size);
