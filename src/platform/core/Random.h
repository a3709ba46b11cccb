// The one random source of the system: uniform numbers in [0,1) for the scripting API, the screen
// shake and the transitions. Seedable, so tests and replays see the same numbers. Main thread only.
#pragma once

#include <cstdint>

namespace platform::core {

class Random {
public:
    // The next number in [0, 1).
    static double next();
    // Restarts the sequence from this seed.
    static void seed(std::uint64_t seed);
    // Restarts the sequence from the seed last given (a seed drawn from the system at start-up
    // when none was given).
    static void reset();
    static std::uint64_t currentSeed();
};

}  // namespace platform::core
