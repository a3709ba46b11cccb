// The actor behaviour that makes its actor a wall piece of the isometric world (isometric type
// 1), drawn by an image actor or a raw image, with an optional second image actor and light
// blocking; it sets up in init, from the actor type's values, and shouts "Ready" at once.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_209_209 : public com::quorbel::behavior::ActorScript {
public:
    using Dyn = platform::core::Dynamic;

    Design_209_209(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    // The whole set-up, run again on every call.
    void setUp();

    double XOffset = 64;
    double YOffset = 128;
    Dyn ImageActor;
    double DrawStackOffset = 0;
    bool ZGravity = false;
    double XOrigin = 32;
    double YOrigin = 32;
    double MaxZBound = 32;
    std::string ImageFile;
    bool UseImageFile = false;
    bool AnimationBit = false;
    bool _FullBit = false;
    Dyn _SecondaryImage;
    bool _LightBlocker = false;
};

}  // namespace scripts
