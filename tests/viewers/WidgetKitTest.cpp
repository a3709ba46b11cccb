// The widget kit on a bare engine: records kept and linked by name, a widget drawn into a bitmap
// whose filled quarter, border and title are checked pixel by pixel, its place through the whole
// parent chain, a redraw taking the earlier image's place, and the refusals.
#include "../flow/ScreensFixture.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/scene/Layer.h"
#include "scripts/editor/Design_714_714_SimpleGUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using GUI = scripts::Design_714_714_SimpleGUI;

// The background that add_widget gives a record, 0x263248, with full alpha in front, since
// getPixel32 returns alpha along with the colour.
constexpr std::uint32_t FILL = 0xFF263248;

// What a pixel shows: the fill alone, the border over the fill, the border's outer half over
// nothing, or nothing.
struct Look {
    enum Kind { FILLED, EDGE, HALF, EMPTY };
    int x, y;
    Kind look;
    // The order of the tests matters. The fill is opaque too, so it has to be ruled out before the
    // alpha test, or it would read as EDGE. Border over the opaque fill keeps alpha 0xFF, while
    // border over empty pixels has a lower alpha and reads as HALF. Any other opaque colour, a
    // title's white for one, also reads as EDGE.
    static Kind of(std::uint32_t argb) {
        if (argb == FILL) return FILLED;
        if (argb == 0) return EMPTY;
        return (argb >> 24) == 0xFF ? EDGE : HALF;
    }
};

// Puts a layer named "GUI" into the bare engine and attaches the kit to it. The tests act on the
// kit through its blocks, then look at the records it keeps and the images that reach the layer.
class WidgetKit : public flowtest::ScreensFixture {
protected:
    WidgetKit() {
        layer = std::make_shared<com::quorbel::models::scene::Layer>(
            3, "GUI", 3, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL, nullptr);
        // The engine and the fixture share this one layer object, so images() sees whatever
        // drawing attaches to it.
        bare.engine->layersByName->set("GUI", layer);
        kit = attach<GUI>("scripts.Design_714_714_SimpleGUI", GUI::NAME);
    }
    // SCALE is engine-wide state that outlives a test. Resetting it here also covers a test that
    // an ASSERT ends early; otherwise a later test would get bitmaps of twice the size.
    ~WidgetKit() override { com::quorbel::Engine::state().SCALE = 1; }

    // Calls go by behaviour name and message name, not straight to a method: "draw_widget" is sent
    // as "_customBlock_draw_widget". The arguments travel as one array, in the block's own order.
    static Dynamic block(const std::string& name, std::initializer_list<Dynamic> args) {
        return Script::sayToScene(GUI::NAME, "_customBlock_" + name, Dynamic::array(args));
    }
    // Gives the kit's own record, not a copy, so a value set through it is seen by the next draw.
    // Null when no record has the name.
    static Dynamic widget(const std::string& name) { return block("get_widget_by_name", {Dynamic(name)}); }
    // Lists the layer's bitmap images in the order they were attached, which the tests rely on
    // when they index the result. Entries of another type, and images without a parent, are left
    // out.
    std::vector<com::quorbel::graphics::BitmapWrapperPtr> images() const {
        std::vector<com::quorbel::graphics::BitmapWrapperPtr> out;
        if (const auto list = layer->attachedImages.getArray())
            for (const auto& v : *list)
                if (auto w = std::dynamic_pointer_cast<com::quorbel::graphics::BitmapWrapper>(v.getObject()))
                    if (w->getParent()) out.push_back(w);
        return out;
    }
    // Null until the widget has been drawn.
    static std::shared_ptr<platform::display::BitmapData> bitmapOf(const Dynamic& record) {
        return record.get(GUI::BITMAP).getObjectAs<platform::display::BitmapData>();
    }

    std::shared_ptr<com::quorbel::models::scene::Layer> layer;
    std::shared_ptr<GUI> kit;
};

TEST_F(WidgetKit, RecordsAreKeptInOrderAndTheFirstOfANameAnswers) {
    block("add_widget", {Dynamic("palette"), Dynamic(20), Dynamic(20), Dynamic(440), Dynamic(392)});
    // The same name again adds a second record and leaves the first untouched. The title set next
    // goes to the first one only.
    block("add_widget", {Dynamic("palette"), Dynamic(1), Dynamic(2), Dynamic(3), Dynamic(4)});
    block("set_widget_title", {Dynamic("palette"), Dynamic("Select Tile")});
    ASSERT_EQ(kit->_GUIElements.size(), 2u);
    const Dynamic first = widget("palette");
    EXPECT_TRUE(Dynamic::identical(first, kit->_GUIElements.get(0)));
    EXPECT_EQ(first.get(GUI::X).asNumber(), 20);
    // Right and bottom are worked out from place and size: 20 + 440 = 460 and 20 + 392 = 412.
    EXPECT_EQ(first.get(GUI::RIGHT).asNumber(), 460);
    EXPECT_EQ(first.get(GUI::BOTTOM).asNumber(), 412);
    EXPECT_FALSE(first.get(GUI::FLAG).asBoolean());
    EXPECT_TRUE(first.get(GUI::PARENT).isNull());
    EXPECT_TRUE(first.get(GUI::BITMAP).isNull());
    const Dynamic props = first.get(GUI::PROPS);
    EXPECT_EQ(props.get(GUI::BACKGROUND).asInt(), 0x263248);
    EXPECT_EQ(props.get(GUI::BORDER_COLOUR).asInt(), 0x7C97A1);
    EXPECT_EQ(props.get(GUI::BORDER_WIDTH).asNumber(), 1.0);
    EXPECT_EQ(props.get(GUI::TITLE).toString(), "Select Tile");
    EXPECT_EQ(kit->_GUIElements.get(1).get(GUI::PROPS).get(GUI::TITLE).toString(), "");
    EXPECT_TRUE(images().empty()) << "nothing is drawn until asked";
}

TEST_F(WidgetKit, AMissingNameTracesOneLineAndChangesNothing) {
    block("add_widget", {Dynamic("a"), Dynamic(0), Dynamic(0), Dynamic(10), Dynamic(10)});
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> lines;
    };
    // make_child takes the child first, then the parent. In the "parent missing" case neither name
    // exists, yet the one line names "p": the parent is looked up first and the block stops there.
    const Case cases[] = {
        {"lookup", [] { EXPECT_TRUE(widget("A").isNull()) << "case counts"; }, {"GERRElement \"A\" not found!"}},
        {"title", [] { block("set_widget_title", {Dynamic("b"), Dynamic("t")}); }, {"GERRElement \"b\" not found!"}},
        {"parent missing", [] { block("make_child", {Dynamic("nope"), Dynamic("p")}); },
         {"GERRElement \"p\" not found!"}},
        {"child missing", [] { block("make_child", {Dynamic("c"), Dynamic("a")}); }, {"GERRElement \"c\" not found!"}},
        {"draw", [] { block("draw_widget", {Dynamic("d")}); }, {"GERRElement \"d\" not found!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the comparison of the whole list also proves that no
        // second line was traced.
        trace.lines.clear();
        c.run();
        EXPECT_EQ(trace.lines, c.lines);
    }
    // "a" was named as the parent in the "child missing" case and still must not have gained a
    // child.
    EXPECT_EQ(widget("a").get(GUI::CHILDREN).size(), 0u);
    EXPECT_TRUE(images().empty());
}

TEST_F(WidgetKit, AtScaleOneTheBitmapIsTwiceTheWidgetAndOnlyItsTopLeftQuarterIsDrawn) {
    block("add_widget", {Dynamic("w"), Dynamic(7.9), Dynamic(3), Dynamic(4), Dynamic(3)});
    block("draw_widget", {Dynamic("w")});
    const auto bmp = bitmapOf(widget("w"));
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->getWidth(), 8);
    EXPECT_EQ(bmp->getHeight(), 6);
    // The 4 x 3 quarter is filled; its 1-pixel outline is stroked on the quarter's edge lines, so
    // half of it lies on the edge pixels and half on the empty pixels beyond.
    const Look table[] = {{0, 0, Look::EDGE},  {3, 0, Look::EDGE},  {0, 2, Look::EDGE},  {1, 1, Look::FILLED},
                          {2, 1, Look::FILLED}, {4, 1, Look::HALF}, {1, 3, Look::HALF},  {5, 1, Look::EMPTY},
                          {1, 4, Look::EMPTY}, {7, 5, Look::EMPTY}, {6, 0, Look::EMPTY}};
    for (const auto& p : table) EXPECT_EQ(Look::of(bmp->getPixel32(p.x, p.y)), p.look) << p.x << "," << p.y;
    const auto shown = images();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->get_imgX(), 7) << "cut toward zero";
    EXPECT_EQ(shown[0]->get_imgY(), 3);
}

TEST_F(WidgetKit, AtScaleTwoTheRectanglesGrowWithTheBitmap) {
    // Set before drawing. The bitmap's side is size x 2 x SCALE: 4 gives 16 and 3 gives 12. The
    // fixture's destructor puts the scale back.
    com::quorbel::Engine::state().SCALE = 2;
    block("add_widget", {Dynamic("w"), Dynamic(0), Dynamic(0), Dynamic(4), Dynamic(3)});
    block("draw_widget", {Dynamic("w")});
    const auto bmp = bitmapOf(widget("w"));
    ASSERT_TRUE(bmp);
    ASSERT_EQ(bmp->getWidth(), 16);
    ASSERT_EQ(bmp->getHeight(), 12);
    // The quarter is 8 x 6 device pixels.
    const Look table[] = {{6, 4, Look::FILLED}, {7, 5, Look::EDGE}, {8, 2, Look::HALF},
                          {2, 6, Look::HALF},   {9, 0, Look::EMPTY}, {0, 7, Look::EMPTY}};
    for (const auto& p : table) EXPECT_EQ(Look::of(bmp->getPixel32(p.x, p.y)), p.look) << p.x << "," << p.y;
}

TEST_F(WidgetKit, TheBorderWidthDecidesWhetherAnEdgeIsDrawn) {
    // Each pair is a border width and what the corner pixel then shows. Zero, a negative number
    // and null draw no edge; true and a text that merely begins with a number do.
    const std::pair<Dynamic, Look::Kind> cases[] = {{Dynamic(0), Look::FILLED},
                                                    {Dynamic(-2), Look::FILLED},
                                                    {Dynamic(true), Look::EDGE},
                                                    {Dynamic("1.5x"), Look::EDGE},
                                                    {Dynamic(), Look::FILLED}};
    int n = 0;
    for (const auto& [width, corner] : cases) {
        // A fresh name each round, because lookup answers with the first record of a name and
        // would otherwise keep returning the one from round one.
        const std::string name = "w" + std::to_string(n++);
        SCOPED_TRACE(width.toString());
        block("add_widget", {Dynamic(name), Dynamic(0), Dynamic(0), Dynamic(4), Dynamic(4)});
        widget(name).get(GUI::PROPS).set(GUI::BORDER_WIDTH, width);
        block("draw_widget", {Dynamic(name)});
        const auto bmp = bitmapOf(widget(name));
        ASSERT_TRUE(bmp);
        EXPECT_EQ(Look::of(bmp->getPixel32(0, 0)), corner);
        // The middle of the 4 x 4 quarter lies out of the border's reach, so it shows plain fill
        // whatever the width.
        EXPECT_EQ(Look::of(bmp->getPixel32(2, 2)), Look::FILLED);
    }
}

TEST_F(WidgetKit, AWidgetStandsWhereItsWholeParentChainPutsIt) {
    block("add_widget", {Dynamic("p"), Dynamic(100), Dynamic(50), Dynamic(200), Dynamic(100)});
    block("add_widget", {Dynamic("c"), Dynamic(10), Dynamic(10), Dynamic(30), Dynamic(20)});
    block("add_widget", {Dynamic("g"), Dynamic(5), Dynamic(5), Dynamic(8), Dynamic(6)});
    block("make_child", {Dynamic("c"), Dynamic("p")});
    block("make_child", {Dynamic("g"), Dynamic("c")});
    block("draw_widget", {Dynamic("c")});
    block("draw_widget", {Dynamic("g")});
    const auto shown = images();
    ASSERT_EQ(shown.size(), 2u);
    // Parent plus own offset: 100 + 10 = 110 across and 50 + 10 = 60 down. The grandchild adds 5
    // to each.
    EXPECT_EQ(shown[0]->get_imgX(), 110);
    EXPECT_EQ(shown[0]->get_imgY(), 60);
    EXPECT_EQ(shown[1]->get_imgX(), 115) << "the grandparent counts too";
    EXPECT_EQ(shown[1]->get_imgY(), 65);
    EXPECT_EQ(bitmapOf(widget("g"))->getWidth(), 16) << "its own size";
    EXPECT_TRUE(Dynamic::identical(widget("g").get(GUI::PARENT), widget("c")));
    // Only the direct child is listed; "g" belongs to "c".
    EXPECT_EQ(widget("p").get(GUI::CHILDREN).size(), 1u);
}

TEST_F(WidgetKit, ALoopOfParentsEndsWhereItComesBack) {
    block("add_widget", {Dynamic("a"), Dynamic(10), Dynamic(0), Dynamic(4), Dynamic(4)});
    block("add_widget", {Dynamic("b"), Dynamic(100), Dynamic(0), Dynamic(4), Dynamic(4)});
    block("make_child", {Dynamic("a"), Dynamic("b")});
    // Closes the loop: each is now the other's parent, so a walk up the chain has no natural end.
    block("make_child", {Dynamic("b"), Dynamic("a")});
    block("make_child", {Dynamic("b"), Dynamic("a")});
    EXPECT_EQ(widget("a").get(GUI::CHILDREN).size(), 2u) << "linked twice, listed twice";
    block("draw_widget", {Dynamic("a")});
    const auto shown = images();
    ASSERT_EQ(shown.size(), 1u);
    // 10 for "a" plus 100 for "b"; counting "a" again would give 120.
    EXPECT_EQ(shown[0]->get_imgX(), 110) << "b once, then a again ends it";
}

TEST_F(WidgetKit, ARedrawTakesThePlaceOfTheEarlierImage) {
    block("add_widget", {Dynamic("w"), Dynamic(0), Dynamic(0), Dynamic(4), Dynamic(4)});
    block("draw_widget", {Dynamic("w")});
    // Holding the first bitmap keeps it alive, so the new one cannot land at the same address and
    // the pointer comparison below means something.
    const auto first = bitmapOf(widget("w"));
    block("set_widget_title", {Dynamic("w"), Dynamic("x")});
    block("draw_widget", {Dynamic("w")});
    const auto shown = images();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(bitmapOf(widget("w")), first);
    EXPECT_EQ(shown[0]->img->getBitmapData(), bitmapOf(widget("w")));
}

TEST_F(WidgetKit, TheTitleIsCentredInBothFacesAndAMissingFaceSkipsItsPass) {
    const auto font = flowtest::atFont(1, 4, 6);
    block("add_widget", {Dynamic("w"), Dynamic(0), Dynamic(0), Dynamic(20), Dynamic(20)});
    const Dynamic props = widget("w").get(GUI::PROPS);
    props.set(GUI::FONT1, Dynamic(std::static_pointer_cast<platform::core::Object>(font)));
    props.set(GUI::BORDER_WIDTH, Dynamic(0));
    block("set_widget_title", {Dynamic("w"), Dynamic("@")});
    block("draw_widget", {Dynamic("w")});
    const auto bmp = bitmapOf(widget("w"));
    ASSERT_TRUE(bmp);
    // (20 - 4) / 2 = 8 across, at the top margin 4; no second face, so nothing one lower.
    EXPECT_EQ(bmp->getPixel32(8, 4), 0xFFFFFFFF);
    // The glyph covers x 8 to 11 and y 4 to 9, so this is its far corner. The next two checks lie
    // just left of it and just below it; a second pass one pixel lower would have painted (8, 10).
    EXPECT_EQ(bmp->getPixel32(11, 9), 0xFFFFFFFF);
    EXPECT_EQ(bmp->getPixel32(7, 4), FILL);
    EXPECT_EQ(bmp->getPixel32(8, 10), FILL);
    EXPECT_EQ(kit->_x2, 8);
    EXPECT_EQ(kit->_y2, 4 + 6 + 2);
}

TEST_F(WidgetKit, AWidgetWithNoAreaOrTooBigABitmapIsRefusedWithATrace) {
    // No width, a negative height, a width whose double (0.8) is still under one pixel, and a
    // width that would need a bitmap 40000 pixels wide.
    const std::pair<double, double> sizes[] = {{0, 5}, {5, -1}, {0.4, 5}, {20000, 5}};
    int n = 0;
    for (const auto& [w, h] : sizes) {
        const std::string name = "w" + std::to_string(n++);
        SCOPED_TRACE(name);
        block("add_widget", {Dynamic(name), Dynamic(0), Dynamic(0), Dynamic(w), Dynamic(h)});
        trace.lines.clear();
        block("draw_widget", {Dynamic(name)});
        ASSERT_EQ(trace.lines.size(), 1u);
        // rfind with position 0 can match only at the very start, so this checks the line's
        // beginning and leaves the reason after it open.
        EXPECT_EQ(trace.lines[0].rfind("GERRElement \"" + name + "\"", 0), 0u) << trace.lines[0];
        EXPECT_TRUE(widget(name).get(GUI::BITMAP).isNull());
    }
    EXPECT_TRUE(images().empty());
}

TEST_F(WidgetKit, TheLinksBetweenRecordsAreCutWhenTheKitGoes) {
    block("add_widget", {Dynamic("p"), Dynamic(0), Dynamic(0), Dynamic(4), Dynamic(4)});
    block("add_widget", {Dynamic("c"), Dynamic(0), Dynamic(0), Dynamic(4), Dynamic(4)});
    block("make_child", {Dynamic("c"), Dynamic("p")});
    // Parent and child refer to each other. Holding both here lets the test read them after the
    // kit is gone.
    const Dynamic parent = widget("p"), child = widget("c");
    kit.reset();
    kit = nullptr;
    // Dropping the fixture's pointer is not enough: the engine's manager is replaced and the
    // fixture's list emptied too, before the links are checked.
    bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    behaviors.clear();
    // The list itself is gone, not just emptied.
    EXPECT_TRUE(parent.get(GUI::CHILDREN).isNull());
    EXPECT_TRUE(child.get(GUI::PARENT).isNull());
    EXPECT_EQ(child.get(GUI::NAME_SLOT).toString(), "c") << "the rest of the record stays";
}

}  // namespace
