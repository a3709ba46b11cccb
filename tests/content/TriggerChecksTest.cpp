// The build's checks of trigger tiles and doors, on a copy of the HUD test game given a tile type
// and a door type, then one fault each: a tile without its "Action Trigger", an event "Star Tile
// Manager" lacks, a "GetItem" letter outside "A" to "P", an "OpenDoor" without flag or key, a door
// without "Door Name" or "Open Type". Each names the file and what is wrong.
#include "ContentFixture.h"

#include "Build.h"
#include "Fields.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace contenttest;

namespace triggerchecks {

// The tiles' and doors' behaviours ("Action Trigger" the HUD test game declares itself).
const char* const BEHAVIORS = R"(
[[behavior]]
id = 4400
name = "Star Tile Behavior"
class = "scripts.Design_332_332_StarTileBehavior"
type = "actor"

[[behavior.attribute]]
id = 0
name = "Event"
fullname = "Event"
type = "text"

[[behavior.attribute]]
id = 1
name = "Value1"
fullname = "Value 1"
type = "text"

[[behavior.attribute]]
id = 2
name = "Value5"
fullname = "Value 5"
type = "text"

[[behavior]]
id = 4402
name = "Door Behavior"
class = "scripts.Design_557_557_DoorBehavior"
type = "actor"

[[behavior.attribute]]
id = 0
name = "DoorName"
fullname = "Door Name"
type = "text"

[[behavior.attribute]]
id = 1
name = "_OpenType"
fullname = "Open Type"
type = "actortype"
)";

const char* const TRIGGER_TYPES = R"(
[[actortype]]
id = 4400
name = "TrigChest"
sprite = "HudLever"
body = "static"

[[actortype.behavior]]
behavior = "Star Tile Behavior"
values = { Event = "GetItem", Value1 = "D" }

[[actortype.behavior]]
behavior = "Action Trigger"

[[actortype]]
id = 4401
name = "TrigKeyTile"
sprite = "HudLever"
body = "static"

[[actortype.behavior]]
behavior = "Star Tile Behavior"
values = { Event = "OpenDoor", Value1 = "Cellar Door", Value5 = "Has Key 1" }

[[actortype.behavior]]
behavior = "Action Trigger"

[[actortype]]
id = 4402
name = "TrigDoor"
sprite = "HudLever"
body = "static"

[[actortype.behavior]]
behavior = "Door Behavior"
values = { DoorName = "Cellar Door", _OpenType = "HudLever" }
)";

const char* const ATTRIBUTES = "Title = \"hud\"\n\"Cellar Door\" = 1\n";

struct TriggerFault {
    const char* name;
    const char* file;
    const char* find;
    const char* replace;
    const char* message;  // a part of the message after "file:line:"
};

const TriggerFault kTriggerFaults[] = {
    {"TileWithoutActionTrigger", "actortypes.toml",
     "values = { Event = \"GetItem\", Value1 = \"D\" }\n\n[[actortype.behavior]]\nbehavior = \"Action Trigger\"\n",
     "values = { Event = \"GetItem\", Value1 = \"D\" }\n",
     "actor type \"TrigChest\" carries \"Star Tile Behavior\" without \"Action Trigger\""},
    {"UnknownEvent", "actortypes.toml", "Event = \"GetItem\"", "Event = \"OpenChest\"",
     "\"Star Tile Behavior\" event \"OpenChest\" is none of the events of \"Star Tile Manager\""},
    {"NoEvent", "actortypes.toml", "Event = \"GetItem\", ", "",
     "\"Star Tile Behavior\" event \"\" is none of the events"},
    {"LowerCaseLetter", "actortypes.toml", "Value1 = \"D\"", "Value1 = \"d\"",
     "\"GetItem\" item letter \"d\" is not one of \"A\" to \"P\""},
    {"LetterBeyondP", "actortypes.toml", "Value1 = \"D\"", "Value1 = \"Q\"", "item letter \"Q\""},
    {"TwoLetters", "actortypes.toml", "Value1 = \"D\"", "Value1 = \"AB\"", "item letter \"AB\""},
    {"OpenDoorWithoutFlag", "actortypes.toml", "Value1 = \"Cellar Door\", ", "",
     "\"OpenDoor\" names no door flag"},
    {"OpenDoorWithoutKey", "actortypes.toml", ", Value5 = \"Has Key 1\"", "", "\"OpenDoor\" names no key attribute"},
    {"DoorWithoutName", "actortypes.toml", "DoorName = \"Cellar Door\", ", "", "\"Door Behavior\" names no \"Door Name\""},
    {"DoorWithoutOpenType", "actortypes.toml", ", _OpenType = \"HudLever\"", "", "\"Door Behavior\" has no \"Open Type\""},
};

std::string hudGameDir() { return std::string(ORVINT_TEST_DATA_DIR) + "/content/hud"; }

void append(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::app);
    out << text;
}

// The HUD game with the trigger pieces added.
void prepareTriggers(Scratch& dir) {
    copyTree(hudGameDir(), dir.path());
    append(dir / "behaviors.toml", BEHAVIORS);
    append(dir / "actortypes.toml", TRIGGER_TYPES);
    ASSERT_TRUE(editFile(dir / "game.toml", "Title = \"hud\"\n", ATTRIBUTES));
}

class TriggerChecks : public ::testing::TestWithParam<TriggerFault> {};

TEST_P(TriggerChecks, RefuseTheFaultByName) {
    const TriggerFault& c = GetParam();
    Scratch dir;
    prepareTriggers(dir);
    ASSERT_TRUE(editFile(dir / c.file, c.find, c.replace)) << "the content lacks: " << c.find;
    try {
        gamedata::loadContent(dir.path().string());
        FAIL() << "no error for " << c.name;
    } catch (const gamedata::SourceError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind(std::string("actortypes.toml") + ":", 0), 0u) << what;
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TriggerChecks, ::testing::ValuesIn(kTriggerFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerChecksPass, TilesAndDoorsAsTheyShouldBe) {
    Scratch dir;
    prepareTriggers(dir);
    EXPECT_NO_THROW(gamedata::loadContent(dir.path().string()));
}

}  // namespace triggerchecks
