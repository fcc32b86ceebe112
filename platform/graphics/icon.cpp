// Windows icon files: the directory is checked here; Qt's reader decodes the
// images (bitmap or PNG entries). The picture is the entry nearest to the
// usual 32 x 32 icon size, the deepest colours among equals.

#include "platform/exceptions.h"
#include "platform/graphics/byte_reader.h"
#include "platform/graphics/graphic.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace {

constexpr qsizetype directorySize = 6;
constexpr qsizetype entrySize = 16;
constexpr int usualIconSize = 32;

[[noreturn]] void notValid()
{
    throw EInvalidGraphic(QStringLiteral("Icon image is not valid"));
}

void checkDirectory(const QByteArray &bytes)
{
    if (bytes.size() < directorySize || readU16(bytes, 0) != 0 || readU16(bytes, 2) != 1)
        notValid();
    const int count = readU16(bytes, 4);
    if (count == 0 || directorySize + count * entrySize > bytes.size())
        notValid();
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = directorySize + i * entrySize;
        const qint64 size = readU32(bytes, entry + 8);
        const qint64 offset = readU32(bytes, entry + 12);
        if (size == 0 || offset < directorySize + count * entrySize || offset + size > bytes.size())
            notValid();
    }
}

// Lower is better: distance from the usual size, then fewer colours.
qint64 rank(const QImage &image)
{
    const int distance =
        std::abs(image.width() - usualIconSize) + std::abs(image.height() - usualIconSize);
    return qint64(distance) * 1000 - image.depth();
}

QImage bestImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ICO");
    QImage best;
    const int count = std::max(reader.imageCount(), 1);
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.isNull() || qint64(image.width()) * image.height() > maxPicturePixels)
            continue;
        if (best.isNull() || rank(image) < rank(best))
            best = image;
    }
    return best;
}

class Icon : public Graphic {
public:
    explicit Icon(QImage image) : image_(std::move(image)) {}

    PictureFormat format() const override { return PictureFormat::Icon; }
    QSize size() const override { return image_.size(); }

    // An icon always draws only its own shapes.
    void draw(QPainter &painter, const QRectF &target, bool) const override
    {
        painter.drawImage(target, image_);
    }

private:
    QImage image_; // Format_ARGB32_Premultiplied
};

} // namespace

GraphicPtr readIcon(const QByteArray &bytes)
{
    checkDirectory(bytes);
    const QImage image = bestImage(bytes);
    if (image.isNull())
        notValid();
    return std::make_shared<Icon>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}
