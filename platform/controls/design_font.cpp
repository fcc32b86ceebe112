/*
 * Turns a face name and a pixel height into a font: two known names become substitute families in
 * order of preference, others pass unchanged.
 */
#include "platform/controls/design_font.h"

#include <QStringList>

namespace {

QStringList installedFaces(const QString &face)
{
    if (face == QLatin1String("MS Sans Serif"))
        return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    if (face == QLatin1String("Times New Roman"))
        return {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    return {face};
}

} // namespace

QFont designFont(const QString &face, int pixelHeight, bool bold)
{
    QFont font;
    font.setFamilies(installedFaces(face));
    // Pixels, unlike points, do not grow with the screen's DPI.
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}
