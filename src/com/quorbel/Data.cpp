/*
 * Opens the game, scene, resource and behaviour record files, checks their roots, then records
 * where each resource and behaviour lies so that it can be built when asked for. Control runs from
 * get() through loadAll(), which must open, check, install readers and scan in that order. Later
 * requests enter through the lazy tables, whose callbacks turn an id or name into a file address,
 * build the object through a reader, and store a resource under both its id and its name. Those
 * addresses stay meaningful just as long as the file readers held beside them. Atlas switching
 * works on the same resource cache.
 */
#include "com/quorbel/Data.h"

#include "com/quorbel/io/ActorTypeReader.h"
#include "com/quorbel/io/BackgroundReader.h"
#include "com/quorbel/io/BehaviorReader.h"
#include "com/quorbel/io/FontReader.h"
#include "com/quorbel/io/SoundReader.h"
#include "com/quorbel/io/SpriteReader.h"
#include "com/quorbel/io/TilesetReader.h"
#include "com/quorbel/io/mbs/MbsActorType.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsResource.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSprite.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/utils/Assets.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsList.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

namespace com::quorbel {

using io::mbs::MbsResource;
using io::mbs::MbsSnippetDef;
using io::mbs::Typedefs;
using mbs::io::MbsDynamicList;
using mbs::io::MbsList;
using mbs::io::MbsReader;

namespace {

constexpr const char* DATA_CLASS = "Data";

// A root the reader cannot read raises naming the file: the reader knows only its bytes.
template <class F>
auto inFile(const char* file, F&& read) {
    try {
        return read();
    } catch (const std::exception& e) {
        platform::core::fail(std::string(file) + ": " + e.what());
    }
}

std::shared_ptr<mbs::core::MbsObject> rootObject(MbsReader& reader, const char* file) {
    return inFile(file, [&] { return reader.getRoot().getObjectAs<mbs::core::MbsObject>(); });
}

// Tells a null root, accepted as an empty list, from a root of the wrong kind: in checkRoots both
// end up without a list cursor, so the cursor alone cannot decide.
bool isEmptyList(MbsReader& reader, const char* file) {
    return inFile(file, [&] { return reader.getRoot().isNull(); });
}

[[noreturn]] void wrongRoot(const char* file, const char* expected) {
    platform::core::fail(std::string(file) + ": the root is not " + expected);
}

}  // namespace

// The three callbacks capture `this`, so the object must stay at one address. get() holds it by
// unique_ptr, and moving that pointer into the state does not move the object.
Data::Data()
    : resources([this](const int& id) { return loadResourceFromMbs(id); }),
      resourceMap([this](const std::string& name) { return loadResourceFromMbsByName(name); }),
      behaviors([this](const int& id) { return loadBehaviorFromMbs(id); }) {}

Data::State& Data::state() {
    static State s;
    return s;
}

// The instance is stored after loadAll() returns, so while loading runs exists() is still false
// and a nested get() would begin a second load. Code reached from loadAll(), such as an installed
// reader factory, must therefore not call get().
Data& Data::get() {
    auto& instance = state().instance;
    if (!instance) {
        std::unique_ptr<Data> data(new Data());
        data->loadAll();
        instance = std::move(data);
    }
    return *instance;
}

void Data::resetStatics() {
    // A member of State that is to survive a reload has to be named here as well as declared.
    platform::core::resetKeeping(state(), &State::readerFactory, &State::behaviorBuilder);
}

void Data::resetAllStatics() { state() = State{}; }

void Data::loadAll() {
    struct File {
        const char* id;
        std::unique_ptr<MbsReader>* field;
        bool stringsAtLoad;
    };
    const File files[] = {{GAME_FILE, &gameMbs, true},
                          {SCENES_FILE, &sceneListMbs, true},
                          {RESOURCES_FILE, &resourceListMbs, false},
                          {BEHAVIORS_FILE, &behaviorListMbs, false}};
    // A failure part-way leaves the earlier readers filled in, which does no harm to a retry:
    // get() discards the half-loaded object and starts with a new one.
    for (const File& f : files) {
        auto reader = std::make_unique<MbsReader>(Typedefs::get(), false, f.stringsAtLoad);
        // The bytes may be the asset library's own copy or a replacement the authoring-tool link
        // stored: the reader gets a copy, so the next reload finds them whole. A file read anew
        // is the reader's own, not copied again.
        auto bytes = utils::Assets::readBytes(f.id);
        if (!bytes) {
            // The error raised next is a fixed text that sends the user to the log, so the file's
            // name has to be traced here or it would be lost.
            TRACE_CLASS(DATA_CLASS, std::string("Missing game data file: ") + f.id);
            platform::core::fail(LOAD_ERROR);
        }
        try {
            reader->readData(std::move(*bytes));
        } catch (const std::exception& e) {
            platform::core::fail(std::string(f.id) + ": " + e.what());
        }
        *f.field = std::move(reader);
    }
    // The roots are checked before the scans, which treat a root that is not a list as empty and
    // would otherwise pass over a wrong file in silence.
    checkRoots();
    loadReaders();
    scanBehaviorMbs();
    scanResourceMbs();
}

// A game record must be present, while a null root is accepted for the three lists and means no
// entries.
void Data::checkRoots() {
    auto game = rootObject(*gameMbs, GAME_FILE);
    // A list is an MbsObject too, so it is ruled out before the record type is compared.
    if (!game || dynamic_cast<MbsList*>(game.get()) || game->getMbsType() != io::mbs::MbsGame::recordType()) {
        wrongRoot(GAME_FILE, "a game record");
    }
    auto sceneList = rootObject(*sceneListMbs, SCENES_FILE);
    auto* scenesCursor = dynamic_cast<MbsList*>(sceneList.get());
    if (scenesCursor) {
        if (scenesCursor->type != io::mbs::MbsSceneHeader::recordType()) wrongRoot(SCENES_FILE, "a list of scene headers");
        // The count comes from the list cursor; with a null root `scenes` keeps its 0.
        scenes = static_cast<std::size_t>(scenesCursor->length());
    } else if (!isEmptyList(*sceneListMbs, SCENES_FILE)) {
        wrongRoot(SCENES_FILE, "a list of scene headers");
    }
    auto resourceList = rootObject(*resourceListMbs, RESOURCES_FILE);
    // Slots of this list name their own record types, so there is no single element type to
    // compare as there is for scenes and behaviours.
    if (!dynamic_cast<MbsDynamicList*>(resourceList.get()) && !isEmptyList(*resourceListMbs, RESOURCES_FILE)) {
        wrongRoot(RESOURCES_FILE, "a list of resources");
    }
    auto behaviorList = rootObject(*behaviorListMbs, BEHAVIORS_FILE);
    auto* behaviorCursor = dynamic_cast<MbsList*>(behaviorList.get());
    if ((behaviorCursor && behaviorCursor->type != MbsSnippetDef::recordType()) ||
        (!behaviorCursor && !isEmptyList(*behaviorListMbs, BEHAVIORS_FILE))) {
        wrongRoot(BEHAVIORS_FILE, "a list of behaviour definitions");
    }
}

void Data::loadReaders() {
    // An installed factory replaces the whole set: the built-in readers below are not added to
    // what it returns.
    if (state().readerFactory) {
        readers = state().readerFactory();
        return;
    }
    // Each accepts one type name, so the order only decides how many are asked.
    readers = {std::make_shared<io::BackgroundReader>(), std::make_shared<io::SoundReader>(),
               std::make_shared<io::TilesetReader>(),    std::make_shared<io::ActorTypeReader>(),
               std::make_shared<io::SpriteReader>(),     std::make_shared<io::FontReader>()};
}

void Data::scanBehaviorMbs() {
    behaviorLookup.clear();
    // This view outlives the scan: loadBehaviorFromMbs() points the same object at the record it
    // wants.
    behaviorReader = std::make_shared<MbsSnippetDef>(behaviorListMbs.get());
    auto root = rootObject(*behaviorListMbs, BEHAVIORS_FILE);
    auto* list = dynamic_cast<MbsList*>(root.get());
    if (!list) return;
    for (int i = 0; i < list->length(); ++i) {
        // Records lie end to end, so the address moves by one element size per turn: a list
        // starting at 100 with elements of 12 gives 100, 112, 124. If an id occurs twice, the
        // later record wins.
        const int a = list->elementAddress;
        list->elementAddress += list->elementSize;
        behaviorReader->setAddress(a);
        behaviorLookup[behaviorReader->getId()] = a;
    }
}

void Data::scanResourceMbs() {
    resourceLookup.clear();
    resourceNameLookup.clear();
    resourceReaderPool = mbs::io::MbsDynamicHelper::createObjectPool(resourceListMbs.get());
    auto root = rootObject(*resourceListMbs, RESOURCES_FILE);
    auto* list = dynamic_cast<MbsDynamicList*>(root.get());
    if (!list) return;
    MbsResource v(resourceListMbs.get());
    const mbs::core::MbsType* sprite = io::mbs::MbsSprite::recordType();
    for (int i = 0; i < list->length(); ++i) {
        const int s = list->elementAddress;
        // The slot starts with the type code and holds the record's address 4 bytes in. The index
        // keeps the slot `s`, not the record `r`, because the later read needs the type as well.
        const int r = resourceListMbs->readInt(s + 4);
        list->elementAddress += list->elementSize;
        v.setAddress(r);
        const int id = v.getId();
        resourceLookup[id] = s;
        // The prefix keeps a sprite and another resource of the same name apart: a sprite "Hero"
        // is found as "Sprite_Hero", a sound "Hero" as "Hero". Two non-sprites of one name share
        // an entry, and the later one wins.
        if (resourceListMbs->readTypecode(s) == sprite) {
            resourceNameLookup["Sprite_" + v.getName()] = id;
        } else {
            resourceNameLookup[v.getName()] = id;
        }
    }
}

// Builds from the file without looking in the cache, so a direct call replaces what was built
// before. An unknown id goes through contentFault with a null fallback; the result is also null
// when the slot holds no object or no reader accepts its type.
models::ResourcePtr Data::loadResourceFromMbs(int id) {
    auto it = resourceLookup.find(id);
    if (it == resourceLookup.end()) {
        return platform::core::contentFault(
            DATA_CLASS, "Error: resource with id " + std::to_string(id) + " doesn't exist.", models::ResourcePtr());
    }
    auto value = mbs::io::MbsDynamicHelper::readDynamicUsingPool(resourceListMbs.get(), it->second, resourceReaderPool);
    auto record = value.getObjectAs<mbs::core::MbsObject>();
    if (!record) return nullptr;
    const std::string typeName = record->getMbsType()->getName();
    auto resource = readResource(typeName, *record);
    if (resource) {
        // Both caches get the same object, so asking by id and then by name does not build it
        // twice.
        resources.map[resource->ID] = resource;
        // Sprites have a name space of their own; the record type says which the resource is.
        resourceMap.map[typeName == "MbsSprite" ? "Sprite_" + resource->name : resource->name] = resource;
    }
    return resource;
}

void Data::loadAllResourcesOfType(const mbs::core::MbsType* type) {
    auto root = rootObject(*resourceListMbs, RESOURCES_FILE);
    auto* list = dynamic_cast<MbsDynamicList*>(root.get());
    if (!list) return;
    // Ids first: a build may re-address the pooled views, never this walk's own.
    std::vector<int> ids;
    MbsResource v(resourceListMbs.get());
    for (int i = 0; i < list->length(); ++i) {
        const int s = list->elementAddress;
        list->elementAddress += list->elementSize;
        // The type code sits in the slot itself, so records of other types are skipped without
        // being addressed.
        if (resourceListMbs->readTypecode(s) != type) continue;
        v.setAddress(resourceListMbs->readInt(s + 4));
        ids.push_back(v.getId());
    }
    // Goes past the lazy table on purpose, since that would hand back resources already built
    // instead of building them anew.
    for (int id : ids) loadResourceFromMbs(id);
}

std::vector<std::shared_ptr<models::actor::ActorType>> Data::getAllActorTypes() {
    // The flag is set after the build, so a build that raises is tried again by the next call.
    // Actor types built singly before the first call are replaced by it.
    if (!actorTypesLoaded) {
        loadAllResourcesOfType(io::mbs::MbsActorType::recordType());
        actorTypesLoaded = true;
    }
    std::vector<std::shared_ptr<models::actor::ActorType>> out;
    for (const auto& entry : resources.map) {
        if (auto type = std::dynamic_pointer_cast<models::actor::ActorType>(entry.second)) out.push_back(type);
    }
    return out;
}

models::ResourcePtr Data::readResource(const std::string& typeName, mbs::core::MbsObject& record) {
    for (const auto& reader : readers) {
        // The first reader that accepts the type name decides the result, even if it returns null;
        // with no taker the result is null.
        if (reader->accepts(typeName)) return reader->read(record);
    }
    return nullptr;
}

// Sprites must be asked for with their "Sprite_" prefix, as the index stores them.
models::ResourcePtr Data::loadResourceFromMbsByName(const std::string& name) {
    auto it = resourceNameLookup.find(name);
    if (it == resourceNameLookup.end()) {
        return platform::core::contentFault(DATA_CLASS, "Resource with name " + name + " doesn't exist.",
                                            models::ResourcePtr());
    }
    return loadResourceFromMbs(it->second);
}

behavior::BehaviorPtr Data::loadBehaviorFromMbs(int id) {
    auto it = behaviorLookup.find(id);
    // An unknown behaviour gives null without a report, unlike an unknown resource.
    if (it == behaviorLookup.end()) return nullptr;
    // One view serves all behaviours, so a builder must take what it needs from the definition
    // before another behaviour is loaded.
    behaviorReader->setAddress(it->second);
    if (const auto& build = state().behaviorBuilder) return build(*behaviorReader);
    return io::BehaviorReader::readBehavior(*behaviorReader);
}

void Data::eachMember(int atlasID, bool load) {
    // A copy: building a member or loading its graphics may reach the game model.
    const std::vector<std::int32_t> members = models::GameModel::get().atlases.at(atlasID)->members;
    for (std::int32_t member : members) {
        // One member's broken media (a malformed font description) must not keep the rest of
        // the atlas from loading: it is traced and the loop goes on.
        try {
            auto resource = resources.get(member);
            if (!resource) continue;
            if (load) {
                resource->loadGraphics();
            } else {
                resource->unloadGraphics();
            }
        } catch (const std::exception& e) {
            TRACE_CLASS(DATA_CLASS, std::string(load ? "Load" : "Unload") + " Atlas: " + std::to_string(atlasID) +
                                        ": resource " + std::to_string(member) + " failed: " + e.what() +
                                        "; the other members go on");
        }
    }
}

void Data::loadAtlas(int id) {
    TRACE_CLASS(DATA_CLASS, "Load Atlas: " + std::to_string(id));
    auto& atlases = models::GameModel::get().atlases;
    auto it = atlases.find(id);
    if (it == atlases.end() || !it->second || it->second->active) return;
    // Active first: members built now load their graphics as they are built.
    it->second->active = true;
    eachMember(id, true);
}

void Data::unloadAtlas(int id) {
    TRACE_CLASS(DATA_CLASS, "Unload Atlas: " + std::to_string(id));
    auto& atlases = models::GameModel::get().atlases;
    auto it = atlases.find(id);
    if (it == atlases.end() || !it->second || !it->second->active) return;
    // Cleared before the walk, so a member first built by it already finds its atlas switched off.
    it->second->active = false;
    eachMember(id, false);
}

void Data::reloadScaledResources() {
    // A snapshot: a reload may build further resources into the cache.
    std::vector<models::ResourcePtr> built;
    built.reserve(resources.map.size());
    for (const auto& entry : resources.map) built.push_back(entry.second);
    for (const auto& resource : built) {
        // Sounds and actor types have nothing that depends on the asset scale.
        if (!resource || dynamic_cast<models::Sound*>(resource.get()) ||
            dynamic_cast<models::actor::ActorType*>(resource.get())) {
            continue;
        }
        if (resource->isAtlasActive()) resource->reloadGraphics(-1);
    }
}

}  // namespace com::quorbel

using com::quorbel::Data;

ORVINT_STATIC_STATE_SURVIVING(Data, "Data");

ORVINT_REGISTER_STATICS(Data, "com.quorbel.Data") {
    c.staticMethod("exists", &Data::exists).staticMethod("resetStatics", &Data::resetStatics);
}
