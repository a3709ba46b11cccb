// --scene ID: the engine made at the start enters that scene in place of the configured first
// scene (initSceneID 900 in the engine's test game).
#include "../support/EngineTestSupport.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Scene.h"
#include "platform/app/ProgramOptions.h"
#include "platform/io/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using platform::app::ProgramOptions;

struct Case {
    const char* name;
    std::vector<const char*> args;
    int entered;
};

// One engine per case: the game data is read once per run of the program.
class EngineGame : public ::testing::Test {
protected:
    void SetUp() override {
        previous = platform::io::Files::gameDirectory();
        platform::io::Files::setGameDirectory(std::string(ORVINT_TESTGAMES_DIR) + "/engine");
        com::quorbel::Config::load();
    }
    void TearDown() override {
        ProgramOptions::setCurrent(ProgramOptions());
        platform::io::Files::setGameDirectory(previous);
    }
    std::filesystem::path previous;
};

class SceneOption : public EngineGame, public ::testing::WithParamInterface<Case> {};

TEST_P(SceneOption, TheEngineStartsInTheSceneTheCommandLineNames) {
    const Case& c = GetParam();
    ASSERT_EQ(com::quorbel::Config::state().initSceneID, 900);
    ProgramOptions::setCurrent(ProgramOptions::parse(static_cast<int>(c.args.size()), c.args.data()));
    auto root = std::make_shared<testsupport::TestRoot>();
    auto engine = std::make_shared<com::quorbel::Engine>(root.get());
    ASSERT_NE(engine->scene, nullptr);
    EXPECT_EQ(engine->scene->ID, c.entered);
    engine->cleanup();
}

INSTANTIATE_TEST_SUITE_P(Starts, SceneOption,
                         ::testing::Values(Case{"NoSwitch", {"orvint"}, 900},
                                           Case{"Separate", {"orvint", "--scene", "901"}, 901},
                                           Case{"Joined", {"orvint", "--scene=904"}, 904}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A scene the game does not have is a usage error naming the scenes it has, not the engine's
// fallback to the configured first scene (that fallback stays for a switch to such a scene).
TEST_F(EngineGame, ASceneIdTheGameHasNoSceneForIsRefused) {
    const char* args[] = {"orvint", "--scene", "77"};
    ProgramOptions::setCurrent(ProgramOptions::parse(3, args));
    auto root = std::make_shared<testsupport::TestRoot>();
    try {
        auto engine = std::make_shared<com::quorbel::Engine>(root.get());
        ADD_FAILURE() << "started in scene " << (engine->scene ? engine->scene->ID : -1);
    } catch (const ProgramOptions::UsageError& e) {
        EXPECT_STREQ(e.what(), "--scene 77: the game has no scene 77 (its scenes: 900, 901, 902, 903, 904)");
    }
}

}  // namespace
