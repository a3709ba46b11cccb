// A scene layer that shows one background image; it builds the image in load().
#pragma once

#include "com/quorbel/models/scene/layers/RegularLayer.h"

namespace com::quorbel::models::scene::layers {

class BackgroundLayer : public RegularLayer {
public:
    using RegularLayer::RegularLayer;
    bool isBackgroundLayer() const override { return true; }
    virtual void load() {}
};

}  // namespace com::quorbel::models::scene::layers
