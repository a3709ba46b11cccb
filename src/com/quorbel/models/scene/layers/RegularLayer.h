// The base of every scene layer: a display sprite with an id, a name, a drawing order, scroll
// factors and an opacity. Actor layers and background layers derive from it.
#pragma once

#include "platform/display/BlendMode.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::models::scene::layers {

class RegularLayer : public platform::display::Sprite {
public:
    RegularLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                 double scrollFactorY, double opacity, platform::display::BlendMode blendMode)
        : ID(ID), layerName(std::move(layerName)), order(order), scrollFactorX(scrollFactorX),
          scrollFactorY(scrollFactorY), opacity(opacity) {
        setName(this->layerName);
        setAlpha(opacity);
        setBlendMode(blendMode);
    }

    // Places the layer for the camera (scroll factors); the base does nothing.
    virtual void updatePosition(double /*cameraX*/, double /*cameraY*/, double /*elapsed*/) {}
    // Actor layers and background layers tell themselves apart without a cast.
    virtual bool isActorLayer() const { return false; }
    virtual bool isBackgroundLayer() const { return false; }

    std::int32_t ID;
    std::string layerName;
    std::int32_t order;
    double scrollFactorX;
    double scrollFactorY;
    double opacity;
};

using RegularLayerPtr = std::shared_ptr<RegularLayer>;

}  // namespace com::quorbel::models::scene::layers
