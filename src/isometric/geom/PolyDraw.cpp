/*
 * Turns rectangles, lines, circles and polygons into vector commands and composites them onto a
 * bitmap. A one-shot figure checks its numbers, records itself on a local shape through one of two
 * templates, outlined or filled, and is drawn before the call returns. A polygon is spread over
 * calls instead: beginPolygon stores the target and fill in the shared state, addPolygonPoint
 * grows the stored shape, and endPolygon closes and draws it. The registration block at the end
 * exposes the same operations by name, unpacking loosely typed arguments before it calls them.
 */
#include "isometric/geom/PolyDraw.h"

#include "isometric/core/IsoFields.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/geom/Matrix.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

using platform::display::BitmapData;
using platform::display::Graphics;
using platform::display::Shape;

namespace {

constexpr const char* POLY_DRAW_CLASS = "PolyDraw";

// The order of the tests settles NaN: it fails both comparisons and falls through to 0. Otherwise
// 1.5 gives 1, -0.2 gives 0 and 0.4 stays 0.4.
double unitAlpha(double a) { return a > 1 ? 1.0 : (a > 0 ? a : 0.0); }
// Drops the top byte, so a colour that carries alpha there still works: 0xFF102030 becomes
// 0x102030, and -1 becomes 0xFFFFFF.
std::uint32_t rgb(std::int32_t colour) { return std::uint32_t(colour) & 0xFFFFFFu; }

// Coordinates go to the vector renderer as they are; one that is not finite has no place.
bool finite(const char* op, std::initializer_list<double> values) {
    // Stops at the first bad value, so one call leaves at most one trace however many of its
    // numbers are bad.
    for (double v : values) {
        if (!std::isfinite(v)) {
            TRACE_CLASS(POLY_DRAW_CLASS,
                        std::string(op) + ": a coordinate, size or thickness is not a finite number; nothing drawn");
            return false;
        }
    }
    return true;
}

// The shared draw step: composited over the bitmap's pixels, no transform, no clip, no smoothing.
void drawShape(BitmapData& bitmap, const Shape& shape, const platform::geom::Matrix* matrix = nullptr) {
    bitmap.draw(shape, matrix, nullptr, std::nullopt, nullptr, false);
}

// A one-shot figure: outlined (a line style of its own) or filled (an empty line style first, so
// it has no outline, then a solid fill around the figure).
template <class Figure>
void outlined(BitmapData& bitmap, std::int32_t colour, double alpha, double thickness, Figure figure) {
    Shape shape;
    Graphics& g = *shape.getGraphics();
    g.lineStyle(thickness, rgb(colour), unitAlpha(alpha));
    // The callback runs here and isn't kept, which is why callers may capture their parameters by
    // reference. The line style has to be set first, since it applies to the path commands that
    // follow it.
    figure(g);
    drawShape(bitmap, shape);
}

template <class Figure>
void filled(BitmapData& bitmap, std::int32_t colour, double alpha, Figure figure,
            const platform::geom::Matrix* matrix = nullptr) {
    Shape shape;
    Graphics& g = *shape.getGraphics();
    g.lineStyle();
    g.beginFill(rgb(colour), unitAlpha(alpha));
    figure(g);
    g.endFill();
    drawShape(bitmap, shape, matrix);
}

}  // namespace

PolyDraw::State& PolyDraw::state() {
    static State s;
    return s;
}

// Assigns into the existing object rather than replacing it, so the field addresses given to the
// class registration stay valid. An open polygon is dropped without being drawn.
void PolyDraw::resetStatics() { state() = State{}; }

// ---- one-shot figures ----

void PolyDraw::fillRectangle(const BitmapPtr& bitmap, double x, double y, double width, double height,
                             std::int32_t colour, double alpha) {
    // The negated comparisons also stop a NaN size, which a plain width < 1 would let through. An
    // infinite size passes here and is caught by the finite check below.
    if (!bitmap || !(width >= 1) || !(height >= 1)) return;
    if (!finite("fillRectangle", {x, y, width, height})) return;
    const platform::geom::Matrix identity;
    filled(*bitmap, colour, alpha, [&](Graphics& g) { g.drawRect(x, y, width, height); }, &identity);
}

void PolyDraw::drawRectangle(const BitmapPtr& bitmap, double x, double y, double width, double height,
                             std::int32_t colour, double alpha, double thickness) {
    // Alpha is left out of the checked list because unitAlpha already brings any value, NaN
    // included, into 0..1.
    if (!bitmap || !finite("drawRectangle", {x, y, width, height, thickness})) return;
    outlined(*bitmap, colour, alpha, thickness, [&](Graphics& g) { g.drawRect(x, y, width, height); });
}

void PolyDraw::drawLine(const BitmapPtr& bitmap, double x1, double y1, double x2, double y2, std::int32_t colour,
                        double alpha, double thickness) {
    if (!bitmap || !finite("drawLine", {x1, y1, x2, y2, thickness})) return;
    outlined(*bitmap, colour, alpha, thickness, [&](Graphics& g) {
        g.moveTo(x1, y1);
        g.lineTo(x2, y2);
    });
}

void PolyDraw::drawCircle(const BitmapPtr& bitmap, double x, double y, double radius, std::int32_t colour,
                          double alpha, double thickness) {
    if (!bitmap || !finite("drawCircle", {x, y, radius, thickness})) return;
    outlined(*bitmap, colour, alpha, thickness, [&](Graphics& g) { g.drawCircle(x, y, radius); });
}

void PolyDraw::fillCircle(const BitmapPtr& bitmap, double x, double y, double radius, std::int32_t colour,
                          double alpha) {
    if (!bitmap || !finite("fillCircle", {x, y, radius})) return;
    filled(*bitmap, colour, alpha, [&](Graphics& g) { g.drawCircle(x, y, radius); });
}

// ---- the polygon ----

void PolyDraw::beginPolygon(const BitmapPtr& bitmap, std::int32_t colour, double alpha) {
    auto& s = state();
    // Progress is judged by the point count, not by the shape, because the shape stays in the
    // state after endPolygon.
    if (s.polygon_points > 0) {
        IsoErrors::report("PD01", "Cannot PolyDraw.beginPolygon with polygon already in progress.");
        return;
    }
    s.shape = std::make_shared<Shape>();
    s.polygon_points = 0;
    s.fill_color = colour;
    s.fill_alpha = alpha;
    s.current_image = bitmap;
}

void PolyDraw::addPolygonPoint(double x, double y) {
    auto& s = state();
    if (!s.shape) return;
    if (!finite("addPolygonPoint", {x, y})) return;
    Graphics& g = *s.shape->getGraphics();
    // The fill starts with the first point rather than in beginPolygon, using the colour and alpha
    // stored there. That point is also kept in px and py, since endPolygon needs it for the
    // closing edge.
    if (s.polygon_points <= 0) {
        s.px = x;
        s.py = y;
        g.moveTo(x, y);
        g.beginFill(rgb(s.fill_color), unitAlpha(s.fill_alpha));
    } else {
        g.lineTo(x, y);
    }
    // Saturating: points added by name without end must not wrap the count back to "none open".
    if (s.polygon_points < std::numeric_limits<std::int32_t>::max()) ++s.polygon_points;
}

void PolyDraw::endPolygon() {
    auto& s = state();
    // The count is tested before the bitmap, so two points on a null bitmap report PD00, not PD01.
    if (s.polygon_points < 3) {
        IsoErrors::report("PD00", "Insufficient number of vertices for PolyDraw.endPolygon.");
    } else if (!s.current_image || !s.shape) {
        IsoErrors::report("PD01", "Null current_image.");
    } else {
        Graphics& g = *s.shape->getGraphics();
        // Adds the last edge explicitly: for (0,0), (10,0), (0,10) it runs from (0,10) back to
        // (0,0). It must come before endFill so that the edge belongs to the fill.
        g.lineTo(s.px, s.py);
        g.endFill();
        drawShape(*s.current_image, *s.shape);
        s.current_image = nullptr;
    }
    // Reached after the error branches too. Were the count left above zero, the next beginPolygon
    // would be refused with PD01.
    s.polygon_points = 0;
}

ORVINT_STATIC_STATE(PolyDraw, "PolyDraw");

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;

// Argument 0 of a figure by name: a bitmap, or null (traced) for anything else.
PolyDraw::BitmapPtr bitmapArg(DynamicArray& args, const char* op) {
    // An empty argument list is handled before args[0] is read. The trace counts arguments from 1,
    // so index 0 is reported as argument 1.
    auto b = args.empty() ? nullptr : args[0].getObjectAs<BitmapData>();
    if (!b) TRACE_CLASS(POLY_DRAW_CLASS, std::string(op) + ": argument 1 is not a bitmap; nothing drawn");
    return b;
}
using isometric_fields::numberArg;
std::int32_t colourArg(const DynamicArray& args, std::size_t i) {
    // A missing colour counts as 0, which is black.
    return i < args.size() ? platform::core::fromDynamic<std::int32_t>(args[i]) : 0;
}

}  // namespace

ORVINT_REGISTER_STATICS(PolyDraw, "PolyDraw") {
    auto& s = PolyDraw::state();
    // Registers the addresses of the live state's fields, so access by name and the C++ calls
    // share one polygon.
    c.staticField("current_image", &s.current_image)
        .staticField("polygon_points", &s.polygon_points)
        .staticField("px", &s.px)
        .staticField("py", &s.py)
        .staticField("fill_color", &s.fill_color)
        .staticField("fill_alpha", &s.fill_alpha)
        .staticField("shape", &s.shape);
    // The raw form receives the whole argument array, so a wrong bitmap type is caught here before
    // the typed call. The result is null whether or not anything was drawn.
    c.rawStaticMethod("fillRectangle", [](DynamicArray& a) {
        if (auto b = bitmapArg(a, "fillRectangle")) {
            PolyDraw::fillRectangle(b, numberArg(a, 1), numberArg(a, 2), numberArg(a, 3), numberArg(a, 4),
                                    colourArg(a, 5), numberArg(a, 6));
        }
        return Dynamic();
    });
    c.rawStaticMethod("drawRectangle", [](DynamicArray& a) {
        if (auto b = bitmapArg(a, "drawRectangle")) {
            PolyDraw::drawRectangle(b, numberArg(a, 1), numberArg(a, 2), numberArg(a, 3), numberArg(a, 4),
                                    colourArg(a, 5), numberArg(a, 6), numberArg(a, 7));
        }
        return Dynamic();
    });
    c.rawStaticMethod("drawLine", [](DynamicArray& a) {
        if (auto b = bitmapArg(a, "drawLine")) {
            PolyDraw::drawLine(b, numberArg(a, 1), numberArg(a, 2), numberArg(a, 3), numberArg(a, 4), colourArg(a, 5),
                               numberArg(a, 6), numberArg(a, 7));
        }
        return Dynamic();
    });
    // A circle has one radius where a rectangle has width and height, so its colour sits at index
    // 4 instead of 5, and alpha and thickness move down with it.
    c.rawStaticMethod("drawCircle", [](DynamicArray& a) {
        if (auto b = bitmapArg(a, "drawCircle")) {
            PolyDraw::drawCircle(b, numberArg(a, 1), numberArg(a, 2), numberArg(a, 3), colourArg(a, 4), numberArg(a, 5),
                                 numberArg(a, 6));
        }
        return Dynamic();
    });
    c.rawStaticMethod("fillCircle", [](DynamicArray& a) {
        if (auto b = bitmapArg(a, "fillCircle")) {
            PolyDraw::fillCircle(b, numberArg(a, 1), numberArg(a, 2), numberArg(a, 3), colourArg(a, 4),
                                 numberArg(a, 5));
        }
        return Dynamic();
    });
    c.rawStaticMethod("beginPolygon", [](DynamicArray& a) {
        // Null is a bitmap the polygon accepts and refuses at its end; another class is not.
        const Dynamic target = a.empty() ? Dynamic() : a[0];
        auto b = target.getObjectAs<BitmapData>();
        if (!target.isNull() && !b)
            TRACE_CLASS(POLY_DRAW_CLASS, "beginPolygon: argument 1 is not a bitmap; taken as none");
        // Called even when the argument was of another class: points are then still accepted, and
        // with three or more of them endPolygon reports PD01.
        PolyDraw::beginPolygon(b, colourArg(a, 1), numberArg(a, 2));
        return Dynamic();
    });
    // These two take plain numbers or nothing, with no bitmap to check, so they are bound directly
    // without an unpacking wrapper.
    c.staticMethod("addPolygonPoint", &PolyDraw::addPolygonPoint)
        .staticMethod("endPolygon", &PolyDraw::endPolygon);
}
