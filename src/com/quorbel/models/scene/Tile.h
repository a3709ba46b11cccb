// One tile of an engine tileset: a static tile, an animated tile with a strip of its own, or an
// autotile with one variant tile per layout of its format. Every cell showing it shares it, and
// with it its animation state. The tileset reader makes tiles; the engine's step updates the
// animated ones; tile layers draw them.
#pragma once

#include "com/quorbel/models/scene/AutotileFormat.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tileset.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models::scene {

class Tileset;
class Tile;
using TilePtr = std::shared_ptr<Tile>;

class Tile : public platform::core::Object {
public:
    using BitmapPtr = platform::display::BitmapDataPtr;
    using MergeSet = std::shared_ptr<std::map<std::int32_t, std::int32_t>>;

    // With a format, one variant per layout of the format is made. With the parent's atlas
    // active the images load now.
    Tile(std::int32_t tileID, std::int32_t collisionID, std::string metadata, std::int32_t frameIndex,
         std::vector<std::int32_t> durations, AutotileFormatPtr autotileFormat, MergeSet autotileMergeSet,
         Tileset* parent);

    // Advances the animation by the elapsed ms: at most one frame per call, the rest carried over.
    // Nothing for a single frame or while the engine is paused.
    virtual void update(double elapsed);
    // Where the current frame lies in the strip, in screen pixels: frame k at k × c, c the integer
    // part of width × SCALE (the strip's cells are whole pixels).
    platform::geom::Rectangle getSource(std::int32_t width, std::int32_t height) const;
    // The scratch rectangle at position × its size, x moved by offset.
    platform::geom::Rectangle sourceRect(const platform::geom::Point& position, std::int32_t offset) const;
    // Loads the strip ("tileset-<set>-<tile>.png") of an animated tile or an autotile, every call.
    virtual void loadGraphics();
    virtual void unloadGraphics();
    // Adopts a strip and builds `data`, one rectangle per frame; null changes nothing.
    void loadAnimationPixels(const BitmapPtr& image);
    // One strip per layout of the format, each frame composed from four quarter pieces.
    std::vector<BitmapPtr> createAutotileAnimations(const BitmapPtr& image, const AutotileFormat& format);
    // "assets/graphics/<scale>/tileset-<set>-<tile>.png"; empty without a parent.
    std::string imagePath() const;
    // A variant's drawn frame follows its autotile's.
    bool isVariant() const { return variantOf != nullptr; }

    std::int32_t tileID = 0;
    std::int32_t collisionID = -1;
    std::string metadata;
    std::int32_t frameIndex = 0;
    Tileset* parent = nullptr;  // non-owning: the tileset owns its tiles
    AutotileFormatPtr autotileFormat;
    std::shared_ptr<std::vector<TilePtr>> autotiles;
    MergeSet autotileMergeSet;
    BitmapPtr pixels;
    std::vector<std::int32_t> durations;
    platform::core::Dynamic frames;  // nothing assigns it
    std::int32_t currFrame = 0;
    std::int32_t currTime = 0;
    bool updateSource = false;
    std::shared_ptr<platform::display::Tileset> data;
    const Tile* variantOf = nullptr;  // non-owning: the autotile that owns this variant

    struct State {
        platform::geom::Rectangle dummyRect;  // scratch of the composition
    };
    static State& state();
    static void resetStatics();

private:
    struct VariantTag {};
    Tile(VariantTag, const Tile& autotile);
};

}  // namespace com::quorbel::models::scene
