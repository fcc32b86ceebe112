// Enhanced metafiles: the records are checked with libUEMF's record checks
// (and our own for the counts and offsets we follow), then drawn through
// MetafileCanvas.

#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/metafile_fields.h"

#include <QPainter>

#include <cmath>

#include <uemf.h>
#include <uemf_safe.h>

namespace {

// About 3.78 pixels per millimetre, that is 96 to the inch. It serves for an axis on which the
// header gives no usable device size.
constexpr double defaultPixelsPerMillimetre = 96 / 25.4;

// One record, with its size already checked against the file.
class Record {
public:
    // The bytes are borrowed, not copied, so they must outlive the record. The size has to lie
    // within them, as playEnhanced makes sure before it builds one.
    Record(const char *data, uint32_t size) : data_(data), size_(size) {}

    uint32_t type() const { return reinterpret_cast<const U_EMR *>(data_)->iType; }
    uint32_t size() const { return size_; }
    const char *data() const { return data_; }

    // The record as its structure. libUEMF's check has made sure that the
    // record holds the structure's fixed fields; a structure's trailing
    // array may reach past a short record, into the next record or the
    // padding after the file, and is not read through this.
    template <class T> const T *as() const { return reinterpret_cast<const T *>(data_); }

    // Whether `count` items from `offset`, counted from the start of the record, lie inside it. In
    // a record of 40 bytes, 3 items of 4 bytes fit at 28 (28 + 12 = 40), while 4 would end at 44
    // and are refused.
    bool holds(uint64_t offset, uint64_t count, uint64_t itemSize) const
    {
        // Count and offset are first held to the 32-bit size, so that the product and the sum
        // cannot overflow 64 bits with the small item sizes used here.
        return count <= size_ && offset <= size_ && offset + count * itemSize <= size_;
    }

    // A copy of the range, or an empty array when the range reaches outside the record.
    QByteArray bytes(uint64_t offset, uint64_t length) const
    {
        return holds(offset, length, 1) ? QByteArray(data_ + offset, qsizetype(length))
                                        : QByteArray();
    }

private:
    const char *data_;
    uint32_t size_;
};

// Points of U_POINTL or U_POINT16.
template <class Point> QPolygonF pointsAt(const Record &record, uint64_t offset, uint64_t count)
{
    using Coordinate = decltype(Point::x);
    QPolygonF points;
    // A count that does not fit gives no points at all, not the ones that would fit. The test also
    // comes before reserve(), so a false count cannot ask for a huge allocation.
    if (!record.holds(offset, count, sizeof(Point)))
        return points;
    points.reserve(qsizetype(count));
    for (uint64_t i = 0; i < count; ++i)
        points.append(pointAt<Coordinate>(record.data() + offset + i * sizeof(Point)));
    return points;
}

// Polylines and polygons in their 32- and 16-bit forms: count at 24,
// points from 28.
template <class Point> QPolygonF simplePoints(const Record &record)
{
    // Type and size take 8 bytes, the bounds 16 and the count 4, which makes 28: a shorter record
    // has no whole count to read.
    if (record.size() < 28)
        return {};
    return pointsAt<Point>(record, 28, readU32(record.data() + 24));
}

// Poly-polylines and poly-polygons: polygon count at 24, point count at 28,
// the counts from 32, then the points.
template <class Point> std::vector<QPolygonF> groupedPoints(const Record &record)
{
    if (record.size() < 32)
        return {};
    const uint32_t groups = readU32(record.data() + 24);
    const uint32_t total = readU32(record.data() + 28);
    // The counts must fit before the loop below reads them. A false number of groups would lead it
    // past the record.
    if (!record.holds(32, groups, 4))
        return {};
    // The points of all groups lie in one run after the counts: with 2 groups they start at 32 + 2
    // * 4 = 40.
    const QPolygonF all = pointsAt<Point>(record, 32 + uint64_t(groups) * 4, total);
    std::vector<QPolygonF> result;
    qsizetype used = 0;
    for (uint32_t i = 0; i < groups; ++i) {
        const uint32_t count = readU32(record.data() + 32 + i * 4);
        // A group that asks for more points than are left ends the list, and the groups before it
        // stay. With 5 points and the counts 3 and 4, the first group gets its 3, and the second
        // finds 2 and is dropped. `used` never passes all.size(), so the difference is not
        // negative.
        if (count > uint64_t(all.size() - used))
            break;
        result.push_back(all.mid(used, count));
        used += count;
    }
    return result;
}

// Decodes the bitmap whose header and bits lie at two offsets from the start of the record. A null
// image comes back when there is no header or when either part reaches outside, and the callers
// have to reckon with it.
QImage dibOf(const Record &record, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
             uint32_t cbBits)
{
    if (cbBmi == 0 || !record.holds(offBmi, cbBmi, 1) || !record.holds(offBits, cbBits, 1))
        return QImage();
    return decodeDib(record.bytes(offBmi, cbBmi), record.bytes(offBits, cbBits));
}

// The source rectangle of a bitmap record given from the bottom of a
// bottom-up bitmap, turned into one from the top of the decoded picture.
QRectF sourceFromBottom(const QImage &image, const U_POINTL &src, const U_POINTL &size)
{
    // In a picture 100 high, a part 30 high that starts 10 above the bottom has its top at 100 -
    // 10 - 30 = 60. The sum is done in double, since extreme numbers from the file could overflow
    // an int.
    return QRectF(src.x, double(image.height()) - src.y - size.y, size.x, size.y);
}

// The name sits in a field of fixed length and may fill it without a closing zero, so the search
// stops at `length` as well.
QString faceName(const uint16_t *name, int length)
{
    int n = 0;
    while (n < length && name[n] != 0)
        ++n;
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(name), n);
}

// Turns records into calls on the canvas. Each group method (state, objects, shapes, paths, text,
// bitmaps) answers whether the record's type is one of its own. What has to last from one record
// to the next is kept in canvas_, so records must be played in file order.
class EnhancedPlayer {
public:
    EnhancedPlayer(MetafileCanvas canvas) : canvas_(std::move(canvas)) {}

    // Plays one record; false at the end-of-file record.
    bool play(const Record &record)
    {
        if (record.type() == U_EMR_EOF)
            return false;
        // An unknown type is passed over and playing goes on. This comes before libUEMF's check,
        // so that types it has no check for do not reach it.
        if (record.type() > U_EMR_MAX || !handles(record.type()))
            return true;
        // The check is given no length and goes by the size the record itself states. That is why
        // playEnhanced compares this size with the file first.
        if (!U_emf_record_safe(record.data()))
            return true; // a record that points outside itself is left out
        // The chain stops at the first group that knows the type. A group answers true even where
        // it drew nothing because of bad values, so no later group tries the record again. A type
        // that no group knows is left out.
        state(record) || objects(record) || shapes(record) || paths(record) || text(record) ||
            bitmaps(record);
        return true;
    }

private:
    static bool handles(uint32_t type)
    {
        switch (type) {
        // The header's fields come to playEnhanced already read, by readEnhancedHeader.
        case U_EMR_HEADER:
        case U_EMR_UNDEF69:
        case U_EMR_COMMENT:
        case U_EMR_UNDEF107:
        case U_EMR_UNDEF117:
        case U_EMR_GLSRECORD:
        case U_EMR_GLSBOUNDEDRECORD:
        case U_EMR_PIXELFORMAT:
        case U_EMR_DRAWESCAPE:
        case U_EMR_EXTESCAPE:
        case U_EMR_FORCEUFIMAPPING:
        case U_EMR_NAMEDESCAPE:
        case U_EMR_COLORCORRECTPALETTE:
        case U_EMR_SETICMPROFILEA:
        case U_EMR_SETICMPROFILEW:
        case U_EMR_SETLINKEDUFIS:
        case U_EMR_SETTEXTJUSTIFICATION:
        case U_EMR_COLORMATCHTOTARGETW:
            return false; // nothing to draw (and libUEMF has no check for most)
        default:
            return true;
        }
    }

    bool state(const Record &r)
    {
        switch (r.type()) {
        case U_EMR_SETMAPMODE:
            canvas_.setMapMode(int(r.as<U_EMRSETMAPMODE>()->iMode));
            return true;
        case U_EMR_SETWINDOWEXTEX: {
            const U_SIZEL &s = r.as<U_EMRSETWINDOWEXTEX>()->szlExtent;
            canvas_.setWindowExt(QSizeF(s.cx, s.cy));
            return true;
        }
        case U_EMR_SETWINDOWORGEX:
            canvas_.setWindowOrg(pointOf(r.as<U_EMRSETWINDOWORGEX>()->ptlOrigin));
            return true;
        case U_EMR_SETVIEWPORTEXTEX: {
            const U_SIZEL &s = r.as<U_EMRSETVIEWPORTEXTEX>()->szlExtent;
            canvas_.setViewportExt(QSizeF(s.cx, s.cy));
            return true;
        }
        case U_EMR_SETVIEWPORTORGEX:
            canvas_.setViewportOrg(pointOf(r.as<U_EMRSETVIEWPORTORGEX>()->ptlOrigin));
            return true;
        case U_EMR_SCALEVIEWPORTEXTEX:
        case U_EMR_SCALEWINDOWEXTEX: {
            // Both scale records have the same fields in the same order, so one structure reads
            // either.
            const auto *s = r.as<U_EMRSCALEVIEWPORTEXTEX>();
            if (r.type() == U_EMR_SCALEVIEWPORTEXTEX)
                canvas_.scaleViewportExt(s->xNum, s->xDenom, s->yNum, s->yDenom);
            else
                canvas_.scaleWindowExt(s->xNum, s->xDenom, s->yNum, s->yDenom);
            return true;
        }
        case U_EMR_SETWORLDTRANSFORM:
        case U_EMR_MODIFYWORLDTRANSFORM: {
            // Both records begin with the matrix, and the modifying one has its mode after it. So
            // the matrix may be read through the shorter structure, but iMode only once the type
            // is known.
            const U_XFORM &x = r.as<U_EMRSETWORLDTRANSFORM>()->xform;
            const QTransform t(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
            // One test for six numbers: an infinity or NaN in any of them makes the sum infinite
            // or NaN, also when two infinities of opposite sign meet. Finite floats added as
            // doubles cannot overflow. A bad matrix leaves the transform as it was.
            if (!std::isfinite(t.m11() + t.m12() + t.m21() + t.m22() + t.dx() + t.dy()))
                return true;
            if (r.type() == U_EMR_SETWORLDTRANSFORM)
                canvas_.setWorldTransform(t);
            else
                canvas_.modifyWorldTransform(t, int(r.as<U_EMRMODIFYWORLDTRANSFORM>()->iMode));
            return true;
        }
        case U_EMR_SETBKMODE:
            canvas_.setBackgroundOpaque(r.as<U_EMRSETBKMODE>()->iMode == U_OPAQUE);
            return true;
        case U_EMR_SETPOLYFILLMODE:
            canvas_.setPolyFillMode(int(r.as<U_EMRSETPOLYFILLMODE>()->iMode));
            return true;
        case U_EMR_SETTEXTALIGN:
            canvas_.setTextAlign(r.as<U_EMRSETTEXTALIGN>()->iMode);
            return true;
        case U_EMR_SETTEXTCOLOR:
            canvas_.setTextColor(colorOf(r.as<U_EMRSETTEXTCOLOR>()->crColor));
            return true;
        case U_EMR_SETBKCOLOR:
            canvas_.setBackgroundColor(colorOf(r.as<U_EMRSETBKCOLOR>()->crColor));
            return true;
        case U_EMR_SETARCDIRECTION:
            canvas_.setArcClockwise(r.as<U_EMRSETARCDIRECTION>()->iArcDirection == U_AD_CLOCKWISE);
            return true;
        case U_EMR_SAVEDC:
            canvas_.saveState();
            return true;
        case U_EMR_RESTOREDC:
            canvas_.restoreState(r.as<U_EMRRESTOREDC>()->iRelative);
            return true;
        case U_EMR_INTERSECTCLIPRECT:
            canvas_.intersectClipRect(rectOf(r.as<U_EMRINTERSECTCLIPRECT>()->rclClip));
            return true;
        case U_EMR_EXCLUDECLIPRECT:
            canvas_.excludeClipRect(rectOf(r.as<U_EMREXCLUDECLIPRECT>()->rclClip));
            return true;
        case U_EMR_EXTSELECTCLIPRGN:
            selectClipRegion(r);
            return true;
        case U_EMR_SELECTCLIPPATH:
            canvas_.selectClipPath(int(r.as<U_EMRSELECTCLIPPATH>()->iMode));
            return true;
        default:
            return false;
        }
    }

    void selectClipRegion(const Record &r)
    {
        const auto *rec = r.as<U_EMREXTSELECTCLIPRGN>();
        const int mode = int(rec->iMode);
        // Without region data, the copy mode takes the clip away. The other modes have nothing to
        // combine with and leave it as it is.
        if (rec->cbRgnData == 0) {
            if (mode == U_RGN_COPY)
                canvas_.resetClip();
            return;
        }
        // Type, size, data length and mode take 16 bytes and the region header 32, so the
        // rectangles start at 48. Two of them, 16 bytes each, need a record of at least 80 bytes.
        constexpr uint64_t rectsAt = 16 + sizeof(U_RGNDATAHEADER);
        const uint32_t count = rec->RgnData[0].rdh.nCount;
        // Too many rectangles for the record leave the clip unchanged. A count of zero passes, and
        // gives an empty region, which is not the same as resetClip().
        if (!r.holds(rectsAt, count, sizeof(U_RECTL)))
            return;
        QPainterPath region;
        for (uint32_t i = 0; i < count; ++i)
            region.addRect(rectAt<int32_t>(r.data() + rectsAt + i * sizeof(U_RECTL)));
        canvas_.setClipRegion(region.simplified(), mode);
    }

    bool objects(const Record &r)
    {
        switch (r.type()) {
        case U_EMR_SELECTOBJECT: {
            const uint32_t index = r.as<U_EMRSELECTOBJECT>()->ihObject;
            // The flag bit tells the system's stock pens, brushes and fonts from the objects that
            // this file has created under its own indexes.
            if (index & U_STOCK_OBJECT)
                canvas_.selectStockObject(index);
            else
                canvas_.selectObject(index);
            return true;
        }
        case U_EMR_DELETEOBJECT:
            canvas_.deleteObject(r.as<U_EMRDELETEOBJECT>()->ihObject);
            return true;
        case U_EMR_CREATEPEN: {
            const auto *rec = r.as<U_EMRCREATEPEN>();
            // The width of a simple pen is in logical units, which extended pen styles express by
            // U_PS_GEOMETRIC, so the flag is added for makePen. Only x of the width counts; a
            // LOGPEN leaves y unused.
            canvas_.storeObject(rec->ihPen,
                                makePen(rec->lopn.lopnStyle | U_PS_GEOMETRIC, rec->lopn.lopnWidth.x,
                                        colorOf(rec->lopn.lopnColor)));
            return true;
        }
        case U_EMR_EXTCREATEPEN:
            createExtPen(r);
            return true;
        case U_EMR_CREATEBRUSHINDIRECT: {
            const auto *rec = r.as<U_EMRCREATEBRUSHINDIRECT>();
            canvas_.storeObject(rec->ihBrush, makeBrush(rec->lb.lbStyle, colorOf(rec->lb.lbColor),
                                                        rec->lb.lbHatch));
            return true;
        }
        case U_EMR_CREATEMONOBRUSH:
        case U_EMR_CREATEDIBPATTERNBRUSHPT: {
            // Both brush records have the same layout, so this structure serves for either.
            const auto *rec = r.as<U_EMRCREATEDIBPATTERNBRUSHPT>();
            const QImage pattern = dibOf(r, rec->offBmi, rec->cbBmi, rec->offBits, rec->cbBits);
            // A pattern that cannot be decoded still stores a brush, so that a later record
            // selecting ihBrush has an object of that number to find.
            canvas_.storeObject(rec->ihBrush, pattern.isNull()
                                                  ? makeBrush(U_BS_PATTERN, QColor(), 0)
                                                  : makePatternBrush(pattern));
            return true;
        }
        case U_EMR_EXTCREATEFONTINDIRECTW: {
            // Writers may end the record after the LOGFONT part of the structure. Nothing past it
            // is read here, so that much is enough, and a still shorter record creates no font.
            if (r.size() < U_SIZE_EMREXTCREATEFONTINDIRECTW_LOGFONT)
                return true;
            const auto *rec = reinterpret_cast<const U_EMREXTCREATEFONTINDIRECTW *>(r.data());
            const U_LOGFONT &f = rec->elfw.elfLogFont;
            canvas_.storeObject(rec->ihFont, makeFont(faceName(f.lfFaceName, U_LF_FACESIZE),
                                                      f.lfHeight, f.lfEscapement, f.lfWeight,
                                                      f.lfItalic, f.lfUnderline, f.lfStrikeOut));
            return true;
        }
        default:
            return false;
        }
    }

    void createExtPen(const Record &r)
    {
        const auto *rec = r.as<U_EMREXTCREATEPEN>();
        const U_EXTLOGPEN &elp = rec->elp;
        std::vector<double> dashes;
        const uint64_t entriesAt = offsetof(U_EMREXTCREATEPEN, elp.elpStyleEntry);
        // Dashes that do not fit in the record are left out, and the pen is made without them.
        if (r.holds(entriesAt, elp.elpNumEntries, 4)) {
            // At most 64 dashes are taken: of 100 entries the first 64 count, though holds() has
            // asked for room for the full 100.
            for (uint32_t i = 0; i < elp.elpNumEntries && i < 64; ++i)
                dashes.push_back(readU32(r.data() + entriesAt + i * 4));
        }
        // A pen with a null brush draws nothing.
        const uint32_t style = elp.elpBrushStyle == U_BS_NULL ? U_PS_NULL : elp.elpPenStyle;
        canvas_.storeObject(rec->ihPen,
                            makePen(style, elp.elpWidth, colorOf(elp.elpColor), dashes));
    }

    // The 16-bit records differ from the 32-bit ones just in the point type given to the reader. A
    // record with a false count still makes its call, with an empty list of points.
    bool shapes(const Record &r)
    {
        switch (r.type()) {
        case U_EMR_POLYLINE:
            canvas_.polyline(simplePoints<U_POINTL>(r));
            return true;
        case U_EMR_POLYLINE16:
            canvas_.polyline(simplePoints<U_POINT16>(r));
            return true;
        case U_EMR_POLYLINETO:
            canvas_.polylineTo(simplePoints<U_POINTL>(r));
            return true;
        case U_EMR_POLYLINETO16:
            canvas_.polylineTo(simplePoints<U_POINT16>(r));
            return true;
        case U_EMR_POLYGON:
            canvas_.polygon(simplePoints<U_POINTL>(r));
            return true;
        case U_EMR_POLYGON16:
            canvas_.polygon(simplePoints<U_POINT16>(r));
            return true;
        case U_EMR_POLYBEZIER:
            canvas_.polyBezier(simplePoints<U_POINTL>(r), false);
            return true;
        case U_EMR_POLYBEZIER16:
            canvas_.polyBezier(simplePoints<U_POINT16>(r), false);
            return true;
        // The "To" forms go on from the current position, which the last argument tells the
        // canvas. Their points therefore lack a starting point of their own.
        case U_EMR_POLYBEZIERTO:
            canvas_.polyBezier(simplePoints<U_POINTL>(r), true);
            return true;
        case U_EMR_POLYBEZIERTO16:
            canvas_.polyBezier(simplePoints<U_POINT16>(r), true);
            return true;
        case U_EMR_POLYPOLYGON:
            canvas_.polyPolygon(groupedPoints<U_POINTL>(r));
            return true;
        case U_EMR_POLYPOLYGON16:
            canvas_.polyPolygon(groupedPoints<U_POINT16>(r));
            return true;
        case U_EMR_POLYPOLYLINE:
            canvas_.polyPolyline(groupedPoints<U_POINTL>(r));
            return true;
        case U_EMR_POLYPOLYLINE16:
            canvas_.polyPolyline(groupedPoints<U_POINT16>(r));
            return true;
        case U_EMR_MOVETOEX:
            canvas_.moveTo(pointOf(r.as<U_EMRMOVETOEX>()->ptl));
            return true;
        case U_EMR_LINETO:
            canvas_.lineTo(pointOf(r.as<U_EMRLINETO>()->ptl));
            return true;
        case U_EMR_RECTANGLE:
            canvas_.rectangle(rectOf(r.as<U_EMRRECTANGLE>()->rclBox));
            return true;
        case U_EMR_ELLIPSE:
            canvas_.ellipse(rectOf(r.as<U_EMRELLIPSE>()->rclBox));
            return true;
        case U_EMR_ROUNDRECT: {
            const auto *rec = r.as<U_EMRROUNDRECT>();
            canvas_.roundRect(rectOf(rec->rclBox), QSizeF(rec->szlCorner.cx, rec->szlCorner.cy));
            return true;
        }
        case U_EMR_ARC:
            arc(r, MetafileCanvas::ArcKind::Arc);
            return true;
        case U_EMR_ARCTO:
            arc(r, MetafileCanvas::ArcKind::ArcTo);
            return true;
        case U_EMR_CHORD:
            arc(r, MetafileCanvas::ArcKind::Chord);
            return true;
        case U_EMR_PIE:
            arc(r, MetafileCanvas::ArcKind::Pie);
            return true;
        case U_EMR_SETPIXELV: {
            const auto *rec = r.as<U_EMRSETPIXELV>();
            canvas_.setPixel(pointOf(rec->ptlPixel), colorOf(rec->crColor));
            return true;
        }
        default:
            return false;
        }
    }

    void arc(const Record &r, MetafileCanvas::ArcKind kind)
    {
        // The four arc records share this layout, and `kind` alone tells them apart. Start and end
        // give directions from the centre of the box and need not lie on the ellipse.
        const auto *rec = r.as<U_EMRARC>();
        canvas_.arc(rectOf(rec->rclBox), pointOf(rec->ptlStart), pointOf(rec->ptlEnd), kind);
    }

    // Nothing but the type is read from these records. The player does not note that a path is
    // open: shapes between its beginning and end take the usual way through shapes(), and it is
    // for the canvas to gather them.
    bool paths(const Record &r)
    {
        switch (r.type()) {
        case U_EMR_BEGINPATH:
            canvas_.beginPath();
            return true;
        case U_EMR_ENDPATH:
            canvas_.endPath();
            return true;
        case U_EMR_ABORTPATH:
            canvas_.abortPath();
            return true;
        case U_EMR_CLOSEFIGURE:
            canvas_.closeFigure();
            return true;
        case U_EMR_FILLPATH:
            canvas_.fillPath();
            return true;
        case U_EMR_STROKEPATH:
            canvas_.strokePath();
            return true;
        case U_EMR_STROKEANDFILLPATH:
            canvas_.strokeAndFillPath();
            return true;
        default:
            return false;
        }
    }

    bool text(const Record &r)
    {
        if (r.type() != U_EMR_EXTTEXTOUTW && r.type() != U_EMR_EXTTEXTOUTA)
            return false;
        const bool wide = r.type() == U_EMR_EXTTEXTOUTW;
        // The wide and the narrow record have the same layout and differ in the size of a
        // character, so one structure reads both.
        const auto *rec = r.as<U_EMREXTTEXTOUTW>();
        const U_EMRTEXT &t = rec->emrtext;
        const uint64_t textAt = offsetof(U_EMREXTTEXTOUTW, emrtext);
        const bool hasRect = !(t.fOptions & U_ETO_NO_RECT);
        // The rectangle is there unless the options say otherwise, and the offset of the advances
        // follows it. With the text part at 36 and 20 bytes long, that offset stands at 36 + 20 +
        // 16 = 72, or at 56 without a rectangle.
        const uint64_t dxAt = textAt + sizeof(U_EMRTEXT) + (hasRect ? sizeof(U_RECTL) : 0);
        // Covers the reads below: room for the offset at dxAt also means room for the rectangle
        // before it. offString counts from the start of the record, not of the text part.
        if (!r.holds(dxAt, 1, 4) || !r.holds(t.offString, t.nChars, wide ? 2 : 1))
            return true;
        std::optional<QRectF> box;
        if (hasRect)
            box = rectAt<int32_t>(r.data() + textAt + sizeof(U_EMRTEXT));
        QString string;
        if (wide && t.nChars > 0) {
            // Read unit by unit, since offString may be odd and a char16_t pointer to it would
            // then be misaligned. The test above keeps nChars within the record's size, and so the
            // allocation too.
            std::vector<char16_t> units(t.nChars);
            for (uint32_t i = 0; i < t.nChars; ++i)
                units[i] = char16_t(readU16(r.data() + t.offString + uint64_t(i) * 2));
            string = QString::fromUtf16(units.data(), qsizetype(units.size()));
        } else if (!wide) {
            string = QString::fromLatin1(r.data() + t.offString, qsizetype(t.nChars));
        }
        // An empty string is passed on as well, with its options and box.
        canvas_.text(pointOf(t.ptlReference), string, advances(r, dxAt, t), t.fOptions, box);
        return true;
    }

    // The distances from character to character, or an empty list when the record gives none or
    // they do not fit. When the list is not empty it has one entry for each character.
    static std::vector<double> advances(const Record &r, uint64_t dxAt, const U_EMRTEXT &t)
    {
        const uint32_t offDx = readU32(r.data() + dxAt);
        const uint64_t step = (t.fOptions & U_ETO_PDY) ? 2 : 1; // pairs of x and y advances
        std::vector<double> result;
        if (offDx == 0 || !r.holds(offDx, uint64_t(t.nChars) * step, 4))
            return result;
        // With pairs, just the x of each is taken: three characters are read at offDx + 0, + 8 and
        // + 16, without pairs at + 0, + 4 and + 8. The numbers are signed, so an advance may go
        // backwards.
        for (uint32_t i = 0; i < t.nChars; ++i)
            result.push_back(readI32(r.data() + offDx + i * step * 4));
        return result;
    }

    bool bitmaps(const Record &r)
    {
        switch (r.type()) {
        case U_EMR_STRETCHDIBITS: {
            const auto *rec = r.as<U_EMRSTRETCHDIBITS>();
            const QImage image =
                dibOf(r, rec->offBmiSrc, rec->cbBmiSrc, rec->offBitsSrc, rec->cbBitsSrc);
            const QRectF destination(pointOf(rec->Dest), QSizeF(rec->cDest.x, rec->cDest.y));
            // The source is given from the bottom here, hence the turning. The block transfers
            // further down pass theirs on as it stands.
            canvas_.image(image, sourceFromBottom(image, rec->Src, rec->cSrc), destination,
                          blitModeFor(rec->dwRop, true));
            return true;
        }
        case U_EMR_SETDIBITSTODEVICE: {
            const auto *rec = r.as<U_EMRSETDIBITSTODEVICE>();
            const QImage image =
                dibOf(r, rec->offBmiSrc, rec->cbBmiSrc, rec->offBitsSrc, rec->cbBitsSrc);
            // This record has no size for the destination, so that of the source serves for both.
            // It has no raster operation either, hence the plain copy.
            const QRectF destination(pointOf(rec->Dest), QSizeF(rec->cSrc.x, rec->cSrc.y));
            canvas_.image(image, sourceFromBottom(image, rec->Src, rec->cSrc), destination,
                          BlitMode::Copy);
            return true;
        }
        case U_EMR_BITBLT:
        case U_EMR_STRETCHBLT: {
            // The stretching record has the same fields up to its source size, which comes last.
            // So the shared part is read through this structure, and cSrc only where the type
            // allows it.
            const auto *rec = r.as<U_EMRBITBLT>();
            const QRectF destination(pointOf(rec->Dest), QSizeF(rec->cDest.x, rec->cDest.y));
            const bool hasSource = rec->cbBmiSrc != 0;
            // Without a bitmap the operation works on the brush and what is already drawn, so the
            // rectangle is filled. This is a normal record, unlike one whose bitmap cannot be
            // decoded.
            if (!hasSource) {
                canvas_.fillRect(destination, blitModeFor(rec->dwRop, false));
                return true;
            }
            const QImage image =
                dibOf(r, rec->offBmiSrc, rec->cbBmiSrc, rec->offBitsSrc, rec->cbBitsSrc);
            // A plain transfer does not scale, so its source is as large as its destination.
            QSizeF sourceSize(rec->cDest.x, rec->cDest.y);
            if (r.type() == U_EMR_STRETCHBLT) {
                const auto *stretch = r.as<U_EMRSTRETCHBLT>();
                sourceSize = QSizeF(stretch->cSrc.x, stretch->cSrc.y);
            }
            canvas_.image(image, QRectF(pointOf(rec->Src), sourceSize), destination,
                          blitModeFor(rec->dwRop, true));
            return true;
        }
        default:
            return false;
        }
    }

    MetafileCanvas canvas_;
};

} // namespace

bool isEnhancedMetafile(const QByteArray &bytes)
{
    // The callers' bytes end in metafilePadding extra ones that are not part of the file, and they
    // must not count towards its length.
    const qsizetype size = bytes.size() - metafilePadding;
    // The minimum is cast so that the comparison is signed: for bytes shorter than the padding,
    // `size` is negative and has to fail here.
    if (size < qsizetype(U_SIZE_EMRHEADER_MIN))
        return false;
    const auto *header = reinterpret_cast<const U_EMRHEADER *>(bytes.constData());
    return header->emr.iType == U_EMR_HEADER && header->dSignature == U_ENHMETA_SIGNATURE;
}

// Call this only after isEnhancedMetafile() has said yes: the first fields are read here with no
// test that the bytes are long enough.
EnhancedHeader readEnhancedHeader(const QByteArray &bytes)
{
    const qsizetype size = bytes.size() - metafilePadding;
    const auto *h = reinterpret_cast<const U_EMRHEADER *>(bytes.constData());
    // The stated size is tested first, because U_emf_record_safe relies on it to know where the
    // record ends.
    if (h->emr.nSize < U_SIZE_EMRHEADER_MIN || h->emr.nSize % 4 != 0 || h->emr.nSize > size ||
        !U_emf_record_safe(bytes.constData()))
        metafileNotValid();
    EnhancedHeader header;
    // A device 2000 pixels and 500 millimetres wide gives 4 pixels per millimetre. Each axis is
    // worked out alone, so one with a zero or negative size gets the default and the other keeps
    // its own.
    const double ppmmX = h->szlMillimeters.cx > 0 && h->szlDevice.cx > 0
                             ? double(h->szlDevice.cx) / h->szlMillimeters.cx
                             : defaultPixelsPerMillimetre;
    const double ppmmY = h->szlMillimeters.cy > 0 && h->szlDevice.cy > 0
                             ? double(h->szlDevice.cy) / h->szlMillimeters.cy
                             : defaultPixelsPerMillimetre;
    header.pixelsPerMillimetre = QSizeF(ppmmX, ppmmY);
    const U_RECTL &f = h->rclFrame; // 0.01 mm
    // The frame in device pixels: at 4 pixels per millimetre, a right edge of 10000 (100 mm) lies
    // at 10000 * 4 / 100 = 400.
    header.frame = QRectF(QPointF(f.left * ppmmX / 100, f.top * ppmmY / 100),
                          QPointF(f.right * ppmmX / 100, f.bottom * ppmmY / 100));
    // The size rests on the frame's length alone, not on the device's pixels per millimetre. The
    // edges are subtracted as doubles, since far apart ones could overflow 32 bits.
    header.size = QSize(pixelsFromHundredthsOfMillimetre(double(f.right) - f.left),
                        pixelsFromHundredthsOfMillimetre(double(f.bottom) - f.top));
    return header;
}

// Plays the records in order until the end-of-file record, the end of the bytes or a size that
// cannot be right. `header` has to come from the same bytes, since its frame and resolution set up
// the canvas.
void playEnhanced(const QByteArray &bytes, const EnhancedHeader &header, QPainter &painter,
                  const QRectF &target)
{
    EnhancedPlayer player(
        MetafileCanvas::enhanced(painter, target, header.frame, header.pixelsPerMillimetre));
    const qsizetype size = bytes.size() - metafilePadding;
    qsizetype at = 0;
    // Type and size, 4 bytes each, must be there before nSize is read.
    while (at + 8 <= size) {
        const auto *emr = reinterpret_cast<const U_EMR *>(bytes.constData() + at);
        // A size under 8 could keep `at` from moving on, and zero would loop for ever. Multiples
        // of 4 keep the records aligned for the structures laid over them. At 100 of 160 bytes, a
        // record of 64 is refused because 60 are left. What has been drawn by then stays.
        if (emr->nSize < 8 || emr->nSize % 4 != 0 || emr->nSize > size - at)
            break; // the rest cannot be read as records
        if (!player.play(Record(bytes.constData() + at, emr->nSize)))
            break;
        at += emr->nSize;
    }
}
