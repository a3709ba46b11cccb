// The sound-library editor in the game's program, run headless on a copy of the game as a person
// drives it (tests/data/input/vsedit.txt): `vsedit echo-3` at the console, two clicks in the plot
// band, a coefficient through Update, Export to "sounds.xml" and to ".." (refused), escape, Yes.
// The clicks are heard as loud as the sound's curves say at their distances.
// The run prints its kept transcript; the library it wrote holds every sound it held, "echo-3"
// with three tracks and the new coefficient, and nothing else of the game changed. Ended in the
// editor (the window closed), the edits not yet exported are kept in a recovery copy. Stopped after
// Update, with the File menu open, the screen is the kept picture: the three track dialogs, the
// marker at t = 2.3 and the changed curve, the help label and the heading.
#include "../support/ChildProcess.h"
#include "../support/TempDir.h"
#include "../support/Transcript.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace vseditrun {

namespace fs = std::filesystem;

std::map<std::string, std::string> gameFiles(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = testsupport::readText(e.path().string());
    return out;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The editor's road for `frames` frames on a copy of the game made in `dir` (its files as they
// were, in `before`), with `more` switches; its own save folder. The exit status.
int runTheRoad(const testsupport::TempDir& dir, const std::string& frames, const std::vector<std::string>& more,
               std::map<std::string, std::string>& before, std::string& output, const char* input = "vsedit.txt") {
    const fs::path game = dir.path / "game";
    fs::copy(ORVINT_GAME_DIR, game, fs::copy_options::recursive);
    before = gameFiles(game);
    std::vector<std::string> args = {e2e::ORVINT, "--headless", "--data-dir", game.string(), "--seed", "1", "--input",
                                     std::string(ORVINT_TEST_DATA_DIR) + "/input/" + input, "--frames", frames};
    args.insert(args.end(), more.begin(), more.end());
    return e2e::run(args, output, {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + dir.path.string()});
}

// The left channel of the float stereo capture; the loop pulls 44100 / 65 sample frames a frame.
struct Capture {
    std::vector<float> left;
    explicit Capture(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t head = 58;  // the capture's header
        const std::size_t frames = bytes.size() > head ? (bytes.size() - head) / (2 * sizeof(float)) : 0;
        left.resize(frames);
        for (std::size_t i = 0; i < frames; ++i) std::memcpy(&left[i], bytes.data() + head + i * 8, sizeof(float));
    }
    // The amplitude of one frequency over loop frames [from, to) (Goertzel).
    double amplitude(double from, double to, double hz) const {
        const double share = 44100.0 / 65;
        const auto a = static_cast<std::size_t>(from * share);
        const auto b = std::min(left.size(), static_cast<std::size_t>(to * share));
        if (b <= a) return 0;
        const double k = 2 * std::cos(2 * M_PI * hz / 44100);
        double s1 = 0, s2 = 0;
        for (std::size_t i = a; i < b; ++i) {
            const double s0 = left[i] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / double(b - a);
    }
};

// The clicks of frames 400 (x 16, t 0) and 500 (x 200, t 2.3) start the three tracks at once: the
// bell (988 Hz) at gains 1 and 0.4 - 0.1 t = 0.17, the echo (740 Hz) at 0.3 and 0.6 - 0.15 t =
// 0.255, the low tail (220 Hz) at 0 and 0.1 + 0.2 t = 0.56. Each tone's amplitude over the same
// stretch after each click stands in the ratio of its gains.
void expectTheClicksAsLoudAsTheCurvesSay(const fs::path& wav) {
    const Capture capture(wav);
    ASSERT_GT(capture.left.size(), std::size_t(520 * 44100 / 65)) << "no capture of the clicks";
    struct Tone {
        const char* track;
        double hz, near, far;
    };
    const Tone tones[] = {{"bell", 988, 1, 0.4 - 0.1 * 2.3}, {"echo", 740, 0.3, 0.6 - 0.15 * 2.3}};
    for (const auto& t : tones) {
        const double first = capture.amplitude(403, 411, t.hz), second = capture.amplitude(503, 511, t.hz);
        ASSERT_GT(first, 0.01) << t.track << " is heard at the first click";
        EXPECT_NEAR(second / first, t.far / t.near, 0.05 * t.far / t.near) << t.track;
    }
    const double tailFirst = capture.amplitude(403, 411, 220), tailSecond = capture.amplitude(503, 511, 220);
    EXPECT_GT(tailSecond, 0.05) << "the tail is heard in the distance";
    EXPECT_LT(tailFirst, 0.02 * tailSecond) << "and not near";
}

TEST(SoundEditorRun, TheEditorsRoadPrintsItsTranscriptAndWritesOnlyTheLibrary) {
    testsupport::TempDir dir{"orvint-vsedit-run"};
    const fs::path game = dir.path / "game";
    std::map<std::string, std::string> before;
    std::string output;
    const fs::path wav = dir.path / "vsedit.wav";
    ASSERT_EQ(runTheRoad(dir, "800", {"--audio-out", wav.string()}, before, output), 0) << output;
    expectTheClicksAsLoudAsTheCurvesSay(wav);
    // The capture's line names this run's temporary folder.
    std::string shown;
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = std::min(output.find('\n', at), output.size());
        const std::string line = output.substr(at, end - at);
        if (line.find("audio written to ") == std::string::npos) shown += line + "\n";
        at = end + 1;
    }
    testsupport::expectTranscript(testsupport::maskMemoryFigures(shown),
                                  std::string(ORVINT_TEST_DATA_DIR) + "/tool-vsedit-transcript.txt");
    std::map<std::string, std::string> changed;
    for (const auto& [path, bytes] : gameFiles(game)) {
        const auto was = before.find(path);
        if (was == before.end() || was->second != bytes) changed[path] = bytes;
    }
    ASSERT_EQ(changed.size(), 1u) << "only the library";
    const auto& [path, library] = *changed.begin();
    EXPECT_EQ(path, "assets/data/sounds.xml");
    EXPECT_EQ(occurrences(library, "<asset type=\"sound\""),
              occurrences(before.at("assets/data/sounds.xml"), "<asset type=\"sound\""))
        << "every sound it held";
    const auto echo = library.find("name=\"echo-3\"");
    ASSERT_NE(echo, std::string::npos);
    const std::string tracks = library.substr(echo, library.find("</asset>", echo) - echo);
    EXPECT_EQ(occurrences(tracks, "<track "), 3u);
    EXPECT_NE(tracks.find("coeff=\"1,-0.25,0,0.4,-0.1,0\""), std::string::npos) << tracks;
}

// The program ending while the editor runs (its window closed) keeps edits not yet exported as
// "sounds.recovery.xml", the library itself untouched; with every edit exported nothing more.
void expectUnexportedEditsKept(const std::map<std::string, std::string>& before,
                               std::map<std::string, std::string> after, const std::string& output, bool kept) {
    const auto recovery = after.find("assets/data/sounds.recovery.xml");
    ASSERT_EQ(recovery != after.end(), kept) << output;
    if (kept) {
        EXPECT_NE(recovery->second.find("coeff=\"1,-0.25,0,0.4,-0.1,0\""), std::string::npos) << recovery->second;
        EXPECT_EQ(occurrences(recovery->second, "<asset type=\"sound\""),
                  occurrences(before.at("assets/data/sounds.xml"), "<asset type=\"sound\""))
            << "the whole library";
        EXPECT_NE(output.find("Unexported edits kept in \"assets/data/sounds.recovery.xml\"."), std::string::npos)
            << output;
        after.erase(recovery);
        EXPECT_EQ(after, before) << "nothing else written";
    } else {
        after.erase("assets/data/sounds.xml");
        auto rest = before;
        rest.erase("assets/data/sounds.xml");
        EXPECT_EQ(after, rest) << "nothing but the export";
    }
}

TEST(SoundEditorRun, ClosingTheWindowAfterTheExportWritesNoRecoveryCopy) {
    testsupport::TempDir dir{"orvint-vsedit-exit"};
    std::map<std::string, std::string> before;
    std::string output;
    // Frame 700: exported to "sounds.xml", the second export's field being typed.
    ASSERT_EQ(runTheRoad(dir, "700", {}, before, output), 0) << output;
    expectUnexportedEditsKept(before, gameFiles(dir.path / "game"), output, false);
}

// Leaving the editor keeps the edits in the loaded sound, not on disk: the program ending at the
// console afterwards keeps them too.
TEST(SoundEditorRun, EndingAtTheConsoleAfterTheEditorKeepsTheUnexportedEdits) {
    testsupport::TempDir dir{"orvint-vsedit-quit"};
    std::map<std::string, std::string> before;
    std::string output;
    ASSERT_EQ(runTheRoad(dir, "760", {}, before, output, "vsedit-quit.txt"), 0) << output;
    ASSERT_NE(output.find("Switching to scene 6"), std::string::npos) << "back at the console:\n" << output;
    expectUnexportedEditsKept(before, gameFiles(dir.path / "game"), output, true);
}

std::shared_ptr<platform::display::BitmapData> picture(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) return nullptr;
    return platform::display::PngCodec::decode(bytes.data(), bytes.size(), path.string());
}

TEST(SoundEditorRun, AfterUpdateTheEditorLooksAsItsKeptPicture) {
    testsupport::TempDir dir{"orvint-vsedit-shot"};
    const fs::path shot = dir.path / "vsedit.png";
    std::map<std::string, std::string> before;
    std::string output;
    ASSERT_EQ(runTheRoad(dir, "610", {"--screenshot", shot.string()}, before, output), 0) << output;
    // The run ends in the editor with the Update not exported: kept beside the library.
    expectUnexportedEditsKept(before, gameFiles(dir.path / "game"), output, true);
    const fs::path golden = fs::path(ORVINT_TEST_DATA_DIR) / "tool-vsedit.png";
    if (const char* write = std::getenv("ORVINT_WRITE_GOLDENS"); write && std::string(write) == "1") {
        fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
        return;
    }
    const auto got = picture(shot), want = picture(golden);
    ASSERT_NE(got, nullptr) << "no screenshot:\n" << output;
    ASSERT_NE(want, nullptr) << "no golden " << golden << " (ORVINT_WRITE_GOLDENS=1 writes it)";
    ASSERT_EQ(got->getWidth(), want->getWidth());
    ASSERT_EQ(got->getHeight(), want->getHeight());
    int differ = 0, fx = 0, fy = 0;
    for (int y = 0; y < got->getHeight(); ++y)
        for (int x = 0; x < got->getWidth(); ++x)
            if (got->getPixel32(x, y) != want->getPixel32(x, y) && differ++ == 0) fx = x, fy = y;
    EXPECT_EQ(differ, 0) << "the first differing pixel is at " << fx << "," << fy;
}

}  // namespace vseditrun
