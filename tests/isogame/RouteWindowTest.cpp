// The demo's route typed into the game's window as a person types it: the boot console's lines,
// New Game on the title and the Foyer's walks, each sent with xdotool at the moment of its frame in
// tests/data/input/bex-route.txt, and the window's pictures at the open cellar door and in the
// cellar compared with the goldens the headless route keeps (tests/data/bex/).
//
// A key typed into a window carries no frame number: the frame that reads it, and so the 10 ms
// logic steps it is held for, depend on wall time. The moments are timed from lines of the game's
// own trace whose frames the headless run fixes (ANCHORS), and the route is laid out so that a
// frame of jitter does not show where it matters: at the open door she stands pressed into the
// hall's corner, so its walls and not the key timing decide where she stands, and she enters the
// doorway sliding along the walls that lead her in. One run for both pictures, about 35 s; without
// Xvfb or xdotool the test is skipped.
#include "../support/ChildProcess.h"
#include "../support/GoldenPicture.h"
#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// Named, not anonymous: the test build may compile this file in one unit with others.
namespace routewindow {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string ROUTE = std::string(ORVINT_TEST_DATA_DIR) + "/input/bex-route.txt";
const fs::path GOLDENS = fs::path(ORVINT_TEST_DATA_DIR) / "bex";

// The frame rate of a window (the frame pacer's) and of the headless run's stepped clock.
constexpr double FRAMES_PER_SECOND = 65;

// Trace lines whose frames in the headless run are known, in the order they come: each is the
// clock of the events after it (up to the next), so a stall of the window (a frame over 200 ms,
// whose time the engine drops) shifts the keys only until the next. The console's prompt, the
// Foyer's load, the camera's start as she crosses into the cellar and its stop, when the cellar's
// monsters wake (the Wisp's flight is timed from then).
struct Anchor {
    const char* text;
    int frame;
};
constexpr Anchor ANCHORS[] = {{"Type 'help' to list commands.", 15},
                              {"Exit Load Meta Scene", 929},
                              {"Starting Camera Motion", 2109},
                              {"Camera Motion Stopped", 2127}};

// One frame's events of the route file, as xdotool arguments.
struct Moment {
    int frame = 0;
    std::vector<std::string> args;
};

// The configuration's key names as X key names.
std::string keysym(const std::string& name) {
    static const std::map<std::string, std::string> names = {
        {"SPACE", "space"}, {"ENTER", "Return"}, {"UP", "Up"},   {"DOWN", "Down"}, {"LEFT", "Left"},
        {"RIGHT", "Right"}, {"ESCAPE", "Escape"}, {"X", "x"},    {"C", "c"},       {"P", "p"}};
    const auto it = names.find(name);
    return it == names.end() ? std::string() : it->second;
}

// The route's events before frame `end`, grouped by frame; a line xdotool cannot type is the
// test's failure.
std::vector<Moment> readRoute(const std::string& path, int end) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::vector<Moment> moments;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int frame = 0;
        std::string kind;
        words >> frame >> kind;
        if (frame >= end) break;
        if (moments.empty() || moments.back().frame != frame) moments.push_back({frame, {}});
        auto& args = moments.back().args;
        if (kind == "text") {
            std::string text;
            std::getline(words >> std::ws, text);
            args.insert(args.end(), {"type", "--delay", "0", text});
        } else if (kind == "key") {
            std::string name, how;
            words >> name >> how;
            const std::string sym = keysym(name);
            EXPECT_FALSE(sym.empty() || (how != "down" && how != "up")) << path << ":" << number << ": " << line;
            args.insert(args.end(), {how == "down" ? "keydown" : "keyup", sym});
        } else {
            ADD_FAILURE() << path << ":" << number << ": not typed in a window: " << line;
        }
    }
    return moments;
}

// A part of a picture, in pixels, ends included.
struct Box {
    int left, top, right, bottom;
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The window's picture against the headless golden, pixel for pixel but within `loose`. The goldens
// are the headless run's own: this test never writes them.
void expectSamePicture(const fs::path& shot, const std::string& name, const std::vector<Box>& loose) {
    const auto got = testsupport::readPicture(shot), want = testsupport::readPicture(GOLDENS / name);
    ASSERT_TRUE(got) << "no picture " << shot;
    ASSERT_TRUE(want) << "no golden " << GOLDENS / name << " (app.BexGameRoad writes it)";
    ASSERT_EQ(got->getWidth(), want->getWidth()) << name;
    ASSERT_EQ(got->getHeight(), want->getHeight()) << name;
    int differ = 0, left = got->getWidth(), top = got->getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < got->getHeight(); ++y)
        for (int x = 0; x < got->getWidth(); ++x) {
            if (got->getPixel32(x, y) == want->getPixel32(x, y)) continue;
            if (std::any_of(loose.begin(), loose.end(), [x, y](const Box& b) { return b.holds(x, y); })) continue;
            ++differ;
            left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
        }
    EXPECT_EQ(differ, 0) << name << ": " << differ << " pixels differ, within " << left << "," << top << " - " << right
                         << "," << bottom << "; the window's picture is " << shot;
}

TEST(BexRouteWindow, TheRouteTypedIntoTheWindowShowsTheHeadlessPicturesAtTheDoorAndInTheCellar) {
    struct Picture {
        int frame;
        const char* golden;
        // The anchor whose clock times it: the Foyer's load, by which the room's monsters keep time.
        std::size_t clock;
        // Where the window may differ from the golden.
        std::vector<Box> loose;
    };
    // The frames of the headless route's pictures (app.BexGameRoad). In the hall's corner she
    // stands where its walls hold her: the window's picture is the golden's. In the cellar's side
    // of the doorway its north wall holds her row, but her column is where the key's release left
    // her, a pixel or two either way; and the Wisp, which woke as the camera came to rest, has
    // flown on after one of two decisions, by the moment of its wander tick: those two places
    // may differ, the rest of the picture may not.
    const Box player{138, 184, 160, 228}, wisp{192, 200, 250, 236};
    const Picture pictures[] = {{1975, "route-open-door.png", 1, {}}, {2192, "route-cellar.png", 1, {player, wisp}}};
    const int end = pictures[std::size(pictures) - 1].frame;
    const std::vector<Moment> moments = readRoute(ROUTE, end);
    ASSERT_FALSE(moments.empty());

    e2e::DrivenDisplay display;
    if (const auto ready = display.ready(); !ready) GTEST_SKIP() << ready.message();
    testsupport::TempDir saves{"orvint-route-window"};
    const fs::path shot = fs::path(::testing::TempDir()) / "route-window.png";
    fs::remove(shot);
    // Started before the game, so its start is over before the first event.
    e2e::XdoScript typist(display.env);
    ASSERT_GT(typist.c.pid, 0);
    e2e::Child game = e2e::start({e2e::ORVINT, "--data-dir", ORVINT_GAME_DIR, "--seed", "1", "--screenshot", shot.string()},
                                 {display.env, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                  "XDG_DATA_HOME=" + saves.path.string()});
    ASSERT_GT(game.pid, 0);
    // The game's output, with the moment each piece of it was read.
    std::string output;
    std::vector<std::pair<std::size_t, Clock::time_point>> pieces;
    // Reads until `done` holds or `deadline` passes (true), or the output ends (false).
    auto readUntil = [&](Clock::time_point deadline, auto done) {
        char buf[4096];
        while (!done()) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            // Less than a whole millisecond left is the moment.
            if (ms <= 0) return true;
            pollfd p{game.out, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(ms)) <= 0) continue;
            const ssize_t n = read(game.out, buf, sizeof buf);
            if (n <= 0) return false;
            output.append(buf, static_cast<std::size_t>(n));
            pieces.emplace_back(output.size(), Clock::now());
        }
        return true;
    };
    // Waits for `text` at or after `from`, which then points past it; the moment the piece holding
    // it was read.
    auto await = [&](const std::string& text, int seconds, std::size_t& from) -> std::optional<Clock::time_point> {
        auto at = std::string::npos;
        readUntil(Clock::now() + std::chrono::seconds(seconds),
                  [&] { return (at = output.find(text, from)) != std::string::npos; });
        if (at == std::string::npos) return std::nullopt;
        from = at + text.size();
        for (const auto& [size, when] : pieces)
            if (size >= from) return when;
        return Clock::now();
    };

    std::string failure;
    // The anchors seen so far: when each line was read, and where the next is looked for.
    std::vector<Clock::time_point> seenAt;
    std::size_t anchorFrom = 0;
    // Waits for the anchors up to `frame`; then until half a frame before `frame` on the clock of
    // the anchor `clock` (the latest one when none), so the event is queued when that frame's pump
    // reads it: false, with `failure` said, when that went wrong.
    auto waitFor = [&](int frame, std::optional<std::size_t> clock = std::nullopt) {
        while (seenAt.size() < std::size(ANCHORS) && ANCHORS[seenAt.size()].frame < frame) {
            const auto seen = await(ANCHORS[seenAt.size()].text, 120, anchorFrom);
            if (!seen) {
                failure = std::string("\"") + ANCHORS[seenAt.size()].text + "\" never came";
                return false;
            }
            seenAt.push_back(*seen);
        }
        const std::size_t a = clock.value_or(seenAt.size() - 1);
        const double ahead = (frame - ANCHORS[a].frame - 0.5) / FRAMES_PER_SECOND;
        const auto due = seenAt[a] + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(ahead));
        if (!readUntil(due, [] { return false; })) {
            failure = "the game's output ended before frame " + std::to_string(frame);
            return false;
        }
        return true;
    };

    if (!display.waitForWindow()) failure = "no window titled Orvint was seen";
    if (failure.empty()) display.focusWindow();
    std::vector<fs::path> shots;
    std::size_t next = 0;
    for (std::size_t i = 0; i < moments.size() && failure.empty(); ++i) {
        if (!waitFor(moments[i].frame)) break;
        typist.send(moments[i].args);
        // The pictures due before the next moment: SIGUSR1 has the next frame write one.
        for (; next < std::size(pictures) && (i + 1 == moments.size() || pictures[next].frame < moments[i + 1].frame);
             ++next) {
            if (!waitFor(pictures[next].frame, pictures[next].clock)) break;
            std::size_t written = output.size();
            kill(game.pid, SIGUSR1);
            if (!await("screenshot written to", 30, written)) {
                failure = "no screenshot at frame " + std::to_string(pictures[next].frame);
                break;
            }
            shots.push_back(fs::path(::testing::TempDir()) /
                            ("route-window-" + std::to_string(pictures[next].frame) + ".png"));
            fs::copy_file(shot, shots.back(), fs::copy_options::overwrite_existing);
        }
    }
    kill(game.pid, SIGTERM);
    EXPECT_EQ(e2e::finish(game, output, 60), 0) << output;
    // Every event typed: xdotool says nothing unless a command failed.
    std::string typed;
    EXPECT_EQ(typist.finish(typed), 0) << typed;
    EXPECT_EQ(typed, "") << "xdotool's complaints";
    ASSERT_TRUE(failure.empty()) << failure << ":\n" << output;
    EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
    ASSERT_EQ(shots.size(), std::size(pictures)) << output;
    for (std::size_t i = 0; i < shots.size(); ++i) expectSamePicture(shots[i], pictures[i].golden, pictures[i].loose);
}

}  // namespace routewindow
