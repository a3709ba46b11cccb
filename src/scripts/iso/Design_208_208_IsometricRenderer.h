// The scene behaviour "Isometric Renderer": the per-frame driver of the isometric draw stack. Once
// the room is ready it advances the draw stack once per drawn frame; it decides at "Initialize"
// whether the room is dark (lighting the player's lamp or freezing the stack), counts the frames
// it advanced each second as "FPS", leaves for the console on Command+escape and for the error
// screen as soon as the isometric engine has reported an error.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_208_208_IsometricRenderer : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;

    static constexpr std::int32_t ERROR_SCENE = 33;
    static constexpr std::int32_t CONSOLE_SCENE = 6;
    // Covers the screen while an error waits for a running transition to end.
    static constexpr std::int32_t WAIT_FILL = 0xDFF9D1;

    Design_208_208_IsometricRenderer(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_Initialize();

    // The three listeners' bodies, each doing nothing while the behaviour is disabled.
    void drawFrame(com::quorbel::graphics::G* g);
    void countSecond();
    void escapePressed(bool pressed);

    double _FPS = 0;
    double _Frames = 0;
    double _Seconds = 0;
    bool _Ready = false;
    Dyn _sh;
    bool _InDark = false;
    // A number, or a map text such as "1": read by its number value.
    Dyn DarknessBit{0.0};
    Dyn _PVar;
    double _gx = 0, _gy = 0, _gz = 0, _sx = 0, _sy = 0;
    Dyn _sh2, _sh3, _sh4;
    std::string _m;
};

}  // namespace scripts
