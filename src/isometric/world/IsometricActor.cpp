// Sections: state · the removal listener · making isometric · diffuse images · type tests ·
// grid and engine positions · origin and velocity · draw buckets · plain fields · registration
// by name (all of IsometricActor's members, whichever file defines them).
#include "isometric/world/IsometricActor.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/render/DrawStack.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/world/IsometricFloor.h"
#include "isometric/light/IsometricLight.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/map/MetaActor.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Function.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>

using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::floorTo;
using platform::core::truncTo;
using Script = com::quorbel::behavior::Script;

namespace {

constexpr const char* ISOMETRIC_ACTOR_CLASS = "IsometricActor";

// Returns a reference, so the tile sizes, grid width and conversion mode are read as they stand at
// each call.
OrvintIsometric::State& iso() { return OrvintIsometric::state(); }

// The level strip of an engine x: floor(x / gridWidth). Quotients by a zero width set by name
// saturate instead of reaching an integer cast.
std::int64_t stripOf(double engineX) { return floorTo<std::int64_t>(engineX / iso().gridWidth); }

// The level of a grid height, rounded down also below zero: with a tileDepth of 64, z = 130 is
// level 2 and z = -1 is level -1.
std::int32_t levelOf(double z) { return floorTo<std::int32_t>(z / iso().tileDepth); }

// The key that marks a when-killed listener as this class's removal listener of one actor: the
// listener is a function bound to the actor under this key, so a later makeIsometric finds it.
const char REMOVAL_KEY = 0;

// A function without a body, made to be compared and not called. The actor pointer and the address
// of REMOVAL_KEY identify the listener; the value of the key plays no part.
platform::core::Function removalProbe(const Actor* actor) { return {nullptr, actor, &REMOVAL_KEY}; }

// An entry that holds no function gives a null f and so is no match.
bool isRemovalListener(const Dynamic& listener, const Actor* actor) {
    auto f = listener.getFunction();
    return f && removalProbe(actor).sameAs(*f);
}

}  // namespace

// The removal listener holds the actor weakly: it sits in the actor's own listener list.
struct IsometricActorRemoval {
    // Binds the function to the same actor pointer and key that removalProbe uses; with another
    // pair isRemovalListener would miss it, and a second makeIsometric would add a second
    // listener.
    static Dynamic make(const IsometricActor::ActorPtr& actor) {
        // A strong pointer here would close a cycle from the actor to its listener list to this
        // function and back, and keep the actor alive for as long as the listener is listed.
        std::weak_ptr<Actor> held = actor;
        auto fn = std::make_shared<platform::core::Function>(
            [held](DynamicArray&) -> Dynamic {
                if (auto a = held.lock()) IsometricActor::removeIsometric(a);
                return Dynamic();
            },
            actor.get(), &REMOVAL_KEY);
        return Dynamic(fn);
    }
};

// ---- state ----

IsometricActor::State& IsometricActor::state() {
    static State s;
    return s;
}

// Assigns into the existing State, so the registry address handed to the registration by name
// stays valid.
void IsometricActor::resetStatics() { state() = State{}; }

// The null check at the door of the accessors. The caller passes its own name for the trace and
// answers false with a no-op or with zero, false or null. removeIsometric and computedBucket do
// not call it before they use the actor, so they need an actor that is not null.
bool IsometricActor::present(const ActorPtr& actor, const char* operation) {
    if (actor) return true;
    TRACE_CLASS(ISOMETRIC_ACTOR_CLASS, std::string(operation) + ": no actor; nothing done");
    return false;
}

// ---- the removal listener ----

namespace {

// Compares by pointer, removes at most one entry and keeps the order of the others. An actor that
// is not listed changes nothing, which lets removal run after resetRegistry.
void eraseFirst(std::vector<IsometricActor::ActorPtr>& list, const Actor* actor) {
    auto it = std::find_if(list.begin(), list.end(), [actor](const auto& a) { return a.get() == actor; });
    if (it != list.end()) list.erase(it);
}

// The separate image actors leave the bucket the actor was filed under and are recycled; a raw
// actor's image actor is the actor itself, which its own listener must not recycle.
void releaseImageActors(const IsometricActor::ActorPtr& actor) {
    // The pull needs the index the actor was filed under, so it comes before the index is
    // overwritten with UNFILED.
    DrawStack::pullActor(actor, actor->bucket);
    actor->bucket = IsometricActor::UNFILED;
    // The link is weak, so an image actor that is already gone gives null here and there is
    // nothing to recycle.
    auto image = actor->imageActor.lock();
    if (image && image != actor) Script::recycleActor(image);
    // The second image is looked up only while its flag is on, so the flag must still hold its old
    // value when this runs; makeIsometric clears it further down, after this call.
    if (actor->secondaryImageEnabled) {
        auto image2 = actor->imageActor2.lock();
        if (image2 && image2 != actor) Script::recycleActor(image2);
    }
}

}  // namespace

// Undoes the registry entry, the bucket, the image actors and the lighting of one actor. The
// removal listener calls it when the actor is killed. The bucket is given up before the lighting
// is cleaned, and the isometricActor flag is not written here.
void IsometricActor::removeIsometric(const ActorPtr& actor) {
    eraseFirst(state().isometricRegistry, actor.get());
    releaseImageActors(actor);
    lightingCleanUp(actor);
}

// ---- making isometric ----

void IsometricActor::initializeArrays(const ActorPtr& actor) {
    if (!present(actor, "initializeArrays")) return;
    // The sector lists have one entry for each of MAX_SECTOR sectors, so a sector number used as
    // an index must lie below that.
    const auto sectors = static_cast<std::size_t>(DrawStack::MAX_SECTOR);
    // The light lists are flat, with one slot for each pair of a plane and a direction.
    constexpr std::size_t slots = IsometricLight::NUM_PLANES * IsometricLight::NUM_DIRS;
    // Each emplace replaces what the field held, so a second call drops the old sector flags,
    // opacities and light actor links. Whatever must be released through those links has to be
    // released before.
    actor->redrawFlagSector.emplace(sectors, false);
    actor->hasSectorXY.emplace(sectors, false);
    actor->hasSectorXZ.emplace(sectors, false);
    actor->hasSectorYZ.emplace(sectors, false);
    actor->lightOpacity.emplace(slots, 0.0);
    actor->lightActor.emplace(slots);
    actor->lightImage.emplace(slots);
    actor->sectorData.emplace();
}

// Turns an engine actor into an isometric one in a fixed order. Traces of an earlier call are
// undone, fresh containers are made, the grid height is set, the actor is registered, its image is
// chosen, the defaults are written, and then the type decides offsets, plane and cell mark. The
// removal listener is added last. Bounds, light values and origins return to their defaults on
// each call, so a caller's own values must be set afterwards.
void IsometricActor::makeIsometric(const ActorPtr& actor, std::int32_t isometricType, const ActorTypePtr& imageType,
                                   bool) {
    if (!present(actor, "makeIsometric")) return;
    // Made isometric again while it still carries the listener of the last time: one registry
    // entry and one listener stay, and the old helper actors go now rather than leak.
    if (auto list = actor->whenKilledListeners.getArray()) {
        // Looks for the listener of this very actor; other when-killed listeners in the list stay
        // untouched.
        auto it = std::find_if(list->begin(), list->end(),
                               [&](const Dynamic& l) { return isRemovalListener(l, actor.get()); });
        if (it != list->end()) {
            // The call at the end of this method adds a new listener; with the old one left in,
            // one kill would run the removal twice.
            list->erase(it);
            // The entry is pushed again below, so without this the actor would stand in the
            // registry twice.
            eraseFirst(state().isometricRegistry, actor.get());
            // Reads the bucket, the image links and the secondary image flag of the last time, so
            // it must run before the code below overwrites them.
            releaseImageActors(actor);
            // The new slots would orphan them; the plane flags a registration set stay.
            releaseLightActors(actor);
        }
    }

    // Must follow the release above, since it replaces the light slots through which the old light
    // actors are reached.
    initializeArrays(actor);
    actor->isometricActor = true;
    // Not filed yet: the first updateBucket files it whatever its index, bucket 0 included.
    actor->bucket = UNFILED;
    const auto& s = iso();
    // In mode 0 the level is encoded in the engine x, one strip of gridWidth for each level. With
    // a gridWidth of 1000 and a tileDepth of 64, x = 2300 lies in strip 2, so gridZ becomes 128
    // and gridActorX gives 300. An earlier height is replaced by the bottom of that level.
    if (s.conversionMode == 0) {
        // Floored, as gridActorX measures x from the floored strip.
        actor->gridZ = double(stripOf(actor->getX())) * s.tileDepth;
    } else if (s.conversionMode == 1) {
        actor->gridZ = 0;
        TRACE_CLASS(ISOMETRIC_ACTOR_CLASS, "LAYER MODE INIT NOT IMPLEMENTED");
    }
    actor->gridVelocityZ = 0;
    actor->isometricType = isometricType;
    actor->zGravityEnabled = false;
    actor->visibility = true;
    // The origins are cleared before gridActorX and gridActorY are used below, since both add
    // them; a leftover origin could mark the wrong cell for a wall or floor.
    actor->ioriginX = 0;
    actor->ioriginY = 0;
    actor->disableActorDrawing();
    // The registry holds a strong pointer, so a listed actor stays alive until removeIsometric, a
    // new makeIsometric or a reset of the registry lets go of it.
    state().isometricRegistry.push_back(actor);

    ActorPtr image;
    if (imageType) {
        // The new actor is not returned but fetched as the last one created, so no other actor may
        // be created between this line and the next.
        Script::createRecycledActor(imageType, 0, 0, Script::BACK);
        image = Script::getLastCreatedActor();
        // The creation may leave no actor. The method then goes on without an image, and the later
        // uses of image check for null.
        if (image) {
            image->disableActorDrawing();
            // A separate image gets sector and light containers of its own; those of the actor
            // were made above.
            initializeArrays(image);
        }
        actor->usesRawImage = false;
    } else {
        // Without an image type the actor serves as its own image. Its imageActor link and its
        // owner link then both point to itself, which is why releaseImageActors compares the two
        // before it recycles.
        actor->usesRawImage = true;
        image = actor;
    }
    actor->imageActor = image;
    // The owner is read back through a weak link, as imageActor is, so the actor and its image do
    // not keep each other alive.
    if (image) image->owner = actor;

    // The default bounds span exactly one level, from 0 to tileDepth.
    actor->zBoundMax = s.tileDepth;
    actor->dsOffset = 0;
    actor->zBoundMin = 0;
    actor->secondaryImageEnabled = false;
    actor->sectorVisible = true;
    actor->lightBlocker = false;
    actor->shadowMultiplier = 1.0;
    actor->lightReach = 256.0;
    actor->lightSpecular = 2.0;
    actor->lightPower = 1.0;
    actor->lightAmbient = 0.1;
    actor->lightLevel = 1.0;
    IsometricLight::resetLights(actor);

    // Rows come from y and columns from x, measured inside the strip and rounded down. With a
    // tileSize of 32, a grid y of 70 is row 2 and a grid x of 300 is column 9. gridZ must already
    // be set, as the level is taken from it.
    const std::int32_t row = floorTo<std::int32_t>(gridActorY(actor) / s.tileSize);
    const std::int32_t column = floorTo<std::int32_t>(gridActorX(actor) / s.tileSize);
    const std::int32_t level = levelOf(actor->gridZ);
    // The plane goes to the image actor, which is the actor itself in raw mode; with no image
    // there is nothing to set.
    auto setPlane = [&](std::int32_t plane) {
        if (image) image->plane = plane;
    };
    // The types are 0 for a free actor, 1 for a wall and 2 for a floor, the same numbers the type
    // tests and refileUnlessFree rely on.
    switch (isometricType) {
        case 0:
            actor->xOffset = s.tileSize;
            actor->yOffset = -s.tileDepth;
            setPlane(0);
            break;
        case 1:
            // The cell is worked out from the position at the time of the call, so a wall must
            // stand in its place before it is made isometric. The same holds for the floor below.
            IsometricFloor::setWall(row, column, level, true);
            actor->xOffset = 0;
            actor->yOffset = -s.tileDepth;
            setPlane(1);
            break;
        case 2:
            IsometricFloor::setFloor(row, column, level, true);
            actor->xOffset = s.tileSize;
            actor->yOffset = 0;
            setPlane(0);
            break;
        // An actor of another type keeps the offsets it had, gets no plane here and marks no cell.
        default:
            break;
    }
    // Added after the old listener was taken out above, so the actor carries one removal listener
    // however often it is made isometric.
    IsometricUtils::addWhenKilledListener(actor, IsometricActorRemoval::make(actor));
}

// The null image type selects the raw branch of makeIsometric. A diffuse name that is not found is
// reported by setDiffuse, and the actor is isometric all the same.
void IsometricActor::makeIsometricRaw(const ActorPtr& actor, std::int32_t isometricType,
                                      const std::string& diffuseName) {
    if (!present(actor, "makeIsometricRaw")) return;
    makeIsometric(actor, isometricType, nullptr, false);
    setDiffuse(actor, diffuseName);
}

// Empties the list and nothing more: the actors keep their flag, bucket and removal listener. When
// such an actor is killed later, eraseFirst finds no entry and the rest of the removal still runs.
void IsometricActor::resetRegistry() { state().isometricRegistry = {}; }

// ---- diffuse images ----

bool IsometricActor::usesRaw(const ActorPtr& actor) { return present(actor, "usesRaw") && actor->usesRawImage; }

IsometricActor::BitmapPtr IsometricActor::getDiffuse(const ActorPtr& actor) {
    return present(actor, "getDiffuse") ? actor->diffuse : nullptr;
}

void IsometricActor::setDiffuse(const ActorPtr& actor, const std::string& name) {
    if (!present(actor, "setDiffuse")) return;
    if (auto resource = ResourceHandler::getImageResource(name)) {
        actor->diffuse = resource->image;
        return;
    }
    // Reached when the name has no image resource; the diffuse image the actor had before stays in
    // place.
    IsoErrors::report("IA60", "setDiffuse: null image \"" + actor->toString() + "\".");
}

// ---- type tests ----

bool IsometricActor::isIsometric(const ActorPtr& actor) { return present(actor, "isIsometric") && actor->isometricActor; }

// True for free actors only, while isIsometric also accepts walls and floors. The flag is tested
// along with the type because type 0 alone says nothing about an actor that is not isometric.
bool IsometricActor::isIsometricActor(const ActorPtr& actor) {
    return present(actor, "isIsometricActor") && actor->isometricActor && actor->isometricType == 0;
}

bool IsometricActor::isIsometricWall(const ActorPtr& actor) {
    return present(actor, "isIsometricWall") && actor->isometricActor && actor->isometricType == 1;
}

bool IsometricActor::isIsometricFloor(const ActorPtr& actor) {
    return present(actor, "isIsometricFloor") && actor->isometricActor && actor->isometricType == 2;
}

// A null actor also gives 0, the number of a free actor, so the result alone does not tell the two
// apart.
std::int32_t IsometricActor::getIsometricType(const ActorPtr& actor) {
    return present(actor, "getIsometricType") ? actor->isometricType : 0;
}

// Changes the number alone. The offsets, the plane and the cell mark that makeIsometric derives
// from the type stay as they were, and the actor is not filed again.
void IsometricActor::setIsometricType(const ActorPtr& actor, std::int32_t type) {
    if (present(actor, "setIsometricType")) actor->isometricType = type;
}

// Changes the flag alone: no containers, registry entry or removal listener are made or taken
// away. With the flag off, updateBucket refuses to move the actor to another bucket.
void IsometricActor::setIsometric(const ActorPtr& actor, bool flag) {
    if (present(actor, "setIsometric")) actor->isometricActor = flag;
}

// ---- grid and engine positions ----

double IsometricActor::gridActorX(const ActorPtr& actor) {
    if (!present(actor, "gridActorX")) return 0;
    const double x = actor->getX();
    // The strip comes from the engine x before the origin is added, so an origin cannot push the
    // actor into another strip. With a gridWidth of 1000, x = 2300 and an origin of 16 give 2300 +
    // 16 - 2000 = 316.
    return x + actor->ioriginX - double(stripOf(x)) * iso().gridWidth;
}

// Levels are spread along x alone, so y needs the origin but no strip taken off.
double IsometricActor::gridActorY(const ActorPtr& actor) {
    return present(actor, "gridActorY") ? actor->getY() + actor->ioriginY : 0;
}

double IsometricActor::gridActorZ(const ActorPtr& actor) { return present(actor, "gridActorZ") ? actor->gridZ : 0; }

namespace {

// Walls, floors and actors not made isometric are re-filed at once; free isometric actors by the
// draw stack's pass over its registry.
void refileUnlessFree(const IsometricActor::ActorPtr& actor) {
    // Tests for a free isometric actor, the one case that is left to the draw stack; filing it
    // here too would repeat the bucket work on each change of a coordinate.
    if (!(actor->isometricActor && actor->isometricType == 0)) IsometricActor::updateBucket(actor);
}

}  // namespace

// The reverse of gridActorX within the current strip, so the level stays. In strip 2 with a
// gridWidth of 1000 and an origin of 16, a grid x of 300 sets the engine x to 2284, which reads
// back as 300. This holds while x minus the origin lies from 0 up to but not including gridWidth;
// beyond that the engine x falls into a neighbouring strip.
void IsometricActor::setGridActorX(const ActorPtr& actor, double x) {
    if (!present(actor, "setGridActorX")) return;
    const double strip = double(stripOf(actor->getX()));
    actor->setX(strip * iso().gridWidth + x - actor->ioriginX);
    refileUnlessFree(actor);
}

void IsometricActor::setGridActorY(const ActorPtr& actor, double y) {
    if (!present(actor, "setGridActorY")) return;
    actor->setY(y - actor->ioriginY);
    refileUnlessFree(actor);
}

void IsometricActor::setGridActorZ(const ActorPtr& actor, double z) {
    if (!present(actor, "setGridActorZ")) return;
    // As the engine's own setters do: a height that is no number would poison every level and
    // strip computed from it.
    if (!std::isfinite(z)) {
        TRACE_CLASS(ISOMETRIC_ACTOR_CLASS,
                    "setGridActorZ: " + platform::core::numberToString(z) + " is not a finite height; nothing done");
        return;
    }
    // Taken before gridZ is overwritten. The levels are widened to 64 bits because the difference
    // of two extreme 32-bit levels would not fit in 32.
    const std::int64_t before = levelOf(actor->gridZ);
    actor->gridZ = z;
    const std::int64_t after = levelOf(z);
    // A change of level moves the engine x by whole strips, which keeps gridActorX the same. With
    // a tileDepth of 64 and a gridWidth of 1000, going from z = 60 to z = 130 is level 0 to 2, and
    // x = 300 becomes 2300. A move within one level, or in another mode, leaves x alone.
    if (iso().conversionMode == 0 && after != before) {
        actor->setX(actor->getX() + double(after - before) * iso().gridWidth);
    }
    // Comes after both the height and the engine x are written, so the bucket is computed from a
    // matching pair.
    refileUnlessFree(actor);
}

double IsometricActor::gridActorWidth(const ActorPtr& actor) {
    return present(actor, "gridActorWidth") ? actor->getWidth() : 0;
}

double IsometricActor::gridActorHeight(const ActorPtr& actor) {
    return present(actor, "gridActorHeight") ? actor->getHeight() : 0;
}

// The same depth of one tile for each actor; the actor's own z bounds are not consulted.
double IsometricActor::gridActorDepth(const ActorPtr& actor) {
    return present(actor, "gridActorDepth") ? iso().tileDepth : 0;
}

// ---- origin and velocity ----

double IsometricActor::getOriginX(const ActorPtr& actor) { return present(actor, "getOriginX") ? actor->ioriginX : 0; }

double IsometricActor::getOriginY(const ActorPtr& actor) { return present(actor, "getOriginY") ? actor->ioriginY : 0; }

// The engine x stays where it is, so the grid position shifts instead: raising the origin from 0
// to 16 raises gridActorX by 16. The bucket depends on that position, hence the filing afterwards.
void IsometricActor::setOriginX(const ActorPtr& actor, double x) {
    if (!present(actor, "setOriginX")) return;
    actor->ioriginX = x;
    refileUnlessFree(actor);
}

void IsometricActor::setOriginY(const ActorPtr& actor, double y) {
    if (!present(actor, "setOriginY")) return;
    actor->ioriginY = y;
    refileUnlessFree(actor);
}

// Inside a strip the grid x differs from the engine x by a constant, so the engine's velocity
// serves unchanged.
double IsometricActor::gridActorVelocityX(const ActorPtr& actor) {
    return present(actor, "gridActorVelocityX") ? actor->getXVelocity() : 0;
}

double IsometricActor::gridActorVelocityY(const ActorPtr& actor) {
    return present(actor, "gridActorVelocityY") ? actor->getYVelocity() : 0;
}

double IsometricActor::gridActorVelocityZ(const ActorPtr& actor) {
    return present(actor, "gridActorVelocityZ") ? actor->gridVelocityZ : 0;
}

void IsometricActor::setGridActorVelocityX(const ActorPtr& actor, double v) {
    if (present(actor, "setGridActorVelocityX")) actor->setXVelocity(v);
}

void IsometricActor::setGridActorVelocityY(const ActorPtr& actor, double v) {
    if (present(actor, "setGridActorVelocityY")) actor->setYVelocity(v);
}

// The z velocity lives in a field of the actor, while x and y go to the engine's own velocities.
// Setting it does not move the actor.
void IsometricActor::setGridActorVelocityZ(const ActorPtr& actor, double v) {
    if (present(actor, "setGridActorVelocityZ")) actor->gridVelocityZ = v;
}

// ---- draw buckets ----

std::int32_t IsometricActor::computedBucket(const ActorPtr& actor) {
    // The position is cut to whole units before the index is asked for. dsOffset takes part, so a
    // changed offset shows up as a changed index at the next updateBucket.
    return DrawStack::safeBucketIndex(truncTo<std::int32_t>(gridActorX(actor)), truncTo<std::int32_t>(gridActorY(actor)),
                                      truncTo<std::int32_t>(actor->gridZ), actor->dsOffset);
}

// Moves an actor between draw buckets when its computed index has changed. The bucket field must
// name the bucket that really holds the actor, as this method and releaseImageActors pull it from
// there.
void IsometricActor::updateBucket(const ActorPtr& actor) {
    if (!present(actor, "updateBucket")) return;
    const std::int32_t index = computedBucket(actor);
    // An unchanged index ends the call before the draw stack is touched, so calling this at each
    // step costs little for an actor that stays in place.
    if (index == actor->bucket) return;
    // Stands after the comparison, so an actor that is not isometric is reported only when its
    // index differs from the stored one. Its bucket is left as it was.
    if (!actor->isometricActor) {
        IsoErrors::report("IA50", "updateBucket: " + actor->toString() + " is not isometric");
        return;
    }
    // Pulled with the old index before the push, so the actor is not listed in two buckets and
    // drawn twice.
    DrawStack::pullActor(actor, actor->bucket);
    DrawStack::pushActor(actor, index);
    actor->bucket = index;
}

std::int32_t IsometricActor::getActorBucket(const ActorPtr& actor) {
    return present(actor, "getActorBucket") ? actor->bucket : 0;
}

// Writes the number without moving the actor in the draw stack. The next pull uses this number, so
// it must match the bucket the actor is in, or be UNFILED for an actor that is in none.
void IsometricActor::setActorBucket(const ActorPtr& actor, std::int32_t bucket) {
    if (present(actor, "setActorBucket")) actor->bucket = bucket;
}

std::int32_t IsometricActor::getDrawStackOffset(const ActorPtr& actor) {
    return present(actor, "getDrawStackOffset") ? actor->dsOffset : 0;
}

// Takes effect at the next updateBucket; nothing is filed again here.
void IsometricActor::setDrawStackOffset(const ActorPtr& actor, std::int32_t offset) {
    if (present(actor, "setDrawStackOffset")) actor->dsOffset = offset;
}

// ---- plain fields ----

#define ISO_GETTER(Name, Type, Field)                                           \
    Type IsometricActor::Name(const ActorPtr& actor) {                          \
        return present(actor, #Name) ? static_cast<Type>(actor->Field) : Type{}; \
    }
// The setter writes its one field and nothing else, so it neither files the actor again nor
// recomputes light. In both macros #Name turns the method name into the text that present traces
// for a null actor.
#define ISO_SETTER(Name, Type, Field)                                 \
    void IsometricActor::Name(const ActorPtr& actor, Type value) {    \
        if (present(actor, #Name)) actor->Field = value;              \
    }

// Null also when the owner is gone, since the link is weak. An actor that is its own image is its
// own owner.
IsometricActor::ActorPtr IsometricActor::getOwner(const ActorPtr& actor) {
    return present(actor, "getOwner") ? actor->owner.lock() : nullptr;
}
// makeIsometric writes the plane to the image actor. For an actor with a separate image, the plane
// set there has to be asked of that image and not of the actor.
ISO_GETTER(getPlane, std::int32_t, plane)
ISO_GETTER(getRedrawFlag, bool, redrawFlag)
ISO_SETTER(setRedrawFlag, bool, redrawFlag)
ISO_GETTER(getWallBit, bool, wallBit)
ISO_SETTER(setWallBit, bool, wallBit)
ISO_GETTER(isVisible, bool, visibility)
ISO_SETTER(setVisibility, bool, visibility)
ISO_GETTER(zMinBound, double, zBoundMin)
ISO_SETTER(setZMinBound, double, zBoundMin)
ISO_GETTER(zMaxBound, double, zBoundMax)
ISO_SETTER(setZMaxBound, double, zBoundMax)
ISO_GETTER(isOnFloor, bool, onFloorBit)
ISO_SETTER(setFloorBit, bool, onFloorBit)
ISO_GETTER(tempFloorBit, bool, onFloorTemp)
ISO_SETTER(setFloorTemp, bool, onFloorTemp)
ISO_GETTER(zGravity, bool, zGravityEnabled)
ISO_SETTER(setZGravity, bool, zGravityEnabled)
ISO_GETTER(zFloor, bool, isZFloor)
ISO_SETTER(setZFloor, bool, isZFloor)
ISO_GETTER(getXOffset, std::int32_t, xOffset)
ISO_SETTER(setXOffset, std::int32_t, xOffset)
ISO_GETTER(getYOffset, std::int32_t, yOffset)
ISO_SETTER(setYOffset, std::int32_t, yOffset)

// Lighting fields, defined here with the other one-field accessors.
ISO_GETTER(isLightBlocker, bool, lightBlocker)
ISO_SETTER(setLightBlocker, bool, lightBlocker)
ISO_GETTER(isXYLit, bool, XYLit)
ISO_GETTER(isXYPlaneLit, bool, XYLit)
ISO_SETTER(setXYLit, bool, XYLit)
ISO_GETTER(isXZLit, bool, XZLit)
ISO_GETTER(isXZPlaneLit, bool, XZLit)
ISO_SETTER(setXZLit, bool, XZLit)
ISO_GETTER(isYZLit, bool, YZLit)
ISO_GETTER(isYZPlaneLit, bool, YZLit)
ISO_SETTER(setYZLit, bool, YZLit)
ISO_GETTER(getLightUpdateFlag, bool, lightUpdateFlag)
ISO_SETTER(setLightUpdateFlag, bool, lightUpdateFlag)
ISO_GETTER(illuminableMode, std::int32_t, illuminableType)
ISO_GETTER(isIlluminable, bool, illuminable)
ISO_GETTER(isLight, bool, illuminates)
ISO_GETTER(isDirectionalLight, bool, direction)
ISO_GETTER(getShadowMultiplier, double, shadowMultiplier)
ISO_SETTER(setShadowMultiplier, double, shadowMultiplier)
ISO_GETTER(getActorLightReach, double, lightReach)
ISO_SETTER(setActorLightReach, double, lightReach)
ISO_GETTER(getActorLightSpecularity, double, lightSpecular)
ISO_SETTER(setActorLightSpecularity, double, lightSpecular)
ISO_GETTER(getActorLightPower, double, lightPower)
ISO_SETTER(setActorLightPower, double, lightPower)
ISO_GETTER(getActorAmbientLight, double, lightAmbient)
ISO_SETTER(setActorAmbientLight, double, lightAmbient)
ISO_GETTER(getActorLightLevel, double, lightLevel)
ISO_SETTER(setActorLightLevel, double, lightLevel)
ISO_GETTER(getActorLightDirX, double, directionX)
ISO_GETTER(getActorLightDirY, double, directionY)
ISO_GETTER(getActorLightDirZ, double, directionZ)
ISO_GETTER(getActorLightDirA, double, directionA)
ISO_SETTER(setActorLightDirX, double, directionX)
ISO_SETTER(setActorLightDirY, double, directionY)
ISO_SETTER(setActorLightDirZ, double, directionZ)
ISO_SETTER(setActorLightDirA, double, directionA)
ISO_GETTER(gridLightOffsetX, double, lightX)
ISO_GETTER(gridLightOffsetY, double, lightY)
ISO_GETTER(gridLightOffsetZ, double, lightZ)
ISO_SETTER(setGridLightOffsetX, double, lightX)
ISO_SETTER(setGridLightOffsetY, double, lightY)
ISO_SETTER(setGridLightOffsetZ, double, lightZ)

#undef ISO_GETTER
#undef ISO_SETTER

// ---- registration by name ----

ORVINT_STATIC_STATE(IsometricActor, "IsometricActor");

// The table through which the static methods are reached by name. removeIsometric and
// computedBucket are not in it: the first runs through the removal listener, the second through
// updateBucket.
ORVINT_REGISTER_STATICS(IsometricActor, "IsometricActor") {
    using A = IsometricActor;
    // The registration keeps the address of a member of this object, which works because state()
    // returns the same object each time and resetStatics assigns into it.
    auto& s = A::state();
    c.staticField("isometricRegistry", &s.isometricRegistry)
        .staticMethod("initializeArrays", &A::initializeArrays)
        .staticMethod("makeIsometric", &A::makeIsometric)
        .staticMethod("makeIsometricRaw", &A::makeIsometricRaw)
        .staticMethod("usesRaw", &A::usesRaw)
        .staticMethod("getDiffuse", &A::getDiffuse)
        .staticMethod("setDiffuse", &A::setDiffuse)
        .staticMethod("resetRegistry", &A::resetRegistry)
        .staticMethod("isIsometric", &A::isIsometric)
        .staticMethod("isIsometricActor", &A::isIsometricActor)
        .staticMethod("isIsometricWall", &A::isIsometricWall)
        .staticMethod("isIsometricFloor", &A::isIsometricFloor)
        .staticMethod("getIsometricType", &A::getIsometricType)
        .staticMethod("setIsometricType", &A::setIsometricType)
        .staticMethod("setIsometric", &A::setIsometric)
        .staticMethod("gridActorX", &A::gridActorX)
        .staticMethod("gridActorY", &A::gridActorY)
        .staticMethod("gridActorZ", &A::gridActorZ)
        .staticMethod("setGridActorX", &A::setGridActorX)
        .staticMethod("setGridActorY", &A::setGridActorY)
        .staticMethod("setGridActorZ", &A::setGridActorZ)
        .staticMethod("gridActorWidth", &A::gridActorWidth)
        .staticMethod("gridActorHeight", &A::gridActorHeight)
        .staticMethod("gridActorDepth", &A::gridActorDepth)
        .staticMethod("getOriginX", &A::getOriginX)
        .staticMethod("getOriginY", &A::getOriginY)
        .staticMethod("setOriginX", &A::setOriginX)
        .staticMethod("setOriginY", &A::setOriginY)
        .staticMethod("gridActorVelocityX", &A::gridActorVelocityX)
        .staticMethod("gridActorVelocityY", &A::gridActorVelocityY)
        .staticMethod("gridActorVelocityZ", &A::gridActorVelocityZ)
        .staticMethod("setGridActorVelocityX", &A::setGridActorVelocityX)
        .staticMethod("setGridActorVelocityY", &A::setGridActorVelocityY)
        .staticMethod("setGridActorVelocityZ", &A::setGridActorVelocityZ)
        .staticMethod("updateBucket", &A::updateBucket)
        .staticMethod("getActorBucket", &A::getActorBucket)
        .staticMethod("setActorBucket", &A::setActorBucket)
        .staticMethod("getDrawStackOffset", &A::getDrawStackOffset)
        .staticMethod("setDrawStackOffset", &A::setDrawStackOffset)
        .staticMethod("getOwner", &A::getOwner)
        .staticMethod("getPlane", &A::getPlane)
        .staticMethod("getRedrawFlag", &A::getRedrawFlag)
        .staticMethod("setRedrawFlag", &A::setRedrawFlag)
        .staticMethod("getWallBit", &A::getWallBit)
        .staticMethod("setWallBit", &A::setWallBit)
        .staticMethod("isVisible", &A::isVisible)
        .staticMethod("setVisibility", &A::setVisibility)
        .staticMethod("zMinBound", &A::zMinBound)
        .staticMethod("setZMinBound", &A::setZMinBound)
        .staticMethod("zMaxBound", &A::zMaxBound)
        .staticMethod("setZMaxBound", &A::setZMaxBound)
        .staticMethod("isOnFloor", &A::isOnFloor)
        .staticMethod("setFloorBit", &A::setFloorBit)
        .staticMethod("tempFloorBit", &A::tempFloorBit)
        .staticMethod("setFloorTemp", &A::setFloorTemp)
        .staticMethod("zGravity", &A::zGravity)
        .staticMethod("setZGravity", &A::setZGravity)
        .staticMethod("zFloor", &A::zFloor)
        .staticMethod("setZFloor", &A::setZFloor)
        .staticMethod("getXOffset", &A::getXOffset)
        .staticMethod("setXOffset", &A::setXOffset)
        .staticMethod("getYOffset", &A::getYOffset)
        .staticMethod("setYOffset", &A::setYOffset);
    // Image actors, sectors, meta data.
    c.staticMethod("setImageActor", &A::setImageActor)
        .staticMethod("setImageActor2", &A::setImageActor2)
        .staticMethod("getImageActor", &A::getImageActor)
        .staticMethod("getImageActor2", &A::getImageActor2)
        .staticMethod("usesSecondaryImage", &A::usesSecondaryImage)
        .staticMethod("imageActorAnimation", &A::imageActorAnimation)
        .staticMethod("setImageActorAnimation", &A::setImageActorAnimation)
        // By name the list comes as an array of its entries (null before the actor has one).
        .rawStaticMethod("getSectors",
                         [](DynamicArray& args) -> Dynamic {
                             // A call without arguments is treated like one with a null actor.
                             auto actor = args.empty() ? nullptr : args[0].getObjectAs<Actor>();
                             // getSectors returns a pointer, which may be null, so the result
                             // needs the check below before it is converted.
                             auto* list = A::getSectors(actor);
                             return list ? platform::core::toDynamic(*list) : Dynamic();
                         })
        .staticMethod("addSector", &A::addSector)
        .staticMethod("deleteSector", &A::deleteSector)
        .staticMethod("hasSector", &A::hasSector)
        .staticMethod("setSectorData", &A::setSectorData)
        .staticMethod("setSectorVisible", &A::setSectorVisible)
        .staticMethod("isSectorVisible", &A::isSectorVisible)
        .staticMethod("setSectorRedrawFlag", &A::setSectorRedrawFlag)
        .staticMethod("getSectorRedrawFlag", &A::getSectorRedrawFlag)
        .staticMethod("hasSectorFace", &A::hasSectorFace)
        .staticMethod("setSectorFace", &A::setSectorFace)
        .staticMethod("setDataFromMeta", &A::setDataFromMeta)
        .staticMethod("setDataFromMeta2", &A::setDataFromMeta2);
    // Lighting.
    c.staticMethod("isLightBlocker", &A::isLightBlocker)
        .staticMethod("setLightBlocker", &A::setLightBlocker)
        .staticMethod("isXYLit", &A::isXYLit)
        .staticMethod("isXYPlaneLit", &A::isXYPlaneLit)
        .staticMethod("setXYLit", &A::setXYLit)
        .staticMethod("isXZLit", &A::isXZLit)
        .staticMethod("isXZPlaneLit", &A::isXZPlaneLit)
        .staticMethod("setXZLit", &A::setXZLit)
        .staticMethod("isYZLit", &A::isYZLit)
        .staticMethod("isYZPlaneLit", &A::isYZPlaneLit)
        .staticMethod("setYZLit", &A::setYZLit)
        .staticMethod("isFaceLit", &A::isFaceLit)
        .staticMethod("setFaceLit", &A::setFaceLit)
        .staticMethod("isPlaneLit", &A::isPlaneLit)
        .staticMethod("isPlaneLit2", &A::isPlaneLit2)
        .staticMethod("setPlaneLit", &A::setPlaneLit)
        .staticMethod("getLightUpdateFlag", &A::getLightUpdateFlag)
        .staticMethod("setLightUpdateFlag", &A::setLightUpdateFlag)
        .staticMethod("illuminableMode", &A::illuminableMode)
        .staticMethod("isIlluminable", &A::isIlluminable)
        .staticMethod("isLight", &A::isLight)
        .staticMethod("isDirectionalLight", &A::isDirectionalLight)
        .staticMethod("isLit", &A::isLit)
        .staticMethod("getShadowMultiplier", &A::getShadowMultiplier)
        .staticMethod("setShadowMultiplier", &A::setShadowMultiplier)
        .staticMethod("getActorLightReach", &A::getActorLightReach)
        .staticMethod("setActorLightReach", &A::setActorLightReach)
        .staticMethod("getActorLightSpecularity", &A::getActorLightSpecularity)
        .staticMethod("setActorLightSpecularity", &A::setActorLightSpecularity)
        .staticMethod("getActorLightPower", &A::getActorLightPower)
        .staticMethod("setActorLightPower", &A::setActorLightPower)
        .staticMethod("getActorAmbientLight", &A::getActorAmbientLight)
        .staticMethod("setActorAmbientLight", &A::setActorAmbientLight)
        .staticMethod("getActorLightLevel", &A::getActorLightLevel)
        .staticMethod("setActorLightLevel", &A::setActorLightLevel)
        .staticMethod("getActorLightDirX", &A::getActorLightDirX)
        .staticMethod("getActorLightDirY", &A::getActorLightDirY)
        .staticMethod("getActorLightDirZ", &A::getActorLightDirZ)
        .staticMethod("getActorLightDirA", &A::getActorLightDirA)
        .staticMethod("setActorLightDirX", &A::setActorLightDirX)
        .staticMethod("setActorLightDirY", &A::setActorLightDirY)
        .staticMethod("setActorLightDirZ", &A::setActorLightDirZ)
        .staticMethod("setActorLightDirA", &A::setActorLightDirA)
        .staticMethod("gridLightOffsetX", &A::gridLightOffsetX)
        .staticMethod("gridLightOffsetY", &A::gridLightOffsetY)
        .staticMethod("gridLightOffsetZ", &A::gridLightOffsetZ)
        .staticMethod("setGridLightOffsetX", &A::setGridLightOffsetX)
        .staticMethod("setGridLightOffsetY", &A::setGridLightOffsetY)
        .staticMethod("setGridLightOffsetZ", &A::setGridLightOffsetZ)
        .staticMethod("gridActorLX", &A::gridActorLX)
        .staticMethod("gridActorLY", &A::gridActorLY)
        .staticMethod("gridActorLZ", &A::gridActorLZ)
        .staticMethod("getLightOpacity", &A::getLightOpacity)
        .staticMethod("getLightOpacity2", &A::getLightOpacity2)
        .staticMethod("setLightOpacity", &A::setLightOpacity)
        .staticMethod("getLightActor", &A::getLightActor)
        .staticMethod("getLightActor2", &A::getLightActor2)
        .staticMethod("getLightImage", &A::getLightImage)
        .staticMethod("getLightImage2", &A::getLightImage2)
        .staticMethod("setLightBoolean", &A::setLightBoolean)
        .staticMethod("setLightBooleans", &A::setLightBooleans)
        .staticMethod("setLightOpacityA", &A::setLightOpacityA)
        .staticMethod("setLightActor", &A::setLightActor)
        .staticMethod("deleteLightActor", &A::deleteLightActor)
        .staticMethod("flushLights", &A::flushLights)
        .staticMethod("setLightImage", &A::setLightImage)
        .staticMethod("registerLightF", &A::registerLightF)
        .staticMethod("registerLightD", &A::registerLightD)
        .staticMethod("removeLight", &A::removeLight)
        .staticMethod("registerIlluminable", &A::registerIlluminable)
        .staticMethod("registerIlluminableK", &A::registerIlluminableK)
        .staticMethod("registerIlluminableT", &A::registerIlluminableT)
        .staticMethod("registerIlluminable32", &A::registerIlluminable32)
        .staticMethod("registerIlluminable33", &A::registerIlluminable33)
        .staticMethod("registerIlluminable34", &A::registerIlluminable34)
        .staticMethod("registerIlluminable35", &A::registerIlluminable35)
        .staticMethod("removeIlluminable", &A::removeIlluminable);
    // Z-filtered collision listeners.
    c.staticMethod("zCollisionListenerAC", &A::zCollisionListenerAC)
        .staticMethod("zCollisionListenerAT", &A::zCollisionListenerAT)
        .staticMethod("zCollisionListenerAG", &A::zCollisionListenerAG);
}
