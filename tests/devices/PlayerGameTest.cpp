// The player's controller on the devices test game in process: the start flag places the player,
// its "Isometric Actor" sends "Ready", and the "State Manager" takes the arrow keys and Space from
// there (the fixture: PlayerGameFixture.h).
#include "PlayerGameFixture.h"

namespace playergame {

TEST_F(PlayerGame, TheArrowsPutThePlayerIntoWalkFacingThemAndReleasedItStopsIdle) {
    EXPECT_EQ(trace.count("Enter room with state positions: -1,-1,-1"), 1);
    EXPECT_EQ(StateManager::getState(player).value_or(""), "idle");
    const double x0 = va->gx, y0 = va->gy;
    testsupport::pushKey(true, SDLK_DOWN, SDL_SCANCODE_DOWN);
    frames(20);
    EXPECT_EQ(game("Player State"), "walk");
    EXPECT_EQ(game("Player Direction"), "2");
    EXPECT_EQ(StateManager::getDirection(player).value_or(""), "2");
    EXPECT_GT(va->vx, 0);
    EXPECT_GT(va->vy, 0);
    EXPECT_NEAR(va->vx, va->vy, 1e-9) << "down is along both grid axes alike";
    EXPECT_GT(va->gx - x0, 8) << "walked, not only sped up";
    EXPECT_GT(va->gy - y0, 8);
    testsupport::pushKey(false, SDLK_DOWN, SDL_SCANCODE_DOWN);
    frames(60);
    EXPECT_EQ(game("Player State"), "idle");
    EXPECT_EQ(va->velocity(), 0);
}

TEST_F(PlayerGame, SpaceJumpsTheStandingPlayerAndItsLandingIsHeard) {
    DeviceLog::clear();
    testsupport::pushKey(true, SDLK_SPACE, SDL_SCANCODE_SPACE);
    frame();
    testsupport::pushKey(false, SDLK_SPACE, SDL_SCANCODE_SPACE);
    frames(3);
    EXPECT_EQ(game("Player State"), "jump");
    EXPECT_GT(va->vz, 0);
    EXPECT_EQ(landings(), 0) << "not on the jump's own step";
    frames(150);
    EXPECT_EQ(game("Player State"), "idle");
    EXPECT_GE(landings(), 1);
    EXPECT_LE(landings(), 2) << "asked in the landing step, and once more in the next";
}

}  // namespace playergame
