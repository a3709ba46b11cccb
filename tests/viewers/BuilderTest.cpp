// The editor scenes' builders on a bare engine: the menu bar builder's bar, options, registry and
// drop-downs, and the dialog kit's inputs, percentages and fonts that the map editor's suite
// leaves out.
// Sections: menu bar · dialog kit · every tool by name
#include "../flow/ScreensFixture.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceManager.h"
#include "isometric/ui/TextInputField.h"
#include "scripts/editor/Design_715_715_MapEditorUIHelper.h"
#include "scripts/editor/Design_715_715_UIMenuHelper.h"
#include "com/quorbel/models/scene/Layer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using IM = InterfaceManager;
using MenuHelper = scripts::Design_715_715_UIMenuHelper;
using DialogKit = scripts::Design_715_715_MapEditorUIHelper;

// The font goes into the attribute as a plain platform object, the form a Dynamic can hold, so
// scripts get it by name like any other attribute value.
Dynamic fontValue(const com::quorbel::models::FontPtr& f) {
    return Dynamic(std::static_pointer_cast<platform::core::Object>(f));
}

// --- menu bar ---

class MenuBar : public flowtest::ScreensFixture {
protected:
    // The interface elements and the engine's SCALE are static state that outlives a fixture.
    // Without this reset a bar or a scale of 2 left by one test would change the sizes the next
    // one measures.
    ~MenuBar() override {
        IM::clearElements();
        com::quorbel::Engine::state().SCALE = 1;
    }
    // "@" is 30 wide in a line 16 high: labels made of "@" measure 30 per letter.
    std::shared_ptr<MenuHelper> start(flowtest::Values values = {}) {
        // The font is put in front of the caller's own values, so each test that uses start() has
        // a font. A test of the missing font must call attach() itself.
        values.insert(values.begin(), {"_MenuFont", fontValue(flowtest::atFont(1, 30, 16))});
        return attach<MenuHelper>("scripts.Design_715_715_UIMenuHelper", MenuHelper::NAME, values);
    }
    // Blocks are reached by the script's scene name and a "_customBlock_" prefix, with the
    // arguments packed into one array, so the tests go through the same by-name call as other
    // scripts and not through the C++ methods.
    static void block(const std::string& name, std::initializer_list<Dynamic> args) {
        Script::sayToScene(MenuHelper::NAME, "_customBlock_" + name, Dynamic::array(args));
    }
    static void event(const std::string& name) {
        Script::sayToScene(MenuHelper::NAME, "_customEvent_" + name, Dynamic());
    }
    // Runs the element's click handler directly, with no mouse position or hit test. A failed
    // ASSERT here only leaves this helper; the calling test goes on, though it is marked as
    // failed.
    static void click(const std::string& name) {
        const auto e = IM::getInterfaceByName(name);
        ASSERT_TRUE(e) << name;
        ASSERT_TRUE(e->on_click.isFunction()) << name;
        platform::core::DynamicArray none;
        e->on_click.call(none);
    }
    // Reads the names the helper has recorded in _Elements, which is not the same as the elements
    // that exist now: names stay after their drop-down is closed. If the field holds no array the
    // result is empty.
    static std::vector<std::string> elements(const MenuHelper& m) {
        std::vector<std::string> out;
        if (const auto list = m._Elements.getArray())
            for (const auto& d : *list) out.push_back(d.toString());
        return out;
    }
};

// An empty name falls back to "menu". The height is the font's 16 divided by the scale, plus 2: 16
// / 1 + 2 = 18, and 16 / 2 + 2 = 10. The width is that of the 480 pixel screen at both scales.
TEST_F(MenuBar, InitializeNamesTheBarAndSizesItByTheFontAndTheScale) {
    struct Case {
        const char* name;
        double scale;
        const char* bar;
        int height;
    };
    const Case cases[] = {{"", 1, "menu", 18}, {"Top", 1, "Top", 18}, {"", 2, "menu", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar + std::string(" at ") + std::to_string(c.scale));
        com::quorbel::Engine::state().SCALE = c.scale;
        auto m = start({{"_MenuName", Dynamic(c.name)}, {"_AutoInitialize", Dynamic(true)}});
        ASSERT_TRUE(IM::isInterfaceByName(c.bar));
        EXPECT_EQ(m->_MenuName, c.bar);
        EXPECT_EQ(IM::getSizeHeight(c.bar), c.height);
        EXPECT_EQ(IM::getSizeWidth(c.bar), 480);
        EXPECT_FALSE(IM::showingInterfaceByName(c.bar)) << "rendered, never shown";
        EXPECT_EQ(m->_NextX, 2);
        // Both the elements and the attached script have to go before the next case. Otherwise the
        // earlier helper would still be attached under the same name, and two of the cases also
        // share the bar name "menu".
        IM::clearElements();
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    }
}

// An option is its label plus 4 wide, and the next one starts at label plus 8, which leaves the
// gap of 4. "@" starts at 2 and is 34 wide, so it ends at 36 and the next start is 40; the space
// of 10 moves that to 50.
TEST_F(MenuBar, OptionsStandFourApartAndSpacesMoveTheNext) {
    auto m = start({{"_AutoInitialize", Dynamic(true)}});
    block("add_main_option", {Dynamic("@")});
    block("add_space", {Dynamic(10)});
    block("add_main_option", {Dynamic("@@")});
    EXPECT_EQ(IM::getLocalX("@"), 2);
    EXPECT_EQ(IM::getSizeWidth("@"), 34);
    EXPECT_EQ(IM::getSizeHeight("@"), 18);
    EXPECT_EQ(IM::getLocalX("@@"), 50) << "2 + 30 + 8, then 10";
    EXPECT_EQ(IM::getSizeWidth("@@"), 64);
    EXPECT_EQ(m->_NextX, 50 + 60 + 8);
    const auto option = IM::getInterfaceByName("@");
    EXPECT_EQ(option->border_stroke, 0);
    EXPECT_TRUE(option->can_click);
    EXPECT_EQ(m->_SubmenuRegistry.size(), 2u);
    // The field holds the entry registered last, here the second option, with the bar's name as
    // its parent.
    EXPECT_EQ(m->_SubmenuItem.toString(), "[@@,0,true,menu]");
}

TEST_F(MenuBar, WithoutAFontOneTraceAndNoElementsButTheEntriesAreKept) {
    // Attached without start(), which would supply the font. Three blocks follow, yet the trace
    // may appear only once, and both entries must still reach the registry although nothing is
    // drawn for them.
    auto m = attach<MenuHelper>("scripts.Design_715_715_UIMenuHelper", MenuHelper::NAME,
                                {{"_AutoInitialize", Dynamic(true)}});
    block("add_main_option", {Dynamic("File")});
    block("add_submenu_item", {Dynamic("Recent"), Dynamic("File")});
    block("open_menu_item", {Dynamic("File")});
    EXPECT_EQ(trace.count("UI Menu Helper: no \"Menu Font\"; the menu bar is not built"), 1);
    EXPECT_FALSE(IM::isInterfaceByName("menu"));
    EXPECT_FALSE(IM::isInterfaceByName("File"));
    EXPECT_FALSE(IM::isInterfaceByName("File.dd"));
    EXPECT_EQ(m->_SubmenuRegistry.size(), 2u);
}

// A main drop-down opens at its option's x but no further right than 480 - 160 = 320, so an option
// at 400 gives 320. A submenu opens to the right of its menu if it fits: 100 + 160 = 260 ends at
// 420. From 200 it would end at 520, so it goes to the left, at 200 - 160 = 40; from 320 it goes
// to 160.
TEST_F(MenuBar, DropDownsHangUnderTheBarOrBesideTheirEntryAndStayOnScreen) {
    struct Case {
        double optionX;
        double mainX;
        double subX;
    };
    // Screen 480, drop-downs 160 wide.
    const Case cases[] = {{100, 100, 260}, {200, 200, 40}, {400, 320, 160}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.optionX);
        auto m = start({{"_AutoInitialize", Dynamic(true)}});
        // The first option would start at 2, so a space of optionX - 2 puts it exactly at optionX.
        block("add_space", {Dynamic(c.optionX - 2)});
        block("add_main_option", {Dynamic("File")});
        block("add_submenu_item", {Dynamic("Recent"), Dynamic("File")});
        block("add_submenu_item", {Dynamic("Old"), Dynamic("Recent")});
        block("open_menu_item", {Dynamic("File")});
        EXPECT_EQ(m->_x, c.mainX);
        EXPECT_EQ(m->_y, 18);
        ASSERT_TRUE(IM::showingInterfaceByName("File.dd"));
        EXPECT_EQ(IM::getInterfaceByName("Recent")->screenX(), c.mainX);
        block("open_menu_item", {Dynamic("Recent")});
        EXPECT_EQ(m->_x, c.subX);
        // The submenu's top is level with the entry that opens it. "Recent" is the first row of
        // "File.dd", so the y is still 18, the height of the bar.
        EXPECT_EQ(m->_y, 18);
        EXPECT_TRUE(IM::showingInterfaceByName("Recent.dd"));
        EXPECT_TRUE(IM::showingInterfaceByName("File.dd")) << "a submenu leaves its menu open";
        EXPECT_EQ(elements(*m), (std::vector<std::string>{"File.dd", "Recent.dd"}));
        IM::clearElements();
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    }
}

// Entries of the two menus are registered mixed together, so the rows show that a drop-down picks
// out its own by parent name and keeps the order of registration. "Undo" belongs to "Edit" and
// must not appear under "File".
TEST_F(MenuBar, ADropDownListsItsMenusEntriesInOrderAndEachJoinsTheListOnce) {
    auto m = start({{"_AutoInitialize", Dynamic(true)}});
    block("add_main_option", {Dynamic("File")});
    block("add_main_option", {Dynamic("Edit")});
    block("add_menu_item", {Dynamic("Save"), Dynamic("File"), Dynamic("Save"), Dynamic("Editor")});
    block("add_submenu_item", {Dynamic("Recent"), Dynamic("File")});
    block("add_menu_item", {Dynamic("Undo"), Dynamic("Edit"), Dynamic("Undo"), Dynamic("Editor")});
    block("add_menu_item", {Dynamic("Quit"), Dynamic("File"), Dynamic("Quit"), Dynamic("Editor")});
    click("File");
    const auto dd = IM::getInterfaceByName("File.dd");
    ASSERT_TRUE(dd);
    std::vector<std::string> rows;
    for (const auto& child : dd->children) rows.push_back(child->title.value_or(""));
    EXPECT_EQ(rows, (std::vector<std::string>{"Save", "Recent", "Quit"}));
    // Rows are 18 high, like the bar, so the third one starts at 2 * 18 = 36. Each entry fills the
    // drop-down's width of 160.
    EXPECT_EQ(IM::getLocalY("Quit"), 36);
    EXPECT_EQ(IM::getSizeWidth("Quit"), 160);
    // "File" is opened a second time before "Edit", to show that its drop-down is still listed
    // once in _Elements.
    click("File");
    click("Edit");
    EXPECT_FALSE(IM::isInterfaceByName("File.dd")) << "a main option closes the others first";
    EXPECT_TRUE(IM::showingInterfaceByName("Edit.dd"));
    EXPECT_EQ(elements(*m), (std::vector<std::string>{"File.dd", "Edit.dd"}));
    EXPECT_TRUE(IM::isInterfaceByName("File")) << "the bar's options stay";
}

// Two items share the name "Save" but send different events. The listener attached as "Editor" has
// neither event, so the trace of the missing one tells which event the click really sent.
TEST_F(MenuBar, AnActionItemClosesTheMenusFirstAndTheLaterOfTwoNamesWins) {
    attach<com::quorbel::behavior::SceneScript>("scripts.enginetest.ProbeListener", "Editor");
    auto m = start({{"_AutoInitialize", Dynamic(true)}});
    block("add_main_option", {Dynamic("File")});
    block("add_menu_item", {Dynamic("Save"), Dynamic("File"), Dynamic("SaveOld"), Dynamic("Editor")});
    block("add_menu_item", {Dynamic("Save"), Dynamic("File"), Dynamic("SaveNew"), Dynamic("Editor")});
    click("File");
    ASSERT_TRUE(IM::isInterfaceByName("Save"));
    // Lines traced while the menu was built are dropped, so the comparison below sees the click
    // alone.
    trace.lines.clear();
    click("Save");
    EXPECT_FALSE(IM::isInterfaceByName("File.dd"));
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Editor has no _customEvent_SaveNew"});
    trace.lines.clear();
    // Closing twice covers the case where the listed drop-down no longer exists: the name is still
    // in _Elements, and the second close must pass over it without a trace.
    event("CloseAllMenus");
    event("CloseAllMenus");
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(elements(*m), std::vector<std::string>{"File.dd"}) << "the list keeps its names";
}

TEST_F(MenuBar, AnUnknownEntryTracesAndClosesTheMenus) {
    start({{"_AutoInitialize", Dynamic(true)}});
    block("add_main_option", {Dynamic("File")});
    block("add_submenu_item", {Dynamic("Recent"), Dynamic("File")});
    click("File");
    // Cleared so that the unknown name must give exactly one line. The open "File.dd" is there to
    // show that a failed lookup still closes the menus.
    trace.lines.clear();
    block("open_menu_item", {Dynamic("Nope")});
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Nope not found in menu."});
    EXPECT_FALSE(IM::isInterfaceByName("File.dd"));
}

// --- dialog kit ---

class DialogKitBlocks : public flowtest::ScreensFixture {
protected:
    ~DialogKitBlocks() override { IM::clearElements(); }
    static void block(const std::string& name, std::initializer_list<Dynamic> args) {
        Script::sayToScene(DialogKit::NAME, "_customBlock_" + name, Dynamic::array(args));
    }
};

// A negative width is a percentage of the screen: -50 of 480 gives 240. The number input is told
// from the plain one by its tiftype, 5 against 0. The plain input gets no starting text and must
// hold an empty string.
TEST_F(DialogKitBlocks, InputsTakeTheirKindAPercentWidthAndNoFontsStillFrame) {
    attach<DialogKit>("scripts.Design_715_715_MapEditorUIHelper", DialogKit::NAME);
    block("MEUI_MakeDialog", {Dynamic("D"), Dynamic(0), Dynamic(0), Dynamic(-50), Dynamic(40), Dynamic("Title")});
    block("meui_num_input", {Dynamic("D.N"), Dynamic("D"), Dynamic(2), Dynamic(2), Dynamic(40), Dynamic(14),
                             Dynamic("1.5")});
    block("meui_input", {Dynamic("D.T"), Dynamic("D"), Dynamic(2), Dynamic(20), Dynamic(40), Dynamic(14)});
    const auto d = IM::getInterfaceByName("D");
    const auto n = IM::getInterfaceByName("D.N");
    const auto t = IM::getInterfaceByName("D.T");
    // All three are checked before use, since the lines below dereference them and a missing
    // element would crash the test instead of failing it.
    ASSERT_TRUE(d && n && t);
    EXPECT_EQ(d->hitWidth(), 240) << "half the screen";
    const auto nf = std::dynamic_pointer_cast<TextInputField>(n->tif);
    const auto tf = std::dynamic_pointer_cast<TextInputField>(t->tif);
    ASSERT_TRUE(nf && tf);
    EXPECT_EQ(nf->tiftype, 5);
    EXPECT_EQ(nf->content, "1.5");
    EXPECT_EQ(tf->tiftype, 0);
    EXPECT_EQ(tf->content, "");
    EXPECT_TRUE(n->can_click);
    EXPECT_FALSE(d->title_font) << "a bare game has no font 1304";
    EXPECT_EQ(d->title.value_or(""), "Title");
}

// --- every tool by name ---

// Scripts and the authoring-tool link write any attribute by name with any value and send any
// block any arguments: each class of the kit and the test scenes takes every such write and call,
// then draws and steps, without a crash or a sanitizer report (script errors are allowed).
class ToolsByName : public flowtest::ScreensFixture {
protected:
    ToolsByName() {
        bare.engine->layersByName->set(
            "GUI", std::make_shared<com::quorbel::models::scene::Layer>(3, "GUI", 3, 1.0, 1.0, 1.0,
                                                                       platform::display::BlendMode::NORMAL, nullptr));
    }
    ~ToolsByName() override { IM::clearElements(); }
};

// Each field of each tool takes nine values: null, NaN, a number far beyond the integer range, a
// negative, an empty and a half-numeric string, a nested array, an object of an unrelated class
// and a font. There is no check of results; the test passes if nothing crashes or throws out of
// the loop.
TEST_F(ToolsByName, AnyValueInAnyFieldAndAnyArgumentsInAnyBlockAreTaken) {
    const std::pair<const char*, const char*> tools[] = {
        {"scripts.Design_714_714_SimpleGUI", "Simple GUI"},
        {"scripts.Design_715_715_UIMenuHelper", "UI Menu Helper"},
        {"scripts.Design_732_732_VSoundEditorBehavior", "VSound Editor Behavior"},
        {"scripts.Design_51_51_Test2", "Lighting Test"},
        {"scripts.Design_146_146_Test3", "Camera Test"},
        {"scripts.Design_203_203_Test6B", "Light Update Test"},
        {"scripts.Design_1_1_Test1", "Gravity Test"},
    };
    const auto layer = std::make_shared<com::quorbel::models::scene::Layer>(
        9, "x", 9, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL, nullptr);
    const Dynamic values[] = {Dynamic(),
                              Dynamic(std::numeric_limits<double>::quiet_NaN()),
                              Dynamic(1e300),
                              Dynamic(-5),
                              Dynamic(""),
                              Dynamic("12x"),
                              Dynamic::array({Dynamic::array(), Dynamic("a")}),
                              Dynamic(std::static_pointer_cast<platform::core::Object>(layer)),
                              fontValue(flowtest::atFont(1, 4, 6))};
    // The dialog kit is attached once, ahead of the loop, and the behavior manager is not replaced
    // between tools as it is in the menu bar tests.
    attach<com::quorbel::behavior::SceneScript>("scripts.Design_715_715_MapEditorUIHelper", DialogKit::NAME);
    for (const auto& [className, name] : tools) {
        SCOPED_TRACE(className);
        auto script = attach<com::quorbel::behavior::SceneScript>(className, name);
        ASSERT_TRUE(script);
        // The pointer is of the base type SceneScript; typeid on the object itself gives the real
        // class, whose fields and methods are wanted here.
        const auto* info = platform::core::ClassRegistry::findByType(typeid(*script));
        ASSERT_TRUE(info);
        // Each write is followed by one block, the blocks taken in turn.
        const auto methods = info->methodNames();
        std::size_t turn = 0;
        for (const auto& field : info->fieldNames()) {
            for (const auto& value : values) {
                info->setField(*script, field, value);
                // Besides having nothing to call, a class without methods would make the modulo
                // below divide by zero.
                if (methods.empty()) continue;
                platform::core::DynamicArray args{value, Dynamic("w"), value, Dynamic(3), value};
                try {
                    // The turn counter runs on across fields, so with 4 methods the second field
                    // starts at method 9 % 4 = 1. Only platform errors from the call are
                    // swallowed; another exception, or an error thrown by setField above, fails
                    // the test.
                    info->callMethod(*script, methods[turn++ % methods.size()], args);
                } catch (const platform::core::Error&) {
                }
            }
        }
        // Drawing and stepping come after the writes, so the odd values left in the fields also
        // pass through the draw and update code.
        drawFrame();
        steps(3);
        IM::clearElements();
    }
}

}  // namespace
