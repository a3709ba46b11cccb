// The lighting of lit actors by light-source actors: the two lists of them, the plane and
// direction numbering of the 18 light slots (slot = plane * 6 + direction), and the reset of an
// actor's slot opacities. Static state only; main thread. The lists are kept by IsometricActor's
// registration operations and walked by the lighting pass; the light model and the update
// passes come with the rendering work.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace com::quorbel::models {
class Actor;
}

class IsometricLight {
public:
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;

    static constexpr std::int32_t PLANE_XZ = 0;
    static constexpr std::int32_t PLANE_YZ = 1;
    static constexpr std::int32_t PLANE_XY = 2;
    static constexpr std::int32_t NUM_PLANES = 3;
    static constexpr std::int32_t DIR_U = 0;
    static constexpr std::int32_t DIR_R = 1;
    static constexpr std::int32_t DIR_D = 2;
    static constexpr std::int32_t DIR_L = 3;
    static constexpr std::int32_t DIR_K = 4;
    static constexpr std::int32_t DIR_F = 5;
    static constexpr std::int32_t NUM_DIRS = 6;

    struct State {
        // In registration order. The lists refer to the actors and own none of them: an actor
        // gone meanwhile reads as null by name and is skipped by whoever walks them.
        std::vector<std::weak_ptr<com::quorbel::models::Actor>> illuminates;
        std::vector<std::weak_ptr<com::quorbel::models::Actor>> illuminable;
        // ---- light reach of the maps ----
        // The cap on every light's reach, in grid pixels: a map's read sets it, and the map
        // keeps what its read set for when it becomes current.
        double sceneLightReach = 4096;
    };
    static State& state();
    static void resetStatics();

    // Opacity 0 in all 18 slots (planes 0..2 x directions 0..5), through setLightOpacity.
    static void resetLights(const ActorPtr& actor);

    // ---- light reach of the maps ----
    // Any value is taken as it is.
    static void setLightReach(double reach) { state().sceneLightReach = reach; }
};
