// The monster pit (scene 250 of the enemies test game) in process, the clock stepped by hand: the
// monsters an isometric actor type moves stand where their records put them, walk at the player
// and stop at the hall's gap, a reinforcement comes onto the pillar's top, and a Warden handed out
// again from its type's pool is set up anew.
#include "../support/InProcessGame.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/actor/VActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/MapNode.h"
#include "isometric/world/VObject.h"
#include "scripts/enginetest/IsoTestMap.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace enemypit {

using com::quorbel::ActorPtr;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;

struct Cell {
    int row, column, level;
    bool operator==(const Cell&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cell& c) {
    return out << c.row << "," << c.column << "," << c.level;
}

class EnemyPit : public testsupport::InProcessGame {
protected:
    EnemyPit() : InProcessGame(std::string(ORVINT_TESTGAMES_DIR) + "/enemies", "") {}
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start(480, 432, 250)); }
    // The maps' cells and the objects on them hold each other: let go by hand, as the scene is not
    // cleaned up here.
    void TearDown() override {
        for (const char* name : {"Pit", "Traps"}) {
            if (const auto map = ResourceHandler::getMapData(name)) {
                for (const auto& o : map->objects) {
                    if (o) o->vactor = nullptr;
                }
                scripts::enginetest::IsoTestMap::release(map);
            }
        }
        ResourceHandler::restart();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    static std::shared_ptr<VActor> vactor(const ActorPtr& a) {
        return a ? std::dynamic_pointer_cast<VActor>(a->orvintData) : nullptr;
    }
    static Cell cellOf(const ActorPtr& a) {
        const auto va = vactor(a);
        if (!va) return {-1, -1, -1};
        return {static_cast<int>(std::floor(va->gy / 16)), static_cast<int>(std::floor(va->gx / 16)),
                static_cast<int>(std::floor(va->gz / 32))};
    }
    static std::vector<ActorPtr> live(std::int32_t group) {
        std::vector<ActorPtr> out;
        if (const auto g = Script::getActorGroup(group)) {
            for (const auto& a : g->list) {
                if (a && a->isAlive()) out.push_back(a);
            }
        }
        return out;
    }
    static ActorPtr player() {
        const auto players = live(0);
        return players.empty() ? nullptr : players.back();
    }
    static std::string typeOf(const ActorPtr& a) { return a && a->getType() ? a->getType()->name : ""; }
};

TEST_F(EnemyPit, EachMonsterStandsOnTheCellOfItsRecord) {
    frames(20);
    struct Want {
        const char* type;
        Cell cell;
    };
    // The map's records: code, grid x, grid y, level, facing.
    const Want want[] = {{"Crawler", {7, 3, 0}}, {"Spitter", {9, 5, 0}}, {"Wisp", {3, 9, 0}},  {"Brute", {8, 9, 0}},
                         {"Stalker", {1, 2, 0}}, {"Warden", {1, 4, 0}},  {"Crawler", {2, 5, 0}}};
    const auto monsters = live(9);
    ASSERT_EQ(monsters.size(), std::size(want));
    for (std::size_t i = 0; i < monsters.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(typeOf(monsters[i]), want[i].type);
        ASSERT_TRUE(vactor(monsters[i])) << "made by its isometric actor type";
        EXPECT_EQ(cellOf(monsters[i]), want[i].cell);
    }
}

// The hall's Crawler closes on the player standing at her start; those beyond the gap (row 3, no
// floor) come to its edge and no further, on the level they stand on.
TEST_F(EnemyPit, MonstersWalkAtThePlayerAndStopAtTheGapsEdge) {
    frames(20);
    const auto monsters = live(9);
    ASSERT_EQ(monsters.size(), 7u);
    const auto p = vactor(player());
    ASSERT_TRUE(p);
    const auto crawler = vactor(monsters[0]);
    const double before = std::hypot(crawler->gx - p->gx, crawler->gy - p->gy);
    int deepest = 0;
    for (int i = 0; i < 300; ++i) {
        frame();
        for (const std::size_t k : {4u, 5u, 6u}) deepest = std::max(deepest, cellOf(monsters[k]).row);
    }
    EXPECT_LT(std::hypot(crawler->gx - p->gx, crawler->gy - p->gy), before - 16) << "a tile nearer at least";
    EXPECT_EQ(deepest, 2) << "up to the gap's edge, not into it";
    for (const std::size_t k : {4u, 5u, 6u}) EXPECT_EQ(cellOf(monsters[k]).level, 0);
}

// "Game Timer" 0: a Warden a second on the pillar's top (level 1), awake from the start. One
// handed back to the pool and handed out again comes fresh: full hit points, at the point.
TEST_F(EnemyPit, AReinforcementComesOnThePillarsTopAndAPooledOneIsSetUpAnew) {
    frames(75);  // the first reinforcement a second after the room's start
    std::vector<ActorPtr> wardens;
    for (const auto& a : live(9)) {
        if (typeOf(a) == "Warden" && cellOf(a).level == 1) wardens.push_back(a);
    }
    ASSERT_EQ(wardens.size(), 1u);
    const auto first = wardens.front();
    EXPECT_EQ(cellOf(first), (Cell{5, 5, 1}));
    EXPECT_EQ(first->getValue("Enemy Manager", "_awake"), Dynamic(true));

    first->setValue("Enemy Manager", "_HP", Dynamic(3));
    Script::recycleActor(first);
    EXPECT_FALSE(first->isAlive());
    frames(65);  // the next second's reinforcement takes it from the pool
    ASSERT_TRUE(first->isAlive()) << "the pooled Warden is the one handed out";
    EXPECT_EQ(first->getValue("Enemy Manager", "_HP"), Dynamic(8)) << "its behaviours made anew";
    EXPECT_EQ(cellOf(first), (Cell{5, 5, 1}));
}

// Drawn where it stands: the hall's Crawler, walking at the player, shows its "walk-" animation in
// the facing of the player, and its green body lies in its box on the screen.
TEST_F(EnemyPit, AWalkingMonsterIsDrawnAtItsProjectedPointFacingThePlayer) {
    frames(30);
    const auto monsters = live(9);
    ASSERT_FALSE(monsters.empty());
    const auto crawler = monsters.front();
    ASSERT_EQ(typeOf(crawler), "Crawler");
    const auto p = player();
    ASSERT_TRUE(p);
    // Taken while it walks: a tile from her it stops to strike.
    for (int i = 0; i < 30 && crawler->getAnimation().rfind("walk-", 0) != 0; ++i) frames(1);
    const std::string animation = crawler->getAnimation();
    ASSERT_EQ(animation.rfind("walk-", 0), 0u) << animation;
    // The facing code of the grid angle from the Crawler to the player: grid x (0 degrees) is down
    // and right on screen, "3"; grid y (90) down and left, "1".
    const auto cv = vactor(crawler), pv = vactor(p);
    ASSERT_TRUE(cv && pv);
    const double dx = pv->gx - cv->gx, dy = pv->gy - cv->gy;
    const double a = std::fmod(std::atan2(dy, dx) * 180 / M_PI + 360, 360);
    const char* codes[] = {"3", "2", "1", "4", "7", "8", "9", "6"};
    std::string want = "3";
    for (int k = 0; k < 8; ++k) {
        if (a > 22.5 + 45 * k && a <= 67.5 + 45 * k) want = codes[k + 1 < 8 ? k + 1 : 0];
    }
    EXPECT_EQ(animation, "walk-" + want) << "grid angle " << a;

    const auto shot = screenshot();
    const int x0 = static_cast<int>(crawler->getScreenX()), y0 = static_cast<int>(crawler->getScreenY());
    int green = 0;
    for (int y = std::max(0, y0); y < std::min(432, y0 + 16); ++y) {
        for (int x = std::max(0, x0); x < std::min(480, x0 + 16); ++x) {
            const std::uint32_t c = shot[static_cast<std::size_t>(y) * 480 + static_cast<std::size_t>(x)];
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            green += g > r + 20 && g > b + 20;
        }
    }
    EXPECT_GT(green, 40) << "the Crawler's body at " << x0 << "," << y0;
}

}  // namespace enemypit
