// The game itself (build/game) on the road a person takes, run as the program headless with its
// input file: the console's route through the title to the Foyer, then the HUD over the room: the
// inventory on Escape, the status card and page on Enter, closed again, the pause on P, the
// strongbox's card on Enter beside it and what it holds on "open". The
// program's output is the kept transcript; the card view and the paused room are pictures.
#include "../support/ChildProcess.h"
#include "../support/GoldenPicture.h"
#include "../support/InProcessGame.h"
#include "../support/Transcript.h"

#include "platform/audio/WavCapture.h"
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
#include <string>
#include <vector>

namespace bexroad {

namespace fs = std::filesystem;

const std::string HUD_INPUT = std::string(ORVINT_TEST_DATA_DIR) + "/input/hud-game.txt";

const std::string ROUTE_INPUT = std::string(ORVINT_TEST_DATA_DIR) + "/input/bex-route.txt";
const std::string CONTINUE_INPUT = std::string(ORVINT_TEST_DATA_DIR) + "/input/bex-continue.txt";
const std::string TWICE_INPUT = std::string(ORVINT_TEST_DATA_DIR) + "/input/bex-twice.txt";
const std::string FIGHTS_INPUT = std::string(ORVINT_TEST_DATA_DIR) + "/input/enemies-game.txt";

// One headless run of the game with its own save folder (emptied first unless kept); the output
// and the exit status.
int runGame(const std::string& input, const std::string& frames, const std::string& tag, std::string& output,
            const std::string& screenshot = "", bool keepSaves = false, const std::string& audioOut = "") {
    const std::string saves = ::testing::TempDir() + "bex-saves-" + tag;
    if (!keepSaves) fs::remove_all(saves);
    fs::create_directories(saves);
    std::vector<std::string> args = {e2e::ORVINT, "--headless", "--data-dir", ORVINT_GAME_DIR, "--seed", "1",
                                     "--input",   input,        "--frames",   frames};
    if (!screenshot.empty()) {
        args.push_back("--screenshot");
        args.push_back(screenshot);
    }
    if (!audioOut.empty()) {
        args.push_back("--audio-out");
        args.push_back(audioOut);
    }
    return e2e::run(args, output, {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + saves});
}

// The float stereo samples of a WAV the game wrote with --audio-out (empty when it wrote none).
std::vector<float> wavSamples(const fs::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t head = platform::audio::WavCapture::HEADER_BYTES;
    if (bytes.size() <= head) return {};
    std::vector<float> samples((bytes.size() - head) / sizeof(float));
    std::memcpy(samples.data(), bytes.data() + head, samples.size() * sizeof(float));
    return samples;
}

std::size_t atFullScale(const std::vector<float>& samples) {
    std::size_t n = 0;
    for (const float x : samples) n += std::abs(x) >= 0.999f;
    return n;
}

// An input file in the test's temporary folder: the route's presses up to frame `last`, then
// `then`.
fs::path routeUntil(const std::string& name, int last, const std::string& then) {
    const auto input = fs::path(::testing::TempDir()) / name;
    std::ifstream route(ROUTE_INPUT);
    std::ofstream out(input);
    std::string line;
    while (std::getline(route, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (std::atoi(line.c_str()) > last) break;
        out << line << "\n";
    }
    out << then;
    return input;
}

TEST(BexGameRoad, TheHudOverTheFoyerPrintsTheKeptTranscript) {
    std::string output;
    EXPECT_EQ(runGame(HUD_INPUT, "2500", "hud-road", output), 0) << output;
    EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
    EXPECT_NE(output.find("InitializeHUD"), std::string::npos) << output;
    testsupport::expectTranscript(testsupport::maskMemoryFigures(output),
                                  std::string(ORVINT_TEST_DATA_DIR) + "/hud-game-transcript.txt");
}

// The status card open with its page (frame 1830), the room paused with "(Paused)" (frame 2050)
// and the strongbox's card, opened by Enter beside it (frame 2250). ORVINT_WRITE_GOLDENS=1 keeps
// the pictures instead.
TEST(BexGameRoad, TheHudsViewsInTheFoyerLookAsTheirGoldenPictures) {
    struct Case {
        const char* frames;
        const char* golden;
    };
    const Case cases[] = {
        {"1830", "game-card-view.png"}, {"2050", "game-paused.png"}, {"2250", "game-strongbox-card.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const auto shot = fs::path(::testing::TempDir()) / ("bex-" + std::string(c.golden));
        fs::remove(shot);
        std::string output;
        ASSERT_EQ(runGame(HUD_INPUT, c.frames, c.golden, output, shot.string()), 0) << output;
        const auto golden = fs::path(ORVINT_TEST_DATA_DIR) / "hud" / c.golden;
        testsupport::expectGoldenPicture(shot, golden);
    }
}

// The demo's route from the boot console to the ending: the Foyer's chests, spring, key tile and
// cellar, the save point, the hall's Crawlers struck down north of the pit, the keyed door into the
// Vault, its chests and save point, the teleporter onto the balcony and the drop from it, the spike
// trap's kill and the room loaded again at the save, the engine wrecked, the way out and the win
// screen (scene 11), and no sample of what it sounds at full scale (the engine room's fight, bolts
// and bomb at once once clipped). Then Continue, in the same save folder, restores the Vault's
// save: the player on its save tile.
TEST(BexGameRoad, TheRouteFromTheConsolePlaysToTheEndingAndContinueRestoresTheVault) {
    std::string output;
    const auto wav = fs::path(::testing::TempDir()) / "bex-route-whole.wav";
    fs::remove(wav);
    EXPECT_EQ(runGame(ROUTE_INPUT, "6502", "route", output, "", false, wav.string()), 0) << output;
    const auto sound = wavSamples(wav);
    ASSERT_FALSE(sound.empty());
    EXPECT_EQ(atFullScale(sound), 0u) << "samples at full scale of " << sound.size();
    EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
    for (const char* line :
         {"Trigger: OpenDoor", "Save in room: Foyer", "Room change to Vault", "Save in room: Vault", "Trigger: Teleport",
          "Enter room with state positions: 272,48,32", "Trigger: DestroyGenerator", "Trigger: ExitGame",
          "Switching to scene 11"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line;
    }
    // The line naming the sound's file names a temporary folder: it is left out of the transcript.
    const auto audioLine = output.find("audio written to ");
    ASSERT_NE(audioLine, std::string::npos);
    const auto lineStart = output.rfind('\n', audioLine);
    const auto lineEnd = output.find('\n', audioLine);
    output.erase(lineStart == std::string::npos ? 0 : lineStart + 1,
                 lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
    testsupport::expectTranscript(testsupport::maskMemoryFigures(output),
                                  std::string(ORVINT_TEST_DATA_DIR) + "/bex-route-transcript.txt");
    std::string continued;
    EXPECT_EQ(runGame(CONTINUE_INPUT, "1800", "route", continued, "", true), 0) << continued;
    EXPECT_NE(continued.find("Room change to Vault"), std::string::npos) << continued;
    EXPECT_NE(continued.find("Enter room with state positions: 32,128,0"), std::string::npos) << continued;
    EXPECT_NE(continued.find("Save in room: Vault"), std::string::npos) << "Enter on the restored save tile";
    testsupport::expectTranscript(testsupport::maskMemoryFigures(continued),
                                  std::string(ORVINT_TEST_DATA_DIR) + "/bex-continue-transcript.txt");
}

// What a person hears from the console into the Foyer (the route's first 1800 frames, 44100 / 65
// sample frames a frame): the title's music while the title shows, and never a sample at full
// scale. Before, sound 797, the loading scene's low-timer cue at every room entry, was the title's
// four-second tune, which then sounded twice over the fading title; and the monsters' effects,
// their step ten times a second, at half scale each, clipped against it and against each other.
TEST(BexGameRoad, FromTheTitleIntoTheFoyerTheMusicIsHeardAndNothingClips) {
    const auto wav = fs::path(::testing::TempDir()) / "bex-route-sound.wav";
    fs::remove(wav);
    const std::string saves = ::testing::TempDir() + "bex-saves-sound";
    fs::remove_all(saves);
    fs::create_directories(saves);
    std::string output;
    ASSERT_EQ(e2e::run({e2e::ORVINT, "--headless", "--data-dir", ORVINT_GAME_DIR, "--seed", "1", "--input", ROUTE_INPUT,
                        "--frames", "1800", "--audio-out", wav.string()},
                       output, {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + saves}),
              0)
        << output;
    const auto samples = wavSamples(wav);
    ASSERT_FALSE(samples.empty());
    const double perFrame = 2 * 44100.0 / 65;
    const auto rms = [&](int fromFrame, int toFrame) {
        const auto a = std::min(samples.size(), static_cast<std::size_t>(fromFrame * perFrame));
        const auto b = std::min(samples.size(), static_cast<std::size_t>(toFrame * perFrame));
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    };
    EXPECT_GT(rms(660, 890), 0.1) << "the title's music (the title shows from frame 650, New Game at 900)";
    EXPECT_EQ(atFullScale(samples), 0u) << "samples at full scale of " << samples.size();
}

// The fights on the road from the console: the hall's monsters rise, the sword hits a Crawler and
// kills it, and the Vault's bolt walls wake; the player's messages are in the trace.
TEST(BexGameRoad, TheFightsFromTheConsoleToTheVaultsBoltWallsPrintTheKeptTranscript) {
    std::string output;
    EXPECT_EQ(runGame(FIGHTS_INPUT, "4932", "fights", output), 0) << output;
    EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
    for (const char* line : {"[Actor 3,Crawler] rises!", "You hit the Crawler for ", "You killed the Crawler.",
                             "[Actor 13,Bolt Wall] is awake!"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line;
    }
    testsupport::expectTranscript(testsupport::maskMemoryFigures(output),
                                  std::string(ORVINT_TEST_DATA_DIR) + "/enemies-game-transcript.txt");
}

// The route's pictures: the cellar door open and lit, the player in the hall's corner (frame 1975),
// the cellar the camera glided into (2170, before a cellar monster's spit knocks her back into the
// hall), the wrecked engine (6150). Headless runs are exact, the moving monsters included;
// ORVINT_WRITE_GOLDENS=1 keeps the pictures instead. The first two are the window's too
// (app.BexRouteWindow).
TEST(BexGameRoad, TheRoutesViewsLookAsTheirGoldenPictures) {
    struct Case {
        const char* frames;
        const char* golden;
    };
    const Case cases[] = {{"1975", "route-open-door.png"}, {"2170", "route-cellar.png"}, {"6150", "route-generator.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const auto shot = fs::path(::testing::TempDir()) / ("bex-" + std::string(c.golden));
        fs::remove(shot);
        std::string output;
        ASSERT_EQ(runGame(ROUTE_INPUT, c.frames, c.golden, output, shot.string()), 0) << output;
        const auto golden = fs::path(ORVINT_TEST_DATA_DIR) / "bex" / c.golden;
        testsupport::expectGoldenPicture(shot, golden);
    }
}

// The route into the Vault (to frame 3043), then into the engine room, whose bolt walls wake,
// and back into the gallery. At frame 3600 the camera has shown the gallery alone for a while; a
// bolt still flies in the engine room (the walls' last shots), and the gallery's picture shows
// none of them over the black where that room is not drawn.
TEST(BexGameRoad, TheGalleryShowsNoBoltOfTheEngineRoomSheLeft) {
    // A row north, up the gallery to the doorway's row; east through the doorway into the
    // engine room; back west into the gallery.
    const auto input = routeUntil("bex-gallery-back.txt", 3043,
                                  "3200 key UP down\n3200 key RIGHT down\n3268 key UP up\n3268 key RIGHT up\n"
                                  "3310 key DOWN down\n3310 key RIGHT down\n3370 key DOWN up\n3370 key RIGHT up\n"
                                  "3420 key UP down\n3420 key LEFT down\n3480 key UP up\n3480 key LEFT up\n"
                                  "3520 key LEFT down\n3520 key DOWN down\n3560 key LEFT up\n3560 key DOWN up\n");
    const auto shot = fs::path(::testing::TempDir()) / "bex-route-gallery-back.png";
    fs::remove(shot);
    std::string output;
    ASSERT_EQ(runGame(input.string(), "3600", "gallery-back", output, shot.string()), 0) << output;
    EXPECT_NE(output.find("[Actor 13,Bolt Wall] is awake!"), std::string::npos) << output;
    testsupport::expectGoldenPicture(shot, fs::path(ORVINT_TEST_DATA_DIR) / "bex" / "route-gallery-back.png");
}

// The route into the cellar (to frame 2120), where the Spitter and the Wisp wake and spit at her
// in its doorway, and at once back west into the hall. At frame 2220 the camera shows the hall
// alone; two spits still fly in the cellar, and the hall's picture shows neither of them.
TEST(BexGameRoad, TheHallShowsNoSpitOfTheCellarSheLeft) {
    const auto input = routeUntil("bex-hall-back.txt", 2120, "2150 key LEFT down\n2200 key LEFT up\n");
    const auto shot = fs::path(::testing::TempDir()) / "bex-route-hall-back.png";
    fs::remove(shot);
    std::string output;
    ASSERT_EQ(runGame(input.string(), "2220", "hall-back", output, shot.string()), 0) << output;
    EXPECT_NE(output.find("[Actor 5,Spitter] rises!"), std::string::npos) << output;
    testsupport::expectGoldenPicture(shot, fs::path(ORVINT_TEST_DATA_DIR) / "bex" / "route-hall-back.png");
}

// The route won, then played again after New Game in the same run: the second game's monsters
// push the player against the engine room's pit (8, 10), a cell without a floor, on her way to the
// spike trap. She stood in it, every move of hers failed with "VA13: Null node (8,10,0)" and the
// game ended on the error screen (scene 33) and the console. Now she dies on the spikes as the
// route means and the room is loaded again at the Vault's save.
TEST(BexGameRoad, ASecondGameAfterTheWinIsNeverPushedIntoTheEngineRoomsPit) {
    std::string output;
    ASSERT_EQ(runGame(TWICE_INPUT, "12800", "twice", output), 0) << output;
    EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
    EXPECT_EQ(output.find("Switching to scene 33"), std::string::npos);
    const auto second = output.find("Switching to scene 6");
    ASSERT_NE(second, std::string::npos) << "back to the console after the win";
    EXPECT_NE(output.find("Save in room: Vault", second), std::string::npos) << "the second game reached the Vault";
    EXPECT_NE(output.find("You've met with a terrible fate", second), std::string::npos) << "the spike trap's kill";
}

}  // namespace bexroad
