// IsometricUtils: its random draws. The normal random draws of the combat rolls, colour channels,
// distances between actors and points, the shared-sector tests and listener registration on engine
// actors.
#include "isometric/geom/IsometricUtils.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/core/OrvintIsometric.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <string>

using com::quorbel::models::Actor;

namespace {

// A standard normal deviate by the polar method; the second of each pair waits in z2 for the
// next draw of either random operation.
double standardNormal() {
    auto& s = IsometricUtils::state();
    double z;
    if (s.generated) {
        s.generated = false;
        z = s.z2;
    } else {
        double u, v, q;
        do {
            u = 2 * platform::core::Random::next() - 1;
            v = 2 * platform::core::Random::next() - 1;
            q = u * u + v * v;
        } while (!(q > 0 && q < 1));
        const double f = std::sqrt(-2 * std::log(q) / q);
        z = u * f;
        s.z2 = v * f;
        s.generated = true;
    }
    s.last_z = z;
    return z;
}

// The actor's grid x and y: the engine position to the nearest whole pixel plus the isometric
// origin, the strip of the engine x taken off (in every layout).
double gridX(Actor& a) {
    const auto& iso = OrvintIsometric::state();
    const double x = a.getX();
    const double strip = std::floor(x / iso.gridWidth);
    return x + a.ioriginX - strip * iso.gridWidth;
}

double gridY(Actor& a) { return a.getY() + a.ioriginY; }

bool traceMissing(const char* operation, const IsometricUtils::ActorPtr& a, const IsometricUtils::ActorPtr& b) {
    if (a && b) return false;
    TRACE(std::string(operation) + ": null actor");
    return true;
}

}  // namespace

// ==== Random draws ====

double IsometricUtils::randomNormal(double mean, double spread) { return mean + standardNormal() * spread; }

double IsometricUtils::pnSkewRandomNormal(double mean, double positiveSpread, double negativeSpread, double shift) {
    const double z = standardNormal();
    return (shift + z) * (z > 0 ? positiveSpread : negativeSpread) + mean;
}

// ==== Colours ====

// Shifted as unsigned words, which gives the signed layout's bits without overflow.
std::int32_t IsometricUtils::getColorRGBA(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a) {
    const std::uint32_t c = (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) |
                            std::uint32_t(b);
    return static_cast<std::int32_t>(c);
}

std::int32_t IsometricUtils::getRed(std::int32_t c) { return (c >> 16) & 255; }

std::int32_t IsometricUtils::getGreen(std::int32_t c) { return (c >> 8) & 255; }

std::int32_t IsometricUtils::getBlue(std::int32_t c) { return c & 255; }

std::int32_t IsometricUtils::getAlpha(std::int32_t c) { return std::int32_t(std::uint32_t(c) >> 24); }

// ==== Distances ====

double IsometricUtils::XYDistanceBetweenActors(const ActorPtr& a, const ActorPtr& b) {
    if (traceMissing("XYDistanceBetweenActors", a, b)) return 0;
    const double dx = gridX(*a) - gridX(*b);
    const double dy = gridY(*a) - gridY(*b);
    return std::sqrt(dy * dy + dx * dx);
}

double IsometricUtils::XYZDistanceBetweenActors(const ActorPtr& a, const ActorPtr& b) {
    if (traceMissing("XYZDistanceBetweenActors", a, b)) return 0;
    const double dx = gridX(*a) - gridX(*b);
    const double dy = gridY(*a) - gridY(*b);
    const double dz = a->gridZ - b->gridZ;
    return std::sqrt(dz * dz + (dy * dy + dx * dx));
}

double IsometricUtils::XYZDistanceBetweenPoints(double x1, double y1, double z1, double x2, double y2, double z2) {
    return std::sqrt((z2 - z1) * (z2 - z1) + ((y2 - y1) * (y2 - y1) + (x2 - x1) * (x2 - x1)));
}

// ==== Sector tests ====

bool IsometricUtils::sameSectorAs(const ActorPtr& a, const ActorPtr& b) {
    if (traceMissing("sameSectorAs", a, b)) return false;
    if (!a->sectorData || !b->sectorData) return false;
    const auto& theirs = *b->sectorData;
    for (std::int32_t id : *a->sectorData) {
        if (std::find(theirs.begin(), theirs.end(), id) != theirs.end()) return true;
    }
    return false;
}

// ==== Listener registration ====

void IsometricUtils::addWhenKilledListener(const ActorPtr& actor, const Dyn& listener) {
    if (!actor) {
        TRACE("addWhenKilledListener: null actor");
        return;
    }
    // A destroyed actor has no list left to join.
    if (!actor->whenKilledListeners.isArray()) return;
    actor->whenKilledListeners.push(listener);
}

void IsometricUtils::addCollisionListener(const ActorPtr& actor, const Dyn& listener) {
    if (!actor) {
        TRACE("addCollisionListener: null actor");
        return;
    }
    if (!actor->collisionListeners.isArray()) return;
    actor->collisionListeners.push(listener);
    actor->collisionListenerCount += 1;
}
