#pragma once

// Shared body of the picture fuzz targets: read the bytes with the reader the
// program uses for the format, then draw the picture stretched into a small
// image and at its own size (cut at the image's edge), transparent and opaque.

#include "platform/exceptions.h"
#include "platform/graphics/picture.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

// Fontconfig keeps its font caches until the process ends; they are not
// leaks of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

inline void startPictureFuzzing(int *argc, char ***argv)
{
    // Drawing text needs the font database, which needs a GUI application;
    // the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
}

inline void drawFuzzedPicture(const TPicture &picture, const QRectF &target, bool transparent)
{
    QImage canvas(48, 48, QImage::Format_RGB32);
    canvas.fill(Qt::gray);
    QPainter painter(&canvas);
    try {
        picture.draw(painter, target, transparent);
    } catch (const Exception &) {
        // a JPEG that fails to decode at its first drawing
    }
}

inline void fuzzPicture(PictureFormat format, const uint8_t *data, size_t size)
{
    TPicture picture;
    try {
        picture.loadFromBytes(format,
                              QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const Exception &) {
        return;
    }
    drawFuzzedPicture(picture, QRectF(0, 0, 48, 48), true);
    drawFuzzedPicture(picture, QRectF(0, 0, picture.width(), picture.height()), false);
}

// The two entry points of a picture fuzz target reading one format.
#define VELUNOR_PICTURE_FUZZER(format)                                                             \
    extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)                                   \
    {                                                                                              \
        startPictureFuzzing(argc, argv);                                                           \
        return 0;                                                                                  \
    }                                                                                              \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)                        \
    {                                                                                              \
        fuzzPicture(format, data, size);                                                           \
        return 0;                                                                                  \
    }
