// The sound-library editor in the game's program, run headless on a copy of the game as a person
// drives it (tests/data/input/vsedit.txt): `vsedit echo-3` at the console, two clicks in the plot
// band, a coefficient through Update, Export to "sounds.xml" and to ".." (refused), escape, Yes.
// The run prints its kept transcript; the library it wrote holds every sound it held, "echo-3"
// with three tracks and the new coefficient, and nothing else of the game changed. Stopped after
// Update, the screen is the kept picture: the three track dialogs, the marker at t = 2.3 and the
// changed curve, the help label and the heading.
#include "../support/ChildProcess.h"
#include "../support/TempDir.h"
#include "../support/Transcript.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

TEST(SoundEditorRun, TheEditorsRoadPrintsItsTranscriptAndWritesOnlyTheLibrary) {
    testsupport::TempDir dir{"orvint-vsedit-run"};
    const fs::path game = dir.path / "game";
    fs::copy(ORVINT_GAME_DIR, game, fs::copy_options::recursive);
    const auto before = gameFiles(game);
    std::string output;
    const int status = e2e::run({e2e::ORVINT, "--headless", "--data-dir", game.string(), "--seed", "1", "--input",
                                 std::string(ORVINT_TEST_DATA_DIR) + "/input/vsedit.txt", "--frames", "700"},
                                output, {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + dir.path.string()});
    ASSERT_EQ(status, 0) << output;
    testsupport::expectTranscript(testsupport::maskMemoryFigures(output),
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

std::shared_ptr<platform::display::BitmapData> picture(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) return nullptr;
    return platform::display::PngCodec::decode(bytes.data(), bytes.size(), path.string());
}

TEST(SoundEditorRun, AfterUpdateTheEditorLooksAsItsKeptPicture) {
    testsupport::TempDir dir{"orvint-vsedit-shot"};
    const fs::path game = dir.path / "game";
    fs::copy(ORVINT_GAME_DIR, game, fs::copy_options::recursive);
    const fs::path shot = dir.path / "vsedit.png";
    std::string output;
    ASSERT_EQ(e2e::run({e2e::ORVINT, "--headless", "--data-dir", game.string(), "--seed", "1", "--input",
                        std::string(ORVINT_TEST_DATA_DIR) + "/input/vsedit.txt", "--frames", "470", "--screenshot",
                        shot.string()},
                       output, {"SDL_AUDIODRIVER=dummy"}),
              0)
        << output;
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
