// The build's checks of the HUD's actors, on copies of the HUD test game with one fault each: a
// card, button, highlight or tab frame outside group 12, a bar or the weapon icon outside group
// 16, a bar whose "Update Bar Event" is none of its seven, an object action no object action
// knows, a chest whose flag the game never sets. Each names the file and what is wrong.
#include "ContentFixture.h"

#include "Build.h"
#include "Fields.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

using namespace contenttest;

namespace hudchecks {

struct HudFault {
    const char* name;
    const char* file;
    const char* find;
    const char* replace;
    const char* message;  // a part of the message after "file:line:"
};

const HudFault kHudFaults[] = {
    {"CardOutsideTheInterfaceGroup", "actortypes.toml", "name = \"HudItemCard\"\npausable = false\nsprite = \"HudCard\"\ngroup = \"HudInterface\"",
     "name = \"HudItemCard\"\npausable = false\nsprite = \"HudCard\"\ngroup = \"HudActors\"",
     "actor type \"HudItemCard\" is an interface actor of the HUD (a card, button, highlight or tab frame): its group "
     "must be 12, where the HUD finds them, not 16"},
    {"HighlightInTheActorsGroup", "actortypes.toml",
     "name = \"HudButtonHighlight\"\npausable = false\nsprite = \"HudHighlight\"\ngroup = \"HudInterface\"\n",
     "name = \"HudButtonHighlight\"\npausable = false\nsprite = \"HudHighlight\"\n",
     "actor type \"HudButtonHighlight\" is an interface actor of the HUD"},
    {"BarOutsideTheHudGroup", "actortypes.toml", "name = \"HudMVBar\"\npausable = false\nsprite = \"HudBar\"\ngroup = \"HudActors\"",
     "name = \"HudMVBar\"\npausable = false\nsprite = \"HudBar\"\ngroup = \"HudInterface\"",
     "actor type \"HudMVBar\" is a HUD actor (a bar or the weapon icon): its group must be 16, which the HUD hides and "
     "shows, not 12"},
    {"AnUnknownBarEvent", "actortypes.toml", "_UpdateBarEvent = \"UpdateMV\"", "_UpdateBarEvent = \"UpdatePct\"",
     "\"Update Bar Event\" \"UpdatePct\" is none of the bar's update events"},
    {"AnActionNoObjectActionKnows", "iso/actors.toml", "actions = \"drink,stats\"", "actions = \"drink,wear,stats\"",
     "the action \"wear\" is none of the object actions disarm, drink, equip, open, read, remove, skills, stats, take, "
     "use: its button would report OA00"},
    {"TheLampsLightAction", "iso/actors.toml", "displaytype = \"menu\"\nactions = \"stats\"",
     "displaytype = \"menu\"\nactions = \"light,putout,stats\"",
     "the action \"light\" is none of the object actions"},
    {"AnEmptyActionBetweenCommas", "iso/actors.toml", "actions = \"read,stats\"", "actions = \"read,,stats\"",
     "the action \"\" is none of the object actions"},
    {"AChestFlagTheGameNeverSets", "actortypes.toml", "ChestFlag = \"hud-chest\"", "ChestFlag = \"hud-chest-2\"",
     "\"Chest Flag\" \"hud-chest-2\" is no chest or general flag of a game"},
};

class HudChecks : public ::testing::TestWithParam<HudFault> {};

std::string hudGame() { return std::string(ORVINT_TEST_DATA_DIR) + "/content/hud"; }

TEST_P(HudChecks, RefuseTheFaultByName) {
    const HudFault& c = GetParam();
    Scratch dir;
    copyTree(hudGame(), dir.path());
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

INSTANTIATE_TEST_SUITE_P(Table, HudChecks, ::testing::ValuesIn(kHudFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HudChecksPass, TheHudTestGameAsItIs) {
    Scratch dir;
    copyTree(hudGame(), dir.path());
    EXPECT_NO_THROW(gamedata::loadContent(dir.path().string()));
}

}  // namespace hudchecks
