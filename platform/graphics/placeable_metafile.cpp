// Placeable Windows metafiles: the header is read with libUEMF's header
// reader, each record's size is checked with its record check, the fixed
// fields are taken with its record readers, and the variable parts (point
// lists, strings, bitmaps) are checked here before they are read.

#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/metafile_fields.h"

#include <QPainter>

#include <cstring>

#include <uwmf.h>

namespace {

constexpr uint32_t placeableKey = 0x9AC6CDD7; // the first field of U_WMRPLACEABLE
// Also the offset of a record's first parameter, since the offsets passed to Record count from the
// record's start, header included.
constexpr qsizetype recordHeaderSize = 6;     // size in words (4 bytes), function (2 bytes)

// One record, with its size already checked against the file.
class Record {
public:
    // Keeps only a pointer into the metafile's bytes, which must outlive the record.
    Record(const char *data, size_t size) : data_(data), size_(size) {}

    int type() const { return U_WMRTYPE(data_); }
    const char *data() const { return data_; }
    size_t size() const { return size_; }
    // The sum is taken in 64 bits, and the callers' lengths come from 16-bit counts, so it cannot
    // wrap around. In a record of 20 bytes, offset 18 holds a length of 2 but not of 4.
    bool holds(uint64_t offset, uint64_t length) const { return offset + length <= size_; }

    // Each point takes four bytes, two signed 16-bit numbers. If the whole list does not fit, the
    // result is empty, not a shortened list.
    QPolygonF points(uint64_t offset, uint64_t count) const
    {
        QPolygonF result;
        if (!holds(offset, count * 4))
            return result;
        result.reserve(qsizetype(count));
        for (uint64_t i = 0; i < count; ++i)
            result.append(pointAt<int16_t>(data_ + offset + i * 4));
        return result;
    }

private:
    const char *data_;
    size_t size_;
};

// A packed bitmap (header, palette, pixels) running to the record's end.
QImage packedDib(const Record &record, const char *dib)
{
    // The pointer comes from a libUEMF reader and must lie inside this record, because the length
    // below is the distance from it to the record's end.
    if (!dib || dib < record.data() || dib >= record.data() + record.size())
        return QImage();
    const QByteArray packed(dib, qsizetype(record.data() + record.size() - dib));
    const qsizetype infoSize = dibInfoSize(packed);
    if (infoSize < 0 || infoSize > packed.size())
        return QImage();
    // The record holds header, palette and pixels in one run, while decodeDib takes the pixels
    // apart from what precedes them, so the run is cut at infoSize.
    return decodeDib(packed.left(infoSize), packed.mid(infoSize));
}

// Turns records into canvas calls, one at a time and in file order. The player has no state
// besides the canvas, which keeps objects, settings and current position from one record to the
// next. Each group method returns true if the record's type belongs to it, even when the record's
// content was unusable and nothing was done, and false to let the next group look.
class PlaceablePlayer {
public:
    explicit PlaceablePlayer(MetafileCanvas canvas) : canvas_(std::move(canvas)) {}

    // Plays one record; false at the end-of-file record.
    bool play(const Record &r)
    {
        if (r.type() == U_WMR_EOF)
            return false;
        // The chain stops at the first group that knows the type. A type that none of them knows
        // is skipped, and playing goes on.
        state(r) || objects(r) || shapes(r) || text(r) || bitmaps(r);
        return true;
    }

private:
    // A reader that returns 0 has not filled its outputs, so the setting then stays as it was and
    // the record still counts as handled.
    bool state(const Record &r)
    {
        const char *d = r.data();
        U_COLORREF color;
        U_POINT16 p, q;
        uint16_t mode;
        switch (r.type()) {
        case U_WMR_SETBKCOLOR:
            if (U_WMRSETBKCOLOR_get(d, &color))
                canvas_.setBackgroundColor(colorOf(color));
            return true;
        case U_WMR_SETTEXTCOLOR:
            if (U_WMRSETTEXTCOLOR_get(d, &color))
                canvas_.setTextColor(colorOf(color));
            return true;
        case U_WMR_SETBKMODE:
            // Every mode other than U_OPAQUE counts as transparent.
            if (U_WMRSETBKMODE_get(d, &mode))
                canvas_.setBackgroundOpaque(mode == U_OPAQUE);
            return true;
        case U_WMR_SETPOLYFILLMODE:
            if (U_WMRSETPOLYFILLMODE_get(d, &mode))
                canvas_.setPolyFillMode(mode);
            return true;
        case U_WMR_SETTEXTALIGN:
            if (U_WMRSETTEXTALIGN_get(d, &mode))
                canvas_.setTextAlign(mode);
            return true;
        case U_WMR_SETWINDOWORG:
            if (U_WMRSETWINDOWORG_get(d, &p))
                canvas_.setWindowOrg(pointOf(p));
            return true;
        case U_WMR_SETWINDOWEXT:
            if (U_WMRSETWINDOWEXT_get(d, &p))
                canvas_.setWindowExt(QSizeF(p.x, p.y));
            return true;
        case U_WMR_OFFSETWINDOWORG:
            if (U_WMROFFSETWINDOWORG_get(d, &p))
                canvas_.offsetWindowOrg(pointOf(p));
            return true;
        case U_WMR_SCALEWINDOWEXT:
            // The reader gives the denominators first and the numerators second, while the canvas
            // wants each axis as numerator, denominator. With p = (2, 2) and q = (1, 1) both
            // extents are scaled by 1/2.
            if (U_WMRSCALEWINDOWEXT_get(d, &p, &q))
                canvas_.scaleWindowExt(q.x, p.x, q.y, p.y);
            return true;
        case U_WMR_SAVEDC:
            canvas_.saveState();
            return true;
        case U_WMR_RESTOREDC:
            if (r.holds(recordHeaderSize, 2))
                canvas_.restoreState(readI16(d + recordHeaderSize));
            return true;
        case U_WMR_INTERSECTCLIPRECT:
        case U_WMR_EXCLUDECLIPRECT: {
            U_RECT16 rect;
            // Both clip records carry the same rectangle, so one reader serves both and the type
            // decides afterwards what is done with it.
            if (!U_WMRINTERSECTCLIPRECT_get(d, &rect))
                return true;
            if (r.type() == U_WMR_INTERSECTCLIPRECT)
                canvas_.intersectClipRect(rectOf(rect));
            else
                canvas_.excludeClipRect(rectOf(rect));
            return true;
        }
        default:
            return false;
        }
    }

    // Every creating record takes the first free place of the object table,
    // also those (palettes, regions) that are not drawn.
    void store(GdiObject object)
    {
        // Later records select and delete by table index, yet a creating record does not name its
        // own. After three creations fill 0, 1 and 2, deleting 1 makes the next creation take 1.
        // Each creating record must therefore store exactly one object, even if it is unreadable;
        // otherwise the indices of the objects after it would shift.
        canvas_.storeObject(canvas_.firstFreeObjectIndex(), std::move(object));
    }

    bool objects(const Record &r)
    {
        const char *d = r.data();
        uint16_t index;
        switch (r.type()) {
        case U_WMR_SELECTOBJECT:
            if (U_WMRSELECTOBJECT_get(d, &index))
                canvas_.selectObject(index);
            return true;
        case U_WMR_DELETEOBJECT:
            if (U_WMRDELETEOBJECT_get(d, &index))
                canvas_.deleteObject(index);
            return true;
        case U_WMR_CREATEPENINDIRECT: {
            U_PEN pen;
            // The record's style has 16 bits and the geometric flag lies above them, so it is
            // added here to have the width taken in logical units. Only the first half of the
            // width field is used, as a signed number.
            if (U_WMRCREATEPENINDIRECT_get(d, &pen))
                store(makePen(pen.Style | U_PS_GEOMETRIC, int16_t(pen.Widthw[0]),
                              colorOf(pen.Color)));
            else
                store(GdiObject());
            return true;
        }
        case U_WMR_CREATEBRUSHINDIRECT: {
            // U_WLOGBRUSH: style, colour, hatch.
            const char *brush = nullptr;
            // The reader only hands out a pointer, so the 8 bytes read through it (2 for the
            // style, 4 for the colour, 2 for the hatch) are checked separately.
            if (U_WMRCREATEBRUSHINDIRECT_get(d, &brush) && r.holds(recordHeaderSize, 8)) {
                store(makeBrush(readU16(brush), colorAt(brush + 2), readU16(brush + 6)));
            } else {
                // An object of kind Other keeps the place taken.
                store(GdiObject());
            }
            return true;
        }
        case U_WMR_DIBCREATEPATTERNBRUSH: {
            uint16_t style, usage;
            const char *bm16 = nullptr, *dib = nullptr;
            QImage pattern;
            if (U_WMRDIBCREATEPATTERNBRUSH_get(d, &style, &usage, &bm16, &dib))
                pattern = packedDib(r, dib);
            // A bitmap that is absent or cannot be decoded still yields a brush, made without a
            // pattern image, so the table place is filled in both cases.
            store(pattern.isNull() ? makeBrush(U_BS_PATTERN, QColor(), 0)
                                   : makePatternBrush(pattern));
            return true;
        }
        case U_WMR_CREATEFONTINDIRECT:
            createFont(r);
            return true;
        case U_WMR_CREATEPALETTE:
        case U_WMR_CREATEPATTERNBRUSH:
        case U_WMR_CREATEREGION:
        case U_WMR_CREATEBITMAPINDIRECT:
        case U_WMR_CREATEBITMAP:
        case U_WMR_F8: // an old brush record
            // The pattern brush becomes a brush without its image; the other types only occupy a
            // place.
            store(r.type() == U_WMR_CREATEPATTERNBRUSH ? makeBrush(U_BS_PATTERN, QColor(), 0)
                                                       : GdiObject());
            return true;
        default:
            return false;
        }
    }

    void createFont(const Record &r)
    {
        const char *font = nullptr;
        // The face name is the last field and varies in length. A record that ends exactly where
        // the name would begin is accepted and gives an empty name.
        constexpr uint64_t faceAt = recordHeaderSize + offsetof(U_FONT, FaceName);
        if (!U_WMRCREATEFONTINDIRECT_get(r.data(), &font) || !r.holds(faceAt, 0)) {
            store(GdiObject());
            return;
        }
        U_FONT f;
        // Copies just the fixed fields, since the record may be shorter than a whole U_FONT.
        // f.FaceName stays unset and must not be read; the name is taken from the record below.
        std::memcpy(&f, font, offsetof(U_FONT, FaceName));
        const char *face = r.data() + faceAt;
        // The name ends at the first of three limits: the record's end, 32 bytes, or a zero byte.
        // With 6 bytes left after the fixed fields, at most 6 are looked at, so a missing
        // terminator does no harm.
        const qsizetype room = qsizetype(std::min<uint64_t>(r.size() - faceAt, 32));
        const qsizetype length = qsizetype(strnlen(face, size_t(room)));
        store(makeFont(QString::fromLatin1(face, length), f.Height, f.Escapement, f.Weight,
                       f.Italic, f.Underline, f.StrikeOut));
    }

    bool shapes(const Record &r)
    {
        const char *d = r.data();
        U_POINT16 p;
        U_RECT16 rect;
        switch (r.type()) {
        case U_WMR_MOVETO:
            if (U_WMRMOVETO_get(d, &p))
                canvas_.moveTo(pointOf(p));
            return true;
        case U_WMR_LINETO:
            if (U_WMRLINETO_get(d, &p))
                canvas_.lineTo(pointOf(p));
            return true;
        case U_WMR_POLYLINE:
        case U_WMR_POLYGON: {
            if (!r.holds(recordHeaderSize, 2))
                return true;
            // The count stands at offset 6 and the points begin at 8, so three points need a
            // record of 20 bytes. A count too large for the record gives an empty list, which is
            // passed on as a shape without points.
            const QPolygonF points = r.points(recordHeaderSize + 2, readU16(d + recordHeaderSize));
            if (r.type() == U_WMR_POLYLINE)
                canvas_.polyline(points);
            else
                canvas_.polygon(points);
            return true;
        }
        case U_WMR_POLYPOLYGON:
            polyPolygon(r);
            return true;
        case U_WMR_RECTANGLE:
            if (U_WMRRECTANGLE_get(d, &rect))
                canvas_.rectangle(rectOf(rect));
            return true;
        case U_WMR_ELLIPSE:
            if (U_WMRELLIPSE_get(d, &rect))
                canvas_.ellipse(rectOf(rect));
            return true;
        case U_WMR_ROUNDRECT: {
            int16_t w, h;
            if (U_WMRROUNDRECT_get(d, &w, &h, &rect))
                canvas_.roundRect(rectOf(rect), QSizeF(w, h));
            return true;
        }
        case U_WMR_ARC:
        case U_WMR_CHORD:
        case U_WMR_PIE:
            arc(r);
            return true;
        case U_WMR_SETPIXEL: {
            U_COLORREF color;
            if (U_WMRSETPIXEL_get(d, &color, &p))
                canvas_.setPixel(pointOf(p), colorOf(color));
            return true;
        }
        default:
            return false;
        }
    }

    // The record holds the number of polygons, then one count per polygon, then the points of all
    // polygons without gaps. For two polygons of 3 and 4 points the counts start at offset 8, the
    // points at 12 and 24, and the record needs 40 bytes.
    void polyPolygon(const Record &r)
    {
        if (!r.holds(recordHeaderSize, 2))
            return;
        const uint16_t groups = readU16(r.data() + recordHeaderSize);
        const uint64_t countsAt = recordHeaderSize + 2;
        if (!r.holds(countsAt, uint64_t(groups) * 2))
            return;
        uint64_t at = countsAt + uint64_t(groups) * 2;
        std::vector<QPolygonF> polygons;
        for (uint16_t i = 0; i < groups; ++i) {
            const uint16_t count = readU16(r.data() + countsAt + i * 2);
            // Tested here as well as in points(), whose empty result would not tell a polygon of
            // no points from one that overruns the record. The polygons before the overrun are
            // still drawn.
            if (!r.holds(at, uint64_t(count) * 4))
                break;
            polygons.push_back(r.points(at, count));
            at += uint64_t(count) * 4;
        }
        canvas_.polyPolygon(polygons);
    }

    void arc(const Record &r)
    {
        U_POINT16 start, end;
        U_RECT16 rect;
        using Kind = MetafileCanvas::ArcKind;
        Kind kind = Kind::Arc;
        int ok = 0;
        // shapes() calls this for three types only, so the default branch is the pie.
        switch (r.type()) {
        case U_WMR_ARC:
            ok = U_WMRARC_get(r.data(), &start, &end, &rect);
            break;
        case U_WMR_CHORD:
            ok = U_WMRCHORD_get(r.data(), &start, &end, &rect);
            kind = Kind::Chord;
            break;
        default:
            ok = U_WMRPIE_get(r.data(), &start, &end, &rect);
            kind = Kind::Pie;
            break;
        }
        if (ok)
            canvas_.arc(rectOf(rect), pointOf(start), pointOf(end), kind);
    }

    bool text(const Record &r)
    {
        if (r.type() == U_WMR_TEXTOUT) {
            textOut(r);
            return true;
        }
        if (r.type() == U_WMR_EXTTEXTOUT) {
            extTextOut(r);
            return true;
        }
        return false;
    }

    void textOut(const Record &r)
    {
        if (!r.holds(recordHeaderSize, 2))
            return;
        const uint16_t length = readU16(r.data() + recordHeaderSize);
        const uint64_t stringAt = recordHeaderSize + 2;
        // The string is padded to an even length, and the 4 bytes of the position follow it. A
        // length of 5 is padded to 6, so the record needs 8 + 6 + 4 = 18 bytes.
        const uint64_t padded = (uint64_t(length) + 1) & ~uint64_t(1);
        if (!r.holds(stringAt, padded + 4))
            return;
        U_POINT16 at;
        int16_t ignored;
        const char *string = nullptr;
        // Only the position is used from the reader. Length and string are taken from the offsets
        // checked above, with the length unsigned.
        if (!U_WMRTEXTOUT_get(r.data(), &at, &ignored, &string))
            return;
        canvas_.text(pointOf(at), QString::fromLatin1(r.data() + stringAt, length), {}, 0,
                     std::nullopt);
    }

    void extTextOut(const Record &r)
    {
        // y, x, length, options, [rectangle], string, [advances]
        constexpr uint64_t fixedSize = recordHeaderSize + 8;
        if (!r.holds(0, fixedSize))
            return;
        const char *d = r.data() + recordHeaderSize;
        // The record stores y before x, hence the swapped offsets.
        const QPointF at(readI16(d + 2), readI16(d));
        const uint16_t length = readU16(d + 4);
        const uint16_t options = readU16(d + 6);
        // The rectangle is present only if one of these flags is set. Its 8 bytes move the string
        // from offset 14 to 22, so a wrong answer here would misread all that follows.
        const bool hasRect = options & (U_ETO_OPAQUE | U_ETO_CLIPPED);
        const uint64_t stringAt = fixedSize + (hasRect ? 8 : 0);
        // This also covers the rectangle, which lies before the string. The padding byte is not
        // demanded, so a record may end right after an odd-length string.
        if (!r.holds(stringAt, length))
            return;
        std::optional<QRectF> box;
        if (hasRect)
            box = rectAt<int16_t>(r.data() + fixedSize);
        std::vector<double> advances;
        const uint64_t dxAt = stringAt + ((uint64_t(length) + 1) & ~uint64_t(1));
        // The advances are optional and taken all or none. For 5 characters without a rectangle
        // the string fills offsets 14 to 18, the advances start at 20 and need 10 bytes; in a
        // record shorter than 30 the list stays empty.
        if (r.holds(dxAt, uint64_t(length) * 2)) {
            for (uint16_t i = 0; i < length; ++i)
                advances.push_back(readI16(r.data() + dxAt + i * 2));
        }
        canvas_.text(at, QString::fromLatin1(r.data() + stringAt, length), advances, options, box);
    }

    bool bitmaps(const Record &r)
    {
        const char *d = r.data();
        U_POINT16 dst, cDst, src, cSrc;
        uint32_t rop = 0;
        uint16_t usage, scans, start;
        const char *dib = nullptr;
        switch (r.type()) {
        case U_WMR_PATBLT:
            if (U_WMRPATBLT_get(d, &dst, &cDst, &rop))
                canvas_.fillRect(QRectF(pointOf(dst), QSizeF(cDst.x, cDst.y)),
                                 blitModeFor(rop, false));
            return true;
        case U_WMR_DIBBITBLT:
            if (!U_WMRDIBBITBLT_get(d, &dst, &cDst, &src, &rop, &dib))
                return true;
            // This record has no source size of its own: the pixels are not stretched, so the
            // destination's size serves for both rectangles.
            blit(r, dib, QRectF(pointOf(src), QSizeF(cDst.x, cDst.y)),
                 QRectF(pointOf(dst), QSizeF(cDst.x, cDst.y)), rop);
            return true;
        case U_WMR_DIBSTRETCHBLT:
            if (U_WMRDIBSTRETCHBLT_get(d, &dst, &cDst, &src, &cSrc, &rop, &dib))
                blit(r, dib, QRectF(pointOf(src), QSizeF(cSrc.x, cSrc.y)),
                     QRectF(pointOf(dst), QSizeF(cDst.x, cDst.y)), rop);
            return true;
        case U_WMR_STRETCHDIB:
            // The last argument marks the source's y as counted from the bitmap's bottom edge.
            if (U_WMRSTRETCHDIB_get(d, &dst, &cDst, &src, &cSrc, &usage, &rop, &dib))
                blit(r, dib, QRectF(pointOf(src), QSizeF(cSrc.x, cSrc.y)),
                     QRectF(pointOf(dst), QSizeF(cDst.x, cDst.y)), rop, true);
            return true;
        case U_WMR_SETDIBTODEV:
            // No raster operation is stored in this record, so a plain copy is passed.
            if (U_WMRSETDIBTODEV_get(d, &dst, &cDst, &src, &usage, &scans, &start, &dib))
                blit(r, dib, QRectF(pointOf(src), QSizeF(cDst.x, cDst.y)),
                     QRectF(pointOf(dst), QSizeF(cDst.x, cDst.y)), U_SRCCOPY, true);
            return true;
        default:
            return false;
        }
    }

    void blit(const Record &r, const char *dib, QRectF source, const QRectF &destination,
              uint32_t rop, bool sourceFromBottom = false)
    {
        // Without a bitmap the operation can only involve the destination and the brush, so it
        // becomes a fill.
        if (!dib) {
            canvas_.fillRect(destination, blitModeFor(rop, false));
            return;
        }
        const QImage image = packedDib(r, dib);
        // Turns a top counted from the bottom into one counted from the top, which needs the
        // decoded height. In an image 100 high, a source 30 high at 10 moves to 100 - 10 - 30 =
        // 60. moveTop keeps the rectangle's height.
        if (sourceFromBottom)
            source.moveTop(image.height() - source.top() - source.height());
        canvas_.image(image, source, destination, blitModeFor(rop, true));
    }

    MetafileCanvas canvas_;
};

// XOR of the ten 16-bit words in bytes 0 to 19, which precede the stored checksum. The caller must
// make sure that those bytes exist.
uint16_t headerChecksum(const QByteArray &bytes)
{
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= readU16(bytes, i * 2);
    return sum;
}

} // namespace

bool isPlaceableMetafile(const QByteArray &bytes)
{
    // The array carries metafilePadding extra bytes at its end, which do not count as file
    // content. The size is signed, so an array shorter than the padding gives a negative number
    // and false.
    return bytes.size() - metafilePadding >= 4 && readU32(bytes, 0) == placeableKey;
}

PlaceableHeader readPlaceableHeader(const QByteArray &bytes)
{
    const qsizetype size = bytes.size() - metafilePadding;
    U_WMRPLACEABLE placeable;
    U_WMRHEADER header;
    // libUEMF's header reader wants more bytes after the headers than they
    // take; the padding gives it those, and the size is checked here.
    const char *end = bytes.constData() + bytes.size();
    const int headersSize = wmfheader_get(bytes.constData(), end, &placeable, &header);
    // The order matters: the size test guards the bytes that the checksum reads, and the reader's
    // result must be right before the fields of placeable and header mean anything. Inch must not
    // be zero because it is a divisor below.
    if (size < U_SIZE_WMRPLACEABLE + U_SIZE_WMRHEADER ||
        headersSize != U_SIZE_WMRPLACEABLE + U_SIZE_WMRHEADER ||
        headerChecksum(bytes) != placeable.Checksum || placeable.Inch == 0 ||
        (header.iType != U_MEMORYMETAFILE && header.iType != U_DISKMETAFILE))
        metafileNotValid();
    PlaceableHeader result;
    const U_RECT16 &box = placeable.Dst;
    result.box = QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom));
    // With 1440 units per inch one unit is about 1.76 hundredths of a millimetre, so a box 2880
    // units wide measures 5080 of them, or two inches.
    const double perInch = 2540.0 / placeable.Inch; // 0.01 mm per logical unit
    result.size = QSize(pixelsFromHundredthsOfMillimetre((double(box.right) - box.left) * perInch),
                        pixelsFromHundredthsOfMillimetre((double(box.bottom) - box.top) * perInch));
    result.firstRecord = headersSize;
    return result;
}

// The header must come from readPlaceableHeader for the same bytes, because its firstRecord is an
// offset into them. Records are drawn as they are read, so whatever precedes an unreadable record
// stays on the target.
void playPlaceable(const QByteArray &bytes, const PlaceableHeader &header, QPainter &painter,
                   const QRectF &target)
{
    PlaceablePlayer player(MetafileCanvas::placeable(painter, target, header.box));
    // The padding is cut off here, so that it is not taken for records.
    const char *end = bytes.constData() + bytes.size() - metafilePadding;
    const char *at = bytes.constData() + header.firstRecord;
    while (at + recordHeaderSize <= end) {
        const size_t size = U_WMRRECSAFE_get(at, end);
        if (size == 0)
            break; // the rest cannot be read as records
        if (!player.play(Record(at, size)))
            break;
        // A size of 0 has already left the loop, so each round moves forward and the loop ends.
        at += size;
    }
}
