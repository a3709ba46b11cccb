// The build's checks of the flow screens, on copies of the game's own content with one fault
// each: a screen switching to a scene the game lacks, a manual whose "Pages Count" is not its
// number of page files, two menu buttons at one position. Each names the file and what is wrong.
#include "ContentFixture.h"

#include "Build.h"
#include "Fields.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

using namespace contenttest;

namespace {

// One fault made by a single text replacement in a copy of the game's content. The file that is
// edited and the file that the error names can differ, hence the separate fields.
struct FlowFault {
    const char* name;
    const char* file;
    const char* find;
    const char* replace;
    const char* where;    // the message's start: "file:"
    const char* message;  // a part of the rest
};

// Removing a [[scene]] block takes the scene out of the game while its own file stays, and the
// error then points at the screen that switches to it, not at scenes.toml. The page count is cut
// to a whole number before it is reported, so 2.5 shows as 2. A page named page-01.png does not
// count as page 1, which leaves pages 0 and 2.
const FlowFault kFaults[] = {
    {"TitleToAMissingManual", "scenes.toml", "[[scene]]\nid = 29\nname = \"Manual\"\nfile = \"scenes/29-manual.toml\"\n",
     "", "scenes/15-title.toml:",
     "\"Title Screen Behavior\" switches to scene 29, which the game does not have (scene 15)"},
    {"SheetToAMissingCard", "scenes.toml", "[[scene]]\nid = 13\nname = \"Intro Card 2\"\nfile = \"scenes/13-intro-card-2.toml\"\n",
     "", "scenes/12-intro-card-1.toml:", "\"Scene Events 12\" switches to scene 13, which the game does not have"},
    {"GameOverToAMissingTitle", "scenes.toml", "[[scene]]\nid = 15\nname = \"Title\"\nfile = \"scenes/15-title.toml\"\n",
     "", "scenes/09-game-over.toml:", "\"Scene Events 9\" switches to scene 15, which the game does not have (scene 9)"},
    {"NoErrorScreen", "scenes.toml", "[[scene]]\nid = 33\nname = \"Error Screen\"\nfile = \"scenes/33-error-screen.toml\"\n",
     "", "scenes/06-boot-console.toml:", "\"Load Game Behavior\" switches to scene 33, which the game does not have (scene 6)"},
    {"ConsoleWithoutTheSplash", "scenes.toml", "[[scene]]\nid = 16\nname = \"Start Splash\"\nfile = \"scenes/16-start-splash.toml\"\n",
     "", "scenes/06-boot-console.toml:", "\"Load Game Behavior\" switches to scene 16, which the game does not have (scene 6)"},
    {"MorePagesThanFiles", "scenes/29-manual.toml", "_PagesCount = 3", "_PagesCount = 4", "scenes/29-manual.toml:",
     "\"Pages Count\" 4 names the pages manual/page-0.png on, one each; files.toml has pages 0, 1, 2"},
    {"FewerPagesThanFiles", "scenes/29-manual.toml", "_PagesCount = 3", "_PagesCount = 2", "scenes/29-manual.toml:",
     "\"Pages Count\" 2 names"},
    {"NoPagesCount", "scenes/29-manual.toml", "_PagesCount = 3", "_PagesCount = 0", "scenes/29-manual.toml:",
     "\"Pages Count\" 0 names"},
    {"AFractionOfAPage", "scenes/29-manual.toml", "_PagesCount = 3", "_PagesCount = 2.5", "scenes/29-manual.toml:",
     "\"Pages Count\" 2 names"},
    {"PageFileMissing", "files.toml", "path = \"assets/data/manual/page-1.png\"", "path = \"assets/data/manual/page-01.png\"",
     "scenes/29-manual.toml:", "files.toml has pages 0, 2"},
    {"TwoButtonsAtOnePosition", "scenes/15-title.toml", "_ScrollPosition = 5", "_ScrollPosition = 1",
     "scenes/15-title.toml:", "two simple buttons at \"Scroll Position\" 1 (actor[7] too): one key press would choose both"},
    {"TwoMastersAtZero", "scenes/15-title.toml", "_ScrollPosition = 3", "_ScrollPosition = 0.0",
     "scenes/15-title.toml:", "two simple buttons at \"Scroll Position\" 0 (actor[6] too)"},
};

class FlowChecks : public ::testing::TestWithParam<FlowFault> {};

std::string gameContent() { return std::string(ORVINT_SOURCE_DIR) + "/content"; }

}  // namespace

TEST_P(FlowChecks, RefuseTheFaultByName) {
    const FlowFault& c = GetParam();
    Scratch dir;
    copyTree(gameContent(), dir.path());
    // The find text is copied from the live content. When that content changes, this assertion
    // fails with the text it looked for, so a case cannot go on with no fault in place.
    ASSERT_TRUE(editFile(dir / c.file, c.find, c.replace)) << "the content lacks: " << c.find;
    try {
        gamedata::loadContent(dir.path().string());
        FAIL() << "no error for " << c.name;
    } catch (const gamedata::SourceError& e) {
        const std::string what = e.what();
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a test for the prefix. The prefix ends at the colon, so the line number after it is left
        // open and edits to the content do not break the table.
        EXPECT_EQ(what.rfind(c.where, 0), 0u) << what;
        // This part may stand anywhere in the message, as the line and key come before it.
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FlowChecks, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// What the checks let through: the game as it is, plain buttons sharing the default position,
// and a manual of one page.
TEST(FlowChecksPass, TheGameAndWhatIsNoFault) {
    // Loads the same copy twice: once untouched, so that a fault in the content itself shows up
    // first, and once with the edits below in place.
    Scratch dir;
    copyTree(gameContent(), dir.path());
    EXPECT_NO_THROW(gamedata::loadContent(dir.path().string()));
    // Two buttons are moved to -1, so they share a position as in the refused cases, but here it
    // is the default one and means no place in the scroll order.
    ASSERT_TRUE(editFile(dir / "scenes/15-title.toml", "_ScrollPosition = 4", "_ScrollPosition = -1"));
    ASSERT_TRUE(editFile(dir / "scenes/15-title.toml", "_ScrollPosition = 5", "_ScrollPosition = -1"));
    // The count and the page files have to change together. With the count at 1 and three pages
    // left in files.toml the load would be refused, so pages 1 and 2 are moved to paths outside
    // the manual folder before loading again.
    ASSERT_TRUE(editFile(dir / "scenes/29-manual.toml", "_PagesCount = 3", "_PagesCount = 1"));
    ASSERT_TRUE(editFile(dir / "files.toml", "path = \"assets/data/manual/page-1.png\"", "path = \"assets/data/p1.png\""));
    ASSERT_TRUE(editFile(dir / "files.toml", "path = \"assets/data/manual/page-2.png\"", "path = \"assets/data/p2.png\""));
    EXPECT_NO_THROW(gamedata::loadContent(dir.path().string()));
}
