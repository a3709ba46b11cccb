// Per-channel colour change: channel × multiplier + offset, clamped to 0..255, on straight
// (not premultiplied) channels. Used by display objects, bitmap draws and colorTransform.
#pragma once

#include <cstdint>

namespace platform::geom {

struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                   double ao = 0)
        : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am),
          redOffset(ro), greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

    // The RGB offsets as 0xRRGGBB (each clamped to a byte).
    uint32_t getColor() const;
    // Sets the RGB multipliers to 0 and the offsets to the colour's bytes; alpha stays.
    void setColor(uint32_t rgb);

    // This transform, then `second` on top of it.
    void concat(const ColorTransform& second);

    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // Leaves colours alone (alpha may change).
    bool isColorIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && redOffset == 0 &&
               greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    bool operator==(const ColorTransform& o) const = default;

    // A straight ARGB pixel through the transform.
    uint32_t apply(uint32_t argb) const;
};

}  // namespace platform::geom
