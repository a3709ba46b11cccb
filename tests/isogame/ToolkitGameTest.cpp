// The toolkit test game end to end: headless on the frame clock each scene's probe plays its fixed
// run and ends it, printing the transcript kept in tests/data/toolkit-<scene>-transcript.txt
// (memory figures masked); the --screenshot pictures at fixed frames are compared pixel for pixel
// with the goldens in tests/data/toolkit/ (ORVINT_WRITE_GOLDENS=1 writes both instead).
#include "../support/ChildProcess.h"
#include "../support/Transcript.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

// ---- scene 111, "Labels" ----

namespace toolkit_labels {

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/toolkit";
const std::string TRANSCRIPT = std::string(ORVINT_TEST_DATA_DIR) + "/toolkit-111-transcript.txt";
const std::string GOLDENS = std::string(ORVINT_TEST_DATA_DIR) + "/toolkit";

// The colours the probe draws in: the band under the prompt line, the backdrop above it, and the
// fonts of a blow, of an enemy's hit points and of experience.
constexpr std::uint32_t BAND = 0x111E25, BACKDROP = 0x34485A;
constexpr std::uint32_t DAMAGE = 0xFF5040, HEALTH = 0x60E060, BONUS = 0xFFD040;

std::shared_ptr<platform::display::BitmapData> readPicture(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    return platform::display::PngCodec::decode(bytes.data(), bytes.size(), path.string());
}

int pixelsOf(const platform::display::BitmapData& picture, std::uint32_t rgb) {
    int n = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x) n += (picture.getPixel32(x, y) & 0xFFFFFFu) == rgb;
    return n;
}

// The picture at `shot` against the golden `name`, pixel for pixel; ORVINT_WRITE_GOLDENS=1 keeps
// the picture as the golden instead.
void expectGolden(const std::filesystem::path& shot, const std::string& name) {
    const auto golden = std::filesystem::path(GOLDENS) / name;
    if (const char* write = std::getenv("ORVINT_WRITE_GOLDENS"); write && std::string(write) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    const auto got = readPicture(shot), want = readPicture(golden);
    ASSERT_NE(got, nullptr) << "no screenshot " << shot;
    ASSERT_NE(want, nullptr) << "no golden " << golden << " (ORVINT_WRITE_GOLDENS=1 writes it)";
    ASSERT_EQ(got->getWidth(), want->getWidth());
    ASSERT_EQ(got->getHeight(), want->getHeight());
    int differ = 0, fx = 0, fy = 0;
    for (int y = 0; y < got->getHeight(); ++y)
        for (int x = 0; x < got->getWidth(); ++x)
            if (got->getPixel32(x, y) != want->getPixel32(x, y) && differ++ == 0) fx = x, fy = y;
    EXPECT_EQ(differ, 0) << name << ": the first differing pixel is at " << fx << "," << fy << "; this run's picture is "
                         << shot;
}

// One headless run of scene 111 for `frames` frames with its last frame saved as `picture`.
int run(const char* frames, const std::filesystem::path& picture, std::string& output) {
    std::filesystem::remove(picture);
    return e2e::run({e2e::ORVINT, "--headless", "--frames", frames, "--data-dir", GAME, "--scene", "111", "--screenshot",
                     picture.string()},
                    output, {"SDL_AUDIODRIVER=dummy"});
}

// Ten blows, five on each brute, the second killing blow at step 400; the run ends itself at step
// 460 with the last blow's label and the experience still rising, the newest prompt line on its
// band.
TEST(ToolkitLabelsRun, TheBlowsFloatLabelsOverTheWalkingBrutesAndTheProbeEndsTheRun) {
    const auto shot = std::filesystem::path(::testing::TempDir()) / "labels-end.png";
    std::string output;
    EXPECT_EQ(run("1200", shot, output), 0) << output;
    EXPECT_EQ(output.find("event loop ended after"), std::string::npos) << "the frame limit ended the run:\n" << output;
    EXPECT_NE(output.find("LabelProbe: step 460: the run ends"), std::string::npos) << output;
    EXPECT_FALSE(std::regex_search(output, std::regex(R"(OrvintEngine Error|LabelProbe: step \d+: error)"))) << output;
    testsupport::expectTranscript(testsupport::maskMemoryFigures(output), TRANSCRIPT);
    const auto picture = readPicture(shot);
    ASSERT_NE(picture, nullptr) << output;
    EXPECT_EQ(picture->getPixel32(2, 430) & 0xFFFFFFu, BAND) << "the prompt band";
    EXPECT_EQ(picture->getPixel32(2, 421) & 0xFFFFFFu, BACKDROP) << "above the band";
    EXPECT_GT(pixelsOf(*picture, DAMAGE), 0) << "the last blow's label";
    EXPECT_GT(pixelsOf(*picture, BONUS), 0) << "the experience";
    EXPECT_EQ(pixelsOf(*picture, HEALTH), 0) << "both brutes are dead, with their hit-point labels";
    expectGolden(shot, "labels-end.png");
}

// Frame 200 falls between blows 7 and 8, after the labels were cleared: a blow's label rising
// over each brute and both hit-point labels riding on them.
TEST(ToolkitLabelsRun, MidwayBothBrutesCarryTheirLabelsOverThePromptBand) {
    const auto shot = std::filesystem::path(::testing::TempDir()) / "labels-blows.png";
    std::string output;
    EXPECT_EQ(run("200", shot, output), 0) << output;
    EXPECT_NE(output.find("LabelProbe: step 280: blow 7"), std::string::npos) << output;
    EXPECT_EQ(output.find("blow 8"), std::string::npos) << output;
    const auto picture = readPicture(shot);
    ASSERT_NE(picture, nullptr) << output;
    EXPECT_EQ(picture->getPixel32(2, 430) & 0xFFFFFFu, BAND) << "the prompt band";
    EXPECT_GT(pixelsOf(*picture, DAMAGE), 0) << "the blows' labels";
    EXPECT_GT(pixelsOf(*picture, HEALTH), 0) << "the hit-point labels";
    expectGolden(shot, "labels-blows.png");
}

}  // namespace toolkit_labels
