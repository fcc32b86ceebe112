/*
 * Turns a file name or bytes in memory into one graphic object and passes questions about format
 * and size, and the drawing, on to it. Loading picks a format, gets the bytes and hands them to
 * that format's reader; the member is assigned after the last step, so an exception on the way
 * changes nothing. A null member stands for the empty picture.
 */
#include "platform/graphics/picture.h"

#include "platform/exceptions.h"
#include "platform/graphics/graphic.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

// The format for a file name's extension; None for an empty extension.
PictureFormat formatForFileName(const QString &fileName)
{
    // Only the name counts, not a dot in a folder's name.
    const QString name = QFileInfo(fileName).fileName();
    // "a.b.JPG" gives "JPG". A name that ends in a dot gives an empty extension, just like a name
    // without a dot.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    if (extension.isEmpty())
        return PictureFormat::None;
    const QString lower = extension.toLower();
    if (lower == QLatin1String("jpg") || lower == QLatin1String("jpeg"))
        return PictureFormat::Jpeg;
    if (lower == QLatin1String("bmp"))
        return PictureFormat::Bitmap;
    if (lower == QLatin1String("ico"))
        return PictureFormat::Icon;
    if (lower == QLatin1String("emf") || lower == QLatin1String("wmf"))
        return PictureFormat::Metafile;
    throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
}

QByteArray readWholeFile(const QString &fileName)
{
    QFile file(fileName);
    // A folder opens as a file here; it is refused as the system would.
    const bool folder = QFileInfo(fileName).isDir();
    // The folder test comes first, so open is not tried on a folder and the message is built from
    // EISDIR, not from the file object.
    if (folder || !file.open(QIODevice::ReadOnly)) {
        const QString reason =
            folder ? QString::fromLocal8Bit(std::strerror(EISDIR)) : file.errorString();
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QFileInfo(fileName).absoluteFilePath(), reason));
    }
    QByteArray bytes = file.readAll();
    // readAll also returns what it got before an error, so only the error state tells a complete
    // read from a partial one.
    if (file.error() != QFileDevice::NoError)
        throw EReadError(QStringLiteral("Stream read error"));
    return bytes;
}

GraphicPtr readGraphic(PictureFormat format, const QByteArray &bytes)
{
    switch (format) {
    case PictureFormat::Bitmap:
        return readBitmap(bytes);
    case PictureFormat::Icon:
        return readIcon(bytes);
    case PictureFormat::Jpeg:
        return readJpeg(bytes);
    case PictureFormat::Metafile:
        return readMetafile(bytes);
    case PictureFormat::None:
        break;
    }
    return nullptr;
}

} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;
TPicture::TPicture(const TPicture &other) = default;
TPicture &TPicture::operator=(const TPicture &other) = default;

void TPicture::loadFromFile(const QString &fileName)
{
    // The name is judged before the file is touched: an unknown extension throws even if the file
    // does not exist.
    const PictureFormat format = formatForFileName(fileName);
    if (format == PictureFormat::None) {
        graphic_.reset();
        return;
    }
    loadFromBytes(format, readWholeFile(fileName));
}

void TPicture::loadFromBytes(PictureFormat format, const QByteArray &bytes)
{
    // The former picture stays until the new one is read completely.
    graphic_ = readGraphic(format, bytes);
}

bool TPicture::isEmpty() const
{
    return !graphic_;
}

PictureFormat TPicture::format() const
{
    return graphic_ ? graphic_->format() : PictureFormat::None;
}

int TPicture::width() const
{
    return graphic_ ? graphic_->size().width() : 0;
}

int TPicture::height() const
{
    return graphic_ ? graphic_->size().height() : 0;
}

void TPicture::draw(QPainter &painter, const QRectF &target, bool transparent) const
{
    // QRectF counts a zero or negative width or height as empty, so a mirrored target draws
    // nothing.
    if (!graphic_ || target.isEmpty())
        return;
    graphic_->draw(painter, target, transparent);
}
