// The camera on a bare engine with a 480 x 432 view: the camera actor, the view kept inside the
// scene at asset scales 1 and 2 (with and without a physics world), following an actor, the zoom
// and its refusals, the screen shake stepped by the logic step with a seeded random source.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Background.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/scene/Layer.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using com::quorbel::Engine;
namespace models = com::quorbel::models;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Compared as a prefix of the traced line, so text that follows it does not matter.
const char* const ZOOM_REFUSED = "You cannot set Zoom less than or equal to 0";

// A scene of the given size with the camera loaded, at the given asset scale; `physics` builds
// the world first, so the camera actor gets its kinematic body.
struct CameraScene {
    // The engine exists before this body runs, since bare is built in the initialiser list. The
    // shared state is filled in before loadCamera, which depends on the scene size, the scale and
    // the physics flag.
    CameraScene(int width, int height, double scale = 1, bool physics = false) : bare(width, height) {
        auto& s = Engine::state();
        s.SCALE = scale;
        s.sceneWidth = width;
        s.sceneHeight = height;
        s.NO_PHYSICS = !physics;
        if (physics) e.initPhysics();
        e.loadCamera();
    }
    // Must stay declared before e, which binds to the engine bare owns; members are initialised in
    // order of declaration.
    testsupport::BareEngine bare;
    Engine& e = *bare.engine;
};

// A colour background that records the sizes it is drawn at.
class SizeProbe : public platform::core::Object, public models::Background {
public:
    // Paints nothing; the last entry in sizes tells which view size the engine asked for most
    // recently.
    void draw(platform::display::Graphics&, int, int, int width, int height) override {
        sizes.push_back({width, height});
    }
    std::vector<std::pair<int, int>> sizes;
};

// ---- The camera actor ----

TEST(Camera, EachSceneGetsAnInvisibleCameraActorOnTheTopLayer) {
    for (bool physics : {false, true}) {
        SCOPED_TRACE(physics ? "physics world" : "simple collision");
        CameraScene c(640, 480, 1, physics);
        // Starts away from zero, so the zeros expected further down can only come from loading the
        // camera again.
        Engine::state().cameraX = 50;
        Engine::state().cameraY = 60;
        testsupport::TraceRecorder trace;
        // A copy of the pointer keeps the old actor alive after the engine drops it, so its
        // destroyed flag and its place in the layer can still be checked.
        const auto first = c.e.camera;
        // Counted while the first camera's body exists. An equal count after the second load means
        // the old body left the world as the new one came in.
        const int bodies = physics ? c.e.world->GetBodyCount() : 0;
        c.e.loadCamera();
        // The message is evaluated only when the check fails, so front() is not reached on an
        // empty list.
        EXPECT_TRUE(trace.lines.empty()) << trace.lines.front();
        auto camera = c.e.camera;
        ASSERT_NE(camera, nullptr);
        // Loaded again, the camera is a new one and the old one is gone from layer and world.
        EXPECT_NE(camera, first);
        EXPECT_TRUE(first->destroyed);
        EXPECT_EQ(c.e.topLayer->actorContainer->getChildIndex(first.get()), -1);
        EXPECT_GE(c.e.topLayer->actorContainer->getChildIndex(camera.get()), 0);
        if (physics) {
            EXPECT_EQ(c.e.world->GetBodyCount(), bodies);
        }
        EXPECT_EQ(camera->ID, -1);
        EXPECT_EQ(camera->groupID, 2);
        EXPECT_EQ(camera->getName(), "Camera");
        EXPECT_TRUE(camera->isCamera);
        EXPECT_EQ(camera->typeID, -1);
        EXPECT_EQ(camera->layer.lock(), c.e.topLayer);
        // The mode is 0 with a body in the physics world and 1 under simple collision, where the
        // camera has no body to check.
        EXPECT_EQ(camera->physicsMode, physics ? 0 : 1);
        if (physics) {
            ASSERT_NE(camera->body, nullptr);
            EXPECT_EQ(camera->body->GetType(), b2_kinematicBody);
            ASSERT_NE(camera->body->GetFixtureList(), nullptr);
            // A sensor fixture reports overlaps but gives no collision response, so the camera
            // cannot push actors.
            EXPECT_TRUE(camera->body->GetFixtureList()->IsSensor());
        }
        // A new camera shows the scene's top-left corner; it is in no actor table or group.
        EXPECT_EQ(Engine::state().cameraX, 0);
        EXPECT_EQ(Engine::state().cameraY, 0);
        EXPECT_FALSE(c.e.allActors->has(-1));
        c.e.groups->forEachValue([&](com::quorbel::GroupPtr& group) {
            // Entries of the group table may be null, hence the test before the list is searched.
            if (group) {
                EXPECT_EQ(std::count(group->list.begin(), group->list.end(), camera), 0);
            }
        });
    }
}

// ---- Keeping the view inside the scene ----

// Scene 640 x 480 and the 480 x 432 view: left = clamp(x - 240, 0, 160), top = clamp(y - 216, 0, 48).
TEST(Camera, TheViewStaysInsideTheScene) {
    struct Case {
        double x, y;
        double left, top;  // scene pixels
    } cases[] = {
        {0, 0, 0, 0},        // clamped at the top-left corner
        {640, 480, 160, 48},  // min(640 - 240, 160), min(480 - 216, 48)
        {320, 240, 80, 24},   // centred: 320 - 240, 240 - 216
        {250, 230, 10, 14},   // just inside
        {-500, 2000, 0, 48},  // far outside on two sides
    };
    for (double scale : {1.0, 2.0}) {
        for (bool physics : {false, true}) {
            CameraScene c(640, 480, scale, physics);
            // The cases run on one engine, each move starting from where the last one ended, so
            // the result must not depend on the previous position.
            for (const auto& k : cases) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << (physics ? ", world" : "") << ", camera at ("
                                                << k.x << ", " << k.y << ")");
                c.e.moveCamera(k.x, k.y);
                // The actor keeps the position asked for, even outside the scene; only the view is
                // clamped. With the camera at -500 the actor stays at -500 while the left edge is
                // 0.
                EXPECT_DOUBLE_EQ(c.e.camera->realX, k.x);
                EXPECT_DOUBLE_EQ(c.e.camera->realY, k.y);
                // The view position is in screen pixels: a left edge of 160 scene pixels is 320 at
                // scale 2.
                EXPECT_DOUBLE_EQ(Engine::state().cameraX, k.left * scale);
                EXPECT_DOUBLE_EQ(Engine::state().cameraY, k.top * scale);
            }
        }
    }
}

// Here the room to scroll is negative, 300 - 480 = -180 across and 200 - 432 = -232 down. The view
// has to rest at 0 and not at those negative limits.
TEST(Camera, ASceneSmallerThanTheViewNeverScrolls) {
    CameraScene c(300, 200);
    for (auto [x, y] : {std::pair{0.0, 0.0}, {150.0, 100.0}, {300.0, 200.0}, {1000.0, -1000.0}}) {
        c.e.moveCamera(x, y);
        EXPECT_EQ(Engine::state().cameraX, 0) << x;
        EXPECT_EQ(Engine::state().cameraY, 0) << y;
    }
}

// The edges are simply the centre less half the view: 0 - 240 = -240 and 1000 - 240 = 760 across,
// 0 - 216 = -216 and 600 - 216 = 384 down, each times the scale.
TEST(Camera, WithoutTheLimitTheViewCentresAnywhere) {
    for (double scale : {1.0, 2.0}) {
        CameraScene c(640, 480, scale);
        Engine::state().limitCameraToScene = false;
        c.e.moveCamera(0, 0);
        EXPECT_DOUBLE_EQ(Engine::state().cameraX, -240 * scale);
        EXPECT_DOUBLE_EQ(Engine::state().cameraY, -216 * scale);
        c.e.moveCamera(1000, 600);
        EXPECT_DOUBLE_EQ(Engine::state().cameraX, 760 * scale);
        EXPECT_DOUBLE_EQ(Engine::state().cameraY, 384 * scale);
    }
}

TEST(Camera, MovesWithoutACameraOrToNoNumberChangeNothing) {
    CameraScene c(640, 480);
    c.e.moveCamera(320, 240);
    {
        testsupport::TraceRecorder trace;
        // The refusal covers the whole move. Had the valid y of 100 been applied alone, the top
        // edge would have become 0 instead of staying at 24.
        c.e.moveCamera(NaN, 100);
        EXPECT_FALSE(trace.lines.empty()) << "the actor refuses the position";
    }
    EXPECT_DOUBLE_EQ(c.e.camera->realX, 320);
    EXPECT_DOUBLE_EQ(Engine::state().cameraX, 80);
    EXPECT_DOUBLE_EQ(Engine::state().cameraY, 24);

    // The pointer is cleared as well as the actor destroyed, so both calls below meet an engine
    // without a camera and must leave the view as it was.
    c.e.camera->destroy();
    c.e.camera = nullptr;
    c.e.moveCamera(640, 480);
    c.e.cameraFollow(std::make_shared<models::Actor>());
    EXPECT_DOUBLE_EQ(Engine::state().cameraX, 80);
    EXPECT_DOUBLE_EQ(Engine::state().cameraY, 24);
}

// colX and colY are the box's top-left corner, so the centre adds half the cached size: 100 + 32 /
// 2 = 116 and 50 + 16 / 2 = 58.
TEST(Camera, FollowCentresOnTheActorsBox) {
    CameraScene c(640, 480);
    auto actor = std::make_shared<models::Actor>();
    actor->colX = 100;
    actor->colY = 50;
    actor->cacheWidth = 32;
    actor->cacheHeight = 16;
    c.e.cameraFollow(actor);
    EXPECT_DOUBLE_EQ(c.e.camera->realX, 116);
    EXPECT_DOUBLE_EQ(c.e.camera->realY, 58);

    // Far into the scene the clamp still applies: centre (500, 450) gives (160, 48).
    actor->colX = 484;
    // 442 + 16 / 2 = 450, and 450 - 216 = 234 is cut to 48. Across, 484 + 16 = 500 leaves 260, cut
    // to 160.
    actor->colY = 442;
    c.e.cameraFollow(actor, false, false);
    EXPECT_DOUBLE_EQ(Engine::state().cameraX, 160);
    EXPECT_DOUBLE_EQ(Engine::state().cameraY, 48);

    testsupport::TraceRecorder trace;
    // Following null traces one line and leaves the camera at the last centre.
    c.e.cameraFollow(nullptr);
    EXPECT_DOUBLE_EQ(c.e.camera->realX, 500);
    EXPECT_EQ(trace.lines.size(), 1u);
}

// Four different values make any swap of two sides visible.
TEST(Camera, OffscreenToleranceIsStoredTopLeftBottomRight) {
    CameraScene c(640, 480);
    c.e.setOffscreenTolerance(1, 2, 3, 4);
    const auto& s = Engine::state();
    EXPECT_EQ(s.paddingTop, 1);
    EXPECT_EQ(s.paddingLeft, 2);
    EXPECT_EQ(s.paddingBottom, 3);
    EXPECT_EQ(s.paddingRight, 4);
}

// ---- Zoom ----

TEST(Camera, ZoomResizesTheViewAndClampsAgain) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        CameraScene c(640, 480, scale);
        auto& s = Engine::state();
        // Different base scales for the two axes expose a mix-up between them. The zoom multiplies
        // each: 1.5 * 2 = 3 and 1.25 * 2 = 2.5.
        s.unzoomedScaleX = 1.5;
        s.unzoomedScaleY = 1.25;
        auto background = std::make_shared<SizeProbe>();
        c.e.scene->colorBackground = background;
        // The camera is placed before the zoom and not moved again, so the new edges checked below
        // come from setZoom itself.
        c.e.moveCamera(640, 480);

        c.e.setZoom(2);
        EXPECT_EQ(c.e.zoomMultiplier, 2);
        EXPECT_EQ(s.screenWidth, 240);
        EXPECT_EQ(s.screenHeight, 216);
        EXPECT_EQ(s.screenWidthHalf, 120);
        EXPECT_EQ(s.screenHeightHalf, 108);
        EXPECT_DOUBLE_EQ(s.screenScaleX, 3);
        EXPECT_DOUBLE_EQ(s.screenScaleY, 2.5);
        EXPECT_DOUBLE_EQ(c.bare.root->getScaleX(), 3);
        EXPECT_DOUBLE_EQ(c.bare.root->getScaleY(), 2.5);
        ASSERT_TRUE(c.bare.root->getScrollRect().has_value());
        // The scroll rectangle is measured in screen pixels, unlike screenWidth, so it grows with
        // the asset scale: 480 wide at scale 2.
        EXPECT_DOUBLE_EQ(c.bare.root->getScrollRect()->width, 240 * scale);
        EXPECT_DOUBLE_EQ(c.bare.root->getScrollRect()->height, 216 * scale);
        // The HUD is scaled by 1 / zoom, which cancels the root's zoom and keeps it at its usual
        // size.
        EXPECT_DOUBLE_EQ(c.e.hudLayer->getScaleX(), 0.5);
        EXPECT_DOUBLE_EQ(c.e.hudLayer->getScaleY(), 0.5);
        // The colour background is redrawn for the smaller view (screen pixels).
        ASSERT_FALSE(background->sizes.empty());
        EXPECT_EQ(background->sizes.back(), (std::pair<int, int>(240 * scale, 216 * scale)));
        // The camera at (640, 480) with a 240 x 216 view: min(640 - 120, 400), min(480 - 108, 264).
        EXPECT_DOUBLE_EQ(s.cameraX, 400 * scale);
        EXPECT_DOUBLE_EQ(s.cameraY, 264 * scale);

        // Zoom is absolute, not applied on top of the last one: 1 brings back the base scales and
        // the full view, and the edges return to the wider view's limits of 160 and 48.
        c.e.setZoom(1);
        EXPECT_EQ(s.screenWidth, 480);
        EXPECT_EQ(s.screenHeight, 432);
        EXPECT_EQ(s.screenWidthHalf, 240);
        EXPECT_EQ(s.screenHeightHalf, 216);
        EXPECT_DOUBLE_EQ(c.bare.root->getScaleX(), 1.5);
        EXPECT_DOUBLE_EQ(c.e.hudLayer->getScaleX(), 1);
        EXPECT_EQ(background->sizes.back(), (std::pair<int, int>(480 * scale, 432 * scale)));
        EXPECT_DOUBLE_EQ(s.cameraX, 160 * scale);
        EXPECT_DOUBLE_EQ(s.cameraY, 48 * scale);
    }
}

// An odd view under an uneven zoom: every size truncates toward zero.
TEST(Camera, ZoomedSizesTruncate) {
    // The zoom divides the root's logical size, so changing that size is enough to give the engine
    // an odd view.
    CameraScene c(640, 480);
    c.bare.root->logicalWidth = 481;
    c.bare.root->logicalHeight = 433;
    c.e.setZoom(3);
    const auto& s = Engine::state();
    EXPECT_EQ(s.screenWidth, 160);   // 481 / 3 = 160.33
    EXPECT_EQ(s.screenHeight, 144);  // 433 / 3 = 144.33
    EXPECT_EQ(s.screenWidthHalf, 80);
    EXPECT_EQ(s.screenHeightHalf, 72);
}

// Two kinds of refusal. NaN and infinity get the same message as zero and negatives, although NaN
// would slip past a plain "<= 0" test. The tiny zoom is positive and finite, but 480 / 1e-300 does
// not fit an integer size.
TEST(Camera, AZoomThatIsNoPositiveNumberOnlyTraces) {
    struct Case {
        double zoom;
        const char* trace;
    } cases[] = {
        {0, ZOOM_REFUSED},  {-1, ZOOM_REFUSED}, {NaN, ZOOM_REFUSED}, {INF, ZOOM_REFUSED},
        {-INF, ZOOM_REFUSED}, {1e-300, "setZoom: a zoom of"},  // a view of 4.8e302 pixels
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.zoom);
        CameraScene c(640, 480);
        // Begins at zoom 2, not the default, so a refusal that reset the zoom to 1 would be
        // noticed.
        c.e.setZoom(2);
        c.e.moveCamera(640, 480);
        const auto& s = Engine::state();
        testsupport::TraceRecorder trace;
        c.e.setZoom(k.zoom);
        ASSERT_EQ(trace.lines.size(), 1u);
        // rfind with position 0 matches only at the start of the line, so this is a prefix test.
        EXPECT_EQ(trace.lines[0].rfind(k.trace, 0), 0u) << trace.lines[0];
        EXPECT_EQ(c.e.zoomMultiplier, 2);
        EXPECT_EQ(s.screenWidth, 240);
        EXPECT_EQ(s.screenHeight, 216);
        EXPECT_DOUBLE_EQ(c.bare.root->getScaleX(), 2);
        EXPECT_DOUBLE_EQ(c.e.hudLayer->getScaleX(), 0.5);
        EXPECT_DOUBLE_EQ(s.cameraX, 400);
    }
}

// The HUD offset is the negated view edge in scene pixels. At scale 2 the camera's own left edge
// is 400 screen pixels, yet the HUD moves by -200.
TEST(Camera, AZoomableHudFollowsTheCameraOnlyWhileZoomed) {
    CameraScene c(640, 480, 2);
    c.e.isHUDZoomable = true;
    c.e.moveCamera(320, 240);
    EXPECT_EQ(c.e.hudLayer->getX(), 0) << "zoom 1: the HUD stays";
    EXPECT_EQ(c.e.hudLayer->getY(), 0);

    c.e.setZoom(2);
    EXPECT_DOUBLE_EQ(c.e.hudLayer->getScaleX(), 1) << "a zoomable HUD is not scaled back";
    // View 240 x 216 centred on (320, 240): left 200, top 132 scene pixels.
    EXPECT_DOUBLE_EQ(c.e.hudLayer->getX(), -200);
    EXPECT_DOUBLE_EQ(c.e.hudLayer->getY(), -132);
    // The HUD has to follow later moves too, not just the zoom call: 400 - 120 = 280 and 300 - 108
    // = 192, both inside the limits of 400 and 264.
    c.e.moveCamera(400, 300);
    EXPECT_DOUBLE_EQ(c.e.hudLayer->getX(), -280);
    EXPECT_DOUBLE_EQ(c.e.hudLayer->getY(), -192);
}

// ---- Screen shake ----

struct Shake : ::testing::Test {
    // Built before SetUp seeds the random source, so numbers drawn while loading the scene cannot
    // shift the offsets a test sees.
    CameraScene c{640, 480, 2};
    Engine& e = c.e;
    void SetUp() override { platform::core::Random::seed(12345); }
};

// The duration is given in seconds and counted in milliseconds. One second is 1000, each step
// takes off 10, so 99 steps leave 10 and the hundredth reaches 0.
TEST_F(Shake, ASecondShakesForNinetyNineStepsThenStops) {
    e.shakeScreen(0.05, 1);
    EXPECT_EQ(e.shakeTimer, 1000);
    EXPECT_TRUE(e.isShaking);
    EXPECT_EQ(e.shakeIntensity, 0.05);
    // 5 % of the 480 x 432 view, in screen pixels at scale 2: x in [-48, 48), y in [-43.2, 43.2).
    std::vector<std::pair<double, double>> offsets;
    for (int step = 1; step <= 99; ++step) {
        e.update(10);
        ASSERT_TRUE(e.isShaking) << step;
        const double x = e.master->getX(), y = e.master->getY();
        EXPECT_GE(x, -48) << step;
        EXPECT_LT(x, 48) << step;
        EXPECT_GE(y, -43.2) << step;
        EXPECT_LT(y, 43.2) << step;
        offsets.push_back({x, y});
        EXPECT_EQ(e.colorLayer->getX(), 0) << "only the layers' container moves";
        EXPECT_EQ(e.hudLayer->getX(), 0);
    }
    EXPECT_EQ(e.shakeTimer, 10);
    EXPECT_NE(offsets[0], offsets[1]) << "each step draws a new offset";
    // The step that brings the timer to 0 draws no offset; it ends the shake and puts the
    // container back at the origin.
    e.update(10);
    EXPECT_FALSE(e.isShaking);
    EXPECT_EQ(e.shakeTimer, 0);
    EXPECT_EQ(e.master->getX(), 0);
    EXPECT_EQ(e.master->getY(), 0);

    // The same seed shakes the same way.
    platform::core::Random::seed(12345);
    e.shakeScreen(0.05, 1);
    for (std::size_t i = 0; i < 5; ++i) {
        e.update(10);
        // Exact equality holds only while each step draws the same count of random numbers in the
        // same order; an extra draw in the step would break it.
        EXPECT_EQ(std::pair(e.master->getX(), e.master->getY()), offsets[i]) << i;
    }
}

// The timer is reduced before an offset is applied: 4 - 10 is already below 0, so the first step
// stops the shake with the container still at the origin.
TEST_F(Shake, AShakeShorterThanAStepStopsBeforeShowing) {
    e.shakeScreen(0.05, 0.004);
    EXPECT_EQ(e.shakeTimer, 4);
    e.update(10);
    EXPECT_FALSE(e.isShaking);
    EXPECT_EQ(e.master->getX(), 0);
    EXPECT_EQ(e.master->getY(), 0);
}

TEST_F(Shake, ANewShakeRestartsAndAStopWithoutShakeOnlyCentres) {
    e.shakeScreen(0.05, 1);
    e.update(10);
    // A new shake replaces the running one. The timer becomes 500, not the remaining 990 plus 500,
    // and the intensity is the new value.
    e.shakeScreen(0.2, 0.5);
    EXPECT_EQ(e.shakeTimer, 500);
    EXPECT_EQ(e.shakeIntensity, 0.2);
    e.stopShakingScreen();
    EXPECT_FALSE(e.isShaking);
    EXPECT_EQ(e.master->getX(), 0);

    // Moved by hand with no shake running: stopping still recentres the container, while the
    // stored intensity keeps its last value.
    e.master->setX(7);
    e.master->setY(-3);
    e.stopShakingScreen();
    EXPECT_EQ(e.master->getX(), 0);
    EXPECT_EQ(e.master->getY(), 0);
    EXPECT_EQ(e.shakeIntensity, 0.2);
    EXPECT_FALSE(e.isShaking);
}

TEST_F(Shake, NoNumbersAreRefusedAndHugeDurationsSaturate) {
    // An intensity or duration that is NaN, or an infinite intensity, starts no shake and traces
    // one line each.
    for (auto [intensity, duration] : {std::pair{NaN, 1.0}, {INF, 1.0}, {0.05, NaN}}) {
        testsupport::TraceRecorder trace;
        e.shakeScreen(intensity, duration);
        EXPECT_FALSE(e.isShaking) << intensity << " " << duration;
        EXPECT_EQ(trace.lines.size(), 1u);
    }
    // 1e12 seconds would be 1e15 milliseconds, far beyond a 32-bit timer, so it is held at the
    // largest value and the shake goes on.
    e.shakeScreen(0.05, 1e12);
    EXPECT_EQ(e.shakeTimer, std::numeric_limits<std::int32_t>::max());
    e.update(10);
    EXPECT_TRUE(e.isShaking);
    // Negative infinity is accepted as a duration, unlike NaN. It also replaces the long shake
    // still running, which would otherwise outlast the next step.
    e.shakeScreen(0.05, -INF);
    e.update(10);
    EXPECT_FALSE(e.isShaking) << "a negative duration ends at the first step";
}

}  // namespace
