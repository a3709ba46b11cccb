// Simple figures drawn into a bitmap: a filled polygon built point by point, filled and outlined
// rectangles, lines, filled and outlined circles. Each figure is a new vector shape of the display
// layer drawn into the bitmap once (no transform, smoothing off), so coverage, anti-aliasing and
// clipping at the bitmap's edges are the vector renderer's. Called by the facade's overlay images
// and the map editor's graph views, and by name. Static state (one polygon in progress for the
// whole program); main thread only.
//
// Colours are 0xRRGGBB, alpha 0..1 for the whole figure (NaN counts 0). A figure with a
// coordinate, size or thickness that is not a finite number draws nothing (traced).
#pragma once

#include <cstdint>
#include <memory>

namespace platform::display {
class BitmapData;
class Shape;
}  // namespace platform::display

class PolyDraw {
public:
    using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;

    struct State {
        // The polygon in progress: its bitmap (cleared once drawn), the points added (0 when
        // none is open), its first point for the closing edge, its fill and its shape.
        BitmapPtr current_image;
        std::int32_t polygon_points = 0;
        double px = 0;
        double py = 0;
        std::int32_t fill_color = 0;
        double fill_alpha = 0;
        std::shared_ptr<platform::display::Shape> shape;
    };
    static State& state();
    static void resetStatics();

    // ---- one-shot figures; a null bitmap draws nothing ----
    // Nothing for a width or height below 1.
    static void fillRectangle(const BitmapPtr& bitmap, double x, double y, double width, double height,
                              std::int32_t colour, double alpha);
    // The outline only, whatever the size.
    static void drawRectangle(const BitmapPtr& bitmap, double x, double y, double width, double height,
                              std::int32_t colour, double alpha, double thickness);
    static void drawLine(const BitmapPtr& bitmap, double x1, double y1, double x2, double y2, std::int32_t colour,
                         double alpha, double thickness);
    static void drawCircle(const BitmapPtr& bitmap, double x, double y, double radius, std::int32_t colour,
                           double alpha, double thickness);
    static void fillCircle(const BitmapPtr& bitmap, double x, double y, double radius, std::int32_t colour,
                           double alpha);

    // ---- the polygon, in three calls ----
    // Opens a polygon for the bitmap (null accepted here, refused at the end); PD01 and no change
    // while one has points. Opened twice without a point, the second wins.
    static void beginPolygon(const BitmapPtr& bitmap, std::int32_t colour, double alpha);
    // The first point moves the pen and starts the fill; each later one adds an edge. Nothing
    // before the first beginPolygon of a run (there is no shape to add to); a point that is not
    // finite is refused (traced) and not counted.
    static void addPolygonPoint(double x, double y);
    // Closes the polygon back to its first point and draws it: PD00 below 3 points, PD01 without a
    // bitmap (nothing drawn either way). The polygon is over in every case.
    static void endPolygon();
};
