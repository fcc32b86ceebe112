// JPEG pictures through libjpeg-turbo: the header is read when the picture is
// loaded, the pixels are decoded when it is first drawn. Every decoder error
// becomes "JPEG error #n" with libjpeg's message number.

#include "platform/exceptions.h"
#include "platform/graphics/graphic.h"

#include <QImage>
#include <QPainter>

#include <csetjmp>
#include <cstdio>
#include <optional>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// More scans than any real progressive file has; a corrupt file could
// otherwise keep the decoder busy for a very long time.
constexpr long maxScans = 1000;

[[noreturn]] void jpegError(int code)
{
    throw EInvalidGraphic(QStringLiteral("JPEG error #%1").arg(code));
}

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to the setjmp of the decoding call, which then throws. No C++
// object with a destructor may live between the setjmp and the jump.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

// Warnings (a stream cut short, bad data bytes) are not errors: the decoder
// goes on with what it has, as it does by default, but prints nothing.
void onMessage(j_common_ptr, int) {}

void onProgress(j_common_ptr cinfo)
{
    auto *decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->is_decompressor && decompress->input_scan_number > maxScans)
        ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, 0);
}

// One decompression of the given bytes. The jpeg_* calls go through run(),
// which turns a libjpeg error into the exception.
class Decompressor {
public:
    explicit Decompressor(const QByteArray &bytes) : bytes_(bytes)
    {
        info_.err = jpeg_std_error(&errors_.base);
        errors_.base.error_exit = onError;
        errors_.base.emit_message = onMessage;
        progress_.progress_monitor = onProgress;
        jpeg_create_decompress(&info_);
        info_.progress = &progress_;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info_); }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    // Reads the header; throws when the decoder cannot.
    void readHeader()
    {
        if (setjmp(errors_.jump))
            failed();
        jpeg_mem_src(&info_, reinterpret_cast<const unsigned char *>(bytes_.constData()),
                     static_cast<unsigned long>(bytes_.size()));
        jpeg_read_header(&info_, TRUE);
        if (qint64(info_.image_width) * info_.image_height > maxPicturePixels)
            jpegError(JERR_IMAGE_TOO_BIG);
    }

    QSize size() const { return QSize(int(info_.image_width), int(info_.image_height)); }

    // Decodes the pixels into image, which must have the picture's size.
    void decode(QImage &image)
    {
        const bool cmyk = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
        info_.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
        if (setjmp(errors_.jump))
            failed();
        jpeg_start_decompress(&info_);
        while (info_.output_scanline < info_.output_height) {
            JSAMPROW row = image.scanLine(int(info_.output_scanline));
            jpeg_read_scanlines(&info_, &row, 1);
        }
        jpeg_finish_decompress(&info_);
        if (cmyk)
            cmykToRgb(image);
    }

private:
    [[noreturn]] void failed() { jpegError(errors_.base.msg_code); }

    // JPEG files with four components store inverted CMYK (Adobe's habit).
    void cmykToRgb(QImage &image) const
    {
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const auto *p = reinterpret_cast<const unsigned char *>(&line[x]);
                const int k = p[3];
                line[x] = qRgb(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
            }
        }
    }

    const QByteArray &bytes_;
    jpeg_decompress_struct info_{};
    ErrorManager errors_{};
    jpeg_progress_mgr progress_{};
};

class Jpeg : public Graphic {
public:
    Jpeg(QByteArray bytes, QSize size) : bytes_(std::move(bytes)), size_(size) {}

    PictureFormat format() const override { return PictureFormat::Jpeg; }
    QSize size() const override { return size_; }

    // Always opaque. The first drawing decodes the pixels; when that fails it
    // throws once, and the picture then draws nothing (rather than raising the
    // same error at every repaint).
    void draw(QPainter &painter, const QRectF &target, bool) const override
    {
        if (!pixels_)
            decodeOnce();
        if (!pixels_->isNull())
            painter.drawImage(target, *pixels_);
    }

private:
    void decodeOnce() const
    {
        pixels_ = QImage();
        QImage image(size_, QImage::Format_RGB32);
        if (image.isNull())
            jpegError(JERR_OUT_OF_MEMORY);
        Decompressor decompressor(bytes_);
        decompressor.readHeader();
        decompressor.decode(image);
        pixels_ = std::move(image);
    }

    QByteArray bytes_;
    QSize size_;
    mutable std::optional<QImage> pixels_; // null image: decoding failed
};

} // namespace

GraphicPtr readJpeg(const QByteArray &bytes)
{
    Decompressor decompressor(bytes);
    decompressor.readHeader();
    return std::make_shared<Jpeg>(bytes, decompressor.size());
}
