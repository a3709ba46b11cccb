// The graphics test on a bare engine over a scratch game directory holding its test images: the
// readout and its period, the rewrites per frame (the image really transposed), the two counters'
// limits, the chain of "4" up to its depth limit (drawn and freed), the flat set of "5", the
// re-stacking of "6", a missing diffuse image and the way out.
#include "../flow/ScreensFixture.h"
#include "../support/GameDir.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/scene/Layer.h"
#include "scripts/viewers/Design_696_696_GraphicsTestBehavior.h"

namespace {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using GraphicsTest = scripts::Design_696_696_GraphicsTestBehavior;
using com::quorbel::graphics::BitmapWrapper;

// Pixel (x, y) of the diffuse test image: its own coordinates, so a transposition shows.
std::uint32_t diffuseAt(int x, int y) { return 0xFF000000u | std::uint32_t(x) << 12 | std::uint32_t(y); }

// Each test gets a new instance, so each starts with its own engine and its own empty game
// directory. The usual order is writeImages(), start(), then presses, steps and frames; a test
// that skips writeImages() runs the scene without its files.
class GraphicsScene : public flowtest::ScreensFixture {
protected:
    // Shift must be a defined control before shifted() can simulate it. The font has to be there
    // before the first frame, because the readout's place is computed from glyph widths.
    GraphicsScene() {
        Input::define(Engine::state().INTERNAL_SHIFT, {16});
        g->font = flowtest::toolFont();
    }
    // The key is pressed and released through static calls, so it is let go here as well and
    // cannot stay held for the next test.
    ~GraphicsScene() override { Script::simulateKeyRelease(Engine::state().INTERNAL_SHIFT); }
    using Input = com::quorbel::Input;

    // Has to run before start(), which already rewrites the diffuse image once. That image is
    // square, so (x, y) and (y, x) both exist for every pixel, and 384 is below 4096, so each
    // coordinate fits its 12 bits: pixel (300, 5) is 0xFF12C005.
    void writeImages() {
        dir.writePng("assets/data/light/diffusetest.png", 384, 384, [](int x, int y) { return diffuseAt(x, y); });
        dir.writePng("assets/data/light/lighttest.png", 2, 2, [](int, int) { return 0xFFFFFFFFu; });
        dir.writePng("assets/data/light/shadowtest.png", 2, 2, [](int, int) { return 0xFF000000u; });
        dir.writePng("assets/data/tiles/5/5-T.png", 32, 16, [](int, int) { return 0xFF808080u; });
    }
    // The values stand in for attributes set by the game data; with none given the behaviour keeps
    // its own defaults, which the tests read as 1 repeat and 1 pixel.
    std::shared_ptr<GraphicsTest> start(const flowtest::Values& values = {}) {
        return attach<GraphicsTest>("scripts.Design_696_696_GraphicsTestBehavior", GraphicsTest::NAME, values);
    }
    // The cast is unchecked: it relies on the bare engine keeping a Layer under id 0.
    std::shared_ptr<com::quorbel::models::scene::Layer> layer0() const {
        return std::static_pointer_cast<com::quorbel::models::scene::Layer>(bare.engine->layers->get(0));
    }
    // The copies on layer 0, bottom first.
    std::vector<std::shared_ptr<BitmapWrapper>> onLayer() const {
        // The order of getChildren() is kept, so back() is the topmost copy. Only direct children
        // are looked at: copies nested inside another copy are not counted, which matters for the
        // chain of "4".
        std::vector<std::shared_ptr<BitmapWrapper>> out;
        for (const auto& child : layer0()->getChildren())
            if (auto w = std::dynamic_pointer_cast<BitmapWrapper>(child)) out.push_back(w);
        return out;
    }
    // Shift is held only around the one press, so a plain press() after it is unshifted again.
    void shifted(const std::string& control) {
        Script::simulateKeyPress(Engine::state().INTERNAL_SHIFT);
        press(control);
        Script::simulateKeyRelease(Engine::state().INTERNAL_SHIFT);
    }
    // Draws a real frame to get the text, so a call also costs the frame's rewrites. Clearing
    // first leaves only this frame's commands in the shape for a test to examine afterwards.
    std::string readout(const std::shared_ptr<GraphicsTest>& t) {
        shape->getGraphics()->clear();
        drawFrame();
        return t->_m;
    }
    // Whether the rewrite ran: above the diagonal, (x, y) holds what (y, x) held.
    static bool transposed(const platform::display::BitmapData& image) {
        // Alpha is masked off, so only the coordinates are compared. At (300, 5) the rewritten
        // image holds 0x00512C, where the untouched one has 0x12C005. Both samples have x greater
        // than y; the half below the diagonal is not examined.
        return (image.getPixel32(300, 5) & 0xFFFFFF) == (diffuseAt(5, 300) & 0xFFFFFF) &&
               (image.getPixel32(7, 2) & 0xFFFFFF) == (diffuseAt(2, 7) & 0xFFFFFF);
    }

    testsupport::GameDir dir{"orvint-gtest"};
};

// The order matters: the transposition is checked before readout(), whose frame rewrites the image
// again.
TEST_F(GraphicsScene, TheStartShowsTheImageRewrittenOnceAndTheReadoutAtTheRight) {
    writeImages();
    auto t = start();
    ASSERT_TRUE(t->_DLit);
    const auto shown = onLayer();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->img->getBitmapData(), t->_DLit);
    EXPECT_TRUE(transposed(*t->_DLit)) << "one rewrite before anything is shown";
    // Taken after the start, so the rewrite made there is not counted in the one expected of the
    // frame.
    const auto version = t->_DLit->getVersion();
    EXPECT_EQ(readout(t), "0 /1x, ea 1 px (0)");
    EXPECT_EQ(t->_DLit->getVersion(), version + 1) << "one rewrite a frame";
    const std::string text = "0 /1x, ea 1 px (0)";
    using Op = platform::display::Graphics::Op;
    // The text has 18 characters of 4 pixels, so its rectangle starts at 480 - (72 + 3) = 405.
    // Comparing the whole vector also proves that the frame fills no other rectangle.
    std::vector<double> xs;
    for (const auto& c : shape->getGraphics()->getCommands())
        if (c.op == Op::RECT) xs.push_back(c.v[0]);
    EXPECT_EQ(xs, std::vector<double>{480 - (4.0 * text.size() + 3)}) << "flush right, 3 from the edge";
}

// 500 steps of 10 ms are 5 seconds, and 301 / 5 = 60.2. With the repeats at 0 the many frames
// rewrite nothing.
TEST_F(GraphicsScene, A301FramePeriodReads60Point2) {
    writeImages();
    auto t = start({{"_cnt", Dynamic(7)}, {"_Repats", Dynamic(0)}});
    for (int i = 0; i < 301; ++i) drawFrame();
    steps(500);
    EXPECT_EQ(t->_FPS, 60.2);
    // The count begins again with each period. It is read before readout(), which draws a further
    // frame.
    EXPECT_EQ(t->_Frames, 0);
    EXPECT_EQ(readout(t), "60.2 /0x, ea 1 px (7)");
}

// Plain presses change the repeats and shifted ones the divisor. Each is pushed down while already
// at 1, and the divisor's change must leave the repeats alone.
TEST_F(GraphicsScene, UpAndDownHoldTheirCountsAtOne) {
    writeImages();
    auto t = start();
    press("down");
    EXPECT_EQ(t->_Repats, 1);
    press("up");
    press("down");
    EXPECT_EQ(t->_Repats, 1);
    shifted("down");
    EXPECT_EQ(t->_div, 1);
    shifted("up");
    EXPECT_EQ(t->_div, 2);
    EXPECT_EQ(t->_Repats, 1);
    EXPECT_EQ(readout(t), "0 /1x, ea 2 px (0)");
}

// The cases run on one scene and in this order: every case after the first is reached by pressing
// "down" once. 1.5 still goes down to 0.5, but 0.5 stays, so the limit looks at the value before
// the subtraction and a fraction can end below 1.
TEST_F(GraphicsScene, FractionalRepeatsRewriteTheirWholePart) {
    writeImages();
    auto t = start({{"_Repats", Dynamic(2.5)}});
    struct Case {
        double repats;
        int rewrites;
    };
    const Case cases[] = {{2.5, 2}, {1.5, 1}, {0.5, 0}, {0.5, 0}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repats);
        // The first value comes from start(), so no press leads to it.
        if (!first) press("down");
        first = false;
        EXPECT_EQ(t->_Repats, c.repats);
        const auto before = t->_DLit->getVersion();
        drawFrame();
        EXPECT_EQ(t->_DLit->getVersion(), before + c.rewrites);
    }
}

TEST_F(GraphicsScene, RewritesAFrameStopAtTheCapTracedOnce) {
    // An image too small to rewrite: each rewrite asked is one line, and nothing else is done.
    dir.writePng("assets/data/light/diffusetest.png", 1, 1, [](int, int) { return 0xFF000000u; });
    auto t = start({{"_Repats", Dynamic(1e9)}});
    const auto asked = [this] {
        int n = 0;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test;
        // its bool adds 0 or 1.
        for (const auto& l : trace.lines) n += l.rfind("drawtest: ", 0) == 0;
        return n;
    };
    // Leaves out the lines traced by the start, so the difference covers the two frames alone: 2 ×
    // 1000.
    const int before = asked();
    drawFrame();
    drawFrame();
    EXPECT_EQ(asked() - before, 2000);
    EXPECT_EQ(trace.count("Graphics Test Behavior: 1000000000 rewrites a frame asked, 1000 run"), 1);
    // The cap limits what a frame runs, not the stored count. 1e9 + 1 is exact in a double, so
    // equality is a fair test.
    press("up");
    EXPECT_EQ(t->_Repats, 1e9 + 1) << "up still counts";
}

TEST_F(GraphicsScene, TheChainNestsToItsLimitAndIsDrawnAndFreed) {
    writeImages();
    auto t = start();
    // One press nests 1000 copies, each inside the one before, so the layer itself gains a single
    // child.
    press("4");
    ASSERT_EQ(onLayer().size(), 2u) << "the shown image and the chain's first copy";
    const auto first = onLayer()[1];
    int depth = 0;
    // Walks down one copy per round and ends at the copy that has no copy among its children.
    for (std::shared_ptr<BitmapWrapper> at = first; at;) {
        ++depth;
        std::shared_ptr<BitmapWrapper> next;
        for (const auto& child : at->getChildren())
            if (auto w = std::dynamic_pointer_cast<BitmapWrapper>(child)) next = w;
        at = next;
    }
    EXPECT_EQ(depth, 1000);
    EXPECT_EQ(t->_pinst->getParent() != nullptr, true);
    // Twenty more presses make 21. The 20th in all reaches 20 × 1000 = 20000, so the last one may
    // only trace the limit and must leave the depth as it is.
    for (int i = 1; i < 21; ++i) press("4");
    EXPECT_EQ(t->chainDepth(), 20000);
    EXPECT_EQ(trace.count("Chain depth limit 20000"), 1) << "the 21st press is refused";
    // The whole chain under the stage: drawn as deep as the display list goes, then freed.
    stage->addChild(layer0());
    stage->render();
    stage->removeChild(layer0());
    // The behaviour's own handles into the chain are cleared before the layer lets its children
    // go, so neither of them keeps a copy in use.
    t->_pinst = nullptr;
    t->_inst = nullptr;
    layer0()->removeChildren();
}

// Each "5" adds 1000 copies, so two presses and the shown image make 2001 children on the layer.
TEST_F(GraphicsScene, FiveAddsAFlatSetAndSixRestacksItByHeight) {
    writeImages();
    auto t = start();
    press("6");
    EXPECT_EQ(onLayer().size(), 1u) << "six before five: nothing";
    press("5");
    press("5");
    EXPECT_EQ(onLayer().size(), 2001u);
    ASSERT_TRUE(t->_SortedChildren.getArray());
    EXPECT_EQ(t->_SortedChildren.getArray()->size(), 2000u);
    EXPECT_TRUE(t->_redraw);
    // Two copies at one height: the earlier added must end above the later.
    const auto list = t->_SortedChildren.getArray();
    // Index 10 was added before index 20. Giving both the same y forces a tie, which the generated
    // heights might not contain.
    auto a = std::dynamic_pointer_cast<BitmapWrapper>((*list)[10].getObject());
    auto b = std::dynamic_pointer_cast<BitmapWrapper>((*list)[20].getObject());
    b->setY(a->getY());
    press("6");
    const auto children = layer0()->getChildren();
    // Covers the 2000 copies and stops short of the shown image at index 2000, which is not sorted
    // by height. Heights are compared by their whole part, so copies that differ only in the
    // fraction may stand in either order.
    for (std::size_t i = 0; i + 1 < 2000; ++i)
        ASSERT_GE(std::trunc(children[i]->getY()), std::trunc(children[i + 1]->getY())) << "bottom first, by descending y";
    // A higher child index is drawn later and so lies above.
    EXPECT_GT(layer0()->getChildIndex(a), layer0()->getChildIndex(b));
    EXPECT_EQ(layer0()->getChildIndex(onLayer().back()), layer0()->getNumChildren() - 1)
        << "the shown image stays on top";
}

// The images are left unwritten on purpose. Raising the repeats and drawing again shows that no
// rewrite is even attempted, since each attempt would trace a line with "drawtest".
TEST_F(GraphicsScene, WithoutTheDiffuseImageTheReadoutSaysSo) {
    auto t = start();
    EXPECT_FALSE(t->_DLit);
    EXPECT_TRUE(onLayer().empty());
    EXPECT_EQ(readout(t), "Missing light/diffusetest.png");
    press("up");
    drawFrame();
    for (const auto& l : trace.lines) EXPECT_EQ(l.find("drawtest"), std::string::npos) << l;
}

// Scene 6 is the console; the request is recorded at the press, without waiting for the fade to
// end.
TEST_F(GraphicsScene, EscapeFadesToTheConsole) {
    start();
    press("escape");
    EXPECT_EQ(switches(), std::vector<int>{6});
}

}  // namespace
