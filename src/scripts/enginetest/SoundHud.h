// The sound test game's stand-in for the game's "HUD Behavior": every message said to it by name
// is one trace line, so that a transcript shows what the sound code tells the HUD.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace scripts::enginetest {

class SoundHud : public com::quorbel::behavior::SceneScript {
public:
    SoundHud(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override {}
    void forwardMessage(const std::string& message) override;
};

}  // namespace scripts::enginetest
