// A raster over a sector's view box in the isometric screen projection, one SCPixel record per
// pixel (stored row by row: column x, row y at x + y * width), with a display sprite, a
// transparent bitmap of the same size and the pixel buffer over it. Sector.setDepthCanvas makes
// one on request and writes the grid point of every pixel a visible wall face covers; nothing
// reads it back. Main thread.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::display {
class BitmapData;
class Sprite;
}  // namespace platform::display
class SCPixel;
class Sector;
class WallFace;

class SectorCanvas : public platform::core::Object {
public:
    using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;

    // A canvas of more pixels than this (about two million records, some 350 MB) is refused:
    // a view box set by name or read from a map could otherwise ask for billions.
    static constexpr std::int64_t MAX_PIXELS = std::int64_t(1) << 21;

    // width x height pixel records, each stamped with its column and row and pointing back at the
    // canvas, then the sprite, the bitmap (transparent black) and its buffer. Construction goes
    // through here because the records need the canvas's own shared pointer. A negative size
    // counts 0; a canvas over MAX_PIXELS is traced and made 0 x 0.
    static std::shared_ptr<SectorCanvas> make(const std::shared_ptr<Sector>& owner, std::int32_t width,
                                              std::int32_t height);

    std::weak_ptr<Sector> owner;  // the sector keeps its canvas
    std::vector<std::shared_ptr<SCPixel>> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::shared_ptr<platform::display::Sprite> stage;  // never attached to the display list
    // The pixel buffer over stageImage: the bitmap's own storage, so the same object.
    BitmapPtr stageData;
    BitmapPtr stageImage;

    // The record at index x + y * width, or null outside the list. The index is bounded as a
    // whole: an x at or beyond the width reaches into the next row.
    std::shared_ptr<SCPixel> scPixelAt(std::int32_t x, std::int32_t y) const;
    // Stores the record at that index; an index past the end lengthens the list (new entries in
    // between null). A negative index, or one at or beyond MAX_PIXELS, changes nothing.
    void scPixelSet(std::int32_t x, std::int32_t y, const std::shared_ptr<SCPixel>& pixel);
    // Writes the grid point into the record at that index; nothing without a record there.
    void scPixelSetCoord(std::int32_t x, std::int32_t y, double gx, double gy, double gz);
    // Has no effect.
    void wfDepthDraw(std::int32_t x, std::int32_t y, const std::shared_ptr<WallFace>& face);

    // The list index of (x, y), computed without overflow.
    std::int64_t indexOf(std::int32_t x, std::int32_t y) const { return std::int64_t(x) + std::int64_t(y) * width; }
};
