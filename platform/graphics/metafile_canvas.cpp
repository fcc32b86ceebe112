/*
 * Turns metafile drawing calls into QPainter calls, keeping the state they share: pen, brush,
 * font, mapping, clip and current position. Coordinates arrive in logical units and are mapped to
 * target coordinates, with the painter's transform at construction applied underneath. Most shape
 * methods build a QPainterPath and hand it to emitShape, which paints it or, while a path is
 * recorded, adds it to path_ in target coordinates for finishPath or selectClipPath to use up.
 * Before painting, prepare sets clip, transform and composition mode afresh, so settings of an
 * earlier shape do not carry over.
 */
#include "platform/graphics/metafile_canvas.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// Numbers of the records that libUEMF does not name.
constexpr int mwtSet = 4;                         // world transform: replace
constexpr uint32_t dcBrush = U_STOCK_OBJECT | 18; // stock object: the device's brush
constexpr uint32_t dcPen = U_STOCK_OBJECT | 19;   // stock object: the device's pen

constexpr double fontReferenceSize = 100; // fonts are made at this pixel size, then scaled
constexpr double defaultFontHeight = -12; // a 12-unit character height

// The height is negative, so drawText takes the 12 units as the em size and not as a cell height.
GdiObject defaultFont()
{
    return makeFont(QString(), defaultFontHeight, 0, U_FW_NORMAL, false, false, false);
}

// A rectangle larger than any drawing: "no clipping" as an area.
const QRectF everywhere(-1e9, -1e9, 2e9, 2e9);

// Given the mapped ends of a unit vector, this is the mapping's scale along that axis, whatever
// the rotation.
double scaleOf(QPointF a, QPointF b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// U_PS_USERSTYLE falls into the solid default; makePen puts the custom pattern on afterwards.
Qt::PenStyle dashStyle(uint32_t style)
{
    switch (style & U_PS_STYLE_MASK) {
    case U_PS_DASH:
        return Qt::DashLine;
    case U_PS_DOT:
        return Qt::DotLine;
    case U_PS_DASHDOT:
        return Qt::DashDotLine;
    case U_PS_DASHDOTDOT:
        return Qt::DashDotDotLine;
    case U_PS_NULL:
        return Qt::NoPen;
    case U_PS_ALTERNATE:
        return Qt::DotLine;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle hatchStyle(uint32_t hatch)
{
    switch (hatch) {
    case U_HS_HORIZONTAL:
        return Qt::HorPattern;
    case U_HS_VERTICAL:
        return Qt::VerPattern;
    case U_HS_FDIAGONAL:
        return Qt::FDiagPattern;
    case U_HS_BDIAGONAL:
        return Qt::BDiagPattern;
    case U_HS_CROSS:
        return Qt::CrossPattern;
    default:
        return Qt::DiagCrossPattern;
    }
}

// Relies on Qt numbering its hatch styles in a row from HorPattern to DiagCrossPattern.
bool isHatched(const QBrush &brush)
{
    return brush.style() >= Qt::HorPattern && brush.style() <= Qt::DiagCrossPattern;
}

} // namespace

// Operations that need source pixels are skipped when there are none. A code not listed is
// approximated: a plain copy with a source, a fill with the current brush without one.
BlitMode blitModeFor(uint32_t rop, bool hasSource)
{
    switch (rop) {
    case U_BLACKNESS:
        return BlitMode::Black;
    case U_WHITENESS:
        return BlitMode::White;
    case U_NOOP:
        return BlitMode::Skip;
    case U_SRCAND:
        return hasSource ? BlitMode::And : BlitMode::Skip;
    case U_SRCPAINT:
        return hasSource ? BlitMode::Or : BlitMode::Skip;
    case U_SRCINVERT:
        return hasSource ? BlitMode::Xor : BlitMode::Skip;
    default:
        return hasSource ? BlitMode::Copy : BlitMode::PatternFill;
    }
}

GdiObject makePen(uint32_t style, double width, QColor color, const std::vector<double> &dashes)
{
    GdiObject object;
    object.kind = GdiObject::Pen;
    const bool geometric = style & U_PS_GEOMETRIC;
    // Width 0 is Qt's cosmetic pen, one pixel wide under any transform. A non-geometric pen of
    // width 1 or less becomes one; a geometric pen keeps its width in logical units.
    QPen pen(color, geometric || width > 1 ? std::abs(width) : 0);
    pen.setStyle(dashStyle(style));
    // Qt counts dash lengths in pen widths and wants dashes and gaps in pairs, so an odd list or a
    // zero width keeps the solid line. With width 2, lengths 6 and 4 become 3 and 2; the floor of
    // 0.01 keeps every entry above zero.
    if ((style & U_PS_STYLE_MASK) == U_PS_USERSTYLE && !dashes.empty() && dashes.size() % 2 == 0 &&
        pen.widthF() > 0) {
        QList<qreal> pattern;
        for (double d : dashes)
            pattern.append(std::max(d / pen.widthF(), 0.01));
        pen.setDashPattern(pattern);
    }
    switch (style & U_PS_ENDCAP_MASK) {
    case U_PS_ENDCAP_SQUARE:
        pen.setCapStyle(Qt::SquareCap);
        break;
    case U_PS_ENDCAP_FLAT:
        pen.setCapStyle(Qt::FlatCap);
        break;
    default:
        pen.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (style & U_PS_JOIN_MASK) {
    case U_PS_JOIN_BEVEL:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case U_PS_JOIN_MITER:
        pen.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    }
    object.pen = pen;
    return object;
}

GdiObject makeBrush(uint32_t style, QColor color, uint32_t hatch)
{
    GdiObject object;
    object.kind = GdiObject::Brush;
    switch (style) {
    case U_BS_SOLID:
        object.brush = QBrush(color);
        break;
    case U_BS_NULL:
        object.brush = QBrush(Qt::NoBrush);
        break;
    case U_BS_HATCHED:
        object.brush = QBrush(color, hatchStyle(hatch));
        break;
    default:
        object.brush = QBrush(QColor(128, 128, 128));
        break; // a pattern we cannot read
    }
    return object;
}

GdiObject makePatternBrush(const QImage &pattern)
{
    GdiObject object;
    object.kind = GdiObject::Brush;
    object.brush = QBrush(pattern);
    return object;
}

// The font is made at the fixed reference size, while height and escapement are only stored: the
// final size depends on the mapping in force when drawText runs. An empty face gets a generic
// family, and a weight of 0 or less keeps Qt's default.
GdiObject makeFont(const QString &face, double height, double escapement, int weight, bool italic,
                   bool underline, bool strikeOut)
{
    GdiObject object;
    object.kind = GdiObject::Font;
    QFont font(face.isEmpty() ? QStringLiteral("Sans Serif") : face);
    font.setPixelSize(int(fontReferenceSize));
    if (weight > 0)
        font.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    object.font = font;
    object.fontHeight = height;
    object.escapement = escapement;
    return object;
}

MetafileCanvas::MetafileCanvas(QPainter &painter, bool enhanced, const QRectF &target)
    : painter_(painter), enhanced_(enhanced), target_(target), entryTransform_(painter.transform())
{
    // clipPath is given in the painter's coordinates at entry, which are the target coordinates,
    // so it can be combined with later areas as it stands.
    if (painter.hasClipping())
        entryClip_ = painter.clipPath();
    state_.clip = entryClip_;
    state_.font = defaultFont();
}

MetafileCanvas MetafileCanvas::enhanced(QPainter &painter, const QRectF &target,
                                        const QRectF &frame, QSizeF pixelsPerMillimetre)
{
    MetafileCanvas canvas(painter, true, target);
    canvas.pixelsPerMillimetre_ = pixelsPerMillimetre;
    // An empty frame would divide by zero, so it leaves deviceToTarget_ unchanged. With a frame
    // from 100 to 300 and a target 400 wide starting at 10, device x 150 becomes (150 - 100) * 2 +
    // 10 = 110.
    if (frame.width() > 0 && frame.height() > 0) {
        canvas.deviceToTarget_ = QTransform::fromTranslate(-frame.left(), -frame.top()) *
                                 QTransform::fromScale(target.width() / frame.width(),
                                                       target.height() / frame.height()) *
                                 QTransform::fromTranslate(target.left(), target.top());
    }
    return canvas;
}

MetafileCanvas MetafileCanvas::placeable(QPainter &painter, const QRectF &target, const QRectF &box)
{
    MetafileCanvas canvas(painter, false, target);
    // The box becomes the window, which pageTransform stretches over the whole target. A box with
    // a zero side leaves the initial extent, since setWindowExt refuses it.
    canvas.state_.windowOrg = box.topLeft();
    canvas.setWindowExt(box.size());
    return canvas;
}

// ---- object table

void MetafileCanvas::storeObject(uint32_t index, GdiObject object)
{
    objects_[index] = std::move(object);
}

// Counts upwards until an index is missing, so it needs objects_ to iterate in ascending order.
// With 0, 1 and 3 taken it returns 2; with no gap it returns the number of objects.
uint32_t MetafileCanvas::firstFreeObjectIndex() const
{
    uint32_t index = 0;
    for (const auto &entry : objects_) {
        if (entry.first != index)
            break;
        ++index;
    }
    return index;
}

// Copies the object into the state, so deleting or replacing its table entry later does not change
// what is selected. An unknown index leaves the selection as it is.
void MetafileCanvas::selectObject(uint32_t index)
{
    const auto found = objects_.find(index);
    if (found == objects_.end())
        return;
    const GdiObject &object = found->second;
    switch (object.kind) {
    case GdiObject::Pen:
        state_.pen = object.pen;
        break;
    case GdiObject::Brush:
        state_.brush = object.brush;
        break;
    case GdiObject::Font:
        state_.font = object;
        break;
    case GdiObject::Other:
        break;
    }
}

void MetafileCanvas::selectStockObject(uint32_t stock)
{
    static const int grays[] = {255, 192, 128, 64, 0}; // white, light grey, ..., black
    // These brushes have consecutive numbers from white to black, which lets the difference index
    // the table.
    if (stock >= U_WHITE_BRUSH && stock <= U_BLACK_BRUSH) {
        const int gray = grays[stock - U_WHITE_BRUSH];
        state_.brush = QBrush(QColor(gray, gray, gray));
    } else if (stock == U_NULL_BRUSH) {
        state_.brush = QBrush(Qt::NoBrush);
    } else if (stock == U_WHITE_PEN) {
        state_.pen = QPen(QColor(Qt::white), 0);
    } else if (stock == U_BLACK_PEN || stock == dcPen) {
        state_.pen = QPen(QColor(Qt::black), 0);
    } else if (stock == U_NULL_PEN) {
        state_.pen = QPen(Qt::NoPen);
    } else if (stock >= U_OEM_FIXED_FONT && stock <= U_DEFAULT_GUI_FONT) {
        state_.font = defaultFont();
    } else if (stock == dcBrush) {
        state_.brush = QBrush(Qt::white);
    }
}

void MetafileCanvas::deleteObject(uint32_t index)
{
    objects_.erase(index);
}

// ---- mapping

void MetafileCanvas::setWindowExt(QSizeF s)
{
    // A zero extent is ignored and the old one stays, because pageTransform divides by the window
    // extent.
    if (s.width() != 0 && s.height() != 0)
        state_.windowExt = s;
}

void MetafileCanvas::setViewportExt(QSizeF s)
{
    // A zero here would flatten the drawing to a line, so the old extent stays.
    if (s.width() != 0 && s.height() != 0)
        state_.viewportExt = s;
}

void MetafileCanvas::scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom)
{
    // A window 100 wide scaled by 3/2 becomes 150. A zero denominator on either axis skips both; a
    // zero numerator gives a zero extent, which setWindowExt refuses.
    if (xDenom != 0 && yDenom != 0)
        setWindowExt(QSizeF(state_.windowExt.width() * xNum / xDenom,
                            state_.windowExt.height() * yNum / yDenom));
}

void MetafileCanvas::scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom)
{
    if (xDenom != 0 && yDenom != 0)
        setViewportExt(QSizeF(state_.viewportExt.width() * xNum / xDenom,
                              state_.viewportExt.height() * yNum / yDenom));
}

// A QTransform product applies its left factor first: left multiplication puts t before the
// existing world transform, right multiplication after it. Unknown modes change nothing.
void MetafileCanvas::modifyWorldTransform(const QTransform &t, int mode)
{
    switch (mode) {
    case U_MWT_IDENTITY:
        state_.world = QTransform();
        break;
    case U_MWT_LEFTMULTIPLY:
        state_.world = t * state_.world;
        break;
    case U_MWT_RIGHTMULTIPLY:
        state_.world = state_.world * t;
        break;
    case mwtSet:
        state_.world = t;
        break;
    default:
        break;
    }
}

QTransform MetafileCanvas::pageTransform() const
{
    const State &s = state_;
    // Map mode and viewport play no part for placeable metafiles: the window is stretched over the
    // target, each axis by its own factor. A window 1000 wide on a target 200 wide gives 0.2.
    if (!enhanced_) {
        const double sx = target_.width() / s.windowExt.width();
        const double sy = target_.height() / s.windowExt.height();
        return QTransform::fromTranslate(-s.windowOrg.x(), -s.windowOrg.y()) *
               QTransform::fromScale(sx, sy) *
               QTransform::fromTranslate(target_.left(), target_.top());
    }
    // Stays 0 for modes without a fixed physical unit; those take their scale from the extents or
    // keep 1:1.
    double mmPerUnit = 0;
    switch (s.mapMode) {
    case U_MM_LOMETRIC:
        mmPerUnit = 0.1;
        break;
    case U_MM_HIMETRIC:
        mmPerUnit = 0.01;
        break;
    case U_MM_LOENGLISH:
        mmPerUnit = 0.254;
        break;
    case U_MM_HIENGLISH:
        mmPerUnit = 0.0254;
        break;
    case U_MM_TWIPS:
        mmPerUnit = 25.4 / 1440;
        break;
    default:
        break;
    }
    double sx = 1, sy = 1;
    if (mmPerUnit > 0) {
        // For example, 0.1 mm at 4 pixels per millimetre gives 0.4 device pixels per unit.
        sx = mmPerUnit * pixelsPerMillimetre_.width();
        sy = -mmPerUnit * pixelsPerMillimetre_.height(); // y grows upwards
    } else if (s.mapMode == U_MM_ISOTROPIC || s.mapMode == U_MM_ANISOTROPIC) {
        sx = s.viewportExt.width() / s.windowExt.width();
        sy = s.viewportExt.height() / s.windowExt.height();
        if (s.mapMode == U_MM_ISOTROPIC) {
            // Both axes take the smaller scale but keep their own sign: 2 and -3 become 2 and -2,
            // so a flipped axis stays flipped.
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
    }
    // The order matters: the window origin comes off in logical units, the viewport origin is
    // added in device pixels after scaling, and only then do device pixels become target
    // coordinates.
    return QTransform::fromTranslate(-s.windowOrg.x(), -s.windowOrg.y()) *
           QTransform::fromScale(sx, sy) *
           QTransform::fromTranslate(s.viewportOrg.x(), s.viewportOrg.y()) * deviceToTarget_;
}

// ---- saved states and clipping

void MetafileCanvas::saveState()
{
    // The cap bounds the memory that endless saves could take; saves beyond it are dropped.
    if (saved_.size() < 10000)
        saved_.push_back(state_);
}

void MetafileCanvas::restoreState(int which)
{
    // Negative: that many states back; positive: the n-th saved state.
    const qsizetype count = qsizetype(saved_.size());
    // With three saved states, -1 gives index 2 and 1 gives index 0. A value of 0 gives -1 and is
    // ignored like any other index out of range.
    const qsizetype index = which < 0 ? count + which : qsizetype(which) - 1;
    if (index < 0 || index >= count)
        return;
    state_ = saved_[size_t(index)];
    // Drops the restored state as well as those saved after it.
    saved_.resize(size_t(index));
}

// The area and the stored clip are both in target coordinates, so a later change of mapping does
// not move the clip. Without a clip, the huge rectangle gives the set operations something to work
// on.
void MetafileCanvas::combineClip(const QPainterPath &area, int mode)
{
    QPainterPath current;
    if (state_.clip)
        current = *state_.clip;
    else
        current.addRect(everywhere);
    switch (mode) {
    case U_RGN_AND:
        current = current.intersected(area);
        break;
    case U_RGN_OR:
        current = current.united(area);
        break;
    case U_RGN_XOR:
        current = current.united(area).subtracted(current.intersected(area));
        break;
    case U_RGN_DIFF:
        current = current.subtracted(area);
        break;
    case U_RGN_COPY:
        // A replacement still stays within the clip the painter had on entry.
        current = entryClip_ ? entryClip_->intersected(area) : area;
        break;
    default:
        return;
    }
    state_.clip = current;
}

void MetafileCanvas::intersectClipRect(const QRectF &r)
{
    QPainterPath area;
    // Mapping the corners as a polygon keeps the area right when the world transform rotates or
    // shears it.
    area.addPolygon(transform().map(QPolygonF(r.normalized())));
    combineClip(area, U_RGN_AND);
}

void MetafileCanvas::excludeClipRect(const QRectF &r)
{
    QPainterPath area;
    area.addPolygon(transform().map(QPolygonF(r.normalized())));
    combineClip(area, U_RGN_DIFF);
}

void MetafileCanvas::setClipRegion(const QPainterPath &deviceRegion, int mode)
{
    // The region is in device pixels, so the world and page mappings are left out.
    combineClip(deviceToTarget_.map(deviceRegion), mode);
}

void MetafileCanvas::resetClip()
{
    state_.clip = entryClip_;
}

void MetafileCanvas::selectClipPath(int mode)
{
    // path_ already holds target coordinates, as combineClip needs, and is used up here.
    combineClip(path_, mode);
    path_ = QPainterPath();
}

// ---- paths

void MetafileCanvas::beginPath()
{
    path_ = QPainterPath();
    state_.recording = true;
}

void MetafileCanvas::abortPath()
{
    path_ = QPainterPath();
    state_.recording = false;
}

void MetafileCanvas::closeFigure()
{
    if (state_.recording)
        path_.closeSubpath();
}

// The pen for drawing under t, or, when paths are drawn in target
// coordinates (inTarget), with its width already mapped. A pen thinner than
// a pixel draws one pixel wide, as on the original system.
QPen MetafileCanvas::penFor(const QTransform &t, bool inTarget) const
{
    QPen pen = state_.pen;
    // The root of the area factor is a mean scale when the axes differ: factors 1 and 4 give 2.
    const double scale = std::sqrt(std::abs(t.determinant()));
    if (pen.widthF() * scale < 1)
        pen.setWidthF(0);
    else if (inTarget)
        pen.setWidthF(pen.widthF() * scale);
    return pen;
}

void MetafileCanvas::finishPath(bool fill, bool stroke)
{
    state_.recording = false;
    if (path_.isEmpty())
        return;
    QPainterPath shape = path_;
    path_ = QPainterPath();
    shape.setFillRule(state_.winding ? Qt::WindingFill : Qt::OddEvenFill);
    // The recorded points are already in target coordinates, so no mapping is set here and penFor
    // has to map the width itself.
    prepare(QTransform());
    painter_.setBrush(fill ? state_.brush : QBrush(Qt::NoBrush));
    painter_.setPen(stroke ? penFor(transform(), true) : QPen(Qt::NoPen));
    painter_.drawPath(shape);
}

// Adds a point of an open figure while a path is recorded: continues the
// figure when it ends at the current position. Returns false when no path
// is being recorded.
bool MetafileCanvas::recordFigurePoint(QPointF logical)
{
    if (!state_.recording)
        return false;
    const QTransform t = transform();
    const QPointF from = t.map(state_.current);
    // A moveTo starts a new subpath and breaks the line join, so it is added only when the path
    // does not already end at this point.
    if (path_.elementCount() == 0 || path_.currentPosition() != from)
        path_.moveTo(from);
    path_.lineTo(t.map(logical));
    return true;
}

// ---- drawing

void MetafileCanvas::prepare(const QTransform &t)
{
    // setClipPath reads its path under the current transform. The clip is in target coordinates,
    // so it has to be set before t is added.
    painter_.setTransform(entryTransform_);
    if (state_.clip)
        painter_.setClipPath(*state_.clip);
    else
        painter_.setClipping(false);
    painter_.setTransform(t * entryTransform_);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Takes the shape in logical coordinates. While a path is recorded, fill and stroke are ignored
// here; finishPath gets its own.
void MetafileCanvas::emitShape(const QPainterPath &shape, bool fill, bool stroke)
{
    if (state_.recording) {
        path_.addPath(transform().map(shape));
        return;
    }
    QPainterPath filled = shape;
    filled.setFillRule(state_.winding ? Qt::WindingFill : Qt::OddEvenFill);
    prepare(transform());
    painter_.setPen(Qt::NoPen);
    // A hatch brush leaves the gaps between its lines unpainted, so in opaque mode the background
    // colour goes underneath first.
    if (fill && isHatched(state_.brush) && state_.backgroundOpaque) {
        painter_.setBrush(state_.backgroundColor);
        painter_.drawPath(filled);
    }
    painter_.setBrush(fill ? state_.brush : QBrush(Qt::NoBrush));
    // The painter's transform scales the pen here, so its width stays in logical units.
    painter_.setPen(stroke ? penFor(transform(), false) : QPen(Qt::NoPen));
    painter_.drawPath(filled);
}

void MetafileCanvas::moveTo(QPointF p)
{
    state_.current = p;
    if (state_.recording)
        path_.moveTo(transform().map(p));
}

void MetafileCanvas::lineTo(QPointF p)
{
    if (!recordFigurePoint(p)) {
        QPainterPath line(state_.current);
        line.lineTo(p);
        emitShape(line, false, true);
    }
    // Updated last, since both the recorded and the painted line start from the old position.
    state_.current = p;
}

void MetafileCanvas::polyline(const QPolygonF &points)
{
    if (points.size() < 2)
        return;
    QPainterPath line;
    line.addPolygon(points);
    emitShape(line, false, true);
}

// Goes through lineTo and so moves the current position, which polyline leaves alone.
void MetafileCanvas::polylineTo(const QPolygonF &points)
{
    for (const QPointF &p : points)
        lineTo(p);
}

void MetafileCanvas::polyBezier(const QPolygonF &points, bool fromCurrent)
{
    QPolygonF all = points;
    if (fromCurrent)
        all.prepend(state_.current);
    // A curve needs a start and three more points. Points after the last full group of three are
    // ignored: of 9 points, the loop uses the first 7 for two curves.
    if (all.size() < 4)
        return;
    QPainterPath curve(all[0]);
    for (qsizetype i = 1; i + 2 < all.size(); i += 3)
        curve.cubicTo(all[i], all[i + 1], all[i + 2]);
    if (fromCurrent)
        state_.current = curve.currentPosition();
    if (state_.recording && fromCurrent) {
        const QTransform t = transform();
        const QPointF from = t.map(all[0]);
        if (path_.elementCount() == 0 || path_.currentPosition() != from)
            path_.moveTo(from);
        // connectPath continues the open figure, where the addPath in emitShape would begin a new
        // one.
        path_.connectPath(t.map(curve));
        return;
    }
    emitShape(curve, false, true);
}

void MetafileCanvas::polygon(const QPolygonF &points)
{
    if (points.size() < 2)
        return;
    QPainterPath shape;
    shape.addPolygon(points);
    shape.closeSubpath();
    emitShape(shape, true, true);
}

void MetafileCanvas::polyPolygon(const std::vector<QPolygonF> &polygons)
{
    // All polygons go into one shape so that the fill rule works across them: with winding off, a
    // square inside another leaves a hole.
    QPainterPath shape;
    for (const QPolygonF &points : polygons) {
        shape.addPolygon(points);
        shape.closeSubpath();
    }
    emitShape(shape, true, true);
}

void MetafileCanvas::polyPolyline(const std::vector<QPolygonF> &polylines)
{
    QPainterPath shape;
    for (const QPolygonF &points : polylines)
        shape.addPolygon(points);
    emitShape(shape, false, true);
}

void MetafileCanvas::rectangle(const QRectF &r)
{
    QPainterPath shape;
    shape.addRect(r.normalized());
    emitShape(shape, true, true);
}

void MetafileCanvas::roundRect(const QRectF &r, QSizeF corner)
{
    QPainterPath shape;
    // The corner size is that of the whole corner ellipse, while Qt wants radii: 20 by 10 becomes
    // 10 and 5.
    shape.addRoundedRect(r.normalized(), std::abs(corner.width()) / 2,
                         std::abs(corner.height()) / 2);
    emitShape(shape, true, true);
}

void MetafileCanvas::ellipse(const QRectF &r)
{
    QPainterPath shape;
    shape.addEllipse(r.normalized());
    emitShape(shape, true, true);
}

void MetafileCanvas::arc(const QRectF &rawBox, QPointF start, QPointF end, ArcKind kind)
{
    const QRectF box = rawBox.normalized();
    if (box.width() <= 0 || box.height() <= 0)
        return;
    const QPointF c = box.center();
    // The arc begins where the line from the centre to start meets the
    // ellipse; Qt's angles are those of the ellipse's parameter.
    auto angle = [&](QPointF p) {
        // Dividing by the box size turns the ellipse into a circle, and y is negated because Qt's
        // angles grow counterclockwise while y grows downwards. In a box 200 by 100, a point 100
        // right of the centre and 50 above it gives 45 degrees.
        return std::atan2(-(p.y() - c.y()) / box.height(), (p.x() - c.x()) / box.width()) * 180 /
               M_PI;
    };
    const double a0 = angle(start);
    double sweep = angle(end) - a0;
    // The sign of the sweep sets the direction: from 0 to 90 degrees it is 90 counterclockwise but
    // -270 clockwise. Equal angles give a full turn, not an empty arc.
    if (state_.arcClockwise) {
        while (sweep >= 0)
            sweep -= 360;
    } else {
        while (sweep <= 0)
            sweep += 360;
    }
    QPainterPath shape;
    // arcTo first draws a line from the current position to the arc's start, so starting at the
    // centre gives the pie its first side. The other kinds start on the arc itself.
    if (kind == ArcKind::Pie)
        shape.moveTo(c);
    else
        shape.arcMoveTo(box, a0);
    if (kind == ArcKind::ArcTo) {
        // Draws or records the line from the current position to the arc's start, so only the arc
        // itself is left to add.
        lineTo(shape.currentPosition());
        shape = QPainterPath(shape.currentPosition());
    }
    shape.arcTo(box, a0, sweep);
    if (kind == ArcKind::Chord || kind == ArcKind::Pie)
        shape.closeSubpath();
    if (kind == ArcKind::ArcTo) {
        state_.current = shape.currentPosition();
        if (state_.recording) {
            path_.connectPath(transform().map(shape));
            return;
        }
    }
    const bool closed = kind == ArcKind::Chord || kind == ArcKind::Pie;
    emitShape(shape, closed, true);
}

void MetafileCanvas::setPixel(QPointF p, QColor color)
{
    if (state_.recording)
        return;
    // Filled in target coordinates, so the dot is 1 by 1 there whatever the mapping.
    prepare(QTransform());
    painter_.fillRect(QRectF(transform().map(p), QSizeF(1, 1)), color);
}

void MetafileCanvas::text(QPointF reference, const QString &text,
                          const std::vector<double> &advances, uint32_t options,
                          const std::optional<QRectF> &box)
{
    if (state_.recording)
        return;
    const QTransform t = transform();
    // Comes before the check for empty text, so an empty string with an opaque box still fills the
    // box.
    if (box && (options & U_ETO_OPAQUE)) {
        prepare(t);
        painter_.fillRect(box->normalized(), state_.backgroundColor);
    }
    if (text.isEmpty())
        return;
    if (state_.textAlign & U_TA_UPDATECP)
        reference = state_.current;
    prepare(QTransform());
    if (box && (options & U_ETO_CLIPPED)) {
        QPainterPath area;
        area.addPolygon(t.map(QPolygonF(box->normalized())));
        // This has to follow prepare, which would replace the clip; drawText therefore sets its
        // transform directly and does not call prepare. The next prepare drops the extra clip.
        painter_.setClipPath(area, painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    drawText(t.map(reference), text, advances);
}

void MetafileCanvas::drawText(const QPointF &origin, const QString &text,
                              const std::vector<double> &advances)
{
    const QTransform t = transform();
    const double sx = scaleOf(t.map(QPointF(0, 0)), t.map(QPointF(1, 0)));
    const double sy = scaleOf(t.map(QPointF(0, 0)), t.map(QPointF(0, 1)));
    const GdiObject &font = state_.font;
    const QFontMetricsF metrics(font.font);
    // A negative height is the em size, a positive one a cell height, and 0 counts as 12. For a
    // cell height of 20 at scale 1, with ascent and descent of the reference font adding up to
    // 125, em is 20 * 100 / 125 = 16.
    double em = std::abs(font.fontHeight == 0 ? 12 : font.fontHeight) * sy;
    if (font.fontHeight > 0) // a cell height: ascent and descent together
        em *= fontReferenceSize / std::max(metrics.ascent() + metrics.descent(), 1.0);
    if (em < 0.05 || em > 1e5)
        return;
    const double unit = em / fontReferenceSize; // target pixels per reference font pixel
    std::vector<double> steps;
    double width = 0;
    if (!advances.empty()) {
        // The advances are logical, but drawing happens in reference font pixels: an advance of 8
        // at sx 1 and unit 0.16 becomes 50.
        for (double a : advances)
            steps.push_back(a * sx / unit);
        for (double s : steps)
            width += s;
    } else {
        width = metrics.horizontalAdvance(text);
    }
    const uint32_t align = state_.textAlign;
    // The flags share bits, with those of right contained in centre, so the masked value is
    // compared as a whole instead of bit by bit.
    const double x0 = (align & U_TA_CENTER) == U_TA_CENTER  ? -width / 2
                      : (align & U_TA_CENTER) == U_TA_RIGHT ? -width
                                                            : 0;
    // This is the baseline's offset from the reference point: none for baseline, up by the descent
    // for bottom, down by the ascent for top.
    const double y0 = (align & U_TA_BASELINE) == U_TA_BASELINE ? 0
                      : (align & U_TA_BASELINE) == U_TA_BOTTOM ? -metrics.descent()
                                                               : metrics.ascent();
    QTransform frame = QTransform::fromTranslate(origin.x(), origin.y());
    // The escapement is in tenths of a degree counterclockwise, while Qt turns clockwise with y
    // downwards, hence the sign: 900 makes the text run upwards.
    frame.rotate(-font.escapement / 10);
    frame.scale(unit, unit);
    painter_.setTransform(frame * entryTransform_);
    if (state_.backgroundOpaque)
        painter_.fillRect(
            QRectF(x0, y0 - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
            state_.backgroundColor);
    painter_.setFont(font.font);
    painter_.setPen(state_.textColor);
    if (steps.empty()) {
        painter_.drawText(QPointF(x0, y0), text);
    } else {
        // With given advances, each character is placed on its own; one without an advance adds 0.
        double x = x0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            painter_.drawText(QPointF(x, y0), QString(text.at(i)));
            x += size_t(i) < steps.size() ? steps[size_t(i)] : 0;
        }
    }
    // Turns the width back into logical units: 500 reference pixels at unit 0.16 and sx 2 are 80
    // in the target and move the position by 40.
    if (state_.textAlign & U_TA_UPDATECP)
        state_.current += QPointF(sx > 0 ? width * unit / sx : 0, 0);
}

void MetafileCanvas::image(const QImage &image, const QRectF &requested, const QRectF &destination,
                           BlitMode mode)
{
    // A block transfer gives its source size in logical units, which may be
    // more than the bitmap's pixels: the bitmap then fills the destination.
    const QRectF source = requested.intersected(QRectF(image.rect()));
    if (state_.recording || image.isNull() || source.width() <= 0 || source.height() <= 0)
        return;
    if (mode != BlitMode::Copy && mode != BlitMode::And && mode != BlitMode::Or &&
        mode != BlitMode::Xor) {
        fillRect(destination, mode);
        return;
    }
    // Maps source pixels to the destination: 10 by 10 pixels onto 20 by 30 units scales by 2 and
    // 3. A negative destination size mirrors the image.
    const QTransform place(destination.width() / source.width(), 0, 0,
                           destination.height() / source.height(), destination.left(),
                           destination.top());
    prepare(place * transform());
    // The mode is chosen after prepare, which resets it to SourceOver.
    switch (mode) {
    case BlitMode::And:
        painter_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        break;
    case BlitMode::Or:
        painter_.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        break;
    case BlitMode::Xor:
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    default:
        break;
    }
    painter_.drawImage(QPointF(0, 0), image, source);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void MetafileCanvas::fillRect(const QRectF &r, BlitMode mode)
{
    if (state_.recording || mode == BlitMode::Skip)
        return;
    prepare(transform());
    // Modes other than Black and White fill with the current brush.
    const QBrush brush = mode == BlitMode::Black   ? QBrush(Qt::black)
                         : mode == BlitMode::White ? QBrush(Qt::white)
                                                   : state_.brush;
    painter_.fillRect(r.normalized(), brush);
}
