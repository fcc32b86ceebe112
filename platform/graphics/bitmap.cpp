// Windows bitmap files: the headers, palette and pixel sizes are checked here,
// so that a bad file gets the exact error; Qt's reader decodes the pixels.

#include "platform/exceptions.h"
#include "platform/graphics/byte_reader.h"
#include "platform/graphics/graphic.h"

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <optional>

namespace {

constexpr qsizetype fileHeaderSize = 14;
constexpr uint32_t coreHeaderSize = 12;
enum Compression : uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

[[noreturn]] void notValid()
{
    throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
}

[[noreturn]] void cutShort()
{
    throw EReadError(QStringLiteral("Stream read error"));
}

// The end is exclusive, so 18 bytes satisfy an end of 18. It is 64 bits wide so that sums of
// 32-bit header fields do not wrap.
void need(const QByteArray &bytes, qint64 end)
{
    if (end > bytes.size())
        cutShort();
}

// What the headers say about the picture.
struct BitmapLayout {
    uint32_t headerSize = 0;
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bitCount = 0;
    // This and the fields below keep their defaults when the header is too short to hold them.
    uint32_t compression = Rgb;
    uint32_t imageSize = 0;
    uint32_t colorsUsed = 0;
};

bool isKnownHeaderSize(uint32_t size)
{
    switch (size) {
    case 12:
    case 16:
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124:
        return true;
    default:
        return false;
    }
}

BitmapLayout readLayout(const QByteArray &bytes)
{
    BitmapLayout layout;
    // The caller has made sure of the first 18 bytes, which end with this size field. The rest of
    // the header may be read only after the size is known and need() has passed.
    layout.headerSize = readU32(bytes, fileHeaderSize);
    if (!isKnownHeaderSize(layout.headerSize))
        notValid();
    need(bytes, fileHeaderSize + layout.headerSize);
    const qsizetype h = fileHeaderSize;
    if (layout.headerSize == coreHeaderSize) {
        // The 12-byte header has unsigned 16-bit sides, so it is never top-down, and it has no
        // compression or colour count: those stay Rgb and 0.
        layout.width = readU16(bytes, h + 4);
        layout.height = readU16(bytes, h + 6);
        if (readU16(bytes, h + 8) != 1)
            notValid();
        layout.bitCount = readU16(bytes, h + 10);
        return layout;
    }
    layout.width = readI32(bytes, h + 4);
    layout.height = readI32(bytes, h + 8);
    if (readU16(bytes, h + 12) != 1)
        notValid();
    layout.bitCount = readU16(bytes, h + 14);
    // Each limit is the end of the field read: the colour count at 32 takes four bytes and so
    // needs 36. A 16-byte header stops after the bit count.
    if (layout.headerSize >= 20)
        layout.compression = readU32(bytes, h + 16);
    if (layout.headerSize >= 24)
        layout.imageSize = readU32(bytes, h + 20);
    if (layout.headerSize >= 36)
        layout.colorsUsed = readU32(bytes, h + 32);
    // The sign has to be noted before it is dropped: a height of -480 means 480 rows stored from
    // the top.
    layout.topDown = layout.height < 0;
    layout.height = std::llabs(layout.height);
    return layout;
}

void checkShape(const BitmapLayout &layout)
{
    // Limiting the sides first keeps the product below within 64 bits.
    if (layout.width <= 0 || layout.height <= 0 || layout.width > 0xFFFF || layout.height > 0xFFFF)
        notValid();
    if (layout.width * layout.height > maxPicturePixels)
        notValid();
    switch (layout.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        notValid();
    }
    // Run-length data is accepted only bottom-up and only at its own bit depth.
    const bool bottomUp = !layout.topDown;
    switch (layout.compression) {
    case Rgb:
        return;
    case Rle8:
        if (layout.bitCount == 8 && bottomUp && layout.headerSize != coreHeaderSize)
            return;
        break;
    case Rle4:
        if (layout.bitCount == 4 && bottomUp && layout.headerSize != coreHeaderSize)
            return;
        break;
    case BitFields:
        if ((layout.bitCount == 16 || layout.bitCount == 32) && layout.headerSize != 64)
            return;
        break;
    }
    // Reached by a compression that does not suit the other fields and by an unknown compression
    // value.
    notValid();
}

// Bytes of colour masks and palette that follow the info header.
qint64 tableSize(const BitmapLayout &layout)
{
    // Only the 40-byte header has its three 4-byte masks behind it; the longer ones accepted with
    // BitFields hold them inside.
    const qint64 masks = layout.compression == BitFields && layout.headerSize == 40 ? 12 : 0;
    if (layout.bitCount > 8)
        return masks;
    const qint64 full = qint64(1) << layout.bitCount;
    // A count of 0 means a full palette, and a larger count is cut to what the depth can address:
    // a 4-bit bitmap claiming 300 colours counts 16, or 64 bytes.
    const qint64 colors = layout.colorsUsed == 0 ? full : std::min<qint64>(layout.colorsUsed, full);
    const qint64 entrySize = layout.headerSize == coreHeaderSize ? 3 : 4;
    return masks + colors * entrySize;
}

qint64 pixelDataSize(const BitmapLayout &layout)
{
    if (layout.compression == Rle4 || layout.compression == Rle8) {
        // The length of run-length data does not follow from the sides, so the header has to state
        // it.
        if (layout.imageSize == 0)
            notValid();
        return layout.imageSize;
    }
    // Rows are padded to whole 4-byte units: 10 pixels of 24 bits are 240 bits, which gives 32
    // bytes instead of 30.
    const qint64 stride = (layout.width * layout.bitCount + 31) / 32 * 4;
    return stride * layout.height;
}

// Throws the file's error, or returns the layout of a complete bitmap.
BitmapLayout checkBitmap(const QByteArray &bytes)
{
    // Length comes before signature, so a file under 14 bytes is a read error whatever it starts
    // with.
    need(bytes, fileHeaderSize);
    if (bytes.at(0) != 'B' || bytes.at(1) != 'M')
        notValid();
    need(bytes, fileHeaderSize + 4);
    const BitmapLayout layout = readLayout(bytes);
    checkShape(layout);
    const qint64 tableEnd = fileHeaderSize + layout.headerSize + tableSize(layout);
    need(bytes, tableEnd);
    const qint64 offset = readU32(bytes, 10);
    // An offset of 0 places the pixels right after the tables. Any other may not point into the
    // headers.
    if (offset != 0 && offset < fileHeaderSize + layout.headerSize)
        notValid();
    need(bytes, (offset != 0 ? offset : tableEnd) + pixelDataSize(layout));
    return layout;
}

class Bitmap : public Graphic {
public:
    Bitmap(QImage image, QRgb transparentColor)
        : image_(std::move(image)), transparentColor_(transparentColor)
    {
    }

    PictureFormat format() const override { return PictureFormat::Bitmap; }
    QSize size() const override { return image_.size(); }

    void draw(QPainter &painter, const QRectF &target, bool transparent) const override
    {
        painter.drawImage(target, transparent ? withHoles() : image_);
    }

private:
    // The picture with every pixel of the transparent colour left out; made
    // on the first transparent drawing.
    const QImage &withHoles() const
    {
        if (!holes_) {
            QImage copy = image_.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < copy.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(copy.scanLine(y));
                for (int x = 0; x < copy.width(); ++x) {
                    // Both values have full alpha, as image_ is opaque, so whole pixels can be
                    // compared. Zero is a fully transparent pixel.
                    if (line[x] == transparentColor_)
                        line[x] = 0;
                }
            }
            holes_ = std::move(copy);
        }
        return *holes_;
    }

    QImage image_; // opaque, Format_RGB32
    QRgb transparentColor_;
    mutable std::optional<QImage> holes_;
};

QByteArray fileHeader(qint64 fileSize, qint64 pixelOffset)
{
    QByteArray header("BM");
    appendU32(header, uint32_t(fileSize));
    appendU32(header, 0);
    appendU32(header, uint32_t(pixelOffset));
    return header;
}

// The same bitmap with a plain 40-byte info header and its colour masks
// after it: for the header kinds Qt's reader does not know (OS/2 2.x, the
// V2 and V3 info headers) and for palettes longer than the bit depth allows.
QByteArray withPlainHeader(const QByteArray &bytes, const BitmapLayout &layout)
{
    const qint64 tableStart = fileHeaderSize + layout.headerSize;
    const qint64 tableEnd = tableStart + tableSize(layout);
    const bool bitFields = layout.compression == BitFields;
    // Headers of 52 bytes and more have the masks at their offset 40, just where they follow a
    // 40-byte header. They are copied out because the new header ends there.
    const bool masksInHeader = bitFields && layout.headerSize >= 52;
    const QByteArray masks = !bitFields      ? QByteArray()
                             : masksInHeader ? bytes.mid(fileHeaderSize + 40, 12)
                                             : bytes.mid(tableStart, 12);
    const qint64 paletteStart = tableStart + (bitFields && !masksInHeader ? 12 : 0);
    const QByteArray palette = bytes.mid(paletteStart, tableEnd - paletteStart);
    const qint64 offset = readU32(bytes, 10);
    const QByteArray pixels = bytes.mid(offset != 0 ? offset : tableEnd);
    QByteArray info;
    appendU32(info, 40);
    appendU32(info, uint32_t(layout.width));
    appendU32(info, uint32_t(layout.topDown ? -layout.height : layout.height));
    appendU16(info, 1);
    appendU16(info, uint16_t(layout.bitCount));
    // The colour count is taken from the palette copied, already cut to the bit depth. Dividing by
    // 4 holds because decodeChecked never sends a 12-byte header, with its 3-byte entries, here.
    for (uint32_t v :
         {layout.compression, layout.imageSize, 0u, 0u, uint32_t(palette.size() / 4), 0u})
        appendU32(info, v);
    // With 16 colours and no masks this is 14 + 40 + 64 = 118.
    const qint64 pixelOffset = fileHeaderSize + info.size() + masks.size() + palette.size();
    return fileHeader(pixelOffset + pixels.size(), pixelOffset) + info + masks + palette + pixels;
}

// Decodes a checked bitmap file. A bitmap is drawn opaque: any alpha the
// file carries is not used.
QImage decodeChecked(const QByteArray &bytes, const BitmapLayout &layout)
{
    QImage decoded;
    // The file is tried as it stands first, and rebuilt only when Qt refuses it.
    if (!decoded.loadFromData(bytes, "BMP") && layout.headerSize != coreHeaderSize)
        decoded.loadFromData(withPlainHeader(bytes, layout), "BMP");
    if (decoded.isNull())
        notValid();
    // Besides dropping alpha, this gives each pixel the full alpha that the transparent colour
    // comparison in Bitmap relies on.
    return decoded.convertToFormat(QImage::Format_RGB32);
}

} // namespace

GraphicPtr readBitmap(const QByteArray &bytes)
{
    // The check has to come first, as decoding and rebuilding rely on its layout and raise only
    // the general error.
    const BitmapLayout layout = checkBitmap(bytes);
    QImage image = decodeChecked(bytes, layout);
    // A one-bit bitmap leaves out its white pixels; any other its bottom left
    // pixel's colour.
    const QRgb transparentColor =
        layout.bitCount == 1 ? qRgb(255, 255, 255) : image.pixel(0, image.height() - 1);
    return std::make_shared<Bitmap>(std::move(image), transparentColor);
}

QImage decodeDib(const QByteArray &info, const QByteArray &bits)
{
    // A file header is put in front so that the file checks apply here too. For a 40-byte header
    // with 256 colours, info has 1064 bytes and the pixels start at 1078. A failed check or
    // decoding gives a null image instead of an error.
    const qint64 offset = fileHeaderSize + info.size();
    const QByteArray file = fileHeader(offset + bits.size(), offset) + info + bits;
    try {
        return decodeChecked(file, checkBitmap(file));
    } catch (const Exception &) {
        return QImage();
    }
}

qsizetype dibInfoSize(const QByteArray &packed)
{
    try {
        // The offset of 0 is never looked at, as only the header is read and checked here. The
        // result is counted from its fields, without asking whether the tables or pixels are
        // present: 40 bytes and a full 8-bit palette give 1064. A header that is refused or cut
        // short gives -1.
        const QByteArray file = fileHeader(fileHeaderSize + packed.size(), 0) + packed;
        need(file, fileHeaderSize + 4);
        const BitmapLayout layout = readLayout(file);
        checkShape(layout);
        return layout.headerSize + tableSize(layout);
    } catch (const Exception &) {
        return -1;
    }
}
