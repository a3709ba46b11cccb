// Vector shapes painted into a bitmap or erased from it (circles, boxes turned about a point,
// lines, curves, arcs, regular polygons, stars, wedges, rings, peanuts, free polygons built point
// by point) and whole-bitmap recolouring. Called by the editor tools' widgets and by scripts by
// name. Each call builds a fresh vector shape, traces it with the current options and lets it go;
// only the options and the polygon under construction stay (static, main thread only).
//
// Units: bitmap pixels, y downward; angles in degrees, 0 along +x and 90 along +y (clockwise on
// screen), turned into radians by RAD. P(cx, cy, r, a) is (cx + cos a·r, cy + sin a·r).
// Arc angles are moved by whole turns into −180..540 at once, so a huge angle costs no more than a
// small one; a non-finite angle draws nothing, and so does a shape with any coordinate that is
// not a finite number. More than MAX_POINTS sides or points raises a text error naming the call.
// Alphas are drawn clamped to 0..1 (NaN as 0). A null target draws nothing (one trace line).
#pragma once

#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>

namespace platform::display {
class BitmapData;
class Graphics;
class Shape;
}  // namespace platform::display
namespace platform::geom {
struct Matrix;
}

class BitmapDrawingUtilities {
public:
    using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;

    // Degrees to radians, a little below the full-precision π/180; every angle of the class uses it.
    static constexpr double RAD = 3.1415926535897 / 180;
    static constexpr std::int32_t MAX_POINTS = 65536;

    struct State {
        std::int32_t bFillCol = 0;
        double bFillAlpha = 0;
        std::int32_t bStrokeCol = 0;
        double bStrokeSize = 0;
        double bStrokeAlpha = 0;
        // The polygon under construction: replaced at every beginDrawPolygon, kept afterwards.
        std::shared_ptr<platform::display::Shape> pShape;
        bool pHasFill = false;
        double pPointCounter = 0;
        double pFirstX = 0;
        double pFirstY = 0;
    };
    static State& state();
    static void resetStatics();

    // ---- options ----
    static void fillingOptions(std::int32_t colour, double alpha);
    static void strokeOptions(double size, std::int32_t colour, double alpha);
    // The line style of the options on the shape, or none when the flag is off. A size that is
    // not finite draws no line.
    static void stroke(const std::shared_ptr<platform::display::Shape>& shape, bool flag);
    static void stroke(platform::display::Graphics& graphics, bool flag);
    // Appends a turn by `angle` degrees about the pivot to what the matrix already holds.
    static void rotateMatrix(platform::geom::Matrix& matrix, double pivotX, double pivotY, double angle);

    // ---- shapes; stroke outlines with the line options, fill fills, erase removes ----
    static void drawCircle(double x, double y, double radius, const BitmapPtr& target, bool stroke, bool fill,
                           bool erase);
    // The boxed shapes turn by `angle` about the (x, y) given; anchor 1 centres the box on it,
    // any other value makes it the top-left corner.
    static void drawEllipse(double x, double y, double width, double height, const BitmapPtr& target, bool stroke,
                            bool fill, bool erase, double angle, std::int32_t anchor);
    static void drawRect(double x, double y, double width, double height, const BitmapPtr& target, bool stroke,
                         bool fill, bool erase, double angle, std::int32_t anchor);
    static void drawRoundRect(double x, double y, double width, double height, double cornerWidth,
                              double cornerHeight, const BitmapPtr& target, bool stroke, bool fill, bool erase,
                              double angle, std::int32_t anchor);
    // Always outlined with the line options, never filled.
    static void lineTo(double x1, double y1, double x2, double y2, const BitmapPtr& target, bool erase);
    static void curveTo(double x1, double y1, double controlX, double controlY, double x2, double y2,
                        const BitmapPtr& target, bool erase);

    // ---- free polygons ----
    // Begins a polygon; with a builder (a function without arguments) calls it, closes the
    // polygon and paints or erases it. Without one the polygon stays open and is never painted;
    // a builder that is not a function is traced and treated the same. A builder must not begin
    // another polygon: the state is shared.
    static void beginDrawPolygon(bool stroke, bool fill, bool erase, const BitmapPtr& target,
                                 const platform::core::Dynamic& builder);
    // The three below do nothing while no polygon has been begun.
    static void addPointToPolygon(double x, double y);
    static void addBezierLine(double endX, double endY, double controlX, double controlY);
    // Closes the polygon back to its first point once it has two; with fewer nothing happens.
    static void endDrawingPolygon();
    // Points of the arc in whole degrees, with the fractional ends; a span of a full turn or
    // more is the turn from 0 to 360 (361 points). Descending when end < start.
    static void addArc(double cx, double cy, double startAngle, double endAngle, double radius);

    // ---- arc shapes ----
    // Straight pieces between whole degrees, each its own line (fractional ends included).
    static void drawArc(double cx, double cy, double startAngle, double endAngle, double radius,
                        const BitmapPtr& target, bool erase);
    // A pie slice with the flag, the arc closed by its chord without it; the angles in any order.
    static void drawWedge(bool toCentre, double cx, double cy, double startAngle, double endAngle, double radius,
                          const BitmapPtr& target, bool stroke, bool fill, bool erase);
    // The band between the radii (taken by absolute value, in either order). A full turn draws
    // the band with its hole at line size 0, then both circles stroked or erased, never filled,
    // so a filled ring keeps its hole.
    static void drawRing(double cx, double cy, double startAngle, double endAngle, double radius1, double radius2,
                         const BitmapPtr& target, bool stroke, bool fill, bool erase);
    // Sides (or points) of 0 or less draw nothing; more than MAX_POINTS raise a text error.
    static void drawPolygon(double cx, double cy, std::int32_t sides, double radius, const BitmapPtr& target,
                            bool stroke, bool fill, bool erase, double angle);
    // First vertex on the larger radius at `angle`, then alternately the smaller.
    static void drawStar(double cx, double cy, std::int32_t points, double radius1, double radius2,
                         const BitmapPtr& target, bool stroke, bool fill, bool erase, double angle);
    // 360 points; equal half-axes give a circle.
    static void drawPeanut(double cx, double cy, double halfWidth, double halfHeight, double angle,
                           const BitmapPtr& target, bool stroke, bool fill, bool erase);

    // ---- whole bitmaps ----
    // Every pixel takes the colour and keeps its alpha.
    static void changeImgColour(std::int32_t colour, const BitmapPtr& bitmap);
    // channel × multiplier + offset, clamped; NaN counts 0.
    static void colourImage(double redMultiplier, double greenMultiplier, double blueMultiplier,
                            double alphaMultiplier, double redOffset, double greenOffset, double blueOffset,
                            double alphaOffset, const BitmapPtr& bitmap);
    // The source turned by `angle` about its pixel (pivotX, pivotY), which lands at
    // (x + pivotX, y + pivotY). The blend mode as a code or name; null or anything else is normal.
    static void drawRotatedImage(const BitmapPtr& source, double x, double y, double pivotX, double pivotY,
                                 double angle, const BitmapPtr& target, const platform::core::Dynamic& blendMode);
};
