#pragma once

// Small picture files built by the tests, byte by byte where the exact
// layout matters.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QVector>

#include <cstdint>

namespace fixtures {

inline void put16(QByteArray &b, uint16_t v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}

inline void put32(QByteArray &b, uint32_t v)
{
    put16(b, uint16_t(v & 0xFFFF));
    put16(b, uint16_t(v >> 16));
}

// A bottom-up BI_RGB bitmap file. bits is 1 (palette black, white), 8
// (palette = colors) or 24. pixel(x, y) with y from the top gives the colour
// (24), or the palette index (1, 8).
template <class PixelFn>
QByteArray bmp(int width, int height, int bits, PixelFn pixel, const QVector<QRgb> &colors = {})
{
    const QVector<QRgb> palette =
        bits == 1 ? QVector<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)} : colors;
    const int stride = (width * bits + 31) / 32 * 4;
    const uint32_t offset = 14 + 40 + 4 * uint32_t(palette.size());
    QByteArray b("BM");
    put32(b, offset + stride * height);
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, width);
    put32(b, height);
    put16(b, 1);
    put16(b, uint16_t(bits));
    put32(b, 0);
    put32(b, stride * height);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, uint32_t(palette.size()));
    put32(b, 0);
    for (QRgb c : palette)
        put32(b, c & 0xFFFFFF);
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const uint32_t v = pixel(x, y);
            if (bits == 24) {
                row[x * 3] = char(qBlue(v));
                row[x * 3 + 1] = char(qGreen(v));
                row[x * 3 + 2] = char(qRed(v));
            } else if (bits == 8) {
                row[x] = char(v);
            } else if (v) {
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        b.append(row);
    }
    return b;
}

inline QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

inline QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

} // namespace fixtures
