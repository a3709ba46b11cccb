// The trigger tiles on the devices test game in process: a chest tile of the game's data made under
// the standing player hears of it from the engine's own contacts (nothing fed by hand), shows its
// message once, and Enter (through the HUD recorder's action queue, as the real HUD serves it)
// hands the sword over with its effect.
#include "PlayerGameFixture.h"

#include <string>
#include <vector>

namespace triggersgame {

using com::quorbel::behavior::Script;
using scripts::enginetest::DeviceLog;
using Strings = std::vector<std::string>;

class TriggerGame : public playergame::PlayerGame {
protected:
    static Strings hudMessages() {
        Strings out;
        for (const auto& l : DeviceLog::linesOf("HUD Behavior")) {
            if (l.find("hud_setmessage") != std::string::npos) out.push_back(l);
        }
        return out;
    }
};

TEST_F(TriggerGame, AChestUnderThePlayerShowsItsMessageOnceAndEnterGivesTheSword) {
    Script::createRecycledActorOnLayer(Script::getActorType(4400), player->getXCenter() - 4, player->getYCenter() - 4,
                                       engine->getLayerById(0, true));
    const auto chest = Script::getLastCreatedActor();
    ASSERT_TRUE(chest && chest->hasBehavior("Star Tile Behavior"));
    DeviceLog::clear();
    frames(20);
    const Strings shown = hudMessages();
    ASSERT_EQ(shown.size(), 1u) << "once, though the player stays";
    EXPECT_NE(shown[0].find("A chest."), std::string::npos) << shown[0];
    DeviceLog::clear();
    testsupport::pushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(1);
    testsupport::pushKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(3);
    EXPECT_TRUE(Script::getGameAttribute("Has Sword").asBoolean());
    EXPECT_TRUE(trace.has("Trigger: GetItem"));
    const Strings found = hudMessages();
    ASSERT_FALSE(found.empty());
    EXPECT_NE(found.back().find("You found a sword!"), std::string::npos) << found.back();
    // The test game has no sound 787: the jukebox is asked for the effect all the same.
    EXPECT_EQ(DeviceLog::linesOf("Jukebox"), Strings{"Jukebox: _customBlock_jb2_playsfx(null)"});
}

}  // namespace triggersgame
