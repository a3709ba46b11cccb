/*
 * Holds the shared lists of light sources and lit actors, and sets an actor's light slots back to
 * dark. The lists store weak references, while access by name works on arrays of strong ones, so
 * the helpers here convert in both directions. All of it lives in one static state that
 * resetStatics puts back to its defaults.
 */
#include "isometric/IsometricLight.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/IsometricActor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

using com::quorbel::models::Actor;
using platform::core::Dynamic;

IsometricLight::State& IsometricLight::state() {
    static State s;
    return s;
}

// Assigns over the same object, so the address of sceneLightReach given to the registration stays
// valid. Both lists end empty and the reach returns to 4096.
void IsometricLight::resetStatics() { state() = State{}; }

void IsometricLight::resetLights(const ActorPtr& actor) {
    if (!actor) {
        TRACE_CLASS("IsometricLight", "resetLights: no actor; nothing done");
        return;
    }
    // Three planes by six directions make 18 calls; plane 2 with direction 1, for example, is slot
    // 2 * 6 + 1 = 13.
    for (std::int32_t plane = 0; plane < NUM_PLANES; ++plane) {
        for (std::int32_t direction = 0; direction < NUM_DIRS; ++direction) {
            IsometricActor::setLightOpacity(actor, plane, direction, 0);
        }
    }
}

namespace {

using List = std::vector<std::weak_ptr<Actor>>;

// By name a list reads as an array of its actors (null for one gone) and is replaced by an array.
std::vector<IsometricLight::ActorPtr> live(const List& list) {
    std::vector<IsometricLight::ActorPtr> out;
    out.reserve(list.size());
    // An expired entry is kept as null, so positions in the array match those in the list.
    for (const auto& w : list) out.push_back(w.lock());
    return out;
}

// Each shared pointer converts to a weak one, so storing an actor here does not keep it alive; a
// null stays as an empty entry and reads back as null.
List weak(const std::vector<IsometricLight::ActorPtr>& actors) { return List(actors.begin(), actors.end()); }

// Returns a fresh array on each read, so changing that array leaves the list alone until it is
// assigned back through the setter.
std::vector<IsometricLight::ActorPtr> getIlluminates() { return live(IsometricLight::state().illuminates); }
std::vector<IsometricLight::ActorPtr> getIlluminable() { return live(IsometricLight::state().illuminable); }
void setIlluminates(const std::vector<IsometricLight::ActorPtr>& a) { IsometricLight::state().illuminates = weak(a); }
void setIlluminable(const std::vector<IsometricLight::ActorPtr>& a) { IsometricLight::state().illuminable = weak(a); }

}  // namespace

ORVINT_STATIC_STATE(IsometricLight, "IsometricLight");

ORVINT_REGISTER_STATICS(IsometricLight, "IsometricLight") {
    // Static, so the addresses passed below outlive this registration body.
    static const std::int32_t planeXZ = IsometricLight::PLANE_XZ, planeYZ = IsometricLight::PLANE_YZ,
                              planeXY = IsometricLight::PLANE_XY, numPlanes = IsometricLight::NUM_PLANES,
                              dirU = IsometricLight::DIR_U, dirR = IsometricLight::DIR_R, dirD = IsometricLight::DIR_D,
                              dirL = IsometricLight::DIR_L, dirK = IsometricLight::DIR_K, dirF = IsometricLight::DIR_F,
                              numDirs = IsometricLight::NUM_DIRS;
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
        .staticMethod("resetLights", &IsometricLight::resetLights)
        // ---- light reach of the maps ----
        .staticField("sceneLightReach", &IsometricLight::state().sceneLightReach)
        .staticMethod("setLightReach", &IsometricLight::setLightReach);
}
