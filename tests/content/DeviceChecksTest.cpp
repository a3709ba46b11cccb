// The build's checks of the world devices, on copies of the devices test game with one fault
// each: a lit wall's or floor's image flag on without its type, a light's world flag that names
// no game attribute or one starting at neither 0 nor 1, a spawn point without "Spawn This" or
// with a poll of 0 seconds. Each names the file and what is wrong.
#include "ContentFixture.h"

#include "Build.h"
#include "Fields.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

using namespace contenttest;

namespace devicechecks {

struct DeviceFault {
    const char* name;
    const char* file;  // the file edited
    const char* find;
    const char* replace;
    const char* at;       // the file the message names
    const char* message;  // a part of the message after "file:line:"
};

const DeviceFault kFaults[] = {
    {"WallImageFlagWithoutItsType", "actortypes.toml", "values = { Left = \"Device Light Image\", ", "values = { ",
     "actortypes.toml", "actor type \"Device Lit Wall\": \"Use Left\" is on but \"Left\" names no actor type"},
    {"FloorNotStaticWithoutImages", "actortypes.toml", "values = { \"32 Light Level Static\" = true }",
     "values = { \"32 Light Level Static\" = false }", "actortypes.toml",
     "\"Use Ambient\" is on but \"Ambient\" names no actor type"},
    {"LightFlagStartingAt2", "game.toml", "\"Device Lamp Flag\" = 1", "\"Device Lamp Flag\" = 2", "actortypes.toml",
     "\"Flag Name\" \"Device Lamp Flag\" names a game attribute that starts at neither 0 nor 1"},
    {"LightFlagStartingTrue", "game.toml", "\"Device Lamp Flag\" = 1", "\"Device Lamp Flag\" = true",
     "actortypes.toml", "starts at neither 0 nor 1"},
    {"LightFlagNamingNoAttribute", "actortypes.toml", "\"Flag Name\" = \"Device Lamp Flag\"",
     "\"Flag Name\" = \"Nobody's Flag\"", "actortypes.toml", "\"Flag Name\" \"Nobody's Flag\" names no game attribute"},
    {"SpawnPointWithoutAType", "actortypes.toml", "values = { \"Spawn This\" = \"Crawler\", ", "values = { ",
     "actortypes.toml", "actor type \"Device Spawn Point\": the spawn point has no \"Spawn This\" actor type"},
    {"SpawnPollOfZero", "actortypes.toml", "\"Spawn Probability\" = 0.02 }",
     "\"Spawn Probability\" = 0.02, \"Spawn Poll Resolution\" = 0 }", "actortypes.toml",
     "\"Spawn Poll Resolution\" must be above 0 seconds"},
};

class DeviceChecks : public ::testing::TestWithParam<DeviceFault> {};

std::string devicesGame() { return std::string(ORVINT_TEST_DATA_DIR) + "/content/devices"; }

TEST_P(DeviceChecks, RefuseTheFaultByName) {
    const DeviceFault& c = GetParam();
    Scratch dir;
    copyTree(devicesGame(), dir.path());
    ASSERT_TRUE(editFile(dir / c.file, c.find, c.replace)) << "the content lacks: " << c.find;
    try {
        gamedata::loadContent(dir.path().string());
        FAIL() << "no error for " << c.name;
    } catch (const gamedata::SourceError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind(std::string(c.at) + ":", 0), 0u) << what;
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DeviceChecks, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceChecksPass, TheDevicesTestGameAsItIsAndAStaticWallWithoutImages) {
    Scratch dir;
    copyTree(devicesGame(), dir.path());
    EXPECT_NO_THROW(gamedata::loadContent(dir.path().string()));
    ASSERT_TRUE(editFile(dir / "actortypes.toml",
                         "values = { Left = \"Device Light Image\", \"Left Shadow\" = \"Device Light Image\", Right = "
                         "\"Device Light Image\", \"Right Shadow\" = \"Device Light Image\" }",
                         "values = { \"32 Light Level Static\" = true }"));
    EXPECT_NO_THROW(gamedata::loadContent(dir.path().string())) << "static lighting takes no images";
}

}  // namespace devicechecks
