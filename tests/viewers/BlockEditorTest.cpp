// The block editor on a bare engine of 16-pixel tiles whose game data lists the editor's actor
// types (blocks 322 and the stair pieces in actor group 11): the start-up (cursor, ground, mode
// buttons), the cursor's six limits, enter with and without a command, staircases, deletes, the
// palette's modes and the status line.
#include "../actors/ActorsTestSupport.h"
#include "../flow/ScreensFixture.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/scene/Layer.h"
#include "isometric/OrvintEngine.h"
#include "isometric/core/OrvintIsometric.h"
#include "scripts/editor/Design_150_150_EditorBehavior.h"

namespace {

using com::quorbel::ActorPtr;
using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Editor = scripts::Design_150_150_EditorBehavior;

// Every type the tests touch must be listed: the ground 268, the cursor 272, the mode buttons 340
// to 346, the block 322, the stair pieces 302 to 308 and the other palette entries.
const std::vector<int> TYPES = {268, 272, 340, 342, 344, 346, 322, 324, 284, 280, 292, 312, 310, 302, 304, 306, 308};

// Runs the real editor script against game data written for the test. Key presses and scene events
// go in; the live actors of a type, their cells and the script's fields are read back.
class BlockEditor : public flowtest::ScreensFixture {
protected:
    BlockEditor() {
        Engine::state().NO_PHYSICS = true;
        std::map<int, int> types;
        for (int id : TYPES) types[id] = -1;
        // The data has to be written before the model is made, because the lines below look types
        // up and use the result without a null check.
        actors_test::writeGameData(dir, {}, types);
        com::quorbel::models::GameModel::makeEmpty();
        for (int id : {322, 302, 304, 306, 308}) Script::getActorType(id)->groupID = Editor::BLOCKS_GROUP;
        Script::getActorType(272)->groupID = Editor::BLOCKS_GROUP;  // the cursor too: never a block
        auto& e = *bare.engine;
        e.groups->set(3, std::make_shared<com::quorbel::models::actor::Group>(3, "Actors"));
        // The same object as the fixture's member, so a test can add an actor to the list in which
        // the editor looks for blocks.
        e.groups->set(11, blocks);
        auto ui = std::make_shared<com::quorbel::models::scene::Layer>(1, "GUI", 1, 1.0, 1.0, 1.0,
                                                                         platform::display::BlendMode::NORMAL, nullptr);
        // One layer is entered under key 1 in three tables, the last taking its actor container;
        // they must agree on the key.
        e.layers->set(1, ui);
        e.layersToDraw->set(1, ui);
        e.actorsPerLayer->set(1, ui->actorContainer);
        // Binds the Shift control to key code 16 so that shifted() has a control to hold down.
        Input::define(Engine::state().INTERNAL_SHIFT, {16});
        g->font = flowtest::toolFont();
    }
    // Lets go of Shift however the test ended, while the base fixture still exists, so that a test
    // broken off inside shifted() does not leave it held.
    ~BlockEditor() override { Script::simulateKeyRelease(Engine::state().INTERNAL_SHIFT); }
    using Input = com::quorbel::Input;

    // The values are given at attachment so that the start-up sees them, and the two steps let it
    // finish: callers find the cursor, ground and mode buttons in place.
    std::shared_ptr<Editor> start(const flowtest::Values& values = {}) {
        auto ed = attach<Editor>("scripts.Design_150_150_EditorBehavior", Editor::NAME, values);
        steps(2);
        return ed;
    }
    // The live actors of a type, in creation order.
    static std::vector<ActorPtr> ofType(int id) {
        std::vector<ActorPtr> out;
        // A type without actors may have no list at all; the result is then simply empty.
        if (auto list = Script::getActorsOfType(Script::getActorType(id)))
            for (const auto& a : list->items)
                if (a && a->isAlive() && !a->recycled) out.push_back(a);
        return out;
    }
    // Gives row, column, level, while the engine counts axis 0 as the column. A block at axis 0 =
    // 64, axis 1 = 48 and axis 2 = 32 reads as {3, 4, 1}.
    static std::vector<double> cell(const ActorPtr& a) {
        return {OrvintEngine::gridActorPosition(1, a) / 16, OrvintEngine::gridActorPosition(0, a) / 16,
                OrvintEngine::gridActorPosition(2, a) / 32};
    }
    // Shift has to be down for the whole press, since the editor reads up and down as level
    // changes only while it is held.
    void shifted(const std::string& control) {
        Script::simulateKeyPress(Engine::state().INTERNAL_SHIFT);
        press(control);
        Script::simulateKeyRelease(Engine::state().INTERNAL_SHIFT);
    }
    // Writes the fields directly, standing in for a press on a palette block; an empty special
    // means that enter places the block.
    void select(const std::shared_ptr<Editor>& ed, int type, const std::string& special) {
        ed->_SelectedBlock = Script::getActorType(type);
        ed->_Special = special;
    }

    actors_test::GameDir dir;
    std::shared_ptr<com::quorbel::models::actor::Group> blocks =
        std::make_shared<com::quorbel::models::actor::Group>(11, "Blocks");
};

TEST_F(BlockEditor, TheStartLaysTheGroundAndTheModeButtons) {
    auto ed = start();
    EXPECT_EQ(ed->_Col2, 56);
    ASSERT_TRUE(ed->_Cursor);
    EXPECT_EQ(ed->_Cursor->getX(), 0) << "not on the grid before the first move";
    // The lowest level's strip: the grid's own cells. The isometric set-up enlarged the scene, whose
    // rows past the grid's would each be a floor out of range (an engine error) once the ground is
    // isometric.
    const auto& iso = OrvintIsometric::state();
    // Makes sure the two row counts differ; if they were equal, the next check could not tell a
    // ground laid by the grid from one laid by the scene's height.
    ASSERT_GT(Script::getSceneHeight() / Script::getTileHeight(), iso.nRows) << "the scene enlarged";
    EXPECT_EQ(ofType(268).size(), std::size_t(iso.nRows * iso.nColumns));
    EXPECT_EQ(ed->_r, iso.nRows);
    for (int id : {346, 342, 344, 340}) EXPECT_EQ(ofType(id).size(), 1u) << "mode button " << id;
    // Four buttons have three gaps between them: 40 + 3 x 36 + 40 = 188. The palette test finds
    // its first row of blocks at this height.
    EXPECT_EQ(ed->_PaletteStart, 188) << "40, then 36 between the four buttons, then 40";
    EXPECT_FALSE(ed->_SelectedBlock);
}

// Rows and columns run from 0 to 19 and levels from 0 to 2. Each row of the table stands at one
// limit and pushes against it.
TEST_F(BlockEditor, TheCursorStopsAtItsSixLimitsSayingNothing) {
    auto ed = start();
    struct Case {
        const char* control;
        bool shift;
        double row, column, level;  // where it stands, at the limit
    };
    const Case cases[] = {
        {"left", false, 5, 0, 1},  {"right", false, 5, 19, 1}, {"up", false, 0, 5, 1},
        {"down", false, 19, 5, 1}, {"up", true, 5, 5, 2},      {"down", true, 5, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.shift ? " with Shift" : ""));
        // Only the counters are set here; the cursor actor itself stays where it was until a move
        // succeeds.
        ed->_CusorRow = c.row, ed->_CursorColumn = c.column, ed->_CursorLevel = c.level;
        // Cells lie at multiples of 16, so an update would replace the 8, for example with 80 for
        // column 5.
        OrvintEngine::setActorPosition(0, ed->_Cursor, 8);  // between cells: no move writes it
        c.shift ? shifted(c.control) : press(c.control);
        EXPECT_EQ(ed->_CusorRow, c.row);
        EXPECT_EQ(ed->_CursorColumn, c.column);
        EXPECT_EQ(ed->_CursorLevel, c.level);
        EXPECT_EQ(OrvintEngine::gridActorPosition(0, ed->_Cursor), 8) << "no UpdateCursor";
    }
    // Away from the limits the three moves count up to column 2, level 1 and row 2, and the actor
    // must follow on all three axes.
    ed->_CusorRow = 1, ed->_CursorColumn = 1, ed->_CursorLevel = 0;
    press("right");
    shifted("up");
    press("down");
    EXPECT_EQ(cell(ed->_Cursor), (std::vector<double>{2, 2, 1}));
}

TEST_F(BlockEditor, EnterPlacesTheBlockOrRunsTheCommand) {
    auto ed = start();
    // The command alone is not enough: enter first needs a selected block, even for a staircase
    // that does not use its type.
    ed->_Special = "Stairs1";
    press("enter");
    EXPECT_TRUE(ofType(302).empty()) << "no block selected: nothing, command or not";
    select(ed, 322, "");
    ed->_CusorRow = 3, ed->_CursorColumn = 4, ed->_CursorLevel = 1;
    press("enter");
    press("enter");
    const auto placed = ofType(322);
    ASSERT_EQ(placed.size(), 2u) << "a second block in the same cell is another actor";
    EXPECT_EQ(cell(placed[0]), (std::vector<double>{3, 4, 1}));
    // From here enter removes instead of placing, one block per press, so the two in this cell
    // take two presses and the third finds nothing.
    select(ed, 322, "Delete");
    press("enter");
    EXPECT_EQ(ofType(322), std::vector<ActorPtr>{placed[1]}) << "the first in the group's list goes";
    press("enter");
    EXPECT_TRUE(ofType(322).empty());
    press("enter");
    EXPECT_TRUE(ofType(322).empty()) << "nothing left: nothing done";
    select(ed, 322, "Stairs1");
    // Each stair piece lies one row before the last, so starting at row 1 gives rows 1, 0, -1 and
    // -2; the pieces past the edge are still made.
    ed->_CusorRow = 1;
    press("enter");
    std::vector<std::vector<double>> stairs;
    for (int id : {302, 304, 306, 308})
        for (const auto& a : ofType(id)) stairs.push_back(cell(a));
    EXPECT_EQ(stairs, (std::vector<std::vector<double>>{{1, 4, 1}, {0, 4, 1}, {-1, 4, 1}, {-2, 4, 1}}));
}

TEST_F(BlockEditor, DeleteNeverTakesTheCursor) {
    auto ed = start();
    // The cursor is put into the blocks' own list, so being absent from it cannot be what saves
    // it.
    blocks->list.push_back(ed->_Cursor);
    // The cursor is not on the grid until its first move, so it goes one cell out and back to
    // stand exactly where the delete looks.
    press("right");
    press("left");  // the cursor on cell (0, 0, 0)
    ed->_Special = "Delete";
    ed->_SelectedBlock = Script::getActorType(322);
    press("enter");
    EXPECT_TRUE(ed->_Cursor->isAlive() && !ed->_Cursor->recycled);
    // The lookup that delete depends on is asked directly and must report an empty cell, although
    // the cursor is listed and stands there.
    EXPECT_TRUE(Script::sayToScene(Editor::NAME, "_customBlock_eb_getblock",
                                   Dynamic::array({Dynamic(0), Dynamic(0), Dynamic(0)}))
                    .isNull());
}

TEST_F(BlockEditor, TheModeButtonsFillAndEmptyThePalette) {
    auto ed = start({{"_Col1", Dynamic(10)}});
    // The second column lies 40 to the right of the first: 10 gives 50.
    EXPECT_EQ(ed->_Col2, 50);
    Script::shoutToScene("_customEvent_StructureButton", Dynamic::array());
    Script::shoutToScene("_customEvent_StructureButton", Dynamic::array());
    ASSERT_TRUE(ed->_Palette1.getArray());
    EXPECT_EQ(ed->_Palette1.getArray()->size(), 7u) << "the second call recycles the first seven";
    struct Entry {
        int type;
        double x, y;
    };
    // Two columns filled left to right, rows 60 apart from 188 down; the seventh entry stands
    // alone in the left column at 368.
    const Entry entries[] = {{322, 10, 188}, {324, 50, 188}, {284, 10, 248}, {280, 50, 248},
                             {292, 10, 308}, {312, 50, 308}, {310, 10, 368}};
    for (const auto& e : entries) {
        const auto list = ofType(e.type);
        // Exactly one although the palette was filled twice, because ofType skips the recycled
        // first set.
        ASSERT_EQ(list.size(), 1u) << e.type;
        EXPECT_EQ(list[0]->getX(), e.x) << e.type;
        EXPECT_EQ(list[0]->getY(), e.y) << e.type;
    }
    EXPECT_EQ(ed->_y, 468);
    for (const char* mode : {"ThingsButton", "SectorsButton", "LightingButton"}) {
        Script::shoutToScene(std::string("_customEvent_") + mode, Dynamic::array());
        // The array must still exist and be empty; a null one would fail here too.
        EXPECT_TRUE(ed->_Palette1.getArray() && ed->_Palette1.getArray()->empty()) << mode;
    }
    EXPECT_TRUE(ofType(322).empty());
    // Two structure events and three other modes make 5: the palette is cleared on every mode
    // event, also when it is already empty.
    EXPECT_EQ(trace.count("ClearPalette"), 5);
}

TEST_F(BlockEditor, TheStatusLineStandsInTheBottomRightCorner) {
    auto ed = start();
    ed->_CusorRow = 2, ed->_CursorColumn = 7, ed->_CursorLevel = 1;
    // The text is put together while drawing, so the counters set above appear in _m after one
    // frame.
    drawFrame();
    EXPECT_EQ(ed->_m, "row: 2  col: 7  level: 1");
}

TEST_F(BlockEditor, APressBeforeTheHandOverAndADisabledEditorDoNothing) {
    auto ed = start();
    ed->getWrapper()->enabled = false;
    press("right");
    EXPECT_EQ(ed->_CursorColumn, 0);
    ed->getWrapper()->enabled = true;
    // A palette block pressed before its hand-over leaves the selection in this state, with no
    // type.
    ed->_SelectedBlock = nullptr;
    press("enter");
    EXPECT_TRUE(ofType(322).empty());
}

}  // namespace
