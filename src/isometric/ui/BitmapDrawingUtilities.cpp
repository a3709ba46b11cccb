// `BitmapDrawingUtilities`: its shapes, free polygons and whole-bitmap changes.
// Sections: statics · finishing a shape · options · boxed shapes and lines · free polygons · arc
// shapes · polygon shapes · whole bitmaps · registration
#include "isometric/ui/BitmapDrawingUtilities.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/ui/ColorConvert.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendModeValue.h"
#include "platform/display/Shape.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

using platform::display::BitmapData;
using platform::display::Graphics;
using platform::display::Shape;
using platform::geom::Matrix;

namespace {

constexpr const char* BITMAP_DRAWING_UTILITIES_CLASS = "BitmapDrawingUtilities";

// Limits an alpha to 0..1. NaN fails both comparisons and so becomes 0, which draws nothing
// visible.
double unitAlpha(double a) { return a > 1 ? 1.0 : (a > 0 ? a : 0.0); }
// Replaces NaN only; infinities pass through unchanged.
double orZero(double v) { return std::isnan(v) ? 0.0 : v; }

// Angles stay in degrees throughout and are converted here, at the last moment, so that the arc
// code can step through whole degrees exactly.
double cosd(double degrees) { return std::cos(degrees * BitmapDrawingUtilities::RAD); }
double sind(double degrees) { return std::sin(degrees * BitmapDrawingUtilities::RAD); }

// The operation's name goes into the trace so that a skipped drawing can be traced to its call. On
// false the caller is expected to return at once.
bool hasTarget(const char* op, const BitmapDrawingUtilities::BitmapPtr& target) {
    if (target) return true;
    TRACE_CLASS(BITMAP_DRAWING_UTILITIES_CLASS,
                std::string("WARNING: BitmapDrawingUtilities.") + op + ": no target bitmap; nothing drawn.");
    return false;
}

// Exactly MAX_POINTS still passes. Zero and negative counts pass too: the loops of the callers
// then add no point.
void refuseAbove(const char* op, const char* what, std::int64_t count) {
    if (count <= BitmapDrawingUtilities::MAX_POINTS) return;
    platform::core::fail(std::string("BitmapDrawingUtilities.") + op + ": " + std::to_string(count) + " " + what +
                         " is more than " + std::to_string(BitmapDrawingUtilities::MAX_POINTS) +
                         "; pass at most that many");
}

}  // namespace

// --- statics ---

BitmapDrawingUtilities::State& BitmapDrawingUtilities::state() {
    static State s;
    return s;
}

// Writes fresh values into the same object, so field addresses handed out at registration go on
// pointing at live data.
void BitmapDrawingUtilities::resetStatics() { state() = State{}; }

ORVINT_STATIC_STATE(BitmapDrawingUtilities, "BitmapDrawingUtilities");

// --- finishing a shape ---

namespace {

// Every coordinate of the shape is a number the rasteriser can place; a line style's NaN
// thickness is the display layer's "no line".
bool finiteShape(const Graphics& g) {
    // One bad value rejects the whole shape, so a figure is never drawn with some of its points
    // missing. The exception covers only the thickness slot of a line style, and only for NaN; an
    // infinite thickness is still refused.
    for (const Graphics::Command& c : g.getCommands()) {
        const int first = c.op == Graphics::Op::LINE_STYLE && std::isnan(c.v[0]) ? 1 : 0;
        for (int i = first; i < 6; ++i) {
            if (!std::isfinite(c.v[i])) return false;
        }
    }
    return true;
}

// No matrix counts as finite, because circles, lines and polygons are drawn without one.
bool finiteMatrix(const Matrix* m) {
    return !m || (std::isfinite(m->a) && std::isfinite(m->b) && std::isfinite(m->c) && std::isfinite(m->d) &&
                  std::isfinite(m->tx) && std::isfinite(m->ty));
}

// Painted through the matrix, or erased: the shape drawn the same way into a clear mask of the
// target's size, whose alpha then lowers the target's.
void finish(const Shape& shape, const Matrix* matrix, const BitmapDrawingUtilities::BitmapPtr& target, bool erase) {
    // The shapes are built without checking each coordinate; a NaN or infinite position, size or
    // radius is caught here instead, and the target stays untouched without a trace.
    if (!target || !finiteShape(*shape.getGraphics()) || !finiteMatrix(matrix)) return;
    if (!erase) {
        target->draw(shape, matrix, nullptr, std::nullopt, nullptr, false);
        return;
    }
    // The mask starts fully transparent and has the target's size, so it lines up with the target
    // at offset 0, 0 and only the shape's own pixels carry alpha. An erasing call therefore
    // depends on the fill and stroke alphas, not on their colours.
    auto mask = std::make_shared<BitmapData>(target->getWidth(), target->getHeight(), true, 0x00000000u);
    mask->draw(shape, matrix, nullptr, std::nullopt, nullptr, false);
    com::quorbel::behavior::Script::clearImageUsingMask(target, mask, 0, 0);
}

// Reads the options at the moment the fill begins, which for a polygon is its first point and not
// its start.
void beginFill(Graphics& g) {
    const auto& s = BitmapDrawingUtilities::state();
    g.beginFill(ColorConvert::rgbOf(s.bFillCol), unitAlpha(s.bFillAlpha));
}

}  // namespace

// --- options ---

void BitmapDrawingUtilities::fillingOptions(std::int32_t colour, double alpha) {
    // Stored as given. Clamping happens when the value is used, so a value written directly to the
    // registered field gets the same treatment.
    state().bFillCol = colour;
    state().bFillAlpha = alpha;
}

void BitmapDrawingUtilities::strokeOptions(double size, std::int32_t colour, double alpha) {
    state().bStrokeSize = size;
    state().bStrokeCol = colour;
    state().bStrokeAlpha = alpha;
}

void BitmapDrawingUtilities::stroke(Graphics& graphics, bool flag) {
    const State& s = state();
    // Without the flag, or with a NaN or infinite size, the line is switched off. An infinite size
    // thus costs only the outline; passed on, it would make finiteShape refuse the whole figure.
    if (flag && std::isfinite(s.bStrokeSize)) {
        graphics.lineStyle(s.bStrokeSize, ColorConvert::rgbOf(s.bStrokeCol), unitAlpha(s.bStrokeAlpha));
    } else {
        graphics.lineStyle();
    }
}

// The variant registered by name; it accepts a missing shape and then hands over to the one above.
void BitmapDrawingUtilities::stroke(const std::shared_ptr<Shape>& shape, bool flag) {
    if (!shape) {
        TRACE_CLASS(BITMAP_DRAWING_UTILITIES_CLASS,
                    "WARNING: BitmapDrawingUtilities.stroke: no shape; nothing changed.");
        return;
    }
    stroke(*shape->getGraphics(), flag);
}

// Moves the pivot to the origin, turns, and moves it back, so the pivot itself stays put. With
// pivot (10, 0) and 90 degrees, the point (12, 0) becomes (2, 0), then (0, 2), then (10, 2). The
// steps are added to whatever the matrix already holds.
void BitmapDrawingUtilities::rotateMatrix(Matrix& matrix, double pivotX, double pivotY, double angle) {
    matrix.translate(-pivotX, -pivotY);
    matrix.rotate(angle * RAD);
    matrix.translate(pivotX, pivotY);
}

// --- boxed shapes and lines ---

namespace {

// The figures that share the path of boxed(); the corner sizes are read for ROUND_RECT alone, and
// the others pass 0.
enum class Box { RECT, ELLIPSE, ROUND_RECT };

void boxed(const char* op, Box kind, double x, double y, double width, double height, double cornerWidth,
           double cornerHeight, const BitmapDrawingUtilities::BitmapPtr& target, bool stroke, bool fill, bool erase,
           double angle, std::int32_t anchor) {
    if (!hasTarget(op, target) || !std::isfinite(angle)) return;
    Shape shape;
    Graphics& g = *shape.getGraphics();
    Matrix matrix;
    // The pivot is the point the caller gave, before the anchor moves the box.
    BitmapDrawingUtilities::rotateMatrix(matrix, x, y, angle);
    BitmapDrawingUtilities::stroke(g, stroke);
    // With anchor 1 the given point is the box's centre: x 50 and width 20 put the left edge at
    // 40. With other values it is the corner the box is drawn from. Since the pivot is that same
    // point, the anchor also decides whether the box turns about its centre or its corner.
    if (anchor == 1) {
        x -= width * 0.5;
        y -= height * 0.5;
    }
    if (fill) beginFill(g);
    switch (kind) {
        case Box::RECT: g.drawRect(x, y, width, height); break;
        case Box::ELLIPSE: g.drawEllipse(x, y, width, height); break;
        case Box::ROUND_RECT: g.drawRoundRect(x, y, width, height, cornerWidth, cornerHeight); break;
    }
    if (fill) g.endFill();
    finish(shape, &matrix, target, erase);
}

}  // namespace

void BitmapDrawingUtilities::drawCircle(double x, double y, double radius, const BitmapPtr& target, bool stroke,
                                        bool fill, bool erase) {
    if (!hasTarget("drawCircle", target)) return;
    Shape shape;
    Graphics& g = *shape.getGraphics();
    // Qualified because the bool parameter hides the member function of the same name.
    BitmapDrawingUtilities::stroke(g, stroke);
    if (fill) beginFill(g);
    g.drawCircle(x, y, radius);
    if (fill) g.endFill();
    // A circle takes no angle, so no matrix is needed.
    finish(shape, nullptr, target, erase);
}

void BitmapDrawingUtilities::drawEllipse(double x, double y, double width, double height, const BitmapPtr& target,
                                         bool stroke, bool fill, bool erase, double angle, std::int32_t anchor) {
    boxed("drawEllipse", Box::ELLIPSE, x, y, width, height, 0, 0, target, stroke, fill, erase, angle, anchor);
}

void BitmapDrawingUtilities::drawRect(double x, double y, double width, double height, const BitmapPtr& target,
                                      bool stroke, bool fill, bool erase, double angle, std::int32_t anchor) {
    boxed("drawRect", Box::RECT, x, y, width, height, 0, 0, target, stroke, fill, erase, angle, anchor);
}

void BitmapDrawingUtilities::drawRoundRect(double x, double y, double width, double height, double cornerWidth,
                                           double cornerHeight, const BitmapPtr& target, bool stroke, bool fill,
                                           bool erase, double angle, std::int32_t anchor) {
    boxed("drawRoundRect", Box::ROUND_RECT, x, y, width, height, cornerWidth, cornerHeight, target, stroke, fill,
          erase, angle, anchor);
}

void BitmapDrawingUtilities::lineTo(double x1, double y1, double x2, double y2, const BitmapPtr& target, bool erase) {
    if (!hasTarget("lineTo", target)) return;
    Shape shape;
    Graphics& g = *shape.getGraphics();
    // A line has no fill, so the stroke is always on; its look comes from the last strokeOptions.
    stroke(g, true);
    g.moveTo(x1, y1);
    g.lineTo(x2, y2);
    finish(shape, nullptr, target, erase);
}

void BitmapDrawingUtilities::curveTo(double x1, double y1, double controlX, double controlY, double x2, double y2,
                                     const BitmapPtr& target, bool erase) {
    if (!hasTarget("curveTo", target)) return;
    Shape shape;
    Graphics& g = *shape.getGraphics();
    stroke(g, true);
    // The curve starts at the pen's position, so the move has to come first.
    g.moveTo(x1, y1);
    g.curveTo(controlX, controlY, x2, y2);
    finish(shape, nullptr, target, erase);
}

// --- free polygons ---

namespace {

// Replaces the shared polygon; one still open is dropped undrawn. The line style is fixed here,
// while the fill style is read at the first point, so a builder can still change the fill with
// fillingOptions before adding points, but a strokeOptions call there comes too late for this
// polygon.
void begin(bool stroke, bool fill) {
    auto& s = BitmapDrawingUtilities::state();
    s.pShape = std::make_shared<Shape>();
    BitmapDrawingUtilities::stroke(*s.pShape->getGraphics(), stroke);
    s.pHasFill = fill;
    s.pPointCounter = 0;
}

// The polygon's builder has added its points: close it and draw it.
void close(bool erase, const BitmapDrawingUtilities::BitmapPtr& target) {
    // Adds the closing line before drawing. With fewer than two points nothing is closed, but the
    // shape still goes to finish.
    BitmapDrawingUtilities::endDrawingPolygon();
    // Held here: a builder that broke the rule and began another polygon must not free this one
    // under our feet.
    if (const auto shape = BitmapDrawingUtilities::state().pShape) finish(*shape, nullptr, target, erase);
}

// beginDrawPolygon's steps with a builder of our own: the polygon shapes below use it.
template <class Builder>
void polygon(bool stroke, bool fill, bool erase, const BitmapDrawingUtilities::BitmapPtr& target, Builder&& builder) {
    // The builder takes no arguments and adds its points through the shared state. The target is
    // not traced as missing here, so the shapes below test it before they call this.
    begin(stroke, fill);
    builder();
    close(erase, target);
}

}  // namespace

void BitmapDrawingUtilities::beginDrawPolygon(bool stroke, bool fill, bool erase, const BitmapPtr& target,
                                              const platform::core::Dynamic& builder) {
    // Runs before any test, so that a null builder leaves an open polygon for the caller to fill
    // with addPointToPolygon. In that case the target and the erase flag are not used:
    // endDrawingPolygon closes the shape but paints nothing, and the result is left in pShape.
    begin(stroke, fill);
    if (builder.isNull()) return;
    if (!builder.isFunction()) {
        TRACE_CLASS(BITMAP_DRAWING_UTILITIES_CLASS,
                    "WARNING: BitmapDrawingUtilities.beginDrawPolygon: the builder is not a function; the "
                    "polygon stays open and is not drawn.");
        return;
    }
    // Tested before the call, so without a bitmap the builder does not run at all.
    if (!hasTarget("beginDrawPolygon", target)) return;
    // The builder receives an empty argument list and has to reach the polygon through the static
    // calls.
    platform::core::DynamicArray none;
    builder.call(none);
    close(erase, target);
}

void BitmapDrawingUtilities::addPointToPolygon(double x, double y) {
    State& s = state();
    // Without a polygon begun, points are ignored silently.
    if (!s.pShape) return;
    Graphics& g = *s.pShape->getGraphics();
    // The first point only moves the pen, is remembered for the closing line and starts the fill;
    // later ones draw a line from the point before.
    if (s.pPointCounter != 0) {
        g.lineTo(x, y);
    } else {
        s.pFirstX = x;
        s.pFirstY = y;
        g.moveTo(x, y);
        if (s.pHasFill) beginFill(g);
    }
    s.pPointCounter += 1;
}

// Takes the end point before the control point, the reverse of curveTo's order. A normal point has
// to come first, since that is what places the pen, sets the closing position and starts the fill.
// The curve counts as one point.
void BitmapDrawingUtilities::addBezierLine(double endX, double endY, double controlX, double controlY) {
    State& s = state();
    if (!s.pShape) return;
    s.pShape->getGraphics()->curveTo(controlX, controlY, endX, endY);
    s.pPointCounter += 1;
}

void BitmapDrawingUtilities::endDrawingPolygon() {
    State& s = state();
    if (!s.pShape || s.pPointCounter < 2) return;
    Graphics& g = *s.pShape->getGraphics();
    // Back to the remembered first point: a square's four points give three lines, and this one is
    // the fourth side.
    g.lineTo(s.pFirstX, s.pFirstY);
    if (s.pHasFill) g.endFill();
}

// --- arc shapes ---

namespace {

// The loops "while below −180 add a turn" and "while above 540 take one away", done as one move
// by whole turns: the loops never ended for 1e300.
double intoArcRange(double v) {
    // Values from -180 to 540 are returned as they are. Examples: -190 leaves a remainder of -10
    // and gives 170; 550 leaves 10 and gives 190. A remainder of 0 needs its own case, because the
    // loops would stop on the limit itself: -540 gives -180 and 900 gives 540, where the formula
    // would give 180, a whole turn away.
    if (v < -180) {
        const double r = std::fmod(v + 180, 360.0);  // in (−360, 0]
        return r == 0 ? -180 : 180 + r;
    }
    if (v > 540) {
        const double r = std::fmod(v - 540, 360.0);  // in [0, 360)
        return r == 0 ? 540 : 180 + r;
    }
    return v;
}

// The start moved into range with the end alongside, then the end alone.
void normaliseStartFirst(double& start, double& end) {
    // From -200 to -100, the start becomes 160 and the end follows to 260, so the sweep of 100 is
    // kept. The last step moves the end alone, so an end beyond the range changes the sweep and
    // can land below the start.
    const double moved = intoArcRange(start);
    end += moved - start;
    start = moved;
    end = intoArcRange(end);
}

// The end moved into range with the start alongside, then the start with the end alongside.
void normaliseEndFirst(double& start, double& end) {
    // Both moves carry the other angle along, so the sweep is always kept, even if the end leaves
    // the range again: 0 to 600 becomes -360 to 240 and then 0 to 600. The caller relies on this
    // to recognise a full turn.
    double moved = intoArcRange(end);
    start += moved - end;
    end = moved;
    moved = intoArcRange(start);
    end += moved - start;
    start = moved;
}

// Tells whether an angle is already covered by the whole-degree loops or needs a point of its own.
bool whole(double v) { return std::fmod(v, 1.0) == 0; }

}  // namespace

void BitmapDrawingUtilities::addArc(double cx, double cy, double startAngle, double endAngle, double radius) {
    // Adds no points for an angle that is NaN or infinite; the polygon stays as it was.
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
    double start = startAngle, end = endAngle;
    normaliseEndFirst(start, end);
    // A sweep of a full turn or more, in either direction, becomes one circle walked upward from 0
    // to 360.
    if (std::abs(start - end) >= 360) start = 0, end = 360;
    // Angle 0 lies on the positive x side, and growing angles move towards positive y: 90 degrees
    // gives (cx, cy + radius), apart from rounding.
    auto add = [&](double a) { addPointToPolygon(cx + cosd(a) * radius, cy + sind(a) * radius); };
    if (!whole(start)) add(start);
    if (end >= start) {
        // One point per whole degree between the ends, with fractional ends added separately: 10.5
        // to 13.2 gives 10.5, 11, 12, 13 and 13.2. The limits keep the loop within the range of
        // the normalised angles.
        const int first = static_cast<int>(std::max(-180.0, std::ceil(start)));
        const int last = static_cast<int>(std::min(539.0, std::floor(end)));
        for (int i = first; i <= last; ++i) add(i);
    } else {
        // The same walk downward: 13.2 to 10.5 gives 13.2, 13, 12, 11 and 10.5. Keeping the
        // direction lets drawRing return along its second arc.
        const int first = static_cast<int>(std::min(540.0, std::floor(start)));
        const int last = static_cast<int>(std::max(-179.0, std::ceil(end)));
        for (int n = first; n >= last; --n) add(n);
    }
    if (!whole(end)) add(end);
}

void BitmapDrawingUtilities::drawArc(double cx, double cy, double startAngle, double endAngle, double radius,
                                     const BitmapPtr& target, bool erase) {
    if (!hasTarget("drawArc", target) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
    double start = startAngle, end = endAngle;
    normaliseStartFirst(start, end);
    // Each piece is a separate lineTo, with its own shape drawn into the target; the shared
    // polygon is not touched.
    auto piece = [&](double a, double b) {
        lineTo(cx + cosd(a) * radius, cy + sind(a) * radius, cx + cosd(b) * radius, cy + sind(b) * radius, target,
               erase);
    };
    // Brings a fractional start up to the next whole degree, where the loop takes over.
    if (!whole(start)) piece(start, std::ceil(start));
    // The end may lie far outside after the start's move; the whole degrees stay within range.
    const double first = std::max(-180.0, std::ceil(start));
    // The last piece starts one degree before the end: for 10.5 to 13.2 the loop draws 11 to 12
    // and 12 to 13, and the line after it draws 13 to 13.2. The loop only counts upward, so it
    // draws nothing when the end lies below the start.
    const double last = std::min(539.0, std::floor(end - 1));
    for (double i = first; i <= last; ++i) piece(i, i + 1);
    if (!whole(end)) piece(std::floor(end), end);
}

void BitmapDrawingUtilities::drawWedge(bool toCentre, double cx, double cy, double startAngle, double endAngle,
                                       double radius, const BitmapPtr& target, bool stroke, bool fill, bool erase) {
    if (!hasTarget("drawWedge", target) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
    double start = startAngle, end = endAngle;
    // Ordered before the move into range, then again after it, because the end is finally moved
    // alone and can drop below the start. addArc thus always gets an upward sweep here.
    if (start > end) std::swap(start, end);
    normaliseStartFirst(start, end);
    if (start > end) std::swap(start, end);
    polygon(stroke, fill, erase, target, [&] {
        addArc(cx, cy, start, end, radius);
        // With the centre the figure is a pie slice; without it the closing line joins the two
        // ends of the arc directly. A sweep above 360 is a whole disc to addArc and gets no centre
        // point.
        if (toCentre && end - start <= 360) addPointToPolygon(cx, cy);
    });
}

void BitmapDrawingUtilities::drawRing(double cx, double cy, double startAngle, double endAngle, double radius1,
                                      double radius2, const BitmapPtr& target, bool stroke, bool fill, bool erase) {
    if (!hasTarget("drawRing", target) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
    // A negative radius would put the points on the opposite side of the centre.
    const double r1 = std::abs(radius1), r2 = std::abs(radius2);
    if (std::abs(startAngle - endAngle) < 360) {
        // One outline for the partial ring: along the first arc, across to the second, back along
        // it the other way, and home by the closing line.
        polygon(stroke, fill, erase, target, [&] {
            addArc(cx, cy, startAngle, endAngle, r1);
            addArc(cx, cy, endAngle, startAngle, r2);
        });
        return;
    }
    // The band with its hole at line size 0, then the two circles at the caller's line size. The
    // circles are never filled: a filled inner circle would cover the hole the band keeps.
    const double size = state().bStrokeSize;
    state().bStrokeSize = 0;
    polygon(stroke, fill, erase, target, [&] {
        addArc(cx, cy, 0, 360, r1);
        addArc(cx, cy, 360, 0, r2);
    });
    state().bStrokeSize = size;
    drawCircle(cx, cy, r1, target, stroke, false, erase);
    drawCircle(cx, cy, r2, target, stroke, false, erase);
}

// --- polygon shapes ---

void BitmapDrawingUtilities::drawPolygon(double cx, double cy, std::int32_t sides, double radius,
                                         const BitmapPtr& target, bool stroke, bool fill, bool erase, double angle) {
    // Refused before the target is looked at, so too large a count is reported even without a
    // bitmap.
    refuseAbove("drawPolygon", "sides", sides);
    if (!hasTarget("drawPolygon", target) || !std::isfinite(angle)) return;
    polygon(stroke, fill, erase, target, [&] {
        for (std::int32_t i = 0; i < sides; ++i) {
            // The corners are evenly spaced from the given angle: 4 sides at 45 degrees lie at 45,
            // 135, 225 and 315. The division is in floating point, so counts such as 7 keep their
            // fraction.
            const double a = 360.0 / sides * i + angle;
            addPointToPolygon(cx + cosd(a) * radius, cy + sind(a) * radius);
        }
    });
}

void BitmapDrawingUtilities::drawStar(double cx, double cy, std::int32_t points, double radius1, double radius2,
                                      const BitmapPtr& target, bool stroke, bool fill, bool erase, double angle) {
    refuseAbove("drawStar", "points", points);
    if (!hasTarget("drawStar", target) || !std::isfinite(angle)) return;
    // Sorted, so the order of the two radii does not matter and the first vertex, at the given
    // angle, is always an outer tip.
    const double inner = std::min(radius1, radius2), outer = std::max(radius1, radius2);
    // Tips and notches alternate: 5 points make 10 vertices, 36 degrees apart. Zero or less gives
    // no vertices, so the division by n below is never reached.
    const std::int32_t n = points > 0 ? 2 * points : 0;
    polygon(stroke, fill, erase, target, [&] {
        for (std::int32_t i = 0; i < n; ++i) {
            const double r = i % 2 == 0 ? outer : inner;
            const double a = 360.0 / n * i + angle;
            addPointToPolygon(cx + cosd(a) * r, cy + sind(a) * r);
        }
    });
}

void BitmapDrawingUtilities::drawPeanut(double cx, double cy, double halfWidth, double halfHeight, double angle,
                                        const BitmapPtr& target, bool stroke, bool fill, bool erase) {
    if (!hasTarget("drawPeanut", target) || !std::isfinite(angle)) return;
    polygon(stroke, fill, erase, target, [&] {
        for (int t = 0; t < 360; ++t) {
            // Takes the distance of the ellipse's point for parameter t but places it at the
            // direction t, which bulges beyond the ellipse between the axes and leaves a waist.
            // With half sizes 100 and 50 the distance is 100 at 0 degrees, about 79 at 45 and 50
            // at 90. Equal half sizes give a circle. The angle is added only when placing, so it
            // turns the figure without changing its form.
            const double x = halfWidth * cosd(t), y = halfHeight * sind(t);
            const double r = std::sqrt(x * x + y * y);
            addPointToPolygon(cx + cosd(t + angle) * r, cy + sind(t + angle) * r);
        }
    });
}

// --- whole bitmaps ---

void BitmapDrawingUtilities::changeImgColour(std::int32_t colour, const BitmapPtr& bitmap) {
    if (!hasTarget("changeImgColour", bitmap)) return;
    platform::geom::ColorTransform ct;
    ct.setColor(ColorConvert::rgbOf(colour));
    // Works in place over the full rectangle, so everyone holding this bitmap sees the change.
    bitmap->colorTransform(bitmap->getRect(), ct);
}

void BitmapDrawingUtilities::colourImage(double redMultiplier, double greenMultiplier, double blueMultiplier,
                                         double alphaMultiplier, double redOffset, double greenOffset,
                                         double blueOffset, double alphaOffset, const BitmapPtr& bitmap) {
    if (!hasTarget("colourImage", bitmap)) return;
    // NaN becomes 0 for multipliers as well as offsets, so a channel with a NaN multiplier keeps
    // only its offset rather than its old value.
    const platform::geom::ColorTransform ct(orZero(redMultiplier), orZero(greenMultiplier), orZero(blueMultiplier),
                                            orZero(alphaMultiplier), orZero(redOffset), orZero(greenOffset),
                                            orZero(blueOffset), orZero(alphaOffset));
    bitmap->colorTransform(bitmap->getRect(), ct);
}

void BitmapDrawingUtilities::drawRotatedImage(const BitmapPtr& source, double x, double y, double pivotX,
                                              double pivotY, double angle, const BitmapPtr& target,
                                              const platform::core::Dynamic& blendMode) {
    if (!hasTarget("drawRotatedImage", target)) return;
    if (!source) {
        TRACE_CLASS(BITMAP_DRAWING_UTILITIES_CLASS,
                    "WARNING: BitmapDrawingUtilities.drawRotatedImage: no source bitmap; nothing drawn.");
        return;
    }
    Matrix matrix;
    // The pivot is in the source's own coordinates, so the turn comes before the move. With pivot
    // (16, 16) and position (100, 50), the pivot lands on (116, 66) at any angle; moving first
    // would swing the image around a different point.
    rotateMatrix(matrix, pivotX, pivotY, angle);
    matrix.translate(x, y);
    // A NaN or infinite angle, pivot or position shows up in the matrix, and the call ends without
    // drawing or tracing.
    if (!finiteMatrix(&matrix)) return;
    target->draw(*source, &matrix, nullptr, platform::display::blendModeFromValue(blendMode), nullptr, false);
}

// --- registration ---

ORVINT_REGISTER_STATICS(BitmapDrawingUtilities, "BitmapDrawingUtilities") {
    using B = BitmapDrawingUtilities;
    // The fields are registered by address inside the one state object, so named access and the
    // code above share the same values. The function stroke is overloaded, and the cast picks the
    // variant taking a shape; rotateMatrix is left unregistered.
    auto& s = B::state();
    c.staticField("bFillCol", &s.bFillCol)
        .staticField("bFillAlpha", &s.bFillAlpha)
        .staticField("bStrokeCol", &s.bStrokeCol)
        .staticField("bStrokeSize", &s.bStrokeSize)
        .staticField("bStrokeAlpha", &s.bStrokeAlpha)
        .staticField("pShape", &s.pShape)
        .staticField("pHasFill", &s.pHasFill)
        .staticField("pPointCounter", &s.pPointCounter)
        .staticField("pFirstX", &s.pFirstX)
        .staticField("pFirstY", &s.pFirstY)
        .staticMethod("fillingOptions", &B::fillingOptions)
        .staticMethod("strokeOptions", &B::strokeOptions)
        .staticMethod("stroke", static_cast<void (*)(const std::shared_ptr<Shape>&, bool)>(&B::stroke))
        .staticMethod("drawCircle", &B::drawCircle)
        .staticMethod("drawEllipse", &B::drawEllipse)
        .staticMethod("drawRect", &B::drawRect)
        .staticMethod("drawRoundRect", &B::drawRoundRect)
        .staticMethod("lineTo", &B::lineTo)
        .staticMethod("curveTo", &B::curveTo)
        .staticMethod("beginDrawPolygon", &B::beginDrawPolygon)
        .staticMethod("addPointToPolygon", &B::addPointToPolygon)
        .staticMethod("addBezierLine", &B::addBezierLine)
        .staticMethod("endDrawingPolygon", &B::endDrawingPolygon)
        .staticMethod("addArc", &B::addArc)
        .staticMethod("drawArc", &B::drawArc)
        .staticMethod("drawWedge", &B::drawWedge)
        .staticMethod("drawRing", &B::drawRing)
        .staticMethod("drawPolygon", &B::drawPolygon)
        .staticMethod("drawStar", &B::drawStar)
        .staticMethod("drawPeanut", &B::drawPeanut)
        .staticMethod("changeImgColour", &B::changeImgColour)
        .staticMethod("colourImage", &B::colourImage)
        .staticMethod("drawRotatedImage", &B::drawRotatedImage);
}
