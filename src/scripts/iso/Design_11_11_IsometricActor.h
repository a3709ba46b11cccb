// The actor behaviour through which a placed character, the player above all, enters the
// isometric engine: a VActor of the named type at the actor's scene position, the player flagged
// when "Flag Player" is set, the actor always simulated 10 ms later and "Ready" shouted to it 10 ms
// after that. The offset, origin and image attributes are the prop set-ups' names, kept settable
// and unread.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_11_11_IsometricActor : public com::quorbel::behavior::ActorScript {
public:
    using Dyn = platform::core::Dynamic;

    Design_11_11_IsometricActor(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    std::string _vactorType = "ketmur";
    bool _FlagPlayer = false;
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
    bool _LightBlocker = false;
};

}  // namespace scripts
