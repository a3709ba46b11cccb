// The plot widget: a small line plot (background, grid, axes, a two-piece quadratic curve over
// 0 ≤ x ≤ 3 held to 0..1, a marker bar and a border) drawn into a new bitmap from one shared set
// of static parameters. The sound-library editor draws one per track through InterfaceManager's
// set_* operations and renderMGraph, which addPlotOperations lends to the manager.
//
// Positions: column X(x) = (x − x_min) × W / (x_max − x_min), row Y(y) = (1 − (y − y_min) /
// (y_max − y_min)) × H. A line whose position is not a finite number (a zero range or spacing,
// NaN coefficients) is skipped, and a grid count above MAX_GRID draws no grid lines that way. A
// side above MAX_SIDE is cut to it with one warning; a side below 1 gives a 0 × 0 bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::core {
class ClassInfo;
}
namespace platform::display {
class BitmapData;
}

class InterfaceMGraph {
public:
    using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;

    static constexpr std::int32_t MAX_SIDE = 16384;
    static constexpr std::int32_t MAX_GRID = 16384;

    // The parameters, never validated when set and never restored: a caller sets what it cares
    // about before each render.
    struct State {
        std::int32_t img_width = 64;
        std::int32_t img_height = 64;
        std::int32_t back_color = 0x263248;
        std::int32_t axes_color = 0x070D19;
        std::int32_t grid_color = 0x070D19;
        std::int32_t bord_color = 0x070D19;
        std::int32_t plot_color = 0xFFE0E0;
        std::int32_t plt2_color = 0x7E97A2;
        std::int32_t obar_color = 0xCC4400;
        std::int32_t bord_stroke = 2;
        std::int32_t axes_stroke = 2;
        std::int32_t grid_stroke = 1;
        std::int32_t plot_stroke = 1;
        std::int32_t obar_stroke = 2;
        double obar = -1;
        double x_min = 0;
        double y_min = 0;
        double x_max = 1;
        double y_max = 1;
        double x_spacing = 0.2;
        double y_spacing = 0.2;
        double a = 0, b = 0, c = 0;
        double d = 0, e = 0, f = 0;
    };
    static State& state();
    static void resetStatics();

    // One line (or, for the border, a rectangle's outline) of a plot, in bitmap pixels.
    struct Segment {
        double x1, y1, x2, y2;  // a rectangle: x, y, width, height
        std::int32_t colour;
        double stroke;
        bool rectangle = false;
    };

    // A new bitmap holding the plot of the current parameters; the caller owns it.
    static BitmapPtr render();
    // What render draws on a bitmap of that size, in drawing order, after the background fill.
    // `out` is cleared first and keeps its capacity.
    static void plan(std::vector<Segment>& out, std::int32_t width, std::int32_t height);

    // Nothing for a null bitmap or a position that is not finite. Opaque, default line ends.
    static void drawLine(const BitmapPtr& bitmap, double x1, double y1, double x2, double y2, std::int32_t colour,
                         double stroke);
    static void drawRectangle(const BitmapPtr& bitmap, double x, double y, double width, double height,
                              std::int32_t colour, double stroke);

    // The manager's plot operations by name: renderMGraph and one set_<parameter> per parameter.
    // InterfaceManager's registration calls this with its own class.
    static void addPlotOperations(platform::core::ClassInfo& manager);
};
