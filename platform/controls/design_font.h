#pragma once

#include <QFont>
#include <QString>

// The font a form design names, on the faces installed here: "MS Sans Serif"
// becomes the nearest sans face, "Times New Roman" Liberation Serif. The
// height is the character height in design pixels.
QFont designFont(const QString &face, int pixelHeight, bool bold = false);
