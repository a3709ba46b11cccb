// Mouse and key routing over the shown elements: the listeners and a second initialize, hit
// tests (edges, overlaps, shielding, percentage sizes), hover, press and release with the order
// of their callables, removals while a pass runs, the hand cursor, and the keyboard focus over
// lists and grids with "enter".
#include "UiFixture.h"

#include "com/quorbel/Engine.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/input/Cursor.h"

using namespace uitest;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Cursor = platform::input::Cursor;

namespace {

// Drives the manager's passes directly: a test builds elements by name, shows them, places the
// mouse or simulates a key, and runs one pass at a time. Results are read from the marks on the
// elements, from the active list and from log, which the logger callables append to, so its order
// is the order in which they ran. Only the listener tests call initialize; the rest rely on the
// mouseEnabled flag set in the constructor. An element has to exist before it is configured by
// name, and to be shown before the mouse passes reach it.
class InterfaceRoutingTest : public UiTest {
protected:
    InterfaceRoutingTest() {
        // The controls are defined without keys, since the tests press them only by name through
        // simulateKeyPress.
        for (const auto* name : {"up", "down", "left", "right", "enter"}) {
            com::quorbel::Input::define(name, {});
        }
        // Set by hand because most tests skip initialize; with the flag false the mouse passes do
        // nothing, as NothingRoutesBeforeInitialize checks.
        M::state().mouseEnabled = true;
    }
    // A shown, click-enabled 10 x 10 element.
    InterfaceElementPtr button(const std::string& name, int x, int y, const std::string& parent = "") {
        // An empty parent name means a top-level element. Callers still have to pass the name to
        // showElement.
        auto e = parent.empty() ? top(name, x, y) : child(name, parent, x, y);
        e->width = e->height = 10;
        M::setClick(name, true);
        return e;
    }
    Dynamic logger(const std::string& text) {
        // The text is copied into the callable, but log is reached through the fixture pointer, so
        // the callable must not run once its test has ended.
        return Dynamic::function([this, text](DynamicArray&) {
            log.push_back(text);
            return Dynamic();
        });
    }
    void release(double x, double y) {
        // Only the release pass runs: no motion, so hover marks are not refreshed, and no press,
        // so a click here needs none before it.
        mouseAt(x, y);
        M::processMouseRelease();
    }
    void key(const char* control) {
        // The key is still down while processKeyboard runs and is let go only afterwards; enter()
        // does it the other way round.
        com::quorbel::Input::simulateKeyPress(control);
        M::processKeyboard(Dynamic());
        com::quorbel::Input::simulateKeyRelease(control);
        com::quorbel::Input::update();
    }
    void enter() {
        com::quorbel::Input::simulateKeyPress("enter");
        // Released before the pass, so processKeyboard2 meets a key that has already gone down and
        // up. In both helpers update comes after the pass, so it cannot change the simulated input
        // before the pass has read it.
        com::quorbel::Input::simulateKeyRelease("enter");
        M::processKeyboard2(Dynamic());
        com::quorbel::Input::update();
    }
    // Returns every marked child in child order, not just the first, so a second mark left behind
    // by mistake makes the comparison fail.
    std::vector<std::string> marked(const InterfaceElementPtr& container) const {
        std::vector<std::string> ids;
        for (const auto& c : container->children) {
            if (c->mouse_is_over) ids.push_back(c->id);
        }
        return ids;
    }
    // A shown list of `n` click-enabled items i0.. under "list".
    InterfaceElementPtr list(int n) {
        auto l = top("list");
        l->width = l->height = 100;
        for (int i = 0; i < n; ++i) {
            const std::string id = "i" + std::to_string(i);
            // Items are 10 high and 10 apart, so neighbours touch: i1 spans 10 to 20, and a mouse
            // at y 12 is over it alone.
            button(id, 0, 10 * i, "list");
            M::setKeyboardScrollable(id, true);
        }
        // With true the items are shown along with their container; later tests find both in the
        // active list.
        M::showElement("list", true);
        return l;
    }
    // A shown 2 x 3 grid of items g<row><col> under "grid".
    InterfaceElementPtr grid() {
        // Placed at x 200, clear of the 100 wide list, so a test can show both without overlap.
        auto g = top("grid", 200, 0);
        g->width = g->height = 100;
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 3; ++c) {
                const std::string id = "g" + std::to_string(r) + std::to_string(c);
                button(id, 12 * c, 12 * r, "grid");
                M::setKeyboardScrollable2D(id, true);
                // Codes 0 and 1 give the item's own row and column, 2 and 3 the number of rows and
                // columns. Each item carries the whole grid size, so a test that changes the size
                // has to change it on all of them.
                M::setKBParameter(0, id, r);
                M::setKBParameter(1, id, c);
                M::setKBParameter(2, id, 2);
                M::setKBParameter(3, id, 3);
            }
        }
        M::showElement("grid", true);
        return g;
    }
    std::vector<std::string> log;
};

// ---- listeners ----

TEST_F(InterfaceRoutingTest, InitializeAddsItsListenersOncePerScene) {
    // Undoes the constructor's setting, so that the flag found true below can only come from
    // initialize.
    M::state().mouseEnabled = false;
    auto& e = *bare.engine;
    M::initialize(true);
    EXPECT_TRUE(M::state().mouseEnabled);
    for (const auto* l : {&e.whenMouseMovedListeners, &e.whenMousePressedListeners, &e.whenMouseReleasedListeners,
                          &e.whenAnyKeyPressedListeners, &e.whenAnyKeyReleasedListeners}) {
        EXPECT_EQ(l->size(), 1u);
    }
    trace.lines.clear();
    M::initialize(true);
    EXPECT_EQ(e.whenMouseReleasedListeners.size(), 1u);
    // The repeated call is not silent: it adds no listener but traces one line.
    EXPECT_EQ(trace.lines.size(), 1u);

    // Clicks through the engine's list run the callable once.
    button("b", 0, 0);
    M::setMouseFunction("b", logger("click"));
    M::showElement("b", false);
    mouseAt(5, 5);
    com::quorbel::Engine::invokeListeners(e.whenMouseReleasedListeners);
    // A listener added twice would run the callable twice and log "click" two times.
    EXPECT_EQ(log, std::vector<std::string>{"click"});

    // A new scene's lists take them again.
    e.makeSceneTables();
    M::initialize(true);
    // Whether the listeners are present has to be judged per scene: a mark kept once for the whole
    // run would leave the new lists empty.
    EXPECT_EQ(e.whenMouseReleasedListeners.size(), 1u);
}

TEST_F(InterfaceRoutingTest, KeyListenersHandOnOnlyKeyEvents) {
    M::initialize(true);
    auto e = top("f");
    auto f = field(e);
    f->tifActive = true;
    M::showElement("f", false);
    auto event = std::make_shared<com::quorbel::Input::KeyEvent>(platform::events::KeyboardEvent("keyDown", 65, 65));
    com::quorbel::Engine::invokeListeners2(bare.engine->whenAnyKeyPressedListeners, Dynamic(event));
    com::quorbel::Engine::invokeListeners2(bare.engine->whenAnyKeyPressedListeners, Dynamic("not a key"));
    // Both calls reach the field. The value that is no key event is handed on as null, not
    // dropped, so keys holds two entries.
    ASSERT_EQ(f->keys.size(), 2u);
    // Compares pointers: the field gets the very event object that was passed in, not a copy.
    EXPECT_EQ(f->keys[0].getObjectAs<com::quorbel::Input::KeyEvent>(), event);
    EXPECT_TRUE(f->keys[1].isNull());
}

TEST_F(InterfaceRoutingTest, NothingRoutesBeforeInitialize) {
    // Puts back the state before initialize. The mouse is over a shown button with a callable, so
    // only the flag can keep the three passes from acting.
    M::state().mouseEnabled = false;
    auto b = button("b", 0, 0);
    M::setMouseFunction("b", logger("click"));
    M::showElement("b", false);
    mouseAt(5, 5);
    M::processMouseMotion();
    M::processMousePress();
    M::processMouseRelease();
    EXPECT_FALSE(b->mouse_is_over);
    EXPECT_TRUE(log.empty());
}

// ---- hit tests ----

TEST_F(InterfaceRoutingTest, HitBoxes) {
    auto a = button("a", 0, 0);
    auto b = button("b", 10, 10);  // shares a's corner (10, 10)
    auto p = top("pct", 100, 100);
    // A negative side is a percentage of the screen: 10 % of 480 is 48, so the box runs from 100
    // to 148.
    p->width = -10;  // 48 pixels once rendered
    p->height = 10;
    for (const auto* n : {"a", "b", "pct"}) M::showElement(n, false);
    // The percentage becomes pixels only on rendering, so this has to come before the hit tests.
    p->render();
    // Both edges belong to a box: a takes x 0 to 10 and misses at 11. At (10, 10), which lies in a
    // and b, the element shown later wins.
    struct Case {
        int x, y;
        InterfaceElementPtr hit;
    } cases[] = {
        {0, 0, a}, {10, 0, a}, {11, 0, nullptr}, {10, 10, b}, {20, 20, b}, {21, 20, nullptr},
        {148, 105, p}, {149, 105, nullptr}, {-1, 0, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(M::hitElement(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(InterfaceRoutingTest, ALabelShieldsTheButtonUnderIt) {
    auto b = button("b", 0, 0);
    M::setMouseFunction("b", logger("click"));
    auto label = top("label");
    M::showElement("b", false);
    // Shown after b and therefore above it. The label takes no click, yet it is the element hit,
    // so b gets neither hover nor click.
    M::showElement("label", false);
    mouseAt(5, 5);
    M::processMouseMotion();
    EXPECT_FALSE(b->mouse_is_over);
    release(5, 5);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(label->was_clicked);
    // was_clicked says that the release fell inside the element's box, not that its callable ran:
    // b is marked although the label covered it and log stayed empty.
    EXPECT_TRUE(b->was_clicked);
}

// ---- hover, press, release ----

TEST_F(InterfaceRoutingTest, HoverFollowsTheMouseAndSetsTheHandCursor) {
    auto a = button("a", 0, 0);
    // b spans x 5 to 15 and so covers the right half of a; at x 7 both contain the mouse.
    auto b = button("b", 5, 0);
    auto plain = top("plain", 50, 50);
    M::showElement("a", false);
    M::showElement("b", false);
    M::showElement("plain", false);
    EXPECT_FALSE(a->mouse_is_over);  // no hover until the mouse moves
    // The steps run in order on the same elements, so each one also checks that the marks and the
    // cursor of the step before were taken back.
    struct Step {
        int x, y;
        bool a, b;
        Cursor::Shape cursor;
    } steps[] = {
        {2, 2, true, false, Cursor::Shape::HAND},
        {7, 2, false, true, Cursor::Shape::HAND},   // the later one wins the overlap
        {60, 60, false, false, Cursor::Shape::ARROW},  // over an element that takes no click
        {2, 2, true, false, Cursor::Shape::HAND},
        {300, 300, false, false, Cursor::Shape::ARROW},
    };
    for (const auto& s : steps) {
        mouseAt(s.x, s.y);
        M::processMouseMotion();
        EXPECT_EQ(a->mouse_is_over, s.a) << s.x;
        EXPECT_EQ(b->mouse_is_over, s.b) << s.x;
        EXPECT_EQ(Cursor::getShape(), s.cursor) << s.x;
    }
}

TEST_F(InterfaceRoutingTest, HoverRedrawsOnlyOnAChange) {
    auto a = button("a", 0, 0);
    M::showElement("a", false);
    mouseAt(2, 2);
    M::processMouseMotion();
    const auto picture = a->image;
    EXPECT_EQ(picture->getPixel32(5, 5), 0xFF070D19u);  // the mouse-over fill
    mouseAt(3, 3);
    M::processMouseMotion();
    // Compares pointers, not pixels: moving from (2, 2) to (3, 3) stays on a, and the picture
    // object must not have been replaced.
    EXPECT_EQ(a->image, picture);
}

TEST_F(InterfaceRoutingTest, PressAndReleaseMarksAndCallables) {
    auto a = button("a", 0, 0);
    auto b = button("b", 20, 0);
    M::setMouseFunction("a", logger("a click"));
    M::setMouseFunction("b", logger("b click"));
    a->internal_on_click = logger("a internal");
    M::showElement("a", false);
    M::showElement("b", false);
    // Before any click the name is empty, not null.
    EXPECT_EQ(M::getLastClicked(), "");
    mouseAt(2, 2);
    M::processMouseMotion();
    M::processMousePress();
    // The press swaps the hover mark for the pressed one; the two are not set together.
    EXPECT_FALSE(a->mouse_is_over);
    EXPECT_TRUE(a->mouse_is_down);
    EXPECT_EQ(a->image->getPixel32(5, 5), 0xFFFFE0E0u);
    // Pressed on a, released on b: a only loses its look, b is clicked.
    release(22, 2);
    EXPECT_FALSE(a->mouse_is_down);
    EXPECT_EQ(log, std::vector<std::string>{"b click"});
    EXPECT_EQ(M::getLastClicked(), "b");
    log.clear();
    release(2, 2);
    // No press came before this release: the place of the release alone decides the click. The
    // callable set by name runs ahead of the internal one.
    EXPECT_EQ(log, (std::vector<std::string>{"a click", "a internal"}));
    // After the pass: the last click-enabled element of the list.
    EXPECT_EQ(M::getLastClicked(), "b");
}

TEST_F(InterfaceRoutingTest, EveryNotClickedCallableRunsBeforeAnyClick) {
    button("a", 0, 0);
    button("b", 20, 0);
    // Takes no click, but its not-clicked callable still has its turn.
    top("label", 40, 0);
    for (const auto* n : {"a", "b", "label"}) {
        M::setMouseNotFunction(n, logger(std::string(n) + " not"));
        M::showElement(n, false);
    }
    M::setMouseFunction("a", logger("a click"));
    release(2, 2);
    // "a not" is logged although a is the element hit: the first round runs the not-clicked
    // callable of each shown element, the hit one included, and only then does the click follow.
    // Callables that undo each other can rely on that order.
    EXPECT_EQ(log, (std::vector<std::string>{"a not", "b not", "label not", "a click"}));
    log.clear();
    release(300, 300);  // outside everything
    EXPECT_EQ(log, (std::vector<std::string>{"a not", "b not", "label not"}));
    // The release on a had marked it; the next pass, outside everything, has to clear that mark
    // again.
    for (const auto& e : M::state().activeInterfaceElements) EXPECT_FALSE(e->was_clicked);
}

TEST_F(InterfaceRoutingTest, RemovalsDuringAPassSkipNothingElse) {
    auto a = button("a", 0, 0);
    auto b = button("b", 20, 0);
    auto c = button("c", 40, 0);
    // a hides itself from its not-clicked callable: b still gets its turn.
    a->on_not_click = Dynamic::function([this](DynamicArray&) {
        log.push_back("a not");
        M::hideElement("a", false);
        return Dynamic();
    });
    M::setMouseNotFunction("b", logger("b not"));
    // b's callable deletes c, the hit element: c's click does not run.
    b->on_not_click = Dynamic::function([this](DynamicArray&) {
        log.push_back("b not");
        M::deleteInterfaceByName("c");
        return Dynamic();
    });
    M::setMouseFunction("c", logger("c click"));
    // Shown in the order a, b, c, which is also the order of the not-clicked round: a is gone
    // before b's turn, and c before the click round.
    for (const auto* n : {"a", "b", "c"}) M::showElement(n, false);
    release(42, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a not", "b not"}));
    EXPECT_EQ(activeIds(), std::vector<std::string>{"b"});
    // Two elements left the active list while it was being walked, and the finished pass must
    // leave no entry in walks.
    EXPECT_TRUE(M::state().walks.empty());
}

// The not-clicked callable switches the field off and the click switches it on again. Clicked at x
// 2, the field goes off, then on. At x 50 it only goes off. With can_click false it goes off at x
// 2 as well, because no click follows.
TEST_F(InterfaceRoutingTest, AFieldStaysActiveOnlyWhenItsElementIsClicked) {
    struct Case {
        bool canClick;
        int x;
        bool activeAfter;
    } cases[] = {{true, 2, true}, {true, 50, false}, {false, 2, false}};
    for (const auto& c : cases) {
        // Clears the last case's element, so that the name "field" is free again.
        M::clearElements();
        auto e = top("field");
        e->width = e->height = 10;
        e->can_click = c.canClick;
        auto f = field(e);
        f->tifActive = true;
        e->on_not_click = Dynamic::function([f](DynamicArray&) {
            f->tifActive = false;
            return Dynamic();
        });
        e->on_click = Dynamic::function([f](DynamicArray&) {
            f->tifActive = true;
            return Dynamic();
        });
        M::showElement("field", false);
        release(c.x, 2);
        EXPECT_EQ(f->tifActive, c.activeAfter) << c.canClick << " " << c.x;
    }
}

TEST_F(InterfaceRoutingTest, ClickSettingsByName) {
    auto b = top("b");
    trace.lines.clear();
    M::setMouseFunction("b", logger("x"));
    EXPECT_EQ(trace.lines, std::vector<std::string>{
                               "WARNING: InterfaceElement \"b\" has mouse function assigned but is not click enabled."});
    M::setClick("b", true);
    // Enabling clicks afterwards does not bring the earlier callable back, so setClick has to come
    // before setMouseFunction.
    EXPECT_TRUE(b->on_click.isNull());
    // Each call gives exactly one line. For code -1 on "ghost" the missing name is reported and
    // the bad code is not.
    struct Case {
        std::function<void()> call;
        std::string warning;
    } cases[] = {
        {[] { M::setKBParameter(4, "b", 1); }, "WARNING: No KB pcode \"4\"."},
        {[] { M::setKBParameter(-1, "ghost", 1); }, "WARNING: No InterfaceElement by name \"ghost\"."},
        {[] { M::setClick("ghost", true); }, "WARNING: No InterfaceElement by name \"ghost\"."},
        {[] { M::focusElement("ghost"); }, "WARNING: No InterfaceElement by name \"ghost\"."},
        {[] { M::setMouseNotFunction("b", Dynamic(3)); },
         "InterfaceManager.setMouseNotFunction: needs a callable or null; nothing stored"},
    };
    for (const auto& c : cases) {
        trace.lines.clear();
        c.call();
        EXPECT_EQ(trace.lines, std::vector<std::string>{c.warning});
    }
    M::setKBParameter(2, "b", -2.9);
    // Truncated toward zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(b->ks_row_dim, -2);
    M::setCloseNotClick("b", true);
    M::setHideNotClick("b", true);
    EXPECT_TRUE(b->close_not_click && b->hide_not_click);
}

// ---- keyboard focus ----

TEST_F(InterfaceRoutingTest, ListFocusWrapsBothWays) {
    auto l = list(3);
    // Arrows move an existing mark and do not create one, so a container has to be focused first.
    key("down");  // no mark yet: nothing
    EXPECT_TRUE(marked(l).empty());
    M::focusElement("list");
    EXPECT_EQ(marked(l), std::vector<std::string>{"i0"});
    // With three items, down from i2 returns to i0 and up from i0 goes to i2. Left has no meaning
    // in a list and leaves the mark where it was.
    struct Step {
        const char* key;
        const char* mark;
    } steps[] = {{"down", "i1"}, {"down", "i2"}, {"down", "i0"}, {"up", "i2"}, {"up", "i1"}, {"left", "i1"}};
    for (const auto& s : steps) {
        key(s.key);
        EXPECT_EQ(marked(l), std::vector<std::string>{s.mark}) << s.key;
    }
}

TEST_F(InterfaceRoutingTest, AListItemThatTakesNoClickLosesTheFocus) {
    auto l = list(3);
    M::setClick("i1", false);
    M::focusElement("list");
    key("down");
    // The step down from i0 lands on i1, which cannot take the mark, and does not go on to i2.
    // With no mark left, the second key has nothing to move.
    EXPECT_TRUE(marked(l).empty());
    key("down");
    EXPECT_TRUE(marked(l).empty());
}

TEST_F(InterfaceRoutingTest, GridFocusMovesWithinItsBounds) {
    auto g = grid();
    M::focusElement("grid");
    EXPECT_EQ(marked(g), std::vector<std::string>{"g00"});
    // Starts in the last cell, row 1 of 2 and column 2 of 3, so the first two steps push against
    // both far edges. Unlike a list, a grid does not wrap.
    ASSERT_TRUE(g->focusRowColChild(1, 2));
    struct Step {
        const char* key;
        const char* mark;
    } steps[] = {{"down", "g12"}, {"right", "g12"}, {"up", "g02"}, {"down", "g12"}, {"left", "g11"},
                 {"left", "g10"}, {"left", "g10"}};
    for (const auto& s : steps) {
        key(s.key);
        EXPECT_EQ(marked(g), std::vector<std::string>{s.mark}) << s.key;
    }
    // A missing target cell keeps the mark; so does a grid size never set.
    M::deleteInterfaceByName("g00");
    // From g10 this aims at row 0, column 0, the cell just deleted.
    key("up");
    EXPECT_EQ(marked(g), std::vector<std::string>{"g10"});
    // Zero stands for a row count never set. Down from g01 would aim at g11, which exists, so only
    // the missing size can hold the mark back.
    for (const auto& c : g->children) c->ks_row_dim = 0;
    ASSERT_TRUE(g->focusRowColChild(0, 1));
    key("down");
    EXPECT_EQ(marked(g), std::vector<std::string>{"g01"});
    EXPECT_FALSE(g->focusRowColChild(5, 5));
}

TEST_F(InterfaceRoutingTest, FocusInitOnAGridWhoseFirstCellTakesNoClick) {
    auto g = grid();
    M::setClick("g00", false);
    M::focusElement("grid");
    // Focusing a grid tries cell (0, 0) alone and does not search for another that takes clicks.
    EXPECT_TRUE(marked(g).empty());
}

TEST_F(InterfaceRoutingTest, EnterClicksTheMarkedItemOfEveryContainer) {
    auto l = list(2);
    auto g = grid();
    M::setMouseFunction("i1", logger("i1"));
    M::setMouseFunction("g01", logger("g01"));
    // Sets the mark directly; for the grid focusRowColChild does the same by position. Each
    // container then has one mark of its own.
    l->children[1]->setMouseHover(true);
    g->focusRowColChild(0, 1);
    enter();
    // The list was shown before the grid, so its item is clicked first. The marks are used up by
    // the pass.
    EXPECT_EQ(log, (std::vector<std::string>{"i1", "g01"}));
    EXPECT_TRUE(marked(l).empty());
    EXPECT_TRUE(marked(g).empty());
    // Without a mark the arrows do nothing.
    key("down");
    EXPECT_TRUE(marked(l).empty());
}

TEST_F(InterfaceRoutingTest, APressClearsTheFocusAndMovingOverAnItemTakesIt) {
    auto l = list(3);
    auto g = grid();
    M::focusElement("grid");
    // Focusing the list marks i0 and leaves the grid's mark alone, since each container keeps its
    // own.
    M::focusElement("list");
    mouseAt(300, 300);
    M::processMouseMotion();  // over nothing: item marks stay
    EXPECT_EQ(marked(g), std::vector<std::string>{"g00"});
    mouseAt(2, 12);           // over list item i1: the list's mark moves, the grid's stays
    M::processMouseMotion();
    EXPECT_EQ(marked(l), std::vector<std::string>{"i1"});
    EXPECT_EQ(marked(g), std::vector<std::string>{"g00"});
    mouseAt(300, 300);
    // The press falls on empty ground, so the marks go wherever the press lands, not only in the
    // container under it.
    M::processMousePress();
    EXPECT_TRUE(marked(l).empty());
    EXPECT_TRUE(marked(g).empty());
}

// A callable that shows its own element again appends an entry the pass reaches; it is visited
// but runs nothing, so the pass ends (a dialog re-shown by its own button hung the game).
TEST_F(InterfaceRoutingTest, ACallableShowingItsElementAgainRunsOncePerPass) {
    // One value for each place a stored callable can run from: the first round of a release, its
    // click round, and the enter pass.
    enum Pass { NotClicked, Click, Enter };
    for (const Pass pass : {NotClicked, Click, Enter}) {
        M::clearElements();
        log.clear();
        auto l = list(1);
        auto item = l->children[0];
        // The callable changes the active list that is being walked. Were the new entry to run it
        // again, it would append another, without end.
        const auto again = Dynamic::function([this](DynamicArray&) {
            log.push_back("again");
            M::showElement("i0", false);
            M::getInterfaceByName("i0")->setMouseHover(true);  // so "enter" finds it marked once more
            return Dynamic();
        });
        if (pass == NotClicked) {
            // Set on the element itself, leaving on_click empty, so that the release can log only
            // from the not-clicked round.
            item->on_not_click = again;
        } else {
            M::setMouseFunction("i0", again);
        }
        if (pass == Enter) {
            item->setMouseHover(true);
            enter();
        } else {
            release(2, 2);
        }
        EXPECT_EQ(log, std::vector<std::string>{"again"}) << "pass " << pass;
        // The same element stands in the list twice, because showing it again appends an entry and
        // does not replace the first.
        EXPECT_EQ(activeIds(), (std::vector<std::string>{"list", "i0", "i0"})) << "pass " << pass;
        EXPECT_TRUE(M::state().walks.empty());
    }
}

}  // namespace
