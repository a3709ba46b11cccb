// The first scene: the engine made at the start enters the scene its root names (by default the
// configured first scene, initSceneID 900 in the engine's test game), and the program's root
// names what the command line asks for (--scene ID; --headless for the test scenes).
#include "../support/EngineTestSupport.h"
#include "Universal.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Scene.h"
#include "platform/app/ProgramOptions.h"
#include "platform/io/Files.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace {

using platform::app::ProgramOptions;

void setCommandLine(std::vector<const char*> args) {
    args.insert(args.begin(), "orvint");
    ProgramOptions::setCurrent(ProgramOptions::parse(static_cast<int>(args.size()), args.data()));
}

class FirstScene : public ::testing::Test {
protected:
    void SetUp() override {
        previous = platform::io::Files::gameDirectory();
        platform::io::Files::setGameDirectory(std::string(ORVINT_TESTGAMES_DIR) + "/engine");
        com::quorbel::Config::load();
        ASSERT_EQ(com::quorbel::Config::state().initSceneID, 900);
    }
    void TearDown() override {
        ProgramOptions::setCurrent(ProgramOptions());
        platform::io::Files::setGameDirectory(previous);
    }
    std::filesystem::path previous;
};

struct EngineCase {
    const char* name;
    std::optional<int> rootScene;  // what the test root names; none: the root's default
    std::vector<const char*> commandLine;
    int entered;
};

class EngineFirstScene : public FirstScene, public ::testing::WithParamInterface<EngineCase> {};

// One engine per case: the game data is read once per run of the program.
TEST_P(EngineFirstScene, TheEngineEntersTheSceneItsRootNames) {
    const EngineCase& c = GetParam();
    setCommandLine(c.commandLine);
    auto root = std::make_shared<testsupport::TestRoot>();
    root->scene = c.rootScene;
    auto engine = std::make_shared<com::quorbel::Engine>(root.get());
    ASSERT_NE(engine->scene, nullptr);
    EXPECT_EQ(engine->scene->ID, c.entered);
    engine->cleanup();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, EngineFirstScene,
    ::testing::Values(EngineCase{"Configured", std::nullopt, {}, 900}, EngineCase{"Named", 901, {}, 901},
                      // A scene the game does not have: the engine's own fallback, the configured
                      // first scene.
                      EngineCase{"Unknown", 77, {}, 900},
                      // The command line reaches the engine only through the root.
                      EngineCase{"CommandLineAlone", std::nullopt, {"--scene", "904"}, 900},
                      EngineCase{"RootOverCommandLine", 901, {"--scene", "904"}, 901}),
    [](const ::testing::TestParamInfo<EngineCase>& info) { return std::string(info.param.name); });

TEST_F(FirstScene, TheProgramsRootNamesWhatTheCommandLineAsks) {
    struct Case {
        std::vector<const char*> commandLine;
        int firstScene;
        bool headless;
        bool asked;
    };
    const Case cases[] = {
        {{}, 900, false, false},
        {{"--scene", "901"}, 901, false, true},
        {{"--scene=904", "--headless"}, 904, true, true},
        {{"--headless"}, 900, true, false},
        // Passed on as asked: refusing it is the engine's to do.
        {{"--scene", "77"}, 77, false, true},
    };
    Universal root;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.commandLine));
        setCommandLine(c.commandLine);
        EXPECT_EQ(root.firstScene(), c.firstScene);
        EXPECT_EQ(root.isHeadless(), c.headless);
        EXPECT_EQ(root.firstSceneAsked(), c.asked);
    }
}

// A scene the game does not have is a usage error naming the scenes it has, not the engine's
// fallback to the configured first scene (that fallback stays for a switch to such a scene).
TEST_F(FirstScene, ASceneAskedForThatTheGameLacksIsRefused) {
    auto root = std::make_shared<testsupport::TestRoot>();
    root->scene = 77;
    root->sceneAsked = true;
    try {
        auto engine = std::make_shared<com::quorbel::Engine>(root.get());
        ADD_FAILURE() << "started in scene " << (engine->scene ? engine->scene->ID : -1);
    } catch (const ProgramOptions::UsageError& e) {
        EXPECT_STREQ(e.what(), "--scene 77: the game has no scene 77 (its scenes: 900, 901, 902, 903, 904)");
    }
}

}  // namespace
