// The characters test game end to end. Headless on the frame clock, scene 100's probe plays its
// fixed input through the arena (the grunt's blows, the slinger's pebbles, the camera's
// "playerAt", the spikes, the cellar, the inventory's save and load with its one unknown name)
// until the jaws kill the player, the death hook goes to scene 101 and the run ends there; the
// trace is the transcript kept in tests/data/characters-100-transcript.txt (memory figures
// masked).
#include "../support/ChildProcess.h"
#include "../support/Transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string CHARACTERS = std::string(ORVINT_TESTGAMES_DIR) + "/characters";
const std::string TRANSCRIPT = std::string(ORVINT_TEST_DATA_DIR) + "/characters-100-transcript.txt";

std::vector<std::string> matches(const std::string& output, const std::regex& pattern) {
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), pattern); it != std::sregex_iterator(); ++it)
        out.push_back(it->str(1));
    return out;
}

// The bridges the run still crosses: the player's blow and shot, the lantern's lighting, the
// fire-ball wall and the drink's effects. Each name leaves this list when its code lands.
const std::vector<std::string> PENDING = {
    "Player.do_strike", "Player.do_shoot", "Player.turn_first_light_on", "ActiveAction.fbwall",
    "VObjectAction.drink: the drink's effects on the player",
};

}  // namespace

TEST(CharactersGameRun, TheArenaPlaysHeadlessUntilTheJawsKillThePlayerAndScene101EndsTheRun) {
    std::string output;
    const int status = e2e::run({e2e::ORVINT, "--headless", "--frames", "2400", "--data-dir", CHARACTERS}, output,
                                {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("event loop ended after"), std::string::npos) << "the frame limit ended the run:\n" << output;
    // The end comes by the death road, in this order.
    const std::vector<std::string> road = {"Player killed.", "KillPlayer: fell in the arena", "Switching to scene 101",
                                           "CharProbe: scene 101 \"Fallen\"", "of scene 101: the run ends"};
    std::size_t at = 0;
    for (const auto& line : road) {
        const auto found = output.find(line, at);
        EXPECT_NE(found, std::string::npos) << "\"" << line << "\" after offset " << at << ":\n" << output;
        if (found != std::string::npos) at = found;
    }
    // The one report is the one the load makes on purpose.
    EXPECT_EQ(matches(output, std::regex(R"(OrvintEngine Error (\w+):)")), std::vector<std::string>{"PL01"}) << output;
    for (const auto& name : matches(output, std::regex(R"(not built yet: ([^\n]*))")))
        EXPECT_NE(std::find(PENDING.begin(), PENDING.end(), name), PENDING.end()) << "not built yet: " << name;
    testsupport::expectTranscript(testsupport::maskMemoryFigures(output), TRANSCRIPT);
}
