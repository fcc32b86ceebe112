#pragma once

// The drawing state of a Windows metafile player: pens, brushes and fonts in
// an object table, the mapping from the metafile's logical coordinates to the
// target, the current position, clipping, paths and saved states. The record
// readers of both metafile kinds turn records into calls of this class, which
// draws with a QPainter. Nothing fills a background: only the shapes draw.
// Modes, styles, stock objects and raster operations are the numbers the
// records carry, named as libUEMF names them (U_MM_TEXT, U_PS_NULL, ...).

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <map>
#include <optional>
#include <vector>

#include <uemf.h>

class QPainter;

// One entry of the metafile's object table.
struct GdiObject {
    enum Kind { Pen, Brush, Font, Other } kind = Other;
    QPen pen;
    QBrush brush;
    QFont font;            // pixel size 100; see fontHeight
    double fontHeight = 0; // logical units; negative: character height, positive: cell height
    double escapement = 0; // tenths of a degree, counter-clockwise
};

// Raster operations of bitmap records, as far as they are drawn.
enum class BlitMode { Copy, And, Or, Xor, PatternFill, Black, White, Skip };
BlitMode blitModeFor(uint32_t rop, bool hasSource);

// Objects from the fields of the records that create them.
GdiObject makePen(uint32_t style, double width, QColor color,
                  const std::vector<double> &dashes = {});
GdiObject makeBrush(uint32_t style, QColor color, uint32_t hatch);
GdiObject makePatternBrush(const QImage &pattern);
GdiObject makeFont(const QString &face, double height, double escapement, int weight, bool italic,
                   bool underline, bool strikeOut);

class MetafileCanvas {
public:
    // How logical coordinates reach the target. Enhanced: through the map
    // mode, window and viewport to the reference device's pixels, then the
    // frame (given in those pixels) onto the target. Placeable: the window
    // (the bounding box until the metafile sets one) onto the target.
    static MetafileCanvas enhanced(QPainter &painter, const QRectF &target, const QRectF &frame,
                                   QSizeF pixelsPerMillimetre);
    static MetafileCanvas placeable(QPainter &painter, const QRectF &target, const QRectF &box);

    // Object table.
    void storeObject(uint32_t index, GdiObject object);
    uint32_t
    firstFreeObjectIndex() const; // for the placeable kind, which has no indices in its records
    void selectObject(uint32_t index);
    void selectStockObject(uint32_t stock); // U_WHITE_BRUSH ...
    void deleteObject(uint32_t index);

    // Settings.
    void setMapMode(int mode) { state_.mapMode = mode; }
    void setWindowOrg(QPointF p) { state_.windowOrg = p; }
    void setWindowExt(QSizeF s);
    void setViewportOrg(QPointF p) { state_.viewportOrg = p; }
    void setViewportExt(QSizeF s);
    void scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void offsetWindowOrg(QPointF d) { state_.windowOrg += d; }
    void offsetViewportOrg(QPointF d) { state_.viewportOrg += d; }
    void setWorldTransform(const QTransform &t) { state_.world = t; }
    void modifyWorldTransform(const QTransform &t, int mode);
    void setTextColor(QColor c) { state_.textColor = c; }
    void setBackgroundColor(QColor c) { state_.backgroundColor = c; }
    void setBackgroundOpaque(bool on) { state_.backgroundOpaque = on; }
    void setPolyFillMode(int mode) { state_.winding = mode == U_WINDING; }
    void setTextAlign(uint32_t align) { state_.textAlign = align; }
    void setArcClockwise(bool on) { state_.arcClockwise = on; }
    void saveState();
    void restoreState(int which);

    // Clipping, in logical coordinates.
    void intersectClipRect(const QRectF &r);
    void excludeClipRect(const QRectF &r);
    void setClipRegion(const QPainterPath &deviceRegion,
                       int mode); // region in reference-device pixels
    void resetClip();
    void selectClipPath(int mode);

    // Paths.
    void beginPath();
    void endPath() { state_.recording = false; }
    void abortPath();
    void closeFigure();
    void fillPath() { finishPath(true, false); }
    void strokePath() { finishPath(false, true); }
    void strokeAndFillPath() { finishPath(true, true); }

    // Drawing, in logical coordinates.
    void moveTo(QPointF p);
    void lineTo(QPointF p);
    void polyline(const QPolygonF &points);
    void polylineTo(const QPolygonF &points);
    void polyBezier(const QPolygonF &points, bool fromCurrent);
    void polygon(const QPolygonF &points);
    void polyPolygon(const std::vector<QPolygonF> &polygons);
    void polyPolyline(const std::vector<QPolygonF> &polylines);
    void rectangle(const QRectF &r);
    void roundRect(const QRectF &r, QSizeF corner);
    void ellipse(const QRectF &r);
    enum class ArcKind { Arc, ArcTo, Chord, Pie };
    void arc(const QRectF &box, QPointF start, QPointF end, ArcKind kind);
    void setPixel(QPointF p, QColor c);
    void text(QPointF reference, const QString &text, const std::vector<double> &advances,
              uint32_t options, const std::optional<QRectF> &box);
    void image(const QImage &image, const QRectF &source, const QRectF &destination, BlitMode mode);
    void fillRect(const QRectF &r, BlitMode mode);

private:
    struct State {
        QPen pen{QColor(Qt::black), 0};
        QBrush brush{Qt::white};
        GdiObject font;
        QColor textColor{Qt::black};
        QColor backgroundColor{Qt::white};
        bool backgroundOpaque = true;
        bool winding = false;
        uint32_t textAlign = 0;
        bool arcClockwise = false;
        int mapMode = U_MM_TEXT;
        QPointF windowOrg, viewportOrg;
        QSizeF windowExt{1, 1}, viewportExt{1, 1};
        QTransform world;
        QPointF current;
        std::optional<QPainterPath> clip; // in target coordinates
        bool recording = false;
    };

    MetafileCanvas(QPainter &painter, bool enhanced, const QRectF &target);
    void combineClip(const QPainterPath &area, int mode);
    bool recordFigurePoint(QPointF logical);

    QTransform pageTransform() const;
    QTransform transform() const { return state_.world * pageTransform(); }
    void emitShape(const QPainterPath &shape, bool fill, bool stroke);
    void prepare(const QTransform &t);
    void finishPath(bool fill, bool stroke);
    QPen penFor(const QTransform &t, bool inTarget) const;
    void drawText(const QPointF &origin, const QString &text, const std::vector<double> &advances);

    QPainter &painter_;
    bool enhanced_;
    QRectF target_;
    QTransform entryTransform_;             // the painter's own transform: target coordinates
    std::optional<QPainterPath> entryClip_; // the painter's own clip, in target coordinates
    QTransform deviceToTarget_;             // enhanced: reference-device pixels onto the target
    QSizeF pixelsPerMillimetre_{1, 1};      // enhanced: the reference device's resolution
    std::map<uint32_t, GdiObject> objects_;
    State state_;
    std::vector<State> saved_;
    QPainterPath path_; // in target coordinates
};
