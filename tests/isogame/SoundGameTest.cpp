// The sound test game end to end. Headless on the frame clock, scene 120's probe fills and drains
// both jukeboxes' channels, plays "probe-chord" along a ladder of distances in EchoHall and once
// from behind the wall, says the Jukebox behaviour's blocks, plays the footsteps and presses the
// mute keys, then goes to scene 121, which loops a track, carries the mute over and fades the
// track out; scene 122 edits, exports and reads back a sound library; scene 123 drives every
// family of the OrvintEngine facade by name and draws sector outlines. Their traces are the
// transcripts kept in tests/data/sound-12x-transcript.txt (memory figures masked), the export the
// library kept in tests/data/sound/, and the channel bars at fixed frames the pictures kept there.
// With --audio-out the capture is measured at the frames the probe traces: its loudness along the
// ladder follows the tracks' gains, it is silent past 44 tiles, behind the wall and under
// "SFX Mute", and scene 121's track fades out over 1.5 s. In a window of our own X server, in
// lockstep with the test, the mute keys work and the bars show the channels' volumes.
#include "../support/ChildProcess.h"
#include "../support/GoldenPicture.h"
#include "../support/Transcript.h"

#include "platform/audio/WavCapture.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

// Named, not anonymous: the test build compiles this file in one unit with others.
namespace soundgame {

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/sound";
const std::string GOLDENS = std::string(ORVINT_TEST_DATA_DIR) + "/sound";
// Scene 120 goes to 121 at its frame 671, and 121 ends the run at frame 918.
const char* const FRAMES = "1500";

std::string soundTranscript(const char* scene) {
    return std::string(ORVINT_TEST_DATA_DIR) + "/sound-" + scene + "-transcript.txt";
}

std::vector<std::uint8_t> soundFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> soundMatches(const std::string& output, const std::regex& pattern) {
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), pattern); it != std::sregex_iterator(); ++it)
        out.push_back(it->str(1));
    return out;
}

// The frame the probe traces on the line that holds `what`; -1 when no line does.
int frameOf(const std::string& output, const std::string& what) {
    const std::regex line(R"(\(frame (\d+)\): ([^\n]*))");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        if (it->str(2).find(what) != std::string::npos) return std::stoi(it->str(1));
    return -1;
}

// ---- the headless runs ----

struct SoundRun {
    std::vector<std::string> scene;  // the --scene switch, or none
    const char* transcript;
    const char* lastLine;
    std::vector<std::string> errors;  // the codes the probe provokes, in order
};

TEST(SoundGameRun, EachRunPlaysItsTimetableToItsEndAndPrintsItsTranscript) {
    const SoundRun runs[] = {
        {{}, "120", "SoundProbe: step 380 (frame 918): the run ends", {}},
        {{"--scene", "122"}, "122", "SoundProbe: step 151 (frame 99): the run ends", {"VE00", "VE00", "VE00", "VE00"}},
        // The report the probe provokes and the save name that climbs out of the data folder.
        {{"--scene", "123"}, "123", "SoundProbe: step 130 (frame 92): the run ends", {"PR01", "FD09"}},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(std::string("scene ") + r.transcript);
        std::vector<std::string> args = {e2e::ORVINT, "--headless", "--frames", FRAMES, "--data-dir", GAME};
        args.insert(args.end(), r.scene.begin(), r.scene.end());
        std::string output;
        EXPECT_EQ(e2e::run(args, output, {"SDL_AUDIODRIVER=dummy"}), 0) << output;
        EXPECT_NE(output.find(r.lastLine), std::string::npos) << output;
        EXPECT_EQ(output.find("event loop ended after"), std::string::npos)
            << "the frame limit ended the run:\n" << output;
        EXPECT_EQ(soundMatches(output, std::regex(R"(OrvintEngine Error (\w+):)")), r.errors) << output;
        EXPECT_EQ(soundMatches(output, std::regex(R"(not built yet: ([^\n]*))")), std::vector<std::string>{}) << output;
        testsupport::expectTranscript(testsupport::maskMemoryFigures(output), soundTranscript(r.transcript));
    }
    // Scene 122's export, byte for byte: the edited coefficients in the library's number form, the
    // factor 0.5 kept, tab indents, no declaration.
    const auto written = soundFileBytes(std::filesystem::path(GAME) / "assets/data/probe-export.xml");
    const auto kept = soundFileBytes(std::filesystem::path(GOLDENS) / "probe-export.xml");
    ASSERT_FALSE(written.empty()) << "scene 122 wrote no assets/data/probe-export.xml";
    EXPECT_EQ(std::string(written.begin(), written.end()), std::string(kept.begin(), kept.end()));
}

// ---- the capture ----

// The left channel of a float stereo capture, and its loudness over a span of loop frames: the
// loop pulls 44100 / 65 sample frames a frame.
struct Capture {
    std::vector<float> left;

    explicit Capture(const std::filesystem::path& path) {
        const auto bytes = soundFileBytes(path);
        const std::size_t head = platform::audio::WavCapture::HEADER_BYTES;
        const std::size_t frames = bytes.size() > head ? (bytes.size() - head) / (2 * sizeof(float)) : 0;
        left.resize(frames);
        for (std::size_t i = 0; i < frames; ++i)
            std::memcpy(&left[i], bytes.data() + head + i * 2 * sizeof(float), sizeof(float));
    }

    double rms(double fromFrame, double toFrame) const {
        const double share = 44100.0 / 65;
        const auto a = static_cast<std::size_t>(std::max(0.0, fromFrame * share));
        const auto b = std::min(left.size(), static_cast<std::size_t>(std::max(0.0, toFrame * share)));
        if (b <= a) return 0;
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) sum += double(left[i]) * left[i];
        return std::sqrt(sum / double(b - a));
    }
};

// One run with --audio-out for both audio tests.
struct CapturedRun {
    std::string output;
    std::unique_ptr<Capture> capture;
};

const CapturedRun& capturedRun() {
    static const CapturedRun run = [] {
        CapturedRun r;
        const auto wav = std::filesystem::path(::testing::TempDir()) / "sound-120.wav";
        std::filesystem::remove(wav);
        const int status = e2e::run({e2e::ORVINT, "--headless", "--frames", FRAMES, "--data-dir", GAME, "--audio-out",
                                     wav.string()},
                                    r.output, {"SDL_AUDIODRIVER=dummy"});
        if (status != 0) r.output += "\n(exit status " + std::to_string(status) + ")";
        r.capture = std::make_unique<Capture>(wav);
        return r;
    }();
    return run;
}

// Each rung's two tracks: the near one 1 - x up to one reach, the far one -1 + x from one reach to
// two and 1 to three, x = (tiles - 8) / 12 (the 8-tile near zone, a reach of 12 tiles), nothing
// past three reaches. The tones differ, so the loudness is sqrt((near N)^2 + (far F)^2), N and F
// a track's loudness at full volume (rungs 0 and 32).
TEST(SoundGameCapture, TheLadderFallsAsTheGainsSayAndIsSilentPast44Tiles) {
    const auto& run = capturedRun();
    ASSERT_FALSE(run.capture->left.empty()) << run.output;
    struct Rung {
        int tiles;
        double nearGain, farGain;
    };
    const Rung rungs[] = {
        {0, 1, 0},          // inside the near zone: x 0
        {4, 1, 0},          // x 0
        {8, 1, 0},          // x 0, the zone's edge
        {12, 2.0 / 3, 0},   // x 1/3
        {16, 1.0 / 3, 0},   // x 2/3
        {20, 0, 0},         // x 1: both silent, nothing starts
        {24, 0, 1.0 / 3},   // x 4/3: far -1 + 4/3
        {28, 0, 2.0 / 3},   // x 5/3
        {32, 0, 1},         // x 2
        {36, 0, 1},         // x 7/3, clamped
        {40, 0, 1},         // x 8/3
        {44, 0, 1},         // x 3, the last that plays
        {45, 0, 0},         // x 37/12: beyond three reaches
    };
    auto loudnessAt = [&](int tiles) {
        const int frame = frameOf(run.output, "probe-chord " + std::to_string(tiles) + " tiles along the hall:");
        EXPECT_GE(frame, 0) << "no rung at " << tiles << " tiles:\n" << run.output;
        // The tracks start in the frame after the one that traces them, and last 0.3 s (19 frames).
        return run.capture->rms(frame + 2, frame + 10);
    };
    const double nearFull = loudnessAt(0), farFull = loudnessAt(32);
    ASSERT_GT(nearFull, 0.05) << "the near track at full volume is not heard";
    ASSERT_GT(farFull, 0.05) << "the far track at full volume is not heard";
    for (const auto& r : rungs) {
        SCOPED_TRACE(std::to_string(r.tiles) + " tiles");
        const double want = std::hypot(r.nearGain * nearFull, r.farGain * farFull);
        EXPECT_NEAR(loudnessAt(r.tiles), want, 0.05 * nearFull);
    }
    // Behind the wall, 39 tiles off in a straight line but 53 by the way round: nothing.
    const int wall = frameOf(run.output, "behind the wall");
    ASSERT_GE(wall, 0) << run.output;
    EXPECT_LT(run.capture->rms(wall + 2, wall + 10), 0.01 * nearFull);
    // Under "SFX Mute" both jukeboxes' effects start silent.
    const int muted = frameOf(run.output, "effects under SFX Mute");
    ASSERT_GE(muted, 0) << run.output;
    EXPECT_LT(run.capture->rms(muted + 2, muted + 10), 0.01 * nearFull);
}

// The fade is linear over 1.5 s (97.5 frames): a quarter of the way down at each 0.375 s, silent
// at its end, measured against the track's loudness just before it.
TEST(SoundGameCapture, TheLoopingTracksFadeTakesOneAndAHalfSeconds) {
    const auto& run = capturedRun();
    ASSERT_FALSE(run.capture->left.empty()) << run.output;
    const int start = frameOf(run.output, "jb2_fademusic 1.5 s");
    ASSERT_GE(start, 0) << run.output;
    const double full = run.capture->rms(start - 6, start);
    ASSERT_GT(full, 0.05) << "the track is not heard before its fade";
    struct Point {
        double seconds, share;
    };
    const Point points[] = {{0.375, 0.75}, {0.75, 0.5}, {1.125, 0.25}, {1.6, 0}};
    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.seconds) + " s into the fade");
        const double at = start + 1 + p.seconds * 65;
        EXPECT_NEAR(run.capture->rms(at - 2, at + 2), p.share * full, 0.06 * full);
    }
}

// ---- the bars ----

std::shared_ptr<platform::display::BitmapData> soundPicture(const std::filesystem::path& path) {
    const auto bytes = soundFileBytes(path);
    if (bytes.empty()) return nullptr;
    return platform::display::PngCodec::decode(bytes.data(), bytes.size(), path.string());
}

// Frame 16: the 30 chimes lit, each taller than the one before, and the Jukebox's blip on
// channel 30; frame 60: every channel drained, the bars dim at the volumes they were left at.
// Scene 123 at frame 60: the outlines of each sector's first subsector and first wall, as the
// facade's inspection family draws them on the sector canvas.
TEST(SoundGameBars, TheChannelBarsAndTheOutlinesLookAsTheirGoldenPicturesAtFixedFrames) {
    struct Case {
        const char* frames;
        const char* golden;
        std::vector<std::string> scene;
    };
    const Case cases[] = {{"16", "bars-full.png", {}},
                          {"60", "bars-drained.png", {}},
                          {"60", "facade-outlines.png", {"--scene", "123"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const auto shot = std::filesystem::path(::testing::TempDir()) / (std::string("sound-") + c.golden);
        std::filesystem::remove(shot);
        std::string output;
        std::vector<std::string> args = {e2e::ORVINT, "--headless",   "--frames",   c.frames,
                                         "--data-dir", GAME,         "--screenshot", shot.string()};
        args.insert(args.end(), c.scene.begin(), c.scene.end());
        EXPECT_EQ(e2e::run(args, output, {"SDL_AUDIODRIVER=dummy"}), 0) << output;
        const auto golden = std::filesystem::path(GOLDENS) / c.golden;
        if (const char* write = std::getenv("ORVINT_WRITE_GOLDENS"); write && std::string(write) == "1") {
            std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
            continue;
        }
        const auto got = soundPicture(shot), want = soundPicture(golden);
        ASSERT_NE(got, nullptr) << "no screenshot " << shot << ":\n" << output;
        ASSERT_NE(want, nullptr) << "no golden " << golden << " (ORVINT_WRITE_GOLDENS=1 writes it)";
        ASSERT_EQ(got->getWidth(), want->getWidth());
        ASSERT_EQ(got->getHeight(), want->getHeight());
        int differ = 0, fx = 0, fy = 0;
        for (int y = 0; y < got->getHeight(); ++y)
            for (int x = 0; x < got->getWidth(); ++x)
                if (got->getPixel32(x, y) != want->getPixel32(x, y) && differ++ == 0) fx = x, fy = y;
        EXPECT_EQ(differ, 0) << "the first differing pixel is at " << fx << "," << fy << "; this run's picture is "
                             << shot;
    }
}

// ---- the window ----

// Real keys reach the Jukebox's mute controls: M mutes the music, N the effects and N again lifts
// that mute, setting every effect channel to volume 1; the last frame shows the bars at full
// height on channels 0 to 30 (lit or dim) and channel 31's empty, its music muted.
TEST(SoundGameWindow, TheMuteKeysWorkAndTheBarsShowTheChannelsVolumes) {
    e2e::LockstepDrive r;
    ASSERT_TRUE(r.display.ready());
    const auto shot = std::filesystem::path(::testing::TempDir()) / "sound-120-window.png";
    std::filesystem::remove(shot);
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", GAME, "--screenshot", shot.string()}, {});
    // Each key down for one frame, and its line within a second of game time.
    const struct {
        const char* key;
        const char* line;
    } keys[] = {{"m", "by the keyboard: Music Mute true, SFX Mute false"},
                {"n", "by the keyboard: Music Mute true, SFX Mute true"},
                {"n", "by the keyboard: Music Mute true, SFX Mute false"}};
    bool drove = mapped && r.expect("the Jukebox hears it at", 600) && r.frames(20);
    // The frames the game stops at once each line is out: a key read late moves them.
    std::vector<int> heardAt;
    for (const auto& k : keys) {
        drove = drove && r.xdo({"keydown", k.key}) && r.frames(1) && r.xdo({"keyup", k.key}) && r.expect(k.line, 65);
        heardAt.push_back(drove ? r.game->frame : -1);
    }
    drove = drove && r.frames(20);
    std::string output;
    ASSERT_NO_FATAL_FAILURE(r.finishCleanly(mapped, drove, output));
    EXPECT_EQ(heardAt, (std::vector<int>{30, 31, 32})) << "a key was read late or early:\n" << output;
    const auto picture = soundPicture(shot);
    ASSERT_NE(picture, nullptr) << "no screenshot " << shot << ":\n" << output;
    // Bars of 10 pixels every 14 from x 16, 80 high down to y 420: the frame is 0x202830, a fill
    // 0x40D060 (held) or 0x405048.
    auto bottom = [&](int channel) { return picture->getPixel32(16 + channel * 14 + 5, 419) & 0xFFFFFFu; };
    auto top = [&](int channel) { return picture->getPixel32(16 + channel * 14 + 5, 341) & 0xFFFFFFu; };
    for (const int c : {10, 15, 30}) {
        SCOPED_TRACE("channel " + std::to_string(c));
        EXPECT_NE(bottom(c), 0x202830u) << "the bar is empty";
        EXPECT_NE(top(c), 0x202830u) << "the bar is not at full height";
    }
    EXPECT_EQ(bottom(31), 0x202830u) << "the muted music channel's bar is empty";
    // The keys at the same frames every run (the game in lockstep with the test): the same bars.
    testsupport::expectGoldenPicture(shot, std::filesystem::path(GOLDENS) / "window-mutes.png");
}

}  // namespace soundgame
