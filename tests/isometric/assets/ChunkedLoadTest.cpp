// Map processing one map per call (a map queued twice prepared once), the registry of map draw
// stacks and its sector queue, and the chunked load of the world's map: chunk weights, one
// sector then one placement per call, a failed placement skipped, the hand-over to the world,
// and the errors that stop a load before it starts.
#include "../actor/IsoActorFixture.h"
#include "SceneMapFixture.h"
#include "../../actors/ActorsTestSupport.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/models/GameModel.h"
#include "isometric/render/DrawStack.h"
#include "isometric/render/DrawStackWrapper.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/LayerDrawStack.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/MetaNode.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/character/Player.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Subsector.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/actor/VActor.h"
#include "isometric/world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chunked {

std::shared_ptr<MapNode> registeredMap(const std::string& name, int sectors) {
    std::vector<int> ids;
    for (int i = 0; i < sectors; ++i) ids.push_back(i);
    return isotest::registeredMap(name, 6, 6, 2, ids);
}

struct Registries : ::testing::Test {
    Registries() {
        DrawStack::resetErrors();
    }
};

using MapProcessing = Registries;

TEST_F(MapProcessing, EveryMapIsQueuedAndTakenOnePerCallAndPreparedOnce) {
    auto a = registeredMap("A", 1), b = registeredMap("B", 1), c = registeredMap("C", 1);
    testsupport::TraceRecorder trace;
    ResourceHandler::startMapProcessing();
    EXPECT_EQ(ResourceHandler::state().mapCount, 3);
    EXPECT_TRUE(trace.has("Number of maps: 3/3"));
    std::vector<bool> results;
    for (int i = 0; i < 4; ++i) results.push_back(ResourceHandler::processNextMap());
    EXPECT_EQ(results, (std::vector<bool>{false, false, false, true}));

    ResourceHandler::startMapProcessing();  // counted and queued again...
    EXPECT_EQ(ResourceHandler::state().mapCount, 6);
    EXPECT_TRUE(trace.has("Number of maps: 6/3"));
    results.clear();
    for (int i = 0; i < 4; ++i) results.push_back(ResourceHandler::processNextMap());
    EXPECT_EQ(results, (std::vector<bool>{false, false, false, true}));
    // ...but nothing is prepared twice (lights, walls and sub-floors would double).
    EXPECT_TRUE(trace.has("processNextMap: map \"A\" is prepared already; skipped"));
    EXPECT_TRUE(trace.has("processNextMap: map \"C\" is prepared already; skipped"));
}

using MapDrawStacks = Registries;

TEST_F(MapDrawStacks, TheRegistryKeepsTheFirstStackOfANameAndReportsWhatIsMissing) {
    auto m = registeredMap("A", 3);
    EXPECT_EQ(MapDrawStack::getMapDrawStack("A"), nullptr);
    auto first = MapDrawStack::make("A");
    EXPECT_EQ(first->map.lock(), m);
    EXPECT_EQ(MapDrawStack::getMapDrawStack("A"), first);
    auto second = MapDrawStack::make("A");
    EXPECT_EQ(isotest::lastError(), "MS00: DrawStack \"A\" already defined.");
    EXPECT_EQ(second->map.lock(), m);
    EXPECT_EQ(MapDrawStack::getMapDrawStack("A"), first);
    MapDrawStack::addMapDrawStack(second);  // appended without a check; the first still wins
    EXPECT_EQ(MapDrawStack::loadState().drawStacks.size(), 2u);
    EXPECT_EQ(MapDrawStack::getMapDrawStack("A"), first);

    auto orphan = MapDrawStack::make("Nowhere");
    EXPECT_EQ(isotest::lastError(), "MS06: Cannot MapDrawStack.new( ) no map \"Nowhere\" defined.");
    EXPECT_EQ(orphan->map.lock(), nullptr);
    EXPECT_EQ(MapDrawStack::getMapDrawStack("Nowhere"), orphan);
}

TEST_F(MapDrawStacks, SectorsAreQueuedAndInitialisedOnePerCall) {
    auto m = registeredMap("A", 3);
    EXPECT_TRUE(MapDrawStack::initUpdate());  // nothing queued

    EXPECT_EQ(MapDrawStack::loadMapDrawStack("A", false), nullptr);
    EXPECT_EQ(isotest::lastError(), "MS01: Cannot !create load DrawStack \"A\" not defined.");
    EXPECT_EQ(MapDrawStack::loadState().currentDrawStack, nullptr);

    auto made = MapDrawStack::loadMapDrawStack("A", true);  // made, registered and queued
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(MapDrawStack::loadState().currentDrawStack, made);
    EXPECT_EQ(MapDrawStack::loadState().totalSectors, 3);
    std::vector<bool> results;
    for (int i = 0; i < 4; ++i) results.push_back(MapDrawStack::initUpdate());
    EXPECT_EQ(results, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(MapDrawStack::loadState().totalSectors, 3);
    ASSERT_EQ(made->sectorDrawStacks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(made->sectorDrawStacks[i]->rendering.lock(), m->sectors[i]);  // in map order
        EXPECT_EQ(m->sectors[i]->renderer->myDrawStack, made->sectorDrawStacks[i]);
        for (const auto& l : made->sectorDrawStacks[i]->layers) EXPECT_FALSE(l->getVisible());
    }

    // A registered stack is made current and queues nothing.
    MapDrawStack::loadMapDrawStack("A", false);
    EXPECT_TRUE(MapDrawStack::initUpdate());

    // A null stack leaves the queue alone; a stack without map empties it.
    MapDrawStack::beginDrawWalls(made);
    MapDrawStack::beginDrawWalls(nullptr);
    EXPECT_EQ(isotest::lastError(), "MS05: Cannot beginDrawWalls null mapDrawStack.");
    EXPECT_EQ(MapDrawStack::loadState().initSectors.size(), 3u);
    MapDrawStack::beginDrawWalls(MapDrawStack::make("Nowhere"));
    EXPECT_EQ(isotest::lastError(), "MS02: Cannot beginDrawWalls has no map loaded.");
    EXPECT_TRUE(MapDrawStack::loadState().initSectors.empty());
    EXPECT_EQ(MapDrawStack::loadState().totalSectors, 3);
}

// A world playing map "A" (2 sectors, an exit to "B"), loaded on a bare engine whose game data
// has actor type "T30"; meta actor "Crate" places actors of it.
struct ChunkedLoad : isotest::IsoEngine {
    ChunkedLoad() {
        actors_test::writeGameData(dir, {}, {{30, -1}});
        com::quorbel::models::GameModel::makeEmpty();
        crate = std::make_shared<MetaActor>("actor", "T30", "Crate");
        crate->event = "Start";
        ResourceHandler::state().metaActors.push_back(crate);
        a = registeredMap("A", 2);
        b = registeredMap("B", 1);
        a->myDrawStack = MapDrawStack::make("A");
        b->myDrawStack = MapDrawStack::make("B");
        World::initialize();
        World::currentWorld()->map = a;
    }
    ~ChunkedLoad() override {
        MapNode::state().currentMap = nullptr;
    }
    void place(double row, double column, std::shared_ptr<MetaActor> meta) {
        a->placements.push_back(std::make_shared<PlaceNode>(std::move(meta), row, column, 0));
    }
    std::shared_ptr<MapExit> exitTo(const std::string& map, const std::string& target, const std::string& own) {
        auto x = std::make_shared<MapExit>();
        x->mapName = map;
        x->targetName = target;
        x->referenceName = own;
        return x;
    }
    // Calls loadNextChunk until it returns true (at most `limit` times); the chunksLoaded after each.
    std::vector<int> loadAll(int limit = 50) {
        std::vector<int> loaded;
        for (int i = 0; i < limit; ++i) {
            const bool done = ResourceHandler::loadNextChunk();
            loaded.push_back(ResourceHandler::state().chunksLoaded);
            if (done) break;
        }
        return loaded;
    }

    actors_test::GameDir dir;
    std::shared_ptr<MetaActor> crate;
    std::shared_ptr<MapNode> a, b;
};

TEST_F(ChunkedLoad, SectorsThenPlacementsOnePerCallThenTheWorldTakesTheMap) {
    for (int i = 0; i < 3; ++i) place(1, i, crate);
    Player::state().vactor = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    testsupport::TraceRecorder trace;
    ASSERT_TRUE(ResourceHandler::startLoadingSequence(0));
    EXPECT_EQ(ResourceHandler::state().chunksToLoad, 3 * 3 + 20 * 2);
    EXPECT_EQ(Player::state().vactor, nullptr);
    EXPECT_EQ(MapNode::state().currentMap, a);
    EXPECT_EQ(MapDrawStack::loadState().currentDrawStack, a->myDrawStack);
    EXPECT_TRUE(trace.has("A.cPlacements = 3"));
    EXPECT_TRUE(trace.has("A.MapDrawStack.totalSectors = 2"));
    // The last placement ends the load without counting: three short of the total.
    EXPECT_EQ(loadAll(), (std::vector<int>{20, 40, 43, 46, 46}));
    EXPECT_TRUE(trace.has("World is now map A"));
    EXPECT_EQ(World::currentWorld()->map, a);
    EXPECT_EQ(a->myDrawStack->sectorDrawStacks.size(), 2u);
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
}

// An actor made while the map loads (a room's monsters placed before its last chunk) stands on its
// sub-floor with no draw stack yet: the stack made for its sector takes it onto that floor's layer.
// One on no sub-floor, or whose wrapper holds no actor, is left as it is.
TEST_F(ChunkedLoad, ASectorsStackTakesInTheActorsAlreadyStandingOnItsFloors) {
    ASSERT_TRUE(ResourceHandler::startLoadingSequence(0));
    const auto sector = a->sectors.front();
    auto floor = std::make_shared<Subsector>();
    floor->layerIndex = 0;
    const auto owner = actorAt(0, 0);
    auto standing = VActor::create(owner, nullptr, nullptr, nullptr);
    standing->subsector = floor;
    auto floating = VActor::create(actorAt(0, 0), nullptr, nullptr, nullptr);
    auto ownerless = VActor::create(nullptr, nullptr, nullptr, nullptr);
    ownerless->subsector = floor;
    sector->population = {standing, floating, ownerless};
    testsupport::TraceRecorder trace;
    loadAll();
    ASSERT_TRUE(sector->renderer->myDrawStack);
    const auto& layers = sector->renderer->myDrawStack->layers;
    ASSERT_FALSE(layers.empty());
    EXPECT_EQ(standing->dsWrapper->on_layer.lock(), layers[0]);
    EXPECT_EQ(standing->layerIndex, 0);
    EXPECT_FALSE(floating->dsWrapper->on_layer.lock());
    EXPECT_FALSE(ownerless->dsWrapper->on_layer.lock());
    EXPECT_FALSE(trace.has("addActor: needs an entry holding an actor; nothing added"));
}

TEST_F(ChunkedLoad, WithoutPlacementsTheCountEndsOnTheTotal) {
    ASSERT_TRUE(ResourceHandler::startLoadingSequence(0));
    EXPECT_EQ(ResourceHandler::state().chunksToLoad, 40);
    EXPECT_EQ(loadAll(), (std::vector<int>{20, 40, 40}));
}

TEST_F(ChunkedLoad, AFailedPlacementIsSkippedAndTheLoadStillEnds) {
    place(1, 0, crate);
    place(1, 1, nullptr);
    place(1, 99, crate);  // out of bounds
    place(1, 2, crate);
    ASSERT_TRUE(ResourceHandler::startLoadingSequence(0));
    const auto loaded = loadAll();
    ASSERT_EQ(loaded.size(), 6u);
    EXPECT_EQ(loaded.back(), 40 + 3 * 3);
    const std::vector<std::string> codes{"RHB1", "RHCQ"};
    EXPECT_EQ(IsoErrors::state().errorCodes, codes);
    EXPECT_EQ(World::currentWorld()->map, a);
}

TEST_F(ChunkedLoad, ExitsAreResolvedAndAMissingTargetStopsTheStart) {
    auto back = exitTo("A", "door", "entry");
    b->mapExits.push_back(back);
    auto good = exitTo("B", "entry", "door");
    a->mapExits.push_back(good);
    // The by-name exit lookup of the map arrives with the map model; until then targets are not found.
    const bool lookupBuilt = platform::core::ClassRegistry::find("MapNode")->hasMethod("getMapExit");
    if (lookupBuilt) {
        ASSERT_TRUE(ResourceHandler::startLoadingSequence(0));
        EXPECT_EQ(good->targetMap.lock(), b);
        EXPECT_EQ(good->targetExit.lock(), back);
    }

    auto missingExit = exitTo("B", "cellar", "hatch");
    a->mapExits = {missingExit};
    DrawStack::resetErrors();
    EXPECT_FALSE(ResourceHandler::startLoadingSequence(0));
    EXPECT_EQ(isotest::lastError(), "RHDQ: startLoadingSequence: Cannot find ex.targetExit=B.cellar");
    EXPECT_EQ(missingExit->targetMap.lock(), b);
    EXPECT_EQ(missingExit->targetExit.lock(), nullptr);

    auto missingMap = exitTo("Z", "entry", "door");
    a->mapExits = {missingMap};
    EXPECT_FALSE(ResourceHandler::startLoadingSequence(0));
    EXPECT_EQ(isotest::lastError(), "RHDP: startLoadingSequence: Cannot find ex.targetMap=Z");
    EXPECT_EQ(missingMap->targetMap.lock(), nullptr);
    EXPECT_EQ(MapNode::state().currentMap, a);
}

TEST_F(ChunkedLoad, NoMapNoDrawDataOrAMissingSceneBehaviourStopsBeforeTheLoad) {
    World::currentWorld()->map = nullptr;
    EXPECT_FALSE(ResourceHandler::startLoadingSequence(0));
    EXPECT_EQ(isotest::lastError(), "RHAM: No such map as World.currentWorld.map.");
    EXPECT_EQ(ResourceHandler::state().mData, nullptr);

    // A map never prepared (read after start-up) has no draw stack to load; the message says how
    // it gets one. One whose preparation stopped keeps the short message (its cause was reported).
    auto raw = registeredMap("Raw", 1);
    World::currentWorld()->map = raw;
    EXPECT_FALSE(ResourceHandler::startLoadingSequence(0));
    EXPECT_EQ(isotest::lastError(), "RHAN: startLoadingSequence: map \"Raw\" has no draw data. It was never prepared: "
                                    "a map read after start-up is not; list its file in orvint.xml and reboot.");
    EXPECT_EQ(ResourceHandler::state().mData, nullptr);

    World::currentWorld()->map = a;
    a->metaNodes.push_back(std::make_shared<MetaNode>("Lighting", "level", "number", "3"));
    const bool settingsBuilt = platform::core::ClassRegistry::find("MapNode")->hasMethod("toNodeVector");
    if (settingsBuilt) {
        EXPECT_FALSE(ResourceHandler::startLoadingSequence(0));
        EXPECT_EQ(isotest::lastError(), "RHAO: startLoadingSequence: no behavior \"Lighting\" for \"A\".");
        EXPECT_NE(MapNode::state().currentMap, a);
    }
}

}  // namespace chunked
