// An actor's screen and scene tests with their position listeners, the mouse hit test and mouse
// step, death and destruction; bodies on the real Box2D world at the 10 ms step.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/ActorTweenProperties.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/physics/PhysicsBody.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ScriptError.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::Engine;
using com::quorbel::Input;
using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using ActorPtr = std::shared_ptr<Actor>;

// A simple-physics actor of w x h with its origin at the centre, whose top-left is (left, top)
// whichever way the position getters derive it from the real position.
ActorPtr boxAt(double left, double top, double w = 20, double h = 10) {
    // The actor is never given an engine, a layer or a body here. Tests that need one attach it
    // afterwards.
    auto a = std::make_shared<Actor>();
    a->physicsMode = 1;
    a->cacheWidth = w;
    a->cacheHeight = h;
    a->currOrigin = {w * 0.5, h * 0.5};
    a->realX = left;
    a->realY = top;
    // The real position first gets the wanted corner and is then shifted by whatever the getter is
    // off. If getX gave realX minus the origin, realX 100 would read as 90 for a width of 20, the
    // shift would add 10, and 110 would read back as 100. One pass is enough as long as the getter
    // differs from realX by a fixed offset.
    a->realX += left - a->getX(false);
    a->realY += top - a->getY(false);
    // These take the top-left corner as it stands, without the correction applied to realX and
    // realY. A test that moves the actor by hand has to shift both pairs.
    a->colX = left;
    a->colY = top;
    return a;
}

// A listener that appends its arguments (the list left out) as text to `log`.
Dynamic recorder(std::vector<std::string>& log, const std::string& tag = "") {
    // The log is held by reference and so must outlive the listener, while the tag is copied and
    // may be a temporary.
    return Dynamic::function([&log, tag](DynamicArray& args) {
        std::string line = tag;
        // The last argument is the listener list itself and is skipped. Comparing i + 1 with the
        // size, not i with size - 1, keeps an empty argument list from wrapping round to a huge
        // unsigned bound.
        for (std::size_t i = 0; i + 1 < args.size(); ++i) {
            // The comma goes in only after earlier text, so without a tag a lone argument 1 is
            // logged as "1", and with the tag "own" as "own,1".
            if (!line.empty()) line += ",";
            // Objects are logged as a fixed word, so expected texts do not depend on how an actor
            // prints itself.
            if (args[i].isObject()) {
                line += "actor";
            } else {
                line += args[i].toString();
            }
        }
        log.push_back(line);
        return Dynamic();
    });
}

// Sets the sizes in the engine state that the tests share. With SCALE at 1, screen and scene
// pixels are the same length, so the numbers in the cases can be compared directly. A test that
// needs another scale sets it in its own body, after this constructor has run.
struct ActorLifeScreen : ::testing::Test {
    ActorLifeScreen() {
        auto& e = Engine::state();
        e.SCALE = 1;
        e.screenWidth = 480;
        e.screenHeight = 432;
        e.sceneWidth = 1000;
        e.sceneHeight = 800;
    }
};

// ---- on screen, in scene ----

struct RectCase {
    // Shown through SCOPED_TRACE when a case fails, since the expectations in the loop are the
    // same lines for every case.
    const char* name;
    double left, top, w, h;
    double cameraX, cameraY;
    int padLeft, padRight, padTop, padBottom;
    bool onScreen, inScene;
};

// Both tests count touching at the left or top edge as inside and starting on the right or bottom
// edge as outside. With a right padding of 5 the screen ends at 480 + 5 = 485, so a box starting
// at 484 is on screen and one at 485 is not. Padding widens only the screen rectangle: with a left
// padding of 10, a box ending at -10 is on screen but outside the scene.
TEST_F(ActorLifeScreen, OnScreenAndInSceneFollowTheWidenedCameraAndTheSceneRectangles) {
    const RectCase cases[] = {
        {"inside", 100, 100, 20, 10, 0, 0, 0, 0, 0, 0, true, true},
        // x + w == cx - paddingLeft: touching counts.
        {"touching the widened left edge", -30, 100, 20, 10, 0, 0, 10, 0, 0, 0, true, false},
        {"a pixel beyond the widened left edge", -31, 100, 20, 10, 0, 0, 10, 0, 0, 0, false, false},
        // x == screenWidth + cx + paddingRight: outside.
        {"starting on the widened right edge", 485, 100, 20, 10, 0, 0, 0, 5, 0, 0, false, true},
        {"a pixel before the widened right edge", 484, 100, 20, 10, 0, 0, 0, 5, 0, 0, true, true},
        {"above the top padding", 100, -21, 20, 10, 0, 0, 0, 0, 10, 0, false, false},
        {"below the bottom padding", 100, 442, 20, 10, 0, 0, 0, 0, 0, 10, false, true},
        {"the camera moved past it", 100, 100, 20, 10, 200, 0, 0, 0, 0, 0, false, true},
        // x + w == 0 is still in the scene; x == sceneWidth is not.
        {"ending at scene x 0", -20, 100, 20, 10, 0, 0, 0, 0, 0, 0, true, true},
        // On screen does not mean in the scene for the query itself.
        {"starting at sceneWidth", 1000, 100, 20, 10, 600, 0, 0, 0, 0, 0, true, false},
        {"just left of the scene", -21, 100, 20, 10, 0, 0, 0, 0, 0, 0, false, false},
        {"starting at sceneHeight", 100, 800, 20, 10, 0, 500, 0, 0, 0, 0, true, false},
        {"below the scene and the screen", 100, 800, 20, 10, 0, 0, 0, 0, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& e = Engine::state();
        e.cameraX = c.cameraX;
        e.cameraY = c.cameraY;
        // The four paddings are written for every case, zeros included, because the engine state
        // is shared and would otherwise keep the values of the case before.
        e.paddingLeft = c.padLeft;
        e.paddingRight = c.padRight;
        e.paddingTop = c.padTop;
        e.paddingBottom = c.padBottom;
        auto a = boxAt(c.left, c.top, c.w, c.h);
        EXPECT_EQ(a->isOnScreen(), c.onScreen);
        EXPECT_EQ(a->isInScene(), c.inScene);
    }
}

TEST_F(ActorLifeScreen, TheCameraIsDividedByTheScale) {
    Engine::state().SCALE = 2;
    Engine::state().cameraX = 400;  // 200 scene pixels
    // This box ends at 150 + 20 = 170, short of the camera's left edge at 400 / 2 = 200. The next
    // one ends at 210 and reaches it. Without the division the edge would lie at 400 and both
    // would be off screen.
    EXPECT_FALSE(boxAt(150, 100)->isOnScreen());
    EXPECT_TRUE(boxAt(190, 100)->isOnScreen());
}

TEST_F(ActorLifeScreen, AnInactiveBodyIsNeitherOnScreenNorInTheScene) {
    b2World library(b2Vec2(0, 0));
    com::quorbel::models::physics::PhysicsWorld world(library);
    // The position is the one that the rectangle cases expect to be both on screen and in the
    // scene, so a false answer has to come from the disabled body.
    auto a = boxAt(100, 100);
    a->physicsMode = 0;
    com::quorbel::models::physics::BodyDef def;
    def.def.position.Set(10, 10);
    a->body = world.createBody(def, a.get());
    a->body->SetEnabled(false);
    EXPECT_FALSE(a->isOnScreen());
    EXPECT_FALSE(a->isInScene());
    // The Box2D world owns the body, so the actor just lets go of its pointer. The locals then go
    // in reverse order: the actor, the physics world, and last the library world it refers to.
    a->body = nullptr;
}

// The four flags in each report are entered screen, left screen, entered scene and left scene.
// Group and type listeners get the actor in front of them, the actor's own listeners do not.
TEST_F(ActorLifeScreen, CheckScreenStateReportsTheTransitionsToOwnThenGroupThenTypeListeners) {
    testsupport::BareEngine bare;
    auto a = boxAt(100, 100);
    a->engine = bare.engine.get();
    a->groupID = 3;
    a->typeID = 7;
    std::vector<std::string> log;
    a->positionListeners.push(recorder(log, "own"));
    auto groupList = Dynamic::array({recorder(log, "group")});
    auto typeList = Dynamic::array({recorder(log, "type")});
    // Types and groups share one map, and the offset keeps group 3 from landing on the key of type
    // 3.
    bare.engine->typeGroupPositionListeners.setKey(3 + Actor::GROUP_OFFSET, groupList);
    bare.engine->typeGroupPositionListeners.setKey(7, typeList);

    // A new actor counts as off screen and out of the scene, so the first check reports both
    // arrivals.
    a->checkScreenState();
    EXPECT_EQ(log, (std::vector<std::string>{"own,true,false,true,false", "group,actor,true,false,true,false",
                                             "type,actor,true,false,true,false"}));
    log.clear();
    // Listeners are called even when nothing changed, with four false flags. A listener must
    // therefore read the flags and not take the call itself as a transition.
    a->checkScreenState();
    EXPECT_EQ(log.front(), "own,false,false,false,false");
    log.clear();

    // Off screen, still in the scene: the scene test decides inScene.
    Engine::state().cameraX = 600;
    a->checkScreenState();
    EXPECT_EQ(log.front(), "own,false,true,false,false");
    log.clear();

    // With the camera back at 0 the box is on screen again. It had not left the scene, so the
    // third flag stays false.
    Engine::state().cameraX = 0;
    a->checkScreenState();
    EXPECT_EQ(log.front(), "own,true,false,false,false");
    log.clear();
    // Both positions move together, putting the box at -900 to -880, outside the screen and the
    // scene at once. The last log line is checked here, which is the type listener's.
    a->realX -= 1000;
    a->colX -= 1000;
    a->checkScreenState();
    EXPECT_EQ(log.back(), "type,actor,false,true,false,true");
    EXPECT_FALSE(a->lastScreenState);
    EXPECT_FALSE(a->lastSceneState);
}

// ---- the mouse ----

struct ActorLifeMouse : ActorLifeScreen {
    // Writes the whole mouse state in one call. Buttons left out become false, so a press from an
    // earlier call cannot linger in the shared input state.
    void at(double x, double y, bool pressed = false, bool down = false, bool released = false) {
        auto& in = Input::state();
        in.mouseX = x;
        in.mouseY = y;
        in.mousePressed = pressed;
        in.mouseDown = down;
        in.mouseReleased = released;
    }
};

struct HitCase {
    const char* name;
    double scale;     // display scale on both axes
    double rotation;  // degrees
    double mx, my;
    bool over;
};

// The left and top edges belong to the box and the right and bottom ones do not: x 100 hits,
// 119.999 hits, 120 misses. Scale and rotation work about the origin, so a box scaled by 2 grows
// to both sides, from 100..120 to 90..130.
TEST_F(ActorLifeMouse, TheHitTestCoversTheScaledAndTurnedBox) {
    // A 20 x 10 box at (100, 100), origin at its centre (110, 105).
    const HitCase cases[] = {
        {"left edge belongs", 1, 0, 100, 100, true},
        {"top-left inside", 1, 0, 100.5, 100.5, true},
        {"right edge does not", 1, 0, 120, 105, false},
        {"bottom edge does not", 1, 0, 110, 110, false},
        {"just inside the right edge", 1, 0, 119.999, 109.999, true},
        {"left of the box", 1, 0, 99.9, 105, false},
        // Scaled by 2 about the centre: 40 x 20 from (90, 95).
        {"scaled: the grown left part", 2, 0, 90, 95, true},
        {"scaled: beyond the grown right edge", 2, 0, 130, 105, false},
        {"scaled: inside the grown right part", 2, 0, 129.9, 114.9, true},
        // Mirrored: the normal box.
        {"mirrored: left edge", -1, 0, 100, 100, true},
        {"mirrored: outside right", -1, 0, 120, 100, false},
        // Turned 90 degrees about the centre: 10 x 20 from (105, 95).
        {"turned: above the unturned box", 1, 90, 110, 96, true},
        {"turned: right of the turned box", 1, 90, 116, 105, false},
        {"turned: within the unturned box only", 1, 90, 101, 105, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new actor for each case keeps the scale and rotation of one case out of the next.
        auto a = boxAt(100, 100);
        a->setScaleX(c.scale);
        a->setScaleY(c.scale);
        a->setRotation(c.rotation);
        at(c.mx, c.my);
        EXPECT_EQ(a->isMouseOver(), c.over);
    }
}

// The scene point is the mouse position plus the camera position times the layer's scroll factor.
TEST_F(ActorLifeMouse, TheLayerScrollFactorAndTheCameraMoveTheMousePoint) {
    testsupport::BareEngine bare;
    Engine::state().cameraX = 100;
    auto a = boxAt(200, 100);
    at(100, 105);  // 200 in the scene with scroll factor 1
    EXPECT_TRUE(a->isMouseOver()) << "an actor in no layer scrolls as factor 1";

    // The cast is unchecked, so entry 0 of the layers has to be a Layer.
    auto layer = std::static_pointer_cast<com::quorbel::models::scene::Layer>(bare.engine->layers->get(0));
    layer->scrollFactorX = 0.5;
    a->layer = layer;
    // With factor 0.5 the mouse at 100 stands for 100 + 100 * 0.5 = 150, left of the box at 200.
    // At 150 it stands for 200, the left edge, which belongs to the box.
    EXPECT_FALSE(a->isMouseOver());
    at(150, 105);
    EXPECT_TRUE(a->isMouseOver());
}

TEST_F(ActorLifeMouse, AHudActorUsesTheHudLayerAndAnUnzoomableHudHalvesItsEdgesAtZoom2) {
    testsupport::BareEngine bare;
    Engine::state().cameraX = 300;  // ignored on the HUD
    auto a = boxAt(100, 100);
    a->engine = bare.engine.get();
    a->isHUD = true;
    at(100, 100);
    EXPECT_TRUE(a->isMouseOver());
    bare.engine->zoomMultiplier = 2;
    bare.engine->isHUDZoomable = false;
    EXPECT_FALSE(a->isMouseOver());
    at(50, 50);
    EXPECT_TRUE(a->isMouseOver());
    at(59.9, 54.9);
    EXPECT_TRUE(a->isMouseOver());
    at(60, 52);
    EXPECT_FALSE(a->isMouseOver());
    // The zoom multiplier is still 2 here; the flag alone brings the full-size edges back.
    bare.engine->isHUDZoomable = true;
    at(100, 100);
    EXPECT_TRUE(a->isMouseOver());
}

// The states are -1 for just left, 0 for away, 1 for just arrived, 2 for resting over the actor, 3
// for pressed, 4 for held and 5 for released. States 0 and 2 are entered without a report. When
// several codes are reported in one step, the state keeps the last one.
TEST_F(ActorLifeMouse, TheMouseStepReportsArrivalPressHoldReleaseAndLeaving) {
    struct Step {
        bool over, pressed, down, released;
        std::vector<std::string> reported;
        int state;
    };
    // The rows form one sequence: each starts from the state the row before left behind, so
    // inserting or moving a row changes what the later ones should expect.
    const Step steps[] = {
        {false, false, false, false, {}, 0},
        {true, false, false, false, {"1"}, 1},
        {true, false, false, false, {}, 2},
        {true, true, true, false, {"3"}, 3},
        {true, false, true, false, {"4"}, 4},
        {true, false, true, false, {"4"}, 4},
        // The button is no longer down in the step it is released: no 4 first.
        {true, false, false, true, {"5"}, 5},
        {false, false, false, false, {"-1"}, -1},
        {false, false, false, false, {}, 0},
        // Arriving with a press: 1 then 3.
        {true, true, true, false, {"1", "3"}, 3},
        // Arriving, pressing and releasing in one step.
        {false, false, false, false, {"-1"}, -1},
        {true, true, true, true, {"1", "3", "5"}, 5},
    };
    // One actor serves the whole sequence because the state under test lives in it between steps.
    auto a = boxAt(100, 100);
    std::vector<std::string> log;
    a->mouseOverListeners.push(recorder(log));
    int n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        log.clear();
        // The box covers x from 100 to 120, so 105 is over it and 300 is not, while y 105 lies
        // within it in both cases.
        at(s.over ? 105 : 300, 105, s.pressed, s.down, s.released);
        a->checkMouseState();
        EXPECT_EQ(log, s.reported);
        EXPECT_EQ(a->mouseState, s.state);
    }
}

// The mouse is over the actor with the button pressed, yet the state stays 0. Code that reads
// mouseState therefore depends on a listener being present, unlike the direct queries such as
// isMousePressed.
TEST_F(ActorLifeMouse, WithoutMouseOverListenersTheStateStays) {
    auto a = boxAt(100, 100);
    at(105, 105, true, true);
    a->checkMouseState();
    EXPECT_EQ(a->mouseState, 0);
}

TEST_F(ActorLifeMouse, TheQueriesTestTheHitFirst) {
    auto a = boxAt(100, 100);
    at(105, 105, true, true, false);
    // Hovering needs the pointer over the actor with the button up. A release in the same step
    // does not prevent it, as the second group of checks shows.
    EXPECT_FALSE(a->isMouseHover());
    EXPECT_TRUE(a->isMouseDown());
    EXPECT_TRUE(a->isMousePressed());
    EXPECT_FALSE(a->isMouseReleased());
    at(105, 105, false, false, true);
    EXPECT_TRUE(a->isMouseHover());
    EXPECT_TRUE(a->isMouseReleased());
    // All three button flags are set, so nothing but the missed hit can make these answers false.
    at(300, 105, true, true, true);
    EXPECT_FALSE(a->isMouseDown());
    EXPECT_FALSE(a->isMousePressed());
    EXPECT_FALSE(a->isMouseReleased());
}

// ---- death ----

struct ActorLifeDeath : ActorLifeScreen {
    testsupport::BareEngine bare;
    // One type object is shared by the fixture's actors. The death listeners are keyed by the
    // object itself, so a test must use this same pointer as the key.
    std::shared_ptr<com::quorbel::models::actor::ActorType> type =
        std::make_shared<com::quorbel::models::actor::ActorType>(7, 0, "T7");
    // A member and not a local of the test, so it outlives the actors made in the test body whose
    // listeners write to it.
    std::vector<std::string> log;

    // Sets by hand the links that death and destruction go through: engine, group, type and a
    // behavior manager of the actor's own.
    ActorPtr actor(std::int32_t id = 1) {
        auto a = boxAt(100, 100);
        a->engine = bare.engine.get();
        a->ID = id;
        a->groupID = com::quorbel::models::GameModel::ACTOR_ID;
        a->type = type;
        a->typeID = type->ID;
        a->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        return a;
    }
};

// Registering notes a listener together with the list it sits in, and death uses these notes to
// take it out, also from another actor's list. Listeners that were pushed without being registered
// stay where they are.
TEST_F(ActorLifeDeath, DieCallsKilledThenTypeThenGroupListenersOnceAndRemovesWhatItsScriptsRegistered) {
    auto a = actor();
    auto other = actor(2);
    const auto group = std::make_shared<com::quorbel::models::actor::Group>(a->groupID, "Actors");
    bare.engine->groups->set(group->ID, group);

    // A scene script's listener and one of a's own scripts in a's list; one of a's scripts in
    // the other actor's list.
    a->whenKilledListeners.push(recorder(log, "killed by scene"));
    Dynamic own = recorder(log, "killed by own script");
    // The own listener is still called at death although it is removed as well, so the removal has
    // to come after the calls.
    a->whenKilledListeners.push(own);
    a->registerListener(a->whenKilledListeners, own);
    Dynamic onOther = recorder(log, "other's collision");
    other->collisionListeners.push(onOther);
    a->registerListener(other->collisionListeners, onOther);
    bare.engine->whenTypeGroupDiesListeners->set(type, Dynamic::array({recorder(log, "type")}));
    bare.engine->whenTypeGroupDiesListeners->set(group, Dynamic::array({recorder(log, "group")}));

    a->die();
    // The second call must add nothing to the log.
    a->die();

    std::vector<std::string> expected{"killed by scene", "killed by own script", "type,actor"};
    // The group listener is expected only if the actor finds its group, so the test holds either
    // way.
    if (a->getGroup()) expected.push_back("group,actor");
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(a->isDying());
    EXPECT_FALSE(a->isAlive());
    EXPECT_EQ(a->whenKilledListeners.size(), 1u) << "the scene script's listener stays";
    EXPECT_EQ(other->collisionListeners.size(), 0u);
}

TEST_F(ActorLifeDeath, AKilledListenersTextErrorIsTracedAndDeathGoesOn) {
    auto a = actor();
    testsupport::TraceRecorder trace;
    // The return type is spelled out because a body that only throws would be deduced as void.
    // This listener stands first in the list, so that "second" in the log proves the loop went on
    // after the error.
    a->whenKilledListeners.push(Dynamic::function([](DynamicArray&) -> Dynamic {
        throw platform::core::ScriptError::text("boom");
    }));
    a->whenKilledListeners.push(recorder(log, "second"));
    bare.engine->whenTypeGroupDiesListeners->set(type, Dynamic::array({recorder(log, "type")}));
    a->die();
    EXPECT_TRUE(trace.has("boom"));
    EXPECT_EQ(log, (std::vector<std::string>{"second", "type,actor"}));
}

// One flag is set at a time, which shows that each of the four alone ends isAlive, while isDying
// follows just its own flag.
TEST(ActorLife, AliveQueriesFollowTheLifeFlags) {
    struct Case {
        bool dead, dying, recycled, destroyed, alive;
    };
    const Case cases[] = {{false, false, false, false, true}, {true, false, false, false, false},
                          {false, true, false, false, false}, {false, false, true, false, false},
                          {false, false, false, true, false}};
    for (const auto& c : cases) {
        Actor a;
        a.dead = c.dead;
        a.dying = c.dying;
        a.recycled = c.recycled;
        a.destroyed = c.destroyed;
        EXPECT_EQ(a.isAlive(), c.alive);
        EXPECT_EQ(a.isDying(), c.dying);
    }
}

// ---- destruction ----

struct ActorLifeDestruction : ActorLifeDeath {
    ActorLifeDestruction() {
        // The Box2D world comes first because the physics world is built on a reference to it. The
        // destructor releases them in the opposite order.
        bare.engine->world = std::make_unique<b2World>(b2Vec2(0, 10));
        bare.engine->physics = std::make_unique<com::quorbel::models::physics::PhysicsWorld>(*bare.engine->world);
        // Lets every pair of groups collide, so contacts depend on the placing of the bodies
        // alone.
        bare.engine->physics->getContactFilter().collisionMap = [](std::int32_t, std::int32_t) { return true; };
    }
    ~ActorLifeDestruction() override {
        bare.engine->physics.reset();
        bare.engine->world.reset();
    }

    // A normal-physics actor with a 1 x 1 box body centred at (x, y) physics units.
    ActorPtr bodied(std::int32_t id, double x, double y, b2BodyType kind = b2_dynamicBody) {
        auto a = actor(id);
        a->physicsMode = 0;
        com::quorbel::models::physics::BodyDef def;
        def.def.type = kind;
        def.def.position.Set(static_cast<float>(x), static_cast<float>(y));
        a->body = bare.engine->physics->createBody(def, a.get());
        // A local shape is enough, since Box2D copies it when the fixture is created.
        b2PolygonShape shape;
        // SetAsBox takes half the width and half the height, so 0.5 gives the 1 x 1 box.
        shape.SetAsBox(0.5f, 0.5f);
        com::quorbel::models::physics::FixtureDef fixture;
        fixture.def.shape = &shape;
        fixture.def.density = 1;
        bare.engine->physics->createFixture(a->body, fixture, a.get());
        return a;
    }
};

TEST_F(ActorLifeDestruction, DestroyEndsEveryContactBeforeTheBodyGoes) {
    // The floor spans y 0.5 to 1.5 and the box reaches down to 0.55, so they overlap by 0.05. The
    // side body starts at x 0.4 and overlaps the box, which ends at 0.5. The box thus has two
    // contacts after a single step.
    auto floor = bodied(1, 0, 1, b2_staticBody);
    auto box = bodied(2, 0, 0.05);
    auto side = bodied(3, 0.9, 0.05);
    bare.engine->physics->step();
    auto& listener = bare.engine->physics->getContactListener();
    // An assertion and not an expectation, because without the box's two contacts the rest of the
    // test would prove nothing.
    ASSERT_GE(listener.getContactCount(), 2u);

    std::vector<std::int32_t> ended;
    // Called once for each of the two actors of a contact, with the actor being told as the first
    // argument. Two contacts therefore give four calls, half of them for the box.
    listener.removeContact = [&](Actor& who, b2Contact* contact, std::int64_t) {
        // The body is still in the world while its contacts end.
        EXPECT_NE(box->body, nullptr);
        EXPECT_TRUE(contact->GetFixtureA()->GetBody() == box->body || contact->GetFixtureB()->GetBody() == box->body);
        ended.push_back(who.ID);
    };
    // Names the floor, not the box, so the later check shows that destroying one actor also clears
    // a reference to another.
    Actor::state().lastCollided = floor.get();
    // Kept to compare addresses after the body is gone; it must not be dereferenced then.
    const b2Body* gone = box->body;
    const std::size_t before = bare.engine->physics->getBodyCount();
    const std::size_t touching = listener.getContactCount();

    box->destroy();

    EXPECT_GE(ended.size(), 4u) << "both actors hear of each of the box's contacts";
    EXPECT_EQ(std::count(ended.begin(), ended.end(), 2), static_cast<long>(ended.size() / 2));
    EXPECT_EQ(box->body, nullptr);
    EXPECT_EQ(bare.engine->physics->getBodyCount(), before - 1);
    EXPECT_LT(listener.getContactCount(), touching);
    EXPECT_EQ(Actor::state().lastCollided, nullptr);
    // The world steps on without the box.
    listener.removeContact = nullptr;
    bare.engine->physics->step();
    // Walks the contacts of the two remaining bodies, where the edge's other field is the body on
    // the far side. None may still lead to the destroyed one.
    for (const b2Body* b : {floor->body, side->body}) {
        for (const b2ContactEdge* edge = b->GetContactList(); edge; edge = edge->next) EXPECT_NE(edge->other, gone);
    }
}

TEST_F(ActorLifeDestruction, DestroyReleasesOnceAndTheActorThenAnswersAsAnEmptyOne) {
    auto a = actor();
    auto hitbox = std::make_shared<com::quorbel::models::collision::Hitbox>(20, 10);
    hitbox->assignTo(a.get());
    a->HITBOX = hitbox;
    a->setActorValue("hp", 3);
    // The listener is registered without being pushed, which is enough to give the actor something
    // in allListenerReferences to release.
    a->registerListener(a->whenKilledListeners, recorder(log));
    a->bodyDef = std::make_shared<com::quorbel::models::physics::BodyDef>();
    a->bodyDef->def.userData.pointer = reinterpret_cast<std::uintptr_t>(a.get());
    a->fadeTo(0, 1);
    // A shared pointer of the test's own, so the tween can still be inspected whatever destroy
    // does with tweenProps.
    const auto alpha = a->tweenProps->alpha;
    // The tween has to be running first, or finding it inactive later would say nothing about
    // destroy.
    ASSERT_TRUE(alpha->active);
    a->addChild(std::make_shared<platform::display::Sprite>());

    a->destroy();
    EXPECT_TRUE(a->destroyed);
    EXPECT_FALSE(alpha->active) << "its tweens are cancelled";
    EXPECT_EQ(hitbox->parent, nullptr) << "its masks no longer name it";
    EXPECT_EQ(a->getNumChildren(), 0);
    EXPECT_EQ(a->bodyDef, nullptr);
    EXPECT_TRUE(a->whenKilledListeners.isNull());
    EXPECT_TRUE(a->allListenerReferences.isNull());

    a->destroy();  // a second time does nothing
    // Every call answers as on an empty actor.
    a->whenKilledListeners = Dynamic::array({recorder(log, "killed")});
    a->die();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(a->getActorValue("hp").isNull());
    // The answer is null and not false, so callers must not expect a boolean from a destroyed
    // actor.
    EXPECT_TRUE(a->hasActorValue("hp").isNull());
    a->setActorValue("hp", 4);
    EXPECT_TRUE(a->getActorValue("hp").isNull());
    EXPECT_FALSE(a->hasBehavior("x"));
    EXPECT_TRUE(a->shout("x", Dynamic::array()).isNull());
    EXPECT_FALSE(a->isOnScreen());
    EXPECT_FALSE(a->isInScene());
    EXPECT_FALSE(a->isMouseOver());
    a->registerListener(Dynamic::array(), recorder(log));
    // Not even a fade without duration may start the cancelled tween again.
    a->fadeTo(1, 0);
    EXPECT_FALSE(alpha->active);
}

TEST_F(ActorLifeDestruction, AlwaysSimulateMarksAndActivatesTheBodyAndSometimesSimulateUndoesIt) {
    using com::quorbel::models::physics::PhysicsBody;
    auto a = bodied(1, 0, 0);
    a->makeAlwaysSimulate();
    EXPECT_TRUE(a->alwaysSimulates());
    // The wrapper is a temporary built anew for each check, so the mark has to be kept with the
    // body and not in the wrapper.
    EXPECT_TRUE(PhysicsBody(a->body).isAlwaysActive());
    EXPECT_TRUE(a->body->IsEnabled());

    a->makeSometimesSimulate();
    EXPECT_FALSE(a->alwaysSimulates());
    EXPECT_FALSE(PhysicsBody(a->body).isAlwaysActive());
    EXPECT_FALSE(a->body->IsEnabled());

    // Without the body: the flag alone.
    a->body->SetEnabled(true);
    a->makeAlwaysSimulate(false);
    EXPECT_TRUE(a->alwaysSimulates());
    EXPECT_FALSE(PhysicsBody(a->body).isAlwaysActive());
    // Set by hand to the opposite of what the full makeSometimesSimulate leaves, so that a change
    // made despite the false argument would show.
    PhysicsBody(a->body).setAlwaysActive(true);
    a->makeSometimesSimulate(false);
    EXPECT_FALSE(a->alwaysSimulates());
    EXPECT_TRUE(PhysicsBody(a->body).isAlwaysActive());
    EXPECT_TRUE(a->body->IsEnabled());
}

TEST_F(ActorLifeDeath, UnanchoringAnActorWhoseLayerIsGoneKeepsItOnTheHud) {
    auto a = actor();
    a->isHUD = true;
    testsupport::TraceRecorder trace;
    // The actor was never given a layer, so there is nothing to return it to. The failure ends as
    // one traced line naming the method, and the HUD flag stays set.
    a->unanchorFromScreen();
    EXPECT_TRUE(a->isAnchoredToScreen());
    // Stops the test here if the count is wrong, since the next line reads the first entry.
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_NE(trace.lines[0].find("unanchorFromScreen"), std::string::npos);
}

}  // namespace
