// The placed player walking in "DeviceRoom": it starts in the flag's cell, the arrows move it there
// (not only its velocity), one controller alone sets its speed, and the camera follows it into the
// next sector.
#include "PlayerGameFixture.h"

#include "isometric/OrvintEngine.h"
#include "isometric/map/Sector.h"
#include "isometric/render/VCamera.h"

#include <cmath>
#include <vector>

namespace playergame {

namespace {

struct Arrow {
    SDL_Keycode sym;
    SDL_Scancode code;
};
constexpr Arrow UP{SDLK_UP, SDL_SCANCODE_UP}, DOWN{SDLK_DOWN, SDL_SCANCODE_DOWN}, LEFT{SDLK_LEFT, SDL_SCANCODE_LEFT},
    RIGHT{SDLK_RIGHT, SDL_SCANCODE_RIGHT};

void hold(const std::vector<Arrow>& keys, bool down) {
    for (const auto& k : keys) testsupport::pushKey(down, k.sym, k.code);
}

}  // namespace

class WalkGame : public PlayerGame {
protected:
    // The cell of the player's grid point on its map.
    [[nodiscard]] std::int32_t row() const { return OrvintEngine::rowAtGridY(va->gy); }
    [[nodiscard]] std::int32_t column() const { return OrvintEngine::columnAtGridX(va->gx); }
};

TEST_F(WalkGame, ThePlayerStandsInTheFlagsCell) {
    EXPECT_EQ(row(), 6);
    EXPECT_EQ(column(), 3);
    EXPECT_EQ(OrvintEngine::levelAtGridZ(va->gz), 0);
}

TEST_F(WalkGame, EachArrowWalksThePlayerAlongItsGridDiagonalAndReleasedItStaysPut) {
    struct Case {
        const char* name;
        Arrow key;
        int sx, sy;  // the signs of the grid x and y it walks along
    };
    const Case cases[] = {{"down", DOWN, +1, +1}, {"up", UP, -1, -1}, {"left", LEFT, -1, +1}, {"right", RIGHT, +1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frames(60);  // at rest again after the previous case
        const double x0 = va->gx, y0 = va->gy;
        hold({c.key}, true);
        frames(30);
        hold({c.key}, false);
        frames(40);
        const double dx = va->gx - x0, dy = va->gy - y0;
        // About 19 pixels along each axis (0.42 a step at the top speed), short of the walls.
        EXPECT_GT(c.sx * dx, 12) << "grid x " << x0 << " -> " << va->gx;
        EXPECT_GT(c.sy * dy, 12) << "grid y " << y0 << " -> " << va->gy;
        EXPECT_NEAR(std::abs(dx), std::abs(dy), 1) << "both axes alike, but for the corridor nudge";
        EXPECT_EQ(va->velocity(), 0);
        const double x1 = va->gx, y1 = va->gy;
        frames(10);
        EXPECT_EQ(va->gx, x1);
        EXPECT_EQ(va->gy, y1);
        // Back to the flag's cell for the next case.
        hold({c.key}, false);
        va->set_gx(x0);
        va->set_gy(y0);
    }
}

TEST_F(WalkGame, OneControllerAloneSetsTheWalkingSpeedCappedAtWalkSpeed) {
    // "Walk Speed" 6 with 1.25 a step: 1.25, 2.5, 3.75, 5, 6, 6... A second walker (the engine's
    // own, at tile size x its walk speed) would push it past 6, a second brake hold it near 2.9.
    hold({DOWN}, true);
    double top = 0;
    const double x0 = va->gx;
    for (int i = 0; i < 30; ++i) {
        frame();
        top = std::max(top, va->velocity());
    }
    hold({DOWN}, false);
    EXPECT_GT(va->gx - x0, 12) << "and it walks at that speed";
    EXPECT_LE(top, 6 + 1e-9);
    EXPECT_GE(top, 6 - 1e-6);
}

TEST_F(WalkGame, WalkedThroughTheDoorwayTheCameraFollowsIntoTheEastSectorAndSaysSo) {
    // The world's map (no draw-stack map in a world the loading sequence built) gives the sectors.
    EXPECT_EQ(OrvintEngine::sectorAt(6, 9, 0), 1);
    EXPECT_EQ(OrvintEngine::sectorAt(6, 3, 0), 0);
    hold({DOWN, RIGHT}, true);
    frames(110);
    hold({DOWN, RIGHT}, false);
    frames(40);  // the glide ends
    ASSERT_EQ(row(), 6);
    ASSERT_EQ(column(), 9);
    const Dynamic answer = Script::sayToScene("General Game Manager", "_customBlock_GMM_Sector",
                                              Dynamic::array(platform::core::DynamicArray{Dynamic(player)}));
    EXPECT_EQ(Script::asNumber(answer), 1);
    EXPECT_EQ(OrvintEngine::getCameraSector(), 1);
    const auto& cam = VCamera::state();
    ASSERT_TRUE(cam.currentSector);
    EXPECT_EQ(cam.currentSector->id, 1);
    EXPECT_EQ(cam.gx, OrvintEngine::getCameraSectorX(1) * OrvintEngine::getTileDimension(0));
    EXPECT_EQ(cam.gy, OrvintEngine::getCameraSectorY(1) * OrvintEngine::getTileDimension(1));
    EXPECT_FALSE(OrvintEngine::isMovingCamera());
    EXPECT_EQ(trace.count("Starting Camera Motion"), 1);
    EXPECT_EQ(trace.count("Camera Motion Stopped"), 1);
    // Once on entry (the camera rests on the first sector), once after the glide.
    EXPECT_EQ(trace.count("UpdatePlayerSector"), 2);
    EXPECT_EQ(trace.count("Camera Follow.setCamera: the actor stands on no sector"), 0);
    EXPECT_EQ(OrvintEngine::errorCodes(), "");
}

}  // namespace playergame
