// How the game's logical screen is fitted into the window: a plain int with six named values.
// The configuration turns "scaleMode" into one; Universal's screen set-up acts on it.
#pragma once

#include <string>

namespace com::quorbel::graphics {

class ScaleMode {
public:
    static constexpr int NO_SCALING = 0;
    static constexpr int FULLSCREEN = 1;
    static constexpr int STRETCH_TO_FIT = 2;
    static constexpr int SCALE_TO_FIT_LETTERBOX = 3;
    static constexpr int SCALE_TO_FIT_FILL = 4;
    static constexpr int SCALE_TO_FIT_FULLSCREEN = 5;

    // Exact, case-sensitive names; anything else gives NO_SCALING.
    static int fromString(const std::string& name);
    // "NO_SCALING" for 0 and for every value without a name.
    static std::string toString(int mode);
};

}  // namespace com::quorbel::graphics
