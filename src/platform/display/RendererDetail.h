// Small helpers the renderer's source files share (Renderer.cpp, RendererGraphics.cpp).
// Renderer use only.
#pragma once

#include "platform/display/BlendMode.h"
#include "platform/geom/Matrix.h"

#include <cairo.h>
#include <cmath>
#include <cstdint>

namespace platform::display::detail {

// std::round (halves away from zero) without the library call, for the values a frame meets.
inline double roundPixel(double v) {
    if (!(v > -4.5e15 && v < 4.5e15)) return std::round(v);
    const double t = static_cast<double>(static_cast<int64_t>(v));  // exact below 2^52
    const double f = v - t;
    const double r = f >= 0.5 ? t + 1 : f <= -0.5 ? t - 1 : t;
    return r == 0 ? std::copysign(0.0, v) : r;
}

inline bool isIntegral(double v) { return std::abs(v - roundPixel(v)) < 1e-9; }

inline cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
        case BlendMode::ADD: return CAIRO_OPERATOR_ADD;
        case BlendMode::DARKEN: return CAIRO_OPERATOR_DARKEN;
        case BlendMode::DIFFERENCE: return CAIRO_OPERATOR_DIFFERENCE;
        case BlendMode::HARDLIGHT: return CAIRO_OPERATOR_HARD_LIGHT;
        case BlendMode::LIGHTEN: return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::MULTIPLY: return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::OVERLAY: return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::SCREEN: return CAIRO_OPERATOR_SCREEN;
        case BlendMode::ERASE: return CAIRO_OPERATOR_DEST_OUT;
        case BlendMode::ALPHA: return CAIRO_OPERATOR_DEST_IN;
        default: return CAIRO_OPERATOR_OVER;
    }
}

inline void setMatrix(cairo_t* cr, const geom::Matrix& m) {
    cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_set_matrix(cr, &cm);
}

}  // namespace platform::display::detail
