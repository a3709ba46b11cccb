// Where `gamedata build` may write: nothing, an empty folder or a game directory an earlier build
// made. Anything else (the user's folder or file, the content folder or a folder holding it) is
// refused by name with nothing touched, and a rebuild never deletes what the build did not write.
#include "ContentFixture.h"

#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

using namespace contenttest;

namespace {

struct RefusedOutput {
    const char* name;
    // Prepares the scratch folder (the content is at "content") and gives the output argument.
    std::function<fs::path(const Scratch&)> output;
    const char* message;   // after the output's path
};

void PrintTo(const RefusedOutput& c, std::ostream* os) { *os << c.name; }

class RefusedOutputs : public ::testing::TestWithParam<RefusedOutput> {};

}  // namespace

TEST_P(RefusedOutputs, ExitNonZeroNameTheOutputAndTouchNothing) {
    Scratch dir;
    copyTree(fixtureDir(), dir / "content");
    fs::path out = GetParam().output(dir);
    auto before = snapshot(dir.path());
    RunResult r = runTool("build " + (dir / "content").string() + " " + out.string());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(": " + std::string(GetParam().message)), std::string::npos) << r.output;
    std::string named = out.string();
    if (named.back() == '/') named.pop_back();
    EXPECT_NE(r.output.find(named), std::string::npos) << r.output;
    EXPECT_EQ(before, snapshot(dir.path()));
    EXPECT_TRUE(fs::is_directory(dir / "content"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedOutputs,
    ::testing::Values(
        RefusedOutput{"AFolderOfTheUsers",
                      [](const Scratch& d) {
                          writeFile(d / "game/notes.txt", "mine\n");
                          return d / "game";
                      },
                      "exists and is not a game directory made by gamedata"},
        RefusedOutput{"APlainFile",
                      [](const Scratch& d) {
                          writeFile(d / "game", "mine\n");
                          return d / "game";
                      },
                      "exists and is not a game directory made by gamedata"},
        RefusedOutput{"TheContentFolder", [](const Scratch& d) { return d / "content"; },
                      "the output folder is the content folder"},
        RefusedOutput{"TheContentFolderWithATrailingSlash", [](const Scratch& d) { return fs::path((d / "content").string() + "/"); },
                      "the output folder is the content folder"},
        RefusedOutput{"AFolderHoldingTheContent", [](const Scratch& d) { return d.path(); },
                      "the output folder holds the content folder"},
        RefusedOutput{"ALinkToTheContentFolder",
                      [](const Scratch& d) {
                          fs::create_directory_symlink(d / "content", d / "link");
                          return d / "link";
                      },
                      "the output folder is the content folder"},
        RefusedOutput{"APreviousBuildHoldingAFifo",
                      [](const Scratch& d) {
                          RunResult first = runTool("build " + (d / "content").string() + " " + (d / "game").string());
                          EXPECT_EQ(first.status, 0) << first.output;
                          EXPECT_EQ(mkfifo((d / "game/assets/pipe").c_str(), 0600), 0);
                          return d / "game";
                      },
                      "neither a file nor a folder"},
        RefusedOutput{"AFileOfTheUsersWhereTheBuildWritesOne",
                      [](const Scratch& d) {
                          RunResult first = runTool("build " + (d / "content").string() + " " + (d / "game").string());
                          EXPECT_EQ(first.status, 0) << first.output;
                          // As if the user had made it: the previous build's list no longer names it.
                          std::string list = readFile(d / "game/.gamedata-built");
                          list.erase(list.find("config/preloadPaths.txt\n"), 24);
                          writeFile(d / "game/.gamedata-built", list);
                          return d / "game";
                      },
                      "the previous build did not write it and this one writes a file of that name"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildOutputFolder, AnEmptyFolderIsTaken) {
    Scratch dir;
    fs::create_directories(dir / "game");
    RunResult r = runTool("build " + fixtureDir() + " " + (dir / "game").string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(dir / "game/.gamedata-built"));
    // A plain mkdir's modes, not the private ones of a temporary folder.
    EXPECT_NE(fs::status(dir / "game").permissions() & fs::perms::others_read, fs::perms::none);
}

TEST(BuildOutputFolder, ARebuildKeepsLinksFoldersAndFilesTheBuildDidNotMake) {
    Scratch dir;
    fs::path g = dir / "game";
    ASSERT_EQ(runTool("build " + fixtureDir() + " " + g.string()).status, 0);
    writeFile(g / "maps/saved/one.xml", "<map/>");
    fs::create_directories(g / "maps/empty");
    fs::create_symlink("saved/one.xml", g / "maps/latest.xml");
    // A folder of the user's with the name an older build used for its scratch folder.
    writeFile(dir / ".game.building/keep.txt", "mine\n");
    RunResult r = runTool("build " + fixtureDir() + " " + g.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readFile(g / "maps/saved/one.xml"), "<map/>");
    EXPECT_TRUE(fs::is_directory(g / "maps/empty"));
    ASSERT_TRUE(fs::is_symlink(g / "maps/latest.xml"));
    EXPECT_EQ(fs::read_symlink(g / "maps/latest.xml"), "saved/one.xml");
    EXPECT_EQ(readFile(dir / ".game.building/keep.txt"), "mine\n");
    // Nothing else is left beside the game directory.
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(e.path().filename() == "game" || e.path().filename() == ".game.building") << e.path();
}
