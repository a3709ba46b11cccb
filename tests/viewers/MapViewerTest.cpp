// The map viewer on a bare engine, over a small exported graph written into its attributes as the
// isometric engine's export gives it: what each frame draws (lines, discs and their colours), the
// two filters, sector typing, scrolling and the hand-overs.
#include "../flow/ScreensFixture.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "isometric/ui/ColorConvert.h"
#include "platform/events/KeyboardEvent.h"
#include "scripts/viewers/Design_700_700_MapViewerBehavior.h"

#include <cmath>

namespace {

using com::quorbel::Engine;
using com::quorbel::Input;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using MapViewer = scripts::Design_700_700_MapViewerBehavior;
using Op = platform::display::Graphics::Op;

// Row and column of the target come first and the type last. The type is what the connection
// filter compares: 1 walk, 2 fall, 3 fly, 0 none.
Dynamic con(int r, int c, int type) { return Dynamic::array({Dynamic(r), Dynamic(c), Dynamic(1), Dynamic("n"), Dynamic(type)}); }
// The viewer reads these arrays by position, so the order of the fields is fixed: row, column,
// name, type, sector, the ordinary connections and then the draw stack's list.
Dynamic node(int r, int c, int type, Dynamic sector, Dynamic cons, Dynamic dcons = Dynamic::array()) {
    return Dynamic::array({Dynamic(r), Dynamic(c), Dynamic("n"), Dynamic(type), std::move(sector), std::move(cons),
                           std::move(dcons)});
}

// At 8 pixels a cell: A (16, 26), B (24, 26), C (16, 34), D off screen at x 800.
Dynamic graph() {
    // Screen x is column × 8 and y is row × 8 + 18, so node (1, 2) stands at (16, 26). The four
    // nodes are chosen to differ: A and B are walkable in sectors 3 and 7, C is a wall without a
    // sector, and D is walkable but far to the right, with connections that lead back to A.
    return Dynamic::array({
        node(1, 2, 2, Dynamic(3), Dynamic::array({con(1, 3, 1), con(2, 2, 2)}), Dynamic::array({con(5, 5, 1)})),
        node(1, 3, 4, Dynamic(7), Dynamic::array({con(1, 2, 1)})),
        node(2, 2, 1, Dynamic(-1), Dynamic::array({con(1, 2, 0)})),
        node(0, 100, 2, Dynamic(3), Dynamic::array({con(1, 2, 1)}), Dynamic::array({con(1, 2, 3)})),
    });
}

// The defaulted comparison lets whole vectors be checked with EXPECT_EQ. It compares doubles
// exactly, which holds here because all expected places are whole numbers.
struct Line {
    double x1, y1, x2, y2;
    bool operator==(const Line&) const = default;
};
struct Disc {
    double x, y;
    std::uint32_t colour;
    bool operator==(const Disc&) const = default;
};

// The tests check the drawing through the recorded commands: frame() clears and draws, then
// lines() and discs() turn the commands back into shapes that can be compared.
class MapView : public flowtest::ScreensFixture {
protected:
    // Scene 21 must exist for "visible" to have a target. The arrow controls get the code of their
    // first letter; the four letters differ, and nothing more is needed, since the keys are
    // simulated by name.
    MapView() {
        addScene(21);
        Input::define(Engine::state().INTERNAL_SHIFT, {16});
        for (const char* k : {"left", "right", "up", "down"}) Input::define(k, {static_cast<int>(k[0])});
    }
    // Key states are reached through static calls, so each control used here is released for the
    // next test.
    ~MapView() override {
        for (const char* k : {"left", "right", "up", "down", Engine::state().INTERNAL_SHIFT.c_str()})
            Script::simulateKeyRelease(k);
    }
    // A viewer whose Initialize found the map: the starting filters, the graph above.
    std::shared_ptr<MapViewer> ready(double width = 20, double height = 10) {
        // _Ready is handed in as true and the graph is given directly, so frames draw at once with
        // no loading step. Mode 2 is walkable nodes and connection mode 1 is walk.
        return attach<MapViewer>("scripts.Design_700_700_MapViewerBehavior", MapViewer::NAME,
                                 {{"_Ready", Dynamic(true)},
                                  {"_VGraphData", graph()},
                                  {"_mode", Dynamic(2)},
                                  {"_cmode", Dynamic(1)},
                                  {"_width", Dynamic(width)},
                                  {"_height", Dynamic(height)},
                                  {"_DataString", Dynamic("m1")}});
    }
    // Without the clearing, lines() and discs() would also return the shapes of earlier frames.
    void frame() {
        shape->getGraphics()->clear();
        drawFrame();
    }
    std::vector<Line> lines() const {
        std::vector<Line> out;
        const auto& cmds = shape->getGraphics()->getCommands();
        // Only a move directly followed by a line counts, so a move that places something else is
        // ignored. Writing i + 1 < size() also holds for an empty list, where size() - 1 would
        // wrap around.
        for (std::size_t i = 0; i + 1 < cmds.size(); ++i)
            if (cmds[i].op == Op::MOVE_TO && cmds[i + 1].op == Op::LINE_TO)
                out.push_back({cmds[i].v[0], cmds[i].v[1], cmds[i + 1].v[0], cmds[i + 1].v[1]});
        return out;
    }
    std::vector<Disc> discs() const {
        std::vector<Disc> out;
        // A disc carries no colour of its own; it has that of the latest fill begun before it, so
        // the fill is followed through the commands. The ellipse is stored by corner and size,
        // from which the centre is worked out.
        std::uint32_t fill = 0;
        for (const auto& c : shape->getGraphics()->getCommands()) {
            if (c.op == Op::BEGIN_FILL) fill = c.color;
            if (c.op == Op::ELLIPSE) out.push_back({c.v[0] + c.v[2] / 2, c.v[1] + c.v[3] / 2, fill & 0xFFFFFF});
        }
        return out;
    }
    // The hue is sector × 30: sector 3 gives 90 and sector 7 gives 210. A sector of -1 is drawn as
    // 11, which gives 330.
    static std::uint32_t sectorColour(double hue) {
        return static_cast<std::uint32_t>(ColorConvert::getColorHSL(hue, 120, 160)) & 0xFFFFFF;
    }
    void type(const std::string& chars) {
        // Goes straight to the any-key listeners, one event per character, so the digits need no
        // controls defined for them.
        for (const char ch : chars) {
            const platform::events::KeyboardEvent e("keyDown", 0, static_cast<unsigned char>(ch));
            Engine::invokeListeners2(bare.engine->whenAnyKeyPressedListeners,
                                     Dynamic(std::make_shared<Input::KeyEvent>(e)));
        }
    }
    // Shift is held for this one press only; both filters react to their key only while it is
    // down.
    void shifted(const std::string& control) {
        Script::simulateKeyPress(Engine::state().INTERNAL_SHIFT);
        press(control);
        Script::simulateKeyRelease(Engine::state().INTERNAL_SHIFT);
    }
};

// A to C is missing because it is a fall, D's walk line because its node is off screen, and C's
// disc because it is a wall. A to B and back are two connections, so the same stretch is drawn
// twice in opposite directions.
TEST_F(MapView, TheFirstFrameShowsWalkableNodesAndWalkLinesInGrey) {
    auto m = ready();
    frame();
    EXPECT_EQ(lines(), (std::vector<Line>{{16, 26, 24, 26}, {24, 26, 16, 26}})) << "walk only, from nodes on screen";
    EXPECT_EQ(discs(), (std::vector<Disc>{{16, 26, sectorColour(90)}, {24, 26, sectorColour(210)}}));
    EXPECT_EQ(m->_m, "nodes: walkable (2,4) cons: walk (1)");
}

// The isometric scene drawn first moves the context's origin to each piece it draws (a test
// scene's pieces, left in the draw stack): the graph over it still stands at its screen places.
TEST_F(MapView, TheGraphStandsOnTheScreenWhereverTheSceneLeftTheContext) {
    auto m = ready();
    // Puts the context somewhere else before the frame; the expected places are the same as
    // without it.
    g->moveTo(100, 50);
    frame();
    EXPECT_EQ(discs(), (std::vector<Disc>{{16, 26, sectorColour(90)}, {24, 26, sectorColour(210)}}));
}

// The cell is rounded to the nearest, and the offsets of 3 test both sides: 187 / 8 = 23.4 gives
// column 23, and (47 - 18) / 8 = 3.6 gives row 4. With 20 columns a level, column 23 is column 3
// of level 1.
TEST_F(MapView, TheMouseCellAndTheFiltersInTheLegend) {
    auto m = ready();
    com::quorbel::Input::state().mouseX = 8 * 23 + 3;  // graph column 23: level 1, column 3
    com::quorbel::Input::state().mouseY = 8 * 4 + 18 - 3;
    frame();
    EXPECT_EQ(m->_r, 4);
    EXPECT_EQ(m->_c, 3);
    EXPECT_EQ(m->_l, 1);

    // Shift + "1" from walkable, then shift + "2" from walk.
    const char* nodes[] = {"air (3)", "none (0)", "wall (1)", "walkable (2,4)"};
    // Four presses go once round the node filter and end where it began, so the connection filter
    // can then be tested from a known state.
    for (const char* label : nodes) {
        shifted("1");
        frame();
        EXPECT_EQ(m->_m, std::string("nodes: ") + label + " cons: walk (1)");
    }
    const char* cons[] = {"nodes: walkable (2,4) cons: fall (2)", "nodes: walkable (2,4) cons: fly (3)",
                          "nodes: all (/) cons: drawstack (/)", "nodes: walkable (2,4) cons: none (0)",
                          "nodes: walkable (2,4) cons: walk (1)"};
    // In draw stack mode the legend reads "all" for the nodes, yet the press after it shows
    // walkable again: the node filter is overridden for that mode and not lost.
    for (const char* legend : cons) {
        shifted("2");
        frame();
        EXPECT_EQ(m->_m, legend);
    }
    press("1");
    press("2");
    frame();
    EXPECT_EQ(m->_mode, 2) << "without shift nothing changes";
    EXPECT_EQ(m->_cmode, 1);
}

// Types 2 and 4 are one filter. The frame itself writes 2 back, and it does so before drawing, so
// not even the first frame shows type 4 alone.
TEST_F(MapView, ModeFourReadsAsWalkableAndBecomesTwoBeforeThePasses) {
    auto m = ready();
    m->_mode = 4;
    frame();
    EXPECT_EQ(m->_m, "nodes: walkable (2,4) cons: walk (1)");
    EXPECT_EQ(m->_mode, 2);
    EXPECT_EQ(discs().size(), 2u) << "types 2 and 4 in the same frame";
}

// The lines now come from the second list, where A leads to row 5, column 5, at (40, 58), and D
// leads to A. Being off screen does not stop D's line here, but D still gets no disc.
TEST_F(MapView, DrawStackModeDrawsEveryNodesSecondListColouredByType) {
    auto m = ready();
    m->_cmode = -1;
    frame();
    EXPECT_EQ(lines(), (std::vector<Line>{{16, 26, 40, 58}, {800, 18, 16, 26}})) << "the off-screen node's line too";
    EXPECT_EQ(discs(), (std::vector<Disc>{{16, 26, sectorColour(90)},
                                          {24, 26, sectorColour(210)},
                                          {16, 34, sectorColour(330)}}))
        << "every type; sector -1 in the colour of sector 11";
}

// Two digits complete a number. 12 is accepted although no node of the graph has it, while 99
// falls back to -1. Letters also give -1 and leave NaN in _s, and "-" clears the choice with a
// single key. The typed text is empty again after each.
TEST_F(MapView, TypingASector) {
    struct Case {
        const char* keys;
        double sector;
        bool sNaN;
    };
    const Case cases[] = {{"07", 7, false}, {"99", -1, false}, {"ab", -1, true}, {"12", 12, false}, {"-", -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        auto m = ready();
        type(c.keys);
        EXPECT_EQ(m->_sector, c.sector);
        EXPECT_EQ(std::isnan(m->_s), c.sNaN);
        EXPECT_EQ(m->_Keypresses, "");
        // Drops this viewer and its key listeners, so that the next case types into its own viewer
        // alone.
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        bare.engine->makeSceneTables();
    }
}

// After one digit the legend gives way to the prompt; the second digit applies the sector. The
// line from B is kept although it ends at A in sector 3, so the filter goes by the node a line
// starts from.
TEST_F(MapView, AChosenSectorFiltersBothPassesAndThePromptStandsRight) {
    auto m = ready();
    type("0");
    frame();
    EXPECT_EQ(m->_m, "Change sector: 0");
    type("7");
    frame();
    EXPECT_EQ(m->_m, "nodes: walkable (2,4)[s7] cons: walk (1)");
    EXPECT_EQ(lines(), (std::vector<Line>{{24, 26, 16, 26}}));
    EXPECT_EQ(discs(), (std::vector<Disc>{{24, 26, sectorColour(210)}}));
    type("-");
    frame();
    EXPECT_EQ(m->_sector, -1);
    EXPECT_EQ(discs().size(), 2u);
}

// One update scrolls 4 pixels and is then held to the range: 6 goes to 2, and 158 stops at 160.
// Downwards, 60 rows are 480 pixels against the 432 - 18 = 414 below the top strip, which leaves
// 66, so 64 stops there. A width of 15 fills exactly 480 and, like a map smaller than the screen
// or a width of -1, leaves no room to scroll.
TEST_F(MapView, ScrollingStopsAtItsLimits) {
    struct Case {
        const char* held;
        double width, height, cx0, cy0, cx, cy;
    };
    // 480 x 432 screen, 8-pixel cells: four levels of 20 columns reach 640 - 480 = 160.
    const Case cases[] = {
        {"left", 20, 10, 0, 0, 0, 0},       {"left", 20, 10, 6, 0, 2, 0},     {"right", 20, 10, 0, 0, 4, 0},
        {"right", 20, 10, 158, 0, 160, 0},  {"right", 15, 10, 0, 0, 0, 0},    {"right", -1, 10, 0, 0, 0, 0},
        {"up", 20, 10, 0, 2, 0, 0},         {"down", 20, 60, 0, 0, 0, 4},     {"down", 20, 60, 0, 64, 0, 66},
        {"down", 20, 10, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.held) + " width " + std::to_string(c.width));
        auto m = ready(c.width, c.height);
        m->_cx = c.cx0;
        m->_cy = c.cy0;
        Script::simulateKeyPress(c.held);
        // Called directly, so exactly one scroll step is taken while the key is held.
        m->update();
        Script::simulateKeyRelease(c.held);
        EXPECT_EQ(m->_cx, c.cx);
        EXPECT_EQ(m->_cy, c.cy);
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        bare.engine->makeSceneTables();
    }
}

// Splitting columns into levels divides by the width, so 0 needs its own answer: 40 / 8 = 5
// remains column 5 on level 0.
TEST_F(MapView, AMapOfWidthZeroKeepsItsColumnsOnLevelZero) {
    auto m = ready(0);
    com::quorbel::Input::state().mouseX = 8 * 5;
    frame();
    EXPECT_EQ(m->_l, 0);
    EXPECT_EQ(m->_c, 5);
    m->_NodeSpacing = 0;
    frame();
    EXPECT_EQ(m->_c, 0) << "a spacing of 0 divides to 0";
}

// No sector was chosen, so -1 is handed over. The fades are ended before "escape", so that the key
// does not arrive during the change to scene 21.
TEST_F(MapView, VisibleHandsTheSectorOverAndEscapeReturnsToTheConsole) {
    ready();
    press("visible");
    EXPECT_EQ(Script::getGameAttribute("sectortoload"), Dynamic(-1));
    EXPECT_EQ(switches(), std::vector<int>{21});
    endTransitions();
    press("escape");
    EXPECT_EQ(switches(), (std::vector<int>{21, 6}));
}

// Nothing is preset here, unlike in ready(), so the viewer's own Initialize has to run, which
// takes the steps that follow. The name must be in "maptoload" before that. No graph exists for
// it, so _Ready stays false and the frame draws neither lines nor discs.
TEST_F(MapView, AMapWithoutAGraphShowsItsNameOnRed) {
    Script::setGameAttribute("maptoload", Dynamic("m1"));
    auto m = attach<MapViewer>("scripts.Design_700_700_MapViewerBehavior", MapViewer::NAME);
    steps(2);
    EXPECT_TRUE(trace.has("Map Viewer Behavior.Initialize"));
    EXPECT_FALSE(m->_Ready);
    EXPECT_EQ(m->_vgraphName, "m1");
    frame();
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(discs().empty());
}

}  // namespace
