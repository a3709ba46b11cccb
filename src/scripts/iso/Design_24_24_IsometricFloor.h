// The actor behaviour that makes a placed actor a floor piece of the isometric world: drawn from
// an image actor type or a raw image, with its offsets, origin and draw-stack offset, the floor
// cell under it marked, optionally a light blocker, and "Ready" shouted at the end of set-up. On
// "Initialize" (a meta asset's values have arrived) a sloped piece writes its cell's slopes.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_24_24_IsometricFloor : public com::quorbel::behavior::ActorScript {
public:
    using Dyn = platform::core::Dynamic;

    Design_24_24_IsometricFloor(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_Initialize();

    Dyn ImageActor;
    double XOffset = 0;
    double YOffset = 0;
    double XOrigin = 0;
    double YOrigin = 0;
    std::string ImageFile;
    bool UseImageFile = false;
    double DrawStackOffset = 0;
    bool AnimationBit = false;
    double SlopeX = 0;
    double SlopeY = 0;
    double InterceptX = 0;
    double InterceptY = 0;
    double _r = 0;
    double _c = 0;
    double _l = 0;
    bool _FullBit = false;
    bool _LightBlocker = false;
};

}  // namespace scripts
