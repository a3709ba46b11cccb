// IsometricActor: its lighting.
// Sections: light slots · plane flags · light actors and images · light sources and lit actors ·
// the clean-up on removal. The one-field lighting accessors are in IsometricActor.cpp.
#include "isometric/world/IsometricActor.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/light/IsometricLight.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <string>

using com::quorbel::models::Actor;
using Script = com::quorbel::behavior::Script;

namespace {

constexpr const char* ISOMETRIC_ACTOR_LIGHTING_CLASS = "IsometricActor";
// A slot list grows to take a written slot, up to this many entries: a stray plane from a script
// must not allocate without bound.
constexpr std::int64_t MAX_SLOT = 1 << 16;

// A slot for the readers, which take an int: out of range either way it finds no entry.
std::int32_t clampedSlot(std::int32_t plane, std::int32_t direction) {
    // Clamped while still 64 bits wide, since narrowing first could wrap a huge slot onto a valid
    // one. Both limits miss: -1 fails the sign test of inList, and 65536 lies past the longest
    // list makeRoom creates, whose last index is 65535.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(IsometricLight::slotOf(plane, direction), -1, MAX_SLOT));
}

template <class T>
bool inList(const std::optional<std::vector<T>>& list, std::int64_t slot) {
    // Covers a list that was never created as well as a slot on either side of it, so callers may
    // index straight after a true answer.
    return list && slot >= 0 && slot < std::int64_t(list->size());
}

// Makes room for a slot past the end; false (and nothing stored) for a slot no list may have.
template <class T>
bool makeRoom(std::optional<std::vector<T>>& list, std::int64_t slot, const char* operation) {
    // A negative slot is refused without a trace; only one past the upper limit is reported.
    if (slot < 0) return false;
    if (slot >= MAX_SLOT) {
        TRACE_CLASS(ISOMETRIC_ACTOR_LIGHTING_CLASS, std::string(operation) + ": slot " + std::to_string(slot) +
                                                        " is outside 0.." + std::to_string(MAX_SLOT - 1) +
                                                        "; nothing is stored");
        return false;
    }
    if (!list) list.emplace();
    // The list grows just far enough: slot 5 on an absent list makes six entries. The new ones are
    // value-initialized, so they read as opacity 0, no light actor or no image.
    if (slot >= std::int64_t(list->size())) list->resize(std::size_t(slot) + 1);
    return true;
}

// The plane numbering of the light slots: 0 XZ, 1 YZ, 2 XY.
bool Actor::*planeFlag(std::int32_t plane) {
    // Returns a pointer to member, so one lookup serves both reading and writing. It is null for
    // an unknown number, and callers must test it before use.
    switch (plane) {
        case 0: return &Actor::XZLit;
        case 1: return &Actor::YZLit;
        case 2: return &Actor::XYLit;
        default: return nullptr;
    }
}

// The face numbering of an image actor's `plane`: 0 XY, 1 XZ, 2 YZ.
bool Actor::*faceFlag(std::int32_t face) {
    // The same three flags as planeFlag in another order: 0 is XY here but XZ there, so a number
    // meant for one function must not be passed to the other.
    switch (face) {
        case 0: return &Actor::XYLit;
        case 1: return &Actor::XZLit;
        case 2: return &Actor::YZLit;
        default: return nullptr;
    }
}

using LightList = std::vector<std::weak_ptr<Actor>>;

bool removeFirst(LightList& list, const Actor* actor) {
    // Compares by identity through the locked pointer. An entry whose actor is gone locks to null
    // and so never matches a live actor. Only the first match is erased, and the others keep their
    // order.
    auto it = std::find_if(list.begin(), list.end(), [actor](const auto& w) { return w.lock().get() == actor; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

// ---- light slots ----

double IsometricActor::getLightOpacity(const ActorPtr& actor, std::int32_t plane, std::int32_t direction) {
    return getLightOpacity2(actor, clampedSlot(plane, direction));
}

double IsometricActor::getLightOpacity2(const ActorPtr& actor, std::int32_t slot) {
    // The presence test has to come first, because the list test already dereferences the actor.
    if (!present(actor, "getLightOpacity") || !inList(actor->lightOpacity, slot)) return 0;
    return (*actor->lightOpacity)[std::size_t(slot)];
}

void IsometricActor::setLightOpacity(const ActorPtr& actor, std::int32_t plane, std::int32_t direction, double value) {
    if (!present(actor, "setLightOpacity")) return;
    // Writers keep the unclamped slot, so that makeRoom can judge and report the number really
    // asked for.
    const std::int64_t slot = IsometricLight::slotOf(plane, direction);
    if (makeRoom(actor->lightOpacity, slot, "setLightOpacity")) (*actor->lightOpacity)[std::size_t(slot)] = value;
}

IsometricActor::ActorPtr IsometricActor::getLightActor(const ActorPtr& actor, std::int32_t plane,
                                                       std::int32_t direction) {
    return getLightActor2(actor, clampedSlot(plane, direction));
}

IsometricActor::ActorPtr IsometricActor::getLightActor2(const ActorPtr& actor, std::int32_t slot) {
    if (!present(actor, "getLightActor") || !inList(actor->lightActor, slot)) return nullptr;
    // The list holds weak pointers and does not keep a light alive: a light actor destroyed
    // elsewhere reads as null here.
    return (*actor->lightActor)[std::size_t(slot)].lock();
}

IsometricActor::BitmapPtr IsometricActor::getLightImage(const ActorPtr& actor, std::int32_t plane,
                                                        std::int32_t direction) {
    return getLightImage2(actor, clampedSlot(plane, direction));
}

IsometricActor::BitmapPtr IsometricActor::getLightImage2(const ActorPtr& actor, std::int32_t slot) {
    if (!present(actor, "getLightImage") || !inList(actor->lightImage, slot)) return nullptr;
    return (*actor->lightImage)[std::size_t(slot)];
}

// ---- plane flags ----

bool IsometricActor::isFaceLit(const ActorPtr& actor, std::int32_t face) {
    if (!present(actor, "isFaceLit")) return false;
    auto flag = faceFlag(face);
    // An unknown face number reads as unlit.
    return flag && (*actor).*flag;
}

void IsometricActor::setFaceLit(const ActorPtr& actor, std::int32_t face, bool lit) {
    if (!present(actor, "setFaceLit")) return;
    if (auto flag = faceFlag(face)) (*actor).*flag = lit;
}

bool IsometricActor::isPlaneLit(const ActorPtr& actor, std::int32_t plane) {
    if (!present(actor, "isPlaneLit")) return false;
    auto flag = planeFlag(plane);
    return flag && (*actor).*flag;
}

bool IsometricActor::isPlaneLit2(const ActorPtr& actor, std::int32_t plane) { return isPlaneLit(actor, plane); }

void IsometricActor::setPlaneLit(const ActorPtr& actor, std::int32_t plane, bool lit) {
    if (!present(actor, "setPlaneLit")) return;
    if (auto flag = planeFlag(plane)) (*actor).*flag = lit;
}

bool IsometricActor::isLit(const ActorPtr& actor) {
    // Types above 2 count as lit whatever the Lit field says; these are the types 3 to 6 set by
    // registerIlluminable32 to registerIlluminable35.
    return present(actor, "isLit") && (actor->Lit || actor->illuminableType > 2);
}

bool IsometricActor::setLightBoolean(const ActorPtr& actor, std::int32_t plane) {
    if (!present(actor, "setLightBoolean")) return false;
    bool lit = false;
    // Relies on the slots of one plane being consecutive, starting at direction 0 and NUM_DIRS
    // long. A change to slotOf must keep that layout.
    const std::int64_t first = IsometricLight::slotOf(plane, 0);
    for (std::int64_t slot = first; slot < first + IsometricLight::NUM_DIRS && !lit; ++slot) {
        // A slot lights its plane if it holds a living light actor or an image; the stored opacity
        // plays no part. The loop ends at the first such slot.
        lit = (inList(actor->lightActor, slot) && !(*actor->lightActor)[std::size_t(slot)].expired()) ||
              (inList(actor->lightImage, slot) && (*actor->lightImage)[std::size_t(slot)]);
    }
    setPlaneLit(actor, plane, lit);
    return lit;
}

void IsometricActor::setLightBooleans(const ActorPtr& actor) {
    if (!present(actor, "setLightBooleans")) return;
    bool any = false;
    // The call stands left of the || on purpose: it must run for every plane to refresh that
    // plane's flag. With the operands swapped, the first lit plane would short-circuit the rest
    // and leave their flags stale.
    for (std::int32_t plane = 0; plane < IsometricLight::NUM_PLANES; ++plane) any = setLightBoolean(actor, plane) || any;
    actor->Lit = any;
}

void IsometricActor::setLightOpacityA(const ActorPtr& actor, double value) {
    if (!present(actor, "setLightOpacityA")) return;
    // The actor passed in is the light actor itself. Its owner, linked by setLightActor, is the
    // actor it lights and supplies the number of steps.
    auto owner = actor->owner.lock();
    if (!owner) {
        TRACE_CLASS(ISOMETRIC_ACTOR_LIGHTING_CLASS,
                    "setLightOpacityA: " + actor->toString() + " shows no actor's light; nothing done");
        return;
    }
    // Opacity picks an animation by name. With 32 levels, 0.5 gives step 16 and animation "16",
    // anything from 1 up gives "32", and anything below 0 gives "0".
    const double levels = owner->lightLevels;
    // NaN stays NaN through both limits and becomes step 0.
    const double step = std::max(std::min(value * levels, levels), 0.0);
    actor->setAnimation(std::to_string(platform::core::truncTo<std::int32_t>(step)));
}

// ---- light actors and images ----

void IsometricActor::setLightActor(const ActorPtr& actor, const ActorTypePtr& type, std::int32_t plane,
                                   std::int32_t direction) {
    if (!present(actor, "setLightActor")) return;
    // Actors that use raw images take no light actors, so this is reported and left before any
    // slot is touched.
    if (actor->usesRawImage) {
        IsoErrors::report("IA40", "setLightActor: " + actor->toString() + " uses raw image files");
        return;
    }
    const std::int64_t slot = IsometricLight::slotOf(plane, direction);
    // Checked before anything is made: an actor made for a slot that cannot hold it would live
    // on, drawn by nobody and recycled by nobody.
    if (!type || slot < 0 || slot >= MAX_SLOT) {
        TRACE_CLASS(
            ISOMETRIC_ACTOR_LIGHTING_CLASS,
            "setLightActor: " +
                std::string(type ? "slot " + std::to_string(slot) + " is outside 0.." + std::to_string(MAX_SLOT - 1)
                                 : "no actor type") +
                "; nothing done");
        return;
    }
    // The slot's present light is recycled before its entry is overwritten, because afterwards the
    // list would no longer lead to it. The narrowing cast loses nothing, as the range was checked
    // above.
    if (auto old = getLightActor2(actor, static_cast<std::int32_t>(slot))) Script::recycleActor(old);
    Script::createRecycledActor(type, 0, 0, Script::BACK);
    // The new actor is fetched as the last one created, so nothing that creates actors may come
    // between these two calls.
    ActorPtr light = Script::getLastCreatedActor();
    if (light) light->disableActorDrawing();
    // The range test above already covers both refusals of makeRoom, so its result is not needed
    // and the entry exists for the store that follows.
    makeRoom(actor->lightActor, slot, "setLightActor");
    (*actor->lightActor)[std::size_t(slot)] = light;
    // This link is what setLightOpacityA follows from the light back to the actor it lights.
    if (light) light->owner = actor;
    // Runs after the store, since the flags are derived from the slots. If no light was made, the
    // entry is empty and does not count.
    setLightBooleans(actor);
    if (light) initializeArrays(light);
}

void IsometricActor::deleteLightActor(const ActorPtr& actor, std::int32_t plane, std::int32_t direction) {
    if (!present(actor, "deleteLightActor")) return;
    const std::int64_t slot = IsometricLight::slotOf(plane, direction);
    if (inList(actor->lightActor, slot)) {
        auto& entry = (*actor->lightActor)[std::size_t(slot)];
        if (auto light = entry.lock()) {
            // Emptied before the recycle, which may run listeners. The reference into the list is
            // not used afterwards, as a listener that grows the list would invalidate it.
            entry.reset();
            Script::recycleActor(light);
        }
    }
    setLightBoolean(actor, plane);
}

void IsometricActor::releaseLightActors(const ActorPtr& actor) {
    // Makes no presence check of its own: the actor must not be null, which flushLights checks
    // before calling.
    if (!actor->lightActor) return;
    // Each slot is emptied before its actor is recycled: a listener of the light actor may come
    // back here.
    for (std::size_t slot = 0; slot < actor->lightActor->size(); ++slot) {
        // The slot is looked up afresh by index and the size read on each pass, so a list that
        // grows during a recycle leaves no dangling iterator.
        if (auto light = (*actor->lightActor)[slot].lock()) {
            (*actor->lightActor)[slot].reset();
            Script::recycleActor(light);
        }
    }
}

void IsometricActor::flushLights(const ActorPtr& actor) {
    if (!present(actor, "flushLights")) return;
    releaseLightActors(actor);
    // Only the light actors are released. Images stay in their slots, so a plane that has one is
    // still lit after this.
    setLightBooleans(actor);
}

void IsometricActor::setLightImage(const ActorPtr& actor, const std::string& name, std::int32_t plane,
                                   std::int32_t direction) {
    if (!present(actor, "setLightImage")) return;
    auto image = ResourceHandler::readImageData(name);
    // The image is resolved first, so an unknown name leaves slots and flags as they were.
    if (!image) {
        IsoErrors::report("IA41", "setLightImage: null image \"" + actor->toString() + "\".");
        return;
    }
    const std::int64_t slot = IsometricLight::slotOf(plane, direction);
    if (makeRoom(actor->lightImage, slot, "setLightImage")) (*actor->lightImage)[std::size_t(slot)] = image;
    setLightBooleans(actor);
}

double IsometricActor::gridActorLX(const ActorPtr& actor) {
    // The light's position is the actor's grid position plus its own offset. An absent actor gives
    // 0, which a caller cannot tell from a real coordinate 0.
    return present(actor, "gridActorLX") ? gridActorX(actor) + actor->lightX : 0;
}

double IsometricActor::gridActorLY(const ActorPtr& actor) {
    return present(actor, "gridActorLY") ? gridActorY(actor) + actor->lightY : 0;
}

double IsometricActor::gridActorLZ(const ActorPtr& actor) {
    return present(actor, "gridActorLZ") ? actor->gridZ + actor->lightZ : 0;
}

// ---- light sources and lit actors ----

void IsometricActor::registerLightF(const ActorPtr& actor) {
    if (!present(actor, "registerLightF")) return;
    // An actor that is already a light is taken off the list first, so registering again moves it
    // to the end and does not list it twice. This also lets it change between the two kinds of
    // light.
    if (actor->illuminates) removeLight(actor);
    actor->illuminates = true;
    actor->direction = false;
    IsometricLight::state().illuminates.push_back(actor);
}

void IsometricActor::registerLightD(const ActorPtr& actor) {
    if (!present(actor, "registerLightD")) return;
    if (actor->illuminates) removeLight(actor);
    actor->illuminates = true;
    actor->direction = true;
    // Each registration resets the direction to straight down, z pointing up, and the value after
    // it to 30. Settings of the caller's own must therefore be made after this call.
    actor->directionX = 0;
    actor->directionY = 0;
    actor->directionZ = -1;
    actor->directionA = 30;
    IsometricLight::state().illuminates.push_back(actor);
}

void IsometricActor::removeLight(const ActorPtr& actor) {
    if (!present(actor, "removeLight")) return;
    actor->illuminates = false;
    removeFirst(IsometricLight::state().illuminates, actor.get());
}

namespace {

// The mode table of the registrations: -1 leaves the steps and plane flags as they are.
struct Mode {
    // Stored as illuminableType, which isLit compares with 2.
    std::int32_t type;
    // Becomes lightLevels, the highest step setLightOpacityA can choose: 32 allows the steps 0 to
    // 32, which is 33 animations.
    std::int32_t levels;
    bool xy, xz, yz;
};

void registerLit(const IsometricActor::ActorPtr& actor, const Mode& mode) {
    actor->illuminableType = mode.type;
    // A mode with -1 skips the whole block, so its three flags are ignored and do not clear the
    // actor's own.
    if (mode.levels >= 0) {
        actor->lightLevels = mode.levels;
        // These are starting values: the next setLightBooleans derives all three again from the
        // slots.
        actor->XYLit = mode.xy;
        actor->XZLit = mode.xz;
        actor->YZLit = mode.yz;
    }
    actor->illuminable = true;
    // Appended without looking for an earlier entry, unlike the registrations of light sources.
    IsometricLight::state().illuminable.push_back(actor);
}

}  // namespace

void IsometricActor::registerIlluminable(const ActorPtr& actor) {
    if (present(actor, "registerIlluminable")) registerLit(actor, {0, -1, false, false, false});
}
void IsometricActor::registerIlluminableK(const ActorPtr& actor) {
    if (present(actor, "registerIlluminableK")) registerLit(actor, {1, -1, false, false, false});
}
void IsometricActor::registerIlluminableT(const ActorPtr& actor) {
    if (present(actor, "registerIlluminableT")) registerLit(actor, {2, -1, false, false, false});
}
void IsometricActor::registerIlluminable32(const ActorPtr& actor) {
    // Lights the XY plane alone. The type is 3, not the number in the method's name; the three
    // methods after this one continue with 4, 5 and 6.
    if (present(actor, "registerIlluminable32")) registerLit(actor, {3, 32, true, false, false});
}
void IsometricActor::registerIlluminable33(const ActorPtr& actor) {
    // Lights both upright planes; the next two methods take one of them each, XZ and then YZ.
    if (present(actor, "registerIlluminable33")) registerLit(actor, {4, 32, false, true, true});
}
void IsometricActor::registerIlluminable34(const ActorPtr& actor) {
    if (present(actor, "registerIlluminable34")) registerLit(actor, {5, 32, false, true, false});
}
void IsometricActor::registerIlluminable35(const ActorPtr& actor) {
    if (present(actor, "registerIlluminable35")) registerLit(actor, {6, 32, false, false, true});
}

void IsometricActor::removeIlluminable(const ActorPtr& actor) {
    if (!present(actor, "removeIlluminable")) return;
    actor->illuminable = false;
    removeFirst(IsometricLight::state().illuminable, actor.get());
}

// ---- the clean-up on removal ----

void IsometricActor::lightingCleanUp(const ActorPtr& actor) {
    // Releases the light actors this actor owns before it leaves the shared lists. The actor must
    // not be null, as the last lines dereference it without a check.
    flushLights(actor);
    // Every entry: an actor registered twice and removed once is still listed once.
    auto& light = IsometricLight::state();
    // The condition does the work: removeFirst erases one entry per call and returns false once
    // none is left.
    while (removeFirst(light.illuminable, actor.get())) {
    }
    while (removeFirst(light.illuminates, actor.get())) {
    }
    actor->illuminable = false;
    actor->illuminates = false;
}
