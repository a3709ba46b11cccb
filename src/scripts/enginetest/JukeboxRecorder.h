// The devices test game's "Jukebox": plays nothing; every block and event said to it is one line
// of the device log, with its arguments (a sound by its name and id), so tests and transcripts see
// which effects the devices asked for and in which order.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace scripts::enginetest {

class JukeboxRecorder : public com::quorbel::behavior::SceneScript {
public:
    static constexpr const char* NAME = "Jukebox";

    JukeboxRecorder(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override {}
    void forwardMessage(const std::string& message) override;

    static const char* const* messageNames();
};

}  // namespace scripts::enginetest
