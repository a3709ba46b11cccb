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
}

// The block editor's content end to end: the structure button fills the palette, a press on a
// palette block selects it and Enter places that block at the cursor.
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
    EXPECT_EQ(live(322), 2) << "the block placed at the cursor";
    EXPECT_FALSE(anyTraceHas("nothing handed over"));
}

}  // namespace
