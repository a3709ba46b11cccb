// `OrvintEngine`: its isometric actor calls: making an engine actor isometric and its image
// actors, grid positions and velocities, the z physics fields, draw offsets and origins, and the
// floor cells of the scene's grid.
#include "isometric/OrvintEngine.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/actor/VActor.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/world/IsometricFloor.h"
#include "isometric/world/IsometricPhysics.h"
#include "platform/core/Trace.h"

using IA = IsometricActor;
using ActorPtr = OrvintEngine::ActorPtr;
using ActorTypePtr = OrvintEngine::ActorTypePtr;

namespace {

// Scripts pass whatever they hold; a null (or, by name, another class's object) does nothing
// here rather than reach the services, with one line naming the facade member.
template <class... P>
bool given(const char* member, const P&... objects) {
    // The fold tests the objects left to right and stops at the first that is null, so one trace
    // line covers the whole call and does not say which object failed. Callers put this test
    // before any dereference, in an early return, a `&&` or a conditional, and that order is what
    // keeps a null pointer from being followed.
    if ((... && bool(objects))) return true;
    TRACE_CLASS("OrvintEngine", std::string(member) + ": an object argument is null or of another class; nothing done");
    return false;
}

// The image-type guard is the facade's own fault, reported before the actor is looked at.
bool typeGiven(const ActorTypePtr& type, const char* code, const char* member) {
    // Unlike `given`, a failure here goes to `orvintError` with the caller's own code: FD01 for
    // `makeActorIsometric`, FD02 for `setImageActor`, FD04 for `setImageActor2`.
    if (type) return true;
    OrvintIsometric::orvintError(code, std::string(member) + ": Null AT");
    return false;
}

// An actor that is not isometric but wears a VActor (the player) is moved by its VActor: its
// owner stands at the drawn point once the world steps, so its grid point and speed are the
// VActor's own.
VActor* vactorOnly(const ActorPtr& actor) {
    // The actor is dereferenced at once, so callers must have passed it through `given` first. An
    // actor with `isometricActor` set gives null here even if its `orvintData` is a VActor, so the
    // isometric route wins when both are present.
    if (actor->isometricActor) return nullptr;
    // The cast also gives null when `orvintData` is empty or holds another class, and the caller
    // then falls through to the `IA` route. The raw pointer owns nothing and is used within the
    // one call.
    return dynamic_cast<VActor*>(actor->orvintData.get());
}

}  // namespace

// ---- making isometric, images ----

bool OrvintEngine::isIsometric(const ActorPtr& actor) { return given("isIsometric", actor) && IA::isIsometric(actor); }

void OrvintEngine::makeActorIsometric(const ActorPtr& actor, std::int32_t isometricType, const ActorTypePtr& imageType,
                                      bool flag) {
    // With both arguments null, the `||` stops after the type test: FD01 is reported and no trace
    // line is written for the actor. The same order holds in `setImageActor` and `setImageActor2`.
    if (!typeGiven(imageType, "FD01", "makeActorIsometric") || !given("makeActorIsometric", actor)) return;
    IA::makeIsometric(actor, isometricType, imageType, flag);
}

void OrvintEngine::makeActorIsometric2(const ActorPtr& actor, std::int32_t isometricType,
                                       const std::string& imageName) {
    // The image is given by name here, so there is no type to guard and the name is passed on
    // unchecked by this method.
    if (given("makeActorIsometric2", actor)) IA::makeIsometricRaw(actor, isometricType, imageName);
}

void OrvintEngine::setWallBit(const ActorPtr& actor, bool flag) {
    // This writes the actor's field directly and calls no `IA` service, as do the setters below
    // for z bounds, z gravity, z floor, visibility and light blocking.
    if (given("setWallBit", actor)) actor->wallBit = flag;
}

OrvintEngine::BitmapPtr OrvintEngine::getDiffuse(const ActorPtr& actor) {
    return given("getDiffuse", actor) ? IA::getDiffuse(actor) : nullptr;
}

void OrvintEngine::setDiffuse(const ActorPtr& actor, const std::string& imageName) {
    if (given("setDiffuse", actor)) IA::setDiffuse(actor, imageName);
}

void OrvintEngine::setImageActor(const ActorPtr& actor, const ActorTypePtr& type) {
    if (typeGiven(type, "FD02", "setImageActor") && given("setImageActor", actor)) IA::setImageActor(actor, type);
}

OrvintEngine::ActorPtr OrvintEngine::getImageActor(const ActorPtr& actor) {
    // The actor holds its image actor weakly, so `lock` gives null when none was set or when it
    // has since been destroyed. A null result therefore does not prove that the actor was null;
    // the trace line tells that case apart.
    return given("getImageActor", actor) ? actor->imageActor.lock() : nullptr;
}

void OrvintEngine::setImageActor2(const ActorPtr& actor, const ActorTypePtr& type) {
    if (typeGiven(type, "FD04", "setImageActor2") && given("setImageActor2", actor)) IA::setImageActor2(actor, type);
}

OrvintEngine::ActorPtr OrvintEngine::getImageActor2(const ActorPtr& actor) {
    return given("getImageActor2", actor) ? actor->imageActor2.lock() : nullptr;
}

void OrvintEngine::setImageActorAnimation(const ActorPtr& actor, const std::string& animation) {
    if (given("setImageActorAnimation", actor)) IA::setImageActorAnimation(actor, animation);
}

std::string OrvintEngine::getImageActorAnimation(const ActorPtr& actor) {
    // A null actor yields an empty string, so script code gets a valid value in either case.
    return given("getImageActorAnimation", actor) ? IA::imageActorAnimation(actor) : std::string();
}

// ---- position and motion ----

double OrvintEngine::gridActorPosition(std::int32_t axis, const ActorPtr& actor) {
    // Zero is the answer for a null actor and for an axis outside 0 to 2, and it is also a valid
    // coordinate. A caller that must tell these apart has to check its arguments itself.
    if (!given("gridActorPosition", actor)) return 0;
    // Here axis 0 is x, 1 is y and 2 is z. The offset calls further down count differently: axis 1
    // means y in this method but x in `getOffset`.
    if (const auto* va = vactorOnly(actor)) {
        switch (axis) {
        case 0: return va->gx;
        case 1: return va->gy;
        case 2: return va->gz;
        default: return 0;
        }
    }
    switch (axis) {
    case 0: return IA::gridActorX(actor);
    case 1: return IA::gridActorY(actor);
    case 2: return actor->gridZ;
    default: return 0;
    }
}

void OrvintEngine::setActorPosition(std::int32_t axis, const ActorPtr& actor, double value) {
    if (!given("setActorPosition", actor)) return;
    // Position goes through the VActor's `set_` methods, while `setActorVelocity` assigns its
    // `vx`, `vy` and `vz` fields directly.
    if (auto* va = vactorOnly(actor)) {
        switch (axis) {
        case 0: va->set_gx(value); break;
        case 1: va->set_gy(value); break;
        case 2: va->set_gz(value); break;
        default: break;
        }
        // Returning even for an unknown axis keeps an actor moved by its VActor away from the `IA`
        // setters below, so one call changes one representation of the position, not both.
        return;
    }
    switch (axis) {
    case 0: IA::setGridActorX(actor, value); break;
    case 1: IA::setGridActorY(actor, value); break;
    case 2: IA::setGridActorZ(actor, value); break;
    default: break;
    }
}

double OrvintEngine::gridActorVelocity(std::int32_t axis, const ActorPtr& actor) {
    if (!given("gridActorVelocity", actor)) return 0;
    // The same choice as for position: reader and writer must pick the same source, or a speed set
    // through `setActorVelocity` would not be the one read back here.
    if (const auto* va = vactorOnly(actor)) {
        switch (axis) {
        case 0: return va->vx;
        case 1: return va->vy;
        case 2: return va->vz;
        default: return 0;
        }
    }
    switch (axis) {
    case 0: return IA::gridActorVelocityX(actor);
    case 1: return IA::gridActorVelocityY(actor);
    case 2: return IA::gridActorVelocityZ(actor);
    default: return 0;
    }
}

void OrvintEngine::setActorVelocity(std::int32_t axis, const ActorPtr& actor, double value) {
    if (!given("setActorVelocity", actor)) return;
    if (auto* va = vactorOnly(actor)) {
        switch (axis) {
        case 0: va->vx = value; break;
        case 1: va->vy = value; break;
        case 2: va->vz = value; break;
        default: break;
        }
        return;
    }
    switch (axis) {
    case 0: IA::setGridActorVelocityX(actor, value); break;
    case 1: IA::setGridActorVelocityY(actor, value); break;
    case 2: IA::setGridActorVelocityZ(actor, value); break;
    default: break;
    }
}

// Gravity belongs to no single actor: the call takes none and needs no null test. An axis outside
// 0 to 2 gives 0.
double OrvintEngine::getIsometricGravity(std::int32_t axis) {
    switch (axis) {
    case 0: return IsometricPhysics::getGravityX();
    case 1: return IsometricPhysics::getGravityY();
    case 2: return IsometricPhysics::getGravityZ();
    default: return 0;
    }
}

void OrvintEngine::setIsometricGravity(double x, double y, double z) { IsometricPhysics::setIsometricGravity(x, y, z); }

bool OrvintEngine::zzCollision(const ActorPtr& a, const ActorPtr& b) {
    // Both actors are tested in one call, so a pair with either one null counts as not colliding
    // and leaves a single trace line.
    return given("zzCollision", a, b) && IsometricPhysics::zzCollision(a, b);
}

void OrvintEngine::newZCollisionListenerAC(const ActorPtr& actor, const ActorPtr& other, const std::string& eventName,
                                           const std::string& behaviorName) {
    if (given("newZCollisionListenerAC", actor, other)) IA::zCollisionListenerAC(actor, other, eventName, behaviorName);
}

void OrvintEngine::newZCollisionListenerAT(const ActorPtr& actor, const ActorTypePtr& type, const std::string& eventName,
                                           const std::string& behaviorName) {
    // The type is checked by `given` together with the actor, not by `typeGiven`, so a null type
    // here gives a trace line and no FD error code. Nothing is registered unless both objects are
    // present.
    if (given("newZCollisionListenerAT", actor, type)) IA::zCollisionListenerAT(actor, type, eventName, behaviorName);
}

void OrvintEngine::newZCollisionListenerAG(const ActorPtr& actor, const GroupPtr& group, const std::string& eventName,
                                           const std::string& behaviorName) {
    if (given("newZCollisionListenerAG", actor, group)) IA::zCollisionListenerAG(actor, group, eventName, behaviorName);
}

// ---- z physics and drawing of one actor ----

double OrvintEngine::zMinBound(const ActorPtr& actor) { return given("zMinBound", actor) ? actor->zBoundMin : 0; }

double OrvintEngine::zMaxBound(const ActorPtr& actor) { return given("zMaxBound", actor) ? actor->zBoundMax : 0; }

void OrvintEngine::setZMinBound(const ActorPtr& actor, double value) {
    // Each bound is stored on its own, without comparing it to the other. Moving a range from
    // 0..10 to 20..30 passes through 20..10 if the minimum is set first; setting the maximum first
    // passes through 0..30 and stays ordered.
    if (given("setZMinBound", actor)) actor->zBoundMin = value;
}

void OrvintEngine::setZMaxBound(const ActorPtr& actor, double value) {
    if (given("setZMaxBound", actor)) actor->zBoundMax = value;
}

bool OrvintEngine::isOnFloor(const ActorPtr& actor) {
    if (!given("isOnFloor", actor)) return false;
    // A character a VActor moves (the player, a monster) is no isometric actor: the z physics never
    // sets its flag. Its contact is its VActor's of the latest world step; `onGround` copies that
    // only at the start of the next, and a jump begun this step would land at once on the copy.
    if (const auto* va = vactorOnly(actor)) return va->onGround_temp;
    // Reached by isometric actors and also by plain actors that have no VActor in `orvintData`.
    return actor->onFloorBit;
}

bool OrvintEngine::zGravity(const ActorPtr& actor) { return given("zGravity", actor) && actor->zGravityEnabled; }

void OrvintEngine::setZGravity(const ActorPtr& actor, bool flag) {
    if (given("setZGravity", actor)) actor->zGravityEnabled = flag;
}

bool OrvintEngine::zFloor(const ActorPtr& actor) { return given("zFloor", actor) && actor->isZFloor; }

void OrvintEngine::setZFloor(const ActorPtr& actor, bool flag) {
    if (given("setZFloor", actor)) actor->isZFloor = flag;
}

void OrvintEngine::setVisibility(const ActorPtr& actor, bool flag) {
    if (given("setVisibility", actor)) actor->visibility = flag;
}

void OrvintEngine::setLightBlocker(const ActorPtr& actor, bool flag) {
    if (given("setLightBlocker", actor)) actor->lightBlocker = flag;
}

bool OrvintEngine::isLightBlocker(const ActorPtr& actor) {
    return given("isLightBlocker", actor) && actor->lightBlocker;
}

std::int32_t OrvintEngine::getOffset(std::int32_t axis, const ActorPtr& actor) {
    if (!given("getOffset", actor)) return 0;
    // Axis 1 is x and axis 2 is y; any other value, 0 included, gives 0.
    if (axis == 1) return IA::getXOffset(actor);
    if (axis == 2) return IA::getYOffset(actor);
    return 0;
}

void OrvintEngine::setOffset(std::int32_t axis, std::int32_t offset, const ActorPtr& actor) {
    if (!given("setOffset", actor)) return;
    // The two tests exclude each other, so at most one offset changes, and an axis other than 1 or
    // 2 changes nothing.
    if (axis == 1) IA::setXOffset(actor, offset);
    if (axis == 2) IA::setYOffset(actor, offset);
}

void OrvintEngine::setDrawStackOffset(const ActorPtr& actor, std::int32_t offset) {
    if (given("setDrawStackOffset", actor)) IA::setDrawStackOffset(actor, offset);
}

std::int32_t OrvintEngine::getDrawStackOffset(const ActorPtr& actor) {
    return given("getDrawStackOffset", actor) ? IA::getDrawStackOffset(actor) : 0;
}

double OrvintEngine::getOriginX(const ActorPtr& actor) { return given("getOriginX", actor) ? actor->ioriginX : 0; }

double OrvintEngine::getOriginY(const ActorPtr& actor) { return given("getOriginY", actor) ? actor->ioriginY : 0; }

void OrvintEngine::setOriginX(const ActorPtr& actor, double value) {
    // The origin is read straight from `ioriginX` but written through `IA`; keep writes on this
    // route so that whatever the service does with the value still happens.
    if (given("setOriginX", actor)) IA::setOriginX(actor, value);
}

void OrvintEngine::setOriginY(const ActorPtr& actor, double value) {
    if (given("setOriginY", actor)) IA::setOriginY(actor, value);
}

// ---- floor cells ----

void OrvintEngine::setFloor(std::int32_t row, std::int32_t column, std::int32_t level, bool flag) {
    // The floor calls work on grid cells and take no actor, so there is no guard. Row, column and
    // level are forwarded in that order with no range test here; bounds handling is left to
    // `IsometricFloor`.
    IsometricFloor::setFloor(row, column, level, flag);
}

bool OrvintEngine::getFloor(std::int32_t row, std::int32_t column, std::int32_t level) {
    return IsometricFloor::getFloor(row, column, level);
}

void OrvintEngine::setSloped(std::int32_t row, std::int32_t column, std::int32_t level, bool flag) {
    IsometricFloor::setSloped(row, column, level, flag);
}

void OrvintEngine::setSlopeX(std::int32_t row, std::int32_t column, std::int32_t level, double value) {
    IsometricFloor::setSlopeX(row, column, level, value);
}

void OrvintEngine::setSlopeY(std::int32_t row, std::int32_t column, std::int32_t level, double value) {
    IsometricFloor::setSlopeY(row, column, level, value);
}

void OrvintEngine::setIntX(std::int32_t row, std::int32_t column, std::int32_t level, double value) {
    IsometricFloor::setIntX(row, column, level, value);
}

void OrvintEngine::setIntY(std::int32_t row, std::int32_t column, std::int32_t level, double value) {
    IsometricFloor::setIntY(row, column, level, value);
}

// Unlike the cell calls above, this one takes a point as doubles, not integer cell indices.
double OrvintEngine::firstFloorBelow(double x, double y, double z) { return IsometricFloor::firstFloorBelow(x, y, z); }

void OrvintEngine::layerToFloor(std::int32_t level, std::int32_t unused, const std::string& layer) {
    // The second argument is still forwarded despite its name, so the service receives whatever
    // the script passed.
    IsometricFloor::layerToFloor(level, unused, layer);
}
