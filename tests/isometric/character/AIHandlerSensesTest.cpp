// A brain's senses: the supercover line of sight over the cells (corners, voids, walls, columns
// outside the map's level), how far sound carries, contact and the fields of view of findPlayer,
// the sector guard, and shouts that reach the shouter and survive a list changed while walked.
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/AITask.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/world/World.h"
#include "../map/IsoMapFixture.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using com::quorbel::models::actor::ActorType;
using platform::core::Dynamic;

namespace {

// T is the edge of a cell and D the height of a level. A point at x, y, z lies in column x / T,
// row y / T and level z / D, rounded down.
constexpr int T = isotest::IsoMapFixture::TS;
constexpr int D = isotest::IsoMapFixture::TD;

// Records what reaches the brain instead of acting on it: sounds with their distance, and the
// events of tasks picked from the queue. The second list shows which of the tasks handed to
// findPlayer was really thought.
class HearingBrain : public AIHandler {
public:
    using AIHandler::AIHandler;
    std::vector<std::string> heard;
    std::vector<double> distances;
    std::vector<std::string> thought;
    // Runs after the sound is recorded, while the shout is still going round the map, so a test
    // can change the map in the middle of it.
    std::function<void()> onHear;
    void hear(std::string message, double distance, Dynamic) override {
        heard.push_back(message);
        distances.push_back(distance);
        if (onHear) onHear();
    }
    void do_thought(std::shared_ptr<AITask>) override {
        // Nothing is noted when no task is ready.
        if (auto t = nextTaskFromQueue()) thought.push_back(t->event);
    }
};

// Gives each test a fresh map and a kind of mobile that hears and sees. Mobiles come from mobile()
// and the player from playerAt().
struct Senses : ::testing::Test {
    Senses() {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        World::initialize();
        kind->name = "Eye";
        kind->template_ = std::make_shared<ActorType>(30, 0, "EyeActor", 0, -1, ActorType::BehaviorValues{}, b2BodyDef{},
                                                      1, false, true, false);
        kind->vatname = "EyeVat";
        // The brain is put in by hand in mobile(), so the kind asks for none of its own.
        kind->AIHandler = "none";
        // Measured in the units of soundDistance, not in cells: 2.0 is reached at 32 cells.
        kind->hearingRange = 2.0;
        auto vat = isotest::IsoMapFixture::type(0, 1, "EyeVat");
        vat->npc = true;
        ResourceHandler::state().vActorTypes.push_back(vat);
    }
    ~Senses() override {
        for (auto& m : made) m->disable();
        // Player::state() is shared and outlives the fixture, so the actor is taken out before the
        // next test can find it.
        Player::state().vactor = nullptr;
    }
    std::shared_ptr<Mobile> mobile(int r, int c) {
        auto m = Mobile::create(kind, true);
        m->putInMap(fix.map, r, c, 0);
        m->enable();
        auto b = std::make_shared<HearingBrain>(m);
        m->brain = b;
        made.push_back(m);
        return m;
    }
    // The cast is unchecked and holds only for mobiles made by mobile(), which gives them a
    // HearingBrain.
    static HearingBrain& brainOf(const std::shared_ptr<Mobile>& m) { return static_cast<HearingBrain&>(*m->brain); }
    std::shared_ptr<VActor> playerAt(double x, double y, double z) {
        auto p = fix.spawn(x, y, z, isotest::IsoMapFixture::type(0, 1, "P"));
        // The map and the Player state each keep their own reference to the player. Both must name
        // the same actor, and a later call replaces both.
        fix.map->player = p;
        Player::state().vactor = p;
        return p;
    }
    std::shared_ptr<AITask> task(const std::shared_ptr<Mobile>& m, const char* event) {
        // With a delay of 0 the task is ready at its first visit, so it shows up in thought during
        // the same think.
        return std::make_shared<AITask>(m->brain, event, 0, Dynamic(), Dynamic(), Dynamic(), Dynamic());
    }

    isotest::IsoMapFixture fix{6, 6, 3, {3}};
    std::shared_ptr<MobileIndexData> kind = std::make_shared<MobileIndexData>();
    std::vector<std::shared_ptr<Mobile>> made;
};

TEST_F(Senses, CoverTestWalksEveryCellTheLineTouches) {
    struct Cell {
        int r, c;
    };
    struct Case {
        const char* what;
        int r0, c0, r1, c1;
        std::vector<Cell> walls, voids;
        bool blockVoid, clear;
        // The cell expected to stop the line, or -1, -1 when nothing does.
        int rayR, rayC;
    };
    // The two end cells are not examined, which is why walls standing on them change nothing. A
    // line through a corner touches both side cells, and either one blocks. The steep line from
    // (0, 1) to (4, 2) is at column 1.5 in row 2, so it touches (2, 1) as well as (2, 2). The
    // far-off line from column 0 to column 4 is halfway along when it crosses the map, which puts
    // it in column 2 there. From INT32_MIN, the first cell examined is INT32_MIN + 1.
    const Case cases[] = {
        {"a cell to itself", 2, 2, 2, 2, {{2, 2}}, {}, false, true, -1, -1},
        {"neighbours by a side examine nothing", 2, 2, 2, 3, {{2, 2}, {2, 3}}, {}, false, true, -1, -1},
        {"a corner: the upper side cell", 0, 0, 1, 1, {{0, 1}}, {}, false, false, 0, 1},
        {"a corner: the lower side cell", 0, 0, 1, 1, {{1, 0}}, {}, false, false, 1, 0},
        {"a wall between", 2, 0, 2, 4, {{2, 2}}, {}, false, false, 2, 2},
        {"a void passes", 2, 0, 2, 4, {}, {{2, 2}}, false, true, -1, -1},
        {"a void blocks when asked", 2, 0, 2, 4, {}, {{2, 2}}, true, false, 2, 2},
        {"row-major, steep", 0, 1, 4, 2, {{2, 1}}, {}, false, false, 2, 1},
        // Far-off ends given by name: the walk over the map is the same, the void around it
        // costs nothing (it once walked every one of four billion cells).
        {"far-off ends across a wall", 2, INT32_MIN, 2, INT32_MAX, {{2, 2}}, {}, false, false, 2, 2},
        {"far-off ends, nothing in the way", 2, INT32_MIN, 2, INT32_MAX, {}, {}, false, true, -1, -1},
        {"far-off ends block at the first void when asked", 2, INT32_MIN, 2, INT32_MAX, {}, {}, true, false, 2,
         INT32_MIN + 1},
        {"a far-off steep line crosses the map in column 2", -1000000000, 0, 1000000000, 4, {{3, 2}}, {}, false, false, 3, 2},
        {"the same line passes beside column 1", -1000000000, 0, 1000000000, 4, {{3, 1}, {3, 3}}, {}, false, true, -1, -1},
        {"a far-off flat line crosses the map in row 2", 0, -1000000000, 4, 1000000000, {{2, 4}}, {}, false, false, 2, 4},
        {"the same line passes beside row 1", 0, -1000000000, 4, 1000000000, {{1, 4}, {3, 4}}, {}, false, true, -1, -1},
        {"a far-off diagonal meets both side cells of each corner", -1000000000, -1000000000, 1000000000, 1000000000,
         {{3, 2}}, {}, false, false, 3, 2},
    };
    for (const auto& c : cases) {
        // A new map for each case, so no wall or hole carries over. bsCoverTest takes no map
        // argument, so this one, built last, has to be the map it reads.
        isotest::IsoMapFixture f{6, 6, 3, {3}};
        for (const auto& w : c.walls) f.cell(w.r, w.c, 0)->nodeType = VGraphNode::NODE_TYPE_WALL;
        // A cell without a node is a void, which is not the same as a wall.
        for (const auto& v : c.voids) f.map->setNodeAtGrid(v.r, v.c, 0, nullptr);
        // The hit cell is shared state and a clear line leaves it alone. Without the reset, a
        // clear case would still show the cell that stopped the case before.
        AIHandler::state().rayTileR = AIHandler::state().rayTileC = -1;
        EXPECT_EQ(AIHandler::bsCoverTest(c.r0, c.c0, c.r1, c.c1, c.blockVoid), c.clear) << c.what;
        EXPECT_EQ(AIHandler::state().rayTileR, c.rayR) << c.what;
        EXPECT_EQ(AIHandler::state().rayTileC, c.rayC) << c.what;
    }
}

TEST_F(Senses, AColumnPastTheMapsEdgeIsVoidNotTheNextLevel) {
    // Column 6 of level 0 would read as column 0 of level 1 in the wide columns.
    fix.cell(2, 0, 1)->nodeType = VGraphNode::NODE_TYPE_WALL;
    // The line runs along row 2 from column 4 to column 7 and passes column 6, where no cell
    // exists. It stays clear by default and stops when void blocks. Read as the next level, column
    // 6 would meet the wall and fail the first check.
    EXPECT_TRUE(AIHandler::bsCoverTestGrid2D(4.5 * T, 2.5 * T, 0, 7.5 * T, 2.5 * T, 0));
    EXPECT_FALSE(AIHandler::bsCoverTestGrid2D(4.5 * T, 2.5 * T, 0, 7.5 * T, 2.5 * T, 0, true));
}

TEST_F(Senses, SightAcrossLevelsStopsAtAFloorOfAnotherSector) {
    // Level 1 is air over the first sector; a floor there of the second sector blocks.
    EXPECT_TRUE(AIHandler::bsCoverTestGrid(0.5 * T, 0.5 * T, 4, 2.5 * T, 0.5 * T, 1.5 * D));
    // The line enters level 1 at x = 16 + 0.6 × 64 = 54.4: column 1.
    fix.setCell(0, 1, 1, VGraphNode::NODE_TYPE_FLOOR, fix.sector(1));
    // The end at 1.5 * D = 24 is on level 1, which begins at 16. The line rises from 4, so it gets
    // there after (16 - 4) / (24 - 4) = 0.6 of its way.
    EXPECT_FALSE(AIHandler::bsCoverTestGrid(0.5 * T, 0.5 * T, 4, 2.5 * T, 0.5 * T, 1.5 * D));
}

TEST_F(Senses, SightToAPointFarBeyondTheLevelsWalksOnlyTheMapsLevels) {
    // Given by name, a point 10^12 pixels up once walked four billion void levels.
    struct Case {
        const char* what;
        double z1, z2;
        bool blockVoid, clear;
    };
    // The map has levels 0 to 2. A line to 3.5 * D merely ends in level 3 and stays clear, while
    // one to 1e12 has to pass through that void and is stopped if void blocks.
    const Case cases[] = {
        {"far above: the map's levels only", 4, 1e12, false, true},
        {"far below: the floor of level 0 stops it", -1e12, 4, false, false},
        {"far above where void blocks", 4, 1e12, true, false},
        {"one level above the map where void blocks: walked", 4, 3.5 * D, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AIHandler::bsCoverTestGrid(0.5 * T, 0.5 * T, c.z1, 0.5 * T, 0.5 * T, c.z2, c.blockVoid), c.clear) << c.what;
    }
    // The map's own levels still count: a floor of the other sector on level 1 above the start.
    fix.setCell(0, 0, 1, VGraphNode::NODE_TYPE_FLOOR, fix.sector(1));
    // The same line as in the first case, which was clear. Only the new floor can make it fail, so
    // cutting the walk short must not skip the levels that do exist.
    EXPECT_FALSE(AIHandler::bsCoverTestGrid(0.5 * T, 0.5 * T, 4, 0.5 * T, 0.5 * T, 1e12));
}

TEST_F(Senses, SoundCarriesInTwelveCellsBeyondEight) {
    struct Case {
        double cells, expected;
    };
    // The result is (cells - 8) / 12 and never below 0: 20 cells give 12 / 12 = 1, and 32 give 24
    // / 12 = 2.
    for (const Case c : {Case{5, 0}, Case{8, 0}, Case{20, 1}, Case{32, 2}}) {
        EXPECT_DOUBLE_EQ(AIHandler::soundDistance(-100, 0, 0, -100 + c.cells * T, 0, 0), c.expected) << c.cells;
    }
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());  // points off the map have no sector
}

TEST_F(Senses, ContactCountsWithinThreeEighthsOfACellAndOfALevel) {
    auto eye = mobile(2, 1);
    eye->vactor->gx = eye->vactor->gy = 80;
    eye->vactor->direction = 7;  // facing away (180 degrees): contact needs no sight
    struct Case {
        double dx, dz;
        bool contact;
    };
    // Three eighths of a cell is 12 units and of a level 6. The first case has 9.6 across and 5.3
    // up, so it is contact. The second fails on height with 8, the third on distance with 12.8.
    for (const Case c : {Case{0.3 * T, D / 3.0, true}, Case{0.3 * T, D / 2.0, false}, Case{0.4 * T, 0, false}}) {
        // The player stands to the right of a mobile that faces left, so sight can't stand in for
        // contact here.
        auto p = playerAt(80 + c.dx, 80, c.dz);
        p->gz = c.dz;
        brainOf(eye).thought.clear();
        // The same brain serves every pass, and a target kept from the last one could spoil the
        // check on targetVA below.
        brainOf(eye).forget("targetVA");
        const bool found = brainOf(eye).findPlayer(task(eye, "close"), task(eye, "seen"), task(eye, "lost"), false);
        EXPECT_EQ(found, c.contact) << c.dx << "," << c.dz;
        // Exactly one of the three tasks is thought, and "seen" is not among the outcomes here.
        EXPECT_EQ(brainOf(eye).thought, std::vector<std::string>{c.contact ? "close" : "lost"}) << c.dx << "," << c.dz;
        EXPECT_EQ(brainOf(eye).knows("targetVA"), c.contact);
    }
}

TEST_F(Senses, TheFieldOfViewIsSixtyUnlessAtLeastOneDegree) {
    auto eye = mobile(2, 1);
    eye->vactor->gx = eye->vactor->gy = 48;
    eye->vactor->direction = 3;  // facing 0 degrees
    struct Case {
        double hfov, bearing;
        bool seen;
    };
    // The angle counts to each side of the facing, not across the whole field: with 80, a bearing
    // of 70 is seen and 85 is not. A value below 1, such as 0.5, gives way to 60, so 50 is seen
    // and 70 is not.
    const Case cases[] = {{0.5, 50, true}, {0.5, 70, false}, {80, 70, true}, {80, 85, false}};
    for (const auto& c : cases) {
        eye->angle_hfov = c.hfov;
        const double rad = c.bearing * M_PI / 180;
        // At 60 units the player is well beyond the 12 of contact, so only the angle decides. The
        // listed bearings keep the player in columns 1 and 2, inside the watcher's own sector.
        playerAt(48 + 60 * std::cos(rad), 48 + 60 * std::sin(rad), 0);
        brainOf(eye).forget("targetVA");
        // Each of the three tasks may be null; the return value still tells whether the player was
        // found.
        EXPECT_EQ(brainOf(eye).findPlayer(nullptr, nullptr, nullptr, false), c.seen) << c.hfov << " " << c.bearing;
    }
}

TEST_F(Senses, ASectorGuardIgnoresAPlayerInAnotherSector) {
    // The flag sits on the kind, so it applies to every mobile made from it in this test.
    kind->flag_sector_guard = true;
    auto guard = mobile(2, 1);
    guard->vactor->gx = 48;
    guard->vactor->gy = 80;
    guard->vactor->direction = 3;
    // Straight ahead of the guard in the same row, so nothing but the sector rule keeps the player
    // from being seen.
    playerAt(4 * T + 16, 80, 0);  // column 4: the second sector
    EXPECT_FALSE(brainOf(guard).findPlayer(nullptr, task(guard, "seen"), task(guard, "lost"), false));
    // Not even "lost" is thought: a player in another sector is passed over, not reported as
    // missing.
    EXPECT_TRUE(brainOf(guard).thought.empty());
    EXPECT_FALSE(brainOf(guard).knows("targetVA"));
    // Once it remembers a target it follows it anywhere.
    brainOf(guard).remember("targetVA", Dynamic(fix.map->player.lock()));
    EXPECT_TRUE(brainOf(guard).findPlayer(nullptr, task(guard, "seen"), nullptr, false));
    EXPECT_EQ(brainOf(guard).thought, (std::vector<std::string>{"seen"}));
}

TEST_F(Senses, AShoutReachesTheShouterAndSurvivesADeathDuringIt) {
    auto a = mobile(1, 1), b = mobile(1, 2), c = mobile(2, 1);
    // a's hearing pulls b from the map before b's turn comes.
    brainOf(a).onHear = [&] { b->pullFromMap(); };
    // The test relies on a being reached before b. The hook stays set, so it runs again at each
    // later hearing of a, when b is already off the map.
    brainOf(a).shoutToMap("playerAt", Dynamic::array({Dynamic(1), Dynamic(2), Dynamic(0)}));
    EXPECT_EQ(brainOf(a).heard, (std::vector<std::string>{"playerAt"}));
    EXPECT_EQ(brainOf(a).distances, (std::vector<double>{0}));
    EXPECT_TRUE(brainOf(b).heard.empty());
    // c still gets its turn after b has left, so taking one mobile out does not cut the round
    // short.
    EXPECT_EQ(brainOf(c).heard, (std::vector<std::string>{"playerAt"}));

    // Out of hearing range: the factor scales the distance.
    brainOf(c).heard.clear();
    // Forty cells give (40 - 8) / 12, about 2.7, which is over the hearing range of 2.0.
    c->vactor->gx += 40 * T;
    brainOf(a).shoutToMap("far", Dynamic(), 1);
    EXPECT_TRUE(brainOf(c).heard.empty());

    // c still stands 40 cells off and hears this one: a broadcast has no shouter to measure the
    // distance from.
    AIHandler::broadcastSound("bang", 3, Dynamic());
    EXPECT_EQ(brainOf(c).heard, (std::vector<std::string>{"bang"}));
}

}  // namespace
