// The five asset scales the game's images come in. The configuration's "scales" list and the
// screen set-up compare these by identity: fromString always returns one of the shared five.
#pragma once

#include <string>

namespace com::quorbel::graphics {

class Scale {
public:
    explicit Scale(double value) : value(value) {}

    double value;

    static const Scale _1X;
    static const Scale _1_5X;
    static const Scale _2X;
    static const Scale _3X;
    static const Scale _4X;

    // "1x", "1.5x", "2x", "3x", "4x" (exact); anything else gives _1X.
    static const Scale* fromString(const std::string& name);
    // The name when value is exactly one of the five; empty otherwise.
    std::string toString() const;
};

}  // namespace com::quorbel::graphics
