// The actor behaviour that makes its actor a floor piece drawn from a raw image (isometric type
// 2), with drawing offsets and origin only, on "Initialize"; "Ready" at once.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_195_195 : public com::quorbel::behavior::ActorScript {
public:
    using Dyn = platform::core::Dynamic;

    Design_195_195(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void _customEvent_Initialize();
    // The whole set-up, run again on every call.
    void setUp();

    double XOffset = 0;
    double YOffset = 0;
    double XOrigin = 0;
    double YOrigin = 0;
    std::string ImageFile;
};

}  // namespace scripts
