// Menus: the records and their paths, the measures, the bar and list layout with the lists
// flipped and shifted at the screen's right edge, opening, choosing and closing through the
// manager's mouse passes, a rebuild, and a menu without a font. The block font's glyphs advance
// 6 pixels and it reports a height of 9; spacings are the defaults (4 and 1) unless a case says.
#include "UiFixture.h"

#include "com/quorbel/graphics/BitmapWrapper.h"
#include "isometric/ui/Menu.h"
#include "isometric/ui/MenuItem.h"
#include "platform/core/ClassRegistry.h"

#include <algorithm>
#include <functional>

using namespace uitest;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Checks menus in two stages. Adding by name only fills records of menus and items; renderElement
// then turns them into elements, named after their path, and measures and places them. Showing the
// bar makes the bar and its items active, while the lists stay registered but inactive until a
// click on their item opens them. The tests therefore compare two lists of ids, registered and
// active, and drive the opening by whole clicks. Records added after a render take another render
// to appear. The constant is the caption colour the pixel checks look for.
constexpr std::uint32_t MENU_WHITE = 0xFFFFFFFFu;

class MenuTest : public UiTest {
protected:
    // No test here calls initialize, so the mouse passes have to be switched on by hand.
    MenuTest() { M::state().mouseEnabled = true; }

    // A top-level bar at (x, 0), 12 high, borderless, in the block font, with a menu.
    InterfaceElementPtr bar(const std::string& name, int x = 0, int width = 480) {
        // The default width is that of the whole screen. The element has to exist before makeMenu,
        // which finds it by name, and the font has to be set before rendering, which measures the
        // captions.
        auto e = top(name, x, 0);
        e->width = width;
        e->height = 12;
        e->border_stroke = 0;
        M::setTitleFont(name, font);
        M::makeMenu(name);
        return e;
    }
    Dynamic logger(const std::string& text) {
        // Reaches log through the fixture pointer, so the callable must not be run after its test.
        return Dynamic::function([this, text](DynamicArray&) {
            log.push_back(text);
            return Dynamic();
        });
    }
    // A whole click as the engine's listeners run it: motion, press, release.
    void click(int x, int y) {
        // All three passes use this one position. The release decides what is clicked, hides the
        // lists it falls outside of, and opens the one whose item it hits.
        mouseAt(x, y);
        M::processMouseMotion();
        M::processMousePress();
        M::processMouseRelease();
    }
    // Ids in order of registration, with hidden lists included; activeIds gives only what is
    // shown.
    std::vector<std::string> registered() const {
        std::vector<std::string> ids;
        for (const auto& e : M::state().interfaceElements) ids.push_back(e->id);
        return ids;
    }
    bool active(const std::string& name) const {
        const auto ids = activeIds();
        return std::find(ids.begin(), ids.end(), name) != ids.end();
    }
    std::vector<std::string> log;
};

// ---- records and paths ----

TEST_F(MenuTest, PathsLeadThroughSubmenus) {
    auto e = bar("B");
    // Dots separate the levels of a path, and the submenu a path leads through has to be there
    // first: "a" before "a.x", "a.b" before "a.b.y".
    M::addSubmenuToMenu("B", "a", "A");
    M::addItemToMenu2("B", "a.x", "X");
    M::addSubmenuToMenu("B", "a.b", "Bee");
    M::addItemToMenu("B", "a.b.y", "Y", logger("y"));
    M::addItemToMenu2("B", "p", "Plain");
    trace.lines.clear();

    const auto& own = e->menu;
    ASSERT_TRUE(own);
    EXPECT_EQ(own->id, "B.menu");
    // The menu points back to its element and to the menu above it by weak pointers, so a test has
    // to lock them. Only the menu made by makeMenu has an owner; a submenu has a parent instead.
    EXPECT_EQ(own->owner.lock(), e);
    EXPECT_TRUE(own->parent.expired());
    const auto a = own->getItem("a");
    ASSERT_TRUE(a && a->menu);
    EXPECT_EQ(a->menu->parent.lock(), own);
    EXPECT_TRUE(a->menu->owner.expired());

    // The path is followed one submenu per part: no parts give the element's own menu, and {"a",
    // "b"} the one inside a. A part that is missing or opens nothing ends in null.
    struct Case {
        std::vector<std::string> path;
        std::shared_ptr<Menu> menu;
    } cases[] = {
        {{}, own},
        {{"a"}, a->menu},
        {{"a", "b"}, a->menu->getItem("b")->menu},
        {{"p"}, nullptr},       // a plain item opens nothing
        {{"a", "x"}, nullptr},  // nor does one deeper down
        {{"zz"}, nullptr},
        {{"a", "zz"}, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(e->getMenu(c.path), c.menu) << c.path.size();

    const auto y = e->getMenu({"a", "b"})->getItem("y");
    ASSERT_TRUE(y);
    EXPECT_EQ(y->text, "Y");
    DynamicArray none;
    // Called directly, with no element built: the record keeps the callable it was given.
    y->on_click.call(none);
    EXPECT_EQ(log, std::vector<std::string>{"y"});
}

TEST_F(MenuTest, AddingWarnsAndAddsNothing) {
    auto e = bar("B");
    M::addSubmenuToMenu("B", "a", "A");
    M::addItemToMenu2("B", "p", "Plain");
    // An element without a menu, for the calls that must refuse to create one on the way.
    top("bare");
    trace.lines.clear();
    // Each call is refused with exactly one line. In "p.x" the item p exists but opens nothing; in
    // "a.zz.x" the first part is found and the second is not.
    struct Case {
        std::function<void()> call;
        std::string line;
    } cases[] = {
        {[] { M::addItemToMenu2("B", "p.x", "X"); }, "WARNING: Cannot add menu \"p.x\"."},
        {[] { M::addSubmenuToMenu("B", "zz.x", "X"); }, "WARNING: Cannot add menu \"zz.x\"."},
        {[] { M::addItemToMenu("B", "a.zz.x", "X", Dynamic()); }, "WARNING: Cannot add menu \"a.zz.x\"."},
        {[] { M::addItemToMenu2("nobody", "x", "X"); }, "WARNING: No InterfaceElement by name \"nobody\"."},
        {[] { M::makeMenu("nobody"); }, "WARNING: No InterfaceElement by name \"nobody\"."},
        {[] { M::makeMenu("B"); }, "WARNING: InterfaceElement \"B\" already had menu."},
        {[] { M::addItemToMenu2("bare", "x", "X"); }, "WARNING: InterfaceElement \"bare\" does not have a menu."},
        {[] { M::addSubmenuToMenu("bare", "x", "X"); }, "WARNING: InterfaceElement \"bare\" does not have a menu."},
        {[] { M::addItemToMenu("B", "q", "Q", Dynamic("not callable")); },
         "InterfaceElement.addItemAndFunctionToMenu: needs a callable or null; nothing added"},
    };
    const auto menuBefore = e->menu;
    for (const auto& c : cases) {
        trace.lines.clear();
        c.call();
        EXPECT_EQ(trace.lines, std::vector<std::string>{c.line});
    }
    // The refused second makeMenu must leave the first menu in place, with its items.
    EXPECT_EQ(e->menu, menuBefore);
    // Just a and p: the item "q" was turned down together with its bad callable, not added without
    // one.
    EXPECT_EQ(e->menu->items.size(), 2u);
    EXPECT_TRUE(e->menu->getItem("a")->menu->items.empty());
    EXPECT_FALSE(M::getInterfaceByName("bare")->menu);
}

TEST_F(MenuTest, ItemsOfOneIdAreKeptAndTheFirstIsFound) {
    auto e = bar("B");
    M::addItemToMenu2("B", "a", "First");
    M::addItemToMenu2("B", "a", "Second");
    // An empty path names an item of id "".
    M::addItemToMenu2("B", "", "Blank");
    ASSERT_EQ(e->menu->items.size(), 3u);
    // Ids need not be unique among the records. The lookup stops at the first match; the clash of
    // names is dealt with only when elements are built.
    EXPECT_EQ(e->menu->getItem("a")->text, "First");
    EXPECT_EQ(e->menu->getItem("")->text, "Blank");
    EXPECT_EQ(e->menu->greatestWidth(true), 0);
}

// ---- measures ----

TEST_F(MenuTest, ItemMeasures) {
    auto e = bar("B");
    auto tall = blockFont(1305);
    // One pixel higher than the shared font with the same advance, so only the heights react to
    // it.
    tall->font->_maxHeight = 10;
    // Width is twice hspacing plus 6 per character divided by the scale; height is the font height
    // divided by the scale and truncated, plus twice vspacing. "Quit" at scale 2 gives 8 + 24 / 2
    // = 20 by 4 + 2 = 6. At scale 0 the result stops at the largest int, and adding the spacing
    // must not wrap it round.
    struct Case {
        double scale;
        com::quorbel::models::FontPtr font;
        std::int32_t hspacing, vspacing;
        std::string text;
        std::int32_t width, height;
    } cases[] = {
        {1, font, 4, 1, "Quit", 2 * 4 + 24, 9 + 2},
        {1, tall, 4, 1, "Quit", 32, 10 + 2},  // a list item is 13 high: vspacing + this
        {2, font, 4, 1, "Quit", 8 + 12, 4 + 2},  // 9 / 2 truncated
        {1, font, 0, 0, "", 0, 9},
        {1, font, 3, 5, "a b", 6 + 18, 9 + 10},
        {0, font, 4, 1, "Quit", 2147483647, 2147483647},  // a zero scale saturates
    };
    for (const auto& c : cases) {
        // Each case sets all four inputs again, so none carries over from the case before.
        com::quorbel::Engine::state().SCALE = c.scale;
        e->title_font = c.font;
        e->menu->hspacing = c.hspacing;
        e->menu->vspacing = c.vspacing;
        EXPECT_EQ(e->menuItemWidth(c.text), c.width) << c.text << " at " << c.scale;
        EXPECT_EQ(e->menuItemHeight(), c.height) << c.text << " at " << c.scale;
    }
}

TEST_F(MenuTest, ItemHeightsInABarAndAList) {
    struct Case {
        int fontHeight, barHeight;
        int barItem, listItem;  // the bar's own height; vspacing + font + 2 × vspacing
    } cases[] = {
        {9, 12, 12, 12},
        {10, 12, 12, 13},
        {10, 20, 20, 13},
    };
    for (const auto& c : cases) {
        M::clearElements();
        auto f = blockFont(1305);
        f->font->_maxHeight = c.fontHeight;
        auto b = bar("B");
        // Replaces the height and font given by bar(); this has to happen before renderElement,
        // which works from them.
        b->height = c.barHeight;
        b->title_font = f;
        M::addSubmenuToMenu("B", "F", "File");
        M::addItemToMenu2("B", "F.Q", "Quit");
        M::renderElement("B");
        EXPECT_EQ(M::getInterfaceByName("B.F")->height, c.barItem) << c.fontHeight << " " << c.barHeight;
        // A list item ignores the bar's height: with a 10 high font it is 1 + 10 + 2 = 13 under a
        // bar of 12 and of 20 alike.
        EXPECT_EQ(M::getInterfaceByName("B.F.submenu.Q")->height, c.listItem) << c.fontHeight << " " << c.barHeight;
        EXPECT_EQ(M::getInterfaceByName("B.F.submenu")->height, c.listItem) << c.fontHeight << " " << c.barHeight;
    }
}

TEST_F(MenuTest, MeasuresWithoutMenuOrFontTraceAndGiveMinusOne) {
    // Has a font but no menu; the next two have a menu but lack the font or its glyphs. So each
    // case misses one thing.
    auto plain = top("plain");
    plain->title_font = font;
    auto fontless = bar("fontless");
    fontless->title_font = nullptr;
    auto noBitmap = bar("nobitmap");
    // A font object is there, but nothing was loaded into it, and it has to count as missing.
    noBitmap->title_font = std::make_shared<com::quorbel::models::Font>(7, 1, "empty", false);
    struct Case {
        InterfaceElementPtr e;
        std::string line;
    } cases[] = {
        {plain, "Null menu.plain"},
        {fontless, "Null font.fontless"},
        {noBitmap, "Null font.nobitmap"},
    };
    for (const auto& c : cases) {
        trace.lines.clear();
        EXPECT_EQ(c.e->menuItemWidth("Quit"), -1);
        EXPECT_EQ(c.e->menuItemHeight(), -1);
        // One line from the width and one from the height: each call reports for itself and names
        // the element.
        EXPECT_EQ(trace.lines, (std::vector<std::string>{c.line, c.line}));
    }
}

// ---- building ----

// The sound-library editor's bar, as it builds it.
TEST_F(MenuTest, TheSoundEditorsBar) {
    auto menu = bar("Menu");
    M::addSubmenuToMenu("Menu", "FileMenu", "File");
    M::addItemToMenu("Menu", "FileMenu.Export", "Export Library", logger("export"));
    M::addItemToMenu("Menu", "FileMenu.Quit", "Quit", logger("quit"));
    trace.lines.clear();
    M::renderElement("Menu");
    M::showElement("Menu", true);
    // Building and showing a complete menu must raise no warning.
    EXPECT_TRUE(trace.lines.empty());

    // Built depth first: an item, then its list, then the items of that list.
    EXPECT_EQ(registered(), (std::vector<std::string>{"Menu", "Menu.FileMenu", "Menu.FileMenu.submenu",
                                                      "Menu.FileMenu.submenu.Export", "Menu.FileMenu.submenu.Quit"}));
    // The list is top-level and stays hidden until its item is clicked.
    EXPECT_EQ(activeIds(), (std::vector<std::string>{"Menu", "Menu.FileMenu"}));

    struct Box {
        std::string name;
        int sx, sy, width, height;
        std::string parent;
    } boxes[] = {
        {"Menu", 0, 0, 480, 12, ""},
        {"Menu.FileMenu", 4, 0, 32, 12, "Menu"},  // 2 × 4 + 4 × 6, the bar's height
        // Under the item: 4 + 0 − 4; 0 + 0 + 12 − 1 − 4 (the bar's bottom margin). As wide as
        // "Export Library" (8 + 14 × 6), as high as its items together.
        {"Menu.FileMenu.submenu", 0, 7, 92, 24, ""},
        {"Menu.FileMenu.submenu.Export", 4, 4, 92, 12, "Menu.FileMenu.submenu"},  // 1 + 9 + 2
        {"Menu.FileMenu.submenu.Quit", 4, 16, 92, 12, "Menu.FileMenu.submenu"},
    };
    for (const auto& b : boxes) {
        auto e = M::getInterfaceByName(b.name);
        ASSERT_TRUE(e) << b.name;
        EXPECT_EQ(e->sx, b.sx) << b.name;
        EXPECT_EQ(e->sy, b.sy) << b.name;
        EXPECT_EQ(e->width, b.width) << b.name;
        EXPECT_EQ(e->height, b.height) << b.name;
        // A list has no parent element although its item opens it, so the empty name is expected
        // there. Its items are children of the list.
        EXPECT_EQ(e->getParent() ? e->getParent()->id : "", b.parent) << b.name;
    }
    auto file = M::getInterfaceByName("Menu.FileMenu");
    auto list = M::getInterfaceByName("Menu.FileMenu.submenu");
    auto quit = M::getInterfaceByName("Menu.FileMenu.submenu.Quit");
    EXPECT_TRUE(menu->horizontal);
    EXPECT_FALSE(list->horizontal);
    EXPECT_TRUE(file->opens_menu && file->can_click && !file->draw_border);
    // An item without a submenu lights up under the mouse and when pressed, but does not open
    // anything.
    EXPECT_TRUE(quit->can_click && quit->draw_mouseover && quit->draw_mousedown && !quit->opens_menu);
    EXPECT_FALSE(list->can_click);
    // The list shows the very record its item opens; no copy is made.
    EXPECT_EQ(list->menu, menu->menu->getItem("FileMenu")->menu);
    EXPECT_EQ(list->layerID, menu->layerID);
    EXPECT_EQ(list->rheight, 0);  // a list has no picture of its own

    // Bar captions are centred, list captions left-aligned, both in the middle: (box − text) / 2.
    struct Pixel {
        InterfaceElementPtr e;
        int x, y;
        bool white;
    } pixels[] = {
        {file, 4, 1, true},    {file, 27, 8, true},  {file, 3, 1, false},
        {file, 28, 1, false},  {file, 4, 0, false},  {file, 4, 9, false},
        {quit, 4, 1, true},    {quit, 27, 8, true},  {quit, 28, 1, false},
        {quit, 34, 1, false},  // where a centred "Quit" would start
    };
    for (const auto& p : pixels) {
        // Asks only whether the pixel is white, so the check does not depend on the background
        // colour.
        EXPECT_EQ(p.e->image->getPixel32(p.x, p.y) == MENU_WHITE, p.white) << p.e->id << " " << p.x << "," << p.y;
    }
}

TEST_F(MenuTest, AnElementUnderAMenuGetsAList) {
    bar("Menu");
    auto inner = child("inner", "Menu", 10, 20);
    inner->title_font = font;
    M::makeMenu("inner");
    M::addItemToMenu2("inner", "a", "Apple");
    M::addItemToMenu2("inner", "b", "Be");
    // The parent is found through the element tree: inner lies under an element that has a menu,
    // and that is why it is laid out as a list and not as a bar.
    EXPECT_EQ(inner->menu->parent.lock(), M::getInterfaceByName("Menu")->menu);
    M::renderElement("inner");
    EXPECT_FALSE(inner->horizontal);
    // As wide as its widest caption, "Apple": 8 + 5 × 6. Its height is two items of 12.
    EXPECT_EQ(inner->width, 8 + 30);
    EXPECT_EQ(inner->height, 24);
    struct Item {
        std::string name;
        int sx, sy;
    } items[] = {{"inner.a", 4, 4}, {"inner.b", 4, 16}};
    for (const auto& i : items) {
        auto e = M::getInterfaceByName(i.name);
        ASSERT_TRUE(e) << i.name;
        EXPECT_EQ(e->sx, i.sx) << i.name;
        EXPECT_EQ(e->sy, i.sy) << i.name;
        // Both items get the full width of the list; on its own "Be" would be 8 + 12 = 20 wide.
        EXPECT_EQ(e->width, 38) << i.name;
    }
}

TEST_F(MenuTest, ListsFlipAndShiftAtTheRightEdge) {
    const std::string wide(90, 'w');  // 8 + 540: wider than the screen
    // Two rules apply. A list that would pass 480 is shifted until its right side meets the edge,
    // even if its left side then becomes negative. A nested list that would pass the edge opens on
    // the left of its parent list, and its left side is not limited either.
    struct Case {
        const char* what;
        int barX;
        std::vector<std::string> listItems;  // besides the nested "Zoom"
        std::vector<std::string> nestedItems;
        int listLeft, listTop, nestedLeft, nestedTop;
    } cases[] = {
        // List: x 4 + bar 0 − 4, top 7. Nested, beside the list: 4 + 0 + 32 − 4; 4 + 7 − 1.
        {"room on the right", 0, {}, {"In", "Out"}, 0, 7, 32, 10},
        // 460 + 32 passes 480: the list ends at the edge (480 − 32); the nested list would start
        // at 480 and opens to the left of the list instead: 4 + 448 − 26.
        {"at the edge", 460, {}, {"In", "Out"}, 448, 7, 426, 10},
        // 480 − 548; the nested list would start at 4 − 68 + 548 − 4 = 480: 4 − 68 − 20.
        {"list wider than the screen", 0, {wide}, {"In"}, -68, 7, -84, 10},
        {"nested wider than the screen", 0, {}, {wide}, 0, 7, 4 + 0 - 548, 10},
    };
    for (const auto& c : cases) {
        M::clearElements();
        // Cleared and built anew for each case. The narrow bar can stand near the right edge.
        bar("B", c.barX, 40);
        M::addSubmenuToMenu("B", "F", "File");
        M::addSubmenuToMenu("B", "F.Z", "Zoom");
        // Added after "Zoom", which therefore stays the first item, so the top of the nested list
        // is 10 in each case.
        for (std::size_t i = 0; i < c.listItems.size(); ++i) {
            M::addItemToMenu2("B", "F.l" + std::to_string(i), c.listItems[i]);
        }
        for (std::size_t i = 0; i < c.nestedItems.size(); ++i) {
            M::addItemToMenu2("B", "F.Z.n" + std::to_string(i), c.nestedItems[i]);
        }
        // The positions are settled during rendering; nothing has to be shown to read them.
        M::renderElement("B");
        auto list = M::getInterfaceByName("B.F.submenu");
        auto nested = M::getInterfaceByName("B.F.submenu.Z.submenu");
        ASSERT_TRUE(list && nested) << c.what;
        EXPECT_EQ(list->sx, c.listLeft) << c.what;
        EXPECT_EQ(list->sy, c.listTop) << c.what;
        EXPECT_EQ(nested->sx, c.nestedLeft) << c.what;
        EXPECT_EQ(nested->sy, c.nestedTop) << c.what;
    }
}

TEST_F(MenuTest, EmptyBarAndEmptyList) {
    auto b = bar("B");
    M::renderElement("B");
    // A menu without items builds no elements and leaves the bar as it was.
    EXPECT_TRUE(b->children.empty());
    EXPECT_EQ(registered(), std::vector<std::string>{"B"});
    EXPECT_EQ(b->image->getPixel32(5, 5), 0xFF263248u);  // only its background

    M::addSubmenuToMenu("B", "F", "File");
    M::renderElement("B");
    auto list = M::getInterfaceByName("B.F.submenu");
    ASSERT_TRUE(list);
    // No items means no sides: the list is still made, with size 0 by 0, so that the item has
    // something to open.
    EXPECT_EQ(list->width, 0);
    EXPECT_EQ(list->height, 0);
    EXPECT_EQ(list->sx, 0);  // widest 0 at placing
    M::showElement("B", true);
    // Hits the File item, which spans x 4 to 36 and y 0 to 12.
    click(10, 5);
    EXPECT_TRUE(active("B.F.submenu"));
    EXPECT_TRUE(list->children.empty());
}

// ---- opening, choosing, closing ----

TEST_F(MenuTest, OpenChooseAndCloseThroughTheMousePasses) {
    bar("Menu");
    M::addSubmenuToMenu("Menu", "FileMenu", "File");
    M::addItemToMenu("Menu", "FileMenu.Export", "Export Library", logger("export"));
    M::addItemToMenu2("Menu", "FileMenu.Quit", "Quit");
    M::renderElement("Menu");
    M::showElement("Menu", true);
    const std::vector<std::string> closed{"Menu", "Menu.FileMenu"};
    const std::vector<std::string> open{"Menu", "Menu.FileMenu", "Menu.FileMenu.submenu",
                                        "Menu.FileMenu.submenu.Export", "Menu.FileMenu.submenu.Quit"};
    // Choosing hides the items but not the list: the release fell inside the list's box, so the
    // list does not count as clicked outside.
    const std::vector<std::string> emptied{"Menu", "Menu.FileMenu", "Menu.FileMenu.submenu"};
    // The list covers x 0 to 92 and y 7 to 31, with Export from y 11 and Quit from y 23. At (2,
    // 20) the mouse is inside the list but left of its items, which start at 4. At (20, 6) it is
    // on File but one pixel above the list, so the not-clicked round hides the list and the click
    // round opens it again.
    struct Step {
        const char* what;
        int x, y;
        std::vector<std::string> active;
        std::vector<std::string> log;
    } steps[] = {
        {"click File: the list opens", 20, 6, open, {}},
        {"click inside the list, between items", 2, 20, open, {}},
        {"click File again: closed and opened by one release", 20, 6, open, {}},
        {"click elsewhere: the list hides", 300, 200, closed, {}},
        {"reopen", 20, 6, open, {}},
        {"choose Export: its callable, then the items hide", 50, 17, emptied, {"export"}},
        {"inside the emptied list: it stays active", 50, 17, emptied, {"export"}},
        {"outside: it hides", 300, 200, closed, {"export"}},
        {"reopen once more", 20, 6, open, {"export"}},
        {"choose Quit, which has no callable", 50, 28, emptied, {"export"}},
    };
    for (const auto& s : steps) {
        // The steps build on each other: each one starts from the lists and the log left by the
        // step before.
        click(s.x, s.y);
        EXPECT_EQ(activeIds(), s.active) << s.what;
        EXPECT_EQ(log, s.log) << s.what;
    }
    // Shown lists draw their items into the list's own display object.
    click(20, 6);
    auto list = M::getInterfaceByName("Menu.FileMenu.submenu");
    ASSERT_TRUE(list->imageInstance);
    for (const auto& item : list->children) {
        ASSERT_TRUE(item->imageInstance) << item->id;
        EXPECT_EQ(item->imageInstance->getParent(), list->imageInstance.get()) << item->id;
    }
    // No step of the sequence may warn, repeated opening included.
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(MenuTest, NestedListsOpenOneLevelAtATime) {
    bar("B");
    M::addSubmenuToMenu("B", "V", "View");
    M::addSubmenuToMenu("B", "V.Z", "Zoom");
    M::addItemToMenu("B", "V.Z.In", "In", logger("in"));
    M::renderElement("B");
    M::showElement("B", true);
    // View at (4, 0); its list at (0, 7), 32 wide; Zoom at (4, 11) on screen; the nested list at
    // (32, 10), its item In at (36, 14), 20 wide.
    click(10, 5);
    EXPECT_TRUE(active("B.V.submenu"));
    // Opening a list does not open the lists below it; Zoom needs a click of its own.
    EXPECT_FALSE(active("B.V.submenu.Z.submenu"));
    // The point is on Zoom and also inside the first list, so that list stays open while the
    // nested one is added.
    click(10, 15);
    EXPECT_TRUE(active("B.V.submenu.Z.submenu"));
    // A release on the nested item, outside the first list, hides that list first; the nested
    // one, hit, stays active with its item hidden.
    click(40, 18);
    EXPECT_EQ(log, std::vector<std::string>{"in"});
    EXPECT_EQ(activeIds(), (std::vector<std::string>{"B", "B.V", "B.V.submenu.Z.submenu"}));
}

TEST_F(MenuTest, HoverLightsAnItem) {
    bar("B");
    // Set before rendering, because the items take the colour over from the bar when they are
    // built.
    M::setColorMouseover("B", 0x112233);
    M::addItemToMenu2("B", "a", "A");
    M::renderElement("B");
    M::showElement("B", true);
    auto a = M::getInterfaceByName("B.a");
    EXPECT_EQ(a->mouseover_color, 0x112233);
    mouseAt(5, 11);
    M::processMouseMotion();
    EXPECT_TRUE(a->mouse_is_over);
    // The item starts at x 4, so the mouse at (5, 11) is over its own pixel (1, 11). That pixel is
    // left of and below the caption, so it shows the fill and no text.
    EXPECT_EQ(a->image->getPixel32(1, 11), 0xFF112233u);
}

// ---- rebuilding ----

TEST_F(MenuTest, ASecondBuildReplacesTheFirst) {
    bar("Menu");
    M::addSubmenuToMenu("Menu", "F", "File");
    M::addSubmenuToMenu("Menu", "F.R", "Recent");
    M::addItemToMenu2("Menu", "F.R.one", "One");
    M::renderElement("Menu");
    M::showElement("Menu", true);
    click(10, 5);  // the list open, shown and active
    // Weak pointers, so that the test itself does not keep the first build's elements alive.
    std::vector<std::weak_ptr<InterfaceElement>> first;
    for (const auto& e : M::state().interfaceElements) {
        if (e->id != "Menu") first.push_back(e);
    }
    // File with its list, Recent with its list, and One; the bar is left out because it survives
    // the rebuild.
    ASSERT_EQ(first.size(), 5u);

    // Changes only the records. The open list does not show Quit until the menu is rendered again.
    M::addItemToMenu2("Menu", "F.Q", "Quit");
    trace.lines.clear();
    M::renderElement("Menu");
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(registered(), (std::vector<std::string>{"Menu", "Menu.F", "Menu.F.submenu", "Menu.F.submenu.R",
                                                      "Menu.F.submenu.R.submenu", "Menu.F.submenu.R.submenu.one",
                                                      "Menu.F.submenu.Q"}));
    // The old elements have to be freed, not merely unregistered: a reference left in a parent or
    // a stored callable would show up here.
    for (const auto& w : first) EXPECT_TRUE(w.expired());
    // The old ones left the active list; the new ones wait to be shown.
    EXPECT_EQ(activeIds(), std::vector<std::string>{"Menu"});
    auto menu = M::getInterfaceByName("Menu");
    // The rebuilt File takes the place of the old one in the bar and is not added beside it.
    ASSERT_EQ(menu->children.size(), 1u);
    EXPECT_EQ(M::getInterfaceByName("Menu.F.submenu")->children.size(), 2u);
    M::showElement("Menu", true);
    click(10, 5);
    EXPECT_TRUE(active("Menu.F.submenu.Q"));
}

TEST_F(MenuTest, ATakenNameIsSkippedWithinOneBuild) {
    bar("B");
    M::addItemToMenu("B", "a", "First", logger("first"));
    // Both records are kept, but both would become the element "B.a", and names have to be unique
    // among elements.
    M::addItemToMenu("B", "a", "Second", logger("second"));
    M::addItemToMenu2("B", "c", "C");
    trace.lines.clear();
    M::renderElement("B");
    EXPECT_EQ(trace.lines, std::vector<std::string>{"WARNING: InterfaceElement by name \"B.a\" already defined."});
    // c keeps its place in the order: the clash skips one item and does not stop the build.
    EXPECT_EQ(registered(), (std::vector<std::string>{"B", "B.a", "B.c"}));
    // The skipped item takes no room.
    EXPECT_EQ(M::getInterfaceByName("B.c")->sx, 4 + 38);
    M::showElement("B", true);
    click(6, 5);
    // The element belongs to the first record, so the second callable cannot be reached by a
    // click.
    EXPECT_EQ(log, std::vector<std::string>{"first"});
}

TEST_F(MenuTest, AMenuThatOpensItselfIsNotBuiltForever) {
    auto b = bar("B");
    M::addSubmenuToMenu("B", "F", "File");
    // The item opens the very menu it stands in, so following the records downwards would never
    // end.
    b->menu->getItem("F")->menu->addItem("loop", "Loop")->menu = b->menu->getItem("F")->menu;
    trace.lines.clear();
    M::renderElement("B");
    EXPECT_EQ(trace.lines, std::vector<std::string>{
                               "WARNING: Cannot build menu \"B.F.submenu.loop\": its item opens a menu above it; "
                               "no list made."});
    // The item itself is built like the others; only its list is left out.
    EXPECT_EQ(registered(), (std::vector<std::string>{"B", "B.F", "B.F.submenu", "B.F.submenu.loop"}));
    // The loop is the test's own: broken here so the records are freed.
    b->menu->getItem("F")->menu->getItem("loop")->menu = nullptr;
}

// ---- without a font ----

TEST_F(MenuTest, WithoutAFontSidesCountZero) {
    auto b = bar("M");
    // Taken away after bar() set it, so the menu exists and only the measuring fails.
    b->title_font = nullptr;
    M::addSubmenuToMenu("M", "F", "File");
    M::addItemToMenu2("M", "F.Q", "Quit");
    trace.lines.clear();
    M::renderElement("M");
    // The order of the lines follows the build: the bar item is measured and drawn, then its list
    // is placed and sized, then the list's item is measured and drawn.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "Null font.M",  // the bar item's width
                               "WARNING: Cannot render InterfaceElement \"M.F\" null title font.",
                               "Null font.M",  // the list's widest, to place it
                               "Null font.M.F.submenu",  // the list's widest, to size it
                               "Null font.M.F.submenu",  // the list item's height
                               "WARNING: Cannot render InterfaceElement \"M.F.submenu.Q\" null title font.",
                           }));
    // −1 is laid out as 0: as a side it would mean 1 % of the screen.
    struct Box {
        std::string name;
        int width, height, rwidth, rheight;
    } boxes[] = {
        {"M.F", 0, 12, 0, 12},
        {"M.F.submenu", 0, 1, 0, 0},
        {"M.F.submenu.Q", 0, 1, 0, 1},
    };
    for (const auto& x : boxes) {
        auto e = M::getInterfaceByName(x.name);
        ASSERT_TRUE(e) << x.name;
        EXPECT_EQ(e->width, x.width) << x.name;
        EXPECT_EQ(e->height, x.height) << x.name;
        EXPECT_EQ(e->rwidth, x.rwidth) << x.name;
        EXPECT_EQ(e->rheight, x.rheight) << x.name;
    }
    // The list keeps its place under the item: the item's left of 4 less the margin of 4.
    EXPECT_EQ(M::getInterfaceByName("M.F.submenu")->sx, 4 - 4);
}

// ---- lifetimes and names ----

TEST_F(MenuTest, StoredCallablesHoldTheirElementsWeakly) {
    bar("Menu");
    M::addSubmenuToMenu("Menu", "F", "File");
    M::addItemToMenu2("Menu", "F.Q", "Quit");
    M::renderElement("Menu");
    M::showElement("Menu", true);
    click(10, 5);
    std::vector<std::weak_ptr<InterfaceElement>> all;
    for (const auto& e : M::state().interfaceElements) all.push_back(e);
    // Copies the callable so that it outlives its element. If it held the element or the list
    // strongly, the weak pointers below would not expire.
    const auto openFile = M::getInterfaceByName("Menu.F")->on_click;
    M::clearElements();
    for (const auto& w : all) EXPECT_TRUE(w.expired());
    // A kept callable of a freed element does nothing.
    DynamicArray none;
    openFile.call(none);
    // The call finds its elements gone and must not put anything into the active list.
    EXPECT_TRUE(M::state().activeInterfaceElements.empty());
}

TEST_F(MenuTest, ByName) {
    auto& registry = *platform::core::ClassRegistry::find("InterfaceManager");
    // Made without bar(), so that makeMenu too goes through the registry.
    top("Menu")->title_font = font;
    // The arguments are taken by value, so each call can pass a braced list and still hand
    // callStatic an array of its own.
    auto call = [&](const char* op, DynamicArray args) { return registry.callStatic(op, args); };
    call("makeMenu", {Dynamic("Menu")});
    call("addSubmenuToMenu", {Dynamic("Menu"), Dynamic("F"), Dynamic("File")});
    call("addItemToMenu", {Dynamic("Menu"), Dynamic("F.X"), Dynamic("Export"), logger("x")});
    call("addItemToMenu2", {Dynamic("Menu"), Dynamic("F.Q"), Dynamic("Quit")});
    call("renderElement", {Dynamic("Menu")});
    auto list = M::getInterfaceByName("Menu.F.submenu");
    ASSERT_TRUE(list);
    const Dynamic menu = platform::core::getMember(Dynamic(list), "menu");
    // A submenu's menu has the id of its item, while the element's own menu has the element's name
    // with ".menu" added.
    EXPECT_EQ(platform::core::getMember(menu, "id").toString(), "F");
    EXPECT_EQ(platform::core::getMember(platform::core::getMember(menu, "parent"), "id").toString(), "Menu.menu");
    // Still null after the build: the list element shows this menu but does not become its owner.
    EXPECT_TRUE(platform::core::getMember(menu, "owner").isNull());
    const Dynamic items = platform::core::getMember(menu, "items");
    ASSERT_TRUE(items.getArray());
    ASSERT_EQ(items.getArray()->size(), 2u);
    EXPECT_EQ(platform::core::getMember((*items.getArray())[1], "text").toString(), "Quit");
    DynamicArray measure{Dynamic("Quit")};
    // The same 8 + 4 × 6 as in a direct call.
    EXPECT_EQ(platform::core::callMember(Dynamic(M::getInterfaceByName("Menu")), "menuItemWidth", measure).getInt(),
              32);
    const Dynamic built = platform::core::getMember(Dynamic(M::getInterfaceByName("Menu")), "menu_elements");
    ASSERT_TRUE(built.getArray());
    // The items inside the list are not counted here, only what was built for the bar's own menu.
    EXPECT_EQ(built.getArray()->size(), 2u);  // the item and its list
}

TEST_F(MenuTest, NullItemsSetByNameArePassedOver) {
    auto b = bar("B");
    M::addSubmenuToMenu("B", "F", "File");
    const Dynamic item(std::make_shared<MenuItem>("Q", "Quit"));
    // Replaces the whole array from outside, past the calls that add items, which is how a null
    // can get into it.
    platform::core::setMember(Dynamic(b->menu->getItem("F")->menu), "items",
                              Dynamic::array({Dynamic(), item}));
    M::renderElement("B");
    EXPECT_EQ(registered(), (std::vector<std::string>{"B", "B.F", "B.F.submenu", "B.F.submenu.Q"}));
    // The null takes no width and no name; the list is sized by "Quit" alone.
    EXPECT_EQ(M::getInterfaceByName("B.F.submenu")->width, 8 + 24);
}

}  // namespace
