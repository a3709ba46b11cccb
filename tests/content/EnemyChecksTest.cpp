// The build's checks of the enemy behaviours, on copies of the fixture content given a monster type,
// a wall type and the room set-up on its start scene, each copy with one fault: a program naming no
// event, the wisp's programs without "Walk to Player", a wall's rate of 0 or programmed timing
// without a list, and "Data Array" texts that are not whole records of numbers, a monster code or
// facing out of range, a shooter rate of 0. Each names the file and what is wrong.
#include "ContentFixture.h"

#include "Build.h"
#include "Fields.h"

#include <gtest/gtest.h>

using namespace contenttest;

namespace enemychecks {

const char* const BEHAVIOURS = R"(
[[behavior]]
id = 423
name = "Enemy Manager"
class = "scripts.Design_423_423_EnemyManager"
type = "actor"

[[behavior.attribute]]
id = 0
name = "_WalktoPlayer"
fullname = "Walk to Player"
type = "bool"
default = false

[[behavior.attribute]]
id = 1
name = "_DecisionProgram"
fullname = "Decision Program"
type = "text"
default = "checkattack"

[[behavior]]
id = 415
name = "Projectile Wall"
class = "scripts.Design_415_415_ProjectileWall"
type = "actor"

[[behavior.attribute]]
id = 0
name = "FireRate"
fullname = "Fire Rate"
type = "number"
default = 4

[[behavior.attribute]]
id = 1
name = "ProgrammedTiming"
fullname = "Programmed Timing"
type = "bool"
default = false

[[behavior.attribute]]
id = 2
name = "TimingData"
fullname = "Timing Data"
type = "text"
default = ""

[[behavior]]
id = 1423
name = "Enemy Placement"
class = "scripts.Design_423_423_EnemyPlacement"
type = "scene"

[[behavior.attribute]]
id = 0
name = "DataArray"
fullname = "Data Array"
type = "text"
default = ""

[[behavior]]
id = 416
name = "Shooter Handler"
class = "scripts.Design_416_416_ShooterHandler"
type = "scene"

[[behavior.attribute]]
id = 0
name = "DataArray"
fullname = "Data Array"
type = "text"
default = ""
)";

const char* const TYPES = R"(
[[actortype]]
id = 5500
name = "Check Wisp"
sprite = "Hero"
group = "Heroes"

[[actortype.behavior]]
behavior = "Enemy Manager"
values = { "Decision Program" = "checkwispattack", "Walk to Player" = true }

[[actortype]]
id = 5501
name = "Check Wall"
sprite = "Hero"
group = "Heroes"

[[actortype.behavior]]
behavior = "Projectile Wall"
values = { "Fire Rate" = 2, "Programmed Timing" = true, "Timing Data" = "1,0" }
)";

const char* const SCENE = R"(
[[behavior]]
behavior = "Enemy Placement"
values = { "Data Array" = "1,88,40,0,2,6,10,10,1,9" }

[[behavior]]
behavior = "Shooter Handler"
values = { "Data Array" = "2,0,3,1.5" }
)";

struct EnemyFault {
    const char* name;
    const char* file;
    const char* find;
    const char* replace;
    const char* message;  // a part of the message after "file:line:"
};

const EnemyFault kEnemyFaults[] = {
    {"ProgramNamingNoEvent", "actortypes.toml", "\"checkwispattack\"", "\"checkwispatack\"",
     "\"Decision Program\" \"checkwispatack\" names no event of \"Enemy Manager\""},
    {"WispThatDoesNotWalk", "actortypes.toml", "\"Walk to Player\" = true", "\"Walk to Player\" = false",
     "a monster on the wisp's programs needs \"Walk to Player\""},
    {"WallRateOfZero", "actortypes.toml", "\"Fire Rate\" = 2", "\"Fire Rate\" = 0", "\"Fire Rate\" must be above 0"},
    {"ProgrammedTimingWithoutAList", "actortypes.toml", "\"Timing Data\" = \"1,0\"", "\"Timing Data\" = \"\"",
     "\"Programmed Timing\" is on but \"Timing Data\" is empty"},
    {"PlacementPieceNotANumber", "scenes/start.toml", "1,88,40,0,2,", "1,8x,40,0,2,",
     "\"Data Array\" piece 2 \"8x\" is not a number"},
    {"PlacementShortRecord", "scenes/start.toml", "6,10,10,1,9", "6,10,10,1",
     "\"Data Array\" holds 9 numbers, not whole records of 5"},
    {"PlacementCodeSeven", "scenes/start.toml", "6,10,10,1,9", "7,10,10,1,9", "monster code 7"},
    {"PlacementFacingFive", "scenes/start.toml", "6,10,10,1,9", "6,10,10,1,5", "facing is no direction code"},
    {"ShooterRateOfZero", "scenes/start.toml", "2,0,3,1.5", "0,0,3,1.5",
     "\"Data Array\" record 1: the fire rate must be above 0 seconds"},
};

class EnemyChecks : public ::testing::TestWithParam<EnemyFault> {};

void prepare(const Scratch& dir) {
    copyTree(fixtureDir(), dir.path());
    ASSERT_TRUE(editFile(dir / "behaviors.toml", "", BEHAVIOURS));
    ASSERT_TRUE(editFile(dir / "actortypes.toml", "", TYPES));
    ASSERT_TRUE(editFile(dir / "scenes/start.toml", "[[layer]]", std::string(SCENE) + "\n[[layer]]"));
}

TEST_P(EnemyChecks, RefuseTheFaultByName) {
    const EnemyFault& c = GetParam();
    Scratch dir;
    ASSERT_NO_FATAL_FAILURE(prepare(dir));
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

INSTANTIATE_TEST_SUITE_P(Table, EnemyChecks, ::testing::ValuesIn(kEnemyFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyChecksPass, TheSoundMonsterWallAndRoom) {
    Scratch dir;
    ASSERT_NO_FATAL_FAILURE(prepare(dir));
    EXPECT_NO_THROW(gamedata::loadContent(dir.path().string()));
}

}  // namespace enemychecks
