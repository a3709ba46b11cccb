// The lighting of lit actors: the lazy flags (all, by view box), the recomputations at once and
// their dispatch by mode, the side, direction and spot tests, the falloff and its reach limits,
// per-corner clamping over floors, the light steps of modes 3 to 6, the reports, and the light
// overlays drawn at the values the modes recorded. Lit actors and lamps stand on level 0 of a
// 10 x 10 x 7 grid of 32 x 32 x 16 cells; sizes are 0 unless a case gives one.
#include "../render/BucketFixture.h"

#include "../../support/TraceRecorder.h"

#include "isometric/world/IsometricFloor.h"
#include "platform/core/ClassRegistry.h"

#include <cmath>
#include <limits>
#include <numbers>

using namespace isotest;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;

namespace {

using L = IsometricLight;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct Lighting : BucketFixture {
    // A lit actor at the grid point, registered in `mode`, its light level 0 unless given.
    ActorPtr litActor(int mode, double x, double y, double z, double level = 0) {
        auto a = piece(0, x, y, z, 4, 4, 0xFF000000u);
        using Register = void (*)(const ActorPtr&);
        const Register registrations[] = {&IsometricActor::registerIlluminable,   &IsometricActor::registerIlluminableK,
                                          &IsometricActor::registerIlluminableT,  &IsometricActor::registerIlluminable32,
                                          &IsometricActor::registerIlluminable33, &IsometricActor::registerIlluminable34,
                                          &IsometricActor::registerIlluminable35};
        if (mode >= 0 && mode < 7) registrations[mode](a);
        a->lightLevel = level;
        return a;
    }
    // A light image in each listed slot of the plane: the slot is filled.
    static void fill(const ActorPtr& a, int plane, std::initializer_list<int> dirs) {
        for (int dir : dirs) (*a->lightImage)[std::size_t(plane * 6 + dir)] = std::make_shared<BitmapData>(1, 1);
        IsometricActor::setLightBooleans(a);
    }
    // A point light at the grid point with the default reach 256, specular 2 and power 1.
    ActorPtr lamp(double x, double y, double z) {
        auto a = actorAt(0, 0);
        IsometricActor::makeIsometric(a, 0, nullptr, false);
        IsometricActor::setGridActorZ(a, z);
        IsometricActor::setGridActorX(a, x);
        IsometricActor::setGridActorY(a, y);
        IsometricActor::registerLightF(a);
        return a;
    }
    // The image actor's animations "0" to "32", the light steps of modes 3 to 6.
    void giveSteps(const ActorPtr& image) {
        using com::quorbel::models::actor::Animation;
        for (int i = 0; i <= 32; ++i) {
            const int id = static_cast<int>(sprite->animations.size());
            auto model = Animation::make(id, std::to_string(i), sprite.get(), nullptr, nullptr, true, false, 1, 1, 0, 0,
                                         {10}, 1, 1, 1);
            sprite->animations[id] = model;
            image->addAnimation(std::to_string(i), std::make_shared<com::quorbel::graphics::BitmapAnimation>(model));
        }
        image->setAnimation("1");
    }
    static double opacity(const ActorPtr& a, int plane, int dir) { return IsometricActor::getLightOpacity(a, plane, dir); }
};

// ---- lazy updates ----

TEST_F(Lighting, UpdateAllLightsFlagsEveryRegisteredActorAndTheDrawStack) {
    auto litOne = litActor(1, 32, 32, 0);
    auto hidden = piece(0, 64, 64, 0);
    hidden->sectorVisible = false;
    auto plainActor = actorAt(0, 0);
    L::updateAllLights();
    EXPECT_TRUE(DrawStack::state().updateLights);
    EXPECT_TRUE(litOne->lightUpdateFlag);
    EXPECT_TRUE(hidden->lightUpdateFlag) << "lit or not, shown or not";
    EXPECT_FALSE(plainActor->lightUpdateFlag) << "not registered";
}

TEST_F(Lighting, UpdateViewboxLightsFlagsTheRegisteredActorsInsideTheBox) {
    auto& ds = DrawStack::state();
    ds.cameraY = 32, ds.cameraZ = 16;
    ds.viewWidth = 64, ds.viewHeight = 64, ds.viewDepth = 32;
    struct Case {
        const char* what;
        double x, y, z;
        int cameraX;
        bool moving;
        double xDir, zDir;
        bool flagged;
        double originX;
        bool hidden;
    } cases[] = {
        {"at the camera corner", 32, 32, 16, 32, false, 0, 0, true, 0, false},
        {"rx = viewWidth", 96, 32, 16, 32, false, 0, 0, false, 0, false},
        {"just inside the far corner", 95, 95, 47, 32, false, 0, 0, true, 0, false},
        {"rx -1, still", 31, 32, 16, 32, false, 0, 0, false, 0, false},
        {"rx -1, xDir exactly -0.01", 31, 32, 16, 32, true, -0.01, 0, false, 0, false},
        {"rx -32, xDir -0.02", 0, 32, 16, 32, true, -0.02, 0, true, 0, false},
        {"rx -33, xDir -0.02", 0, 32, 16, 33, true, -0.02, 0, false, 0, false},
        {"rx -1, xDir -0.02 but not moving", 31, 32, 16, 32, false, -0.02, 0, false, 0, false},
        {"rz -16, zDir -0.5", 32, 32, 0, 32, true, 0, -0.5, true, 0, false},
        {"in a hidden sector", 40, 40, 16, 32, false, 0, 0, false, 0, true},
        // The grid corner counts, not the position with its origin: rx 63, the position's 73.
        {"origin 10 on x 95", 95, 32, 16, 32, false, 0, 0, true, 10, false},
    };
    for (const auto& c : cases) {
        auto a = piece(0, c.x, c.y, c.z);
        a->ioriginX = c.originX;
        a->sectorVisible = !c.hidden;
        a->lightUpdateFlag = false;
        ds.cameraX = c.cameraX;
        ds.movingCamera = c.moving;
        ds.xDir = c.xDir;
        ds.zDir = c.zDir;
        ds.updateLights = false;
        L::updateViewboxLights();
        EXPECT_EQ(a->lightUpdateFlag, c.flagged) << c.what;
        EXPECT_TRUE(ds.updateLights) << c.what;
        if (c.hidden) {
            L::updateAllLights();
            EXPECT_TRUE(a->lightUpdateFlag) << c.what << ": flagged by updateAllLights";
        }
        a->die();
    }
}

TEST_F(Lighting, RecomputationsAtOnceDispatchByModeAndReportInvalidModes) {
    auto a = litActor(0, 32, 32, 0);
    fill(a, L::PLANE_XY, {L::DIR_U});
    a->illuminableType = 7;
    IsometricActor::setLightOpacity(a, 2, 0, 0.3);
    L::doOneLightUpdate(a);
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"IL02"});
    EXPECT_EQ(lastError(), "IL02: Actor " + a->toString() + " is set as illuminable, but mode is invalid: 7");
    EXPECT_EQ(opacity(a, 2, 0), 0.3) << "left as it was";

    // doLightUpdate reports and goes on; an actor listed twice is recomputed twice.
    DrawStack::resetErrors();
    auto good = litActor(1, 64, 32, 0, 1);
    fill(good, L::PLANE_XY, {L::DIR_F});
    auto twice = litActor(0, 80, 32, 0);
    IsometricActor::registerIlluminable(twice);
    twice->illuminableType = 9;
    L::doLightUpdate();
    EXPECT_EQ(errorCodes(), (std::vector<std::string>{"IL05", "IL05", "IL05"}));
    EXPECT_EQ(lastError(), "IL05: Actor " + twice->toString() + " is set as illuminable, but mode is invalid: 9");
    EXPECT_EQ(opacity(good, 2, L::DIR_F), 1) << "recomputed after the first report";

    // forceLightUpdate takes the lit ones of the registry: an unlit mode 0 is passed over without a
    // report, a mode above 2 is always recomputed.
    DrawStack::resetErrors();
    auto unlit = litActor(0, 96, 32, 0);
    auto step = litActor(3, 128, 32, 0, 1);
    giveSteps(step->imageActor.lock());
    a->illuminableType = 0;
    twice->illuminableType = 0;
    L::forceLightUpdate();
    EXPECT_TRUE(errorCodes().empty());
    EXPECT_EQ(step->imageActor.lock()->getAnimation(), "32");
    EXPECT_FALSE(unlit->Lit);
    // Neither reads nor clears the flags.
    step->lightUpdateFlag = true;
    L::forceLightUpdate();
    EXPECT_TRUE(step->lightUpdateFlag);
}

// ---- the modes ----

TEST_F(Lighting, TheFalloffOfAPointLightAndItsReachLimits) {
    // Mode 1 on the top face, level 0, no floors: F records the light itself.
    struct Case {
        const char* what;
        double dx;  // the lamp this far along x
        double reach, specular, power, sceneReach;
        double expected;
    } cases[] = {
        {"128 px", 128, 256, 2, 1, 4096, 0.25},
        {"64 px", 64, 256, 2, 1, 4096, 0.5625},
        {"at its own reach", 256, 256, 2, 1, 4096, 0},
        {"at its own reach, specular 0", 256, 256, 0, 0.5, 4096, 0.5},
        {"beyond its reach", 257, 256, 0, 1, 4096, 0},
        {"at the scene's cap of 256 with reach 512", 256, 512, 2, 1, 256, 0.25},
        {"past the scene's cap", 257, 512, 2, 1, 256, 0},
        {"scene reach 0, the same position", 0, 256, 2, 1, 0, 1},
        {"scene reach 0, one pixel away", 1, 256, 2, 1, 0, 0},
        {"reach 0 adds nothing", 0, 0, 2, 1, 4096, 0},
        {"a negative reach adds nothing", 0, -5, 2, 1, 4096, 0},
        {"a reach that is no number adds nothing", 0, NaN, 2, 1, 4096, 0},
        {"a scene reach that is no number lets none through", 0, 256, 2, 1, NaN, 0},
        {"two lamps at 0.8 clamp to 1", 0, 256, 0, 0.8, 4096, 1},
    };
    for (const auto& c : cases) {
        auto a = litActor(1, 32, 32, 0);
        fill(a, L::PLANE_XY, {L::DIR_F, L::DIR_K});
        auto l = lamp(32 + c.dx, 32, 0);
        l->lightReach = c.reach;
        l->lightSpecular = c.specular;
        l->lightPower = c.power;
        ActorPtr second;
        if (c.power == 0.8) {
            second = lamp(32, 32, 0);
            second->lightSpecular = 0;
            second->lightPower = 0.8;
        }
        L::setLightReach(c.sceneReach);
        L::doOneLightUpdate(a);
        EXPECT_NEAR(opacity(a, 2, L::DIR_F), c.expected, 1e-12) << c.what;
        EXPECT_NEAR(opacity(a, 2, L::DIR_K), 1 - c.expected, 1e-12) << c.what;
        for (const auto& gone : {a, l, second}) {
            if (gone) gone->die();
        }
    }
    EXPECT_TRUE(errorCodes().empty());
}

TEST_F(Lighting, SpotLightsLightTheirConeFallingOffToItsHalfAngle) {
    struct Case {
        const char* what;
        double angle;  // degrees between the spot's axis and the way to the actor
        double halfAngle;
        double factor;
    } cases[] = {
        {"on the axis", 0, 30, 1},
        {"15 degrees off a 30 degree cone", 15, 30, 0.5},
        {"at the half-angle", 30, 30, 0},
        {"beyond it", 40, 30, 0},
        {"a half-angle below 1 acts as 1", 0.5, 0.25, 0.5},
    };
    for (const auto& c : cases) {
        auto a = litActor(1, 32, 32, 0);
        fill(a, L::PLANE_XY, {L::DIR_F});
        auto l = lamp(160, 32, 0);  // 128 px: falloff 0.25
        IsometricActor::registerLightD(l);
        const double r = c.angle * std::numbers::pi / 180;
        // Shining back along -x, turned by the angle.
        l->directionX = -std::cos(r);
        l->directionY = std::sin(r);
        l->directionZ = 0;
        l->directionA = c.halfAngle;
        EXPECT_NEAR(L::checkDirectionalLight(a, 2, l), (std::max(1.0, c.halfAngle) - c.angle) / std::max(1.0, c.halfAngle),
                    1e-9)
            << c.what;
        L::doOneLightUpdate(a);
        EXPECT_NEAR(opacity(a, 2, L::DIR_F), 0.25 * c.factor, 1e-9) << c.what;
        a->die();
        l->die();
    }
    // A spot without direction gives nothing; one whose light point is the actor's position, all.
    auto a = litActor(1, 32, 32, 0);
    fill(a, L::PLANE_XY, {L::DIR_F});
    auto l = lamp(160, 32, 0);
    IsometricActor::registerLightD(l);
    l->directionZ = 0;
    EXPECT_EQ(L::checkDirectionalLight(a, 0, l), -100);
    L::doOneLightUpdate(a);
    EXPECT_EQ(opacity(a, 2, L::DIR_F), 0);
    auto onTop = lamp(32, 32, 0);
    IsometricActor::registerLightD(onTop);
    EXPECT_EQ(L::checkDirectionalLight(a, 0, onTop), 1);
    L::doOneLightUpdate(a);
    EXPECT_EQ(opacity(a, 2, L::DIR_F), 1) << "distance 0, factor 1";
}

TEST_F(Lighting, BlockersTakeTheirShareUntilTheLightIsGone) {
    auto blocker = [this](double share) {
        auto b = actorAt(0, 0);
        b->shadowMultiplier = share;
        return b;
    };
    struct Case {
        const char* what;
        std::vector<ActorPtr> blockers;
        double share;
    } cases[] = {
        {"no list", {}, 1},
        {"0.5 and 0.5", {blocker(0.5), blocker(0.5)}, 0},
        {"0.3", {blocker(0.3)}, 0.7},
        {"0.6, 0.6 and a negative one after: gone at the second", {blocker(0.6), blocker(0.6), blocker(-5)}, 0},
        {"a missing entry", {nullptr}, 1},
    };
    for (const auto& c : cases) EXPECT_NEAR(L::unshadowedShare(c.blockers), c.share, 1e-12) << c.what;
    // The ray cast of modes 0 to 2 lists none, so a blocker standing between shades nothing.
    auto a = litActor(0, 32, 32, 0);
    fill(a, L::PLANE_XY, {L::DIR_K});
    auto l = lamp(96, 32, 0);
    auto between = piece(0, 64, 32, 0);
    between->shadowMultiplier = 1;
    between->lightBlocker = true;
    testsupport::TraceRecorder trace;
    L::doOneLightUpdate(a);
    EXPECT_NEAR(opacity(a, 2, L::DIR_K), 1 - 0.5625, 1e-12);
    EXPECT_TRUE(trace.lines.empty()) << "the retired ray cast is not asked";
}

TEST_F(Lighting, DirectionImagesTakeTheSideAndDirectionTestsOrTheSideAlone) {
    // In front of the XZ face (larger y), to its right (larger x), level with it.
    const double v = 0.6;
    struct Case {
        const char* what;
        int mode;
        double u, r, d, l, k;
    } cases[] = {
        {"mode 0", 0, v, v, v, 0, 1 - v},
        {"mode 2", 2, v, v, v, v, 1 - v},
    };
    for (const auto& c : cases) {
        auto a = litActor(c.mode, 64, 64, 0);
        fill(a, L::PLANE_XZ, {L::DIR_U, L::DIR_R, L::DIR_D, L::DIR_L, L::DIR_K});
        auto l = lamp(96, 96, 0);
        l->lightSpecular = 0;
        l->lightPower = v;
        L::doOneLightUpdate(a);
        const double got[] = {opacity(a, 0, L::DIR_U), opacity(a, 0, L::DIR_R), opacity(a, 0, L::DIR_D),
                              opacity(a, 0, L::DIR_L), opacity(a, 0, L::DIR_K)};
        const double want[] = {c.u, c.r, c.d, c.l, c.k};
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << c.what << " slot " << i;
        a->die();
        l->die();
    }
    // Behind the face (smaller y) the plane's side fails in either mode.
    auto a = litActor(2, 64, 64, 0);
    fill(a, L::PLANE_XZ, {L::DIR_U, L::DIR_K});
    auto l = lamp(96, 32, 0);
    L::doOneLightUpdate(a);
    EXPECT_EQ(opacity(a, 0, L::DIR_U), 0);
    EXPECT_EQ(opacity(a, 0, L::DIR_K), 1);
}

TEST_F(Lighting, TheSideAndDirectionTestsOfEachPlane) {
    auto a = piece(0, 64, 64, 16);
    struct Case {
        const char* what;
        double lx, ly, lz;
        int plane, dir;
        bool planeOnly, planeAndDir;
    } cases[] = {
        {"XZ: in front", 64, 65, 16, 0, L::DIR_K, true, true},
        {"XZ: level with it", 64, 64, 16, 0, L::DIR_K, false, false},
        {"XZ: in front, below: D", 64, 80, 0, 0, L::DIR_D, true, true},
        {"XZ: in front, below: U", 64, 80, 0, 0, L::DIR_U, true, false},
        {"YZ: right means smaller y", 80, 40, 16, 1, L::DIR_R, true, true},
        {"YZ: left means larger y", 80, 40, 16, 1, L::DIR_L, true, false},
        {"XY: level counts as above", 64, 64, 16, 2, L::DIR_F, true, true},
        {"XY: up means smaller y", 64, 40, 32, 2, L::DIR_U, true, true},
        {"XY: below", 64, 64, 0, 2, L::DIR_K, false, false},
        {"no such plane", 64, 80, 32, 3, L::DIR_K, false, false},
        {"no such direction", 64, 80, 16, 0, 6, true, false},
    };
    for (const auto& c : cases) {
        auto l = lamp(c.lx, c.ly, c.lz);
        EXPECT_EQ(L::checkPlaneOnly(a, l, c.plane, c.dir), c.planeOnly) << c.what;
        EXPECT_EQ(L::checkPlane(a, l, c.plane, c.dir), c.planeAndDir) << c.what;
        l->die();
    }
    // The light point, not the position: an offset moves it.
    auto l = lamp(64, 64, 16);
    l->lightY = 1;
    EXPECT_TRUE(L::checkPlaneOnly(a, l, 0, 0));
    EXPECT_TRUE(L::checkXZDir(a, l, L::DIR_R));
    EXPECT_TRUE(L::checkYZDir(a, l, L::DIR_L));
    EXPECT_FALSE(L::checkXYDir(a, l, L::DIR_U));
}

TEST_F(Lighting, ModeOneClampsEachCornerBeforeTheMean) {
    // A lamp five levels up; floors of level 1 over row 3 hide it from the two far corners.
    IsometricFloor::initFloors(10 * 10 * 7);
    IsometricFloor::setFloor(3, 2, 1, true);
    IsometricFloor::setFloor(3, 3, 1, true);
    auto a = litActor(1, 64, 64, 0);
    a->cacheWidth = a->cacheHeight = 64;
    // The width moves the actor's left edge: placed again, corners at 70.4 and 121.6 on x and y.
    IsometricActor::setGridActorX(a, 64);
    IsometricActor::setGridActorY(a, 64);
    fill(a, L::PLANE_XY, {L::DIR_F, L::DIR_K});
    auto l = lamp(96, 96, 96);
    l->lightSpecular = 0;
    l->lightPower = 1.4;  // corners 1.4, 1.4, 0, 0: counted 1, 1, 0, 0
    L::doOneLightUpdate(a);
    EXPECT_NEAR(opacity(a, 2, L::DIR_F), 0.5, 1e-12);
    EXPECT_NEAR(opacity(a, 2, L::DIR_K), 0.5, 1e-12);
    // The same floors hide nothing from a lamp on the actor's own level.
    l->die();
    auto level = lamp(96, 96, 0);
    level->lightSpecular = 0;
    L::doOneLightUpdate(a);
    EXPECT_NEAR(opacity(a, 2, L::DIR_F), 1, 1e-12);
}

TEST_F(Lighting, WithTheDefaultLevelEveryRecordedValueIsFull) {
    struct Case {
        const char* what;
        int mode;
        std::vector<int> dirs;
    } cases[] = {
        {"mode 0", 0, {L::DIR_U, L::DIR_R, L::DIR_D, L::DIR_L, L::DIR_K}},
        {"mode 1", 1, {L::DIR_F, L::DIR_K}},
        {"mode 2", 2, {L::DIR_U, L::DIR_R, L::DIR_D, L::DIR_L, L::DIR_K}},
    };
    for (const auto& c : cases) {
        auto a = litActor(c.mode, 32, 32, 0, 1);
        for (int dir : c.dirs) fill(a, L::PLANE_XY, {dir});
        L::doOneLightUpdate(a);
        for (int dir : c.dirs) {
            EXPECT_EQ(opacity(a, 2, dir), dir == L::DIR_K ? 0 : 1) << c.what << " " << dir;
        }
        a->die();
    }
    // A new isometric actor: 18 opacities of 0 and level 1, so its first recomputation fills them.
    auto fresh = piece(0, 64, 64, 0);
    EXPECT_EQ(fresh->lightLevel, 1);
    for (int slot = 0; slot < 18; ++slot) EXPECT_EQ(IsometricActor::getLightOpacity2(fresh, slot), 0) << slot;
    // An empty slot keeps what it had.
    IsometricActor::registerIlluminable(fresh);
    fill(fresh, L::PLANE_XZ, {L::DIR_U});
    IsometricActor::setLightOpacity(fresh, 0, L::DIR_R, 0.33);
    L::doOneLightUpdate(fresh);
    EXPECT_EQ(opacity(fresh, 0, L::DIR_U), 1);
    EXPECT_EQ(opacity(fresh, 0, L::DIR_R), 0.33);
    EXPECT_EQ(opacity(fresh, 1, L::DIR_U), 0) << "an unlit plane is passed over";
}

TEST_F(Lighting, LightStepModesShowTheUnclampedValueAsTheImageActorsAnimation) {
    struct Case {
        const char* what;
        int mode;
        int plane;  // where the lamp stands in front of
        double power;
        const char* first;
        const char* second;
    } cases[] = {
        {"mode 3 top face at 0.5", 3, 2, 0.5, "16", "-"},
        {"mode 3 at 1.6: the top step", 3, 2, 1.6, "32", "-"},
        {"mode 5 XZ face at 0.25", 5, 0, 0.25, "8", "-"},
        {"mode 6 YZ face at 0.75", 6, 1, 0.75, "24", "-"},
        {"mode 4, XZ on the first image", 4, 0, 0.5, "16", "0"},
        {"mode 4, YZ on the second", 4, 1, 0.5, "0", "16"},
        {"mode 3, the lamp under the top face", 3, -1, 0.5, "0", "-"},
    };
    for (const auto& c : cases) {
        auto a = litActor(c.mode, 64, 64, 16);
        auto image = a->imageActor.lock();
        giveSteps(image);
        ActorPtr second;
        if (c.mode == 4) {
            IsometricActor::setImageActor2(a, imageType2);
            second = a->imageActor2.lock();
            giveSteps(second);
        }
        const double at[][3] = {{64, 96, 16}, {96, 64, 16}, {64, 64, 16}};
        const double* p = c.plane >= 0 ? at[c.plane] : nullptr;
        auto l = p ? lamp(p[0], p[1], p[2]) : lamp(64, 64, 0);
        l->lightSpecular = 0;
        l->lightPower = c.power;
        L::doOneLightUpdate(a);
        EXPECT_EQ(image->getAnimation(), c.first) << c.what;
        if (second) {
            EXPECT_EQ(second->getAnimation(), c.second) << c.what;
        }
        a->die();
        l->die();
    }
    EXPECT_TRUE(errorCodes().empty());

    // Mode 4 without a second image actor reports before either plane.
    auto a = litActor(4, 64, 64, 16);
    auto image = a->imageActor.lock();
    giveSteps(image);
    lamp(64, 96, 16);
    L::doOneLightUpdate(a);
    EXPECT_EQ(lastError(), "IL10: Actor " + a->toString() + " null imageActor2.");
    EXPECT_EQ(image->getAnimation(), "1");
}

TEST_F(Lighting, ACallByNameOnAnActorWithoutLightPlanesIsReported) {
    auto a = piece(0, 32, 32, 0);
    a->setName("Bare");
    struct Case {
        const char* operation;
        const char* code;
    } cases[] = {{"illuminateActor0", "IL04"}, {"illuminateActor1", "IL03"}, {"illuminateActor2", "IL01"},
                 {"illuminateActor3", "IL06"}, {"illuminateActor4", "IL07"}, {"illuminateActor5", "IL08"},
                 {"illuminateActor6", "IL09"}};
    const auto* info = platform::core::ClassRegistry::find("IsometricLight");
    ASSERT_NE(info, nullptr);
    for (const auto& c : cases) {
        DrawStack::resetErrors();
        DynamicArray args{Dynamic(a)};
        info->callStatic(c.operation, args);
        EXPECT_EQ(errorCodes(), std::vector<std::string>{c.code}) << c.operation;
        EXPECT_EQ(lastError(), std::string(c.code) + ": Actor " + a->toString() +
                                   " is set as illuminable, but has no light planes.");
    }
    // A missing or wrong-class actor by name: one trace, the neutral result.
    testsupport::TraceRecorder trace;
    DynamicArray none{Dynamic()};
    info->callStatic("illuminateActor1", none);
    info->callStatic("doOneLightUpdate", none);
    DynamicArray wrong{Dynamic(std::make_shared<BitmapData>(1, 1)), Dynamic(a), Dynamic(0), Dynamic(0)};
    EXPECT_FALSE(info->callStatic("checkPlane", wrong).getBool());
    EXPECT_TRUE(trace.has("illuminateActor1: no actor; nothing done"));
    EXPECT_TRUE(trace.has("doOneLightUpdate: no actor; nothing done"));
    EXPECT_TRUE(trace.has("checkPlane: needs an actor and a light; false"));
    // The tables read and replace by name; a shortened one reads 0 past its end.
    info->setStatic("xOffsets", Dynamic::array({Dynamic(0.5)}));
    auto lit = litActor(1, 32, 32, 0);
    fill(lit, L::PLANE_XY, {L::DIR_F});
    lamp(32, 32, 0);
    L::doOneLightUpdate(lit);
    EXPECT_EQ(opacity(lit, 2, L::DIR_F), 1);
}

TEST_F(Lighting, TheRecordedValuesAreWhatTheOverlaysShow) {
    // A lit crate (mode 1, top face) with a full-light image on its left half and a dark one on
    // its right, a lamp 128 px away: F 0.25, K 0.75, redrawn at those opacities.
    auto crate = litActor(1, 32, 32, 0);  // on screen at (40, 52)
    auto half = [](bool left, std::uint32_t argb) {
        auto b = std::make_shared<BitmapData>(4, 4, true, 0);
        b->fillRect({left ? 0.0 : 2.0, 0, 2, 4}, argb);
        return b;
    };
    IsometricActor::setLightActor(crate, lightType, L::PLANE_XY, L::DIR_F);
    giveBitmap(IsometricActor::getLightActor(crate, L::PLANE_XY, L::DIR_F), half(true, 0xFFFFFFFFu));
    IsometricActor::setLightActor(crate, lightType, L::PLANE_XY, L::DIR_K);
    giveBitmap(IsometricActor::getLightActor(crate, L::PLANE_XY, L::DIR_K), half(false, 0xFFFF0000u));
    lamp(160, 32, 0);
    IsometricLight::updateAllLights();
    frame();
    EXPECT_NEAR(opacity(crate, 2, L::DIR_F), 0.25, 1e-12);
    EXPECT_NEAR(opacity(crate, 2, L::DIR_K), 0.75, 1e-12);
    auto s = shot();
    const std::uint32_t full = s->getPixel32(40, 52), dark = s->getPixel32(43, 52);
    EXPECT_NEAR(int(full & 0xFF), 63, 1) << std::hex << full;  // int(0.25 * 255) of white
    EXPECT_NEAR(int((dark >> 16) & 0xFF), 191, 1) << std::hex << dark;  // int(0.75 * 255) of red
    EXPECT_EQ(dark & 0xFFFF, 0u);
    EXPECT_EQ(DrawStack::state().population, 3) << "the crate and its two overlays";
}

}  // namespace
