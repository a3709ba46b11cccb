// Vertical motion of isometric engine actors: a gravity pass and a velocity pass over the
// registry of isometric actors (landing on the floors of the floor grid, ramps included, and
// stopping under floors above), the floor probe, and the height-overlap test of two actors.
// Static state only; main thread. A scene behaviour runs the gravity pass, then the velocity
// pass, once per logic step; the scripting facade forwards the rest.
#pragma once

#include <memory>

namespace com::quorbel::models {
class Actor;
}

class IsometricPhysics {
public:
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;

    // The reach of the floor probe along x and y, and the gap kept between an actor's top and a
    // floor above that stopped it, in grid pixels.
    static constexpr double FLOOR_PROBE = 4.0;
    static constexpr double CEILING_GAP = 0.01;

    struct State {
        // Subtracted, over the step size squared, from the vertical velocity of every actor with
        // z gravity in each gravity pass.
        double gravityZ = 0;
    };
    static State& state();
    static void resetStatics();

    static double getGravityX();
    static double getGravityY();
    static double getGravityZ();
    // The engine's scene gravity (x, y), then gravityZ.
    static void setIsometricGravity(double gx, double gy, double gz);

    // Every registered actor with z gravity: velocity -= gravityZ / stepSize^2.
    static void gravityIteration();
    // Every registered actor with z gravity moves by velocity / stepSize; one that lands on floors
    // lands on the first floor its base crosses (ramps included) or stops under the first floor
    // above that its top would reach.
    static void velocityIteration();

    // A floor under (x, y), (x +- d, y) or (x, y +- d) on level floor(z / tileDepth).
    static bool zzGetFloor(double x, double y, double z, double d);
    // The two actors' vertical extents overlap (touching counts).
    static bool zzCollision(const ActorPtr& a, const ActorPtr& b);
};
