// The devtools test game's scene 270, "Block Probe": beside "Editor Behavior" it chooses blocks by
// the editor's attributes and presses the editor's own controls, one a step: a block carrying the
// kill-event test and a plain one placed, deleted, deleted again where nothing is, and a stacked
// pair of the tagged kind deleted twice. It answers the kill-event test's "T" with a trace and
// traces the live blocks after each press, then ends the run.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace scripts::enginetest {

class BlockProbe : public com::quorbel::behavior::SceneScript {
public:
    static constexpr const char* NAME = "Block Probe";

    BlockProbe(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void _customEvent_T();
    void tick();

private:
    int step_ = 0;
    int kills_ = 0;
    std::string held_;
};

}  // namespace scripts::enginetest
