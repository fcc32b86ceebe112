/*
 * Builds a font that tries its families in order, sized in pixels, not points.
 */
#include "ui/help/window_font.h"

#include <QStringList>

QFont msSansSerif(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}
