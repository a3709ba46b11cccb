/*
 * Loads the sheet image of a tileset and prepares it for drawing by rectangle index. loadGraphics
 * fetches the image, lets each tile load its own strip, then has setupFLTileset copy the sheet
 * with a one-pixel ring around every cell and record one rectangle per tile in sheetMap. Tile
 * layers read flTileset and sheetMap to draw static tiles. convertPixels and getImageSourceForTile
 * must agree on the same cell layout, or tiles would show shifted pieces. Unloading drops the
 * images, and reloadGraphics repeats the cycle for the whole set or for one tile.
 */
#include "com/quorbel/models/scene/Tileset.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/scene/ByName.h"
#include "com/quorbel/utils/Assets.h"
#include "platform/assets/Assets.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <limits>

namespace com::quorbel::models::scene {

using platform::display::BitmapData;
using platform::display::BitmapDataPtr;
using platform::geom::Rectangle;

namespace {

constexpr const char* TILESET_CLASS = "Tileset";

// The cell size in the sheet: whole screen pixels.
std::int32_t cellSize(std::int32_t size) { return byname::pixelSize(size * Engine::state().SCALE); }

}  // namespace

Tileset::State& Tileset::state() {
    static State s;
    return s;
}

void Tileset::resetStatics() { state() = State{}; }

// A null list is replaced by an empty one, so the loops over *tiles need no check; single entries
// may still be null. The tiles' parent is not set here: whoever builds the set has to do it.
Tileset::Tileset(std::int32_t ID, std::int32_t atlasID, std::string name, std::int32_t framesAcross,
                 std::int32_t framesDown, std::int32_t tileWidth, std::int32_t tileHeight, bool readableImages,
                 std::shared_ptr<std::vector<TilePtr>> tiles)
    : Resource(ID, std::move(name), atlasID), framesAcross(framesAcross), framesDown(framesDown),
      tileWidth(tileWidth), tileHeight(tileHeight),
      tiles(tiles ? std::move(tiles) : std::make_shared<std::vector<TilePtr>>()), readableImages(readableImages) {}

BitmapDataPtr Tileset::loadImage(const std::string& path) {
    auto image = utils::Assets::getBitmapData(path, false);
    // The set disposes its sheet after loading or on unload. Cloning a replaced image makes that
    // hit the copy, so the replacement can be loaded again.
    if (image && platform::assets::Assets::isReplaced(path)) return image->clone();
    return image;
}

std::string Tileset::imagePath() const {
    return "assets/graphics/" + Engine::state().IMG_BASE + "/tileset-" + std::to_string(ID) + ".png";
}

void Tileset::loadGraphics() {
    if (graphicsLoaded) return;
    const std::string path = imagePath();
    pixels = loadImage(path);
    if (!pixels)
        TRACE_CLASS(TILESET_CLASS, "Tileset " + sID + ": no sheet at " + path + "; its static tiles draw nothing");
    // Runs even without a sheet, since animated tiles and autotiles have images of their own.
    for (const TilePtr& tile : *tiles) {
        if (tile) tile->loadGraphics();
    }
    setupFLTileset();
    // Has to follow setupFLTileset, which reads these pixels; from a disposed sheet it would get
    // only a transparent copy. The pointer stays set after the disposal.
    if (pixels && Config::state().disposeImages && !readableImages) pixels->dispose();
    // Set even when the sheet was not found, so another attempt needs an unload first.
    graphicsLoaded = true;
}

void Tileset::unloadGraphics() {
    if (!graphicsLoaded) return;
    // The sheet may already have been disposed at the end of loading, hence the test before
    // disposing it here.
    if (pixels && pixels->isReadable()) pixels->dispose();
    pixels = nullptr;
    // A layer's tilemap can still hold the old display tileset; its next full draw drops it.
    // sheetMap keeps its entries until the next setup, but layers test flTileset before they look
    // there.
    flTileset = nullptr;
    for (const TilePtr& tile : *tiles) {
        if (tile) tile->unloadGraphics();
    }
    graphicsLoaded = false;
}

void Tileset::reloadGraphics(int index) {
    if (index == -1) {
        // Unloading comes first because loadGraphics returns at once while graphicsLoaded is true.
        // A set that was not loaded is simply loaded.
        unloadGraphics();
        loadGraphics();
        for (const TilePtr& tile : *tiles) {
            // Makes the next draw of each tile recompute its cached source rectangle.
            if (tile) tile->updateSource = true;
        }
    } else if (index >= 0 && static_cast<std::size_t>(index) < tiles->size() && (*tiles)[static_cast<std::size_t>(index)]) {
        // The index is a position in the list. Only this tile's own strip is loaded again; the
        // shared sheet and its rectangles stay as they are.
        const TilePtr tile = (*tiles)[static_cast<std::size_t>(index)];
        tile->unloadGraphics();
        tile->loadGraphics();
    }
    // Raised for any index, even one that matches no tile.
    if (Engine* e = Engine::get()) e->tileUpdated = true;
}

Rectangle Tileset::getImageSourceForTile(std::int32_t tileID, std::int32_t width, std::int32_t height) const {
    // Works in the shared scratch rectangle but returns by value, so a later call does not change
    // an earlier result.
    Rectangle& r = state().temp;
    const std::int32_t w = cellSize(width);
    const std::int32_t h = cellSize(height);
    // The ID is used as a position in the list, so a tile gets its own frame only if it stands at
    // the place its ID names.
    const Tile* tile = tileID >= 0 && static_cast<std::size_t>(tileID) < tiles->size()
                           ? (*tiles)[static_cast<std::size_t>(tileID)].get()
                           : nullptr;
    if (tile && framesAcross > 0 && tile->frameIndex >= 0) {
        // Frames run row by row. With 8 across and cells of 32 pixels, frame 10 is row 1, column
        // 2: x = 2 × 34 + 1 = 69 and y = 1 × 34 + 1 = 35. The 2 is the ring on both sides, the 1
        // skips the first ring.
        const std::int64_t row = tile->frameIndex / framesAcross;
        const std::int64_t col = tile->frameIndex % framesAcross;
        r.x = static_cast<double>(col * (w + 2) + 1);
        r.y = static_cast<double>(row * (h + 2) + 1);
    } else {
        // No tile, no columns, or a frame before the first: the top-left corner.
        r.x = 0;
        r.y = 0;
    }
    r.width = w;
    r.height = h;
    return r;
}

BitmapDataPtr Tileset::convertPixels(const BitmapData& source) const {
    const std::int32_t tw = cellSize(tileWidth);
    const std::int32_t th = cellSize(tileHeight);
    // Only whole cells count. A sheet of 70 × 32 with cells of 32 has 2 columns and 1 row, so the
    // copy is 74 × 34, and the 6 spare source columns are not copied. A cell size of 0 gives no
    // cells instead of a division by zero.
    const std::int32_t cols = tw > 0 ? source.getWidth() / tw : 0;
    const std::int32_t rows = th > 0 ? source.getHeight() / th : 0;
    auto result = std::make_shared<BitmapData>(source.getWidth() + 2 * cols, source.getHeight() + 2 * rows, true, 0);
    if (!source.isReadable()) {
        TRACE_CLASS(TILESET_CLASS,
                    "convertPixels: the sheet of tileset " + sID + " was disposed; the copy stays transparent");
        return result;
    }
    const std::int32_t dstW = result->getWidth();
    const std::uint32_t* src = source.getPixelBuffer();
    std::uint32_t* dst = result->getPixelBuffer();
    const std::int32_t srcW = source.getWidth();
    for (std::int32_t i = 0; i < rows; ++i) {
        for (std::int32_t j = 0; j < cols; ++j) {
            // The same layout as in getImageSourceForTile: cells 32 wide start at x 1, 35, 69. The
            // rings of neighbouring cells lie side by side without overlapping.
            const std::int32_t x0 = 1 + j * (tw + 2);
            const std::int32_t y0 = 1 + i * (th + 2);
            for (std::int32_t y = 0; y < th; ++y) {
                // In the source the cells are packed without gaps, so the step is th and tw here,
                // against th + 2 and tw + 2 in the copy.
                const std::uint32_t* from = src + static_cast<std::size_t>(i * th + y) * srcW + j * tw;
                std::uint32_t* to = dst + static_cast<std::size_t>(y0 + y) * dstW + x0;
                std::copy(from, from + tw, to);
                // The side rings: left and right of each row.
                to[-1] = to[0];
                to[tw] = to[tw - 1];
            }
            // The top and bottom rings; their corners stay 0.
            std::uint32_t* top = dst + static_cast<std::size_t>(y0) * dstW + x0;
            std::uint32_t* bottom = dst + static_cast<std::size_t>(y0 + th - 1) * dstW + x0;
            // Copied from the finished cell in the result. The row above exists because y0 is at
            // least 1.
            std::copy(top, top + tw, top - dstW);
            std::copy(bottom, bottom + tw, bottom + dstW);
        }
    }
    result->writeBack();
    return result;
}

void Tileset::setupFLTileset() {
    // Cleared before the test, so without a sheet no index from an earlier one remains.
    sheetMap.clear();
    if (!pixels) return;
    flTileset = std::make_shared<platform::display::Tileset>(convertPixels(*pixels));
    for (const TilePtr& tile : *tiles) {
        if (!tile) continue;
        // addRect returns the index that layers pass to their tilemap. Should two tiles share an
        // ID, the later one's index stays.
        sheetMap[tile->tileID] = flTileset->addRect(getImageSourceForTile(tile->tileID, tileWidth, tileHeight));
    }
}

}  // namespace com::quorbel::models::scene

namespace {

namespace byname = com::quorbel::models::scene::byname;

using com::quorbel::models::Resource;
using com::quorbel::models::scene::Tile;
using com::quorbel::models::scene::TilePtr;
using com::quorbel::models::scene::Tileset;
using platform::core::Dynamic;
using platform::core::DynamicArray;

}  // namespace

ORVINT_STATIC_STATE_PROCESS(Tileset, "Tileset");

ORVINT_REGISTER_CLASS(Tileset, "com.quorbel.models.scene.Tileset", Resource) {
    c.factory([](DynamicArray& args) {
        auto tiles = std::make_shared<std::vector<TilePtr>>();
        if (args.size() > 8) {
            if (auto list = args[8].getArray()) {
                for (const auto& t : *list) tiles->push_back(t.getObjectAs<Tile>());
            }
        }
        auto set = std::make_shared<Tileset>(byname::intArg(args, 0), byname::intArg(args, 1),
                                             args.size() > 2 ? platform::core::fromDynamic<std::string>(args[2]) : "",
                                             byname::intArg(args, 3), byname::intArg(args, 4), byname::intArg(args, 5), byname::intArg(args, 6),
                                             args.size() > 7 && platform::core::fromDynamic<bool>(args[7]), tiles);
        // The parent can be set only once the set exists. It is a bare pointer that layers follow
        // to reach the sheet, so the set has to outlive the use of its tiles.
        for (const TilePtr& t : *tiles) {
            if (t) t->parent = set.get();
        }
        return set;
    });
    c.readOnly("framesAcross", &Tileset::framesAcross)
        .readOnly("framesDown", &Tileset::framesDown)
        .readOnly("tileWidth", &Tileset::tileWidth)
        .readOnly("tileHeight", &Tileset::tileHeight)
        .property("tiles", [](Tileset& t) { return platform::core::toDynamic(*t.tiles); }, nullptr)
        .readOnly("readableImages", &Tileset::readableImages)
        .readOnly("pixels", &Tileset::pixels)
        .readOnly("graphicsLoaded", &Tileset::graphicsLoaded)
        .property(
            "flTileset",
            [](Tileset& t) {
                // Shown as a list of rectangles whose positions are the indices held in sheetMap;
                // null while there is no display tileset.
                if (!t.flTileset) return Dynamic();
                DynamicArray rects;
                for (int i = 0; i < t.flTileset->getNumRects(); ++i) rects.push_back(byname::rectValue(*t.flTileset->getRect(i)));
                return Dynamic::array(std::move(rects));
            },
            nullptr)
        .property(
            "sheetMap",
            [](Tileset& t) {
                Dynamic m = Dynamic::intMap();
                for (const auto& [k, v] : t.sheetMap) m.getIntMap()->set(k, v);
                return m;
            },
            nullptr)
        .method("loadGraphics", &Tileset::loadGraphics)
        .method("unloadGraphics", &Tileset::unloadGraphics)
        .method("reloadGraphics", &Tileset::reloadGraphics)
        .rawMethod("getImageSourceForTile",
                   [](Tileset& t, DynamicArray& args) {
                       return byname::rectValue(t.getImageSourceForTile(byname::intArg(args, 0), byname::intArg(args, 1), byname::intArg(args, 2)));
                   })
        .rawMethod("convertPixels",
                   [](Tileset& t, DynamicArray& args) -> Dynamic {
                       auto source = args.empty() ? nullptr : args[0].getObjectAs<platform::display::BitmapData>();
                       // Null when the argument is missing or is not a bitmap, because
                       // convertPixels takes a reference and needs a real one.
                       if (!source) return Dynamic();
                       return t.convertPixels(*source);
                   })
        .method("setupFLTileset", &Tileset::setupFLTileset)
        .method("imagePath", &Tileset::imagePath);
}
