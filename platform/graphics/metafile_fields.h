#pragma once

// Colours, points and rectangles of metafile records, for both metafile
// kinds: from libUEMF's structures (U_COLORREF, U_POINTL, U_POINT16, U_RECTL,
// U_RECT16) or from a record's bytes, with 16- or 32-bit coordinates.

#include "platform/graphics/byte_reader.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <uemf.h>

inline QColor colorOf(const U_COLORREF &c)
{
    return QColor(c.Red, c.Green, c.Blue);
}

template <class Point> QPointF pointOf(const Point &p)
{
    return QPointF(p.x, p.y);
}

template <class Rect> QRectF rectOf(const Rect &r)
{
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

// A colour stored as red, green, blue and a reserved byte.
inline QColor colorAt(const char *p)
{
    return QColor(uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2]));
}

// A point stored as x and y, each a Coordinate (int16_t or int32_t).
template <class Coordinate> QPointF pointAt(const char *p)
{
    return QPointF(readLittleEndian<Coordinate>(p),
                   readLittleEndian<Coordinate>(p + sizeof(Coordinate)));
}

// A rectangle stored as left, top, right and bottom.
template <class Coordinate> QRectF rectAt(const char *p)
{
    return QRectF(pointAt<Coordinate>(p), pointAt<Coordinate>(p + 2 * sizeof(Coordinate)));
}
