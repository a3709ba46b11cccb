// The placed player walking onto a trigger tile in "DeviceRoom", with no contact fed by hand: the
// engine reports the contact between the player's actor, which follows its grid point without
// moving in 2D, and the tile's actor, so the tile shows its message once per visit and Enter (the
// HUD recorder serving the action queue as the real HUD does) hands its item over; off the tile,
// Enter does nothing.
#include "PlayerGameFixture.h"

#include "isometric/OrvintEngine.h"

#include <cmath>
#include <vector>

namespace playergame {

namespace {

struct Key {
    SDL_Keycode sym;
    SDL_Scancode code;
};
constexpr Key KEY_UP{SDLK_UP, SDL_SCANCODE_UP}, KEY_DOWN{SDLK_DOWN, SDL_SCANCODE_DOWN},
    KEY_ENTER{SDLK_RETURN, SDL_SCANCODE_RETURN};

constexpr double CELL = 16;  // the room's cells

}  // namespace

class ContactsGame : public PlayerGame {
protected:
    // A chest tile of the game data (4400, an 8 x 8 marker) centred where the player's actor
    // stands when its grid point is the middle of cell (row, column) of its level.
    com::quorbel::ActorPtr chestOnCell(int row, int column) {
        const double dgx = column * CELL + CELL / 2 - va->gx, dgy = row * CELL + CELL / 2 - va->gy;
        const double cx = player->getXCenter() + dgx - dgy, cy = player->getYCenter() + 0.5 * (dgx + dgy);
        Script::createRecycledActorOnLayer(Script::getActorType(4400), cx - 4, cy - 4, engine->getLayerById(0, true));
        return Script::getLastCreatedActor();
    }
    void walk(Key k, int held) {
        testsupport::pushKey(true, k.sym, k.code);
        frames(held);
        testsupport::pushKey(false, k.sym, k.code);
        frames(40);  // it slides to a halt
    }
    void press(Key k) {
        testsupport::pushKey(true, k.sym, k.code);
        frame();
        testsupport::pushKey(false, k.sym, k.code);
        frames(3);
    }
    [[nodiscard]] double distanceTo(const com::quorbel::ActorPtr& a) const {
        return std::hypot(a->getXCenter() - player->getXCenter(), a->getYCenter() - player->getYCenter());
    }
    static int chestMessages() {
        int n = 0;
        for (const auto& l : DeviceLog::linesOf("HUD Behavior")) n += l.find("A chest.") != std::string::npos;
        return n;
    }
};

TEST_F(ContactsGame, WalkedOntoAChestTileThePlayerGetsItsMessageOnceAVisitAndEnterTheSword) {
    // From the flag's cell (6, 3) the down arrow walks to (7, 4).
    const auto chest = chestOnCell(7, 4);
    ASSERT_TRUE(chest && chest->hasBehavior("Star Tile Behavior"));
    DeviceLog::clear();
    frames(10);
    ASSERT_GE(distanceTo(chest), CELL) << "a cell away, the boxes touching: not on the tile";
    EXPECT_EQ(chestMessages(), 0);

    walk(KEY_DOWN, 30);
    ASSERT_LT(distanceTo(chest), CELL) << va->gx << "," << va->gy;
    frames(20);
    EXPECT_EQ(chestMessages(), 1) << "once, though the player stays";

    press(KEY_ENTER);
    EXPECT_EQ(trace.count("Trigger: GetItem"), 1);
    EXPECT_TRUE(Script::getGameAttribute("Has Sword").asBoolean());
    bool found = false;
    for (const auto& l : DeviceLog::linesOf("HUD Behavior")) found = found || l.find("You found a sword!") != std::string::npos;
    EXPECT_TRUE(found);

    // Off the tile (once the 1.5 s of taking the item are over) the contact ends: Enter finds
    // nothing to do.
    frames(160);
    walk(KEY_UP, 30);
    ASSERT_GE(distanceTo(chest), CELL);
    press(KEY_ENTER);
    EXPECT_EQ(trace.count("Trigger: GetItem"), 1) << "off the tile";

    // Back on it: a new visit, its message again.
    walk(KEY_DOWN, 30);
    ASSERT_LT(distanceTo(chest), CELL);
    EXPECT_EQ(chestMessages(), 2);
    EXPECT_EQ(OrvintEngine::errorCodes(), "");
}

}  // namespace playergame
