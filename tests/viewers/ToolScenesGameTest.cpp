// The developer tool scenes of the game itself (build/game), each entered in process on a stepped
// clock: the behaviour the scene carries finds every layer, tileset, font and control it names
// (no fall-back to the top layer, no missing tileset or font), and the clicks and keys of the real
// input road reach it.
#include "../support/InProcessGame.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "isometric/OrvintEngine.h"
#include "isometric/render/DrawStack.h"
#include "../support/TreePaths.h"

#include <algorithm>
#include <cmath>

namespace {

using com::quorbel::behavior::Script;

struct ToolScene {
    int id;
    const char* behaviour;
    std::vector<int> layers;
    std::vector<std::pair<int, int>> tiles;  // tileset, tile
    std::vector<int> fonts;
    std::vector<const char*> controls;
    std::vector<int> types = {};   // actor types it creates
    std::vector<int> groups = {};  // actor groups it searches
};

const ToolScene SCENES[] = {
    {17, "Bresenham Test Behavior", {0}, {{4, 0}, {4, 2}, {4, 3}, {4, 4}}, {}, {"escape"}},
    {18, "Graphics Test Behavior", {0}, {}, {1385}, {"up", "down", "4", "5", "6", "escape"}},
    {19, "Viewer Behavior", {}, {}, {1024}, {"escape"}},
    {21,
     "Sector Viewer Behavior",
     {0, 1, 2},
     {},
     {1277, 1010},
     {"up", "down", "action1", "action2", "visible", "right", "left", "1", "2", "escape"}},
    {22,
     "Growing Squares Behavior",
     {0},
     {{1296, 0}, {1296, 9}, {1296, 11}},
     {1277},
     {"enter", "restart", "escape"}},
    // --- tools45b ---
    {28, "VSound Editor Behavior", {}, {}, {1304, 1305}, {"escape"}},
    {7,
     "Lighting Test",
     {},
     {},
     {96, 137},
     {"restart", "escape", "left", "right", "up", "down", "1", "2", "3", "4", "5", "6", "7"}},
    {8, "Camera Test", {}, {}, {96}, {"left", "right", "up", "down"}},
    {10, "Light Update Test", {}, {}, {}, {"restart"}},
    {24, "Gravity Test", {}, {}, {}, {"restart"}},
    // --- tools45c ---
    {3,
     "Editor Behavior",
     {0, 1, 2},
     {},
     {339},
     {"left", "right", "up", "down", "enter", "Palette"},
     {268, 272, 302, 304, 306, 308, 322, 324, 284, 280, 292, 312, 310, 340, 342, 344, 346},
     {11, 12}},
};

class ToolGame : public testsupport::InProcessGame {
protected:
    ToolGame() : InProcessGame(ORVINT_GAME_DIR, std::string(ORVINT_TEST_DATA_DIR) + "/viewers") {}
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool anyTraceHas(const std::string& part) const {
        for (const auto& l : trace.lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    void click(int x, int y) {
        testsupport::pushMouseMove(x, y);
        testsupport::pushButton(true, x, y);
        frames(2);
        testsupport::pushButton(false, x, y);
        frames(2);
    }

    testsupport::TraceRecorder trace;
};

class ToolScenes : public ToolGame, public ::testing::WithParamInterface<ToolScene> {};

TEST_P(ToolScenes, TheSceneHoldsWhatItsBehaviourNames) {
    const ToolScene& s = GetParam();
    root->scene = s.id;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, s.id));
    frames(10);
    EXPECT_TRUE(engine->behaviors && engine->behaviors->hasBehavior(s.behaviour)) << s.behaviour;
    for (int id : s.layers) EXPECT_TRUE(engine->getLayerById(id, false)) << "layer " << id;
    for (const auto& [set, tile] : s.tiles) {
        auto tileset = std::dynamic_pointer_cast<com::quorbel::models::scene::Tileset>(
            com::quorbel::Data::get().resources.get(set));
        ASSERT_TRUE(tileset) << "tileset " << set;
        ASSERT_TRUE(tileset->tiles);
        EXPECT_LT(std::size_t(tile), tileset->tiles->size());
        EXPECT_TRUE(tile < int(tileset->tiles->size()) && (*tileset->tiles)[std::size_t(tile)]) << set << ":" << tile;
    }
    for (int id : s.fonts) EXPECT_TRUE(Script::getFont(id)) << "font " << id;
    for (const char* c : s.controls) EXPECT_TRUE(com::quorbel::Input::getControl(c)) << "control " << c;
    for (int id : s.types) EXPECT_TRUE(Script::getActorType(id)) << "actor type " << id;
    for (int id : s.groups) EXPECT_TRUE(Script::getActorGroup(id)) << "group " << id;
    EXPECT_FALSE(anyTraceHas("does not exist")) << "a layer or behaviour the scene lacks";
    EXPECT_FALSE(anyTraceHas("is not the ID of a tileset"));
}

INSTANTIATE_TEST_SUITE_P(Game, ToolScenes, ::testing::ValuesIn(SCENES),
                         [](const auto& info) { return "Scene" + std::to_string(info.param.id); });

class ToolScenesPlay : public ToolGame {};

TEST_F(ToolScenesPlay, TheCoverListTestPaintsTheWalkOfTwoClicks) {
    root->scene = 17;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 17));
    frames(5);
    auto layer = engine->getLayerById(0, false);
    ASSERT_TRUE(layer);
    click(16, 16);
    click(3 * 32 + 16, 16);
    EXPECT_EQ(Script::getTileIDAt(0, 0, layer), 3);
    EXPECT_EQ(Script::getTileIDAt(0, 1, layer), 2);
    EXPECT_EQ(Script::getTileIDAt(0, 2, layer), 2);
    EXPECT_EQ(Script::getTileIDAt(0, 3, layer), 4);
    EXPECT_EQ(Script::getTileIDAt(1, 1, layer), 0);
}

TEST_F(ToolScenesPlay, TheGrowingSquaresTestPartitionsOnEnter) {
    root->scene = 22;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 22));
    frames(5);
    auto layer = engine->getLayerById(0, false);
    ASSERT_TRUE(layer);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{16, 16}, {48, 16}, {16, 48}}) click(x, y);
    EXPECT_EQ(Script::getTileIDAt(1, 0, layer), 11);
    testsupport::pushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(2);
    testsupport::pushKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(2);
    EXPECT_EQ(Script::getTileIDAt(0, 0, layer), 0);
    EXPECT_EQ(Script::getTileIDAt(0, 1, layer), 0);
    EXPECT_EQ(Script::getTileIDAt(1, 0, layer), 1);
    EXPECT_TRUE(trace.has("DIM:13x15"));
    // The first rectangle takes colour 0: on the scene's black it has to be seen (it was #202020).
    frames(1);
    const auto picture = screenshot();
    const std::uint32_t rgb = picture[std::size_t(16 * stage->getStageWidth() + 16)];
    const int brightest = std::max({int(rgb >> 16 & 0xff), int(rgb >> 8 & 0xff), int(rgb & 0xff)});
    EXPECT_GE(brightest, 0x60) << std::hex << rgb;
}

// The block editor's content end to end: the structure button fills the palette, a press on a
// palette entry selects the block it names and Enter places that block, isometric, at the cursor.
TEST_F(ToolScenesPlay, TheBlockEditorPlacesAPaletteBlock) {
    root->scene = 3;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 3));
    frames(15);
    const auto live = [](int type) {
        int n = 0;
        if (auto list = Script::getActorsOfType(Script::getActorType(type)))
            for (const auto& a : list->items)
                if (a && a->isAlive() && !a->recycled) ++n;
        return n;
    };
    ASSERT_EQ(live(346), 1) << "the structure button";
    EXPECT_GT(live(268), 0) << "the ground";
    click(16 + 16, 40 + 16);
    EXPECT_EQ(live(322), 1) << "the palette's first block";
    EXPECT_EQ(live(310), 1) << "the palette's eraser";
    click(16 + 8, 188 + 16);
    testsupport::pushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(2);
    testsupport::pushKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(2);
    EXPECT_EQ(live(322), 1) << "the palette entry alone";
    const auto placed = Script::getActorsOfType(Script::getActorType(6601));
    ASSERT_EQ(live(6601), 1) << "the block the entry names placed at the cursor";
    for (const auto& a : placed->items) {
        if (!a || !a->isAlive() || a->recycled) continue;
        EXPECT_TRUE(a->isometricActor) << "made isometric at its creation";
    }
    EXPECT_FALSE(anyTraceHas("OrvintEngine Error"));
}

// The block editor's cursor is isometric from its creation: the arrows move it over the grid with
// no engine error (a flat cursor ended the editor on the first arrow).
TEST_F(ToolScenesPlay, TheBlockEditorCursorAnswersTheArrows) {
    root->scene = 3;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 3));
    frames(5);
    for (const auto& [sym, code] : std::vector<std::pair<SDL_Keycode, SDL_Scancode>>{
             {SDLK_RIGHT, SDL_SCANCODE_RIGHT}, {SDLK_DOWN, SDL_SCANCODE_DOWN}, {SDLK_RIGHT, SDL_SCANCODE_RIGHT}}) {
        testsupport::pushKey(true, sym, code);
        frames(2);
        testsupport::pushKey(false, sym, code);
        frames(2);
    }
    EXPECT_EQ(Script::getValueForScene("Editor Behavior", "_CursorColumn").asNumber(), 2);
    EXPECT_EQ(Script::getValueForScene("Editor Behavior", "_CusorRow").asNumber(), 1);
    const auto cursor = std::dynamic_pointer_cast<com::quorbel::models::Actor>(
        Script::getValueForScene("Editor Behavior", "_Cursor").getObject());
    ASSERT_TRUE(cursor);
    EXPECT_EQ(OrvintEngine::gridActorPosition(0, cursor), 32);
    EXPECT_EQ(OrvintEngine::gridActorPosition(1, cursor), 16);
    EXPECT_FALSE(anyTraceHas("OrvintEngine Error"));
}

// --- block45 ---

// What the block editor places is drawn in its view: the ground is the lowest level's floor
// (isometric cells, each drawn by the view), and each block Enter places adds one drawn piece.
// Flat, the ground's tiles covered the view, and past the grid's rows its cells ended the editor
// with an engine error.
TEST_F(ToolScenesPlay, TheBlockEditorDrawsTheGroundAndEachPlacedBlock) {
    root->scene = 3;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 3));
    frames(15);
    const auto ground = Script::getActorsOfType(Script::getActorType(268));
    ASSERT_TRUE(ground);
    int cells = 0;
    for (const auto& a : ground->items)
        if (a && a->isAlive() && !a->recycled) {
            ++cells;
            EXPECT_TRUE(a->isometricActor) << "a ground tile left flat";
        }
    EXPECT_EQ(cells, 10 * 20) << "the lowest strip's cells";
    const auto drawn = [&] {
        frames(1);
        return DrawStack::state().population;
    };
    click(16 + 16, 40 + 16);
    click(16 + 8, 188 + 16);
    // Off the grid's first cell, which the draw stack never files (see the notes).
    for (const auto& [sym, code] :
         std::vector<std::pair<SDL_Keycode, SDL_Scancode>>{{SDLK_RIGHT, SDL_SCANCODE_RIGHT}, {SDLK_DOWN, SDL_SCANCODE_DOWN}}) {
        testsupport::pushKey(true, sym, code);
        frames(2);
        testsupport::pushKey(false, sym, code);
        frames(2);
    }
    const int before = drawn();
    EXPECT_GE(before, cells) << "the ground and the cursor";
    for (int k = 0; k < 2; ++k) {
        testsupport::pushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
        frames(2);
        testsupport::pushKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN);
        frames(2);
    }
    EXPECT_EQ(drawn(), before + 2) << "two blocks placed on the cursor's cell, both drawn";
    EXPECT_FALSE(anyTraceHas("OrvintEngine Error"));
}

// --- tools45c: the isometric test scenes' content ---

// The live actors of a type, in list order.
std::vector<com::quorbel::ActorPtr> liveOf(int type) {
    std::vector<com::quorbel::ActorPtr> out;
    if (auto list = Script::getActorsOfType(Script::getActorType(type)))
        for (const auto& a : list->items)
            if (a && a->isAlive() && !a->recycled) out.push_back(a);
    return out;
}

class IsoTestScenes : public ToolGame {
protected:
    void press(SDL_Keycode sym, SDL_Scancode code) {
        testsupport::pushKey(true, sym, code);
        frames(2);
        testsupport::pushKey(false, sym, code);
        frames(2);
    }
    static double gx(const com::quorbel::ActorPtr& a) { return OrvintEngine::gridActorPosition(0, a); }
    static double gy(const com::quorbel::ActorPtr& a) { return OrvintEngine::gridActorPosition(1, a); }
};

// Scene 7: the lit floors and walls and both light sources are set up by the test's start-up (lit
// pieces illuminable, lights registered); the light the scene names orbits the floor's middle
// until "4" stops it, the other light stays where it was placed.
TEST_F(IsoTestScenes, TheLightingSceneLightsItsPiecesAndItsNamedLightOrbits) {
    root->scene = 7;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 7));
    frames(10);
    ASSERT_EQ(liveOf(80).size(), 39u) << "lit floors";
    ASSERT_EQ(liveOf(76).size(), 12u) << "lit walls";
    for (int type : {80, 76})
        for (const auto& a : liveOf(type)) EXPECT_TRUE(OrvintEngine::isIlluminable(a)) << a->toString();
    const auto lights = liveOf(92);
    ASSERT_EQ(lights.size(), 2u);
    for (const auto& a : lights) EXPECT_TRUE(OrvintEngine::isLight(a)) << a->toString();
    const auto named = std::dynamic_pointer_cast<com::quorbel::models::Actor>(
        Script::getValueForScene("Lighting Test", "_Light").getObject());
    ASSERT_TRUE(named) << "the scene's \"Light\"";
    const auto fixed = lights[0] == named ? lights[1] : lights[0];
    const double x0 = gx(named), y0 = gy(named), fx = gx(fixed), fy = gy(fixed);
    frames(30);
    EXPECT_GT(std::hypot(gx(named) - x0, gy(named) - y0), 4) << "the named light orbits";
    EXPECT_NEAR(std::hypot(gx(named) + 4 - 128, gy(named) + 4 - 128), 64, 2) << "around the floor's middle";
    EXPECT_EQ(gx(fixed), fx);
    EXPECT_EQ(gy(fixed), fy);
    press(SDLK_4, SDL_SCANCODE_4);
    const double x1 = gx(named), y1 = gy(named);
    frames(30);
    EXPECT_EQ(gx(named), x1) << "\"4\" stops the orbit";
    EXPECT_EQ(gy(named), y1);
    EXPECT_FALSE(anyTraceHas("OrvintEngine Error"));
}

// Scene 10: the light orbits between the refreshes of every light.
TEST_F(IsoTestScenes, TheLightUpdateSceneRefreshesUnderAnOrbitingLight) {
    root->scene = 10;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 10));
    frames(10);
    ASSERT_GE(liveOf(80).size(), 36u);
    const auto lights = liveOf(92);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_TRUE(OrvintEngine::isLight(lights[0]));
    const double x0 = gx(lights[0]), y0 = gy(lights[0]);
    frames(130);
    EXPECT_TRUE(trace.has("Update all lights"));
    EXPECT_GT(std::hypot(gx(lights[0]) - x0, gy(lights[0]) - y0), 4);
    EXPECT_FALSE(anyTraceHas("OrvintEngine Error"));
}

// Scene 8: a level wider than the 512 view: the camera goes on past where a 512 level stops it.
TEST_F(IsoTestScenes, TheCameraSceneLevelIsWiderThanItsView) {
    root->scene = 8;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 8));
    frames(5);
    EXPECT_EQ(OrvintEngine::getViewWidth(), 512);
    for (int i = 0; i < 10; ++i) press(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    frames(40);
    EXPECT_EQ(OrvintEngine::getCameraX(), 512) << "held to the level's width less the view's";
    EXPECT_FALSE(anyTraceHas("OrvintEngine Error"));
}

// Scene 24: crates on two levels fall: those started on level 2 land on the plates of level 1,
// those on level 1 on the plates of level 0.
TEST_F(IsoTestScenes, TheGravitySceneCratesLandOnTwoLevels) {
    root->scene = 24;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 24));
    frames(2);
    const auto crates = liveOf(3010);
    ASSERT_EQ(crates.size(), 5u);
    std::vector<double> startZ;
    for (const auto& c : crates) startZ.push_back(OrvintEngine::gridActorPosition(2, c));
    frames(200);
    int high = 0, low = 0;
    for (std::size_t i = 0; i < crates.size(); ++i) {
        const double z = OrvintEngine::gridActorPosition(2, crates[i]);
        SCOPED_TRACE(crates[i]->toString() + " from " + std::to_string(startZ[i]));
        // Set up 20 ms in, each is a little below its level's top by now.
        if (startZ[i] > 96) {
            EXPECT_EQ(z, 64) << "on a plate of level 1";
            ++high;
        } else {
            EXPECT_GT(startZ[i], 32);
            EXPECT_EQ(z, 0) << "on a plate of level 0";
            ++low;
        }
    }
    EXPECT_EQ(high, 2);
    EXPECT_EQ(low, 3);
    EXPECT_FALSE(anyTraceHas("OrvintEngine Error"));
}

// The sector viewer's lighting images of the game's rooms, as the console leaves the maps after
// start-up: a floor meets the floor or wall beside it without a seam. A corner solved back from
// the planes' corners as 127.9999 put some floors' images a pixel below their boxes, and a line of
// clear pixels ran along their far edges (the engine room of the Vault showed two).
TEST_F(ToolScenesPlay, TheGamesSectorImagesHaveNoSeamBetweenTheirFloors) {
    root->scene = 6;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 6));
    for (int i = 0; i < 600 && OrvintEngine::getMapWidth("Vault") < 0; ++i) frame();
    frames(5);
    for (const char* map : {"Foyer", "Vault"}) {
        ASSERT_GT(OrvintEngine::getMapWidth(map), 0) << map << " was not loaded";
        int sectors = 0;
        for (int sector = 0; OrvintEngine::getWallCount(map, sector) >= 0; ++sector, ++sectors) {
            SCOPED_TRACE(::testing::Message() << map << " sector " << sector);
            const auto image = OrvintEngine::getSectorImage(map, sector, 0);
            ASSERT_TRUE(image);
            // A seam: a clear run of at most three pixels in a row between painted ones, each of them
            // painted above and below (a hole in a floor is wider than that).
            const auto painted = [&](int x, int y) { return (image->getPixel32(x, y) >> 24) != 0; };
            int seams = 0, fx = -1, fy = -1;
            for (int y = 1; y + 1 < image->getHeight(); ++y) {
                for (int x = 1; x < image->getWidth();) {
                    if (painted(x, y) || !painted(x - 1, y)) {
                        ++x;
                        continue;
                    }
                    int end = x;
                    bool sandwiched = true;
                    for (; end < image->getWidth() && !painted(end, y); ++end)
                        sandwiched = sandwiched && painted(end, y - 1) && painted(end, y + 1);
                    if (end < image->getWidth() && end - x <= 3 && sandwiched && seams++ == 0) fx = x, fy = y;
                    x = end;
                }
            }
            EXPECT_EQ(seams, 0) << "the first at " << fx << "," << fy;
        }
        EXPECT_GT(sectors, 0) << map;
    }
}

}  // namespace
