// Sections: state · registries · lazy updates · dispatch by mode · registration by name (all of
// IsometricLight's members, whichever file defines them).
#include "isometric/light/IsometricLight.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

using com::quorbel::models::Actor;
using platform::core::Dynamic;

namespace {

constexpr const char* ISOMETRIC_LIGHT_CLASS = "IsometricLight";

}  // namespace

// ---- state ----

IsometricLight::State& IsometricLight::state() {
    // Built on the first call, so code that runs during static initialisation can already use it.
    // Every caller gets the same object.
    static State s;
    return s;
}

// Assigns fresh defaults into the existing object instead of replacing it, so the field addresses
// handed out at registration stay valid. Besides emptying both lists and the source buffer, this
// restores the reach cap and every table to its initial values.
void IsometricLight::resetStatics() { state() = State{}; }

// ---- registries ----

void IsometricLight::resetLightSystem() {
    // Narrower than resetStatics: the reach cap and the tables keep whatever a map or script has
    // set.
    auto& s = state();
    s.illuminates = {};
    s.illuminable = {};
}

void IsometricLight::resetLights(const ActorPtr& actor) {
    if (!actor) {
        TRACE_CLASS(ISOMETRIC_LIGHT_CLASS, "resetLights: no actor; nothing done");
        return;
    }
    for (std::int32_t plane = 0; plane < NUM_PLANES; ++plane) {
        for (std::int32_t direction = 0; direction < NUM_DIRS; ++direction) {
            // Written whether or not the slot holds an image. Zero is not the same as unlit: for
            // light 0, modes 0 to 2 give the dark K image 1 - 0 = 1 with the default tables, while
            // here K goes to 0 as well.
            IsometricActor::setLightOpacity(actor, plane, direction, 0);
        }
    }
}

// ---- lazy updates ----

void IsometricLight::updateAllLights() {
    DrawStack::state().updateLights = true;
    for (const auto& actor : IsometricActor::state().isometricRegistry) {
        if (actor) actor->lightUpdateFlag = true;
    }
}

void IsometricLight::updateViewboxLights() {
    auto& ds = DrawStack::state();
    ds.updateLights = true;
    const auto& iso = OrvintIsometric::state();
    // While still, the box's lower edges stay; a move down an axis widens that edge by a tile.
    const double mx = ds.movingCamera && ds.xDir < -0.01 ? iso.tileSize : 0;
    // The -0.01 threshold keeps a tiny drift from counting as movement. Each axis is judged alone,
    // so moving down x leaves the y and z edges where they were.
    const double my = ds.movingCamera && ds.yDir < -0.01 ? iso.tileSize : 0;
    const double mz = ds.movingCamera && ds.zDir < -0.01 ? iso.tileDepth : 0;
    for (const auto& actor : IsometricActor::state().isometricRegistry) {
        if (!actor || !actor->sectorVisible) continue;
        const double rx = IsometricActor::gridActorX(actor) - actor->ioriginX - ds.cameraX;
        const double ry = IsometricActor::gridActorY(actor) - actor->ioriginY - ds.cameraY;
        // Unlike x and y, z has no origin offset to subtract.
        const double rz = actor->gridZ - ds.cameraZ;
        // With a tile size of 64, an actor at rx = -50 is left out while the camera is still, but
        // passes while it moves down x, since -50 + 64 = 14. The negated tests also drop a
        // coordinate that is not a number.
        if (!(rx + mx >= 0) || !(ry + my >= 0) || !(rz + mz >= 0)) continue;
        // The upper edges are exclusive and use the unwidened position: rx equal to viewWidth is
        // already outside.
        if (rx < ds.viewWidth && ry < ds.viewHeight && rz < ds.viewDepth) actor->lightUpdateFlag = true;
    }
}

void IsometricLight::forceLightUpdate() {
    // By index: a recomputation never adds to the registry, but it must not walk a moved list.
    auto& registry = IsometricActor::state().isometricRegistry;
    for (std::size_t k = 0; k < registry.size(); ++k) {
        // A copy rather than a reference, so the actor stays valid during its update even if the
        // registry's storage changes.
        const auto actor = registry[k];
        // Filtering on isLit here matters because every mode reports an error for an actor that is
        // not lit.
        if (actor && IsometricActor::isLit(actor)) doOneLightUpdate(actor);
    }
}

// ---- dispatch by mode ----

namespace {

using LightMode = void (*)(const IsometricLight::ActorPtr&);
// The position in this table is the mode number stored in illuminableType, so entries must stay in
// order. The table's length also sets the valid range that modeOf accepts.
constexpr LightMode LIGHT_MODES[] = {&IsometricLight::illuminateActor0, &IsometricLight::illuminateActor1,
                                     &IsometricLight::illuminateActor2, &IsometricLight::illuminateActor3,
                                     &IsometricLight::illuminateActor4, &IsometricLight::illuminateActor5,
                                     &IsometricLight::illuminateActor6};

// The mode's operation, or null after reporting the invalid mode under `code`.
LightMode modeOf(const Actor& actor, const char* code) {
    const std::int32_t mode = actor.illuminableType;
    // The sign is tested first and the size is cast to signed, so -1 is rejected rather than
    // compared as a huge unsigned number. With seven entries, 6 is the last valid mode.
    if (mode >= 0 && mode < std::int32_t(std::size(LIGHT_MODES))) return LIGHT_MODES[mode];
    IsoErrors::report(code, "Actor " + actor.toString() + " is set as illuminable, but mode is invalid: " +
                                           std::to_string(mode));
    return nullptr;
}

}  // namespace

void IsometricLight::doLightUpdate() {
    auto& list = state().illuminable;
    // The size is read again on each round because a mode can reach scripts, and a script may
    // replace this list by name. The index then still stays within bounds.
    for (std::size_t k = 0; k < list.size(); ++k) {
        // Locking holds the actor for the whole round; one already gone is skipped.
        const auto actor = list[k].lock();
        if (!actor) continue;
        // There is no isLit test here, unlike forceLightUpdate, so an unlit actor in the list is
        // reported by its mode.
        if (LightMode mode = modeOf(*actor, "IL05")) mode(actor);
    }
}

void IsometricLight::doOneLightUpdate(const ActorPtr& actor) {
    if (!actor) {
        TRACE_CLASS(ISOMETRIC_LIGHT_CLASS, "doOneLightUpdate: no actor; nothing done");
        return;
    }
    if (LightMode mode = modeOf(*actor, "IL02")) mode(actor);
}

// ---- registration by name ----

namespace {

using List = std::vector<std::weak_ptr<Actor>>;

// By name a list reads as an array of its actors (null for one gone) and is replaced by an array.
std::vector<IsometricLight::ActorPtr> live(const List& list) {
    std::vector<IsometricLight::ActorPtr> out;
    out.reserve(list.size());
    for (const auto& w : list) out.push_back(w.lock());
    return out;
}

// Only weak references are kept, so storing an actor here does not keep it alive. A null entry
// becomes an empty reference, which the walks skip like an expired one.
List weak(const std::vector<IsometricLight::ActorPtr>& actors) { return List(actors.begin(), actors.end()); }

// The result is a snapshot: changing the returned array leaves the real list untouched until it is
// assigned back.
std::vector<IsometricLight::ActorPtr> getIlluminates() { return live(IsometricLight::state().illuminates); }
std::vector<IsometricLight::ActorPtr> getIlluminable() { return live(IsometricLight::state().illuminable); }
void setIlluminates(const std::vector<IsometricLight::ActorPtr>& a) { IsometricLight::state().illuminates = weak(a); }
void setIlluminable(const std::vector<IsometricLight::ActorPtr>& a) { IsometricLight::state().illuminable = weak(a); }

}  // namespace

ORVINT_STATIC_STATE(IsometricLight, "IsometricLight");

ORVINT_REGISTER_STATICS(IsometricLight, "IsometricLight") {
    using L = IsometricLight;
    auto& s = L::state();
    // Static, so that the addresses passed below remain valid after this function returns.
    static const std::int32_t planeXZ = L::PLANE_XZ, planeYZ = L::PLANE_YZ, planeXY = L::PLANE_XY,
                              numPlanes = L::NUM_PLANES, dirU = L::DIR_U, dirR = L::DIR_R, dirD = L::DIR_D,
                              dirL = L::DIR_L, dirK = L::DIR_K, dirF = L::DIR_F, numDirs = L::NUM_DIRS;
    // The two lists go through accessors because they are stored as weak references; the tables
    // are bound by address. Mode 2 finds its shifts at plane * 5 + position, so dirs0 must keep at
    // most five entries: a sixth on plane 0 would read index 5, which belongs to plane 1.
    c.staticReadOnly("PLANE_XZ", &planeXZ)
        .staticReadOnly("PLANE_YZ", &planeYZ)
        .staticReadOnly("PLANE_XY", &planeXY)
        .staticReadOnly("NUM_PLANES", &numPlanes)
        .staticReadOnly("DIR_U", &dirU)
        .staticReadOnly("DIR_R", &dirR)
        .staticReadOnly("DIR_D", &dirD)
        .staticReadOnly("DIR_L", &dirL)
        .staticReadOnly("DIR_K", &dirK)
        .staticReadOnly("DIR_F", &dirF)
        .staticReadOnly("NUM_DIRS", &numDirs)
        .staticProperty("illuminates", &getIlluminates, &setIlluminates)
        .staticProperty("illuminable", &getIlluminable, &setIlluminable)
        .staticField("sceneLightReach", &s.sceneLightReach)
        .staticField("pNormals", &s.pNormals)
        .staticField("xOffsets", &s.xOffsets)
        .staticField("yOffsets", &s.yOffsets)
        .staticField("dirs0", &s.dirs0)
        .staticField("dark0", &s.dark0)
        .staticField("dirs1", &s.dirs1)
        .staticField("dark1", &s.dark1)
        .staticField("kXOffset", &s.kXOffset)
        .staticField("kYOffset", &s.kYOffset)
        .staticField("kZOffset", &s.kZOffset)
        .staticField("kXOffset2", &s.kXOffset2)
        .staticField("kYOffset2", &s.kYOffset2)
        .staticField("kZOffset2", &s.kZOffset2);
    // Calling an illuminateActor method by name skips the mode lookup, so it runs whatever the
    // actor's illuminableType is. setLightReach only stores the cap and marks no actor for
    // recomputation.
    c.staticMethod("resetLightSystem", &L::resetLightSystem)
        .staticMethod("resetLights", &L::resetLights)
        .staticMethod("setLightReach", &L::setLightReach)
        .staticMethod("updateAllLights", &L::updateAllLights)
        .staticMethod("updateViewboxLights", &L::updateViewboxLights)
        .staticMethod("forceLightUpdate", &L::forceLightUpdate)
        .staticMethod("doLightUpdate", &L::doLightUpdate)
        .staticMethod("doOneLightUpdate", &L::doOneLightUpdate)
        .staticMethod("checkPlaneOnly", &L::checkPlaneOnly)
        .staticMethod("checkPlane", &L::checkPlane)
        .staticMethod("checkXZDir", &L::checkXZDir)
        .staticMethod("checkYZDir", &L::checkYZDir)
        .staticMethod("checkXYDir", &L::checkXYDir)
        .staticMethod("checkDirectionalLight", &L::checkDirectionalLight)
        .staticMethod("unshadowedShare", &L::unshadowedShare)
        .staticMethod("illuminateActor0", &L::illuminateActor0)
        .staticMethod("illuminateActor1", &L::illuminateActor1)
        .staticMethod("illuminateActor2", &L::illuminateActor2)
        .staticMethod("illuminateActor3", &L::illuminateActor3)
        .staticMethod("illuminateActor4", &L::illuminateActor4)
        .staticMethod("illuminateActor5", &L::illuminateActor5)
        .staticMethod("illuminateActor6", &L::illuminateActor6);
}
