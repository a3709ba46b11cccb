// The vector drawing of a Sprite or Shape: a retained command list (line style, solid,
// linear-gradient and bitmap fills, moves, lines, quadratic curves, rectangles, rounded
// rectangles, circles, ellipses). The renderer replays it every frame with Cairo, even-odd
// filled. clear() keeps the lists' capacity, so a surface redrawn every frame stops allocating.
#pragma once

#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

typedef struct _cairo_pattern cairo_pattern_t;

namespace platform::display {

class BitmapData;

class Graphics {
public:
    enum class Op : uint8_t {
        LINE_STYLE,  // v0 thickness (NaN: no line), color, v1 alpha
        BEGIN_FILL,  // color, v0 alpha
        BEGIN_GRADIENT_FILL,  // index into gradients
        BEGIN_BITMAP_FILL,  // index into bitmapFills
        END_FILL,
        MOVE_TO,   // v0, v1
        LINE_TO,   // v0, v1
        CURVE_TO,  // control v0, v1; anchor v2, v3
        RECT,      // v0..v3
        ROUND_RECT,  // v0..v3, ellipse width v4, height v5
        ELLIPSE,   // v0..v3 (bounding box)
    };
    struct Command {
        Op op;
        uint32_t color = 0;
        int index = 0;
        double v[6] = {0, 0, 0, 0, 0, 0};
    };
    struct BitmapFill {
        std::shared_ptr<BitmapData> bitmap;
        geom::Matrix matrix;
        bool repeat = true;
        bool smooth = false;
    };
    enum class GradientType { LINEAR, RADIAL };
    struct GradientFill {
        GradientType type = GradientType::LINEAR;
        std::vector<uint32_t> colors;
        std::vector<double> alphas;
        std::vector<double> ratios;
        geom::Matrix matrix;
        // Built once when the fill is recorded and reused every frame; owned.
        cairo_pattern_t* pattern = nullptr;
    };

    Graphics() = default;
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // No thickness (NaN) clears the line style; 0 is a hairline.
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), uint32_t color = 0, double alpha = 1);
    void beginFill(uint32_t color, double alpha = 1);
    // Ratios 0..255 along the gradient box (-819.2..819.2 before `matrix`).
    void beginGradientFill(GradientType type, const std::vector<uint32_t>& colors, const std::vector<double>& alphas,
                           const std::vector<double>& ratios, const geom::Matrix* matrix = nullptr);
    // Without repeat the edge pixels extend past the bitmap.
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const geom::Matrix* matrix = nullptr, bool repeat = true,
                         bool smooth = false);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double w, double h);
    // Without an ellipse height it equals the width.
    void drawRoundRect(double x, double y, double w, double h, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double w, double h);
    void clear();

    // Bounds of everything drawn, strokes included; empty when nothing is.
    geom::Rectangle getBounds() const;
    bool isEmpty() const { return commands.empty(); }

    const std::vector<Command>& getCommands() const { return commands; }
    const std::vector<BitmapFill>& getBitmapFills() const { return bitmapFills; }
    const std::vector<GradientFill>& getGradientFills() const { return gradientFills; }

private:
    void extend(double x, double y);

    std::vector<Command> commands;
    std::vector<BitmapFill> bitmapFills;
    std::vector<GradientFill> gradientFills;
    double lineHalf = 0;  // half the current thickness, for bounds
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool hasBounds = false;
    double penX = 0, penY = 0;
};

}  // namespace platform::display
