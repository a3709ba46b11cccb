// The free-standing isometric object of a raw image, set up on "Initialize", that may fall: with
// "Z Gravity" it is subject to z gravity and other actors can stand on it. "Ready" at once.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_196_196 : public com::quorbel::behavior::ActorScript {
public:
    using Dyn = platform::core::Dynamic;

    Design_196_196(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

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
