#include "com/quorbel/graphics/Scale.h"

namespace com::quorbel::graphics {

const Scale Scale::_1X(1.0);
const Scale Scale::_1_5X(1.5);
const Scale Scale::_2X(2.0);
const Scale Scale::_3X(3.0);
const Scale Scale::_4X(4.0);

const Scale* Scale::fromString(const std::string& name) {
    if (name == "1.5x") return &_1_5X;
    if (name == "2x") return &_2X;
    if (name == "3x") return &_3X;
    if (name == "4x") return &_4X;
    return &_1X;
}

std::string Scale::toString() const {
    if (value == 1) return "1x";
    if (value == 1.5) return "1.5x";
    if (value == 2) return "2x";
    if (value == 3) return "3x";
    if (value == 4) return "4x";
    return "";
}

}  // namespace com::quorbel::graphics
