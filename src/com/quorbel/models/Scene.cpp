// Loading a scene: the record file's header, placements, behaviours and atlases, the order of the
// reading steps, and the undo of a load that fails. Layers are read in SceneLayers.cpp, joints,
// regions and terrain in SceneRegions.cpp.
#include "com/quorbel/models/Scene.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/BehaviorInstance.h"
#include "com/quorbel/io/AttributeValues.h"
#include "com/quorbel/io/mbs/MbsActorInstance.h"
#include "com/quorbel/io/mbs/MbsScene.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/SceneLoadError.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/scene/ActorInstance.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/layers/RegularLayer.h"
#include "com/quorbel/utils/Assets.h"
#include "mbs/io/MbsChecker.h"
#include "mbs/io/MbsIntList.h"
#include "mbs/io/MbsReader.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Trace.h"
#include "platform/io/ByteArray.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

namespace com::quorbel::models {

using platform::core::Dynamic;

namespace {

constexpr const char* SCENE_CLASS = "Scene";

}  // namespace

// The snapshot `load` takes before reading. It holds the old pointers, not deep copies, so it can
// undo a load only while the reading steps build new objects instead of changing the old ones. A
// further field written by `readFiles` needs a place here, in `takeFields` and in `restoreFields`.
struct Scene::Fields {
    std::int32_t sceneWidth, sceneHeight, tileWidth, tileHeight;
    double gravityX, gravityY;
    bool retainsAtlases;
    std::vector<std::int32_t> atlases;
    platform::core::ObjectPtr colorBackground;
    IntTablePtr<RegularLayerPtr> layers;
    ListPtr<TilePtr> animatedTiles;
    IntTablePtr<ActorInstancePtr> actors;
    platform::core::StringMapPtr behaviorValues;
    Dynamic wireframes, regions, terrainRegions, joints;
    scene::ShapeList shapeList;
    double currW, currH;
};

Scene::Fields Scene::takeFields() const {
    // Filled by position, so the order must match the declaration of `Fields`; two neighbouring
    // integers swapped would still compile.
    return Fields{sceneWidth,    sceneHeight,     tileWidth, tileHeight, gravityX,       gravityY,
                  retainsAtlases, atlases,        colorBackground, layers, animatedTiles, actors,
                  behaviorValues, wireframes,     regions,   terrainRegions, joints,     shapeList,
                  currW,          currH};
}

// Moves the snapshot back, which uses it up; whatever the failed load had put in these fields is
// released.
void Scene::restoreFields(Fields&& f) {
    sceneWidth = f.sceneWidth, sceneHeight = f.sceneHeight, tileWidth = f.tileWidth, tileHeight = f.tileHeight;
    gravityX = f.gravityX, gravityY = f.gravityY;
    retainsAtlases = f.retainsAtlases;
    atlases = std::move(f.atlases);
    colorBackground = std::move(f.colorBackground);
    layers = std::move(f.layers);
    animatedTiles = std::move(f.animatedTiles);
    actors = std::move(f.actors);
    behaviorValues = std::move(f.behaviorValues);
    wireframes = std::move(f.wireframes), regions = std::move(f.regions);
    terrainRegions = std::move(f.terrainRegions), joints = std::move(f.joints);
    shapeList = std::move(f.shapeList);
    currW = f.currW, currH = f.currH;
}

// Scene 3 gives "assets/data/scene-3.mbs"; its raw layer data sits beside it with the ending
// ".scn".
std::string Scene::fileId() const { return "assets/data/scene-" + std::to_string(ID) + ".mbs"; }
std::string Scene::rawFileId() const { return "assets/data/scene-" + std::to_string(ID) + ".scn"; }

// Whole tiles only: 650 px in tiles of 32 gives 20 columns and the rest is dropped. A zero or
// negative side gives 0, which also keeps the division from meeting a zero.
std::int32_t Scene::numCols() const { return tileWidth > 0 && sceneWidth > 0 ? sceneWidth / tileWidth : 0; }
std::int32_t Scene::numRows() const { return tileHeight > 0 && sceneHeight > 0 ? sceneHeight / tileHeight : 0; }

std::string Scene::sceneText() const { return "scene " + std::to_string(ID) + " (\"" + name + "\")"; }

// Prefix for messages about one record, such as "assets/data/scene-3.mbs: actor 12".
std::string Scene::where(const char* what, std::int32_t id) const {
    return fileId() + ": " + what + " " + std::to_string(id);
}

// Prefers the name in the class registry, then the demangled C++ type name, then the mangled one
// if demangling fails.
std::string Scene::kindOf(const platform::core::Object& object) {
    if (const auto* info = object.getClass()) return info->name();
    const char* mangled = typeid(object).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    // `__cxa_demangle` allocates with malloc, so the buffer is released with free, after its text
    // has been copied; a null pointer is fine here.
    std::free(plain);
    return out;
}

void Scene::load() {
    // Every step builds new objects into the fields; on a failure the old ones go back.
    Fields before = takeFields();
    try {
        readFiles();
    } catch (...) {
        // Done before the rethrow, so whoever catches the error finds the scene's fields as they
        // were before the call.
        restoreFields(std::move(before));
        throw;
    }
}

// Reads the record file, then the raw layer file, then combines both into layers. Other standard
// exceptions are turned into a `SceneLoadError` naming the file at fault, while one that is
// already a `SceneLoadError` passes unchanged and keeps its more exact text.
void Scene::readFiles() {
    const std::string file = fileId();
    auto failLoad = [&](const std::string& why) { throw SceneLoadError(ID, file, why); };
    std::shared_ptr<const platform::io::ByteArray> bytes;
    try {
        bytes = utils::Assets::getBytes(file);
    } catch (const std::exception& e) {
        failLoad(e.what());
    }
    if (!bytes) failLoad("the scene file is missing");

    // Made anew by every load and dropped at its end: every value read is copied out.
    ::mbs::io::MbsReader reader(io::mbs::Typedefs::get(), false, true);
    // Declared outside the try block because the layers and atlases are read from it after the raw
    // file; the reader above has to live as long.
    std::shared_ptr<io::mbs::MbsScene> record;
    std::int32_t depth = 0;
    try {
        reader.readData(bytes->data());
        // Whole before anything is built: a damaged field the steps below skip is damage too.
        ::mbs::io::MbsChecker::check(reader);
        record = reader.getRoot().getObjectAs<io::mbs::MbsScene>();
        if (!record) failLoad("the root is not a scene record");
        // Comes before the other steps: the column and row counts derive from these sizes, and an
        // oversized scene is refused before anything is built.
        depth = readSize(*record);
        gravityX = record->getGravityX();
        gravityY = record->getGravityY();
        // Only traced, not refused: the load goes on with 0 columns or rows.
        if (tileWidth <= 0 || tileHeight <= 0) {
            TRACE_CLASS(SCENE_CLASS, sceneText() + " has the tile size " + std::to_string(tileWidth) + " x " +
                                         std::to_string(tileHeight) + "; its tile layers have " +
                                         std::to_string(numCols()) + " columns and " + std::to_string(numRows()) +
                                         " rows");
        }
        animatedTiles = std::make_shared<utils::ObjectList<TilePtr>>();
        actors = readActors(record->getActorInstances());
        behaviorValues = io::AttributeValues::readBehaviors(record->getSnippets());
        // The event sheet holds no values of its own; it replaces an attachment of its ID.
        const std::int32_t eventSnippetID = record->getEventSnippetID();
        // A negative ID means the scene has no event sheet, and no entry is added.
        if (eventSnippetID >= 0) {
            behaviorValues->set(std::to_string(eventSnippetID),
                                Dynamic(std::make_shared<behavior::BehaviorInstance>(
                                    eventSnippetID, std::make_shared<platform::core::StringMap>())));
        }
        joints = readJoints(record->getJoints());
        regions = readRegions(record->getRegions());
        terrainRegions = readTerrainRegions(record->getTerrainRegions());
        wireframes = readWireframes(record->getTerrain());
    } catch (const SceneLoadError&) {
        throw;
    } catch (const std::exception& e) {
        failLoad(e.what());
    }

    RawLayers raw;
    try {
        // The raw file is optional: when no bytes come back, `raw` stays empty and the layers are
        // built from the record alone. An unreadable one fails the load under its own file name.
        if (auto rawBytes = utils::Assets::getBytes(rawFileId())) {
            // The byte order must be set before the first number is read.
            rawBytes->endian = platform::io::Endian::BIG;
            raw = readRawLayers(rawBytes.get(), depth);
        }
    } catch (const SceneLoadError&) {
        throw;
    } catch (const std::exception& e) {
        throw SceneLoadError(ID, rawFileId(), e.what());
    }

    try {
        layers = readAllLayers(record->getLayers(), raw);
        retainsAtlases = record->getRetainAtlases();
        // A scene that retains atlases gets an empty list, and its member list is not read at all.
        atlases = retainsAtlases ? std::vector<std::int32_t>{} : readAtlases(record->getAtlasMembers());
    } catch (const SceneLoadError&) {
        throw;
    } catch (const std::exception& e) {
        failLoad(e.what());
    }
    // A successful load ends without a shape list; after a failure `restoreFields` puts the
    // earlier one back.
    shapeList = nullptr;
}

// Stores the four sizes, checks the cell count and returns the depth, which the raw layer reader
// needs. Shared by `load` and `checkFiles`, so both apply the same limit.
std::int32_t Scene::readSize(io::mbs::MbsScene& record) {
    sceneWidth = record.getWidth();
    sceneHeight = record.getHeight();
    tileWidth = record.getTileWidth();
    tileHeight = record.getTileHeight();
    // A side of no cells counts as one: a layer of no columns still holds a vector per row, and a
    // damaged height in rows of 0 columns asked for gigabytes of them.
    if (std::int64_t{std::max(numCols(), 1)} * std::max(numRows(), 1) > MAX_LAYER_CELLS) {
        throw SceneLoadError(ID, fileId(),
                             "a scene of " + std::to_string(sceneWidth) + " x " + std::to_string(sceneHeight) +
                                 " px in tiles of " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight) +
                                 " has " + std::to_string(numCols()) + " x " + std::to_string(numRows()) +
                                 " cells per layer, more than " + std::to_string(MAX_LAYER_CELLS));
    }
    return record.getDepth();
}

// Tests the files against a temporary scene, so no existing one is touched. It covers the record's
// structure, the size limit and the raw blocks, but builds no placements, behaviours or regions.
// Returning normally means these checks passed; a failure is thrown as `SceneLoadError`.
void Scene::checkFiles(std::int32_t id, const std::vector<std::uint8_t>& recordFile, platform::io::ByteArray* rawFile) {
    Scene scratch(id, "");
    ::mbs::io::MbsReader reader(io::mbs::Typedefs::get(), false, true);
    std::int32_t depth = 0;
    try {
        reader.readData(recordFile);
        ::mbs::io::MbsChecker::check(reader);
        auto record = reader.getRoot().getObjectAs<io::mbs::MbsScene>();
        if (!record) throw SceneLoadError(id, scratch.fileId(), "the root is not a scene record");
        depth = scratch.readSize(*record);
    } catch (const SceneLoadError&) {
        throw;
    } catch (const std::exception& e) {
        throw SceneLoadError(id, scratch.fileId(), e.what());
    }
    // The raw file may be absent here just as in `load`.
    if (!rawFile) return;
    try {
        // The caller's array may have been read already, so reading starts again from its
        // beginning.
        rawFile->setPosition(0);
        rawFile->endian = platform::io::Endian::BIG;
        scratch.readRawBlocks(rawFile, depth, false);
    } catch (const SceneLoadError&) {
        throw;
    } catch (const std::exception& e) {
        throw SceneLoadError(id, scratch.rawFileId(), e.what());
    }
}

// Keyed by the placement's element ID. Skipped placements leave no entry, so the table can be
// smaller than the list.
IntTablePtr<ActorInstancePtr> Scene::readActors(::mbs::io::MbsRecordList<io::mbs::MbsActorInstance>& list) {
    auto out = std::make_shared<utils::IntTable<ActorInstancePtr>>();
    for (auto* actor : list) {
        if (auto placement = readActorInstance(*actor)) out->set(placement->elementID, placement);
    }
    return out;
}

// Returns null for a placement that cannot be used, so one bad record costs that actor and not the
// whole scene.
ActorInstancePtr Scene::readActorInstance(io::mbs::MbsActorInstance& record) {
    const std::int32_t aid = record.getAid();
    const std::int32_t x = record.getX();
    const std::int32_t y = record.getY();
    double scaleX = record.getScaleX();
    double scaleY = record.getScaleY();
    const std::int32_t z = record.getZ();
    const double angle = record.getAngle();
    const std::int32_t groupID = record.getGroupID();
    const std::int32_t typeID = record.getId();
    const bool customized = record.getCustomized();
    // The angle is cast to a 32-bit integer further down, which is undefined for NaN or a value
    // out of range, so this test must come first.
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || !std::isfinite(angle) || std::abs(angle) > 2147483647.0) {
        TRACE_CLASS(SCENE_CLASS, where("actor", aid) +
                                     ": a scale or angle that is not a number (or out of range); "
                                     "the placement is skipped");
        return nullptr;
    }
    platform::core::StringMapPtr behaviors;
    // Only a customized placement carries behaviours of its own; the others pass a null map.
    if (customized) behaviors = io::AttributeValues::readBehaviors(record.getSnippets());
    // One zero resets both axes: 0 by 2.5 becomes 1 by 1, not 1 by 2.5.
    if (scaleX == 0 || scaleY == 0) scaleX = scaleY = 1;
    auto resource = Data::get().resources.get(typeID);
    if (!resource) {
        TRACE_CLASS(SCENE_CLASS,
                    where("actor", aid) + ": no actor type " + std::to_string(typeID) + "; the placement is skipped");
        return nullptr;
    }
    // Resources of every kind share one table, so an ID that is found may still belong to a font
    // or a sound.
    if (!std::dynamic_pointer_cast<actor::ActorType>(resource)) {
        TRACE_CLASS(SCENE_CLASS, sceneText() + ", placement " + std::to_string(aid) + ": resource " +
                                     std::to_string(typeID) + " is a " + kindOf(*resource) +
                                     ", not an actor type; the placement is skipped");
        return nullptr;
    }
    // The cast cuts the angle towards zero: 45.9 becomes 45 and -45.9 becomes -45.
    auto placement = std::make_shared<scene::ActorInstance>(aid, x, y, scaleX, scaleY, z, static_cast<std::int32_t>(angle),
                                                            groupID, typeID, behaviors, customized);
    if (!placement->actorType) return nullptr;
    // The type's group replaces the one from the record; the null test above protects this access.
    placement->groupID = placement->actorType->groupID;
    return placement;
}

// Keeps the atlases this scene has to name itself: IDs the game model lacks and atlases marked for
// all scenes are left out.
std::vector<std::int32_t> Scene::readAtlases(::mbs::io::MbsIntList& list) {
    std::vector<std::int32_t> out;
    const int n = list.length();
    if (n <= 0) return out;
    const auto& known = GameModel::get().atlases;
    for (int i = 0; i < n; ++i) {
        // The list is read in sequence, so each entry is taken before the tests that may skip it.
        const std::int32_t id = list.readInt();
        auto it = known.find(id);
        if (it == known.end() || !it->second) continue;
        if (!it->second->allScenes) out.push_back(id);
    }
    return out;
}

// Releases what a load built but keeps the ID, sizes, gravity and atlas list; since the file names
// depend only on the ID, `load` can fill the scene again.
void Scene::unload() {
    layers = nullptr;
    colorBackground = nullptr;
    actors = nullptr;
    behaviorValues = nullptr;
    wireframes = platform::core::Dynamic();
    joints = platform::core::Dynamic();
    regions = platform::core::Dynamic();
    terrainRegions = platform::core::Dynamic();
    animatedTiles = nullptr;
}

}  // namespace com::quorbel::models
