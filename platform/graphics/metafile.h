#pragma once

// The two metafile kinds: enhanced metafiles and placeable Windows
// metafiles. Each has a header reader (throwing "Metafile is not valid") and
// a player that draws the records onto a target rectangle.

#include <QByteArray>
#include <QRectF>
#include <QSize>

class QPainter;

// The record readers may look a few bytes past a short record's end before
// they find it too short. The bytes handed to the functions below therefore
// end with this many zero bytes that are not part of the file.
constexpr qsizetype metafilePadding = 256;

[[noreturn]] void metafileNotValid();

// Natural size in pixels at 96 dots per inch, from a length in 0.01 mm.
int pixelsFromHundredthsOfMillimetre(double length);

struct EnhancedHeader {
    QRectF frame; // in reference-device pixels
    QSizeF pixelsPerMillimetre;
    QSize size; // natural size in pixels
};

bool isEnhancedMetafile(const QByteArray &bytes);
EnhancedHeader readEnhancedHeader(const QByteArray &bytes);
void playEnhanced(const QByteArray &bytes, const EnhancedHeader &header, QPainter &painter,
                  const QRectF &target);

struct PlaceableHeader {
    QRectF box; // in the metafile's logical units
    QSize size; // natural size in pixels
    qsizetype firstRecord = 0;
};

bool isPlaceableMetafile(const QByteArray &bytes);
PlaceableHeader readPlaceableHeader(const QByteArray &bytes);
void playPlaceable(const QByteArray &bytes, const PlaceableHeader &header, QPainter &painter,
                   const QRectF &target);
