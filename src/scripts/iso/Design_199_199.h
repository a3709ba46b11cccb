// The actor behaviour that makes its actor a free-standing isometric object (type 0) drawn from a
// raw image, on "Initialize" (the map placement's values have arrived); "Ready" at once.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_199_199 : public com::quorbel::behavior::ActorScript {
public:
    using Dyn = platform::core::Dynamic;

    Design_199_199(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void _customEvent_Initialize();
    // The whole set-up, run again on every call.
    void setUp();

    double XOffset = 32;
    double YOffset = 16;
    double DrawStackOffset = 0;
    bool ZGravity = false;
    double XOrigin = 0;
    double YOrigin = 0;
    double MaxZBound = 32;
    std::string ImageFile;
};

}  // namespace scripts
