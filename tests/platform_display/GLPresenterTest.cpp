// The GL path under Xvfb with Mesa's software rasteriser, compared with the headless buffer.
#include "platform/display/Bitmap.h"
#include "platform/display/CustomDisplayObject.h"
#include "platform/display/GLFrame.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLApi.h"
#include "platform/gl/GLPresenter.h"
#include "platform/gl/GLUtil.h"
#include "../support/XvfbGL.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

using namespace platform::display;
using platform::gl::GLPresenter;
using platform::gl::GLUtil;

namespace {

// Adds a shared scene to the fixture that opens the window and supplies readBack and headless, so
// that what the window shows can be compared with the stage's own buffer.
class XvfbTest : public testsupport::XvfbGLTest {
protected:
    // The bitmaps overlap on purpose: a covers columns 1 to 3 in rows 0 and 1, and the
    // half-transparent b covers columns 2 and 3 in rows 1 and 2. They blend at (2, 1) and (3, 1).
    // The blue square sits in the bottom right corner, so a flipped or shifted picture shows.
    static std::shared_ptr<Stage> scene(int w, int h) {
        auto stage = std::make_shared<Stage>(w, h, 0x203040);
        auto a = std::make_shared<Bitmap>(std::make_shared<BitmapData>(3, 2, true, 0xFFFF8000));
        a->setX(1);
        auto b = std::make_shared<Bitmap>(std::make_shared<BitmapData>(2, 2, true, 0x8000FF00));
        b->setX(2);
        b->setY(1);
        auto s = std::make_shared<Shape>();
        s->getGraphics()->beginFill(0x0000FF);
        s->getGraphics()->drawRect(w - 2, h - 2, 2, 2);
        stage->addChild(a);
        stage->addChild(b);
        stage->addChild(s);
        return stage;
    }
};

// Stands in for an object that draws with GL itself. It keeps a copy of the frame it was given, so
// the test can check it after the present call.
struct GreenPass : CustomDisplayObject {
    int calls = 0;
    GLFrame seen;
    void renderGL(const GLFrame& frame) override {
        ++calls;
        seen = frame;
        // glClear ignores the viewport but obeys the scissor box, so the box confines the green to
        // the stage area. The test is switched off again because it would clip whatever is drawn
        // next.
        glEnable(GL_SCISSOR_TEST);
        glScissor(frame.viewportX, frame.viewportY, frame.viewportWidth, frame.viewportHeight);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
};

}  // namespace

TEST_F(XvfbTest, PresentedFrameEqualsTheHeadlessBuffer) {
    open(8, 6);
    auto stage = scene(8, 6);
    GLPresenter presenter(window);
    presenter.attach(*stage);
    stage->render();
    presenter.present(*stage, GLPresenter::Placement());
    EXPECT_EQ(readBack(8, 6), headless(*stage));
    // A second frame reuses the texture (sub-image upload) and shows the change.
    std::static_pointer_cast<Bitmap>(stage->getChildAt(0))->getBitmapData()->setPixel32(0, 0, 0xFFFFFFFF);
    // The edit is to pixel (0, 0) of the first bitmap, which stands at x = 1, so the white shows
    // at stage pixel (1, 0).
    stage->render();
    presenter.present(*stage, GLPresenter::Placement());
    EXPECT_EQ(readBack(8, 6), headless(*stage));
}

TEST_F(XvfbTest, LetterboxScalesAndMasksTheBars) {
    open(16, 8);
    auto stage = scene(4, 3);
    GLPresenter presenter(window);
    // The window allows 16 / 4 = 4 across but only 8 / 3 = 2.67 down, which becomes 2. The picture
    // is then 8 by 6, leaving (16 - 8) / 2 = 4 columns and (8 - 6) / 2 = 1 row on each side.
    const auto place = GLPresenter::letterbox(4, 3, 16, 8, true);
    EXPECT_EQ(place.scaleX, 2);
    EXPECT_EQ(place.offsetX, 4);
    EXPECT_EQ(place.offsetY, 1);
    stage->render();
    presenter.present(*stage, place);
    const auto shown = readBack(16, 8);
    const auto ref = headless(*stage);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 4 && x < 12 && y >= 1 && y < 7;
            // Maps a window pixel back to the stage pixel it enlarges. For (10, 5) that is row 2,
            // column 3, so index 2 * 4 + 3 = 11, the last pixel of the 4 by 3 stage. Outside the
            // picture the bars are opaque black.
            const uint32_t want = inside ? ref[static_cast<std::size_t>(((y - 1) / 2) * 4 + (x - 4) / 2)] : 0xFF000000u;
            ASSERT_EQ(shown[static_cast<std::size_t>(y * 16 + x)], want) << x << "," << y;
        }
    }
}

TEST_F(XvfbTest, PassesRunBetweenTheStageAndTheOverlay) {
    open(4, 2);
    auto stage = std::make_shared<Stage>(4, 2, 0xFF0000);
    auto pass = std::make_shared<GreenPass>();
    auto mask = std::make_shared<Bitmap>(std::make_shared<BitmapData>(1, 2, true, 0xFF0000FF));
    mask->setX(3);
    // The pass comes before the mask in child order, which puts the mask in the overlay drawn
    // after the pass.
    stage->addChild(pass);
    stage->addChild(mask);
    GLPresenter presenter(window);
    presenter.attach(*stage);
    stage->render();
    presenter.present(*stage, GLPresenter::Placement());
    EXPECT_EQ(pass->calls, 1);
    EXPECT_NE(pass->seen.stageTexture, 0u);
    EXPECT_EQ(pass->seen.viewportWidth, 4);
    const auto shown = readBack(4, 2);
    // The pass painted the stage area green; the mask after it lands on top.
    EXPECT_EQ(shown, (std::vector<uint32_t>{0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF,
                                            0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF}));
}

TEST_F(XvfbTest, TextureLimitFromTheCard) {
    open(2, 2);
    // GLUtil keeps its limit between calls, so it is reset before the test and again at the end to
    // keep the value from reaching other tests.
    GLUtil::reset();
    std::vector<std::string> traces;
    GLUtil::initialize([&](const std::string& t) { traces.push_back(t); });
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].rfind("GL value of MAX_TEXTURE_SIZE: ", 0), 0u);
    const auto reported = GLUtil::queryMaxTextureSize();
    ASSERT_TRUE(reported);
    EXPECT_EQ(GLUtil::getTextureMaxSize(), GLUtil::textureLimitFrom(reported));
    GLUtil::initialize([&](const std::string& t) { traces.push_back(t); });
    EXPECT_EQ(traces.size(), 1u);  // once per run
    GLUtil::reset();
}

TEST(GLUtilTest, LimitRuleAndHeadlessQuery) {
    struct Case { std::optional<int> reported; int limit; };
    // The limit is half of the reported size, rounded down and held to 4096: 8193 gives 4096, 2049
    // gives 1024, 3 gives 1. No reported size gives 0.
    const Case cases[] = {{16384, 4096}, {8193, 4096}, {4096, 2048}, {2049, 1024}, {3, 1}, {std::nullopt, 0}};
    for (const auto& c : cases) EXPECT_EQ(GLUtil::textureLimitFrom(c.reported), c.limit);
    GLUtil::reset();
    std::string trace;
    GLUtil::initialize([&](const std::string& t) { trace = t; });
    EXPECT_EQ(trace, "GL value of MAX_TEXTURE_SIZE: null");
    EXPECT_EQ(GLUtil::getTextureMaxSize(), 0);
    GLUtil::reset();
    auto tex = GLUtil::createNewTexture(8);
    EXPECT_EQ(tex->getWidth(), 8);
    EXPECT_FALSE(tex->isReadable());
    BitmapData frame(2, 2);
    // With true, the upload gives up the readable state of the bitmap.
    GLUtil::uploadTexture(frame, true);
    EXPECT_FALSE(frame.isReadable());
    EXPECT_EQ(frame.getPixel32(0, 0), 0xFFFFFFFFu);  // still drawable
}
