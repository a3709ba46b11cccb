// The base of every scene layer: a display sprite with an id, a name, a drawing order, scroll
// factors, an opacity (its alpha) and the tween that fades it. Actor layers (`Layer`) and
// background layers derive from it; the engine moves each once per logic step.
#pragma once

#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/Dynamic.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::models::scene::layers {

class RegularLayer : public platform::display::Sprite {
public:
    // `opacity` (0 to 1) is kept and becomes the sprite's alpha.
    RegularLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                 double scrollFactorY, double opacity, platform::display::BlendMode blendMode);

    // Places the layer for the camera (x, y in screen pixels) once per step; the base does nothing.
    virtual void updatePosition(double x, double y, double elapsed);
    // Actor layers and background layers tell themselves apart without a cast.
    virtual bool isActorLayer() const { return false; }
    virtual bool isBackgroundLayer() const { return false; }

    // A blend mode given by name: its number, or its name ("add"); anything else is normal.
    static platform::display::BlendMode blendModeArg(const platform::core::Dynamic& value);

    std::int32_t ID;
    std::string layerName;
    std::int32_t order;
    double scrollFactorX;
    double scrollFactorY;
    double opacity;
    // Made by the scripts' layer fade on first use.
    utils::motion::TweenFloatPtr alphaTween;
};

using RegularLayerPtr = std::shared_ptr<RegularLayer>;

}  // namespace com::quorbel::models::scene::layers
