// The map test game end to end. Headless, the built program runs scene 70's map probe through the
// asset loader (listings, three maps prepared, MapA loaded chunk by chunk, the closed door leaned
// on, the door worked by its switch, the exit into MapB and MapB's exit before a wall back) and
// prints the transcript kept in tests/data/maps-transcript.txt with the memory figures masked;
// its picture shows the lit walls under their wireframe. In process, MapA's devices at game start,
// the door holding the player, and the chunked load are checked on the loader itself. Under an X
// server of our own the window shows the wireframe: a wall's outline, the doorway's mark and the
// door, closed and then raised by the switch, in lockstep with the test, so both pictures are
// kept as goldens.
#include "../support/ChildProcess.h"
#include "../support/GoldenPicture.h"
#include "../support/InProcessGame.h"
#include "../support/TraceRecorder.h"
#include "../support/Transcript.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/actor/VActor.h"
#include "scripts/enginetest/IsoProbeKit.h"
#include "scripts/enginetest/IsoTestMap.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/PGate.h"
#include "isometric/map/PMotor.h"
#include "isometric/map/PSwitch.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/world/VObject.h"
#include "isometric/world/World.h"
#include "platform/display/BitmapData.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string MAPS = std::string(ORVINT_TESTGAMES_DIR) + "/maps";
const std::string MAPS_TRANSCRIPT = std::string(ORVINT_TEST_DATA_DIR) + "/maps-transcript.txt";
const std::string MAPS_GOLDENS = std::string(ORVINT_TEST_DATA_DIR) + "/maps";

using testsupport::maskMemoryFigures;

TEST(MapsGame, TheHeadlessProbeLoadsWorksTheDoorLeavesForMapBAndPrintsTheTranscript) {
    std::string output;
    const int status = e2e::run({e2e::ORVINT, "--headless", "--frames", "2000", "--data-dir", MAPS}, output,
                                {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(status, 0) << output;
    std::smatch m;
    const std::regex error(R"(OrvintEngine Error \w+:.*)");
    EXPECT_FALSE(std::regex_search(output, m, error)) << m.str(0);
    testsupport::expectTranscript(maskMemoryFigures(output), MAPS_TRANSCRIPT);
}

TEST(MapsGame, MaskingKeepsLabelsAndDropsOnlyTheMemorySteps) {
    EXPECT_EQ(maskMemoryFigures("MapNodePipeline.cpp:433: RAM MB: 12\n"), "MapNodePipeline.cpp:433: RAM MB: <n>\n");
    EXPECT_EQ(maskMemoryFigures("MapNodePipeline.cpp:431: Make Walls ................. 3\nkept 3\n"), "kept 3\n");
    EXPECT_EQ(maskMemoryFigures("wpOptimize ................. 13\n"), "");
    EXPECT_EQ(maskMemoryFigures("RAM of MAP: MapA\n"), "RAM of MAP: MapA\n");
}

// ---- MapA on the loader, in process ----

std::string allErrors() {
    std::string out;
    for (const auto& e : IsoErrors::state().errorStrings) out += e + "\n";
    return out;
}

class MapAInProcess : public testsupport::InProcessGame {
protected:
    MapAInProcess() : InProcessGame(MAPS, "") {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start(640, 360, 70));
        ResourceHandler::restart();
        DrawStack::resetErrors();
        const auto libraries = ResourceHandler::readIndex("orvint.xml");
        ASSERT_FALSE(libraries.empty()) << allErrors();
        for (const auto& library : libraries) ResourceHandler::readAssets(library);
        mapA = ResourceHandler::getMapData("MapA");
        ASSERT_NE(mapA, nullptr);
    }
    void TearDown() override {
        // The scene is not cleaned up here, so no actor is killed: the actors dropped with the
        // map, which hold the map that lists them, are let go by hand.
        for (const auto& o : mapA->objects) {
            if (o) o->vactor = nullptr;
        }
        scripts::enginetest::IsoTestMap::release(mapA);
        ResourceHandler::restart();
    }
    void prepareAll() {
        ResourceHandler::startMapProcessing();
        while (!ResourceHandler::processNextMap()) {
        }
    }
    std::shared_ptr<VObject> firstObject(bool gate) const {
        for (const auto& o : mapA->objects) {
            if (o && (gate ? bool(o->gateControl) : bool(o->switchControl))) return o;
        }
        return nullptr;
    }

    std::shared_ptr<MapNode> mapA;
};

TEST_F(MapAInProcess, AtGameStartTheDoorIsClosedAndItsSwitchRaisesItOver85UpdatesAndLowersIt) {
    prepareAll();
    ASSERT_TRUE(OrvintIsometric::beginGame("MapTest"));
    ASSERT_TRUE(OrvintIsometric::beginGame("MapTest"));  // a second start: still one gate per door
    EXPECT_EQ(mapA->gatesWithUID(std::string("door1")).size(), 1u);
    auto door = firstObject(true), lever = firstObject(false);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(lever, nullptr);
    auto gate = door->gateControl;
    EXPECT_TRUE(gate->closed);
    EXPECT_FALSE(gate->opened);
    EXPECT_EQ(lever->switchControl->target_uid, std::optional<std::string>("door1"));
    const double closedZ = door->gz;
    // 0.85 s at a hundred updates a second; the door rises one level.
    EXPECT_EQ(gate->f_motor->steps, 85);

    lever->useSwitch();
    for (int update = 1; update <= 84; ++update) door->update();
    EXPECT_LT(door->gz, closedZ + mapA->tileDepth);
    door->update();
    EXPECT_DOUBLE_EQ(door->gz, closedZ + mapA->tileDepth) << "the open position on update 85";
    EXPECT_FALSE(gate->opened);
    door->update();
    EXPECT_TRUE(gate->opened) << "opened on update 86";

    lever->useSwitch();
    for (int update = 1; update <= 86; ++update) door->update();
    EXPECT_TRUE(gate->closed);
    EXPECT_DOUBLE_EQ(door->gz, closedZ);
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty()) << allErrors();
}

// Door cells are walls that look like doors; a door that opens is the door special's object on
// the doorway's floor. Dropped with the map, its actor fills the doorway's cell and holds the
// player in the west room until the gate is fully open.
TEST_F(MapAInProcess, TheClosedDoorHoldsThePlayerInTheWestRoomAndTheOpenDoorLetsItThrough) {
    prepareAll();
    ASSERT_TRUE(OrvintIsometric::beginGame("MapTest"));
    ASSERT_TRUE(ResourceHandler::startLoadingSequence(0)) << allErrors();
    for (int calls = 0; calls < 100 && !ResourceHandler::loadNextChunk(); ++calls) {
    }
    auto door = firstObject(true), lever = firstObject(false);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(lever, nullptr);
    ASSERT_NE(door->vactor, nullptr) << "the door has an actor once the map is in";
    EXPECT_FALSE(door->vactor->vaSensor);
    const double ts = mapA->tileSize;
    EXPECT_DOUBLE_EQ(door->vactor->gx, door->gx + ts / 2) << "its footprint in the middle of its cell";
    auto va = scripts::enginetest::makeIsoPlayer("MapHero", ResourceHandler::getVActorTypeByName("HeroV"), 0,
                                                 door->gx - 1.5 * ts, door->gy + ts / 2, 0);
    ASSERT_NE(va, nullptr);
    auto walkEast = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            va->xy_move_by(0.5, 0, true);
            va->positionUpdate();
        }
    };
    walkEast(200);  // a hundred pixels' worth, leaning on the door
    ASSERT_NE(va->sector, nullptr);
    EXPECT_EQ(va->sector->id, 0);
    EXPECT_LT(va->gx, door->gx + ts / 2);

    lever->useSwitch();
    for (int update = 1; update <= 86; ++update) door->update();
    ASSERT_TRUE(door->gateControl->opened);
    EXPECT_TRUE(door->vactor->vaSensor);
    walkEast(200);
    EXPECT_EQ(va->sector->id, 1) << "through the doorway at " << va->gx;
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty()) << allErrors();
}

TEST_F(MapAInProcess, TheChunkedLoadTakesOneChunkACallAndHandsMapAToTheWorld) {
    prepareAll();
    ASSERT_TRUE(OrvintIsometric::beginGame("MapTest"));
    testsupport::TraceRecorder trace;
    ASSERT_TRUE(ResourceHandler::startLoadingSequence(0)) << allErrors();
    const auto& s = ResourceHandler::state();
    const int placements = int(mapA->placements.size()), sectors = int(mapA->sectors.size());
    EXPECT_EQ(sectors, 2);
    EXPECT_GT(placements, 0);
    EXPECT_EQ(s.chunksToLoad, 3 * placements + 20 * sectors);
    int calls = 0;
    while (calls < 100 && !ResourceHandler::loadNextChunk()) ++calls;
    // A call per sector, one per placement but the last, which ends the load.
    EXPECT_EQ(calls + 1, sectors + placements);
    EXPECT_EQ(s.chunksLoaded, s.chunksToLoad - 3);
    EXPECT_TRUE(trace.has("World is now map MapA"));
    EXPECT_EQ(World::currentWorld()->map, mapA);
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << allErrors();
}

TEST_F(MapAInProcess, AMapWhosePreparationStoppedCannotBeLoaded) {
    // A level height that is no whole multiple of the cell size stops the preparation.
    auto mapB = ResourceHandler::getMapData("MapB");
    ASSERT_NE(mapB, nullptr);
    mapB->tileDepth = 24;
    prepareAll();
    EXPECT_EQ(mapB->myDrawStack, nullptr);
    ASSERT_TRUE(OrvintIsometric::beginGame("MapTest"));
    World::currentWorld()->map = mapB;
    EXPECT_FALSE(ResourceHandler::startLoadingSequence(0));
    ASSERT_GE(IsoErrors::state().errorStrings.size(), 2u);
    EXPECT_EQ(IsoErrors::state().errorCodes.front(), "MN16");
    EXPECT_EQ(IsoErrors::state().errorStrings.back(), "RHAN: startLoadingSequence: map \"MapB\" has no draw data.");
}

// ---- the window ----

int red(std::uint32_t c) { return int(c >> 16 & 0xFF); }
int green(std::uint32_t c) { return int(c >> 8 & 0xFF); }
int blue(std::uint32_t c) { return int(c & 0xFF); }

// The pixels within `r` of (x, y) that `match` takes; lines are antialiased, so colours are
// judged by their balance.
template <class Match>
int countNear(const platform::display::BitmapData& b, int x, int y, int r, Match match) {
    int n = 0;
    for (int j = y - r; j <= y + r; ++j) {
        for (int i = x - r; i <= x + r; ++i) {
            if (i >= 0 && j >= 0 && i < b.getWidth() && j < b.getHeight() && match(b.getPixel32(i, j))) ++n;
        }
    }
    return n;
}

bool magenta(std::uint32_t c) { return red(c) > 150 && blue(c) > 150 && green(c) < 90; }
bool cyan(std::uint32_t c) { return green(c) > 150 && blue(c) > 150 && red(c) < 90; }
bool grey(std::uint32_t c) { return red(c) > 120 && std::abs(red(c) - green(c)) < 24 && std::abs(red(c) - blue(c)) < 24; }

struct ScreenPoints {
    int wallX = 0, wallY = 0, doorwayX = 0, doorwayY = 0, closedX = 0, closedY = 0, openX = 0, openY = 0;
};

bool readScreenPoints(const std::string& output, ScreenPoints& p) {
    std::smatch m;
    if (!std::regex_search(output, m, std::regex(R"(screen: wall edge at (\d+),(\d+))"))) return false;
    p.wallX = std::stoi(m[1]), p.wallY = std::stoi(m[2]);
    if (!std::regex_search(output, m, std::regex(R"(screen: doorway of sector 0 at (\d+),(\d+))"))) return false;
    p.doorwayX = std::stoi(m[1]), p.doorwayY = std::stoi(m[2]);
    if (!std::regex_search(output, m, std::regex(R"(screen: door closed at (\d+),(\d+), open at (\d+),(\d+))")))
        return false;
    p.closedX = std::stoi(m[1]), p.closedY = std::stoi(m[2]), p.openX = std::stoi(m[3]), p.openY = std::stoi(m[4]);
    return true;
}

// The game road's lit walls lie under the wireframe: the middle of the first wall's outline is
// its face, and beyond the map's corner nothing is drawn. (The probe once drew its wireframe at a
// fixed origin of its own and showed no sector until the player left the first, and the game's
// normals carried no image offsets, so faces sat off their outlines.)
TEST(MapsGame, TheFirstSectorsWallsAreDrawnUnderTheirWireframe) {
    const auto shot = std::filesystem::path(::testing::TempDir()) / "maps-walls.png";
    std::filesystem::remove(shot);
    std::string output;
    ASSERT_EQ(e2e::run({e2e::ORVINT, "--headless", "--frames", "60", "--data-dir", MAPS, "--screenshot", shot.string()},
                       output, {"SDL_AUDIODRIVER=dummy"}),
              0)
        << output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, std::regex(R"(screen: wall middle at (\d+),(\d+))"))) << output;
    const int wallX = std::stoi(m[1]), wallY = std::stoi(m[2]);
    ASSERT_TRUE(std::regex_search(output, m, std::regex(R"(screen: beyond the map at (\d+),(\d+))"))) << output;
    const int beyondX = std::stoi(m[1]), beyondY = std::stoi(m[2]);
    const auto picture = testsupport::readPicture(shot);
    ASSERT_NE(picture, nullptr) << output;
    // A lit face: not black, and dimmer than the outline's light grey.
    auto face = [](std::uint32_t c) { return red(c) + green(c) + blue(c) > 60 && red(c) < 140 && blue(c) < 150; };
    auto black = [](std::uint32_t c) { return red(c) + green(c) + blue(c) < 12; };
    EXPECT_EQ(countNear(*picture, wallX, wallY, 2, face), 25) << "the wall's face at its middle: " << shot;
    EXPECT_EQ(countNear(*picture, beyondX, beyondY, 2, black), 25) << "nothing beyond the map: " << shot;
}

TEST(MapsWindow, TheWireframeShowsAWallTheDoorwayAndTheDoorClosedThenRaisedByTheSwitch) {
    const auto dir = std::filesystem::path(::testing::TempDir());
    const auto closedShot = dir / "maps-closed.png", openShot = dir / "maps-open.png";
    for (const auto& shot : {closedShot, openShot}) std::filesystem::remove(shot);
    // One run in lockstep with the test: the picture as frame 89 ends, the map in and nobody at
    // the switch yet; then the action key held four frames, as a hand would, on the switch in
    // reach of where the player starts, and 150 frames for the door to rise.
    e2e::LockstepDrive r;
    ASSERT_TRUE(r.display.ready());
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", MAPS, "--screenshot", openShot.string()}, {});
    bool drove = mapped && r.expect("MapProbe: ready", 89) && r.game->runTo(89) && r.game->screenshot();
    if (drove) std::filesystem::copy_file(openShot, closedShot, std::filesystem::copy_options::overwrite_existing);
    drove = drove && r.xdo({"keydown", "space"}) && r.frames(4) && r.xdo({"keyup", "space"}) && r.expect("opened", 150);
    // The frame the game stops at once the door says it is open: a key read late moves it.
    const int openedAt = r.game->frame;
    drove = drove && r.frames(60);
    std::string output;
    ASSERT_NO_FATAL_FAILURE(r.finishCleanly(mapped, drove, output));
    EXPECT_EQ(openedAt, 146) << "the door opened at another frame: the action key was read late or early\n" << output;
    ScreenPoints at;
    ASSERT_TRUE(readScreenPoints(output, at)) << output;

    // Closed: a wall's outline, the doorway's mark and the door in its closed place.
    const auto closed = testsupport::readPicture(closedShot);
    ASSERT_NE(closed, nullptr) << output;
    ASSERT_EQ(closed->getWidth(), 640);
    ASSERT_EQ(closed->getHeight(), 360);
    EXPECT_GE(countNear(*closed, at.wallX, at.wallY, 1, grey), 1) << "wall outline: " << closedShot;
    EXPECT_GE(countNear(*closed, at.doorwayX, at.doorwayY, 2, cyan), 9) << "doorway mark: " << closedShot;
    EXPECT_GE(countNear(*closed, at.closedX, at.closedY, 2, magenta), 2) << "closed door: " << closedShot;
    EXPECT_EQ(countNear(*closed, at.openX, at.openY, 1, magenta), 0) << "nothing where the open door goes";

    // Open: the switch worked with the action key raised the door.
    EXPECT_NE(output.find("opened"), std::string::npos) << output;
    const auto open = testsupport::readPicture(openShot);
    ASSERT_NE(open, nullptr) << output;
    EXPECT_GE(countNear(*open, at.openX, at.openY, 2, magenta), 2) << "open door: " << openShot;
    EXPECT_EQ(countNear(*open, at.closedX, at.closedY, 1, magenta), 0) << "the door left its closed place";
    EXPECT_GE(countNear(*open, at.doorwayX, at.doorwayY, 2, cyan), 9) << "doorway mark: " << openShot;

    // The same key at the same frame, the same pictures every run.
    testsupport::expectGoldenPicture(closedShot, std::filesystem::path(MAPS_GOLDENS) / "window-closed.png");
    testsupport::expectGoldenPicture(openShot, std::filesystem::path(MAPS_GOLDENS) / "window-open.png");
}

}  // namespace
