// IsometricActor: its images.
// Sections: image actors · sector membership · per-sector flags · meta data.
#include "isometric/world/IsometricActor.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/MetaNode.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/core/Trace.h"

#include <algorithm>

using com::quorbel::models::Actor;
using platform::core::Dynamic;
using Script = com::quorbel::behavior::Script;

namespace {

constexpr const char* ISOMETRIC_ACTOR_IMAGES_CLASS = "IsometricActor";

// A per-sector flag list grows to take a written index, up to this many entries: a stray index
// from a script must not allocate without bound.
constexpr std::int32_t MAX_SECTOR_INDEX = 1 << 16;

// Null for an index outside 0..MBSL-1, so a caller either tests the result or knows already that
// the index is good, as setImageActor2 does where it files the new image.
std::vector<DrawStack::ActorPtr>* bucketAt(std::int32_t index) {
    if (index < 0 || index >= DrawStack::MBSL) return nullptr;
    return &DrawStack::state().buckets[static_cast<std::size_t>(index)];
}

// Takes one image actor out of a bucket; true when it was there.
bool pullImage(std::int32_t index, const Actor* image) {
    auto* bucket = bucketAt(index);
    if (!bucket || !image) return false;
    // Actors are compared by address. The erase closes the gap, so the others in the bucket keep
    // their order.
    auto it = std::find_if(bucket->begin(), bucket->end(), [image](const auto& a) { return a.get() == image; });
    if (it == bucket->end()) return false;
    bucket->erase(it);
    return true;
}

// Gives a pointer to the member and not to one actor's list, so readFlag and writeFlag serve all
// three faces of whichever actor it is applied to. A face outside 0..2 gives null, which both
// callers test before they apply it.
std::optional<std::vector<bool>> Actor::*faceList(std::int32_t face) {
    switch (face) {
        case 0: return &Actor::hasSectorXY;
        case 1: return &Actor::hasSectorXZ;
        case 2: return &Actor::hasSectorYZ;
        default: return nullptr;
    }
}

// A missing list, a negative index and an index past the end all read as false: in a list of three
// entries, index 5 is false and the list stays as it is.
bool readFlag(const std::optional<std::vector<bool>>& list, std::int32_t index) {
    return list && index >= 0 && std::size_t(index) < list->size() && (*list)[std::size_t(index)];
}

void writeFlag(std::optional<std::vector<bool>>& list, std::int32_t index, bool flag, const char* operation) {
    // A negative index is dropped without a trace; one from 65536 on is traced with the name of
    // the operation.
    if (index < 0) return;
    if (index >= MAX_SECTOR_INDEX) {
        TRACE_CLASS(ISOMETRIC_ACTOR_IMAGES_CLASS, std::string(operation) + ": sector " + std::to_string(index) +
                                                      " is outside 0.." + std::to_string(MAX_SECTOR_INDEX - 1) +
                                                      "; nothing is written");
        return;
    }
    if (!list) list.emplace();
    // Writing index 5 to a new list makes six entries, of which 0 to 4 are false. Writing a false
    // flag lengthens the list as well.
    if (std::size_t(index) >= list->size()) list->resize(std::size_t(index) + 1, false);
    (*list)[std::size_t(index)] = flag;
}

}  // namespace

// ---- image actors ----

IsometricActor::ActorPtr IsometricActor::newImageActor(const ActorPtr& actor, const ActorTypePtr& type,
                                                       std::int32_t plane) {
    // The new actor is picked up through getLastCreatedActor, so no other actor may be created
    // between these two lines.
    Script::createRecycledActor(type, 0, 0, Script::BACK);
    ActorPtr image = Script::getLastCreatedActor();
    if (!image) return nullptr;
    image->disableActorDrawing();
    image->owner = actor;
    image->plane = plane;
    initializeArrays(image);
    return image;
}

void IsometricActor::setImageActor(const ActorPtr& actor, const ActorTypePtr& type) {
    if (!present(actor, "setImageActor")) return;
    if (!type) {
        TRACE_CLASS(ISOMETRIC_ACTOR_IMAGES_CLASS, "setImageActor: no actor type; nothing done");
        return;
    }
    bool filed = false;
    if (auto old = actor->imageActor.lock()) {
        // The image actors are filed under the stored bucket, which a free actor's moves since the
        // last draw-stack pass have not updated yet; the computed one is cleared too.
        const std::int32_t computed = computedBucket(actor);
        // filed has to be read before pullActor takes the image out of the bucket; read afterwards
        // it would be false, and the new image would not be filed again below.
        auto* bucket = bucketAt(actor->bucket);
        filed = bucket && std::any_of(bucket->begin(), bucket->end(), [&](const auto& a) { return a == old; });
        DrawStack::pullActor(actor, actor->bucket);
        if (computed != actor->bucket) DrawStack::pullActor(actor, computed);
        // A raw actor's image actor is the actor itself: it stays, and the new one draws it.
        if (old != actor) Script::recycleActor(old);
    }
    // A wall's first image gets plane 1 and its second, in setImageActor2, plane 2; the images of
    // other actors get plane 0.
    ActorPtr image = newImageActor(actor, type, isIsometricWall(actor) ? 1 : 0);
    actor->imageActor = image;
    // When no image could be created the flag keeps its value.
    if (image) actor->usesRawImage = false;
    // pushActor is given the actor and not the image, so imageActor must hold the new image by
    // now.
    if (filed) DrawStack::pushActor(actor, actor->bucket);
    updateBucket(actor);
}

void IsometricActor::setImageActor2(const ActorPtr& actor, const ActorTypePtr& type) {
    if (!present(actor, "setImageActor2")) return;
    // Unlike in setImageActor, a null type is a valid request here: it switches the second image
    // off.
    if (!type) {
        // Kept but no longer counted: the bucket removal leaves it where it is.
        actor->secondaryImageEnabled = false;
        return;
    }
    bool filed = false;
    // Just the second image leaves the bucket, where setImageActor pulls the actor as a whole, so
    // the first image keeps its place.
    if (auto old = actor->imageActor2.lock()) {
        // Out of its bucket first: a recycled actor must not stay filed for drawing.
        filed = pullImage(actor->bucket, old.get());
        const std::int32_t computed = computedBucket(actor);
        // What is found here does not count for filed, which speaks of the stored bucket alone,
        // the one the new image is pushed to.
        if (computed != actor->bucket) pullImage(computed, old.get());
        if (old != actor) Script::recycleActor(old);
    }
    // usesSecondaryImage reports this flag and not the image itself, and newImageActor may give
    // null, so a caller of getImageActor2 still has to test its result.
    actor->secondaryImageEnabled = true;
    ActorPtr image = newImageActor(actor, type, isIsometricWall(actor) ? 2 : 0);
    actor->imageActor2 = image;
    // filed is true only if pullImage found a bucket at this index, so bucketAt is not null here.
    // The new image goes to the end of the bucket, not to the old one's place.
    if (filed && image) bucketAt(actor->bucket)->push_back(image);
    updateBucket(actor);
}

IsometricActor::ActorPtr IsometricActor::getImageActor(const ActorPtr& actor) {
    return present(actor, "getImageActor") ? actor->imageActor.lock() : nullptr;
}

IsometricActor::ActorPtr IsometricActor::getImageActor2(const ActorPtr& actor) {
    return present(actor, "getImageActor2") ? actor->imageActor2.lock() : nullptr;
}

bool IsometricActor::usesSecondaryImage(const ActorPtr& actor) {
    return present(actor, "usesSecondaryImage") && actor->secondaryImageEnabled;
}

std::string IsometricActor::imageActorAnimation(const ActorPtr& actor) {
    if (!present(actor, "imageActorAnimation")) return {};
    auto image = actor->imageActor.lock();
    // An empty name may thus mean that there is no image actor, not just that its animation has no
    // name.
    return image ? image->getAnimation() : std::string();
}

void IsometricActor::setImageActorAnimation(const ActorPtr& actor, const std::string& name) {
    if (!present(actor, "setImageActorAnimation")) return;
    if (auto image = actor->imageActor.lock()) image->setAnimation(name);
}

// ---- sector membership ----

std::vector<std::int32_t>* IsometricActor::getSectors(const ActorPtr& actor) {
    if (!present(actor, "getSectors") || !actor->sectorData) return nullptr;
    // This is the actor's own list and not a copy: edits through the pointer change the actor, and
    // it must not be kept beyond the actor's life. Null means no list was ever set up, while a
    // list that was emptied still gives a pointer.
    return &*actor->sectorData;
}

void IsometricActor::addSector(const ActorPtr& actor, std::int32_t sector) {
    if (!present(actor, "addSector")) return;
    if (!actor->sectorData) actor->sectorData.emplace();
    // Duplicates are kept, so a sector added twice takes two deleteSector calls to leave.
    actor->sectorData->push_back(sector);
}

void IsometricActor::deleteSector(const ActorPtr& actor, std::int32_t sector) {
    if (!present(actor, "deleteSector") || !actor->sectorData) return;
    auto& list = *actor->sectorData;
    auto it = std::find(list.begin(), list.end(), sector);
    // One entry goes per call: 4, 7, 4 without 4 becomes 7, 4, and hasSector still finds 4.
    if (it != list.end()) list.erase(it);
}

bool IsometricActor::hasSector(const ActorPtr& actor, std::int32_t sector) {
    if (!present(actor, "hasSector") || !actor->sectorData) return false;
    const auto& list = *actor->sectorData;
    // The search runs from the end, so sectors added last are found first; the answer does not
    // depend on the direction.
    return std::find(list.rbegin(), list.rend(), sector) != list.rend();
}

void IsometricActor::setSectorData(const ActorPtr& actor, const std::vector<std::int32_t>& sectors) {
    if (!present(actor, "setSectorData")) return;
    // A copy: a list shared with the caller let later addSector calls edit the caller's data.
    actor->sectorData = sectors;
    // This must follow the assignment, since setSectorVisible looks at the stored list. The actor
    // starts hidden until a later call shows it; an empty list leaves the flag alone.
    if (!sectors.empty()) setSectorVisible(actor, false);
}

void IsometricActor::setSectorVisible(const ActorPtr& actor, bool flag) {
    if (!present(actor, "setSectorVisible")) return;
    // Without sectors the flag keeps its value, whether true or false is asked for.
    if (actor->sectorData && !actor->sectorData->empty()) actor->sectorVisible = flag;
}

bool IsometricActor::isSectorVisible(const ActorPtr& actor) {
    return present(actor, "isSectorVisible") && actor->sectorVisible;
}

// ---- per-sector flags ----

void IsometricActor::setSectorRedrawFlag(const ActorPtr& actor, std::int32_t sector, bool flag) {
    if (present(actor, "setSectorRedrawFlag")) writeFlag(actor->redrawFlagSector, sector, flag, "setSectorRedrawFlag");
}

bool IsometricActor::getSectorRedrawFlag(const ActorPtr& actor, std::int32_t sector) {
    return present(actor, "getSectorRedrawFlag") && readFlag(actor->redrawFlagSector, sector);
}

bool IsometricActor::hasSectorFace(const ActorPtr& actor, std::int32_t face, std::int32_t sector) {
    if (!present(actor, "hasSectorFace")) return false;
    auto list = faceList(face);
    return list && readFlag((*actor).*list, sector);
}

void IsometricActor::setSectorFace(const ActorPtr& actor, std::int32_t face, std::int32_t sector, bool flag) {
    if (!present(actor, "setSectorFace")) return;
    // An unknown face is ignored in silence; a sector past the limit is traced by writeFlag.
    if (auto list = faceList(face)) writeFlag((*actor).*list, sector, flag, "setSectorFace");
}

// ---- meta data ----

void IsometricActor::setDataFromMeta(const ActorPtr& actor, const std::string& assetName, const std::string& eventName) {
    if (!present(actor, "setDataFromMeta")) return;
    if (auto meta = ResourceHandler::getMetaActor(assetName)) {
        setDataFromMeta2(actor, meta, eventName);
        return;
    }
    IsoErrors::report("IA0A", "setDataFromMeta: no asset \"" + assetName + "\" for \"" + actor->toString() +
                                             "\".");
}

void IsometricActor::setDataFromMeta2(const ActorPtr& actor, const std::shared_ptr<MetaActor>& meta,
                                      const std::string& eventName) {
    if (!present(actor, "setDataFromMeta2")) return;
    if (!meta) {
        TRACE_CLASS(ISOMETRIC_ACTOR_IMAGES_CLASS, "setDataFromMeta2: no meta actor; nothing done");
        return;
    }
    // A copy of the nodes: a behaviour's attribute setter may reach the meta actor.
    const std::vector<std::shared_ptr<MetaNode>> nodes = meta->metaNodes;
    // Nodes are applied in list order, so of two nodes for the same attribute the later one wins.
    for (const auto& node : nodes) {
        if (!node) continue;
        // The first missing behaviour ends the whole run. With nodes for A, a missing B and C, the
        // value for A stays set, C is not reached and the event is not shouted.
        if (!actor->hasBehavior(node->behavior)) {
            IsoErrors::report("IA0B", "setDataFromMeta: no behavior \"" + node->behavior + "\" for \"" +
                                                     actor->toString() + "\".");
            return;
        }
        actor->setValue(node->behavior, node->attribute, node->value);
    }
    // The event comes after the last value, so its handlers find all of them set.
    if (!eventName.empty()) actor->shout("_customEvent_" + eventName, Dynamic());
}
