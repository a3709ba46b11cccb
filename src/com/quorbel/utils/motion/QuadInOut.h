// The quadratic ease-in-out curve: accelerates over the first half, decelerates over the second
// (2t² below one half, 1 − 2(1 − t)² from there). Actor moves and spins use it; share
// Easing::quadInOut.
#pragma once

#include "com/quorbel/utils/motion/EasingFunction.h"

namespace com::quorbel::utils::motion {

class QuadInOut : public EasingFunction {
public:
    double apply(double t) override;
};

}  // namespace com::quorbel::utils::motion
