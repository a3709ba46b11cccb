/*
 * Keeps the animation clock of a tile, loads its frame strip and, for an autotile, cuts one strip
 * per corner layout for its variant tiles. loadGraphics fetches the image and either hands it to
 * loadAnimationPixels or sends it through createAutotileAnimations first; loadAnimationPixels then
 * records one rectangle per frame. update advances currFrame, and getSource turns it into a
 * rectangle in the strip. sourceRect works on a rectangle shared by all tiles through state(), so
 * its width and height must be set before the call.
 */
#include "com/quorbel/models/scene/Tile.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/scene/ByName.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <limits>

namespace com::quorbel::models::scene {

using platform::display::BitmapData;
using platform::geom::Point;
using platform::geom::Rectangle;

namespace {

constexpr const char* TILE_CLASS = "Tile";

// Toward zero; NaN and values past the int range as 0.
}  // namespace

Tile::State& Tile::state() {
    static State s;
    return s;
}

// Assigns into the existing object, so references obtained from state() stay valid.
void Tile::resetStatics() { state() = State{}; }

// The tileset pointer is plain and not owned, so the tileset has to outlive its use here. A merge
// set given without a format is dropped.
Tile::Tile(std::int32_t tileID, std::int32_t collisionID, std::string metadata, std::int32_t frameIndex,
           std::vector<std::int32_t> durations, AutotileFormatPtr autotileFormat, MergeSet autotileMergeSet,
           Tileset* parent)
    : tileID(tileID), collisionID(collisionID), metadata(std::move(metadata)), frameIndex(frameIndex), parent(parent),
      durations(std::move(durations)) {
    if (autotileFormat) {
        this->autotileFormat = std::move(autotileFormat);
        this->autotileMergeSet = std::move(autotileMergeSet);
        autotiles = std::make_shared<std::vector<TilePtr>>();
        const auto n = static_cast<std::size_t>(std::max(0, this->autotileFormat->autotileArrayLength));
        autotiles->reserve(n);
        // Each variant copies IDs, durations and parent from this tile and keeps its address, so
        // the tile must stay at one place in memory.
        for (std::size_t i = 0; i < n; ++i) autotiles->push_back(TilePtr(new Tile(VariantTag{}, *this)));
    }
    // Has to follow the loop above: loading hands the finished strips to the variants.
    if (parent && parent->isAtlasActive()) loadGraphics();
    // Loading steps currFrame through the frames, so the clock is reset afterwards.
    currFrame = 0;
    currTime = 0;
    updateSource = false;
}

// A variant gets its strip from its autotile's composition, never from a file of its own: loaded
// alone it would read the autotile's whole image as a strip.
Tile::Tile(VariantTag, const Tile& autotile)
    : tileID(autotile.tileID), collisionID(autotile.collisionID), metadata(autotile.metadata),
      frameIndex(autotile.frameIndex), parent(autotile.parent), durations(autotile.durations),
      variantOf(&autotile) {}

void Tile::update(double elapsed) {
    if (durations.size() <= 1 || Engine::state().paused) return;
    currTime += byname::pixelSize(std::floor(elapsed));
    // Scripts can write both currFrame and durations, so the index may no longer fit.
    if (currFrame < 0 || static_cast<std::size_t>(currFrame) >= durations.size()) currFrame = 0;
    const std::int32_t duration = durations[static_cast<std::size_t>(currFrame)];
    // Strictly greater: with durations 100 and 200 and steps of 10, frame 0 still shows at 100 and
    // gives way at 110, carrying 10 over. One call advances one frame at most; after a long step
    // the remaining time is worked off by later calls.
    if (currTime > duration) {
        currTime -= duration;
        updateSource = true;
        ++currFrame;
        if (static_cast<std::size_t>(currFrame) >= durations.size()) currFrame = 0;
    }
}

// Takes the unscaled tile size and relies on currFrame: a 32-pixel tile at SCALE 2 is 64 wide, so
// frame 3 starts at x = 192. Frames lie side by side in one row, hence y is 0.
Rectangle Tile::getSource(std::int32_t width, std::int32_t height) const {
    const double scale = Engine::state().SCALE;
    const std::int32_t w = byname::pixelSize(width * scale);
    const std::int32_t h = byname::pixelSize(height * scale);
    return {static_cast<double>(w) * currFrame, 0, static_cast<double>(w), static_cast<double>(h)};
}

// Turns a position in half cells into pixels. With the shared rectangle at 16 x 16, position (3,
// 2) and offset 192 give x = 240 and y = 32; the offset moves x only. The result is a copy, so
// later calls do not change it.
Rectangle Tile::sourceRect(const Point& position, std::int32_t offset) const {
    Rectangle& r = state().dummyRect;
    r.x = position.x * r.width + offset;
    r.y = position.y * r.height;
    return r;
}

// Tileset 4 and tile 12 give a file named tileset-4-12.png in the folder chosen by IMG_BASE;
// without a parent the path is empty.
std::string Tile::imagePath() const {
    if (!parent) return {};
    return "assets/graphics/" + Engine::state().IMG_BASE + "/tileset-" + std::to_string(parent->ID) + "-" +
           std::to_string(tileID) + ".png";
}

void Tile::loadGraphics() {
    if (isVariant() || !parent) return;
    if (durations.size() <= 1 && !autotileFormat) return;
    const std::string path = imagePath();
    const BitmapPtr image = Tileset::loadImage(path);
    if (!image) {
        TRACE_CLASS(TILE_CLASS, "Tileset " + parent->sID + ", tile " + std::to_string(tileID) + ": no image at " +
                                    path + "; the tile is drawn from the tileset's sheet");
        return;
    }
    if (autotileFormat) {
        const std::vector<BitmapPtr> strips = createAutotileAnimations(image, *autotileFormat);
        // Strip i belongs to variant i. The corner list and the variant list get their lengths
        // from different fields of the format, so both bounds are checked.
        for (std::size_t i = 0; i < strips.size() && autotiles && i < autotiles->size(); ++i) {
            if ((*autotiles)[i]) (*autotiles)[i]->loadAnimationPixels(strips[i]);
        }
    } else {
        loadAnimationPixels(image);
    }
}

void Tile::unloadGraphics() {
    pixels = nullptr;
    data = nullptr;
    if (!autotiles) return;
    for (const TilePtr& v : *autotiles) {
        if (v) v->unloadGraphics();
    }
}

// Replaces strip and rectangles together, so loading twice does not pile up rectangles. Rectangle
// k belongs to frame k.
void Tile::loadAnimationPixels(const BitmapPtr& image) {
    if (!image) return;
    pixels = image;
    data = std::make_shared<platform::display::Tileset>(image);
    const std::int32_t w = parent ? parent->tileWidth : 0;
    const std::int32_t h = parent ? parent->tileHeight : 0;
    for (std::size_t k = 0; k < durations.size(); ++k) {
        // getSource has no frame parameter and reads currFrame, which is left on the last frame
        // after the loop.
        currFrame = static_cast<std::int32_t>(k);
        data->addRect(getSource(w, h));
    }
}

// Expects the image to hold n frame blocks side by side, each tilesAcross cells wide and tilesDown
// high, and returns one strip per entry of animCorners. A 128 x 96 image with 2 frames and a 2 x 3
// format has 32 x 32 cells, so each strip is 64 x 32.
std::vector<Tile::BitmapPtr> Tile::createAutotileAnimations(const BitmapPtr& image, const AutotileFormat& format) {
    std::vector<BitmapPtr> result;
    const auto n = static_cast<std::int32_t>(durations.size());
    if (!image || n < 1 || format.tilesAcross < 1 || format.tilesDown < 1) {
        TRACE_CLASS(TILE_CLASS, "createAutotileAnimations: tile " + std::to_string(tileID) + " has " +
                                    std::to_string(n) + " frames and format " + std::to_string(format.id) + " is " +
                                    std::to_string(format.tilesAcross) + " x " + std::to_string(format.tilesDown) +
                                    " tiles (expected an image, 1 frame and 1 x 1 tiles at least); no strips are made");
        return result;
    }
    const std::int32_t cellW = byname::pixelSize(static_cast<double>(image->getWidth()) / n / format.tilesAcross);
    const std::int32_t cellH = byname::pixelSize(static_cast<double>(image->getHeight()) / format.tilesDown);
    const std::int32_t halfW = byname::pixelSize(cellW * 0.5);
    const std::int32_t halfH = byname::pixelSize(cellH * 0.5);
    Rectangle& piece = state().dummyRect;
    piece.width = halfW;
    piece.height = halfH;
    result.reserve(format.animCorners.size());
    for (const CornersPtr& c : format.animCorners) {
        // Transparent: a seam left by an odd cell is filled below, never shown as a colour.
        auto strip = std::make_shared<BitmapData>(n * cellW, cellH, true, 0);
        // An empty entry still yields a blank strip, which keeps strip and variant indexes in
        // step.
        if (c) {
            for (std::int32_t f = 0; f < n; ++f) {
                // Source frames are a whole block apart, strip frames only one cell: with 32-pixel
                // cells and 2 tiles across, frame 1 is read from x = 64 on and written at x = 32.
                const std::int32_t blockX = f * cellW * format.tilesAcross;
                const double dx = static_cast<double>(f) * cellW;
                strip->copyPixels(*image, sourceRect(c->tl, blockX), Point(dx, 0));
                strip->copyPixels(*image, sourceRect(c->tr, blockX), Point(dx + halfW, 0));
                strip->copyPixels(*image, sourceRect(c->br, blockX), Point(dx + halfW, halfH));
                strip->copyPixels(*image, sourceRect(c->bl, blockX), Point(dx, halfH));
                // Two halves of an odd cell leave its last column (row) empty: it repeats the one before.
                if (cellW % 2 == 1 && cellW > 1) {
                    // In a 33-pixel cell the halves cover columns 0 to 31, so column 32 is copied
                    // from 31.
                    strip->copyPixels(*strip, Rectangle(dx + cellW - 2, 0, 1, cellH), Point(dx + cellW - 1, 0));
                }
                if (cellH % 2 == 1 && cellH > 1) {
                    strip->copyPixels(*strip, Rectangle(dx, cellH - 2, cellW, 1), Point(dx, cellH - 1));
                }
            }
        }
        result.push_back(std::move(strip));
    }
    return result;
}

}  // namespace com::quorbel::models::scene

namespace {

namespace byname = com::quorbel::models::scene::byname;

using com::quorbel::models::scene::AutotileFormat;
using com::quorbel::models::scene::Tile;
using com::quorbel::models::scene::Tileset;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// The rectangles of a display tileset by id, or null without one.
Dynamic rectsValue(const std::shared_ptr<platform::display::Tileset>& t) {
    if (!t) return Dynamic();
    DynamicArray rects;
    for (int i = 0; i < t->getNumRects(); ++i) rects.push_back(byname::rectValue(*t->getRect(i)));
    return Dynamic::array(std::move(rects));
}

// Builds a copy, so changes a script makes to the map do not reach the tile.
Dynamic mergeSetValue(const Tile::MergeSet& set) {
    if (!set) return Dynamic();
    Dynamic m = Dynamic::intMap();
    for (const auto& [k, v] : *set) m.getIntMap()->set(k, v);
    return m;
}

// Only the keys of a map count, and each is mapped to itself: {5: 1, 7: 1} and the array [5, 7, 5]
// both become {5: 5, 7: 7}. A value that is neither map nor array gives no set, which differs from
// an empty one.
Tile::MergeSet mergeSetArg(const Dynamic& v) {
    auto set = std::make_shared<std::map<std::int32_t, std::int32_t>>();
    if (auto m = v.getIntMap()) {
        for (const auto& k : m->keys()) (*set)[k] = k;
    } else if (auto a = v.getArray()) {
        for (const auto& e : *a) (*set)[platform::core::fromDynamic<std::int32_t>(e)] = platform::core::fromDynamic<std::int32_t>(e);
    } else {
        return nullptr;
    }
    return set;
}

}  // namespace

ORVINT_STATIC_STATE_PROCESS(Tile, "Tile");

ORVINT_REGISTER_CLASS(Tile, "com.quorbel.models.scene.Tile", platform::core::Object) {
    c.factory([](DynamicArray& args) {
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : Dynamic(); };
        auto parent = arg(7).getObjectAs<Tileset>();
        return std::make_shared<Tile>(platform::core::fromDynamic<std::int32_t>(arg(0)),
                                      platform::core::fromDynamic<std::int32_t>(arg(1)),
                                      platform::core::fromDynamic<std::string>(arg(2)),
                                      platform::core::fromDynamic<std::int32_t>(arg(3)),
                                      platform::core::fromDynamic<std::vector<std::int32_t>>(arg(4)),
                                      arg(5).getObjectAs<com::quorbel::models::scene::AutotileFormat>(),
                                      mergeSetArg(arg(6)), parent.get());
    });
    // parent is looked up through weak_from_this, because the tile itself holds no owning pointer
    // it could pass to a script.
    c.readOnly("tileID", &Tile::tileID)
        .field("collisionID", &Tile::collisionID)
        .field("metadata", &Tile::metadata)
        .readOnly("frameIndex", &Tile::frameIndex)
        .property(
            "parent",
            [](Tile& t) { return t.parent ? std::dynamic_pointer_cast<Tileset>(t.parent->weak_from_this().lock()) : nullptr; },
            nullptr)
        .readOnly("autotileFormat", &Tile::autotileFormat)
        .property(
            "autotiles", [](Tile& t) { return t.autotiles ? Dynamic(platform::core::toDynamic(*t.autotiles)) : Dynamic(); },
            nullptr)
        .property("autotileMergeSet", [](Tile& t) { return mergeSetValue(t.autotileMergeSet); }, nullptr)
        .readOnly("pixels", &Tile::pixels)
        .field("durations", &Tile::durations)
        .field("frames", &Tile::frames)
        .field("currFrame", &Tile::currFrame)
        .field("currTime", &Tile::currTime)
        .field("updateSource", &Tile::updateSource)
        .property("data", [](Tile& t) { return rectsValue(t.data); }, nullptr)
        .method("update", &Tile::update)
        .rawMethod("getSource",
                   [](Tile& t, DynamicArray& args) {
                       return byname::rectValue(t.getSource(byname::intArg(args, 0), byname::intArg(args, 1)));
                   })
        .rawMethod("sourceRect",
                   [](Tile& t, DynamicArray& args) {
                       platform::geom::Point p;
                       if (auto m = args.empty() ? nullptr : args[0].getMap()) {
                           const Dynamic* x = m->find("x");
                           const Dynamic* y = m->find("y");
                           p.setTo(x ? x->numberOrZero() : 0.0, y ? y->numberOrZero() : 0.0);
                       }
                       return byname::rectValue(t.sourceRect(p, byname::intArg(args, 1)));
                   })
        .rawMethod("createAutotileAnimations",
                   [](Tile& t, DynamicArray& args) {
                       auto image = args.size() > 0 ? args[0].getObjectAs<platform::display::BitmapData>() : nullptr;
                       auto format = args.size() > 1 ? args[1].getObjectAs<AutotileFormat>() : nullptr;
                       // The method takes the format by reference, so null has to be stopped here.
                       if (!image || !format) {
                           throw platform::core::ScriptError::text(
                               "Tile.createAutotileAnimations: expected a bitmap and an autotile format");
                       }
                       return platform::core::toDynamic(t.createAutotileAnimations(image, *format));
                   })
        .method("loadGraphics", &Tile::loadGraphics)
        .method("unloadGraphics", &Tile::unloadGraphics)
        .method("loadAnimationPixels", &Tile::loadAnimationPixels)
        .method("imagePath", &Tile::imagePath);
}
