// The world devices on the devices test game (build/testgames/devices, scene 240) in process, made
// from their actor types as the game data declares them: the lamp and the flagged spot lamp
// register as lights, the lit wall fills its overlay slots, the static floor and the pillar mark
// themselves; the spawn point collects its sector's markers (one on level 1), wakes, and its group
// is started up and woken through the monster probe's "Enemy Manager".
#include "../support/InProcessGame.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/render/DrawStack.h"
#include "isometric/world/VObject.h"
#include "scripts/enginetest/DeviceLog.h"
#include "scripts/enginetest/IsoTestMap.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace devicesroom {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using scripts::enginetest::DeviceLog;
using E = OrvintEngine;

constexpr int LIGHT_IMAGE = 4600, LAMP = 4601, SPOT_LAMP = 4602, LIT_WALL = 4603, LIT_FLOOR = 4604, PILLAR = 4605,
              SPAWN_POINT = 4606, MARKER = 1252, CRAWLER = 738;

class DevicesRoom : public testsupport::InProcessGame {
protected:
    DevicesRoom()
        : InProcessGame(std::string(ORVINT_TESTGAMES_DIR) + "/devices", std::string(ORVINT_TEST_DATA_DIR) + "/devices") {}

    void SetUp() override {
        ResourceHandler::restart();
        ASSERT_NO_FATAL_FAILURE(start(480, 432, 240));
        for (int i = 0; i < 120 && trace.count("Exit Load Meta Scene") == 0; ++i) frame();
        ASSERT_EQ(trace.count("Exit Load Meta Scene"), 1);
        frames(5);
        IsoErrors::state().errorCodes.clear();
        IsoErrors::state().errorStrings.clear();
    }
    void TearDown() override {
        if (const auto map = ResourceHandler::getMapData("DeviceRoom")) {
            for (const auto& o : map->objects) {
                if (o) o->vactor = nullptr;
            }
            scripts::enginetest::IsoTestMap::release(map);
        }
        ResourceHandler::restart();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // An actor of the type at the scene point on the world layer; `isometric` makes it an
    // isometric actor of the sector, as a placed prop's set-up does.
    com::quorbel::ActorPtr make(int type, double x, double y, bool isometric = false, int sector = 0) {
        Script::createRecycledActorOnLayer(Script::getActorType(type), x, y, engine->getLayerById(0, true));
        auto a = Script::getLastCreatedActor();
        if (a && isometric) {
            E::makeActorIsometric(a, 0, Script::getActorType(LIGHT_IMAGE), false);
            E::addSector(a, sector);
        }
        return a;
    }
    static std::vector<int> filled(const com::quorbel::ActorPtr& a) {
        std::vector<int> out;
        for (int i = 0; a->lightActor && i < int(a->lightActor->size()); ++i) {
            if ((*a->lightActor)[std::size_t(i)].lock()) out.push_back(i);
        }
        return out;
    }
    std::vector<com::quorbel::ActorPtr> crawlers() {
        std::vector<com::quorbel::ActorPtr> out;
        const auto list = Script::getActorsOfType(Script::getActorType(CRAWLER));
        for (const auto& a : list->items) {
            if (a && a->isAlive()) out.push_back(a);
        }
        return out;
    }

    testsupport::TraceRecorder trace;
};

TEST_F(DevicesRoom, TheLightingDevicesTakeTheirValuesFromTheGameData) {
    const auto lamp = make(LAMP, 40, 40);
    lamp->say("Illuminate", "_customEvent_Initialize", Dynamic());
    EXPECT_TRUE(E::isLight(lamp));
    EXPECT_FALSE(lamp->direction);
    EXPECT_EQ(lamp->lightReach, 128) << "the type's Radius";

    const auto spot = make(SPOT_LAMP, 60, 40);
    spot->say("Illuminate", "_customEvent_Initialize", Dynamic());
    EXPECT_TRUE(E::isLight(spot)) << "\"Device Lamp Flag\" starts at 1";
    EXPECT_TRUE(spot->direction);
    EXPECT_EQ(spot->directionA, 60);

    const auto wall = make(LIT_WALL, 80, 40, true);
    wall->say("Wall Lighting", "_customEvent_Initialize", Dynamic());
    EXPECT_EQ(filled(wall), (std::vector<int>{4, 5, 10, 11}));
    EXPECT_TRUE(wall->XZLit && wall->YZLit && !wall->XYLit);

    const auto floor = make(LIT_FLOOR, 100, 40, true);
    floor->say("Floor Lighting", "_customEvent_Initialize", Dynamic());
    EXPECT_EQ(floor->illuminableType, 3);
    EXPECT_TRUE(filled(floor).empty());

    EXPECT_TRUE(E::isLightBlocker(make(PILLAR, 120, 40)));
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << IsoErrors::state().errorStrings.front();
}

TEST_F(DevicesRoom, ASpawnPointCollectsItsMarkersWakesAndStartsItsGroup) {
    const int width = E::getDimension(0);
    make(MARKER, 16, 32, true);
    make(MARKER, 48, 16, true);
    const auto upper = make(MARKER, width + 32, 64, true);
    upper->gridZ = 32;  // level 1 at depth 32
    make(MARKER, 16, 48, true, 1);  // the other sector's
    const auto spawn = make(SPAWN_POINT, 20, 20, true);
    spawn->say("Enemy Spawn Point", "_customEvent_Initialize", Dynamic());
    frames(2);
    const Dynamic list = spawn->getValue("Enemy Spawn Point", "_CoordinateList");
    EXPECT_EQ(list.toString(), "[[2,1,0],[1,3,0],[4,2,1]]");

    // Without a "General Game Manager" its sector reads 0, the sector the camera shows.
    DrawStack::state().cameraSector = 0;
    spawn->say("Enemy Spawn Point", "_customEvent_CheckPlayerSector", Dynamic());
    EXPECT_EQ(trace.count(spawn->toString() + " activates!"), 1);
    frames(30);
    EXPECT_TRUE(spawn->getValue("Enemy Spawn Point", "_awake").asBoolean());

    spawn->setValue("Enemy Spawn Point", "_MinNumberofSpawns", Dynamic(3));
    spawn->setValue("Enemy Spawn Point", "_MaxNumberofSpawns", Dynamic(3));
    DeviceLog::clear();
    spawn->say("Enemy Spawn Point", "_customEvent_doSpawn", Dynamic());
    const auto made = crawlers();
    ASSERT_EQ(made.size(), 3u);
    int upperOnes = 0;
    for (const auto& c : made) {
        EXPECT_TRUE(c->getValue("Enemy Manager", "_Awake").asBoolean()) << c->toString();
        upperOnes += c->getX() >= width;
    }
    EXPECT_EQ(upperOnes, 1) << "the level-1 marker's enemy stands on the level-1 strip";
    // Each started up (its set-up behaviours hear "Initialize"), then woken.
    const auto lines = DeviceLog::linesOf("Enemy Manager");
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t i = 0; i < 6; i += 2) {
        EXPECT_EQ(lines[i].find("Enemy Manager: _customEvent_Initialize()"), 0u) << lines[i];
        EXPECT_EQ(lines[i + 1].find("Enemy Manager: _customEvent_awaken()"), 0u) << lines[i + 1];
    }
}

}  // namespace devicesroom
