#include "platform/core/Random.h"

#include <random>

namespace platform::core {

namespace {
struct RandomState {
    std::uint64_t seed;
    std::mt19937_64 engine;
    RandomState() : seed((static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()), engine(seed) {}
};

RandomState& randomState() {
    static RandomState s;
    return s;
}
}  // namespace

double Random::next() {
    // The top 53 bits make every double in [0,1) of that spacing equally likely; 1 is never hit.
    return static_cast<double>(randomState().engine() >> 11) * 0x1.0p-53;
}

void Random::seed(std::uint64_t seed) {
    randomState().seed = seed;
    randomState().engine.seed(seed);
}

void Random::reset() { randomState().engine.seed(randomState().seed); }

std::uint64_t Random::currentSeed() { return randomState().seed; }

}  // namespace platform::core
