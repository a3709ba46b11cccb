// The tiles of one actor layer. Here only what the engine's layer set-up and drawing pass call;
// the tile-layer model completes it.
#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::models {
class Scene;
}

namespace com::quorbel::models::scene {

class TileLayer : public platform::display::Sprite {
public:
    TileLayer(std::int32_t layerID, models::Scene* scene, std::int32_t numCols, std::int32_t numRows)
        : layerID(layerID), scene(scene), numCols(numCols), numRows(numRows) {}

    // Redraws the visible tiles for the layer's scrolled camera offset in pixels.
    virtual void draw(std::int32_t /*viewX*/, std::int32_t /*viewY*/) {}
    // Makes the hidden terrain actor of the collision grid, when there is one.
    virtual void mountGrid() {}

    static void resetStatics() {}

    std::int32_t layerID;
    models::Scene* scene;  // non-owning: the scene owns its layers
    std::int32_t numCols;
    std::int32_t numRows;
};

using TileLayerPtr = std::shared_ptr<TileLayer>;

}  // namespace com::quorbel::models::scene
