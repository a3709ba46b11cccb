// An actor layer: its tiles, the container of its actors, and the overlay drawing listeners draw
// into, in this order as children. The HUD layer is one without tiles.
#pragma once

#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/layers/RegularLayer.h"
#include "platform/core/Dynamic.h"

namespace com::quorbel::models::scene {

class Layer : public layers::RegularLayer {
public:
    Layer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX, double scrollFactorY,
          double opacity, platform::display::BlendMode blendMode, TileLayerPtr tiles)
        : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
          tiles(std::move(tiles)), actorContainer(std::make_shared<platform::display::Sprite>()),
          overlay(std::make_shared<platform::display::Sprite>()) {
        if (this->tiles) {
            this->tiles->setBlendMode(blendMode);
            addChild(this->tiles);
        }
        addChild(actorContainer);
        addChild(overlay);
    }

    bool isActorLayer() const override { return true; }

    // Follows the camera by the scroll factors; marks cameraMoved when the position changed.
    void updatePosition(double cameraX, double cameraY, double /*elapsed*/) override {
        const double x = -cameraX * scrollFactorX;
        const double y = -cameraY * scrollFactorY;
        if (x != cameraOldX || y != cameraOldY) {
            cameraMoved = true;
            cameraOldX = x;
            cameraOldY = y;
        }
        setX(x);
        setY(y);
    }

    // Empties the layer (scene clean-up): its actors and attached images go.
    void clear() {
        actorContainer->removeChildren();
        overlay->getGraphics()->clear();
        attachedImages = platform::core::Dynamic::array();
    }

    TileLayerPtr tiles;
    platform::display::SpritePtr actorContainer;
    platform::display::SpritePtr overlay;
    bool cameraMoved = true;
    double cameraOldX = -1;
    double cameraOldY = -1;
    platform::core::Dynamic attachedImages = platform::core::Dynamic::array();
};

using LayerPtr = std::shared_ptr<Layer>;

}  // namespace com::quorbel::models::scene
