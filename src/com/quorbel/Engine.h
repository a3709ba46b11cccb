// The engine's class-wide state that start-up fills before the engine object exists: the asset
// scale chosen by Universal's screen set-up, the stage and the screen scale. The engine object
// itself (scenes, the frame loop) is built on top of these statics.
#pragma once

#include <string>

namespace platform::display {
class Stage;
}

namespace com::quorbel {

class Engine {
public:
    // The asset scale: 1, 1.5, 2, 3 or 4, and its folder word ("1x" ... "4x").
    static inline double SCALE = 1.0;
    static inline std::string IMG_BASE = "1x";
    // The stage the root display object is on (non-owning).
    static inline platform::display::Stage* stage = nullptr;
    static inline double screenScaleX = 1.0;
    static inline double screenScaleY = 1.0;
    // Physics debug drawing, switched by the configuration's "debugDraw".
    static inline bool DEBUG_DRAW = false;
};

}  // namespace com::quorbel
