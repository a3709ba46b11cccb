// A scene layer that shows an image background resource: a plain picture moved by its scroll
// factors, or a tiled, wrapping ScrollingBitmap; it also plays the background's frames.
#pragma once

#include "com/quorbel/models/scene/layers/RegularLayer.h"

#include <cstdint>
#include <string>

namespace com::quorbel::models::scene::layers {

class BackgroundLayer : public RegularLayer {
public:
    BackgroundLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                    double scrollFactorY, double opacity, platform::display::BlendMode blendMode,
                    std::int32_t resourceID, bool customScroll);
    bool isBackgroundLayer() const override { return true; }
    // Builds the display of the background.
    virtual void load();

    std::int32_t resourceID;
    bool customScroll;
};

}  // namespace com::quorbel::models::scene::layers
