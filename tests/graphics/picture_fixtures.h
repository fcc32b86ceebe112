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

// An enhanced metafile of 96 x 96 pixels (frame 25.4 mm, reference device
// at 96 dots per inch) whose only shape is a red rectangle over the left
// half, drawn without outline.
inline QByteArray emfHalfRed()
{
    QByteArray records;
    auto record = [&records](uint32_t type, std::initializer_list<uint32_t> values) {
        put32(records, type);
        put32(records, uint32_t(8 + 4 * values.size()));
        for (uint32_t v : values)
            put32(records, v);
    };
    record(39, {1, 0, 0x0000FF, 0}); // create brush 1: solid, red
    record(37, {1});                 // select it
    record(37, {0x80000008});        // select the stock null pen
    record(43, {0, 0, 48, 96});      // rectangle
    record(14, {0, 16, 20});         // end of file
    QByteArray b;
    const uint32_t headerSize = 88;
    put32(b, 1);
    put32(b, headerSize);
    for (uint32_t v : {0u, 0u, 95u, 95u, 0u, 0u, 2540u, 2540u})
        put32(b, v);      // bounds (pixels), frame (0.01 mm)
    put32(b, 0x464D4520); // signature
    put32(b, 0x10000);
    put32(b, headerSize + uint32_t(records.size()));
    put32(b, 6);
    put16(b, 2);
    put16(b, 0);
    for (uint32_t v : {0u, 0u, 0u, 960u, 960u, 254u, 254u})
        put32(b, v); // description, palette, device size in pixels and millimetres
    return b + records;
}

// A placeable Windows metafile, one inch square at 100 units per inch, with
// a red rectangle over its left half.
inline QByteArray wmfHalfRed()
{
    QByteArray records;
    auto record = [&records](uint16_t function, std::initializer_list<uint16_t> words) {
        put32(records, uint32_t(3 + words.size()));
        put16(records, function);
        for (uint16_t w : words)
            put16(records, w);
    };
    record(0x02FC, {0, 0x00FF, 0x0000, 0}); // create brush: solid, red
    record(0x012D, {0});                    // select it
    record(0x041B, {100, 50, 0, 0});        // rectangle: bottom, right, top, left
    record(0x0000, {});                     // end of file
    QByteArray b;
    put32(b, 0x9AC6CDD7);
    for (uint16_t w : {0, 0, 0, 100, 100, 100, 0, 0})
        put16(b, w); // handle, box, units per inch, reserved
    uint16_t sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= uint16_t(uint8_t(b[i]) | (uint8_t(b[i + 1]) << 8));
    put16(b, sum);
    put16(b, 1);
    put16(b, 9);
    put16(b, 0x300);
    put32(b, uint32_t(9 + records.size() / 2));
    put16(b, 1);
    put32(b, 7);
    put16(b, 0);
    return b + records;
}

} // namespace fixtures
