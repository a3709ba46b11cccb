// IsometricLight: its modes.
// Sections: side, direction and spot tests · one source's light at a sample point · modes 0 to 2
// (slot opacities) · modes 3 to 6 (light steps).
//
// A recomputation reads each light source once (its positions, reach and cone), then, per sample
// point, tests only what depends on the point: the floor between it and the light's centre, and
// in modes 3 to 6 the line of sight. The tests that depend on the source alone (reach, side,
// direction, spot) are made once per source and plane. Blockers never shade modes 0 to 2: the
// ray cast that would list them is retired and lists none, so it is not asked.
#include "isometric/light/IsometricLight.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

using com::quorbel::models::Actor;
using ActorPtr = IsometricLight::ActorPtr;
using Source = IsometricLight::Source;

namespace {

constexpr const char* ISOMETRIC_LIGHT_MODES_CLASS = "IsometricLight";

// ---- side, direction and spot tests ----

struct Point3 {
    double x = 0, y = 0, z = 0;
};

bool sideOf(std::int32_t plane, const Point3& l, const Point3& g) {
    switch (plane) {
        case IsometricLight::PLANE_XZ: return l.y > g.y;
        case IsometricLight::PLANE_YZ: return l.x > g.x;
        case IsometricLight::PLANE_XY: return l.z >= g.z;
        default: return false;
    }
}

// On screen +x runs down to the right and +y down to the left: on the YZ face right means a
// smaller y, and on the top face up means a smaller y.
bool dirXZ(std::int32_t dir, const Point3& l, const Point3& g) {
    switch (dir) {
        case IsometricLight::DIR_U: return l.z >= g.z;
        case IsometricLight::DIR_R: return l.x >= g.x;
        case IsometricLight::DIR_D: return l.z <= g.z;
        case IsometricLight::DIR_L: return l.x <= g.x;
        case IsometricLight::DIR_K:
        case IsometricLight::DIR_F: return true;
        default: return false;
    }
}

bool dirYZ(std::int32_t dir, const Point3& l, const Point3& g) {
    switch (dir) {
        case IsometricLight::DIR_U: return l.z >= g.z;
        case IsometricLight::DIR_R: return l.y <= g.y;
        case IsometricLight::DIR_D: return l.z <= g.z;
        case IsometricLight::DIR_L: return l.y >= g.y;
        case IsometricLight::DIR_K:
        case IsometricLight::DIR_F: return true;
        default: return false;
    }
}

bool dirXY(std::int32_t dir, const Point3& l, const Point3& g) {
    switch (dir) {
        case IsometricLight::DIR_U: return l.y <= g.y;
        case IsometricLight::DIR_R: return l.x >= g.x;
        case IsometricLight::DIR_D: return l.y >= g.y;
        case IsometricLight::DIR_L: return l.x <= g.x;
        case IsometricLight::DIR_K:
        case IsometricLight::DIR_F: return true;
        default: return false;
    }
}

bool planeAndDir(std::int32_t plane, std::int32_t dir, const Point3& l, const Point3& g) {
    if (!sideOf(plane, l, g)) return false;
    switch (plane) {
        case IsometricLight::PLANE_XZ: return dirXZ(dir, l, g);
        case IsometricLight::PLANE_YZ: return dirYZ(dir, l, g);
        case IsometricLight::PLANE_XY: return dirXY(dir, l, g);
        default: return false;
    }
}

double spotFactor(double dirX, double dirY, double dirZ, double halfAngle, const Point3& l, const Point3& g) {
    const double dx = -dirX, dy = -dirY, dz = -dirZ;
    const double vx = l.x - g.x, vy = l.y - g.y, vz = l.z - g.z;
    const double dLength = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (dLength == 0) return -100;
    const double vLength = std::sqrt(vx * vx + vy * vy + vz * vz);
    if (vLength == 0) return 1;
    const double a = std::max(1.0, halfAngle);
    // Clamped: rounding may leave the cosine of a point on the axis just above 1.
    const double cosine = std::clamp((dx * vx + dy * vy + dz * vz) / (dLength * vLength), -1.0, 1.0);
    const double theta = std::acos(cosine) * 180 / std::numbers::pi;
    return (a - theta) / a;
}

Point3 gridOf(const ActorPtr& a) {
    return {IsometricActor::gridActorX(a), IsometricActor::gridActorY(a), IsometricActor::gridActorZ(a)};
}
Point3 lightPointOf(const ActorPtr& a) {
    return {IsometricActor::gridActorLX(a), IsometricActor::gridActorLY(a), IsometricActor::gridActorLZ(a)};
}

bool bothThere(const ActorPtr& actor, const ActorPtr& light, const char* operation) {
    if (actor && light) return true;
    TRACE_CLASS(ISOMETRIC_LIGHT_MODES_CLASS, std::string(operation) + ": needs an actor and a light; false");
    return false;
}

// ---- one source's light at a sample point ----

// The lit actor as the modes read it.
struct Target {
    Point3 g;       // grid position
    Point3 corner;  // grid corner: the position less the origin offsets
    double width = 0, height = 0, tileDepth = 0;
};

Target targetOf(const ActorPtr& a) {
    Target t;
    t.g = gridOf(a);
    t.corner = {t.g.x - a->ioriginX, t.g.y - a->ioriginY, t.g.z};
    t.width = a->getWidth();
    t.height = a->getHeight();
    t.tileDepth = OrvintIsometric::state().tileDepth;
    return t;
}

// Every live light source, read once.
const std::vector<Source>& gatherSources() {
    auto& s = IsometricLight::state();
    s.sources.clear();
    const double tileDepth = OrvintIsometric::state().tileDepth;
    for (const auto& held : s.illuminates) {
        const auto light = held.lock();
        if (!light) continue;
        Source src;
        const Point3 g = gridOf(light), l = lightPointOf(light);
        src.gx = g.x, src.gy = g.y, src.gz = g.z;
        src.lx = l.x, src.ly = l.y, src.lz = l.z;
        src.qx = l.x - light->ioriginX + light->getWidth() / 2;
        src.qy = l.y - light->ioriginY + light->getHeight() / 2;
        src.qz = l.z + tileDepth / 2;
        src.reach = light->lightReach;
        src.specular = light->lightSpecular;
        src.power = light->lightPower;
        src.directional = light->direction;
        src.dirX = light->directionX, src.dirY = light->directionY, src.dirZ = light->directionZ;
        src.dirA = light->directionA;
        s.sources.push_back(src);
    }
    return s.sources;
}

enum class Side { PlaneAndDirection, PlaneOnly };

// What one source gives a plane and direction before the sample point is known: whether it
// reaches at all, and its falloff times its strength and spot factor.
struct Reach {
    bool reaches = false;
    double light = 0;
};

Reach reachOf(const Target& a, const Source& s, std::int32_t plane, std::int32_t dir, Side side) {
    // A light of no reach adds nothing (its falloff would be 0 / 0 at its own position).
    if (!(s.reach > 0)) return {};
    const double dx = a.g.x - s.gx, dy = a.g.y - s.gy, dz = a.g.z - s.gz;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A distance equal to the limit passes; one that is no number does not.
    if (!(d <= s.reach) || !(d <= IsometricLight::state().sceneLightReach)) return {};
    const Point3 l{s.lx, s.ly, s.lz};
    const bool facing = side == Side::PlaneOnly ? sideOf(plane, l, a.g) : planeAndDir(plane, dir, l, a.g);
    if (!facing) return {};
    double spot = 1;
    if (s.directional) {
        spot = spotFactor(s.dirX, s.dirY, s.dirZ, s.dirA, l, a.g);
        if (!(spot > 0)) return {};
    }
    // The light's own reach sets the falloff, also where the scene's cap is the smaller.
    return {true, std::pow(1 - d / s.reach, s.specular) * s.power * spot};
}

bool floorBetween(const Point3& p, const Source& s) {
    return IsometricUtils::floorsBetween(p.x, p.y, p.z, s.qx, s.qy, s.qz);
}

// What the retired ray cast lists between a sample point and a light.
const std::vector<ActorPtr>& noBlockers() {
    static const std::vector<ActorPtr> none;
    return none;
}

// Modes 0 to 2: the sum over every source at one sample point.
double blockedSum(const Target& a, const Point3& p, std::int32_t plane, std::int32_t dir, Side side) {
    double sum = 0;
    for (const Source& s : IsometricLight::state().sources) {
        const Reach r = reachOf(a, s, plane, dir, side);
        if (!r.reaches || floorBetween(p, s)) continue;
        sum += r.light * IsometricLight::unshadowedShare(noBlockers());
    }
    return sum;
}

// Modes 3 to 6: the sum over every source in sight of one sample point.
double sightSum(const Target& a, const Point3& p, std::int32_t plane) {
    double sum = 0;
    for (const Source& s : IsometricLight::state().sources) {
        const Reach r = reachOf(a, s, plane, IsometricLight::DIR_K, Side::PlaneOnly);
        if (!r.reaches || floorBetween(p, s)) continue;
        if (IsometricUtils::xyzCanSeexyz(p.x, p.y, p.z, s.qx, s.qy, s.qz)) sum += r.light;
    }
    return sum;
}

double at(const std::vector<double>& table, std::size_t i) { return i < table.size() ? table[i] : 0; }
bool flagAt(const std::vector<bool>& table, std::size_t i) { return i < table.size() && table[i]; }

Point3 samplePoint(const Target& a, std::int32_t plane) {
    const auto& s = IsometricLight::state();
    return {a.corner.x + a.width * at(s.xOffsets, std::size_t(plane)),
            a.corner.y + a.height * at(s.yOffsets, std::size_t(plane)), a.corner.z + a.tileDepth / 2};
}

// The slot has a light actor or a light image to show the value.
bool slotFilled(const Actor& a, std::int64_t slot) {
    if (slot < 0) return false;
    const auto i = std::size_t(slot);
    return (a.lightActor && i < a.lightActor->size() && !(*a.lightActor)[i].expired()) ||
           (a.lightImage && i < a.lightImage->size() && (*a.lightImage)[i]);
}

bool litOrReport(const ActorPtr& actor, const char* code, const char* operation) {
    if (!actor) {
        TRACE_CLASS(ISOMETRIC_LIGHT_MODES_CLASS, std::string(operation) + ": no actor; nothing done");
        return false;
    }
    if (IsometricActor::isLit(actor)) return true;
    IsoErrors::report(code, "Actor " + actor->toString() + " is set as illuminable, but has no light planes.");
    return false;
}

// Modes 0 and 2: the dirs0 images of each lit plane; mode 2 shifts each image's sample point and
// tests the side alone.
void directionImages(const ActorPtr& actor, bool shifted) {
    const auto& s = IsometricLight::state();
    const double level = IsometricActor::getActorLightLevel(actor);
    const Target a = targetOf(actor);
    gatherSources();
    for (std::int32_t plane = 0; plane < IsometricLight::NUM_PLANES; ++plane) {
        if (!IsometricActor::isPlaneLit(actor, plane)) continue;
        const Point3 base = samplePoint(a, plane);
        for (std::size_t j = 0; j < s.dirs0.size(); ++j) {
            const std::int32_t dir = s.dirs0[j];
            if (!slotFilled(*actor, IsometricLight::slotOf(plane, dir))) continue;
            Point3 p = base;
            if (shifted) {
                const std::size_t k = std::size_t(plane) * 5 + j;
                p.x += a.width * at(s.kXOffset, k);
                p.y += a.height * at(s.kYOffset, k);
                p.z += a.tileDepth * at(s.kZOffset, k);
            }
            const double sum = blockedSum(a, p, plane, dir, shifted ? Side::PlaneOnly : Side::PlaneAndDirection);
            const double v = std::max(level, std::clamp(sum, 0.0, 1.0));
            IsometricActor::setLightOpacity(actor, plane, dir, flagAt(s.dark0, j) ? 1 - v : v);
        }
    }
}

}  // namespace

// ---- side, direction and spot tests ----

bool IsometricLight::checkPlaneOnly(const ActorPtr& actor, const ActorPtr& light, std::int32_t plane, std::int32_t) {
    return bothThere(actor, light, "checkPlaneOnly") && sideOf(plane, lightPointOf(light), gridOf(actor));
}

bool IsometricLight::checkPlane(const ActorPtr& actor, const ActorPtr& light, std::int32_t plane, std::int32_t dir) {
    return bothThere(actor, light, "checkPlane") && planeAndDir(plane, dir, lightPointOf(light), gridOf(actor));
}

bool IsometricLight::checkXZDir(const ActorPtr& actor, const ActorPtr& light, std::int32_t dir) {
    return bothThere(actor, light, "checkXZDir") && dirXZ(dir, lightPointOf(light), gridOf(actor));
}

bool IsometricLight::checkYZDir(const ActorPtr& actor, const ActorPtr& light, std::int32_t dir) {
    return bothThere(actor, light, "checkYZDir") && dirYZ(dir, lightPointOf(light), gridOf(actor));
}

bool IsometricLight::checkXYDir(const ActorPtr& actor, const ActorPtr& light, std::int32_t dir) {
    return bothThere(actor, light, "checkXYDir") && dirXY(dir, lightPointOf(light), gridOf(actor));
}

double IsometricLight::checkDirectionalLight(const ActorPtr& actor, std::int32_t, const ActorPtr& light) {
    if (!bothThere(actor, light, "checkDirectionalLight")) return 0;
    return spotFactor(light->directionX, light->directionY, light->directionZ, light->directionA, lightPointOf(light),
                      gridOf(actor));
}

double IsometricLight::unshadowedShare(const std::vector<ActorPtr>& blockers) {
    double total = 0;
    for (const auto& blocker : blockers) {
        if (!blocker) continue;
        total += blocker->shadowMultiplier;
        if (total >= 1) return 0;
    }
    return 1 - total;
}

// ---- modes 0 to 2 ----

void IsometricLight::illuminateActor0(const ActorPtr& actor) {
    if (litOrReport(actor, "IL04", "illuminateActor0")) directionImages(actor, false);
}

void IsometricLight::illuminateActor2(const ActorPtr& actor) {
    if (litOrReport(actor, "IL01", "illuminateActor2")) directionImages(actor, true);
}

void IsometricLight::illuminateActor1(const ActorPtr& actor) {
    if (!litOrReport(actor, "IL03", "illuminateActor1")) return;
    const auto& s = state();
    const double level = IsometricActor::getActorLightLevel(actor);
    const Target a = targetOf(actor);
    const auto& sources = gatherSources();
    for (std::int32_t plane = 0; plane < NUM_PLANES; ++plane) {
        if (!IsometricActor::isPlaneLit(actor, plane)) continue;
        const Point3 base = samplePoint(a, plane);
        Point3 corners[4];
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t i = std::size_t(plane) * 4 + k;
            corners[k] = {base.x + a.width * at(s.kXOffset2, i), base.y + a.height * at(s.kYOffset2, i),
                          base.z + a.tileDepth * at(s.kZOffset2, i)};
        }
        // The full-light and dark images take every light on the plane's side alike: worked out
        // once for both.
        double sharedValue = 0;
        bool shared = false;
        for (std::size_t j = 0; j < s.dirs1.size(); ++j) {
            const std::int32_t dir = s.dirs1[j];
            if (!slotFilled(*actor, IsometricLight::slotOf(plane, dir))) continue;
            const bool anySide = dir == DIR_F || dir == DIR_K;
            double v = sharedValue;
            if (!(anySide && shared)) {
                double sums[4] = {0, 0, 0, 0};
                for (const Source& src : sources) {
                    const Reach r = reachOf(a, src, plane, dir, Side::PlaneAndDirection);
                    if (!r.reaches) continue;
                    // Only the floor test (and the retired blocker ray) starts from each corner.
                    for (std::size_t k = 0; k < 4; ++k) {
                        if (!floorBetween(corners[k], src)) sums[k] += r.light * unshadowedShare(noBlockers());
                    }
                }
                double mean = 0;
                for (double sum : sums) mean += std::clamp(sum, 0.0, 1.0);
                v = std::max(level, 0.25 * mean);
                if (anySide) {
                    sharedValue = v;
                    shared = true;
                }
            }
            IsometricActor::setLightOpacity(actor, plane, dir, flagAt(s.dark1, j) ? 1 - v : v);
        }
    }
}

// ---- modes 3 to 6 ----

namespace {

// The unclamped value of one plane, raised to the actor's least light.
double planeValue(const ActorPtr& actor, const Target& a, std::int32_t plane) {
    return std::max(IsometricActor::getActorLightLevel(actor), sightSum(a, samplePoint(a, plane), plane));
}

// One flagged plane of modes 3, 5 and 6 onto the actor's image actor.
void lightStep(const ActorPtr& actor, std::int32_t plane) {
    if (!IsometricActor::isPlaneLit(actor, plane)) return;
    const Target a = targetOf(actor);
    gatherSources();
    IsometricActor::setLightOpacityA(actor->imageActor.lock(), planeValue(actor, a, plane));
}

}  // namespace

void IsometricLight::illuminateActor3(const ActorPtr& actor) {
    if (litOrReport(actor, "IL06", "illuminateActor3")) lightStep(actor, PLANE_XY);
}

void IsometricLight::illuminateActor5(const ActorPtr& actor) {
    if (litOrReport(actor, "IL08", "illuminateActor5")) lightStep(actor, PLANE_XZ);
}

void IsometricLight::illuminateActor6(const ActorPtr& actor) {
    if (litOrReport(actor, "IL09", "illuminateActor6")) lightStep(actor, PLANE_YZ);
}

void IsometricLight::illuminateActor4(const ActorPtr& actor) {
    if (!litOrReport(actor, "IL07", "illuminateActor4")) return;
    const auto second = actor->imageActor2.lock();
    // Tested before either plane, so nothing is half recorded.
    if (!second) {
        IsoErrors::report("IL10", "Actor " + actor->toString() + " null imageActor2.");
        return;
    }
    const bool xz = IsometricActor::isPlaneLit(actor, PLANE_XZ), yz = IsometricActor::isPlaneLit(actor, PLANE_YZ);
    if (!xz && !yz) return;
    const Target a = targetOf(actor);
    gatherSources();
    // Both values first: switching an animation may reach scripts, which must not see the
    // sources half used.
    const double xzValue = xz ? planeValue(actor, a, PLANE_XZ) : 0;
    const double yzValue = yz ? planeValue(actor, a, PLANE_YZ) : 0;
    if (xz) IsometricActor::setLightOpacityA(actor->imageActor.lock(), xzValue);
    if (yz) IsometricActor::setLightOpacityA(second, yzValue);
}
