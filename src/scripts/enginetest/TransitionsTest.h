// Scene 43's driver: keeps three sprites going back and forth, puts three actors under colour
// filters (grey, a hue turn, a tint), shows an on-screen joystick, and lets the controls pick a
// scene transition ("left" / "right"), replay the scene with it ("enter"), pick a post-processing
// effect ("up" / "down") and turn it on or off ("1"). A label names the current transition and
// effect and the joystick's distance and direction; each change is traced too, so a run can be
// checked. What was picked is kept in game attributes, so it survives the replays.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::graphics {
class G;
namespace fonts {
class Label;
}
namespace shaders {
class BasicShader;
}
namespace transitions {
class Transition;
}
}  // namespace com::quorbel::graphics
namespace com::quorbel::models {
class Joystick;
}

namespace scripts::enginetest {

class TransitionsTest : public com::quorbel::behavior::SceneScript {
public:
    using TransitionPtr = std::shared_ptr<com::quorbel::graphics::transitions::Transition>;
    using EffectPtr = std::shared_ptr<com::quorbel::graphics::shaders::BasicShader>;

    TransitionsTest(std::int32_t unused, com::quorbel::Engine* engine);
    ~TransitionsTest() override;

    void init() override;

    Dyn _Plain;

    // One way of replaying the scene: the leave and enter transitions it plays (either may be
    // null: no cover on the way out, or the new scene shown at once).
    struct TransitionKind {
        const char* name;
        TransitionPtr (*leave)(double duration);
        TransitionPtr (*enter)(double duration);
    };
    struct EffectKind {
        const char* name;
        EffectPtr (*make)();
    };
    static const TransitionKind TRANSITIONS[];
    static const std::size_t TRANSITION_COUNT;
    static const EffectKind EFFECTS[];
    static const std::size_t EFFECT_COUNT;

    // Seconds for each half of a replay (the leave, then the enter transition).
    static constexpr double DURATION = 0.5;
    static constexpr std::int32_t JOYSTICK = 1;
    static constexpr double JOYSTICK_X = 272, JOYSTICK_Y = 192;
    // The runners' travel, in pixels from their start, and their speeds per 10 ms step.
    static constexpr double TRAVEL = 180;
    static constexpr double SPEEDS[] = {1, 1.5, 2};
    // Actors of the scene: the runners, the three filtered swatches.
    static constexpr std::int32_t FIRST_RUNNER = 0, FIRST_SWATCH = 3;

    // The selection as the game attributes hold it; indexes wrap into range.
    static std::size_t transitionIndex();
    static std::size_t effectIndex();
    static bool effectOn();

private:
    void step();
    void drawScene(com::quorbel::graphics::G& g);
    void pickTransition(int by);
    void pickEffect(int by);
    void toggleEffect();
    void replay();
    void applyEffect();
    void pollJoystick();
    void updateLabel();

    std::shared_ptr<com::quorbel::graphics::fonts::Label> label;
    EffectPtr effect;
    std::weak_ptr<com::quorbel::models::Joystick> joystick;
    std::int64_t steps = 0;
    std::int32_t play = 0;
    std::string joystickText;
};

}  // namespace scripts::enginetest
