/*
 * Works on each channel separately in double precision; values are clamped and rounded only when
 * packed into a pixel or colour, not when transforms are combined.
 */
#include "platform/geom/ColorTransform.h"

#include <algorithm>
#include <cmath>

namespace platform::geom {

namespace {
// Clamping comes first, so the rounded result fits a byte: 300 gives 255, 127.5 gives 128.
uint32_t channel(double v) {
    v = std::clamp(v, 0.0, 255.0);
    return static_cast<uint32_t>(std::lround(v));
}
}  // namespace

uint32_t ColorTransform::getColor() const {
    return channel(redOffset) << 16 | channel(greenOffset) << 8 | channel(blueOffset);
}

void ColorTransform::setColor(uint32_t rgb) {
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
}

void ColorTransform::concat(const ColorTransform& s) {
    // Offsets go before multipliers so that a transform can be concatenated with itself. For ×2 +
    // 10 followed by ×0.5 + 5, the offset becomes 10 × 0.5 + 5 = 10 and the multiplier 1.
    redOffset = redOffset * s.redMultiplier + s.redOffset;
    greenOffset = greenOffset * s.greenMultiplier + s.greenOffset;
    blueOffset = blueOffset * s.blueMultiplier + s.blueOffset;
    alphaOffset = alphaOffset * s.alphaMultiplier + s.alphaOffset;
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

uint32_t ColorTransform::apply(uint32_t p) const {
    const uint32_t a = channel(((p >> 24) & 0xFF) * alphaMultiplier + alphaOffset);
    const uint32_t r = channel(((p >> 16) & 0xFF) * redMultiplier + redOffset);
    const uint32_t g = channel(((p >> 8) & 0xFF) * greenMultiplier + greenOffset);
    const uint32_t b = channel((p & 0xFF) * blueMultiplier + blueOffset);
    return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace platform::geom
