#include "platform/exceptions.h"
#include "platform/graphics/graphic.h"

GraphicPtr readMetafile(const QByteArray &)
{
    throw EInvalidGraphic(QStringLiteral("Metafile is not valid"));
}
