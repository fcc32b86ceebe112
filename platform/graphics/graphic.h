#pragma once

// The inner side of TPicture: one format's decoded picture. Readers build one
// from a file's bytes (throwing the format's error); TPicture shares it.

#include "platform/graphics/picture.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

class Graphic {
public:
    virtual ~Graphic() = default;
    virtual PictureFormat format() const = 0;
    virtual QSize size() const = 0;
    virtual void draw(QPainter &painter, const QRectF &target, bool transparent) const = 0;
};

using GraphicPtr = std::shared_ptr<const Graphic>;

// Pictures larger than this many pixels are refused: a few bytes of header
// may claim any size, and the decoded picture must fit in memory.
constexpr qint64 maxPicturePixels = qint64(1) << 25;

GraphicPtr readBitmap(const QByteArray &bytes);
GraphicPtr readIcon(const QByteArray &bytes);
GraphicPtr readJpeg(const QByteArray &bytes);
GraphicPtr readMetafile(const QByteArray &bytes);

// A device-independent bitmap inside a metafile: its header with palette
// (info) and its pixels, checked like a bitmap file. Null when not readable.
QImage decodeDib(const QByteArray &info, const QByteArray &bits);
// The size of the header and palette at the start of a packed DIB; -1 when
// the header is not one of a bitmap.
qsizetype dibInfoSize(const QByteArray &packed);
