// VActor's planar and vertical movement over a small hand-built map: steps, stairs, walls and
// their push-outs, other actors, projectiles, the velocity operations and the z moves.
#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapExit.h"
#include "isometric/character/Player.h"
#include "isometric/character/Projectile.h"
#include "isometric/actor/VActor.h"
#include "isometric/world/World.h"
#include "../map/IsoMapFixture.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

using isotest::IsoMapFixture;
using scripts::enginetest::IsoTestMap;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

constexpr double TS = IsoMapFixture::TS;
constexpr double TD = IsoMapFixture::TD;

TEST(VActorMotion, AVelocityIsDividedByTheStepAndADisplacementIsNot) {
    IsoMapFixture f;
    auto va = f.spawn(40, 40, 0);
    va->position_updated = false;
    va->xy_move_by(10, 0);
    EXPECT_DOUBLE_EQ(va->gx, 41);
    EXPECT_DOUBLE_EQ(va->bounding_cyl->base->x, 41);
    EXPECT_TRUE(va->position_updated);
    va->xy_move_by(10, 0, true);
    EXPECT_DOUBLE_EQ(va->gx, 51);
    // Below the zero speed after the push-outs: nothing is committed.
    va->position_updated = false;
    va->xy_move_by(0.00005, 0.00005, true);
    EXPECT_DOUBLE_EQ(va->gx, 51);
    EXPECT_FALSE(va->position_updated);
    // Non-finite displacements move nothing.
    va->xy_move_by(NAN, INFINITY, true);
    EXPECT_DOUBLE_EQ(va->gx, 51);
}

TEST(VActorMotion, NoCellAtTheActorIsReportedAndNothingMoves) {
    IsoMapFixture f;
    auto va = f.spawn(40, 40, 0);
    va->gx = -40;
    DrawStack::resetErrors();
    va->xy_move_by(10, 0, true);
    EXPECT_EQ(va->gx, -40);
    ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u);
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "VA13: Null node (1,-1,0)");
}

// Door cells are among them: a door cell is a wall that looks like a door, whatever the graphs
// count it as; a door that opens is an object on a floor cell.
TEST(VActorMotion, BlockedCellsStopTheMoveWhole) {
    IsoMapFixture f;
    f.cell(1, 2, 0)->nodeType = VGraphNode::NODE_TYPE_WALL;
    f.cell(2, 1, 0)->tile->noEnterFlag = true;
    f.cell(0, 1, 0)->tile = nullptr;
    f.cell(1, 0, 0)->nodeType = VGraphNode::NODE_TYPE_DOORXZ;
    f.cell(2, 2, 0)->nodeType = VGraphNode::NODE_TYPE_DOORYZ;
    auto va = f.spawn(48, 48, 0);
    for (auto [dx, dy] : {std::pair{20.0, 0.0}, {0.0, 20.0}, {0.0, -20.0}, {-20.0, 0.0}, {20.0, 20.0}}) {
        va->xy_move_by(dx, dy, true);
        EXPECT_EQ(va->gx, 48);
        EXPECT_EQ(va->gy, 48);
    }
}

// A player's diagonal step into a cell it may not enter goes on along the one axis that stays on
// cells it may (the larger one when both do); every other actor stops. From (48, 48) in cell
// (1, 1), or (180, 48) by the map's east edge, the step (20, 20) or (30, 20).
TEST(VActorMotion, APlayerBlockedOnADiagonalSlidesAlongTheAxisThatStaysOnCells) {
    struct Case {
        const char* what;
        double x, dx, dy;
        std::vector<std::pair<int, int>> walls;  // (row, column) of cells made walls
        bool player;
        double gx, gy;
    };
    const Case cases[] = {
        {"east and south-east walled: south", 48, 20, 20, {{1, 2}, {2, 2}}, true, 48, 68},
        {"south and south-east walled: east", 48, 20, 20, {{2, 1}, {2, 2}}, true, 68, 48},
        {"only the corner walled: the larger, east", 48, 30, 20, {{2, 2}}, true, 78, 48},
        {"all three walled: stays", 48, 20, 20, {{1, 2}, {2, 1}, {2, 2}}, true, 48, 48},
        {"at the map's east edge: south", 180, 20, 20, {}, true, 180, 68},
        {"not the player: stays", 180, 20, 20, {}, false, 180, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IsoMapFixture f;
        for (auto [r, col] : c.walls) f.cell(r, col, 0)->nodeType = VGraphNode::NODE_TYPE_WALL;
        auto va = f.spawn(c.x, 48, 0);
        va->isPlayer = c.player;
        va->xy_move_by(c.dx, c.dy, true);
        EXPECT_DOUBLE_EQ(va->gx, c.gx);
        EXPECT_DOUBLE_EQ(va->gy, c.gy);
    }
}

TEST(VActorMotion, StairsRaiseTheActorOntoTheirSurfaceAndClimbALevel) {
    IsoMapFixture f;
    auto stairs = f.cell(1, 2, 0);
    stairs->nodeType = VGraphNode::NODE_TYPE_STAIRS;
    stairs->tile->slopeX = 1;  // from 0 at its low side to a whole level at its high side
    auto va = f.spawn(60, 48, 0);
    va->xy_move_by(8, 0, true);  // into the stairs, an eighth of the way up
    EXPECT_DOUBLE_EQ(va->gz, 0.125 * TD);
    va->positionUpdate();
    EXPECT_EQ(va->node, stairs);
    // Past the top the surface reaches a whole level: the cell above is entered at its floor.
    va->xy_move_by(30, 0, true);
    EXPECT_DOUBLE_EQ(va->gz, TD);
    EXPECT_DOUBLE_EQ(va->gx, 98);
    va->positionUpdate();
    EXPECT_EQ(va->node, f.cell(1, 3, 1));
    // Stairs never lower the actor.
    auto flat = f.spawn(60, 112, 8);
    auto stairs2 = f.cell(3, 2, 0);
    stairs2->nodeType = VGraphNode::NODE_TYPE_STAIRS;
    stairs2->tile->slopeX = 1;
    flat->xy_move_by(8, 0, true);
    EXPECT_DOUBLE_EQ(flat->gz, 8);
}

TEST(VActorMotion, APathAcrossAWallIsCutShortThenPushedOut) {
    IsoMapFixture f;
    f.addWall(1, 1, 0, 64, 32, 64, 64);  // the east side of cell (1, 1)
    auto va = f.spawn(56, 48, 0);         // radius 8: touching the wall
    va->xy_move_by(20, 0, true);
    EXPECT_LE(va->gx, 56 + 1e-9);
    EXPECT_GE(64 - va->gx, 8 - 1e-9);
    // The same move without a wall goes through.
    IsoMapFixture open;
    auto free = open.spawn(56, 48, 0);
    free->xy_move_by(20, 0, true);
    EXPECT_DOUBLE_EQ(free->gx, 76);
}

TEST(VActorMotion, AWallPlaneWithoutEndsIsSkipped) {
    IsoMapFixture f;
    auto n = f.cell(1, 1, 0);
    auto p = std::make_shared<CollisionPlane>(n);
    p->addVertex(64, 32, 0);
    p->addVertex(64, 64, 0);
    p->makeWall();  // two corners: a wall without ends
    n->collisionPlanes.push_back(p);
    auto va = f.spawn(40, 48, 0);
    va->xy_move_by(10, 0, true);
    EXPECT_DOUBLE_EQ(va->gx, 50);
}

TEST(VActorMotion, AtACornerBothWallsPushInTheCellLoopsOrder) {
    IsoMapFixture f;
    f.addWall(1, 1, 0, 32, 64, 64, 64);  // south side
    f.addWall(1, 1, 0, 64, 32, 64, 64);  // east side
    auto va = f.spawn(54, 54, 0);
    va->xy_move_by(6, 6, true);
    EXPECT_GE(64 - va->gx, 8 - 1e-6);
    EXPECT_GE(64 - va->gy, 8 - 1e-6);
}

TEST(VActorMotion, ActorsPushEachOtherOnlyInsideSixTenthsOfTheirRadii) {
    IsoMapFixture f;
    auto other = f.spawn(100, 48, 0);  // radii 8 and 8: pushes start closer than 9.6
    auto va = f.spawn(80, 48, 0);
    va->xy_move_by(10, 0, true);  // 10 apart: no push
    EXPECT_DOUBLE_EQ(va->gx, 90);
    // Closer than that: pushed along the line of the unmoved centres, scaled from the moved ones.
    va->xy_move_by(5, 0, true);
    EXPECT_NEAR(va->gx, 90 + 5 - 10 * (9.6 - 5) / 5, 1e-9);
    // Sensors, other levels and separate vertical spans never push.
    auto sensorType = IsoMapFixture::type();
    sensorType->sensor = true;
    auto s = f.spawn(40, 112, 0, sensorType);
    auto m = f.spawn(30, 112, 0);
    m->xy_move_by(10, 0, true);
    EXPECT_DOUBLE_EQ(m->gx, 40);
    auto high = f.spawn(140, 112, TD + 1);
    auto low = f.spawn(130, 112, 0);
    low->xy_move_by(10, 0, true);
    EXPECT_DOUBLE_EQ(low->gx, 140);
}

// A monster's push comes after the target was found enterable: it must not carry the player off
// the map's cells (the engine room's pit has none), where every later move of hers failed with
// VA13 and the room ended on the error screen. The axis that stays on cells is kept. Into a cell
// that is there but may not be entered (a pit's air) the push stands.
TEST(VActorMotion, AMonstersPushNeverCarriesThePlayerOffTheMapsCells) {
    IsoMapFixture f;
    f.map->setNodeAtGrid(1, 2, 0, nullptr);  // no cell east of cell (1, 1)
    f.cell(3, 2, 0)->tile = nullptr;         // a cell without a floor east of cell (3, 1)
    auto monster = f.spawn(56, 48, 0);
    auto va = f.spawn(62, 48, 0);  // 6 apart: the push is about 3.5 east, past x 64
    va->isPlayer = true;
    DrawStack::resetErrors();
    va->xy_move_by(0, 1, true);
    EXPECT_LT(va->gx, 64) << "held on the map's cells";
    EXPECT_DOUBLE_EQ(va->gy, 49) << "the step south is kept";
    va->xy_move_by(0, 1, true);
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());
    auto monster2 = f.spawn(56, 112, 0);
    auto vb = f.spawn(62, 112, 0);
    vb->isPlayer = true;
    vb->xy_move_by(0, 1, true);
    EXPECT_GT(vb->gx, 64) << "pushed over the edge";
}

// A monster walking along the edge of a pit without cells (the Vault's engine room has one), past
// another that stands diagonally behind it on the far side: the push comes after its step was
// found enterable and carried it into the pit, where its next step failed with VA13 and the room
// ended on the error screen. It stays on the map's cells as the player does; a cell that is there
// but may not be entered (a pit's air, over whose edge a monster falls) still takes the push, and
// so does the air off a ledge with a cell below (the Wardens come down from a pillar's top so).
TEST(VActorMotion, APushNeverCarriesAMonsterOffTheMapsCells) {
    IsoMapFixture f;
    f.map->setNodeAtGrid(2, 1, 0, nullptr);  // no cell south of cell (1, 1)
    f.cell(2, 4, 0)->tile = nullptr;         // a cell without a floor south of cell (1, 4)
    auto behind = f.spawn(50, 57, 0);
    auto monster = f.spawn(56, 63, 0);  // the step west ends 7.8 from it: pushed 1.4 south, past y 64
    DrawStack::resetErrors();
    monster->xy_move_by(-1, 0, true);
    EXPECT_DOUBLE_EQ(monster->gy, 63) << "held on the map's cells";
    EXPECT_GT(monster->gx, 56) << "along the edge the push east is kept";
    monster->xy_move_by(-1, 0, true);
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());
    auto behind2 = f.spawn(146, 57, 0);
    auto monster2 = f.spawn(152, 63, 0);
    monster2->xy_move_by(-1, 0, true);
    EXPECT_GT(monster2->gy, 64) << "pushed over the edge of the floorless cell";
    // A ledge on level 1, no cell beyond it there but the floor below: off it, it falls.
    f.cell(4, 1, 1)->nodeType = VGraphNode::NODE_TYPE_FLOOR;
    f.map->setNodeAtGrid(5, 1, 1, nullptr);
    auto behind3 = f.spawn(50, 153, TD);
    auto monster3 = f.spawn(56, 159, TD);
    monster3->xy_move_by(-1, 0, true);
    EXPECT_GT(monster3->gy, 160) << "pushed off the ledge";
    // The player stays on a ledge: the cell below may be a wall's.
    f.cell(4, 4, 1)->nodeType = VGraphNode::NODE_TYPE_FLOOR;
    f.map->setNodeAtGrid(5, 4, 1, nullptr);
    auto behind4 = f.spawn(146, 153, TD);
    auto her = f.spawn(152, 159, TD);
    her->isPlayer = true;
    her->xy_move_by(-1, 0, true);
    EXPECT_DOUBLE_EQ(her->gy, 159) << "held on the ledge";
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());
}

struct ProjectileSetup {
    std::shared_ptr<Projectile> p;
    std::shared_ptr<VActor> va;
};

ProjectileSetup projectileAt(IsoMapFixture& f, double x, double y) {
    auto t = IsoMapFixture::type(0.1, 0.5, "arrow");
    t->projectile = true;
    ProjectileSetup s;
    s.va = f.spawn(x, y, 0, t);
    s.p = std::make_shared<Projectile>();
    s.p->vactor = s.va;
    s.va->projectile = s.p;
    return s;
}

bool released(const std::shared_ptr<VActor>& va) {
    auto o = va->owner.lock();
    return !o || o->recycled;
}

TEST(VActorMotion, AProjectileAtAWallIsKilledWithoutMoving) {
    IsoMapFixture f;
    f.addWall(1, 1, 0, 64, 32, 64, 64);
    auto s = projectileAt(f, 58, 48);
    s.va->xy_move_by(4, 0, true);
    EXPECT_EQ(s.va->gx, 58);
    EXPECT_TRUE(released(s.va));
    // A blocked cell kills it too.
    auto t = projectileAt(f, 40, 170);
    f.cell(5, 2, 0)->nodeType = VGraphNode::NODE_TYPE_WALL;
    t.va->xy_move_by(40, 0, true);
    EXPECT_TRUE(released(t.va));
}

TEST(VActorMotion, OneProjectileKilledByItsHitHitsOneOfTwoActors) {
    IsoMapFixture f;
    // Placed so that the first push still leaves the second actor in reach.
    auto a = f.spawn(68, 44, 0);
    auto b = f.spawn(68, 52, 0);
    auto s = projectileAt(f, 60, 48);
    int hits = 0;
    std::weak_ptr<Projectile> weak = s.p;
    s.va->xyCollisionHandlerNPC = Dynamic::function([&hits, weak](DynamicArray&) {
        ++hits;
        if (auto p = weak.lock()) p->kill();
        return Dynamic();
    });
    s.va->xy_move_by(8, 0, true);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(s.va->gx, 60);
    // Without the kill the handler runs once per actor pushed against.
    auto s2 = projectileAt(f, 60, 112);
    auto c = f.spawn(68, 108, 0);
    auto d = f.spawn(68, 116, 0);
    int hits2 = 0;
    s2.va->xyCollisionHandlerNPC = Dynamic::function([&hits2](DynamicArray&) {
        ++hits2;
        return Dynamic();
    });
    s2.va->xy_move_by(8, 0, true);
    EXPECT_EQ(hits2, 2);
}

TEST(VActorMotion, AccelerationIsCappedPerComponentAndDecelerationZeroesTinyComponents) {
    IsoMapFixture f;
    auto va = f.spawn(40, 40, 0);
    va->XYAccelerate(1, 0, 5, 0, 3);
    EXPECT_EQ(va->vx, 3);
    va->XYAccelerate(1, 0, 5, 0, 3);
    EXPECT_EQ(va->vx, 5);
    va->XYAccelerate(1, 0, 5, 0, 3);  // already at the top speed along it
    EXPECT_EQ(va->vx, 5);
    va->XYAccelerate(-1, 0, 5, 0, 3);  // against it: speeds up the other way
    EXPECT_EQ(va->vx, 2);
    va->vx = 0;
    va->vy = -4;
    va->XYAccelerate(1, 1, 2, 0, 10);  // each component capped at its share
    EXPECT_NEAR(va->vx, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(va->vy, std::sqrt(2.0), 1e-12);
    va->XYAccelerate(0, 0, 5, 0, 3);  // no direction: nothing changes
    EXPECT_NEAR(va->vx, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(va->velocity(), 2, 1e-12);

    va->vx = 4;
    va->vy = 0.00015;
    va->XYDecelerate(0.5);
    EXPECT_EQ(va->vx, 2);
    EXPECT_EQ(va->vy, 0);
    va->XYDecelerate(1);
    EXPECT_EQ(va->vx, 2);
}

TEST(VActorMotion, AJumpIsANormalMoveOnTheNextUpdate) {
    IsoMapFixture f;
    f.addWall(1, 1, 0, 64, 32, 64, 64);
    auto va = f.spawn(48, 48, 0);
    va->gravity = false;
    va->jump_to(90, 48);
    EXPECT_EQ(va->gx, 48);
    va->update();
    EXPECT_FALSE(va->do_jump_to);
    EXPECT_LE(va->gx, 56 + 1e-9);
}

struct ZCase {
    const char* name;
    int cellType, belowType;
    bool pseudo;
    double z, dz;
    double expectZ;
    bool landed;
};

TEST(VActorMotion, FallsLandOnTheFloorsTheRulesGive) {
    const ZCase cases[] = {
        {"floor cell", VGraphNode::NODE_TYPE_FLOOR, VGraphNode::NODE_TYPE_FLOOR, false, TD + 2, -3, TD, true},
        {"air over floor", VGraphNode::NODE_TYPE_AIR, VGraphNode::NODE_TYPE_FLOOR, false, TD + 1, -3, TD - 2, false},
        {"pseudo floor falls through", VGraphNode::NODE_TYPE_FLOOR, VGraphNode::NODE_TYPE_AIR, true, TD + 1, -3, TD - 2, false},
        {"air over air falls freely", VGraphNode::NODE_TYPE_AIR, VGraphNode::NODE_TYPE_AIR, false, TD + 1, -3, TD - 2, false},
    };
    for (const auto& c : cases) {
        IsoMapFixture f;
        f.cell(2, 2, 1)->nodeType = c.cellType;
        f.cell(2, 2, 1)->tile->psuedoFloor = c.pseudo;
        f.cell(2, 2, 0)->nodeType = c.belowType;
        auto va = f.spawn(80, 80, c.z);
        va->vz = -1;
        va->z_move_by(c.dz, true);
        EXPECT_DOUBLE_EQ(va->gz, c.expectZ) << c.name;
        EXPECT_EQ(va->onGround_temp, c.landed) << c.name;
        EXPECT_EQ(va->vz, c.landed ? 0 : -1) << c.name;
    }
    // Air over a floor lands once the step goes below that floor.
    IsoMapFixture f;
    auto va = f.spawn(80, 80, 2);
    f.cell(2, 2, 0)->nodeType = VGraphNode::NODE_TYPE_FLOOR;
    va->z_move_by(-3, true);
    EXPECT_EQ(va->gz, 0);
    EXPECT_TRUE(va->onGround_temp);
    // A tiny velocity is dropped.
    auto slow = f.spawn(80, 80, TD + 4);
    f.cell(2, 2, 1)->nodeType = VGraphNode::NODE_TYPE_AIR;
    slow->vz = 0.0005;
    slow->z_move_by(0.0005);
    EXPECT_EQ(slow->vz, 0);
    EXPECT_EQ(slow->gz, TD + 4);
}

TEST(VActorMotion, AnActorAtTheLevelLimitsMovesWithoutOverflow) {
    // Put there by name; the levels saturate at the 32-bit limits and each step stays finite.
    struct Case {
        const char* name;
        double z, dz;
    };
    const Case cases[] = {
        {"falling at the lowest level", -1e300, -5},
        {"rising at the highest level", 1e300, 5},
        {"rising toward the highest level", 0, 1e300},
    };
    for (const auto& c : cases) {
        IsoMapFixture f;
        auto va = f.spawn(80, 80, 0);
        va->gz = c.z;
        va->z_move_by(c.dz, true);
        EXPECT_TRUE(std::isfinite(va->gz)) << c.name;
    }
}

TEST(VActorMotion, AFallLandsOnStairsAndAFastFallOnTheFirstFloorCrossed) {
    IsoMapFixture f;
    auto stairs = f.cell(2, 2, 0);
    stairs->nodeType = VGraphNode::NODE_TYPE_STAIRS;
    stairs->tile->interceptX = 0.5;
    f.cell(2, 2, 1)->nodeType = VGraphNode::NODE_TYPE_AIR;
    auto va = f.spawn(80, 80, TD + 1);
    va->z_move_by(-4, true);  // still above the surface
    EXPECT_DOUBLE_EQ(va->gz, TD - 3);
    va->z_move_by(-6, true);
    EXPECT_DOUBLE_EQ(va->gz, 0.5 * TD);
    EXPECT_TRUE(va->onGround_temp);
    // Two levels in one step: the floor of level 1 stops it.
    IsoMapFixture g;
    g.cell(2, 2, 1)->nodeType = VGraphNode::NODE_TYPE_FLOOR;
    g.cell(2, 2, 2)->nodeType = VGraphNode::NODE_TYPE_AIR;
    auto fast = g.spawn(80, 80, 2 * TD + 2);
    fast->z_move_by(-2 * TD, true);
    EXPECT_DOUBLE_EQ(fast->gz, TD);
    EXPECT_TRUE(fast->onGround_temp);
}

TEST(VActorMotion, RisingStopsUnderCeilings) {
    // Depth 2 tile depths: the top of an actor on the floor of level 0 is at 32.
    IsoMapFixture f(6, 6, 4);
    auto va = f.spawn(80, 80, 0, IsoMapFixture::type(0.25, 0.5));  // 8 high: its top stays in its cell
    va->vz = 1;
    va->z_move_by(4, true);
    EXPECT_EQ(va->gz, 4);
    // The top pushing into a blocked cell: the bottom stops one pixel under the next level.
    f.cell(2, 2, 1)->nodeType = VGraphNode::NODE_TYPE_WALL;
    va->z_move_by(14, true);
    EXPECT_DOUBLE_EQ(va->gz, TD - 1);
    EXPECT_EQ(va->vz, 0);
    // Through the floor of an enterable FLOOR cell above: the top stops at that floor.
    f.cell(2, 2, 1)->nodeType = VGraphNode::NODE_TYPE_FLOOR;
    auto b = f.spawn(80, 80, 4, IsoMapFixture::type(0.25, 0.5));
    b->z_move_by(6, true);
    EXPECT_DOUBLE_EQ(b->gz, TD - 8);
    // A tall actor under a floor is never put below its own level.
    auto tall = f.spawn(80, 80, 2, IsoMapFixture::type(0.25, 1.5));
    tall->z_move_by(2, true);
    EXPECT_GE(tall->gz, 0);
}

// The player blocked at the edge inside an exit box arrives at the same place of the target exit,
// moved half a cell back along the side the box lies on, and the old map's actor is retired.
TEST(VActorMotion, APlayerBlockedInAnExitBoxArrivesAtTheTargetExitMovedBackFromItsSide) {
    struct Case {
        const char* exit;
        double x, y, dx, dy;
        double wantX, wantY, wantZ;
    };
    // A: 3 x 3 cells, exits along its east column and the west part of its north row. B's target
    // exit covers rows 1-2 of its west column on level 1.
    const Case cases[] = {
        // X = 90 - 5 * 16 + 1 * 16 = 26, then 15.5 back west; Y = 40 - 3 * 16 + 4 * 16; Z = 0 + 16.
        {"east", 90, 40, 10, 0, 10.5, 56, 16},
        // X = 40 - 2 * 16 + 16 = 24; Y = 6 - 16 + 64 = 54, then 15.5 back south.
        {"north", 40, 6, 0, -10, 24, 69.5, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        auto a = IsoTestMap::build("A", {{".1 .1 .1", ".1 .1 .1", ".1 .1 .1"}});
        auto b = IsoTestMap::build("B", {{".1 .1 .1", ".1 .1 .1", ".1 .1 .1"}, {"_1 _1 _1", ".1 _1 _1", ".1 _1 _1"}});
        IsoTestMap::link(IsoTestMap::addExit(a, "east", 0, 2, 0, 2, 2, 0), IsoTestMap::addExit(b, "west", 1, 0, 1, 2, 0, 1));
        IsoTestMap::link(IsoTestMap::addExit(a, "north", 0, 0, 0, 0, 1, 0), IsoTestMap::exitNamed(b, "west"));
        IsoMapFixture f(a);
        World::initialize();
        World::currentWorld()->map = a;
        auto va = f.spawn(c.x, c.y, 0);
        ASSERT_NE(va, nullptr);
        va->isPlayer = true;
        Player::state().vactor = va;
        testsupport::TraceRecorder trace;
        va->xy_move_by(c.dx, c.dy, true);
        const auto& p = Player::state();
        EXPECT_TRUE(p.save_state_transition);
        EXPECT_DOUBLE_EQ(p.save_gx, c.wantX);
        EXPECT_DOUBLE_EQ(p.save_gy, c.wantY);
        EXPECT_DOUBLE_EQ(p.save_gz, c.wantZ);
        EXPECT_EQ(World::currentWorld()->map, b);
        EXPECT_EQ(p.vactor, nullptr);
        EXPECT_EQ(trace.count("Transition to B at " + platform::core::numberToString(c.wantX) + "," +
                              platform::core::numberToString(c.wantY) + ",16"),
                  1);
        IsoTestMap::release(b);
    }
}

TEST(VActorMotion, AOneCellExitBoxIsTakenForARowSideFirst) {
    // A one-cell box is one cell thick along rows, columns and levels: the row beyond it is tried
    // first, lies outside the map, and the arrival moves back by half a cell along y only.
    auto a = IsoTestMap::build("A", {{".1 .1"}});
    auto b = IsoTestMap::build("B", {{".1 .1"}});
    IsoTestMap::link(IsoTestMap::addExit(a, "east", 0, 1, 0, 0, 1, 0), IsoTestMap::addExit(b, "west", 0, 0, 0, 0, 0, 0));
    IsoMapFixture f(a);
    World::initialize();
    World::currentWorld()->map = a;
    auto va = f.spawn(60, 16, 0);
    va->isPlayer = true;
    Player::state().vactor = va;
    va->xy_move_by(8, 0, true);
    // X = 60 - 3 * 16 + 1 * 16; Y = 16 - 16 + 16 - 15.5.
    EXPECT_TRUE(Player::state().save_state_transition);
    EXPECT_DOUBLE_EQ(Player::state().save_gx, 28);
    EXPECT_DOUBLE_EQ(Player::state().save_gy, 0.5);
    IsoTestMap::release(b);
}

// A player without an exit where it is blocked stays on its map; an exit without a target is traced.
TEST(VActorMotion, ABlockedPlayerOutsideAnyExitOrAtAnExitWithoutTargetStays) {
    auto a = IsoTestMap::build("A", {{".1 .1"}});
    IsoTestMap::addExit(a, "nowhere", 0, 1, 0, 0, 1, 0);
    IsoMapFixture f(a);
    World::initialize();
    World::currentWorld()->map = a;
    auto va = f.spawn(16, 16, 0);
    va->isPlayer = true;
    Player::state().vactor = va;
    testsupport::TraceRecorder trace;
    va->xy_move_by(-20, 0, true);  // blocked at the west edge, in no exit
    va->set_gx(60);
    va->xy_move_by(8, 0, true);  // blocked in the exit box, which leads nowhere
    EXPECT_FALSE(Player::state().save_state_transition);
    EXPECT_EQ(World::currentWorld()->map, a);
    EXPECT_EQ(trace.count("VActor.xy_move_by: map exit without a target"), 1);
}

// An exit box inside the map, closed by a wall cell: the wall holds the player's centre a radius
// short of that cell, so the exit is taken once the circle's leading point walks into it.
TEST(VActorMotion, AnExitBoxBeforeAWallIsTakenWhenThePlayersCircleReachesTheWall) {
    struct Case {
        const char* what;
        bool exit;
        double dx;
        bool leaves;
    };
    // The player (radius 8) at x 50 in the box's cell (column 1, x 32..64), the wall at x 64.
    const Case cases[] = {
        {"the circle reaches the wall", true, 6, true},
        {"the circle stays clear of the wall", true, 2, false},
        {"walking away from the wall", true, -6, false},
        {"a wall with no exit box before it", false, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Player::resetStatics();
        auto a = IsoTestMap::build("A", {{".1 .1 #1 .1"}});
        auto b = IsoTestMap::build("B", {{".1 .1"}});
        if (c.exit) IsoTestMap::link(IsoTestMap::addExit(a, "in", 0, 1, 0, 0, 1, 0), IsoTestMap::addExit(b, "west", 0, 0, 0, 0, 0, 0));
        IsoMapFixture f(a);
        World::initialize();
        World::currentWorld()->map = a;
        auto va = f.spawn(50, 16, 0);
        ASSERT_NE(va, nullptr);
        va->isPlayer = true;
        Player::state().vactor = va;
        va->xy_move_by(c.dx, 0, true);
        EXPECT_EQ(Player::state().save_state_transition, c.leaves);
        EXPECT_EQ(World::currentWorld()->map, c.leaves ? b : a);
        if (c.leaves) {
            // X = 50 - 3 * 16 + 1 * 16; Y = 16 - 16 + 16, then 15.5 back from the row beyond.
            EXPECT_DOUBLE_EQ(Player::state().save_gx, 18);
            EXPECT_DOUBLE_EQ(Player::state().save_gy, 0.5);
        } else {
            EXPECT_DOUBLE_EQ(va->gx, 50 + c.dx) << "a plain move";
        }
        IsoTestMap::release(b);
    }
}

}  // namespace
