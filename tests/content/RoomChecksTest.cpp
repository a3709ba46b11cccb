// The build's checks of the room exits, on a copy of the HUD test game given an exit tile type
// and a "Grid Scene Exit" on its scene, then one fault each: a "Direction" that is no side, exit
// records without six fields, with a field that is no whole number, a side none of 8, 6, 2, 4 or
// no room; the same given as a map's values; an exit tile's action trigger without a prompt. Each names the file, the line and what is wrong.
#include "ContentFixture.h"

#include "Build.h"
#include "Fields.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

using namespace contenttest;

namespace roomchecks {

// The exits' behaviours ("Action Trigger" the HUD test game declares itself).
const char* const EXIT_BEHAVIORS = R"(
[[behavior]]
id = 323
name = "Exit Tile Behavior"
class = "scripts.Design_323_323_ExitTileBehavior"
type = "actor"

[[behavior.attribute]]
id = 0
name = "_Direction"
fullname = "Direction"
type = "number"
default = 0

[[behavior]]
id = 325
name = "Grid Scene Exit"
class = "scripts.Design_325_325_GridSceneExit"
type = "scene"

[[behavior.attribute]]
id = 0
name = "ExitDataString"
fullname = "Exit Data String"
type = "text"
default = ""

)";

const char* const EXIT_TILE = R"(
[[actortype]]
id = 4200
name = "RoomsExitTile"
sprite = "HudBar"
body = "static"

[[actortype.behavior]]
behavior = "Exit Tile Behavior"
values = { Direction = 8 }

[[actortype.behavior]]
behavior = "Action Trigger"
values = { "Prompt String" = "Open the door" }
)";

const char* const SCENE_EXITS = R"([[behavior]]
behavior = "Grid Scene Exit"
values = { "Exit Data String" = "8,5,0,Vault,1,0|4,3,1,Cellar,-1,0" }

)";

struct RoomFault {
    const char* name;
    const char* file;
    const char* find;
    const char* replace;
    const char* message;  // a part of the message after "file:line:"
};

const RoomFault kRoomFaults[] = {
    {"ADirectionThatIsNoSide", "actortypes.toml", "Direction = 8", "Direction = 5",
     "exit tile \"Direction\" must be a side the exits know: 8 (north), 6 (east), 2 (south) or 4 (west)"},
    {"FiveFields", "scenes/232-hud.toml", "8,5,0,Vault,1,0|", "8,5,0,Vault,1|",
     "\"Exit Data String\" record 1 \"8,5,0,Vault,1\" must have six fields"},
    {"AColumnThatIsNoNumber", "scenes/232-hud.toml", "|4,3,1,", "|4,x,1,",
     "record 2 \"4,x,1,Cellar,-1,0\": field 2 \"x\" is no whole number"},
    {"AFractionalOffset", "scenes/232-hud.toml", "Vault,1,0", "Vault,1.5,0", "field 5 \"1.5\" is no whole number"},
    {"ASideOfNoExit", "scenes/232-hud.toml", "8,5,0,Vault", "7,5,0,Vault", "side 7 is none of 8, 6, 2, 4"},
    {"NoRoom", "scenes/232-hud.toml", "Vault", "", "record 1 \"8,5,0,,1,0\": no room named"},
    {"AKeyedTileWithoutAPrompt", "actortypes.toml", "values = { \"Prompt String\" = \"Open the door\" }", "",
     "exit tile \"RoomsExitTile\": its \"Action Trigger\" needs a prompt"},
    // Values a map gives as texts pass the same checks.
    {"AMapPlacementOfNoSide", "iso/maps/HudRoom.toml", "at = [6, 6, 0]",
     "at = [6, 6, 0]\n\n[[place.value]]\nbehavior = \"Exit Tile Behavior\"\nattribute = \"_Direction\"\n"
     "tag = \"number\"\ntext = \"3\"",
     "exit tile \"Direction\" must be a side the exits know"},
    {"AMapPlacementsRecords", "iso/maps/HudRoom.toml", "at = [6, 6, 0]",
     "at = [6, 6, 0]\n\n[[place.value]]\nbehavior = \"Grid Scene Exit\"\nattribute = \"ExitDataString\"\n"
     "text = \"8,5,0,Vault\"",
     "record 1 \"8,5,0,Vault\" must have six fields"},
};

class RoomChecks : public ::testing::TestWithParam<RoomFault> {
protected:
    void SetUp() override {
        copyTree(std::string(ORVINT_TEST_DATA_DIR) + "/content/hud", dir.path());
        ASSERT_TRUE(editFile(dir / "behaviors.toml", "", EXIT_BEHAVIORS));
        ASSERT_TRUE(editFile(dir / "actortypes.toml", "", EXIT_TILE));
        ASSERT_TRUE(editFile(dir / "scenes/232-hud.toml", "[[behavior]]\nbehavior = \"HUD Behavior\"",
                             std::string(SCENE_EXITS) + "[[behavior]]\nbehavior = \"HUD Behavior\""));
    }
    Scratch dir;
};

TEST_P(RoomChecks, RefuseTheFaultByName) {
    const RoomFault& c = GetParam();
    ASSERT_TRUE(editFile(dir / c.file, c.find, c.replace)) << "the content lacks: " << c.find;
    try {
        gamedata::loadContent(dir.path().string());
        FAIL() << "no error for " << c.name;
    } catch (const gamedata::SourceError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind(std::string(c.file) + ":", 0), 0u) << what;
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RoomChecks, ::testing::ValuesIn(kRoomFaults),
                         [](const auto& info) { return std::string(info.param.name); });

class RoomChecksPass : public RoomChecks {};

TEST_F(RoomChecksPass, ExitsOfKnownSidesAndWholeRecords) {
    EXPECT_NO_THROW(gamedata::loadContent(dir.path().string()));
    ASSERT_TRUE(editFile(dir / "scenes/232-hud.toml", "8,5,0,Vault,1,0|4,3,1,Cellar,-1,0", ""));
    EXPECT_NO_THROW(gamedata::loadContent(dir.path().string())) << "no records at all";
}

}  // namespace roomchecks
