// The game-data loader: opens the four record files under "assets/data/" on the first Data::get(),
// indexes resources and behaviours by id and name without building them, and builds each one on
// first request through the resource readers. The engine's start calls get() first; the game
// and scene models, actors and scripts call it for resources and behaviours. Main thread.
#pragma once

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/io/AbstractReader.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/models/Resource.h"
#include "com/quorbel/utils/LazyIntMap.h"
#include "mbs/io/MbsDynamicHelper.h"
#include "mbs/io/MbsReader.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel {

namespace models::actor {
class ActorType;
}

class Data {
public:
    static constexpr const char* GAME_FILE = "assets/data/game.mbs";
    static constexpr const char* SCENES_FILE = "assets/data/scenes.mbs";
    static constexpr const char* RESOURCES_FILE = "assets/data/resources.mbs";
    static constexpr const char* BEHAVIORS_FILE = "assets/data/behaviors.mbs";
    static constexpr const char* LOAD_ERROR = "Data - Could not load game. Check your logs for a possible cause.";

    // The singleton, loaded on the first call. It is registered only once all four files have
    // loaded: a failure raises (LOAD_ERROR for a missing file, the reader's error for a bad one)
    // and leaves no instance, so the next call tries again.
    static Data& get();
    static bool exists() { return state().instance != nullptr; }

    // The readers loadReaders() installs, in the order they are asked.
    using ReaderFactory = std::function<std::vector<std::shared_ptr<io::AbstractReader>>()>;
    // Builds a behaviour template from its definition.
    using BehaviorBuilder = std::function<behavior::BehaviorPtr(io::mbs::MbsSnippetDef& def)>;

    struct State {
        std::unique_ptr<Data> instance;
        // Survive a reload: the resource and behaviour classes install these once.
        ReaderFactory readerFactory;
        BehaviorBuilder behaviorBuilder;
    };
    static State& state();
    // A game reload: drops the singleton, so the next get() reads all four files again.
    static void resetStatics();
    // The installed builders too (the state registry's test reset).
    static void resetAllStatics();

    std::vector<std::shared_ptr<io::AbstractReader>> readers;
    std::unique_ptr<mbs::io::MbsReader> gameMbs;
    std::unique_ptr<mbs::io::MbsReader> resourceListMbs;
    std::unique_ptr<mbs::io::MbsReader> sceneListMbs;
    std::unique_ptr<mbs::io::MbsReader> behaviorListMbs;
    utils::LazyIntMap<models::ResourcePtr> resources;
    utils::LazyStringMap<models::ResourcePtr> resourceMap;
    utils::LazyIntMap<behavior::BehaviorPtr> behaviors;
    // Id -> address of the resource's dynamic slot in the resource list.
    std::map<int, int> resourceLookup;
    // Name -> id; sprites under "Sprite_" + name.
    std::map<std::string, int> resourceNameLookup;
    // Id -> address of the behaviour's definition record.
    std::map<int, int> behaviorLookup;
    std::shared_ptr<io::mbs::MbsSnippetDef> behaviorReader;
    mbs::io::MbsDynamicHelper::ObjectPool resourceReaderPool;
    bool actorTypesLoaded = false;

    // What the index holds (the start-up's trace).
    std::size_t resourceCount() const { return resourceLookup.size(); }
    std::size_t behaviorCount() const { return behaviorLookup.size(); }
    std::size_t sceneCount() const { return scenes; }

    models::ResourcePtr readResource(const std::string& typeName, mbs::core::MbsObject& record);

    // Every actor type of the game, built once by the first call, in ascending id.
    std::vector<std::shared_ptr<models::actor::ActorType>> getAllActorTypes();
    // Builds every resource of that record type anew, in file order; the new objects replace
    // the cached ones.
    void loadAllResourcesOfType(const mbs::core::MbsType* type);

    // Switch an atlas of the game model on or off, loading or releasing its members' graphics
    // (members never built are built now). An unknown atlas, or one already in that state, only
    // gets the trace line. A member that fails to build or load is traced; the rest go on and
    // the atlas stays switched.
    void loadAtlas(int id);
    void unloadAtlas(int id);
    // After an asset-scale change: every built resource but sounds and actor types, in an active
    // atlas, reloads its graphics.
    void reloadScaledResources();

private:
    Data();
    void loadAll();
    void loadReaders();
    // Builds each member of the (existing) atlas and loads or releases its graphics.
    void eachMember(int atlasID, bool load);
    void scanBehaviorMbs();
    void scanResourceMbs();
    void checkRoots();
    models::ResourcePtr loadResourceFromMbs(int id);
    models::ResourcePtr loadResourceFromMbsByName(const std::string& name);
    behavior::BehaviorPtr loadBehaviorFromMbs(int id);

    std::size_t scenes = 0;
};

}  // namespace com::quorbel
