// The physics and simple test games' regions scene end to end: a terrain region its source
// colours is drawn in that colour beneath the crate resting on it; with simple collision there
// is no terrain region at all, so neither its picture nor its ledge, and the crate falls by.
#include "../support/ChildProcess.h"
#include "../support/TempDir.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::shared_ptr<platform::display::BitmapData> lastFrame(const std::string& game, const std::string& scene,
                                                         const std::filesystem::path& shot) {
    std::string output;
    const int status = e2e::run({e2e::ORVINT, "--headless", "--frames", "200", "--data-dir", game, "--scene", scene,
                                 "--screenshot", shot.string()},
                                output, {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(status, 0) << output;
    std::ifstream in(shot, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.empty() ? nullptr : platform::display::PngCodec::decode(bytes.data(), bytes.size(), shot.string());
}

// The ledge covers (60, 180) to (180, 200) in colour 0x808080; the crate (16 x 16) falls onto it
// from (100, 20).
TEST(TerrainPicture, TheLedgeIsDrawnInItsColourUnderTheCrateWithPhysicsAndIsAbsentWithMasks) {
    testsupport::TempDir dir("orvint-terrain-picture");
    struct Case {
        const char* game;
        const char* scene;
        bool ledge;
    };
    for (const Case& c : {Case{"physics", "52", true}, Case{"simple", "57", false}}) {
        SCOPED_TRACE(c.game);
        const auto frame = lastFrame(std::string(ORVINT_TESTGAMES_DIR) + "/" + c.game, c.scene,
                                     dir / (std::string(c.game) + ".png"));
        ASSERT_NE(frame, nullptr);
        const std::uint32_t background = frame->getPixel32(5, 230) & 0xFFFFFFu;
        for (const auto& [x, y] : {std::pair{62, 182}, {120, 190}, {177, 197}}) {
            const std::uint32_t shown = frame->getPixel32(x, y) & 0xFFFFFFu;
            if (c.ledge) {
                EXPECT_EQ(shown, 0x808080u) << x << "," << y;
            } else {
                EXPECT_EQ(shown, background) << x << "," << y;
            }
        }
        // Resting on the ledge, the crate's bottom row lies just above it; without it, it is gone by.
        const std::uint32_t aboveLedge = frame->getPixel32(108, 176) & 0xFFFFFFu;
        EXPECT_EQ(aboveLedge != background, c.ledge) << "the crate above the ledge";
    }
}

}  // namespace
