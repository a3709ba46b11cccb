// The lighting of lit actors by light-source actors: the two lists of them, the scene-wide cap on
// a light's reach, the plane and direction numbering of the 18 light slots (slot = plane * 6 +
// direction) with the tables the modes read, the lazy update (flag now, recompute in the next
// bucket draw pass) and the seven illumination modes. Static state only; main thread. The lists
// are kept by IsometricActor's registration operations; the bucket draw stack recomputes the
// flagged actors it draws and draws their light images; scripts reach everything by name.
//
// Sources: IsometricLight.cpp (state, tables, registries, updates, dispatch, registration by
// name), IsometricLightModes.cpp (the side, direction and spot tests and the modes).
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
    // The slot of a plane and a direction; wide, so a stray plane from a script cannot overflow.
    static constexpr std::int64_t slotOf(std::int32_t plane, std::int32_t direction) {
        return std::int64_t(plane) * NUM_DIRS + direction;
    }

    // One light source's values for one recomputation, read once per source rather than once per
    // sample point.
    struct Source {
        double gx = 0, gy = 0, gz = 0;  // grid position
        double lx = 0, ly = 0, lz = 0;  // light point
        double qx = 0, qy = 0, qz = 0;  // light centre, where floors and sight are tested from
        double reach = 0, specular = 0, power = 0;
        bool directional = false;
        double dirX = 0, dirY = 0, dirZ = 0, dirA = 0;
    };

    struct State {
        // In registration order. The lists refer to the actors and own none of them: an actor
        // gone meanwhile reads as null by name and is skipped by whoever walks them.
        std::vector<std::weak_ptr<com::quorbel::models::Actor>> illuminates;
        std::vector<std::weak_ptr<com::quorbel::models::Actor>> illuminable;
        // The cap on every light's reach, in grid pixels: a map's read sets it, and the map
        // keeps what its read set for when it becomes current.
        double sceneLightReach = 4096;
        // By plane: the face normal, and the sample point in actor widths and heights.
        std::vector<std::vector<double>> pNormals = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
        std::vector<double> xOffsets = {0.5, 1.0, 0.5};
        std::vector<double> yOffsets = {1.0, 0.5, 0.5};
        // The direction images of modes 0 and 2 and of mode 1; a dark image takes 1 - light.
        std::vector<std::int32_t> dirs0 = {DIR_U, DIR_R, DIR_D, DIR_L, DIR_K};
        std::vector<bool> dark0 = {false, false, false, false, true};
        std::vector<std::int32_t> dirs1 = {DIR_F, DIR_K};
        std::vector<bool> dark1 = {false, true};
        // Mode 2's shift of the sample point per plane * 5 + position in dirs0 (widths, heights,
        // tile depths).
        std::vector<double> kXOffset = {0, 0.4, 0, -0.4, 0, 0, 0, 0, 0, 0, 0, 0.4, 0, -0.4, 0};
        std::vector<double> kYOffset = {0, 0, 0, 0, 0, 0, -0.4, 0, 0.4, 0, -0.4, 0, 0.4, 0, 0};
        std::vector<double> kZOffset = {0.4, 0, -0.4, 0, 0, 0.4, 0, -0.4, 0, 0, 0, 0, 0, 0, 0};
        // Mode 1's four corners per plane * 4 + corner, same units.
        std::vector<double> kXOffset2 = {-0.4, 0.4, 0.4, -0.4, 0, 0, 0, 0, -0.4, 0.4, 0.4, -0.4};
        std::vector<double> kYOffset2 = {0, 0, 0, 0, 0.4, -0.4, -0.4, 0.4, -0.4, -0.4, 0.4, 0.4};
        std::vector<double> kZOffset2 = {0.4, 0.4, -0.4, -0.4, 0.4, 0.4, -0.4, -0.4, 0, 0, 0, 0};
        // ---- kept between recomputations, not reached by name ----
        std::vector<Source> sources;
    };
    static State& state();
    static void resetStatics();

    // ---- registries and updates (IsometricLight.cpp) ----
    // New empty lists; the actors' own flags are left alone.
    static void resetLightSystem();
    // Opacity 0 in all 18 slots (planes 0..2 x directions 0..5), through setLightOpacity.
    static void resetLights(const ActorPtr& actor);
    // Any value is taken as it is.
    static void setLightReach(double reach) { state().sceneLightReach = reach; }
    // Marks only: the draw stack's light flag and every registered actor's update flag. The new
    // light shows after the next bucket draw pass.
    static void updateAllLights();
    // The same for the registered actors of shown sectors inside the camera's view box (its lower
    // edges a tile lower on the axes the camera is moving down).
    static void updateViewboxLights();
    // At once, every registered actor that is lit (a light image or actor, or a mode above 2), in
    // registry order; the update flags are neither read nor cleared.
    static void forceLightUpdate();
    // At once, every actor of `illuminable` by its mode; IL05 for a mode outside 0..6, and on
    // with the next one.
    static void doLightUpdate();
    // One actor by its mode; IL02 for a mode outside 0..6, and nothing changes.
    static void doOneLightUpdate(const ActorPtr& actor);

    // ---- tests and modes (IsometricLightModes.cpp) ----
    // The light point lies on the side the plane faces (XZ: +y, YZ: +x, XY: up). dir is not read.
    static bool checkPlaneOnly(const ActorPtr& actor, const ActorPtr& light, std::int32_t plane, std::int32_t dir);
    // The side test, then the direction test of the plane.
    static bool checkPlane(const ActorPtr& actor, const ActorPtr& light, std::int32_t plane, std::int32_t dir);
    static bool checkXZDir(const ActorPtr& actor, const ActorPtr& light, std::int32_t dir);
    static bool checkYZDir(const ActorPtr& actor, const ActorPtr& light, std::int32_t dir);
    static bool checkXYDir(const ActorPtr& actor, const ActorPtr& light, std::int32_t dir);
    // The spot factor: 1 on the cone's axis, 0 at its half-angle (at least 1 degree), negative
    // beyond; -100 for a light without direction, 1 when the light point is the actor's position.
    static double checkDirectionalLight(const ActorPtr& actor, std::int32_t plane, const ActorPtr& light);
    // The share of a light the blockers of its ray let through: 1 minus the sum of their
    // shadowMultipliers, 0 once the sum reaches 1.
    static double unshadowedShare(const std::vector<ActorPtr>& blockers);
    // Mode 0: U, R, D, L, K images of each lit plane from its sample point, side and direction.
    static void illuminateActor0(const ActorPtr& actor);
    // Mode 1: F and K images, the mean of four corner points (each clamped).
    static void illuminateActor1(const ActorPtr& actor);
    // Mode 2: as mode 0, each image from its own shifted point and the side test alone.
    static void illuminateActor2(const ActorPtr& actor);
    // Modes 3 to 6: one unclamped value per flagged plane, shown as the image actor's light step
    // (3: XY; 4: XZ on imageActor and YZ on imageActor2; 5: XZ; 6: YZ).
    static void illuminateActor3(const ActorPtr& actor);
    static void illuminateActor4(const ActorPtr& actor);
    static void illuminateActor5(const ActorPtr& actor);
    static void illuminateActor6(const ActorPtr& actor);
};
