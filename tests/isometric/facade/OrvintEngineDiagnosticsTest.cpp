// The facade's diagnostics: the memory figures, the trace dumps of the map, the sector stack and a
// sector's depth-order graph with each missing link, the pixel test on DLit (and its guard on
// small or missing images), the wall drawing, the fixed graph, the sound test played through the
// jukebox (and refused), the brains' test order, and what skips quietly.
#include "FacadeCalls.h"
#include "../../scenes/SoundFixture.h"
#include "../../support/TraceRecorder.h"

#include "isometric/OrvintEngine.h"
#include "isometric/actor/VActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/light/Wall.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/render/SortableCanvas.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/sound/VSoundContainer.h"
#include "isometric/world/World.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;
using E = OrvintEngine;
using DiagLines = std::vector<std::string>;

using facadetest::byName;

TEST(OrvintEngineDiagnostics, MemoryFiguresAreWholeMegabytesTruncated) {
    // Has to come before the updateramusage() call below, which stores the figure.
    EXPECT_EQ(E::ramusage(), 0) << "before any updateramusage";
    struct Case {
        std::uint32_t bytes;
        double megabytes;
    };
    // Bytes are divided by 1048576 and the fraction dropped: 3145727 is one byte short of three
    // megabytes and gives 2, and the largest 32-bit count gives 4095, not 4096.
    const Case cases[] = {{0, 0}, {1048575, 0}, {1048576, 1}, {3145727, 2}, {0xFFFFFFFFu, 4095}};
    for (const auto& c : cases) EXPECT_EQ(E::wholeMegabytes(c.bytes), c.megabytes) << c.bytes;

    E::updateramusage();
    const double stored = E::ramusage();
    EXPECT_GT(stored, 0) << "a running program holds memory";
    // The cast drops any fraction, so the two are equal only when the stored figure has none.
    EXPECT_EQ(stored, double(std::int64_t(stored))) << "a whole number";
    EXPECT_EQ(byName("ramusage"), Dynamic(stored));
    EXPECT_EQ(E::state().memused, stored);
    // The measure is taken again here and the program's memory may have moved since, hence the
    // margin of 64 megabytes.
    EXPECT_NEAR(E::rammb(), stored, 64) << "computed now, the same measure";
}

// Map "Crypt" in the asset registry with sector 3; the sector's renderer and graph come per case.
struct FacadeDiagnosticsMap : ::testing::Test {
    // The dumps look a map up by its name and then a sector by its number, so the map goes into
    // the registry with the sector already added.
    FacadeDiagnosticsMap() {
        map->addSector(sector);
        ResourceHandler::state().maps.push_back(map);
    }
    // Attaches a renderer that has no wallsGraph yet. Tests that need the graph set it themselves.
    void giveRenderer() {
        sector->renderer = std::make_shared<SectorRenderer>(sector);
    }
    // A graph node standing for the canvas of a wall of that id.
    std::shared_ptr<GenNode> wallNode(int column, int wallId) {
        auto wall = std::make_shared<Wall>(sector);
        wall->id = wallId;
        // The fixture keeps the walls, and the canvases below, for the whole test, so they outlive
        // this method whatever the node or canvas itself holds on to.
        walls.push_back(wall);
        auto canvas = std::make_shared<SortableCanvas>();
        canvas->makeWall(wall);
        canvases.push_back(canvas);
        // Nodes sit in row 0 at the given column, and connect() later names them by that row and
        // column.
        auto node = std::make_shared<GenNode>(0, column);
        node->sc = canvas;
        return node;
    }
    std::shared_ptr<MapNode> map = std::make_shared<MapNode>("Crypt");
    std::shared_ptr<Sector> sector = std::make_shared<Sector>(3);
    std::vector<std::shared_ptr<Wall>> walls;
    std::vector<std::shared_ptr<SortableCanvas>> canvases;
};

TEST_F(FacadeDiagnosticsMap, TheSectorGraphDumpNamesTheFirstMissingLink) {
    struct Case {
        const char* what;
        const char* map;
        int sector;
        bool renderer;
        DiagLines lines;
    };
    // The rows follow the order of the lookups. The one with a renderer has to stay last, because
    // giveRenderer() changes the shared sector and nothing takes the renderer away again.
    const Case cases[] = {
        {"no map", "Nowhere", 3, false, {"No MapNode"}},
        {"no sector", "Crypt", 4, false, {"No Sector"}},
        {"no renderer", "Crypt", 3, false, {"No SectorRenderer"}},
        {"a renderer without its graph", "Crypt", 3, true, {"No SectorRenderer.wallsGraph"}},
    };
    for (const auto& c : cases) {
        if (c.renderer) giveRenderer();
        testsupport::TraceRecorder trace;
        E::traceSectorGraph(c.map, c.sector);
        // The whole list is compared, so the dump must stop at the first missing link and not go
        // on to report the ones after it.
        EXPECT_EQ(trace.lines, c.lines) << c.what;
    }
}

TEST_F(FacadeDiagnosticsMap, TheSectorGraphDumpListsItsNodesThenItsMatrixOnOneLine) {
    giveRenderer();
    sector->renderer->wallsGraph = std::make_shared<GenGraph>();
    {
        testsupport::TraceRecorder trace;
        E::traceSectorGraph("Crypt", 3);
        EXPECT_EQ(trace.lines, (DiagLines{"Graph Nodes", "Adjacency Matrix", "{}"})) << "a graph without nodes";
    }
    auto& graph = *sector->renderer->wallsGraph;
    graph.add(wallNode(0, 7));
    graph.add(wallNode(1, 2));
    // Each call takes row and column of one node, row and column of the other, and a weight. The
    // two calls link the nodes in both directions.
    graph.connect(0, 0, 0, 1, 1);
    graph.connect(0, 1, 0, 0, 1);
    testsupport::TraceRecorder trace;
    // By name the sector number may be a fraction, which is cut off: 3.9 finds sector 3. Rounding
    // would ask for sector 4 and trace "No Sector".
    byName("traceSectorGraph", {"Crypt", 3.9});
    // Nodes are numbered from 1 in the order they were added, so wall 7 comes before wall 2. Each
    // inner brace of the matrix is one node's row.
    EXPECT_EQ(trace.lines, (DiagLines{"Graph Nodes", "Node 1: ID=Wall 7", "Node 2: ID=Wall 2", "Adjacency Matrix",
                                      "{{0,1},{1,0}}"}));
}

TEST_F(FacadeDiagnosticsMap, DrawTest2DrawsTheSectorsWallsWithFacesAndAlwaysZeroesTheCounter) {
    giveRenderer();
    auto withFaces = std::make_shared<Wall>(sector);
    // An empty set of faces is enough: what counts is that the optional holds a value.
    withFaces->wallFaces.emplace();
    auto without = std::make_shared<Wall>(sector);
    sector->walls = {withFaces, without};
    struct Case {
        const char* what;
        const char* map;
        int sector;
        bool drawn;
    };
    // The row that draws comes last, since it leaves isCurrent true on the wall and the rows
    // before it expect false.
    const Case cases[] = {
        {"no map", "Nowhere", 3, false},
        {"no sector", "Crypt", 9, false},
        {"the sector", "Crypt", 3, true},
    };
    for (const auto& c : cases) {
        // Any number but 0 would do; it shows that the counter is cleared even when the map or
        // sector is not found.
        E::state().r17calls = 41;
        E::drawtest2(c.map, c.sector);
        EXPECT_EQ(E::state().r17calls, 0) << c.what;
        EXPECT_EQ(withFaces->isCurrent, c.drawn) << c.what;
        EXPECT_FALSE(without->isCurrent) << c.what << ": a wall without faces is left alone";
    }
    sector->renderer = nullptr;
    // The last row above left the flag true, so it is cleared to let the next call prove that it
    // draws nothing.
    withFaces->isCurrent = false;
    E::drawtest2("Crypt", 3);
    EXPECT_FALSE(withFaces->isCurrent) << "a sector not rendered yet is skipped";

    // The answer is true although nothing is drawn; it turns false for a null wall, as checked
    // below.
    EXPECT_EQ(byName("draw_wall", {Dynamic(without)}), Dynamic(true));
    EXPECT_FALSE(without->isCurrent) << "a wall without faces has nothing to draw";
    testsupport::TraceRecorder trace;
    EXPECT_EQ(byName("draw_wall", {Dynamic()}), Dynamic(false));
    EXPECT_EQ(trace.lines.size(), 1u) << "a null wall: one line";
}

// The pixel at column c, row r.
std::uint32_t diagPixel(const platform::display::BitmapData& b, int c, int r) { return b.getPixel32(c, r); }

TEST(OrvintEngineDiagnostics, DrawTestMirrorsColoursInPlaceAndKeepsAlpha) {
    // 384 is the smallest side that drawtest() accepts, as the next test shows. All pixels start
    // transparent, so those set below are the only colours in play.
    auto image = std::make_shared<platform::display::BitmapData>(384, 384, true, 0x00000000);
    image->setPixel32(0, 1, 0x80FF0000);    // column 0, row 1: red, half alpha
    image->setPixel32(1, 0, 0xFF0000FF);    // column 1, row 0: blue
    image->setPixel32(350, 2, 0x4000FF00);  // column 350, row 2: green, outside the mirrored square
    image->setPixel32(2, 350, 0xFF123456);
    byName("settempimage", {Dynamic(image)});
    ASSERT_EQ(E::state().DLit, image);
    // Taken after the set-up's own setPixel32 calls, so any rise comes from drawtest().
    const auto version = image->getVersion();
    E::drawtest();
    EXPECT_GT(image->getVersion(), version) << "written back";
    // (1, 0) took (0, 1)'s colour first; (0, 1) then read its own colour back from (1, 0).
    EXPECT_EQ(diagPixel(*image, 1, 0), 0xFFFF0000u);
    // Because the image is changed while it is being read, this is no exchange: swapping the two
    // pixels would have put blue here, 0x800000FF.
    EXPECT_EQ(diagPixel(*image, 0, 1), 0x80FF0000u);
    EXPECT_EQ(diagPixel(*image, 2, 350), 0xFF00FF00u) << "green over the old colour, alpha kept";
    EXPECT_EQ(diagPixel(*image, 350, 2), 0x4000FF00u);
}

TEST(OrvintEngineDiagnostics, DrawTestOnASmallOrMissingImageDrawsNothingAndTracesOnce) {
    struct Case {
        const char* what;
        int width, height;
    };
    // Each side is tried one pixel short on its own, so a check of the width alone would not pass.
    // A width of 0 stands for no image.
    const Case cases[] = {{"383 wide", 383, 384}, {"383 high", 384, 383}, {"none", 0, 0}};
    for (const auto& c : cases) {
        std::shared_ptr<platform::display::BitmapData> image;
        if (c.width) {
            image = std::make_shared<platform::display::BitmapData>(c.width, c.height, true, 0x00000000);
            // Were the mirroring to run, this red would turn up at column 1, row 0, which is the
            // pixel checked below.
            image->setPixel32(0, 1, 0xFFFF0000);
        }
        E::settempimage(image);
        testsupport::TraceRecorder trace;
        E::drawtest();
        EXPECT_EQ(trace.lines.size(), 1u) << c.what;
        if (image) {
            EXPECT_EQ(diagPixel(*image, 1, 0), 0u) << c.what;
        }
    }
}

TEST(OrvintEngineDiagnostics, TheGraphTestTracesTheSameSixLines) {
    // Each line is a node with its neighbours in rising order. Links show from both ends: 0 lists
    // 5 and 5 lists 0.
    const DiagLines expected{"0. [1,5]", "1. [0,3]", "2. [4,5]", "3. [1,5]", "4. [2,5]", "5. [0,2,3,4]"};
    // The second run would show longer or repeated lists if anything of the first graph were kept.
    for (int run = 0; run < 2; ++run) {
        testsupport::TraceRecorder trace;
        byName("graphTest");
        EXPECT_EQ(trace.lines, expected) << "run " << run;
    }
}

TEST(OrvintEngineDiagnostics, TheDumpsSkipWhatIsMissing) {
    testsupport::TraceRecorder trace;
    E::printStuff();
    E::traceSDW();
    E::testAITarget();
    // testAITarget() is tried before this and again after it, when the world has been set up but
    // no mobile has been registered in it.
    World::initialize();
    E::testAITarget();
    EXPECT_TRUE(trace.lines.empty()) << "no map, player, sector stack or mobile: nothing traced";
    // Read before the two calls below, which must leave both figures as they are.
    const auto r17 = E::state().r17calls;
    const auto memused = E::state().memused;
    byName("gcmemtest");
    byName("onFinish", {Dynamic("anything")});
    EXPECT_EQ(E::state().r17calls, r17);
    EXPECT_EQ(E::state().memused, memused);
    EXPECT_TRUE(trace.lines.empty());
}

TEST(OrvintEngineDiagnostics, PrintStuffListsMobilesObjectsAndThePlayerThenFlagsThePlayersStack) {
    auto map = std::make_shared<MapNode>("Crypt");
    MapNode::state().currentMap = map;
    auto mob = std::make_shared<Mobile>();
    mob->vactor = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    mob->vactor->gx = 1.5;
    mob->vactor->gy = 2;
    mob->vactor->gz = 3;
    // The second mobile has no VActor, so it must be passed over and not dereferenced.
    map->mobiles = {mob, std::make_shared<Mobile>()};
    auto player = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    player->gx = 10;
    player->sector = std::make_shared<Sector>(0);
    // The flag is reached from the player through sector, renderer and draw stack, so every link
    // of that chain has to exist.
    player->sector->renderer = std::make_shared<SectorRenderer>(player->sector);
    player->sector->renderer->myDrawStack = std::make_shared<SectorDrawStack>();
    // Starts false, so the true found at the end can only come from printStuff().
    player->sector->renderer->myDrawStack->actors_need_sorting = false;
    Player::state().vactor = player;
    testsupport::TraceRecorder trace;
    E::printStuff();
    // Whole coordinates are written without a decimal part, so 2.0 reads as 2 while 1.5 keeps its
    // fraction. Mobiles come before the player.
    EXPECT_EQ(trace.lines, (DiagLines{"(M) null 1.5,2,3", "(P) null 10,0,0"})) << "a mobile without a VActor is left out";
    EXPECT_TRUE(player->sector->renderer->myDrawStack->actors_need_sorting);
    // The current map is shared state, and a later test would otherwise find this one still set.
    MapNode::state().currentMap = nullptr;
}

TEST(OrvintEngineDiagnostics, TheBrainTestOrdersOnlyTheCurrentMapsMobilesWithBrains) {
    auto map = std::make_shared<MapNode>("Crypt");
    auto elsewhere = std::make_shared<MapNode>("Attic");
    MapNode::state().currentMap = map;
    // Has to come before the mobiles are made, as each is registered with the current world.
    World::initialize();
    // Makes a mobile on the given map, with or without a brain, so that the three below each
    // differ from the qualifying one in at most one respect.
    auto mobileOn = [&](const std::shared_ptr<MapNode>& on, bool brain) {
        auto m = std::make_shared<Mobile>();
        m->map = on;
        if (brain) m->brain = std::make_shared<AIHandler>(m);
        World::currentWorld()->registerMobile(m);
        return m;
    };
    auto here = mobileOn(map, true);
    auto away = mobileOn(elsewhere, true);
    auto mindless = mobileOn(map, false);
    testsupport::TraceRecorder trace;
    byName("testAITarget");
    EXPECT_EQ(trace.count("1-11"), 1);
    // The order may still be waiting in the queue or may already have become the current task.
    // Counting both makes the check hold either way, and it must come to exactly one.
    EXPECT_EQ(here->brain->queue.size() + (here->brain->currentTask ? 1u : 0u), 1u);
    EXPECT_TRUE(away->brain->queue.empty());
    MapNode::state().currentMap = nullptr;
}

class FacadeSoundTest : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        // The base set-up runs first because bare.engine is used two lines on. The listener list
        // is emptied before the jukebox is initialised.
        SoundFixture::SetUp();
        IsoErrors::reset();
        bare.engine->whenUpdatedListeners = Dynamic::array();
        VJukebox::initialize();
    }
    // Builds a sound of n tracks, named t0, t1 and so on, each from its own effect number, and
    // puts it where soundTest() looks it up by name.
    std::shared_ptr<VSound> registered(const std::string& name, int n) {
        auto s = std::make_shared<VSound>(name);
        for (int i = 0; i < n; ++i) s->addTrack(effect(500 + i, 400), "t" + std::to_string(i));
        ResourceHandler::state().sounds.push_back(s);
        return s;
    }
};

TEST_F(FacadeSoundTest, TheSoundTestPlaysEveryTrackAtItsPercentage) {
    auto duo = registered("duo", 2);
    // A reference play with the same expiry argument, 3, so that the expected channel value is
    // taken from the jukebox and not written here as a number.
    VJukebox::multiPlaySFX(duo->tracks, {1, 1}, 3, 1);
    const auto expiry = VJukebox::state().channels.at(0)->expiry;
    VJukebox::reset();
    // The reference channels must be gone, or the count of two below would include them.
    VJukebox::state().channels.clear();

    // Percentages become volumes, one per track in order: 100 gives 1 and 50 gives 0.5.
    EXPECT_EQ(byName("soundTest", {"duo", "100,50"}), Dynamic(true));
    const auto& held = VJukebox::state().channels;
    ASSERT_EQ(held.size(), 2u);
    EXPECT_DOUBLE_EQ(held[0]->volume, 1);
    EXPECT_DOUBLE_EQ(held[1]->volume, 0.5);
    EXPECT_EQ(held[0]->track, duo->tracks[0]);
    EXPECT_EQ(held[1]->track, duo->tracks[1]);
    EXPECT_EQ(held[0]->expiry, expiry) << "expiry 3";
    EXPECT_EQ(held[0]->maxRepeats, 1);
}

TEST_F(FacadeSoundTest, RefusedSoundTestsPlayNothing) {
    registered("trio", 3);
    registered("duo", 2);
    struct Case {
        const char* what;
        const char* sound;
        const char* volumes;
    };
    // There must be exactly one volume per track, so too few and too many are both refused, as are
    // an unknown name and an empty text.
    const Case cases[] = {
        {"two volumes for three tracks", "trio", "100,50"},
        {"no sound of the name", "nothing", "100,50"},
        {"no volumes", "duo", ""},
        {"three volumes for two tracks", "duo", "1,2,3"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(E::soundTest(c.sound, c.volumes)) << c.what;
        // A refusal has to come before the first track starts; otherwise the matching tracks would
        // already hold channels.
        EXPECT_TRUE(VJukebox::state().channels.empty()) << c.what;
    }
    // Fills the jukebox until one channel is left, while duo needs two.
    const auto filler = effect(599, 400);
    while (VJukebox::channelsAvailable() > 1) VJukebox::playSFX(filler, 1, -1, 99);
    EXPECT_FALSE(E::soundTest("duo", "100,100")) << "the jukebox started nothing: its answer, not true";
    // Still one free channel: the first track was not started on its own when the second had no
    // place.
    EXPECT_EQ(VJukebox::channelsAvailable(), 1);
}

}  // namespace
