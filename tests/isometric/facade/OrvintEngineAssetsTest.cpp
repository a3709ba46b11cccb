// The facade's asset, map-processing and scene-loading calls: the boot console's road from the
// index to the built maps, listings by kind word, the five stages and the chunked load with their
// counters (the chunked count ending 3 short), the shown map's cells and light data, and actors
// from a placement template by name, six values positional or as one list.
#include "FacadeCalls.h"
#include "../actor/IsoActorFixture.h"
#include "../assets/SceneMapFixture.h"
#include "../../actors/ActorsTestSupport.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/models/GameModel.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/render/DrawStack.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/world/VObjectData.h"
#include "isometric/world/World.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"

#include <optional>

namespace facadeassets {

using facadetest::byName;
using isotest::ActorPtr;
using platform::core::Dynamic;
using E = OrvintEngine;
using Strings = std::vector<std::string>;

// A bare engine whose game data has actor type "T30" (sprite 20: its actors stand where they are
// asked for) and placement template "Crate" of it, with the shown map and the loader's counters
// cleared.
struct FacadeAssets : isotest::IsoEngine {
    // The game data is written before the game model is made. The template is then registered so
    // that it can be found by the name "Crate", and the loader's shared state is cleared because
    // it outlives a test.
    FacadeAssets() {
        actors_test::writeGameData(dir, {20}, {{30, 20}});
        com::quorbel::models::GameModel::makeEmpty();
        crate = std::make_shared<MetaActor>("actor", "T30", "Crate");
        crate->event = "Start";
        ResourceHandler::state().metaActors.push_back(crate);
        DrawStack::state().MAX_SECTOR_LOADED = 0;
        DrawStack::state().currentMap = nullptr;
    }
    // These statics hold shared pointers, so without this a map from one test would stay alive and
    // count as shown in the next.
    ~FacadeAssets() override {
        DrawStack::state().currentMap = nullptr;
        DrawStack::state().MAX_SECTOR_LOADED = 0;
        MapNode::state().currentMap = nullptr;
    }
    // The sectors get the ids 0 to sectors - 1, so the highest id is one less than the count, and
    // with no sectors the id list is empty. The placements all use the "Crate" template and differ
    // in one number. registeredMap puts the map into the registry, so a test can load it by name.
    std::shared_ptr<MapNode> mapOf(const std::string& name, int sectors, int placements, int w = 6, int h = 6,
                                   int d = 2) {
        std::vector<int> ids;
        for (int i = 0; i < sectors; ++i) ids.push_back(i);
        auto m = isotest::registeredMap(name, w, h, d, ids);
        for (int i = 0; i < placements; ++i) m->placements.push_back(std::make_shared<PlaceNode>(crate, 1, i, 0));
        return m;
    }
    // A real one-pixel PNG is encoded, so the loader has something it can decode. The tests look
    // at the image's size, not its colour.
    void writePng(const std::string& id) const {
        const std::uint32_t px = 0xFF336699u;
        dir.write("assets/data/" + id, platform::display::PngCodec::encode(&px, 1, 1));
    }

    actors_test::GameDir dir;
    std::shared_ptr<MetaActor> crate;
};

TEST_F(FacadeAssets, TheIndexItsLibrariesAndTheirImagesAsTheBootConsoleReadsThem) {
    dir.write("assets/data/orvint.xml",
              "<index type=\"index\"><library>one.xml</library><library>two.xml</library></index>");
    dir.write("assets/data/one.xml", "<library><asset type=\"image\">a.png</asset></library>");
    dir.write("assets/data/two.xml", "<library><asset type=\"image\">b.png</asset></library>");
    writePng("a.png");
    writePng("b.png");
    // readIndex gives back the names of the libraries, and readAssets then has to be called for
    // each of them before its images are there.
    const Strings libraries = E::readIndex("orvint.xml");
    ASSERT_EQ(libraries, (Strings{"one.xml", "two.xml"}));
    for (const auto& l : libraries) byName("readAssets", {l});
    // Two libraries were read but the list holds b.png alone, so it starts afresh with each
    // library. The listing by kind further down shows both images.
    EXPECT_EQ(byName("latestAssets").toString(), Dynamic::array({"Image: b.png"}).toString())
        << "what the last library read";
    EXPECT_EQ(&E::latestAssets(), &ResourceHandler::state().latestAssets) << "the loader's list, not a copy";
    EXPECT_EQ(E::listResources("image"), (Strings{"a.png", "b.png"}));
    const auto image = E::getImageFromResource("a.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 1);
    EXPECT_EQ(E::getImageFromResource("never.png"), nullptr);
    EXPECT_TRUE(isotest::errorCodes().empty()) << "an image never loaded is no fault";

    // An index without its type declaration gives no libraries, reported by the loader.
    dir.write("assets/data/bare.xml", "<index><library>one.xml</library></index>");
    // The answer is an empty list and not null, so getArray can be followed here.
    EXPECT_TRUE(byName("readIndex", {"bare.xml"}).getArray()->empty());
    EXPECT_EQ(isotest::lastError(), "RH00: No type declaration for index \"bare.xml\".");
}

TEST_F(FacadeAssets, KindWordsMatchExactlyAndAnyOtherGivesNull) {
    isotest::registeredMap("M", 2, 2, 1, {0});
    ResourceHandler::state().vActorTypes.push_back(std::make_shared<VActorType>("Walker"));
    ResourceHandler::state().objects.push_back(std::make_shared<VObjectData>("Sword"));
    struct Case {
        Dynamic kind;
        // No value means that null is expected. That differs from an empty list, which a known
        // kind with nothing loaded gives, as "sound" does here.
        std::optional<Strings> listed;
    };
    const Case cases[] = {
        {"actor", Strings{"Crate"}}, {"map", Strings{"M"}},         {"vactor", Strings{"Walker"}},
        {"object", Strings{"Sword"}}, {"sound", Strings{}},          {"Actor", std::nullopt},
        {"", std::nullopt},           {Dynamic(), std::nullopt},     {"maps", std::nullopt},
    };
    for (const auto& c : cases) {
        const Dynamic got = byName("listResources", {c.kind});
        if (!c.listed) {
            EXPECT_TRUE(got.isNull()) << c.kind.toString();
            // A null answer has no array to walk, so the case ends here.
            continue;
        }
        ASSERT_TRUE(got.isArray()) << c.kind.toString();
        Strings names;
        for (const auto& n : *got.getArray()) names.push_back(n.toString());
        EXPECT_EQ(names, *c.listed) << c.kind.toString();
    }
    EXPECT_TRUE(isotest::errorCodes().empty()) << "an unknown kind reports nothing";
}

TEST_F(FacadeAssets, MapsAreQueuedPerCallAndBuiltOnePerCall) {
    // True means that nothing is left to build, so an empty queue answers true on the first call.
    EXPECT_TRUE(E::processNextMap()) << "nothing queued: done at once";
    EXPECT_EQ(E::mapCount(), 0);
    auto a = mapOf("A", 1, 0), b = mapOf("B", 1, 0);
    // Two maps queued by two calls make 4 entries, although "A" and "B" are the same two maps both
    // times.
    byName("startMapProcessing");
    byName("startMapProcessing");
    EXPECT_EQ(byName("mapCount").getInt(), 4) << "each call queues every map again";
    std::vector<bool> answers;
    for (int i = 0; i < 5; ++i) answers.push_back(byName("processNextMap").getBool());
    // A call that builds a map answers false, even for the last one. The true comes one call
    // later, so 4 entries take 5 calls.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(E::mapCount(), 4) << "the count is never lowered";
}

TEST_F(FacadeAssets, TheFiveStagesAndTheirCounters) {
    struct Case {
        const char* what;
        int placements;
        // These are the answers expected from stage 2, one per call. True means call again, so
        // three placements give true, true, false, and an empty map still takes one call.
        std::vector<bool> stage2;
    };
    const Case cases[] = {
        {"no placements: the first stage-2 call is the last", 0, {false}},
        {"three placements", 3, {true, true, false}},
    };
    for (const auto& c : cases) {
        // Both cases use the name "M", so the map of the case before has to leave the registry.
        ResourceHandler::state().maps.clear();
        auto m = mapOf("M", 3, c.placements, 10, 8, 3);
        ASSERT_TRUE(byName("loadSceneFromMeta1", {"M", "Ready"}).getBool()) << c.what;
        EXPECT_EQ(E::loadSceneMax(), c.placements) << c.what;
        // The maximum is the highest sector id, 2, and not the number of sectors, 3. Stage 3
        // therefore takes three calls, for ids 0, 1 and 2.
        EXPECT_EQ(E::optimizeSectorMax(), 2) << c.what;
        EXPECT_EQ(E::mapSize(), 240) << "10 columns x 8 rows x 3 levels";
        std::vector<bool> answers;
        for (std::size_t i = 0; i < c.stage2.size(); ++i) {
            // The counter is read before the call, so it shows how many placements have been dealt
            // with so far.
            EXPECT_EQ(E::loadSceneIndex(), int(i)) << c.what;
            answers.push_back(E::loadSceneFromMeta2("M", "Ready"));
            EXPECT_EQ(E::loadSightIndex(), 0) << c.what;
        }
        EXPECT_EQ(answers, c.stage2) << c.what;
        // Stages 2B and 4 answer false at the first call, so neither has to be repeated.
        EXPECT_FALSE(E::loadSceneFromMeta2B("M", "Ready"));
        answers.clear();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(E::optimizeSectorIndex(), i) << c.what;
            answers.push_back(E::loadSceneFromMeta3("M", "Ready"));
        }
        EXPECT_EQ(answers, (std::vector<bool>{true, true, false})) << c.what << ": sector ids 0 to 2";
        EXPECT_FALSE(E::loadSceneFromMeta4("M", "Ready"));
        EXPECT_EQ(E::loadSightIndex(), 0) << c.what;
    }
    EXPECT_TRUE(isotest::errorCodes().empty());
    EXPECT_FALSE(E::loadSceneFromMeta1("Nowhere", ""));
    EXPECT_EQ(isotest::lastError(), "RHC1: No such map as \"Nowhere\".");
}

TEST_F(FacadeAssets, WithNoSectorAboveZeroTheFirstStage3CallPreparesSectorZeroAndEnds) {
    mapOf("M", 1, 0);
    ASSERT_TRUE(E::loadSceneFromMeta1("M", ""));
    ASSERT_EQ(E::optimizeSectorMax(), 0);
    auto inZero = actorAt(10, 10), inOne = actorAt(20, 10);
    for (const auto& a : {inZero, inOne}) E::makeActorIsometric(a, 0, imageType, false);
    // The sectors are assigned by hand so that one actor belongs to sector 0 and the other to
    // sector 1, which this map does not have.
    inZero->sectorData = std::vector<std::int32_t>{0};
    inOne->sectorData = std::vector<std::int32_t>{1};
    // With a maximum of 0 the one call does the work for sector 0 and also ends the stage. It
    // flags the actor of sector 0 for redrawing and leaves the other alone, and the counter then
    // stands one past the maximum.
    EXPECT_FALSE(E::loadSceneFromMeta3("M", ""));
    EXPECT_TRUE(IsometricActor::getSectorRedrawFlag(inZero, 0));
    EXPECT_FALSE(IsometricActor::getSectorRedrawFlag(inOne, 1));
    EXPECT_EQ(E::optimizeSectorIndex(), 1);
}

// The world plays "A"; each sector is a chunk of 20, each placement one of 3.
TEST_F(FacadeAssets, AChunkedLoadEndsOnCallSPlusPWithTheLastPlacementUncounted) {
    struct Case {
        int sectors, placements;
    };
    // The pairs cover several placements, a single one, and none with two and with three sectors.
    // The last two matter because a map without placements still needs a closing call.
    const Case cases[] = {{2, 3}, {1, 1}, {2, 0}, {3, 0}};
    for (const auto& c : cases) {
        ResourceHandler::state().maps.clear();
        World::initialize();
        auto m = mapOf("A" + std::to_string(c.sectors) + std::to_string(c.placements), c.sectors, c.placements);
        m->myDrawStack = MapDrawStack::make(m->name);
        // The chunked load takes its map from the current world and not by name. With no map
        // there, startLoadingSequence answers false and reports RHAM, as the end of this test
        // shows.
        World::currentWorld()->map = m;
        ASSERT_TRUE(byName("startLoadingSequence", {0}).getBool());
        // For 2 sectors and 3 placements this is 20 x 2 + 3 x 3 = 49.
        const int total = 20 * c.sectors + 3 * c.placements;
        EXPECT_EQ(E::chunksToLoad(), total);
        EXPECT_EQ(E::chunksLoaded(), 0);
        int calls = 0;
        bool done = false;
        // The limit of 50 keeps a load that does not end from hanging the test; the count of calls
        // would then fail below.
        while (!done && calls < 50) {
            done = byName("loadNextChunk").getBool();
            ++calls;
            EXPECT_EQ(E::loadSightIndex(), 0);
        }
        // 2 sectors and 3 placements take 2 + 3 = 5 calls, while 2 sectors and no placements take
        // 2 + 1 = 3.
        const int expectedCalls = c.sectors + std::max(c.placements, 1);
        EXPECT_EQ(calls, expectedCalls) << c.sectors << " sectors, " << c.placements << " placements";
        // For 2 sectors and 3 placements the counter ends at 49 - 3 = 46. Without placements it
        // reaches the full total, such as 60 for 3 sectors, so a progress display must go by the
        // answer of loadNextChunk and not by the counter.
        const int expectedLoaded = c.placements == 0 ? total : total - 3;
        EXPECT_EQ(byName("chunksLoaded").getInt(), expectedLoaded) << c.sectors << ", " << c.placements;
        EXPECT_EQ(World::currentWorld()->map, m);
    }
    EXPECT_TRUE(isotest::errorCodes().empty());
    World::currentWorld()->map = nullptr;
    EXPECT_FALSE(E::startLoadingSequence(0));
    EXPECT_EQ(isotest::lastError(), "RHAM: No such map as World.currentWorld.map.");
}

TEST_F(FacadeAssets, LightDataOfTheShownMapTruncatedAndZeroWithout) {
    EXPECT_EQ(E::mapSize(), 0);
    {
        // The inner block ends the recorder's life before a map is loaded, so it catches the calls
        // made without one.
        testsupport::TraceRecorder trace;
        E::saveLightData(1, 2, 0, 5);
        EXPECT_EQ(E::getLightData(1, 2, 0), 0);
        EXPECT_TRUE(trace.has("saveLightData: no map is shown; nothing done"));
    }
    auto m = mapOf("M", 1, 0, 10, 8, 3);
    // The single call loads the scene and makes the map the shown one, which the light data calls
    // need.
    E::loadSceneFromMeta("M", "");
    ASSERT_EQ(DrawStack::state().currentMap, m);
    // The arguments are row, column, level and value, and the fraction of 2.9 is cut off, not
    // rounded.
    byName("saveLightData", {3, 4, 2, 2.9});
    EXPECT_EQ(byName("getLightData", {3, 4, 2}).getInt(), 2);
    // Row 3, column 4, level 2 on a map 10 wide and 8 high is 4 + 10 x (3 + 2 x 8) = 194.
    EXPECT_EQ(m->lightData[std::size_t(4 + 10 * (3 + 2 * 8))], 2) << "column + width x (row + level x height)";
    EXPECT_EQ(E::getLightData(3, 5, 2), 0) << "a cell never written";
    EXPECT_EQ(E::getLightData(99, 0, 0), 0) << "a cell outside the map";
}

TEST_F(FacadeAssets, ActorsFromATemplateByNamePositionalOrAsOneList) {
    mapOf("M", 1, 0, 10, 8, 3);
    E::loadSceneFromMeta("M", "");
    // Clearing the codes after the scene load makes the check for no errors cover the creation of
    // the actors alone.
    IsoErrors::reset();
    struct Case {
        const char* what;
        platform::core::DynamicArray args;
        double x, y;
        std::optional<std::vector<std::int32_t>> sectors;
    };
    // Both forms with six values expect x = 2 x 320 + 40 = 680, whether the sector list is 4 and 2
    // or just 4. In the fourth row the flag 0.5 has the whole part 0 and counts as false, so the
    // sector list given with it is not used.
    const Case cases[] = {
        {"the template name alone", {"Crate"}, 0, 0, std::nullopt},
        {"six values", {"Crate", 40, 50, 40, 1, Dynamic::array({4, 2})}, 2 * 320 + 40, 50,
         std::vector<std::int32_t>{4, 2}},
        {"one list of six", {Dynamic::array({"Crate", 40, 50, 40, true, Dynamic::array({4})})}, 2 * 320 + 40, 50,
         std::vector<std::int32_t>{4}},
        {"a flag whose whole part is 0", {"Crate", 0, 0, 0, 0.5, Dynamic::array({4})}, 0, 0, std::nullopt},
        {"one list of one", {Dynamic::array({"Crate"})}, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        auto args = c.args;
        const auto actor = byName("createActorFromMeta", args).getObjectAs<com::quorbel::models::Actor>();
        ASSERT_NE(actor, nullptr) << c.what;
        EXPECT_EQ(actor->getX(true), c.x) << c.what;
        EXPECT_EQ(actor->getY(true), c.y) << c.what;
        // A missing sector list and an empty one both count as no sectors, so a case without
        // sectors accepts either.
        const bool usesSectors = actor->sectorData && !actor->sectorData->empty();
        EXPECT_EQ(usesSectors, c.sectors.has_value()) << c.what;
        if (c.sectors && usesSectors) {
            EXPECT_EQ(*actor->sectorData, *c.sectors) << c.what;
        }
    }
    EXPECT_TRUE(isotest::errorCodes().empty());
    // A null name is treated as an empty one, which is why the message shows empty quotes.
    EXPECT_TRUE(byName("createActorFromMeta", {Dynamic()}).isNull());
    EXPECT_EQ(isotest::lastError(), "RH71: Could not create actor from name \"\".");
}

TEST_F(FacadeAssets, TemplateValuesOnAnActorAndANullActor) {
    auto a = actorAt(10, 10);
    // The actor is valid but the template is unknown, so this is an engine error with a code, and
    // its text names the actor.
    E::setDataFromMeta(a, "Nobody", "");
    EXPECT_EQ(isotest::lastError(), "IA0A: setDataFromMeta: no asset \"Nobody\" for \"" + a->toString() + "\".");
    // The reset lets the last check show that the null actor adds no code. It is reported by a
    // single trace line instead, before the template is looked at.
    IsoErrors::reset();
    testsupport::TraceRecorder trace;
    byName("setDataFromMeta", {Dynamic(), "Crate", "Start"});
    EXPECT_EQ(trace.count("setDataFromMeta: an object argument is null or of another class; nothing done"), 1);
    EXPECT_TRUE(isotest::errorCodes().empty());
}

}  // namespace facadeassets
