// Every effect scene 43 offers builds on a real GL context (Mesa under an Xvfb of our own): the
// eleven built-in ones and the two files of the test game under "assets/data/". A program that
// does not build, or a file that is missing or not a shader document, would leave the pass
// drawing its input unchanged; the scene would show nothing for that pick.
#include "../support/TraceRecorder.h"
// XvfbGL.h uses BitmapData without including it.
#include "platform/display/BitmapData.h"
#include "../support/XvfbGL.h"

#include "com/quorbel/graphics/shaders/BasicShader.h"
#include "com/quorbel/graphics/shaders/PostProcess.h"
#include "platform/io/Files.h"
#include "scripts/enginetest/TransitionsTest.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using scripts::enginetest::TransitionsTest;

class TransitionsEffectsGL : public testsupport::XvfbGLTest {
protected:
    void SetUp() override {
        XvfbGLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        previous = platform::io::Files::gameDirectory();
        platform::io::Files::setGameDirectory(std::string(ORVINT_TESTGAMES_DIR) + "/transitions");
        open(64, 48, "effects");
    }
    void TearDown() override {
        if (!previous.empty()) platform::io::Files::setGameDirectory(previous);
        XvfbGLTest::TearDown();
    }
    std::filesystem::path previous;
};

TEST_F(TransitionsEffectsGL, EveryEffectOfTheSceneBuildsItsProgram) {
    for (std::size_t i = 0; i < TransitionsTest::EFFECT_COUNT; ++i) {
        const auto& kind = TransitionsTest::EFFECTS[i];
        SCOPED_TRACE(kind.name);
        testsupport::TraceRecorder trace;
        const auto effect = kind.make();
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(effect->model, nullptr);
        EXPECT_TRUE(effect->model->hasGL());
        EXPECT_TRUE(effect->model->isLinked());
        EXPECT_TRUE(trace.lines.empty()) << trace.lines.front();
    }
}

}  // namespace
