// Rectangles of one BitmapData, numbered from 0 in order of adding. Tilemaps draw tiles by
// these numbers; bitmap fonts and the engine's tilesets build one per sheet.
#pragma once

#include "platform/display/BitmapData.h"
#include "platform/geom/Rectangle.h"

#include <memory>
#include <vector>

namespace platform::display {

class Tileset {
public:
    explicit Tileset(std::shared_ptr<BitmapData> bitmap, const std::vector<geom::Rectangle>& rects = {})
        : bitmapData(std::move(bitmap)), rects(rects) {}

    // The id of the new rectangle.
    int addRect(const geom::Rectangle& rect) {
        rects.push_back(rect);
        return static_cast<int>(rects.size()) - 1;
    }
    bool hasRect(int id) const { return id >= 0 && id < static_cast<int>(rects.size()); }
    // Null for an unknown id.
    const geom::Rectangle* getRect(int id) const { return hasRect(id) ? &rects[static_cast<std::size_t>(id)] : nullptr; }
    int getNumRects() const { return static_cast<int>(rects.size()); }

    const std::shared_ptr<BitmapData>& getBitmapData() const { return bitmapData; }
    void setBitmapData(std::shared_ptr<BitmapData> b) { bitmapData = std::move(b); }

private:
    std::shared_ptr<BitmapData> bitmapData;
    std::vector<geom::Rectangle> rects;
};

using TilesetPtr = std::shared_ptr<Tileset>;

}  // namespace platform::display
