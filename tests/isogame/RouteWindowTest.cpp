// The demo's route typed into the game's window as a person types it: the boot console's lines,
// New Game on the title and the Foyer's walks, each sent with xdotool at its frame of
// tests/data/input/bex-route.txt, and the window's pictures at the open cellar door and in the
// cellar compared with the goldens the headless route keeps (tests/data/bex/).
//
// A key typed into a window carries no frame number: the frame that reads it depends on when it
// arrives. So the game runs in lockstep with the test (--lockstep): it stops before each frame
// that has events or a picture, the test types the frame's events and waits until the X server
// has taken them, then lets it go on. The frames run on the game's own clock, one frame period
// each, and the server repeats no held key: the window's run is the headless run's however slow
// the machine, and its pictures are the goldens pixel for pixel. One run for both pictures;
// without Xvfb or xdotool the test is skipped.
#include "../support/ChildProcess.h"
#include "../support/GoldenPicture.h"
#include "../support/TempDir.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// Named, not anonymous: the test build may compile this file in one unit with others.
namespace routewindow {

namespace fs = std::filesystem;

const std::string ROUTE = std::string(ORVINT_TEST_DATA_DIR) + "/input/bex-route.txt";
const fs::path GOLDENS = fs::path(ORVINT_TEST_DATA_DIR) / "bex";

// The window's picture against the headless golden, pixel for pixel. The goldens are the headless
// run's own: this test never writes them.
void expectSamePicture(const fs::path& shot, const std::string& name) {
    const auto got = testsupport::readPicture(shot), want = testsupport::readPicture(GOLDENS / name);
    ASSERT_TRUE(got) << "no picture " << shot;
    ASSERT_TRUE(want) << "no golden " << GOLDENS / name << " (app.BexGameRoad writes it)";
    ASSERT_EQ(got->getWidth(), want->getWidth()) << name;
    ASSERT_EQ(got->getHeight(), want->getHeight()) << name;
    int differ = 0, left = got->getWidth(), top = got->getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < got->getHeight(); ++y)
        for (int x = 0; x < got->getWidth(); ++x) {
            if (got->getPixel32(x, y) == want->getPixel32(x, y)) continue;
            ++differ;
            left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
        }
    EXPECT_EQ(differ, 0) << name << ": " << differ << " pixels differ, within " << left << "," << top << " - " << right
                         << "," << bottom << "; the window's picture is " << shot;
}

TEST(BexRouteWindow, TheRouteTypedIntoTheWindowShowsTheHeadlessPicturesAtTheDoorAndInTheCellar) {
    // The headless route's pictures (app.BexGameRoad), each the stage after that many frames: the
    // open door with her in the hall's corner, and the cellar the camera glided into.
    const struct {
        int frames;
        const char* golden;
    } pictures[] = {{1975, "route-open-door.png"}, {2170, "route-cellar.png"}};
    const std::vector<e2e::TypedFrame> moments = e2e::typedInput(ROUTE, pictures[std::size(pictures) - 1].frames);
    ASSERT_FALSE(moments.empty());
    // Where the game stops: before each moment's frame, for its events, and before the last frame
    // of each picture, which is taken as that frame ends.
    struct Stop {
        const e2e::TypedFrame* moment = nullptr;
        const char* golden = nullptr;
    };
    std::map<int, Stop> stops;
    for (const auto& m : moments) stops[m.frame].moment = &m;
    for (const auto& p : pictures) stops[p.frames - 1].golden = p.golden;

    e2e::LockstepDrive r;
    if (const auto ready = r.display.ready(); !ready) GTEST_SKIP() << ready.message();
    testsupport::TempDir saves{"orvint-route-window"};
    const fs::path shot = fs::path(::testing::TempDir()) / "route-window.png";
    fs::remove(shot);
    std::string failure;
    if (!r.start({e2e::ORVINT, "--data-dir", ORVINT_GAME_DIR, "--seed", "1", "--screenshot", shot.string()},
                 {"XDG_DATA_HOME=" + saves.path.string()})) {
        failure = "the game's window did not come";
    }
    std::vector<fs::path> shots;
    for (const auto& [frame, stop] : stops) {
        if (!failure.empty()) break;  // the start's
        // A picture's stop may have brought the game here already.
        if (frame != r.game->frame && !r.game->runTo(frame)) {
            failure = "the game did not stop before frame " + std::to_string(frame);
            break;
        }
        if (stop.moment && !r.play({*stop.moment})) {
            failure = "the X server did not take the events of frame " + std::to_string(frame);
            break;
        }
        if (!stop.golden) continue;
        if (!r.game->screenshot()) {
            failure = std::string("no picture for ") + stop.golden;
            break;
        }
        shots.push_back(fs::path(::testing::TempDir()) / ("route-window-" + std::string(stop.golden)));
        fs::copy_file(shot, shots.back(), fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(r.finish(), 0) << r.game->output;
    // Every event typed: xdotool says nothing unless a command failed.
    EXPECT_EQ(r.said, "") << "xdotool's complaints";
    ASSERT_TRUE(failure.empty()) << failure << ":\n" << r.game->output;
    EXPECT_EQ(r.game->output.find("OrvintEngine Error"), std::string::npos) << r.game->output;
    ASSERT_EQ(shots.size(), std::size(pictures)) << r.game->output;
    for (std::size_t i = 0; i < shots.size(); ++i) expectSamePicture(shots[i], pictures[i].golden);
}

}  // namespace routewindow
