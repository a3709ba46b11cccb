// The arrow controls as the player's walking direction: the held arrows as a 4-bit motion code
// ("up" 1, "right" 2, "down" 4, "left" 8), its keypad direction and its grid vector, and the
// vector pointing straight back from a keypad direction. Constant tables only; an index outside a
// table gives 0.
#pragma once

#include <array>
#include <cstdint>

namespace scripts {

class Macros {
public:
    // By motion code 0..15. Diagonal components are the literal 0.707, so the vectors are a
    // little shorter than 1; callers that need a unit vector normalise.
    static constexpr std::array<std::int32_t, 16> dirCodes = {0, 8, 6, 9, 2, 0, 3, 0, 4, 7, 0, 0, 1, 0, 0, 0};
    static constexpr std::array<double, 16> xKeyDirs = {0,     -0.707, 0.707, 0, 0.707, 0, 1, 0,
                                                        -0.707, -1,    0,     0, 0,     0, 0, 0};
    static constexpr std::array<double, 16> yKeyDirs = {0,     -0.707, -0.707, -1, 0.707, 0, 0, 0,
                                                        0.707, 0,      0,      0,  1,     0, 0, 0};
    // By keypad direction 0..9: the walking vector of that direction reversed.
    static constexpr std::array<double, 10> xDirs = {0, 0, -0.707, -1, 0.707, 0, -0.707, 1, 0.707, 0};
    static constexpr std::array<double, 10> yDirs = {0, -1, -0.707, 0, -0.707, 0, 0.707, 0, 0.707, 1};

    // The arrows held now, read afresh on every call.
    static std::int32_t motionCode();
    static std::int32_t directionCode(std::int32_t code);
    static double xDirKey(std::int32_t code);
    static double yDirKey(std::int32_t code);
    static double xDir(std::int32_t direction);
    static double yDir(std::int32_t direction);
};

}  // namespace scripts
