// Sections: the world step and "GMM_Sector" · "UpdatePlayerSector" · the camera
// "General Game Manager" and "Camera Follow" on the small map: an actor's sector from its grid
// point or its scene strip, the sector-bound groups told to check it, and the camera gliding from
// sector to sector behind the player.
#include "PlayerFixture.h"

#include "isometric/core/IsoErrors.h"

#include <algorithm>

namespace playertest {
namespace {

class PlayerSectors : public PlayerWorld {
protected:
    static double sectorOf(const Dynamic& actor) {
        return Script::sayToScene("General Game Manager", "_customBlock_GMM_Sector", Dynamic::array({actor}))
            .asNumber();
    }
    // A plain actor (never isometric) at the scene point, top-left.
    ActorPtr plain(double x, double y) {
        auto a = std::make_shared<com::quorbel::models::Actor>();
        a->setX(x, false, true);
        a->setY(y, false, true);
        f.owners.push_back(a);
        return a;
    }
    std::shared_ptr<SectorEar> ear(int group, bool live = true) {
        auto a = plain(0, 0);
        a->dead = !live;
        f.bare.engine->groups->get(group)->addChild(a);
        return std::dynamic_pointer_cast<SectorEar>(attach(a, "Ear", "tests.devices.SectorEar"));
    }
    // The player's grid x moved to the column, its cell re-homed.
    void walkTo(int column) {
        va()->gx = column * 32 + 16;
        va()->positionUpdate();
    }
};

TEST_F(PlayerSectors, APlainActorsCellComesFromItsStripAndAnIsometricOnesFromItsGridPoint) {
    const double width = OrvintEngine::getDimension(0);  // 960
    ASSERT_EQ(width, 30 * 32);
    struct Row {
        const char* name;
        double x, y;
        int row, col, level;
        double sector;
    };
    const Row rows[] = {
        {"1.5 widths, 2.5 tiles", 1.5 * width, 2.5 * 32, 2, 15, 1, 2},
        {"y -1 is row -1, off the map", 40, -1, -1, 1, 0, -1},
        {"x -1 is level -1", -1, 40, 1, 29, -1, -1},
        {"third sector, level 0", 700, 10, 0, 21, 0, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(sectorOf(Dynamic(plain(r.x, r.y))), r.sector);
        EXPECT_EQ(gmm->_row, r.row);
        EXPECT_EQ(gmm->_col, r.col);
        EXPECT_EQ(gmm->_level, r.level);
    }
    // Drawn at one scene point, one of them made isometric at a height of 20: its grid decides.
    auto flat = plain(100, 40);
    auto raised = plain(100, 40);
    raised->isometricActor = true;
    raised->gridZ = 20;
    sectorOf(Dynamic(flat));
    EXPECT_EQ(gmm->_level, 0);
    EXPECT_EQ(sectorOf(Dynamic(raised)), 1);
    EXPECT_EQ(gmm->_level, 1);
    EXPECT_EQ(gmm->_col, 3);
    EXPECT_EQ(gmm->_row, 1);
}

TEST_F(PlayerSectors, NoActorIsSectorMinusOneWithATraceAndADisabledManagerAnswersNothing) {
    EXPECT_EQ(sectorOf(Dynamic()), -1);
    EXPECT_EQ(sectorOf(Dynamic("player")), -1);
    EXPECT_EQ(trace.count("General Game Manager.GMM_Sector: no actor"), 2);
    Script::disableBehaviorForScene("General Game Manager");
    EXPECT_TRUE(Script::sayToScene("General Game Manager", "_customBlock_GMM_Sector", Dynamic::array({Dynamic(player)}))
                    .isNull());
    gmm->_row = 7;
    Script::shoutToScene("_customEvent_UpdatePlayerSector", Dynamic());
    EXPECT_FALSE(trace.has("UpdatePlayerSector"));
}

TEST_F(PlayerSectors, UpdatePlayerSectorTellsTheLiveActorsOfGroups15_9_18InOrderAndOneThatJoins) {
    auto first = ear(15);
    auto dead = ear(15, false);
    auto recycled = ear(9);
    recycled->getActor()->recycled = true;
    auto monster = ear(9);
    auto post = ear(18);
    std::shared_ptr<SectorEar> joiner;
    std::vector<std::string> order;
    first->onCheck = [&] {
        order.push_back("15");
        joiner = ear(15);  // joins group 15 while it is walked
        joiner->onCheck = [&] { order.push_back("joiner"); };
        first->onCheck = [&] { order.push_back("15 again"); };
    };
    monster->onCheck = [&] { order.push_back("9"); };
    post->onCheck = [&] { order.push_back("18"); };
    Script::shoutToScene("_customEvent_UpdatePlayerSector", Dynamic());
    EXPECT_EQ(order, (std::vector<std::string>{"15", "joiner", "9", "18"}));
    EXPECT_EQ(dead->checks, 0);
    EXPECT_EQ(recycled->checks, 0);
    EXPECT_EQ(trace.count("UpdatePlayerSector"), 1);
}

TEST_F(PlayerSectors, WithoutTheGroupsOnlyTheTraceLineIsWritten) {
    trace.lines.clear();
    f.bare.engine->groups = std::make_shared<com::quorbel::utils::IntTable<com::quorbel::GroupPtr>>();
    Script::shoutToScene("_customEvent_UpdatePlayerSector", Dynamic());
    EXPECT_EQ(trace.lines, Lines{"UpdatePlayerSector"});
}

TEST_F(PlayerSectors, TheManagerAdvancesTheWorldOnlyWhileEnabled) {
    // A mobile with a planar velocity moves once per world step.
    auto mover = f.spawn(200, 40, 0);
    mover->vx = 2;
    const double x0 = mover->gx;
    f.bare.engine->update(10);
    const double moved = mover->gx - x0;
    Script::disableBehaviorForScene("General Game Manager");
    f.bare.engine->update(10);
    f.bare.engine->update(10);
    EXPECT_EQ(mover->gx - x0, moved);
    SUCCEED() << "moved " << moved;
}

// --- the camera ---

class PlayerCamera : public PlayerSectors {
protected:
    void SetUp() override {
        PlayerSectors::SetUp();
        camera = std::dynamic_pointer_cast<CF>(attach(player, "Camera Follow", "scripts.Design_644_644_CameraFollow"));
        ASSERT_TRUE(camera);
        player->say("Camera Follow", "_customEvent_CameraInitialize", Dynamic());
        ASSERT_EQ(OrvintEngine::getCameraSector(), 1);
        trace.lines.clear();
    }
    // The glide's end (the draw stack moves the camera as it draws, which a bare engine does
    // not), then steps until the motion watch has seen it; false after a second.
    bool settle() {
        DrawStack::state().movingCamera = false;
        for (int i = 0; i < 100 && camera->_CameraMotionStarted; ++i) steps(1);
        return !camera->_CameraMotionStarted;
    }
    std::vector<std::int32_t> sectors() const {
        const auto* list = OrvintEngine::getSectors(player);
        return list ? *list : std::vector<std::int32_t>{};
    }
};

TEST_F(PlayerCamera, StandingStillChangesNothing) {
    steps(20);
    EXPECT_TRUE(trace.lines.empty()) << trace.lines.front();
}

TEST_F(PlayerCamera, CrossingABorderGlidesThenHidesTheOldSectorAndAnnouncesOnce) {
    walkTo(12);
    steps(5);
    EXPECT_EQ(trace.count("Starting Camera Motion"), 1);
    EXPECT_EQ(OrvintEngine::getCameraSector(), 2);
    EXPECT_TRUE(camera->_CameraMotionStarted);
    ASSERT_TRUE(settle());
    EXPECT_EQ(trace.lines, (Lines{"Starting Camera Motion", "Camera Motion Stopped", "UpdatePlayerSector"}));
    EXPECT_EQ(OrvintEngine::getSectors(player), nullptr) << "a VActor alone keeps no list, and none is asked for";
}

TEST_F(PlayerCamera, TwoBordersInOneGlideStartTwoGlidesAndStopOnce) {
    walkTo(12);
    steps(5);
    walkTo(22);
    steps(5);
    ASSERT_TRUE(settle());
    EXPECT_EQ(trace.count("Starting Camera Motion"), 2);
    EXPECT_EQ(trace.count("Camera Motion Stopped"), 1);
    EXPECT_EQ(trace.count("UpdatePlayerSector"), 1);
    EXPECT_EQ(OrvintEngine::getCameraSector(), 3);
}

TEST_F(PlayerCamera, FocusJumpsAndAnnouncesAtOnceWithoutGlideLines) {
    walkTo(25);
    player->say("Camera Follow", "_customEvent_focusCamera", Dynamic());
    EXPECT_EQ(OrvintEngine::getCameraSector(), 3);
    EXPECT_FALSE(OrvintEngine::isMovingCamera());
    EXPECT_EQ(trace.lines, (Lines{"focusCamera", "UpdatePlayerSector"}));
    steps(10);
    EXPECT_EQ(trace.count("Starting Camera Motion"), 0);
}

TEST_F(PlayerCamera, OffEverySectorTheCameraIsNotAskedAndTracesOnce) {
    IsoErrors::state() = IsoErrors::State{};
    va()->gy = -100;  // not re-homed: the cell would be refused
    steps(20);
    player->say("Camera Follow", "_customEvent_focusCamera", Dynamic());
    EXPECT_EQ(OrvintEngine::getCameraSector(), 1);
    EXPECT_EQ(OrvintEngine::errorCodes().find("DS"), std::string::npos) << OrvintEngine::errorCodes();
    EXPECT_EQ(trace.count("Camera Follow.setCamera: the actor stands on no sector"), 1);
    EXPECT_EQ(trace.count("UpdatePlayerSector"), 0);
}

TEST_F(PlayerCamera, BackAndForthListsEachSectorOnce) {
    player->sectorData.emplace();  // as making it isometric gives it
    for (int column : {12, 2, 12, 2}) {
        walkTo(column);
        steps(6);
        ASSERT_TRUE(settle()) << column;
    }
    EXPECT_EQ(sectors(), (std::vector<std::int32_t>{2, 1}));
}

}  // namespace
}  // namespace playertest
