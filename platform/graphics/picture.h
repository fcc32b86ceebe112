#pragma once

// A picture read from a file: Windows bitmap, icon, enhanced or placeable
// Windows metafile, or JPEG, chosen by the file name's extension. Each picture
// holds its own copy of what was read; the file is not kept open.

#include <QRectF>
#include <QString>

#include <memory>

class QByteArray;
class QPainter;
class Graphic; // one format's reader and drawer (internal)

enum class PictureFormat { None, Bitmap, Icon, Metafile, Jpeg };

class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture &other); // shares the read bytes; cheap
    TPicture &operator=(const TPicture &other);

    // Reads the file. The extension (after the last ".", any case) picks the
    // format: jpg, jpeg, bmp, ico, emf, wmf. An empty extension gives an empty
    // picture without error. On failure this throws (EInvalidGraphic,
    // EFOpenError, EReadError) and the picture keeps what it had.
    void loadFromFile(const QString &fileName);

    // Reads a picture of the given format from bytes already in memory, with
    // the same checks and errors as loadFromFile. None gives an empty picture.
    void loadFromBytes(PictureFormat format, const QByteArray &bytes);

    bool isEmpty() const;
    PictureFormat format() const;
    int width() const; // pixels; 0 when empty
    int height() const;

    // Draws the picture into target, scaled to fill it. transparent: a bitmap
    // leaves out every pixel of its bottom-left pixel's colour (in a one-bit
    // bitmap, every white pixel); icons and metafiles always draw only their
    // shapes; a JPEG is always opaque.
    // A JPEG's pixels are decoded on first drawing; a failure there throws
    // "JPEG error #n" once, and the picture then draws nothing.
    void draw(QPainter &painter, const QRectF &target, bool transparent) const;

private:
    std::shared_ptr<const Graphic> graphic_;
};
