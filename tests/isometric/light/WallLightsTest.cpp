// Wall lights and shadow casting: which lights a wall copies and when, what every other wall of
// the sector casts on each copy, the actor-shadow pass, the average light; and the projection of
// one caster onto one receiver: rejections, corner repair, the parameters, clipping and the record.
#include "IsoWallFixture.h"

#include "isometric/geom/ClipManager.h"
#include "isometric/light/WallCasting.h"
#include "isometric/light/Shadow.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/actor/VActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace {

using isotest::WallWorld;
using Quad = std::array<double, 12>;

// A sprite plane of the given grid size, as the sprite-turn cases stand one on a floor.
std::shared_ptr<SpritePlaneInstance> spritePlane(double gridLength, double gridHeight) {
    auto plane = std::make_shared<SpritePlane>("grille");
    plane->gridLength = gridLength;
    plane->gridHeight = gridHeight;
    return std::make_shared<SpritePlaneInstance>(plane);
}

// A receiver: the floor (0, 0, 0) .. (64, 64, 0) of the sector (or lifted by `z`), normal +z.
std::shared_ptr<Wall> floorWall(WallWorld& w, double z = 0) {
    auto f = std::make_shared<Wall>(w.sector);
    f->v0_x = 0, f->v0_y = 0, f->v0_z = z;
    f->v1_x = 64, f->v1_y = 0, f->v1_z = z;
    f->v2_x = 64, f->v2_y = 64, f->v2_z = z;
    f->v3_x = 0, f->v3_y = 64, f->v3_z = z;
    f->nz = 1;
    f->id = int(w.sector->walls.size());
    w.sector->walls.push_back(f);
    return f;
}

bool cast(const std::shared_ptr<Wall>& receiver, const std::shared_ptr<VLight>& light, const Quad& p,
          const std::shared_ptr<Wall>& caster = nullptr, bool permanent = true) {
    return receiver->castLightAgainstWall(light, caster, permanent, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7],
                                          p[8], p[9], p[10], p[11]);
}

std::array<double, 8> corners(const Shadow& s) {
    return {s.p0_x, s.p0_y, s.p1_x, s.p1_y, s.p2_x, s.p2_y, s.p3_x, s.p3_y};
}

// Solves through the 0.1 shift are exact only up to rounding.
void expectNear(const std::array<double, 8>& got, const std::array<double, 8>& want, const char* what = "") {
    for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " entry " << i;
}

// The square (16, 16) .. (48, 48) at height z, which a light at (32, 32, 100) throws onto the floor
// at z = 0 as the whole floor when z = 50.
Quad square(double z) { return {16, 16, z, 48, 16, z, 48, 48, z, 16, 48, z}; }

struct Projection : ::testing::Test {
    WallWorld w;
    std::shared_ptr<Wall> receiver = floorWall(w);
    std::shared_ptr<VLight> light = std::make_shared<VLight>(32, 32, 100);
};

TEST_F(Projection, RejectedCastersStoreNothing) {
    struct Case {
        const char* what;
        Quad caster;
    };
    const Case cases[] = {
        {"every corner beyond the light", square(150)},
        {"three corners beyond the light", {16, 16, 150, 48, 16, 150, 48, 48, 150, 16, 48, 50}},
        {"behind the receiver", square(-10)},
        {"crossing the receiver", {16, 16, 50, 48, 16, 50, 48, 48, -5, 16, 48, -5}},
        {"falls outside the receiver", {200, 200, 50, 240, 200, 50, 240, 240, 50, 200, 240, 50}},
        // A corner whose ray runs parallel to the receiver counts as one beyond the light.
        {"two beyond the light and one parallel", {16, 16, 150, 48, 16, 100, 48, 48, 150, 16, 48, 50}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(cast(receiver, light, c.caster)) << c.what;
        EXPECT_TRUE(light->shadows.empty()) << c.what;
        EXPECT_TRUE(light->temp_shadows.empty()) << c.what;
    }
}

TEST_F(Projection, ShadowOfASquareAndACornerOnTheReceiversPlane) {
    ASSERT_TRUE(cast(receiver, light, square(50)));
    ASSERT_EQ(light->shadows.size(), 1u);
    const Shadow& s = *light->shadows[0];
    expectNear(corners(s), {0, 0, 1, 0, 1, 1, 0, 1});
    EXPECT_TRUE(s.e0 && s.e1 && s.e2 && s.e3);
    EXPECT_EQ(s.owner.lock(), receiver);
    EXPECT_EQ(s.castingLight.lock(), light);
    EXPECT_TRUE(s.solid);
    EXPECT_FALSE(s.solidBlur);

    // Corner 0 on the plane: k = 1 passes the depth test and keeps its own place.
    ASSERT_TRUE(cast(receiver, light, {16, 16, 0, 48, 16, 50, 48, 48, 50, 16, 48, 50}));
    EXPECT_EQ(light->shadows[1]->p0_x, 0.25);
    EXPECT_EQ(light->shadows[1]->p0_y, 0.25);
}

TEST_F(Projection, CornerBeyondTheLightIsRepairedFromItsFirstPositiveNeighbour) {
    // Corner 0 above the light: repaired along the edge to corner 1 (k 2), not corner 3: the
    // search stops at a quarter of the edge (k 4, projection (64, -32, 0)), and the corner goes
    // 31 times (map width + height + depth) further from corner 1's projection (64, 0, 0).
    ASSERT_TRUE(cast(receiver, light, {16, 16, 150, 48, 16, 50, 48, 48, 50, 16, 48, 50}));
    expectNear(corners(*light->shadows[0]), {1, -16, 1, 0, 1, 1, 0, 1});
    // Corner 1 beyond the light while corner 0 is not: from corner 0.
    ASSERT_TRUE(cast(receiver, light, {16, 16, 50, 48, 16, 150, 48, 48, 50, 16, 48, 50}));
    EXPECT_EQ(light->shadows[1]->p1_x, 0);
    EXPECT_EQ(light->shadows[1]->p1_y, -16);
    // Corners 0 and 1 beyond the light: corner 0 from corner 3 (its first neighbour is behind
    // too) and corner 1 from corner 2; the search for corner 1 stops at half its edge (k 10).
    ASSERT_TRUE(cast(receiver, light, {16, 16, 150, 48, 16, 130, 48, 48, 50, 16, 48, 50}));
    expectNear(corners(*light->shadows[2]), {-16, 1, 65, -15, 1, 1, 0, 1});
}

TEST_F(Projection, CornerWhoseRayIsParallelToTheReceiverCountsAsBehindTheLight) {
    ASSERT_TRUE(cast(receiver, light, {16, 16, 100, 48, 16, 50, 48, 48, 50, 16, 48, 50}));
    expectNear(corners(*light->shadows[0]), {-15, -16, 1, 0, 1, 1, 0, 1});
}

TEST_F(Projection, ShadowCoveringTheWholeReceiverIsKeptAndShadesAllOfIt) {
    ASSERT_TRUE(cast(receiver, light, {0, 0, 50, 64, 0, 50, 64, 64, 50, 0, 64, 50}));
    const Shadow& s = *light->shadows[0];
    expectNear(corners(s), {-0.5, -0.5, 1.5, -0.5, 1.5, 1.5, -0.5, 1.5});
    EXPECT_FALSE(s.e0 || s.e1 || s.e2 || s.e3);
    EXPECT_TRUE(Shadow::interiorPoint3(s, 0.01, 0.99));
}

TEST_F(Projection, ThinSliverAlongASideIsDropped) {
    // A strip over the receiver's side t = 1, thin (t from 0.99375) or not (from 0.75): its first
    // three clipped vertices are (0, 1), (0, 1 - e), (1, 1 - e), which span e against a side of 1.
    struct Case {
        double width;  // below y = 48 of the caster strip, in grid pixels at z = 50
        bool kept;
    };
    for (const Case c : {Case{0.2, false}, Case{8, true}}) {
        const double y0 = 48 - c.width;
        const Quad strip = {0, y0, 50, 64, y0, 50, 64, 64, 50, 0, 64, 50};
        EXPECT_EQ(cast(receiver, light, strip), c.kept) << c.width;
    }
    EXPECT_EQ(light->shadows.size(), 1u);
}

TEST(ProjectionFrame, ReceiverThroughTheOriginGetsTheSameParametersAsOneMovedAway) {
    for (double z : {0.0, 10.0}) {
        WallWorld w;
        auto receiver = floorWall(w, z);
        auto light = std::make_shared<VLight>(32, 32, 100 + z);
        ASSERT_TRUE(cast(receiver, light, {20, 16, 50 + z, 48, 16, 50 + z, 48, 40, 50 + z, 20, 40, 50 + z}));
        expectNear(corners(*light->shadows[0]), {0.125, 0, 1, 0, 1, 0.75, 0.125, 0.75}, z == 0 ? "z 0" : "z 10");
    }
}

TEST_F(Projection, CasterSolidityBlurAndTheListThatReceivesTheRecord) {
    auto glass = std::make_shared<Wall>(w.sector);
    glass->solid_wall = false;
    ASSERT_TRUE(cast(receiver, light, square(50), glass));
    EXPECT_FALSE(light->shadows[0]->solid);
    EXPECT_EQ(light->shadows[0]->caster.lock(), glass);
    ASSERT_TRUE(cast(receiver, light, square(50), nullptr, false));
    EXPECT_EQ(light->shadows.size(), 1u);
    ASSERT_EQ(light->temp_shadows.size(), 1u);
    EXPECT_TRUE(light->temp_shadows[0]->solid);

    const Quad q = square(50);
    ASSERT_TRUE(receiver->castLightAgainstWall(light, nullptr, true, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7],
                                               q[8], q[9], q[10], q[11], true));
    const Shadow& b = *light->shadows[1];
    EXPECT_TRUE(b.solidBlur);
    EXPECT_EQ((std::array<double, 3>{b.blur_gx, b.blur_gy, b.blur_gz}), (std::array<double, 3>{0, 0, 0}));
    EXPECT_DOUBLE_EQ(b.blur_len, std::sqrt(32.0 * 32 * 2));
}

TEST_F(Projection, CastsNeitherTakeFromThePoolNorLeaveVerticesInIt) {
    auto& pool = ClipManager::state().clipVertexCache;
    pool.clear();
    ASSERT_TRUE(cast(receiver, light, square(50)));
    EXPECT_TRUE(pool.empty());
    const ClipPolygon held{std::make_shared<ClipVertex>(7, 8), std::make_shared<ClipVertex>(9, 10)};
    pool = held;
    ASSERT_TRUE(cast(receiver, light, square(50)));
    EXPECT_FALSE(cast(receiver, light, {16, 16, 150, 48, 16, 150, 48, 48, 150, 16, 48, 150}));  // behind the light
    EXPECT_EQ(pool, held);
    EXPECT_EQ(pool[0]->x, 7);
    pool.clear();
}

// ---- which lights a wall takes ----

// A floor receiver and a square caster above it, both walls of the sector; the sector's light at
// (32, 32, 100).
struct Casting : ::testing::Test {
    Casting() {
        receiver->visible = true;
        receiver->wallPlanes = {w.plane(w.cell(0, 0, 0), {{{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}}}, nullptr)};
        caster = floorWall(w, 50);
        caster->v0_x = 16, caster->v0_y = 16;
        caster->v1_x = 48, caster->v1_y = 16;
        caster->v2_x = 48, caster->v2_y = 48;
        caster->v3_x = 16, caster->v3_y = 48;
        caster->nz = -1;  // facing the floor below, toward the light's side of its plane
        caster->v0_z = caster->v1_z = caster->v2_z = caster->v3_z = 50;
        light->sector = w.sector;
        w.sector->myLights.push_back(light);
    }
    WallWorld w;
    std::shared_ptr<Wall> receiver = floorWall(w);
    std::shared_ptr<Wall> caster;
    std::shared_ptr<VLight> light = std::make_shared<VLight>(32, 32, 100);
};

TEST_F(Casting, EachLightInFrontIsCopiedAndTheOtherWallsCastOnTheCopy) {
    caster->nz = 1;  // its plane faces the light above
    receiver->castShadows();
    ASSERT_EQ(receiver->illuminatedBy.size(), 1u);
    const auto& copy = receiver->illuminatedBy[0];
    EXPECT_NE(copy, light);
    EXPECT_EQ(copy->x, 32);
    ASSERT_EQ(copy->shadows.size(), 1u);
    EXPECT_EQ(copy->shadows[0]->caster.lock(), caster);
    EXPECT_TRUE(light->shadows.empty());
    EXPECT_EQ(VLight::state().lastLightCreated, copy);
    EXPECT_FALSE(receiver->isCurrent);  // castShadows leaves it
}

TEST_F(Casting, CastersThatNeverCast) {
    struct Case {
        const char* what;
        bool noCast;
        double casterNz;
        bool coplanar;
    };
    const Case cases[] = {
        {"no_cast", true, 1, false},
        {"faces away from the light", false, -1, false},
        {"coplanar, facing the same way", false, 1, true},
    };
    for (const auto& c : cases) {
        caster->no_cast = c.noCast;
        caster->nz = c.casterNz;
        const double z = c.coplanar ? 0 : 50;
        caster->v0_z = caster->v1_z = caster->v2_z = caster->v3_z = z;
        receiver->castShadows();
        ASSERT_EQ(receiver->illuminatedBy.size(), 1u) << c.what;
        EXPECT_TRUE(receiver->illuminatedBy[0]->shadows.empty()) << c.what;
    }
}

TEST_F(Casting, LightsInThePlaneOrBehindAreNotCopied) {
    for (double z : {0.0, -20.0}) {
        light->z = z;
        receiver->castShadows();
        EXPECT_TRUE(receiver->illuminatedBy.empty()) << z;
    }
}

TEST_F(Casting, WallsThatAreNotVisibleOrNotRedrawnAreLeftAlone) {
    auto old = std::make_shared<VLight>(1, 1, 1);
    for (int kind = 0; kind < 2; ++kind) {
        receiver->visible = kind == 1;
        receiver->no_redraw = kind == 1;
        receiver->illuminatedBy = {old};
        receiver->isCurrent = true;
        receiver->actor_shadows = true;
        receiver->nodeType = VGraphNode::NODE_TYPE_FLOOR;
        receiver->castShadows();
        receiver->reCastShadows();
        receiver->castActorShadows();
        EXPECT_EQ(receiver->illuminatedBy, std::vector<std::shared_ptr<VLight>>{old}) << kind;
        EXPECT_TRUE(receiver->isCurrent) << kind;
        EXPECT_TRUE(receiver->actor_shadows) << kind;
    }
}

TEST_F(Casting, StatueIsLitByItsFloorPlanesNormal) {
    auto statue = w.cell(3, 3, 0, VGraphNode::NODE_TYPE_STATUE);
    // Faces 0..3 upright; face 4 the floor, facing up.
    for (int k = 0; k < 4; ++k) w.plane(statue, {{{0, 0, 0}, {0, 0, 16}, {0, 32, 16}, {0, 32, 0}}}, nullptr);
    w.plane(statue, {{{0, 0, 0}, {32, 0, 0}, {32, 32, 0}, {0, 32, 0}}}, nullptr);
    receiver->wallPlanes = {statue->wallPlanes[0]};
    receiver->nz = -1;  // its own normal turns away from the light
    receiver->castShadows();
    EXPECT_EQ(receiver->illuminatedBy.size(), 1u);
    // A statue cell short of its floor plane falls back to the wall's own normal.
    statue->wallPlanes.resize(4);
    receiver->castShadows();
    EXPECT_TRUE(receiver->illuminatedBy.empty());
}

TEST_F(Casting, SpriteWallIsTurnedTowardEveryLightEvenWhenItCastsNothing) {
    auto sp = spritePlane(1, 2);
    auto host = floorWall(w);
    host->v0_x = 64, host->v1_x = 128, host->v2_x = 128, host->v3_x = 64;
    host->pushSpritePlane(sp);
    sp->gx = 96, sp->gy = 32, sp->gz = 0;
    sp->makeWall(w.sector);
    auto spwall = sp->spwall.lock();
    ASSERT_TRUE(spwall);
    caster->no_cast = true;
    host->no_cast = true;

    auto second = std::make_shared<VLight>(96, 0, 100);
    w.sector->myLights.push_back(second);
    receiver->castShadows();
    // Turned toward the last light processed: its bottom edge runs along x.
    EXPECT_NEAR(sp->v2_y, 32, 1e-9);
    EXPECT_NEAR(sp->v3_y, 32, 1e-9);
    EXPECT_NEAR(sp->v2_x - sp->v3_x, 32, 1e-9);
    EXPECT_NEAR(sp->ny, 1, 1e-9);
    EXPECT_FALSE(spwall->visible);
    EXPECT_TRUE(spwall->no_redraw);
}

TEST_F(Casting, RecastAddsTheActorsLightsAfterTheSectorsAndMarksTheWallForRedraw) {
    auto actor = [](double x, double y, double z, bool lit) {
        auto a = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
        a->gx = x, a->gy = y, a->gz = z;
        if (lit) a->light = std::make_shared<VLight>();  // moved to the actor by the recast
        return a;
    };
    auto a = actor(10, 10, 90, true), b = actor(1, 1, 1, false), c = actor(20, 20, 80, true);
    w.sector->population = {a, b, c};
    receiver->isCurrent = true;
    receiver->reCastShadows();
    ASSERT_EQ(receiver->illuminatedBy.size(), 3u);
    EXPECT_EQ(receiver->illuminatedBy[0]->x, 32);
    EXPECT_EQ(receiver->illuminatedBy[1]->x, 10);
    EXPECT_EQ(receiver->illuminatedBy[2]->z, 80);
    EXPECT_FALSE(receiver->isCurrent);
    w.sector->population.clear();
}

TEST_F(Casting, ActorShadowPassRedrawsFloorsAlwaysAndOtherWallsOnce) {
    receiver->castShadows();
    auto copy = receiver->illuminatedBy[0];
    copy->temp_shadows.push_back(std::make_shared<Shadow>());
    const auto lasting = copy->shadows;
    struct Case {
        int nodeType;
        bool firstClears, secondClears;
    };
    for (const Case c : {Case{VGraphNode::NODE_TYPE_FLOOR, true, true}, Case{VGraphNode::NODE_TYPE_STAIRS, true, true},
                         Case{VGraphNode::NODE_TYPE_WALL, true, false}}) {
        receiver->nodeType = c.nodeType;
        receiver->actor_shadows = true;
        receiver->isCurrent = true;
        receiver->castActorShadows();
        EXPECT_EQ(!receiver->isCurrent, c.firstClears) << c.nodeType;
        receiver->isCurrent = true;
        receiver->castActorShadows();
        EXPECT_EQ(!receiver->isCurrent, c.secondClears) << c.nodeType;
        EXPECT_EQ(receiver->actor_shadows, VGraphNode::isFloorType(c.nodeType));
    }
    EXPECT_TRUE(copy->temp_shadows.empty());
    EXPECT_EQ(copy->shadows, lasting);
}

// Everything a re-cast leaves on the receiver and on the sprite: each copy's place, power and a
// field copy() leaves at 0, each of its shadows' corners, edges, caster, solidity and light; the
// sprite's corners.
std::vector<double> castResult(const Wall& receiver, const Sector& s, const SpritePlaneInstance& sp) {
    std::vector<double> out;
    for (const auto& l : receiver.illuminatedBy) {
        out.insert(out.end(), {l->x, l->y, l->z, l->power, l->rel_x, double(l->shadows.size()),
                               double(l->temp_shadows.size())});
        for (const auto& sh : l->shadows) {
            const auto c = corners(*sh);
            out.insert(out.end(), c.begin(), c.end());
            const auto caster = sh->caster.lock();
            out.push_back(double(std::find(s.walls.begin(), s.walls.end(), caster) - s.walls.begin()));
            out.insert(out.end(), {double(sh->e0), double(sh->e1), double(sh->e2), double(sh->e3), double(sh->solid),
                                   sh->castingLight.lock() == l ? 1.0 : 0.0});
        }
    }
    out.insert(out.end(), {sp.v0_x, sp.v0_y, sp.v0_z, sp.v1_x, sp.v1_y, sp.v1_z, sp.v2_x, sp.v2_y, sp.v2_z, sp.v3_x,
                           sp.v3_y, sp.v3_z});
    return out;
}

// A re-cast keeps the copies whose light, wall and casters are as they were and casts only the
// sprite walls' shadows again: after each change it leaves what casting everything anew leaves.
TEST_F(Casting, ARecastThatKeepsCopiesLeavesWhatCastingAllAnewLeaves) {
    caster->nz = 1;  // casts the whole floor's shadow from the sector's light
    auto sp = spritePlane(1, 2);
    auto host = floorWall(w);
    host->v0_x = 40, host->v1_x = 104, host->v2_x = 104, host->v3_x = 40;
    host->no_cast = true;
    host->pushSpritePlane(sp);
    sp->gx = 70, sp->gy = 32, sp->gz = 0;
    sp->makeWall(w.sector);
    ASSERT_TRUE(sp->spwall.lock());
    auto actor = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    actor->gx = 100, actor->gy = 30, actor->gz = 40;
    actor->light = std::make_shared<VLight>();
    w.sector->population = {actor};

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing changes", [] {}},
        {"the carried light moves", [&] { actor->gx -= 8; }},
        {"the sector's light moves", [&] { light->x += 4; }},
        {"the sector's light dims", [&] { light->power = 0.5; }},
        {"the sprite's anchor moves", [&] { sp->gx += 4; }},
        {"a caster moves", [&] { caster->v0_z = caster->v1_z = caster->v2_z = caster->v3_z = 55; }},
        {"a copy's field is written", [&] { receiver->illuminatedBy.at(0)->rel_x = 5; }},
        {"a caster stops casting", [&] { caster->no_cast = true; }},
    };
    for (const auto& c : cases) {
        receiver->reCastShadows();
        c.change();
        w.sector->reCastShadows();
        ASSERT_EQ(receiver->illuminatedBy.size(), 2u) << c.what;
        EXPECT_EQ(VLight::state().lastLightCreated, receiver->illuminatedBy.back()) << c.what;
        const auto kept = castResult(*receiver, *w.sector, *sp);
        wall_casting::forget(*receiver);
        receiver->reCastShadows();
        EXPECT_EQ(kept, castResult(*receiver, *w.sector, *sp)) << c.what;
    }
    w.sector->population.clear();
}

// A copy cast anew by a re-cast reads the casters as the re-cast found them, the walls' own
// values: after each change it leaves what castShadows, which reads every wall afresh, leaves.
TEST_F(Casting, ACopyCastAnewSeesEachCasterAsItIsNow) {
    caster->nz = 1;
    auto small = floorWall(w, 30);  // (8, 8) .. (24, 24) at z = 30: part of the floor's shadow
    small->v1_x = small->v2_x = 24, small->v2_y = small->v3_y = 24;
    small->v0_x = small->v3_x = 8, small->v0_y = small->v1_y = 8;
    auto lone = std::make_shared<SpritePlaneInstance>(std::make_shared<SpritePlane>("none"));
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the light moves", [&] { light->x += 3; }},
        {"a caster moves", [&] { caster->v0_z = caster->v1_z = caster->v2_z = caster->v3_z = 60; }},
        {"a caster turns away", [&] { caster->nz = -1; }},
        {"a caster stops casting", [&] { small->no_cast = true; }},
        {"a caster casts again", [&] { small->no_cast = false; }},
        {"a caster comes into the receiver's plane", [&] { small->v0_z = small->v1_z = small->v2_z = small->v3_z = 0; }},
        {"a wall joins the list ahead of the casters", [&] {
             auto front = std::make_shared<Wall>(w.sector);
             *front = *small;
             front->v0_z = front->v1_z = front->v2_z = front->v3_z = 40;
             w.sector->walls.insert(w.sector->walls.begin(), front);
         }},
        {"a caster leaves the list", [&] { w.sector->walls.back() = nullptr; }},
    };
    for (const auto& c : cases) {
        w.sector->reCastShadows();
        c.change();
        w.sector->reCastShadows();
        const auto recast = castResult(*receiver, *w.sector, *lone);
        receiver->castShadows();
        EXPECT_EQ(recast, castResult(*receiver, *w.sector, *lone)) << c.what;
    }
}

// Copies of two lights cast anew in one re-cast, under one stamp of the casters: each sees the
// caster as it faces that light (the one between the caster and the floor sees its back).
TEST_F(Casting, CopiesOfLightsOnEitherSideOfACasterEachSeeItAsItFacesThem) {
    caster->nz = 1;
    auto low = std::make_shared<VLight>(32, 32, 30);
    low->sector = w.sector;
    w.sector->myLights.insert(w.sector->myLights.begin(), low);
    for (const char* what : {"the low light first", "the high light first"}) {
        wall_casting::forget(*receiver);
        w.sector->reCastShadows();
        ASSERT_EQ(receiver->illuminatedBy.size(), 2u) << what;
        for (const auto& copy : receiver->illuminatedBy) {
            EXPECT_EQ(copy->shadows.size(), copy->z > 50 ? 1u : 0u) << what << ", the copy at z " << copy->z;
        }
        std::swap(w.sector->myLights.front(), w.sector->myLights.back());
    }
}

// A sprite whose wall (by name) is the receiver itself turns during the receiver's own re-cast and
// so moves it: a caster after the sprite in the list casts onto the receiver as the turn left it,
// as a cast made afresh onto it does.
TEST_F(Casting, ACasterAfterATurnThatMovesTheReceiverCastsOntoItAsItIsNow) {
    auto sp = spritePlane(1, 2);
    auto host = floorWall(w);
    host->v0_x = host->v3_x = 40, host->v1_x = host->v2_x = 104;
    host->no_cast = true;
    host->pushSpritePlane(sp);
    sp->gx = 70, sp->gy = 32, sp->gz = 0;
    sp->makeWall(w.sector);
    ASSERT_TRUE(sp->spwall.lock());
    // Between the light and the grille the turn makes of the receiver, facing the light.
    auto later = floorWall(w, 50);
    later->v0_x = later->v3_x = 41, later->v1_x = later->v2_x = 61;
    later->v0_y = later->v1_y = 22, later->v2_y = later->v3_y = 42;
    caster->no_cast = true;
    sp->spwall = receiver;

    receiver->reCastShadows();
    ASSERT_NE(receiver->nz, 1.0) << "the turn did not move the receiver";
    ASSERT_EQ(receiver->illuminatedBy.size(), 1u);
    const auto& shadows = receiver->illuminatedBy.front()->shadows;
    const auto fromLater = std::find_if(shadows.begin(), shadows.end(),
                                        [&](const std::shared_ptr<Shadow>& sh) { return sh->caster.lock() == later; });
    ASSERT_NE(fromLater, shadows.end());
    auto probe = std::make_shared<VLight>(light->x, light->y, light->z);
    ASSERT_TRUE(cast(receiver, probe,
                     {later->v0_x, later->v0_y, later->v0_z, later->v1_x, later->v1_y, later->v1_z, later->v2_x,
                      later->v2_y, later->v2_z, later->v3_x, later->v3_y, later->v3_z},
                     later));
    EXPECT_EQ(corners(**fromLater), corners(*probe->shadows.front()));
}

// A kept copy with shadows on both sides of a sprite wall in the sector's list: those kept and the
// one cast again come in the casters' order, as casting all anew leaves them.
TEST_F(Casting, AKeptCopysShadowsAroundASpriteKeepTheCastersOrder) {
    caster->nz = 1;
    auto sp = spritePlane(0.5, 0.75);
    // Hung from a ceiling above the receiver: turned toward a light, its face is lit from it.
    auto host = floorWall(w, 20);
    host->nz = -1;
    host->no_cast = true;
    host->pushSpritePlane(sp);
    sp->gx = 12, sp->gy = 32, sp->gz = 20;
    sp->makeWall(w.sector);
    auto later = floorWall(w, 30);
    later->v0_x = later->v3_x = 4, later->v1_x = later->v2_x = 12;
    later->v0_y = later->v1_y = 4, later->v2_y = later->v3_y = 12;
    const auto& walls = w.sector->walls;
    const auto at = [&](const std::shared_ptr<Wall>& x) {
        return std::find(walls.begin(), walls.end(), x) - walls.begin();
    };
    ASSERT_LT(at(caster), at(sp->spwall.lock()));
    ASSERT_LT(at(sp->spwall.lock()), at(later));
    for (const char* what : {"kept", "the sprite moved", "kept again"}) {
        receiver->reCastShadows();
        if (std::string(what) == "the sprite moved") sp->gx = 14;
        w.sector->reCastShadows();
        ASSERT_EQ(receiver->illuminatedBy.size(), 1u) << what;
        std::vector<std::ptrdiff_t> casters;
        for (const auto& sh : receiver->illuminatedBy.front()->shadows) casters.push_back(at(sh->caster.lock()));
        EXPECT_EQ(casters, (std::vector<std::ptrdiff_t>{at(caster), at(sp->spwall.lock()), at(later)})) << what;
        const auto kept = castResult(*receiver, *w.sector, *sp);
        wall_casting::forget(*receiver);
        receiver->reCastShadows();
        EXPECT_EQ(kept, castResult(*receiver, *w.sector, *sp)) << what;
    }
}

// A re-cast that keeps every copy leaves each sprite and its wall as turning it at every copy
// (castShadows) leaves them, whatever turned them in between: the last light's turn.
TEST_F(Casting, AKeptRecastLeavesEachSpriteAsTurningItAtEveryCopyDoes) {
    caster->no_cast = true;
    auto second = std::make_shared<VLight>(96, 0, 100);
    second->sector = w.sector;
    w.sector->myLights.push_back(second);
    const auto grille = [&](double x) {
        auto sp = spritePlane(1, 2);
        auto host = floorWall(w);
        host->v0_x = host->v3_x = x, host->v1_x = host->v2_x = x + 64;
        host->no_cast = true;
        host->pushSpritePlane(sp);
        sp->gx = x + 32, sp->gy = 32, sp->gz = 0;
        sp->makeWall(w.sector);
        return sp;
    };
    const auto a = grille(64), b = grille(128);
    ASSERT_TRUE(a->spwall.lock() && b->spwall.lock());
    const auto state = [](const SpritePlaneInstance& sp) {
        const auto wall = sp.spwall.lock();
        return std::vector<double>{sp.v0_x,      sp.v0_y,      sp.v0_z,       sp.v1_x,         sp.v2_y,
                                   sp.v3_z,      sp.nx,        sp.ny,         sp.nz,           wall->v0_x,
                                   wall->v1_y,   wall->v2_z,   wall->v3_x,    wall->nx,        wall->ny,
                                   wall->center_x, double(wall->x), double(wall->y), double(wall->width),
                                   double(wall->height), double(wall->s2_x), double(wall->b0_x),
                                   double(wall->b1_y), wall->d};
    };
    for (bool turnedAway : {true, false}) {
        w.sector->reCastShadows();
        w.sector->reCastShadows();
        if (turnedAway) {
            wall_casting::turnToward(*a, 0, 0, 100);
            wall_casting::turnToward(*b, 200, 64, 50);
        }
        w.sector->reCastShadows();
        const auto recast = std::vector{state(*a), state(*b)};
        receiver->castShadows();
        EXPECT_EQ(recast, (std::vector{state(*a), state(*b)})) << (turnedAway ? "turned away between" : "as left");
    }
}

// A sprite turned toward a light again ends as pointTo leaves it, whatever it reads changed since
// its earlier turns; a turn pointTo leaves undone leaves it as it was.
TEST_F(Casting, ASpriteTurnedAgainEndsAsPointToLeavesIt) {
    auto sp = spritePlane(1, 1);
    auto host = floorWall(w, 20);
    host->nz = -1;
    host->pushSpritePlane(sp);
    sp->gx = 12, sp->gy = 32, sp->gz = 20;
    sp->makeWall(w.sector);
    auto wall = sp->spwall.lock();
    ASSERT_TRUE(wall);
    const auto state = [&] {
        return std::vector<double>{sp->v0_x,    sp->v0_y,    sp->v0_z,    sp->v1_x,    sp->v1_y,    sp->v1_z,
                                   sp->v2_x,    sp->v2_y,    sp->v2_z,    sp->v3_x,    sp->v3_y,    sp->v3_z,
                                   sp->nx,      sp->ny,      sp->nz,      wall->v0_x,  wall->v0_y,  wall->v2_z,
                                   wall->nx,    wall->ny,    double(wall->x), double(wall->y),
                                   double(wall->width), double(wall->height), double(wall->b0_x),
                                   double(wall->b1_y), wall->d};
    };
    double a[3] = {32, 32, 100};
    const double b[3] = {40, 80, 0};  // turns the sprite another way than a
    // The light straight over the anchor (on the host's side): no way to turn.
    wall_casting::turnToward(*sp, b[0], b[1], b[2]);
    const auto before = state();
    for (int k = 0; k < 2; ++k) {
        wall_casting::turnToward(*sp, sp->gx, sp->gy, sp->gz - 50);
        EXPECT_EQ(before, state()) << "turn " << k;
    }
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing changes", [] {}},
        {"the light moves along x", [&] { a[0] += 3; }},
        {"the light moves along y", [&] { a[1] -= 2; }},
        {"the host's first corner moves", [&] { host->v0_x -= 4; }},
        {"the host's second corner moves", [&] { host->v1_y += 4; }},
        {"the host's fourth corner moves", [&] { host->v3_z += 1; }},
        {"the host's normal turns", [&] { host->nx = 0.25; }},
        {"the light moves along z", [&] { a[2] += 5; }},  // off the normal now: the foot moves
        {"the anchor moves along x", [&] { sp->gx += 2; }},
        {"the anchor moves along y", [&] { sp->gy += 2; }},
        {"the anchor moves along z", [&] { sp->gz -= 2; }},
        {"the sprite widens", [&] { sp->gridLength += 1; }},
        {"the sprite grows", [&] { sp->gridHeight += 1; }},
    };
    for (const auto& c : cases) {
        wall_casting::turnToward(*sp, a[0], a[1], a[2]);
        sp->pointTo(b[0], b[1], b[2]);  // the sprite wall's screen box made for b
        c.change();
        wall_casting::turnToward(*sp, a[0], a[1], a[2]);
        const auto turned = state();
        sp->pointTo(a[0], a[1], a[2]);
        EXPECT_EQ(turned, state()) << c.what;
    }
}

// Every field by name, lists by length, objects by identity; `skip` names fields left out.
void expectSameFields(platform::core::Object& a, platform::core::Object& b, const char* what,
                      std::initializer_list<const char*> skip = {}) {
    const auto* info = a.getClass();
    ASSERT_NE(info, nullptr);
    for (const auto& name : info->fieldNames()) {
        if (std::find_if(skip.begin(), skip.end(), [&](const char* s) { return name == s; }) != skip.end()) continue;
        const auto x = info->getMember(a, name), y = info->getMember(b, name);
        if (x.isArray() && y.isArray()) {
            EXPECT_EQ(x.getArray()->size(), y.getArray()->size()) << what << " " << name;
        } else {
            EXPECT_TRUE(x == y || (x.isNumber() && y.isNumber() && std::isnan(x.asNumber()) && std::isnan(y.asNumber())))
                << what << " " << name << ": " << x.toString() << " / " << y.toString();
        }
    }
}

// A re-cast makes its copies and shadows anew; the ones nothing else holds are made again in
// place, which nobody can tell from new ones, and those held elsewhere are left as they were.
TEST_F(Casting, ARecastRemakesUnheldCopiesInPlaceAndLeavesHeldOnesAlone) {
    caster->nz = 1;
    light->radius = 99, light->spot = 0.25, light->redMultiplier = 0.5, light->autoSun = true;
    light->castShadows = false;
    receiver->reCastShadows();
    ASSERT_EQ(receiver->illuminatedBy.size(), 1u);
    const VLight* first = receiver->illuminatedBy[0].get();
    receiver->illuminatedBy[0]->rel_x = 5;  // a field copy() does not carry
    receiver->illuminatedBy[0]->temp_shadows.push_back(std::make_shared<Shadow>());
    const std::vector<double> corners0 = [&] {
        const auto& s = *receiver->illuminatedBy[0]->shadows.at(0);
        return std::vector<double>{s.p0_x, s.p0_y, s.p1_x, s.p1_y, s.p2_x, s.p2_y, s.p3_x, s.p3_y};
    }();

    receiver->reCastShadows();
    ASSERT_EQ(receiver->illuminatedBy.size(), 1u);
    auto& again = *receiver->illuminatedBy[0];
    EXPECT_EQ(&again, first) << "nobody else held it: made again in place";
    EXPECT_EQ(VLight::state().lastLightCreated.get(), &again);
    auto fresh = light->copy();
    expectSameFields(again, *fresh, "in place against new", {"shadows"});
    ASSERT_EQ(again.shadows.size(), 1u);
    receiver->castLightAgainstWall(fresh, caster, true, caster->v0_x, caster->v0_y, caster->v0_z, caster->v1_x,
                                   caster->v1_y, caster->v1_z, caster->v2_x, caster->v2_y, caster->v2_z, caster->v3_x,
                                   caster->v3_y, caster->v3_z);
    ASSERT_EQ(fresh->shadows.size(), 1u);
    expectSameFields(*again.shadows[0], *fresh->shadows[0], "shadow in place against new", {"castingLight"});
    EXPECT_EQ(again.shadows[0]->castingLight.lock().get(), &again);

    // Held elsewhere: the copy and its shadow stay as they were; the wall gets new ones.
    auto heldCopy = receiver->illuminatedBy[0];
    auto heldShadow = heldCopy->shadows[0];
    receiver->reCastShadows();
    EXPECT_NE(receiver->illuminatedBy[0], heldCopy);
    ASSERT_EQ(heldCopy->shadows.size(), 1u);
    EXPECT_EQ(heldCopy->shadows[0], heldShadow);
    EXPECT_EQ(heldShadow->castingLight.lock(), heldCopy);
    EXPECT_EQ((std::vector<double>{heldShadow->p0_x, heldShadow->p0_y, heldShadow->p1_x, heldShadow->p1_y,
                                   heldShadow->p2_x, heldShadow->p2_y, heldShadow->p3_x, heldShadow->p3_y}),
              corners0);
    // A shadow held alone, its copy not: the copy goes as before, the shadow left whole, naming
    // a light that is gone.
    heldCopy.reset();
    heldShadow = receiver->illuminatedBy[0]->shadows[0];
    receiver->reCastShadows();
    EXPECT_NE(receiver->illuminatedBy[0]->shadows[0], heldShadow);
    EXPECT_TRUE(heldShadow->castingLight.expired());
    EXPECT_EQ(heldShadow->caster.lock(), caster);
    EXPECT_EQ(receiver->illuminatedBy[0]->shadows[0]->castingLight.lock(), receiver->illuminatedBy[0]);
}

TEST(WallAverageLight, FacesCountsAndNothingDrawn) {
    WallWorld w;
    Wall wl;
    wl.average_light = 0.7;
    EXPECT_EQ(wl.computeAverageLight(), 0);
    EXPECT_EQ(wl.average_light, 0.7);
    wl.wallFaces.emplace();
    EXPECT_EQ(wl.computeAverageLight(), 0);  // nothing drawn: 0, stored
    EXPECT_EQ(wl.average_light, 0);
    for (double count : {10.0, 2.5}) {
        auto f = std::make_shared<WallFace>();
        f->light_count = count;
        f->draw_count = count == 10 ? 20 : 5;
        wl.wallFaces->push_back(f);
    }
    EXPECT_EQ(wl.computeAverageLight(), 0.5);
    EXPECT_EQ(wl.average_light, 0.5);
}

TEST(WallLightList, RemoveTakesTheFirstOccurrenceOnly) {
    WallWorld w;
    auto wl = std::make_shared<Wall>(w.sector);
    auto a = std::make_shared<VLight>(), b = std::make_shared<VLight>();
    std::vector<std::shared_ptr<VLight>> list{a, b, a};
    wl->removeLight(std::make_shared<VLight>(), list);
    EXPECT_EQ(list.size(), 3u);
    wl->removeLight(a, list);
    EXPECT_EQ(list, (std::vector<std::shared_ptr<VLight>>{b, a}));
}

}  // namespace
