// The engine's class-wide state that start-up fills before the engine object exists: the asset
// scale chosen by Universal's screen set-up, the stage and the screen scale. The engine object
// itself (scenes, the frame loop) is built on top of these statics; its other statics join State
// as they are written, the ones that survive a game reload after the marked line.
#pragma once

#include <string>

namespace platform::display {
class Stage;
}

namespace com::quorbel {

class Engine {
public:
    struct State {
        // The asset scale: 1, 1.5, 2, 3 or 4, and its folder word ("1x" ... "4x"); empty until
        // the root display object reaches the stage.
        double SCALE = 1.0;
        std::string IMG_BASE;
        // The stage the root display object is on (non-owning).
        platform::display::Stage* stage = nullptr;
        double screenScaleX = 0.0;
        double screenScaleY = 0.0;
        // Physics debug drawing, switched by the configuration's "debugDraw".
        bool DEBUG_DRAW = false;

        // Survive a reload (resetStatics keeps them):
        bool limitCameraToScene = true;
        bool inFocus = true;
        std::string DOODAD;
        std::string INTERNAL_SHIFT = "iSHIFT";
        std::string INTERNAL_CTRL = "iCTRL";
        bool isIPhoneX = false;
        bool isIPhoneXMax = false;
        bool isIPhoneXR = false;
    };
    static State& state();

    // A game reload: every static back to its start value except the survivors above.
    static void resetStatics();
    // Survivors included (the state registry's test reset).
    static void resetAllStatics();
};

}  // namespace com::quorbel
