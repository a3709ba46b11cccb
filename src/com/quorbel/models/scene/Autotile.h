// The bits naming the eight neighbour directions of an autotile cell; a set bit means the cell is
// open towards that neighbour. Corners run clockwise from the upper left, then the sides
// clockwise from the left; a flag byte is their sum, 0 to 255.
#pragma once

#include <cstdint>

namespace com::quorbel::models::scene {

class Autotile {
public:
    static constexpr std::int32_t NO_AUTOTILE_DATA = 0;
    static constexpr std::int32_t CORNER_TL = 1;
    static constexpr std::int32_t CORNER_TR = 2;
    static constexpr std::int32_t CORNER_BR = 4;
    static constexpr std::int32_t CORNER_BL = 8;
    static constexpr std::int32_t SIDE_L = 16;
    static constexpr std::int32_t SIDE_T = 32;
    static constexpr std::int32_t SIDE_R = 64;
    static constexpr std::int32_t SIDE_B = 128;
};

}  // namespace com::quorbel::models::scene
