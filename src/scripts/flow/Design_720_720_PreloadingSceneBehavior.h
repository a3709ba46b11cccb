// The press-to-start scene: after "enter" or a mouse press, three frames of 330 ms tile the screen
// with "@" in fonts 1304, 1305 and 1336, and the fourth tick opens the boot console (scene 6).
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_720_720_PreloadingSceneBehavior : public com::quorbel::behavior::SceneScript {
public:
    static constexpr double TICK_MS = 330;
    static constexpr std::int32_t CONSOLE_SCENE = 6;

    Design_720_720_PreloadingSceneBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    // The periodic tick, the pattern of one frame, and the two inputs.
    void tick();
    void draw(com::quorbel::graphics::G& g);
    void activate();

    // The font of a pattern frame; 0 when `_F` shows none.
    static std::int32_t fontForFrame(double f);

    bool _Done = false;
    double _F = 0;
    double _R = 0;
    double _CVar = 0;
    bool _Active = false;

private:
    // Set when the switch met a running transition: the next tick without one asks again.
    bool switchPending = false;
};

}  // namespace scripts
