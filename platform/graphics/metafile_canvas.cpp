#include "platform/graphics/metafile_canvas.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// GDI numbers used by the records.
enum MapMode {
    MmText = 1,
    MmLoMetric,
    MmHiMetric,
    MmLoEnglish,
    MmHiEnglish,
    MmTwips,
    MmIsotropic,
    MmAnisotropic
};
enum RegionMode { RgnAnd = 1, RgnOr, RgnXor, RgnDiff, RgnCopy };
enum TextAlign : uint32_t {
    TaUpdateCp = 1,
    TaRight = 2,
    TaCenter = 6,
    TaBottom = 8,
    TaBaseline = 24
};
enum TextOptions : uint32_t { EtoOpaque = 2, EtoClipped = 4 };
constexpr double fontReferenceSize = 100; // fonts are made at this pixel size, then scaled

// A rectangle larger than any drawing: "no clipping" as an area.
const QRectF everywhere(-1e9, -1e9, 2e9, 2e9);

double scaleOf(QPointF a, QPointF b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

Qt::PenStyle dashStyle(uint32_t style)
{
    switch (style & 0xF) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    case 8:
        return Qt::DotLine;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle hatchStyle(uint32_t hatch)
{
    switch (hatch) {
    case 0:
        return Qt::HorPattern;
    case 1:
        return Qt::VerPattern;
    case 2:
        return Qt::FDiagPattern;
    case 3:
        return Qt::BDiagPattern;
    case 4:
        return Qt::CrossPattern;
    default:
        return Qt::DiagCrossPattern;
    }
}

bool isHatched(const QBrush &brush)
{
    return brush.style() >= Qt::HorPattern && brush.style() <= Qt::DiagCrossPattern;
}

} // namespace

BlitMode blitModeFor(uint32_t rop, bool hasSource)
{
    switch (rop) {
    case 0x00000042:
        return BlitMode::Black;
    case 0x00FF0062:
        return BlitMode::White;
    case 0x00AA0029:
        return BlitMode::Skip;
    case 0x008800C6:
        return hasSource ? BlitMode::And : BlitMode::Skip;
    case 0x00EE0086:
        return hasSource ? BlitMode::Or : BlitMode::Skip;
    case 0x00660046:
        return hasSource ? BlitMode::Xor : BlitMode::Skip;
    default:
        return hasSource ? BlitMode::Copy : BlitMode::PatternFill;
    }
}

GdiObject makePen(uint32_t style, double width, QColor color, const std::vector<double> &dashes)
{
    GdiObject object;
    object.kind = GdiObject::Pen;
    const bool geometric = style & 0x10000;
    QPen pen(color, geometric || width > 1 ? std::abs(width) : 0);
    pen.setStyle(dashStyle(style));
    if ((style & 0xF) == 7 && !dashes.empty() && dashes.size() % 2 == 0 && pen.widthF() > 0) {
        QList<qreal> pattern;
        for (double d : dashes)
            pattern.append(std::max(d / pen.widthF(), 0.01));
        pen.setDashPattern(pattern);
    }
    switch (style & 0xF00) {
    case 0x100:
        pen.setCapStyle(Qt::SquareCap);
        break;
    case 0x200:
        pen.setCapStyle(Qt::FlatCap);
        break;
    default:
        pen.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (style & 0xF000) {
    case 0x1000:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case 0x2000:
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
    case 0:
        object.brush = QBrush(color);
        break;
    case 1:
        object.brush = QBrush(Qt::NoBrush);
        break;
    case 2:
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
    if (painter.hasClipping())
        entryClip_ = painter.clipPath();
    state_.clip = entryClip_;
    state_.font = makeFont(QString(), -12, 0, 400, false, false, false);
}

MetafileCanvas MetafileCanvas::enhanced(QPainter &painter, const QRectF &target,
                                        const QRectF &frame, QSizeF pixelsPerMillimetre)
{
    MetafileCanvas canvas(painter, true, target);
    canvas.pixelsPerMillimetre_ = pixelsPerMillimetre;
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
    canvas.state_.windowOrg = box.topLeft();
    canvas.setWindowExt(box.size());
    return canvas;
}

// ---- object table

void MetafileCanvas::storeObject(uint32_t index, GdiObject object)
{
    objects_[index] = std::move(object);
}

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
    static const int grays[] = {255, 192, 128, 64, 0};
    if (stock <= 4)
        state_.brush = QBrush(QColor(grays[stock], grays[stock], grays[stock]));
    else if (stock == 5)
        state_.brush = QBrush(Qt::NoBrush);
    else if (stock == 6)
        state_.pen = QPen(QColor(Qt::white), 0);
    else if (stock == 7 || stock == 19)
        state_.pen = QPen(QColor(Qt::black), 0);
    else if (stock == 8)
        state_.pen = QPen(Qt::NoPen);
    else if (stock >= 10 && stock <= 17)
        state_.font = makeFont(QString(), -12, 0, 400, false, false, false);
    else if (stock == 18)
        state_.brush = QBrush(Qt::white);
}

void MetafileCanvas::deleteObject(uint32_t index)
{
    objects_.erase(index);
}

// ---- mapping

void MetafileCanvas::setWindowExt(QSizeF s)
{
    if (s.width() != 0 && s.height() != 0)
        state_.windowExt = s;
}

void MetafileCanvas::setViewportExt(QSizeF s)
{
    if (s.width() != 0 && s.height() != 0)
        state_.viewportExt = s;
}

void MetafileCanvas::scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom)
{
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

void MetafileCanvas::modifyWorldTransform(const QTransform &t, int mode)
{
    switch (mode) {
    case 1:
        state_.world = QTransform();
        break;
    case 2:
        state_.world = t * state_.world;
        break;
    case 3:
        state_.world = state_.world * t;
        break;
    case 4:
        state_.world = t;
        break;
    default:
        break;
    }
}

QTransform MetafileCanvas::pageTransform() const
{
    const State &s = state_;
    if (!enhanced_) {
        const double sx = target_.width() / s.windowExt.width();
        const double sy = target_.height() / s.windowExt.height();
        return QTransform::fromTranslate(-s.windowOrg.x(), -s.windowOrg.y()) *
               QTransform::fromScale(sx, sy) *
               QTransform::fromTranslate(target_.left(), target_.top());
    }
    double mmPerUnit = 0;
    switch (s.mapMode) {
    case MmLoMetric:
        mmPerUnit = 0.1;
        break;
    case MmHiMetric:
        mmPerUnit = 0.01;
        break;
    case MmLoEnglish:
        mmPerUnit = 0.254;
        break;
    case MmHiEnglish:
        mmPerUnit = 0.0254;
        break;
    case MmTwips:
        mmPerUnit = 25.4 / 1440;
        break;
    default:
        break;
    }
    double sx = 1, sy = 1;
    if (mmPerUnit > 0) {
        sx = mmPerUnit * pixelsPerMillimetre_.width();
        sy = -mmPerUnit * pixelsPerMillimetre_.height(); // y grows upwards
    } else if (s.mapMode == MmIsotropic || s.mapMode == MmAnisotropic) {
        sx = s.viewportExt.width() / s.windowExt.width();
        sy = s.viewportExt.height() / s.windowExt.height();
        if (s.mapMode == MmIsotropic) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
    }
    return QTransform::fromTranslate(-s.windowOrg.x(), -s.windowOrg.y()) *
           QTransform::fromScale(sx, sy) *
           QTransform::fromTranslate(s.viewportOrg.x(), s.viewportOrg.y()) * deviceToTarget_;
}

// ---- saved states and clipping

void MetafileCanvas::saveState()
{
    if (saved_.size() < 10000)
        saved_.push_back(state_);
}

void MetafileCanvas::restoreState(int which)
{
    // Negative: that many states back; positive: the n-th saved state.
    const qsizetype count = qsizetype(saved_.size());
    const qsizetype index = which < 0 ? count + which : qsizetype(which) - 1;
    if (index < 0 || index >= count)
        return;
    state_ = saved_[size_t(index)];
    saved_.resize(size_t(index));
}

void MetafileCanvas::combineClip(const QPainterPath &area, int mode)
{
    QPainterPath current;
    if (state_.clip)
        current = *state_.clip;
    else
        current.addRect(everywhere);
    switch (mode) {
    case RgnAnd:
        current = current.intersected(area);
        break;
    case RgnOr:
        current = current.united(area);
        break;
    case RgnXor:
        current = current.united(area).subtracted(current.intersected(area));
        break;
    case RgnDiff:
        current = current.subtracted(area);
        break;
    case RgnCopy:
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
    area.addPolygon(transform().map(QPolygonF(r.normalized())));
    combineClip(area, RgnAnd);
}

void MetafileCanvas::excludeClipRect(const QRectF &r)
{
    QPainterPath area;
    area.addPolygon(transform().map(QPolygonF(r.normalized())));
    combineClip(area, RgnDiff);
}

void MetafileCanvas::setClipRegion(const QPainterPath &deviceRegion, int mode)
{
    combineClip(deviceToTarget_.map(deviceRegion), mode);
}

void MetafileCanvas::resetClip()
{
    state_.clip = entryClip_;
}

void MetafileCanvas::selectClipPath(int mode)
{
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
    if (path_.elementCount() == 0 || path_.currentPosition() != from)
        path_.moveTo(from);
    path_.lineTo(t.map(logical));
    return true;
}

// ---- drawing

void MetafileCanvas::prepare(const QTransform &t)
{
    painter_.setTransform(entryTransform_);
    if (state_.clip)
        painter_.setClipPath(*state_.clip);
    else
        painter_.setClipping(false);
    painter_.setTransform(t * entryTransform_);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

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
    if (fill && isHatched(state_.brush) && state_.backgroundOpaque) {
        painter_.setBrush(state_.backgroundColor);
        painter_.drawPath(filled);
    }
    painter_.setBrush(fill ? state_.brush : QBrush(Qt::NoBrush));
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
        return std::atan2(-(p.y() - c.y()) / box.height(), (p.x() - c.x()) / box.width()) * 180 /
               M_PI;
    };
    const double a0 = angle(start);
    double sweep = angle(end) - a0;
    if (state_.arcClockwise) {
        while (sweep >= 0)
            sweep -= 360;
    } else {
        while (sweep <= 0)
            sweep += 360;
    }
    QPainterPath shape;
    if (kind == ArcKind::Pie)
        shape.moveTo(c);
    else
        shape.arcMoveTo(box, a0);
    if (kind == ArcKind::ArcTo) {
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
    if (box && (options & EtoOpaque)) {
        prepare(t);
        painter_.fillRect(box->normalized(), state_.backgroundColor);
    }
    if (text.isEmpty())
        return;
    if (state_.textAlign & TaUpdateCp)
        reference = state_.current;
    prepare(QTransform());
    if (box && (options & EtoClipped)) {
        QPainterPath area;
        area.addPolygon(t.map(QPolygonF(box->normalized())));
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
    double em = std::abs(font.fontHeight == 0 ? 12 : font.fontHeight) * sy;
    if (font.fontHeight > 0) // a cell height: ascent and descent together
        em *= fontReferenceSize / std::max(metrics.ascent() + metrics.descent(), 1.0);
    if (em < 0.05 || em > 1e5)
        return;
    const double unit = em / fontReferenceSize; // target pixels per reference font pixel
    std::vector<double> steps;
    double width = 0;
    if (!advances.empty()) {
        for (double a : advances)
            steps.push_back(a * sx / unit);
        for (double s : steps)
            width += s;
    } else {
        width = metrics.horizontalAdvance(text);
    }
    const uint32_t align = state_.textAlign;
    const double x0 = (align & TaCenter) == TaCenter  ? -width / 2
                      : (align & TaCenter) == TaRight ? -width
                                                      : 0;
    const double y0 = (align & TaBaseline) == TaBaseline ? 0
                      : (align & TaBaseline) == TaBottom ? -metrics.descent()
                                                         : metrics.ascent();
    QTransform frame = QTransform::fromTranslate(origin.x(), origin.y());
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
        double x = x0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            painter_.drawText(QPointF(x, y0), QString(text.at(i)));
            x += size_t(i) < steps.size() ? steps[size_t(i)] : 0;
        }
    }
    if (state_.textAlign & TaUpdateCp)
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
    const QTransform place(destination.width() / source.width(), 0, 0,
                           destination.height() / source.height(), destination.left(),
                           destination.top());
    prepare(place * transform());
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
    const QBrush brush = mode == BlitMode::Black   ? QBrush(Qt::black)
                         : mode == BlitMode::White ? QBrush(Qt::white)
                                                   : state_.brush;
    painter_.fillRect(r.normalized(), brush);
}
