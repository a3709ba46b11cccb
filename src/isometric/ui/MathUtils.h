// Range tests for behaviour scripts, by name with any values (each read as EasyMath::numberOf
// reads it). The bounds are not reordered: with low above high nothing lies between; NaN never does.
#pragma once

class MathUtils {
public:
    // low <= value <= high.
    static bool between(double value, double low, double high) { return value >= low && value <= high; }
    // low < value < high.
    static bool strictlyBetween(double value, double low, double high) { return value > low && value < high; }
};
