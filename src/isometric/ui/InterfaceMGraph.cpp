/*
 * Turns one shared set of parameters into a plot bitmap. Setters and the registered static fields
 * write to the same State object, so a render uses whatever was last written by either route.
 * Rendering settles the bitmap size, has plan compute an ordered list of segments, and then paints
 * them one by one, later ones over earlier ones. Keeping the geometry in plan means the positions
 * can be computed without a bitmap. Parameters must be set before the render that should show
 * them, and they persist into the next one.
 */
#include "isometric/ui/InterfaceMGraph.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/ui/ColorConvert.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

using platform::display::BitmapData;
using platform::display::Graphics;
using platform::display::Shape;

namespace {

constexpr const char* INTERFACE_MGRAPH_CLASS = "InterfaceMGraph";

// The parameters by name, written once: the class's own fields and the manager's setters.
struct IntParameter {
    const char* name;
    std::int32_t InterfaceMGraph::State::*member;
};
struct NumberParameter {
    const char* name;
    double InterfaceMGraph::State::*member;
};
using S = InterfaceMGraph::State;
// Each entry yields both a registered static field and a set_ operation, so a new State parameter
// needs a line here to be reachable by name. The array size must be raised or lowered with the
// list: too large a size leaves entries with a null name, which the string building in
// addPlotOperations cannot take.
constexpr std::array<IntParameter, 14> INT_PARAMETERS{{
    {"img_width", &S::img_width},
    {"img_height", &S::img_height},
    {"back_color", &S::back_color},
    {"axes_color", &S::axes_color},
    {"grid_color", &S::grid_color},
    {"bord_color", &S::bord_color},
    {"plot_color", &S::plot_color},
    {"plt2_color", &S::plt2_color},
    {"obar_color", &S::obar_color},
    {"bord_stroke", &S::bord_stroke},
    {"axes_stroke", &S::axes_stroke},
    {"grid_stroke", &S::grid_stroke},
    {"plot_stroke", &S::plot_stroke},
    {"obar_stroke", &S::obar_stroke},
}};
constexpr std::array<NumberParameter, 13> NUMBER_PARAMETERS{{
    {"obar", &S::obar},
    {"x_min", &S::x_min},
    {"y_min", &S::y_min},
    {"x_max", &S::x_max},
    {"y_max", &S::y_max},
    {"x_spacing", &S::x_spacing},
    {"y_spacing", &S::y_spacing},
    {"a", &S::a},
    {"b", &S::b},
    {"c", &S::c},
    {"d", &S::d},
    {"e", &S::e},
    {"f", &S::f},
}};

// A setter's argument by the toolkit's one rule: null 0, a number its value, a bool 1 or 0, a
// text the number at its start (0 without one), anything else 0.
double toNumber(const platform::core::Dynamic& v) {
    if (v.isString()) {
        const double n = platform::core::parseNumberPrefix(v.getString());
        return std::isnan(n) ? 0.0 : n;
    }
    return v.numberOrZero();
}

bool finite(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// The bitmap is used unchecked; drawLine and drawRectangle test it for null before they call this.
void draw(const InterfaceMGraph::BitmapPtr& bitmap, const Shape& shape) {
    bitmap->draw(shape, nullptr, nullptr, std::nullopt, nullptr, false);
}

// Evenly spaced grid lines across `side` pixels, `count` parts; none past MAX_GRID, where a
// spacing of 1e-300 asked for 2^31 lines.
template <class Add>
void grid(std::int32_t count, double side, Add add) {
    if (count > InterfaceMGraph::MAX_GRID) return;
    for (std::int32_t i = 0; i <= count; ++i) {
        // Both edges get a line: count 5 on 64 pixels gives 0, 12.8, 25.6 and so on up to 64. A
        // count of 0 computes 0 / 0, a NaN that the next test drops, and a negative count never
        // enters the loop.
        const double at = static_cast<double>(i) / count * side;
        if (std::isfinite(at)) add(at);
    }
}

}  // namespace

InterfaceMGraph::State& InterfaceMGraph::state() {
    // Built on first use, so code that runs during static initialization already finds it
    // complete.
    static State s;
    return s;
}

// The values are assigned in place. The object keeps its address, on which the field pointers
// handed out at registration depend.
void InterfaceMGraph::resetStatics() { state() = State{}; }

ORVINT_STATIC_STATE(InterfaceMGraph, "InterfaceMGraph");

void InterfaceMGraph::plan(std::vector<Segment>& out, std::int32_t width, std::int32_t height) {
    out.clear();
    const State& p = state();
    const double W = width, H = height;
    const double xRange = p.x_max - p.x_min, yRange = p.y_max - p.y_min;
    auto X = [&](double x) { return (x - p.x_min) * W / xRange; };
    // Rows grow downwards, so y is flipped: with y from 0 to 1 and H 64, y = 0 lands on row 64 and
    // y = 1 on row 0.
    auto Y = [&](double y) { return (1 - (y - p.y_min) / yRange) * H; };
    auto line = [&](double x1, double y1, double x2, double y2, std::int32_t colour, double stroke) {
        if (finite(x1, y1, x2, y2)) out.push_back({x1, y1, x2, y2, colour, stroke});
    };

    // Only whole parts count, and grid stretches them over the full side: a range of 1 with
    // spacing 0.3 gives 3 parts, so the lines stand at thirds and not at multiples of 0.3.
    const auto nx = platform::core::truncTo<std::int32_t>(xRange / p.x_spacing);
    const auto ny = platform::core::truncTo<std::int32_t>(yRange / p.y_spacing);
    grid(nx, W, [&](double x) { line(x, 0, x, H, p.grid_color, p.grid_stroke); });
    grid(ny, H, [&](double y) { line(0, y, W, y, p.grid_color, p.grid_stroke); });

    const double x0 = X(0);
    if (x0 >= 0 && x0 < W) line(x0, 0, x0, H, p.axes_color, p.axes_stroke);
    // The far edge is excluded. With y_min 0 the zero row is H itself and no horizontal axis is
    // drawn; with y from -1 to 1 and H 64 it is row 32.
    const double y0 = Y(0);
    if (y0 >= 0 && y0 < H) line(0, y0, W, y0, p.axes_color, p.axes_stroke);

    // Each end takes the piece of its own x; the values are held to 0..1 whatever the y range.
    auto value = [&](double x) {
        // A NaN fails both comparisons below and is returned as it is, which makes line skip that
        // piece of the curve.
        const double v = x <= 1 ? p.a + p.b * x + p.c * x * x : p.d + p.e * x + p.f * x * x;
        if (v < 0) return 0.0;
        if (v >= 1) return 1.0;
        return v;
    };
    // One segment is drawn per pixel column, from its left edge to its right edge; W is a double,
    // so i / W keeps its fraction. A column that reaches outside 0..3 is left out whole. Where the
    // pieces meet, the left end decides the colour: with W 64 and x from 0 to 3, column 21 runs
    // from 0.984 to 1.031 and joins both pieces in plot_color.
    for (std::int32_t i = 0; i < width; ++i) {
        const double x1 = i / W * xRange + p.x_min;
        const double x2 = p.x_min + xRange * ((i + 1) / W);
        if (x1 < 0 || x2 > 3) continue;
        line(i, Y(value(x1)), i + 1, Y(value(x2)), x1 <= 1 ? p.plot_color : p.plt2_color, p.plot_stroke);
    }

    // Any marker outside 0..3 means no bar, as the default -1 does. A marker at x_max is not drawn
    // either, since its column equals W.
    if (p.obar >= 0 && p.obar <= 3) {
        const double xb = X(p.obar);
        if (xb >= 0 && xb < W) line(xb, 0, xb, H, p.obar_color, p.obar_stroke);
    }
    // The right and bottom sides lie on the bitmap's edge, so half their width falls outside.
    out.push_back({1, 1, W - 1, H - 1, p.bord_color, static_cast<double>(p.bord_stroke), true});
}

InterfaceMGraph::BitmapPtr InterfaceMGraph::render() {
    const State& p = state();
    if (p.img_width < 1 || p.img_height < 1) return std::make_shared<BitmapData>(0, 0);
    // The cut sizes are local and the parameters keep their values, so an oversized plot warns
    // again on every render.
    const std::int32_t width = std::min(p.img_width, MAX_SIDE), height = std::min(p.img_height, MAX_SIDE);
    if (width != p.img_width || height != p.img_height) {
        TRACE_CLASS(INTERFACE_MGRAPH_CLASS,
                    "WARNING: Plot \"InterfaceMGraph\" of " + std::to_string(p.img_width) + " x " +
                        std::to_string(p.img_height) + " pixels is larger than " + std::to_string(MAX_SIDE) +
                        " a side; drawn at " + std::to_string(width) + " x " + std::to_string(height) +
                        ". Set img_width and img_height to at most " + std::to_string(MAX_SIDE) + ".");
    }
    auto bitmap = std::make_shared<BitmapData>(width, height, true, 0x00000000u);
    com::quorbel::behavior::Script::fillImage(bitmap, p.back_color);
    std::vector<Segment> segments;
    plan(segments, width, height);
    for (const Segment& s : segments) {
        if (s.rectangle) {
            drawRectangle(bitmap, s.x1, s.y1, s.x2, s.y2, s.colour, s.stroke);
        } else {
            drawLine(bitmap, s.x1, s.y1, s.x2, s.y2, s.colour, s.stroke);
        }
    }
    return bitmap;
}

void InterfaceMGraph::drawLine(const BitmapPtr& bitmap, double x1, double y1, double x2, double y2,
                               std::int32_t colour, double stroke) {
    // The check is repeated here, although plan already drops such lines, because this method is
    // also registered for callers that pass their own positions.
    if (!bitmap || !finite(x1, y1, x2, y2)) return;
    Shape shape;
    Graphics& g = *shape.getGraphics();
    g.lineStyle(stroke, ColorConvert::rgbOf(colour), 1);
    g.moveTo(x1, y1);
    g.lineTo(x2, y2);
    draw(bitmap, shape);
}

void InterfaceMGraph::drawRectangle(const BitmapPtr& bitmap, double x, double y, double width, double height,
                                    std::int32_t colour, double stroke) {
    if (!bitmap || !finite(x, y, width, height)) return;
    Shape shape;
    Graphics& g = *shape.getGraphics();
    g.lineStyle(stroke, ColorConvert::rgbOf(colour), 1);
    g.drawRect(x, y, width, height);
    draw(bitmap, shape);
}

void InterfaceMGraph::addPlotOperations(platform::core::ClassInfo& manager) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    manager.addStaticMethod("renderMGraph", [](DynamicArray&) { return Dynamic(render()); });
    for (const IntParameter& p : INT_PARAMETERS) {
        // The member pointer is copied into the callable, which therefore does not depend on the
        // loop variable. A call without arguments stores 0, and fractions are cut: 12.7 becomes
        // 12.
        manager.addStaticMethod(std::string("set_") + p.name, [member = p.member](DynamicArray& args) {
            state().*member = platform::core::truncTo<std::int32_t>(toNumber(args.empty() ? Dynamic() : args[0]));
            return Dynamic();
        });
    }
    for (const NumberParameter& p : NUMBER_PARAMETERS) {
        manager.addStaticMethod(std::string("set_") + p.name, [member = p.member](DynamicArray& args) {
            state().*member = toNumber(args.empty() ? Dynamic() : args[0]);
            return Dynamic();
        });
    }
}

ORVINT_REGISTER_STATICS(InterfaceMGraph, "InterfaceMGraph") {
    auto& s = InterfaceMGraph::state();
    // The fields are registered by address, so a write by name goes straight into the shared State
    // without the conversion the set_ operations apply.
    for (const IntParameter& p : INT_PARAMETERS) c.staticField(p.name, &(s.*p.member));
    for (const NumberParameter& p : NUMBER_PARAMETERS) c.staticField(p.name, &(s.*p.member));
    c.staticMethod("render", &InterfaceMGraph::render)
        .staticMethod("drawLine", &InterfaceMGraph::drawLine)
        .staticMethod("drawRectangle", &InterfaceMGraph::drawRectangle)
        .staticReadOnly("MAX_SIDE", &InterfaceMGraph::MAX_SIDE)
        .staticReadOnly("MAX_GRID", &InterfaceMGraph::MAX_GRID);
}
