// `OrvintEngine`: its actor lighting: light sources and lit actors with their modes, light
// overlay actors and images in the 18 slots, the per-actor light parameters, the light point,
// and the scene-wide light controls. Everything forwards to IsometricActor and IsometricLight.
#include "isometric/OrvintEngine.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/light/IsometricLight.h"
#include "isometric/world/IsometricActor.h"
#include "platform/core/Trace.h"

namespace {

using LitActorPtr = OrvintEngine::ActorPtr;

// A null actor (or, by name, another class's object) stops here with one line naming the facade
// member, rather than reaching the services, which would trace under their own names.
bool lightingActorGiven(const char* member, const LitActorPtr& actor) {
    // Success is silent and costs one pointer test, so the guard can stand in front of every actor
    // call.
    if (actor) return true;
    // The member's name is passed in as text, so a renamed facade member needs its string changed
    // too, or the trace will point to the old name.
    TRACE_CLASS("OrvintEngine", std::string(member) + ": an object argument is null or of another class; nothing done");
    return false;
}

// The slots exist only once the actor was made isometric; filled before that, a light actor
// would be made for an actor that nobody draws or lights.
bool lightingSlotsGiven(const char* member, const LitActorPtr& actor) {
    // The null test must come first, since the lines below dereference the actor. A null actor is
    // traced once there, and the second message is not added.
    if (!lightingActorGiven(member, actor)) return false;
    // Both containers are required, whichever one the caller is about to use: an actor with
    // lightActor but no lightImage is refused even for setLightActor.
    if (actor->lightActor && actor->lightImage) return true;
    // This message can name the actor itself, which the null message cannot, because the actor is
    // known to exist by now.
    TRACE_CLASS("OrvintEngine", std::string(member) + ": " + actor->toString() +
                                    " was never made isometric and has no light slots; nothing done");
    // All three overlay members treat false as "skip the call", so a refused request leaves the
    // actor as it was.
    return false;
}

}  // namespace

// ---- light overlays ----

void OrvintEngine::setLightActor(const ActorPtr& actor, const ActorTypePtr& type, std::int32_t plane,
                                 std::int32_t direction) {
    // The type guard is the facade's own fault, reported before the actor is looked at.
    if (!type) {
        // With both type and actor null, only this FD03 error appears, because the return comes
        // before the actor guard runs.
        OrvintIsometric::orvintError("FD03", "setLightActor: Null AT");
        return;
    }
    // Plane and direction are forwarded without a range check; the guard vouches only that the
    // slot containers exist.
    if (lightingSlotsGiven("setLightActor", actor)) IsometricActor::setLightActor(actor, type, plane, direction);
}

void OrvintEngine::setLightImage(const ActorPtr& actor, const std::string& imageName, std::int32_t plane,
                                 std::int32_t direction) {
    // Here the overlay is named by a string rather than an actor type, so there is no counterpart
    // to the null type test. The image name goes on unchecked.
    if (lightingSlotsGiven("setLightImage", actor)) IsometricActor::setLightImage(actor, imageName, plane, direction);
}

void OrvintEngine::deleteLightActor(const ActorPtr& actor, std::int32_t plane, std::int32_t direction) {
    // Deleting needs the slot guard as much as filling does, since an actor never made isometric
    // has no containers to delete from.
    if (lightingSlotsGiven("deleteLightActor", actor)) IsometricActor::deleteLightActor(actor, plane, direction);
}

// ---- light sources and lit actors ----

void OrvintEngine::registerLightF(const ActorPtr& actor) {
    // Registration asks only for a non-null actor. The slot guard belongs to the overlay members,
    // so an actor without light slots still gets through here.
    if (lightingActorGiven("registerLightF", actor)) IsometricActor::registerLightF(actor);
}

void OrvintEngine::registerLightD(const ActorPtr& actor) {
    if (lightingActorGiven("registerLightD", actor)) IsometricActor::registerLightD(actor);
}

void OrvintEngine::removeLight(const ActorPtr& actor) {
    // One removal serves both registerLightF and registerLightD; the caller does not say which of
    // the two was used.
    if (lightingActorGiven("removeLight", actor)) IsometricActor::removeLight(actor);
}

// Each registration appends: an actor registered twice is lit twice per pass until one removal
// takes one entry away.
void OrvintEngine::registerIlluminable(const ActorPtr& actor) {
    if (lightingActorGiven("registerIlluminable", actor)) IsometricActor::registerIlluminable(actor);
}

void OrvintEngine::registerIlluminableK(const ActorPtr& actor) {
    // Each lighting mode has its own IsometricActor function instead of a mode argument. A further
    // mode therefore needs a new member here, with its own name string, as well as a new function
    // there.
    if (lightingActorGiven("registerIlluminableK", actor)) IsometricActor::registerIlluminableK(actor);
}

void OrvintEngine::registerIlluminableT(const ActorPtr& actor) {
    if (lightingActorGiven("registerIlluminableT", actor)) IsometricActor::registerIlluminableT(actor);
}

void OrvintEngine::registerIlluminable32(const ActorPtr& actor) {
    if (lightingActorGiven("registerIlluminable32", actor)) IsometricActor::registerIlluminable32(actor);
}

void OrvintEngine::registerIlluminable33(const ActorPtr& actor) {
    if (lightingActorGiven("registerIlluminable33", actor)) IsometricActor::registerIlluminable33(actor);
}

void OrvintEngine::registerIlluminable34(const ActorPtr& actor) {
    if (lightingActorGiven("registerIlluminable34", actor)) IsometricActor::registerIlluminable34(actor);
}

void OrvintEngine::registerIlluminable35(const ActorPtr& actor) {
    if (lightingActorGiven("registerIlluminable35", actor)) IsometricActor::registerIlluminable35(actor);
}

void OrvintEngine::removeIlluminable(const ActorPtr& actor) {
    // This is the single removal for all seven registerIlluminable members, and it takes no mode.
    if (lightingActorGiven("removeIlluminable", actor)) IsometricActor::removeIlluminable(actor);
}

bool OrvintEngine::isLight(const ActorPtr& actor) {
    // The && keeps a null actor from reaching the service. The answer is then false, the same as
    // for an actor that is no light; only the trace tells the two apart.
    return lightingActorGiven("isLight", actor) && IsometricActor::isLight(actor);
}

bool OrvintEngine::isIlluminable(const ActorPtr& actor) {
    // Follows the same rule as isLight: false can also mean that no actor was given.
    return lightingActorGiven("isIlluminable", actor) && IsometricActor::isIlluminable(actor);
}

// ---- per-actor light parameters ----

namespace {

using LightGetter = double (*)(const LitActorPtr&);
using LightSetter = void (*)(const LitActorPtr&, double);

// Shared body of the parameter getters. The service function arrives as a pointer, so the guard is
// written once and get runs only on a non-null actor. A null actor reads as 0, which a caller
// cannot tell from a stored 0 except by the trace.
double readLightParameter(const char* member, const LitActorPtr& actor, LightGetter get) {
    return lightingActorGiven(member, actor) ? get(actor) : 0;
}

// Setter counterpart of readLightParameter. The value is not clamped or checked, so negative
// numbers and NaN are passed on as they are.
void writeLightParameter(const char* member, const LitActorPtr& actor, double value, LightSetter set) {
    if (lightingActorGiven(member, actor)) set(actor, value);
}

}  // namespace

// From here on, each member pairs its own name with the IsometricActor function of the same name.
// The compiler cannot catch a mismatch, since all getters share one signature and all setters
// another; a wrong pointer would quietly read or write a different parameter.
double OrvintEngine::getShadowMultiplier(const ActorPtr& actor) {
    return readLightParameter("getShadowMultiplier", actor, &IsometricActor::getShadowMultiplier);
}
void OrvintEngine::setShadowMultiplier(const ActorPtr& actor, double value) {
    writeLightParameter("setShadowMultiplier", actor, value, &IsometricActor::setShadowMultiplier);
}
// This is the reach of one actor; setLightReach further down takes no actor and is a separate
// call.
double OrvintEngine::getActorLightReach(const ActorPtr& actor) {
    return readLightParameter("getActorLightReach", actor, &IsometricActor::getActorLightReach);
}
void OrvintEngine::setActorLightReach(const ActorPtr& actor, double value) {
    writeLightParameter("setActorLightReach", actor, value, &IsometricActor::setActorLightReach);
}
double OrvintEngine::getActorLightSpecularity(const ActorPtr& actor) {
    return readLightParameter("getActorLightSpecularity", actor, &IsometricActor::getActorLightSpecularity);
}
void OrvintEngine::setActorLightSpecularity(const ActorPtr& actor, double value) {
    writeLightParameter("setActorLightSpecularity", actor, value, &IsometricActor::setActorLightSpecularity);
}
double OrvintEngine::getActorLightPower(const ActorPtr& actor) {
    return readLightParameter("getActorLightPower", actor, &IsometricActor::getActorLightPower);
}
void OrvintEngine::setActorLightPower(const ActorPtr& actor, double value) {
    writeLightParameter("setActorLightPower", actor, value, &IsometricActor::setActorLightPower);
}
double OrvintEngine::getActorAmbientLight(const ActorPtr& actor) {
    return readLightParameter("getActorAmbientLight", actor, &IsometricActor::getActorAmbientLight);
}
void OrvintEngine::setActorAmbientLight(const ActorPtr& actor, double value) {
    writeLightParameter("setActorAmbientLight", actor, value, &IsometricActor::setActorAmbientLight);
}
double OrvintEngine::getActorLightLevel(const ActorPtr& actor) {
    return readLightParameter("getActorLightLevel", actor, &IsometricActor::getActorLightLevel);
}
void OrvintEngine::setActorLightLevel(const ActorPtr& actor, double value) {
    writeLightParameter("setActorLightLevel", actor, value, &IsometricActor::setActorLightLevel);
}
double OrvintEngine::getActorLightDirX(const ActorPtr& actor) {
    return readLightParameter("getActorLightDirX", actor, &IsometricActor::getActorLightDirX);
}
// X, Y, Z and A are written by separate calls, and nothing here normalises them: 3, 0, 4 is passed
// on as 3, 0, 4, not as 0.6, 0, 0.8. Code that runs between the calls can meet a half-changed
// direction.
void OrvintEngine::setActorLightDirX(const ActorPtr& actor, double value) {
    writeLightParameter("setActorLightDirX", actor, value, &IsometricActor::setActorLightDirX);
}
double OrvintEngine::getActorLightDirY(const ActorPtr& actor) {
    return readLightParameter("getActorLightDirY", actor, &IsometricActor::getActorLightDirY);
}
void OrvintEngine::setActorLightDirY(const ActorPtr& actor, double value) {
    writeLightParameter("setActorLightDirY", actor, value, &IsometricActor::setActorLightDirY);
}
double OrvintEngine::getActorLightDirZ(const ActorPtr& actor) {
    return readLightParameter("getActorLightDirZ", actor, &IsometricActor::getActorLightDirZ);
}
void OrvintEngine::setActorLightDirZ(const ActorPtr& actor, double value) {
    writeLightParameter("setActorLightDirZ", actor, value, &IsometricActor::setActorLightDirZ);
}
double OrvintEngine::getActorLightDirA(const ActorPtr& actor) {
    return readLightParameter("getActorLightDirA", actor, &IsometricActor::getActorLightDirA);
}
void OrvintEngine::setActorLightDirA(const ActorPtr& actor, double value) {
    writeLightParameter("setActorLightDirA", actor, value, &IsometricActor::setActorLightDirA);
}
// The offset getters carry no "get" prefix, unlike the getters above, and the traced name follows
// that spelling.
double OrvintEngine::gridLightOffsetX(const ActorPtr& actor) {
    return readLightParameter("gridLightOffsetX", actor, &IsometricActor::gridLightOffsetX);
}
void OrvintEngine::setGridLightOffsetX(const ActorPtr& actor, double value) {
    writeLightParameter("setGridLightOffsetX", actor, value, &IsometricActor::setGridLightOffsetX);
}
double OrvintEngine::gridLightOffsetY(const ActorPtr& actor) {
    return readLightParameter("gridLightOffsetY", actor, &IsometricActor::gridLightOffsetY);
}
void OrvintEngine::setGridLightOffsetY(const ActorPtr& actor, double value) {
    writeLightParameter("setGridLightOffsetY", actor, value, &IsometricActor::setGridLightOffsetY);
}
double OrvintEngine::gridLightOffsetZ(const ActorPtr& actor) {
    return readLightParameter("gridLightOffsetZ", actor, &IsometricActor::gridLightOffsetZ);
}
void OrvintEngine::setGridLightOffsetZ(const ActorPtr& actor, double value) {
    writeLightParameter("setGridLightOffsetZ", actor, value, &IsometricActor::setGridLightOffsetZ);
}

// ---- light point and scene-wide controls ----

double OrvintEngine::gridActorLX(const ActorPtr& actor) {
    // The three light point members only read; they have no setters beside them. For a null actor
    // each gives 0, which could pass for a real coordinate.
    return readLightParameter("gridActorLX", actor, &IsometricActor::gridActorLX);
}
double OrvintEngine::gridActorLY(const ActorPtr& actor) {
    return readLightParameter("gridActorLY", actor, &IsometricActor::gridActorLY);
}
double OrvintEngine::gridActorLZ(const ActorPtr& actor) {
    return readLightParameter("gridActorLZ", actor, &IsometricActor::gridActorLZ);
}

// The scene-wide controls take no actor, so there is nothing to guard and they forward directly.
// The reach goes on without a range check.
void OrvintEngine::setLightReach(double reach) { IsometricLight::setLightReach(reach); }

void OrvintEngine::updateAllLights() { IsometricLight::updateAllLights(); }

void OrvintEngine::updateViewboxLights() { IsometricLight::updateViewboxLights(); }

void OrvintEngine::forceLightUpdate() { IsometricLight::forceLightUpdate(); }

// Kept for the scripts that still call it; the light computation has no minimum to set.
void OrvintEngine::setMinimumAmbient(double) { TRACE_CLASS("OrvintEngine", "setMinimumAmbient not implemented."); }
