// Rectangles of one BitmapData, numbered from 0 in order of adding. Tilemaps draw tiles by
// these numbers; bitmap fonts and the engine's tilesets build one per sheet.
#pragma once

#include "platform/display/BitmapData.h"
#include "platform/geom/Rectangle.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace platform::display {

class Tileset {
public:
    // A rectangle rounded out to whole pixels; empty (all 0) for an empty or non-finite one.
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    explicit Tileset(std::shared_ptr<BitmapData> bitmap, const std::vector<geom::Rectangle>& list = {})
        : bitmapData(std::move(bitmap)) {
        for (const auto& r : list) addRect(r);
    }

    // The id of the new rectangle.
    int addRect(const geom::Rectangle& rect) {
        rects.push_back(rect);
        pixelRects.push_back(roundOut(rect));
        return static_cast<int>(rects.size()) - 1;
    }
    bool hasRect(int id) const { return id >= 0 && id < static_cast<int>(rects.size()); }
    // Null for an unknown id.
    const geom::Rectangle* getRect(int id) const { return hasRect(id) ? &rects[static_cast<std::size_t>(id)] : nullptr; }
    int getNumRects() const { return static_cast<int>(rects.size()); }
    // The renderer's copy of getRect in whole pixels, rounded once when the rectangle is added.
    const PixelRect* getPixelRect(int id) const { return hasRect(id) ? &pixelRects[static_cast<std::size_t>(id)] : nullptr; }

    const std::shared_ptr<BitmapData>& getBitmapData() const { return bitmapData; }
    void setBitmapData(std::shared_ptr<BitmapData> b) { bitmapData = std::move(b); }

    static PixelRect roundOut(const geom::Rectangle& r) {
        if (r.isEmpty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) {
            return {};
        }
        auto c = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
        return {c(std::floor(r.x + 1e-9)), c(std::floor(r.y + 1e-9)), c(std::ceil(r.right() - 1e-9)), c(std::ceil(r.bottom() - 1e-9))};
    }

private:
    std::shared_ptr<BitmapData> bitmapData;
    std::vector<geom::Rectangle> rects;
    std::vector<PixelRect> pixelRects;
};

using TilesetPtr = std::shared_ptr<Tileset>;

}  // namespace platform::display
