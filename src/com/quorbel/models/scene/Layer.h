// An actor layer: its tiles, the container of its actors and the overlay that scripts draw into,
// in this order as children; images scripts attach come later, in front or at the back. It follows
// the camera by its scroll factors and tells the engine's drawing pass when the camera entered
// another tile cell, so the tiles are redrawn only then. The HUD layer is one without tiles.
#pragma once

#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/layers/RegularLayer.h"
#include "platform/core/Dynamic.h"

namespace com::quorbel::models::scene {

class Layer : public layers::RegularLayer {
public:
    // `tiles` may be null; when it is not, it takes the layer's blend mode too.
    Layer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX, double scrollFactorY,
          double opacity, platform::display::BlendMode blendMode, TileLayerPtr tiles);

    bool isActorLayer() const override { return true; }

    // x, y: the camera's top-left in screen pixels. Places the overlay at the whole camera
    // position and the layer against it by the scroll factors; sets `cameraMoved` when the camera
    // is in another tile cell than at the last call (the engine clears it after redrawing).
    void updatePosition(double x, double y, double elapsed) override;

    // Scene clean-up: attached images, the actors' display objects, the overlay drawing and the
    // tiles go.
    void clear();

    TileLayerPtr tiles;
    platform::display::SpritePtr actorContainer;
    platform::display::SpritePtr overlay;
    // Display objects, each once.
    platform::core::Dynamic attachedImages = platform::core::Dynamic::array();
    // A new layer draws its tiles in its first frame whatever the camera.
    bool cameraMoved = true;
    std::int32_t cameraOldX = -1;
    std::int32_t cameraOldY = -1;
};

using LayerPtr = std::shared_ptr<Layer>;

}  // namespace com::quorbel::models::scene
