// The devtools test game's scene 272, "Palette Probe": beside "Editor Behavior", three palette
// blocks: one whose image actor type carries "Palette Behavior" (the generator hands its type to
// the image actor), one that carries it itself and is not isometric (its own actor serves), one
// with neither (the generator says so once). Once the hand-overs are due it traces each block's
// image actor and the type handed to it; then, as the input script clicks and presses Enter, each
// change of the editor's selection and each block placed; it ends the run after the last press.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace scripts::enginetest {

class PaletteProbe : public com::quorbel::behavior::SceneScript {
public:
    static constexpr const char* NAME = "Palette Probe";

    PaletteProbe(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void handOvers();
    void watch();

private:
    std::string last_;
    std::string placed_;
    int ticks_ = 0;
};

}  // namespace scripts::enginetest
