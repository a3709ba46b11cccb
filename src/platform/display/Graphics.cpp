/*
 * Records drawing calls as commands for later replay and, in the same step, keeps running bounds
 * and a pen position. A gradient or bitmap fill goes into a side list and its command carries the
 * index there, so the commands and side lists must be emptied together. Path calls widen the
 * bounds by half the line width in force at that moment, which is why a line style has to be set
 * before the shapes it strokes.
 */
#include "platform/display/Graphics.h"

#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cairo.h>

namespace platform::display {

Graphics::~Graphics() { clear(); }

// The first point after construction or clear() overwrites the old limits; later ones only widen
// them. With lineStyle(4), lineHalf is 2, so a line from (0, 0) to (10, 0) gives x -2..12 and y
// -2..2.
void Graphics::extend(double x, double y) {
    const double h = lineHalf;
    if (!hasBounds) {
        minX = x - h; maxX = x + h; minY = y - h; maxY = y + h;
        hasBounds = true;
        return;
    }
    minX = std::min(minX, x - h);
    maxX = std::max(maxX, x + h);
    minY = std::min(minY, y - h);
    maxY = std::max(maxY, y + h);
}

geom::Rectangle Graphics::getBounds() const {
    if (!hasBounds) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha) {
    Command c{Op::LINE_STYLE};
    c.v[0] = thickness;
    c.v[1] = alpha;
    c.color = color;
    commands.push_back(c);
    // NaN is tested first because std::max(NaN, 1.0) returns NaN, which would spoil the bounds.
    // Thinner lines count as one unit wide, so thickness 0 gives 0.5.
    lineHalf = std::isnan(thickness) ? 0 : std::max(thickness, 1.0) / 2;
}

void Graphics::beginFill(uint32_t color, double alpha) {
    Command c{Op::BEGIN_FILL};
    c.color = color & 0xFFFFFF;
    c.v[0] = alpha;
    commands.push_back(c);
}

void Graphics::beginGradientFill(GradientType type, const std::vector<uint32_t>& colors,
                                 const std::vector<double>& alphas, const std::vector<double>& ratios,
                                 const geom::Matrix* matrix) {
    GradientFill g;
    g.type = type;
    g.colors = colors;
    g.alphas = alphas;
    g.ratios = ratios;
    if (matrix) g.matrix = *matrix;
    if (type == GradientType::LINEAR) {
        g.pattern = cairo_pattern_create_linear(-819.2, 0, 819.2, 0);
    } else {
        g.pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 819.2);
    }
    // The shortest list decides; surplus entries in the others give no stop.
    const std::size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t col = colors[i];
        cairo_pattern_add_color_stop_rgba(g.pattern, std::clamp(ratios[i] / 255.0, 0.0, 1.0),
                                          ((col >> 16) & 0xFF) / 255.0, ((col >> 8) & 0xFF) / 255.0,
                                          (col & 0xFF) / 255.0, std::clamp(alphas[i], 0.0, 1.0));
    }
    cairo_pattern_set_extend(g.pattern, CAIRO_EXTEND_PAD);
    // Pattern space is the gradient box; user space is the shape's local space.
    geom::Matrix inv = g.matrix;
    // Cairo's pattern matrix maps user space to pattern space, the opposite way to the fill's
    // matrix. With a = 0.1 and tx = 50, local x = 50 has to map to 0, the gradient's middle.
    inv.invert();
    cairo_matrix_t cm{inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty};
    cairo_pattern_set_matrix(g.pattern, &cm);
    Command c{Op::BEGIN_GRADIENT_FILL};
    c.index = static_cast<int>(gradientFills.size());
    gradientFills.push_back(std::move(g));
    commands.push_back(c);
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const geom::Matrix* matrix, bool repeat, bool smooth) {
    Command c{Op::BEGIN_BITMAP_FILL};
    c.index = static_cast<int>(bitmapFills.size());
    bitmapFills.push_back({std::move(bitmap), matrix ? *matrix : geom::Matrix(), repeat, smooth});
    commands.push_back(c);
}

void Graphics::endFill() { commands.push_back(Command{Op::END_FILL}); }

// The bounds stay as they are: a following lineTo or curveTo counts this start point, with the
// line width then in force.
void Graphics::moveTo(double x, double y) {
    Command c{Op::MOVE_TO};
    c.v[0] = x;
    c.v[1] = y;
    commands.push_back(c);
    penX = x;
    penY = y;
}

void Graphics::lineTo(double x, double y) {
    Command c{Op::LINE_TO};
    c.v[0] = x;
    c.v[1] = y;
    commands.push_back(c);
    extend(penX, penY);
    extend(x, y);
    penX = x;
    penY = y;
}

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    Command c{Op::CURVE_TO};
    c.v[0] = cx;
    c.v[1] = cy;
    c.v[2] = ax;
    c.v[3] = ay;
    commands.push_back(c);
    // The control point bounds the curve.
    extend(penX, penY);
    extend(cx, cy);
    extend(ax, ay);
    penX = ax;
    penY = ay;
}

void Graphics::drawRect(double x, double y, double w, double h) {
    Command c{Op::RECT};
    c.v[0] = x; c.v[1] = y; c.v[2] = w; c.v[3] = h;
    commands.push_back(c);
    // Two opposite corners suffice, also for a negative width or height, since extend takes
    // minimum and maximum.
    extend(x, y);
    extend(x + w, y + h);
    penX = x;
    penY = y;
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    if (std::isnan(eh)) eh = ew;
    Command c{Op::ROUND_RECT};
    c.v[0] = x; c.v[1] = y; c.v[2] = w; c.v[3] = h; c.v[4] = ew; c.v[5] = eh;
    commands.push_back(c);
    extend(x, y);
    extend(x + w, y + h);
    penX = x;
    penY = y;
}

void Graphics::drawCircle(double x, double y, double r) { drawEllipse(x - r, y - r, 2 * r, 2 * r); }

void Graphics::drawEllipse(double x, double y, double w, double h) {
    Command c{Op::ELLIPSE};
    c.v[0] = x; c.v[1] = y; c.v[2] = w; c.v[3] = h;
    commands.push_back(c);
    extend(x, y);
    extend(x + w, y + h);
    penX = x + w;
    penY = y + h / 2;
}

void Graphics::clear() {
    // GradientFill has no destructor, so the patterns must be released here before the list drops
    // their pointers.
    for (auto& g : gradientFills) {
        if (g.pattern) cairo_pattern_destroy(g.pattern);
    }
    gradientFills.clear();
    bitmapFills.clear();
    commands.clear();
    hasBounds = false;
    lineHalf = 0;
    penX = penY = 0;
}

}  // namespace platform::display
