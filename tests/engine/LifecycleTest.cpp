// The engine's start, scene loads and clean-up, the reload's reset, and the class by name.
//   [start]     constructor and begin on a hand-made game
//   [scenes]    fallbacks, missing and failing scenes, atlases, groups, physics on and off
//   [cleanup]   what a scene leaves behind
//   [reload]    resetStatics on a running engine
//   [by name]   the registration
#include "EngineGame.h"

#include "com/quorbel/EngineDebugDraw.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/event/EventMaster.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/SoundChannel.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

using com::quorbel::Config;
using com::quorbel::Engine;
using com::quorbel::models::GameModel;
using enginetest::EngineGame;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::events::Event;

// ---- [start] ----

TEST(EngineStart, BuildsTheDisplayTheChannelsAndTheFirstSceneAndListensToTheStage) {
    // Nothing is loaded while the fixture is being built: the engine exists once start() is
    // called, so whatever the engine should find has to be set in between.
    EngineGame game;
    // The engine later reports lastTime as 234, which puts the clock's origin at 1000 (1234 -
    // 1000).
    game.clock.time = 1234;
    // Stored in the model before the start, so reading HP back through the engine shows that it
    // took over the model's attributes.
    GameModel::get().gameAttributes.set("HP", 10);
    Engine& e = game.start();

    auto& root = *game.root;
    // Headless there is no GL, so no shader layer between the debug layer and the mask.
    ASSERT_EQ(e.shaderLayer, nullptr);
    // The count is fatal when wrong because the loop below indexes six children. Position in the
    // root is drawing order, so a new layer changes what covers what.
    ASSERT_EQ(root.getNumChildren(), 6);
    const std::vector<std::shared_ptr<platform::display::DisplayObject>> order = {
        e.colorLayer, e.master, e.hudLayer, e.transitionLayer, e.debugLayer, game.root->mask};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(root.getChildAt(i), order[static_cast<std::size_t>(i)]) << "child " << i;
    EXPECT_EQ(e.hudLayer->ID, -1);
    EXPECT_EQ(e.hudLayer->layerName, "__hud__");

    // Also fatal when wrong, as the loop reads 32 items by index; a channel's number must equal
    // its place in the list.
    ASSERT_EQ(e.channels->size(), 32u);
    for (int n = 0; n < 32; ++n) EXPECT_EQ(e.channels->items[static_cast<std::size_t>(n)]->channelNum, n);

    EXPECT_EQ(Engine::get(), &e);
    EXPECT_EQ(com::quorbel::behavior::Script::state().engine, &e);
    EXPECT_EQ(game.gameLoads, 1);
    // The test names no scene, so 900 comes from the game the fixture sets up. The pointer is
    // checked first because the next line reads through it.
    ASSERT_TRUE(e.scene);
    EXPECT_EQ(e.scene->ID, 900);
    EXPECT_EQ(e.sceneToEnter, 900);
    EXPECT_TRUE(e.sceneInitialized);
    EXPECT_TRUE(Engine::state().started);
    EXPECT_EQ(e.lastTime, 234.0);  // the clock's origin is where the test set it
    EXPECT_EQ(e.gameAttributes.get("HP").asInt(), 10);
    EXPECT_TRUE(e.g);
    // The first scene is fully entered by the time start() returns, so neither transition is left
    // pending.
    EXPECT_FALSE(e.leave);
    EXPECT_FALSE(e.enter);
    EXPECT_EQ(Engine::state().screenWidth, 480);
    // 216 is half of the 432 high screen.
    EXPECT_EQ(Engine::state().screenHeightHalf, 216);
    EXPECT_FALSE(root.getMouseEnabled());
    EXPECT_FALSE(root.getMouseChildren());

    EXPECT_TRUE(e.isAttached());
    for (const char* type : {Event::ENTER_FRAME, Event::ACTIVATE, Event::DEACTIVATE, Event::RESIZE}) {
        EXPECT_TRUE(game.stage.hasEventListener(type)) << type;
    }
    // Leaving the game takes the handlers along.
    game.engine.reset();
    // The stage outlives the engine here. A handler left on it would be called for a destroyed
    // object at the next event.
    for (const char* type : {Event::ENTER_FRAME, Event::ACTIVATE, Event::DEACTIVATE, Event::RESIZE}) {
        EXPECT_FALSE(game.stage.hasEventListener(type)) << type;
    }
    // The reference e is dangling after the reset, so from there on the test looks at nothing but
    // the stage and the statics.
    EXPECT_EQ(Engine::get(), nullptr);
    EXPECT_EQ(Engine::state().debugDrawer, nullptr);
}

// When a constructor throws, C++ does not run that object's destructor. What the engine had
// already published about itself by then, such as the static pointers and the stage listeners,
// therefore has to be undone on the failure path as well.
TEST(EngineStart, AFailingStartLeavesNothingPointingAtTheEngine) {
    EngineGame game;
    // Replaced after the fixture is built and before start(), which is what calls it.
    com::quorbel::EngineData::state().loadGame = [] { throw std::runtime_error("no game"); };
    EXPECT_THROW(game.start(), std::runtime_error);
    EXPECT_EQ(Engine::get(), nullptr);
    EXPECT_EQ(com::quorbel::behavior::Script::state().engine, nullptr);
    EXPECT_FALSE(game.stage.hasEventListener(Event::ENTER_FRAME));
    EXPECT_FALSE(game.stage.hasEventListener(Event::ACTIVATE));
}

// 321.9 gives 321 and a half of 160, and 99.5 gives 99 and a half of 49. Rounding would give 322
// and 161, and 100 and 50, so the four screen values together tell the two apart.
TEST(EngineStart, ScreenSizesTruncateAndTheSceneSizeIsTheScenes) {
    EngineGame game;
    game.root->logicalWidth = 321.9;
    game.root->logicalHeight = 99.5;
    // The scene differs from the screen in both directions, wider and higher, so a scene size
    // copied from the screen would show.
    game.addScene(900, 640, 200);
    game.start();
    auto& s = Engine::state();
    EXPECT_EQ(s.screenWidth, 321);
    EXPECT_EQ(s.screenHeight, 99);
    EXPECT_EQ(s.screenWidthHalf, 160);
    EXPECT_EQ(s.screenHeightHalf, 49);
    EXPECT_EQ(s.sceneWidth, 640);
    EXPECT_EQ(s.sceneHeight, 200);
}

// ---- [scenes] ----

TEST(EngineScenes, MinusOneAndUnknownIdsLoadTheConfiguredScene) {
    for (std::int32_t asked : {-1, 12345}) {
        SCOPED_TRACE(asked);
        EngineGame game;
        // Set before start(), so 901 is the first scene as well as the fallback for the switch
        // that follows.
        Config::state().initSceneID = 901;
        Engine& e = game.start();
        e.switchScene(asked);
        // switchScene leaves the engine in transition; the frame lets the change of scene take
        // place before the checks.
        game.frame();
        ASSERT_TRUE(e.scene);
        EXPECT_EQ(e.scene->ID, 901);
        // The id asked for is kept as it was, even though another scene was loaded. Code that
        // needs the scene really running must read scene->ID.
        EXPECT_EQ(e.sceneToEnter, asked);
        EXPECT_TRUE(e.sceneInitialized);
        // 100 is the width of scene 901, so the static sizes follow the scene that was loaded and
        // not the one asked for.
        EXPECT_EQ(Engine::state().sceneWidth, 100);
    }
}

// A missing scene does not throw out of start(): the engine object survives, reports the problem
// and stops taking frames. Callers must look at sceneInitialized to learn whether the load worked.
TEST(EngineScenes, NeitherTheSceneNorTheConfiguredOneStopsTheEngine) {
    EngineGame game;
    testsupport::TraceRecorder trace;
    // The first scene and the fallback are both 7 here, and the scene table is emptied next, so
    // neither look-up can succeed.
    Config::state().initSceneID = 7;
    GameModel::get().scenes.clear();
    // The message goes to two places, the trace and standard output, and the capture must be
    // running before start() to catch the second.
    testing::internal::CaptureStdout();
    Engine& e = game.start();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(trace.has("Could not load scene: 7"));
    EXPECT_NE(out.find("Error : Could not load scene: 7\n"), std::string::npos);
    EXPECT_FALSE(e.sceneInitialized);
    EXPECT_FALSE(e.scene);
    // No more frames; focus and resize still reach the engine.
    EXPECT_FALSE(game.stage.hasEventListener(Event::ENTER_FRAME));
    EXPECT_TRUE(game.stage.hasEventListener(Event::ACTIVATE));
    // Only the tables made before the look-up exist.
    EXPECT_TRUE(e.tasks);
    EXPECT_TRUE(e.collisionPairs);
    EXPECT_FALSE(e.groups);
    EXPECT_FALSE(e.behaviors);
}

// As in the program: the engine is made during a frame of the application's loop.
TEST(EngineScenes, AMissingSceneEndsTheApplicationWithStatusMinusOne) {
    // The fixture is declared before the application, so the application and its window are
    // destroyed first. That order is why the engine is released by hand at the end.
    EngineGame game;
    GameModel::get().scenes.clear();
    platform::app::Application app(true);
    // The loop and the engine then read the same test clock.
    app.setClock(&game.clock);
    game.root->window = &app.createWindow(platform::app::WindowAttributes());
    // A safety stop: if the engine failed to end the application, the loop would finish after five
    // frames instead of hanging. The frame count of 1 below shows that the limit was not what
    // ended it.
    app.setFrameLimit(5);
    // The listener is kept in a variable because the same object is needed to remove it again. The
    // check on game.engine keeps later frames from starting a second engine.
    auto make = platform::events::makeListener([&](Event&) {
        if (!game.engine) game.start();
    });
    game.stage.addEventListener(Event::ENTER_FRAME, make);
    testing::internal::CaptureStdout();
    // The engine is created inside this call, so its request to end with -1 reaches a loop that is
    // already running and comes back as the return value.
    const int status = app.exec(game.stage);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, -1);
    EXPECT_EQ(app.getFrameCount(), 1);
    game.stage.removeEventListener(Event::ENTER_FRAME, make);
    // Must happen while app still exists, since the engine holds on to the window through its
    // root.
    game.engine.reset();
    app.setClock(nullptr);
}

TEST(EngineStart, ListensToTheWindowUntilItGoes) {
    EngineGame game;
    platform::app::Application app(true);
    platform::app::Window& window = app.createWindow(platform::app::WindowAttributes());
    // The window has to be in place before start(), which is when the engine adds its listeners to
    // it.
    game.root->window = &window;
    game.start();
    using platform::app::Window;
    for (const char* type : {Window::RESTORE, Window::MAXIMIZE, Window::FULL_SCREEN}) {
        EXPECT_TRUE(window.hasEventListener(type)) << type;
    }
    // game.engine still owns the engine at this point, so the window listeners must go through the
    // reset itself and not through the destructor.
    Engine::resetStatics();
    // (The application keeps a full-screen listener of its own.)
    for (const char* type : {Window::RESTORE, Window::MAXIMIZE}) {
        EXPECT_FALSE(window.hasEventListener(type)) << type;
    }
    game.engine.reset();
}

TEST(EngineScenes, AnErrorWhileLoadingStopsTheEngineNamingTheScene) {
    EngineGame game;
    testsupport::TraceRecorder trace;
    // The scene lists atlas 5, so that loading it calls the loadAtlas hook replaced on the next
    // line.
    game.addScene(900, 480, 432, {5});
    com::quorbel::EngineData::state().loadAtlas = [](std::int32_t) { throw std::runtime_error("bad atlas"); };
    testing::internal::CaptureStdout();
    Engine& e = game.start();
    const std::string out = testing::internal::GetCapturedStdout();
    // The text is that of a missing scene with the error's own message added after a second colon,
    // so the two causes can be told apart.
    EXPECT_TRUE(trace.has("Could not load scene: 900: bad atlas"));
    EXPECT_NE(out.find("Error : Could not load scene: 900: bad atlas"), std::string::npos);
    EXPECT_FALSE(e.sceneInitialized);
    EXPECT_FALSE(game.stage.hasEventListener(Event::ENTER_FRAME));
}

// Three scenes are entered in turn. The recorded calls show the order of unloading and loading,
// and loadedAtlases shows the result, so a change that gives the right set in the wrong order
// still fails.
TEST(EngineScenes, AtlasesNotNeededGoBeforeNewOnesLoad) {
    EngineGame game;
    auto& model = GameModel::get();
    using com::quorbel::models::Atlas;
    for (int id : {1, 2, 3}) model.atlases[id] = std::make_shared<Atlas>(id, false, std::vector<int>{});
    model.atlases[9] = std::make_shared<Atlas>(9, true, std::vector<int>{});
    game.addScene(902, 480, 432, {1, 2});
    game.addScene(903, 480, 432, {2, 3});
    // The trailing true makes the scene keep what is loaded. 904 lists just atlas 1, yet entering
    // it neither loads 1 nor unloads 2.
    game.addScene(904, 480, 432, {1}, true);
    Config::state().initSceneID = 902;
    Engine& e = game.start();
    // Reads the table afresh at each call; the ids come out in the table's key order, which is
    // ascending in the expected lists.
    auto loaded = [&] {
        std::vector<int> ids;
        for (const auto& [id, value] : *e.loadedAtlases) ids.push_back(id);
        return ids;
    };
    // Atlas 9 is active from the start and kept in every scene.
    EXPECT_EQ(game.atlasCalls, (std::vector<std::string>{"Load Atlas: 1", "Load Atlas: 2", "Load Atlas: 9"}));
    EXPECT_EQ(loaded(), (std::vector<int>{1, 2, 9}));

    // Cleared so that the next check sees the calls of this switch alone.
    game.atlasCalls.clear();
    e.switchScene(903);
    game.frame();
    // From {1, 2} to {2, 3}: 1 is no longer needed and goes first, 3 is loaded after it, and 2,
    // wanted by both scenes, causes no call at all.
    EXPECT_EQ(game.atlasCalls, (std::vector<std::string>{"Unload Atlas: 1", "Load Atlas: 3"}));
    EXPECT_EQ(loaded(), (std::vector<int>{2, 3, 9}));

    // Retained: nothing changes but what is queued; queued both ways ends unloaded.
    game.atlasCalls.clear();
    // The queues hold 3 and 5 to unload, and 5 and 6 to load. Atlas 3 is loaded, so it is
    // unloaded; 5 drops out of the loads and, not being loaded, needs no unload call either; 6 is
    // loaded. {2, 3, 9} therefore becomes {2, 6, 9}.
    e.atlasesToUnload->set(3, 3);
    e.atlasesToLoad->set(5, 5);
    e.atlasesToUnload->set(5, 5);
    e.atlasesToLoad->set(6, 6);
    // Keeps the old queue alive, so a new one cannot reuse its address and the inequality below
    // means something.
    auto queued = e.atlasesToLoad;
    e.switchScene(904);
    game.frame();
    EXPECT_EQ(game.atlasCalls, (std::vector<std::string>{"Unload Atlas: 3", "Load Atlas: 6"}));
    EXPECT_EQ(loaded(), (std::vector<int>{2, 6, 9}));
    // The switch puts new tables in place of the used ones. A pointer to a queue kept across a
    // scene change no longer reaches the engine's queue.
    EXPECT_NE(e.atlasesToLoad, queued);
    EXPECT_TRUE(e.atlasesToLoad->empty());
    EXPECT_TRUE(e.atlasesToUnload->empty());
}

TEST(EngineScenes, TheRegionsGroupReplacesAGameGroupOfItsIdOrName) {
    EngineGame game;
    // Two clashes with the engine's own group, which has id -2 and the name Regions: one game
    // group has its id, another its name.
    GameModel::get().groups = {{-2, "Fake"}, {4, "Regions"}, {5, "Players"}};
    Engine& e = game.start();
    EXPECT_EQ(e.groups->get(-2)->name, "Regions");
    EXPECT_EQ(e.reverseGroups->get("Regions")->ID, -2);
    // The game's group 4 loses the look-up by name but stays reachable by id, so the two tables
    // need not mirror each other.
    EXPECT_EQ(e.groups->get(4)->name, "Regions");
    EXPECT_EQ(e.groups->get(5)->name, "Players");
    EXPECT_EQ(e.reverseGroups->get("Players")->ID, 5);
}

TEST(EngineScenes, PhysicsWorldAndDebugDrawer) {
    EngineGame game;
    // Set before start() because the debug drawer takes its scale when it is made.
    Engine::state().SCALE = 2;
    auto scene = game.addScene(900, 480, 432);
    scene->gravityX = 1.5;
    scene->gravityY = -9.5;
    Engine& e = game.start();
    ASSERT_TRUE(e.world);
    EXPECT_FLOAT_EQ(e.world->GetGravity().x, 1.5f);
    EXPECT_FLOAT_EQ(e.world->GetGravity().y, -9.5f);
    // Box2D starts a world with sleeping and continuous physics on, so the engine has to switch
    // both off. Changing either alters how existing games behave.
    EXPECT_FALSE(e.world->GetAllowSleeping());
    EXPECT_FALSE(e.world->GetContinuousPhysics());
    EXPECT_TRUE(e.world->GetWarmStarting());
    EXPECT_EQ(e.gravityX, 1.5);
    EXPECT_EQ(e.gravityY, -9.5);
    auto* drawer = Engine::state().debugDrawer;
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->graphics, e.debugLayer->getGraphics().get());
    // The line stays 3 wide although SCALE is 2; the drawer tested on its own below has the same
    // width.
    EXPECT_EQ(drawer->lineThickness, 3.0);
    // Ten times the SCALE of 2 set above, so world units and zoom are combined in one factor.
    EXPECT_EQ(drawer->drawScale, 20.0);
    EXPECT_EQ(drawer->fillAlpha, 0.0);
    EXPECT_EQ(drawer->GetFlags(), b2Draw::e_shapeBit | b2Draw::e_jointBit);

    // The world draws through it, scaled, into the debug layer.
    b2BodyDef def;
    def.position.Set(1, 1);
    b2Body* body = e.world->CreateBody(&def);
    b2PolygonShape box;
    // SetAsBox takes half sizes: the box is 1 x 1 and spans 0.5 to 1.5 on both axes around the
    // body at (1, 1).
    box.SetAsBox(0.5f, 0.5f);
    body->CreateFixture(&box, 1);
    e.world->DebugDraw();
    const auto bounds = e.debugLayer->getGraphics()->getBounds();
    // The camera actor's 2 x 2 sensor at (0, 0) is drawn too and gives the left edge.
    EXPECT_NEAR(bounds.x, -2 - 1.5, 1e-6);                  // -0.1 x 20, less half the line
    EXPECT_NEAR(bounds.x + bounds.width, 30 + 1.5, 1e-6);  // (1 + 0.5) x 20, plus half the line
}

TEST(EngineDebugDraw, DrawsScaledInTheShapesColourAndFillsOnlyWithAFillAlpha) {
    using Op = platform::display::Graphics::Op;
    platform::display::Graphics graphics;
    com::quorbel::EngineDebugDraw draw(&graphics);
    draw.drawScale = 10;
    const b2Vec2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    draw.DrawSolidPolygon(square, 4, b2Color(1, 0.5f, 0));
    // front() on an empty list is undefined behaviour, so the test stops here if nothing was
    // drawn.
    ASSERT_FALSE(graphics.getCommands().empty());
    const auto& style = graphics.getCommands().front();
    EXPECT_EQ(style.op, Op::LINE_STYLE);
    EXPECT_EQ(style.v[0], 3.0);
    // The green part 0.5 has to become 0x80: 0.5 x 255 is 127.5, rounded up to 128. Cutting it off
    // would give 0x7F.
    EXPECT_EQ(style.color, 0xFF8000u);
    // fillAlpha has not been touched yet, so even the solid variant draws an outline without a
    // fill.
    for (const auto& command : graphics.getCommands()) EXPECT_NE(command.op, Op::BEGIN_FILL);
    // One unit at scale 10 is 10 wide, and the line of 3 adds half its width on both sides, giving
    // 13.
    EXPECT_EQ(graphics.getBounds().width, 10 + 3);

    graphics.clear();
    draw.fillAlpha = 0.5;
    draw.DrawSolidCircle(b2Vec2(2, 2), 1, b2Vec2(1, 0), b2Color(0, 0, 1));
    // With an alpha above zero the fill has to open before the outline is drawn, so it is now the
    // first command, and its first value is the alpha.
    EXPECT_EQ(graphics.getCommands().front().op, Op::BEGIN_FILL);
    EXPECT_EQ(graphics.getCommands().front().v[0], 0.5);
    // The circle's left edge is (2 - 1) x 10 = 10, less half the line width.
    EXPECT_NEAR(graphics.getBounds().x, 10 - 1.5, 1e-9);

    // Without a target it draws nothing and does not fail.
    com::quorbel::EngineDebugDraw detached(nullptr);
    detached.DrawSegment(b2Vec2(0, 0), b2Vec2(1, 1), b2Color(1, 1, 1));
    detached.DrawPoint(b2Vec2(0, 0), 4, b2Color(1, 1, 1));
    detached.DrawTransform(b2Transform(b2Vec2(0, 0), b2Rot(0)));
}

TEST(EngineScenes, PhysicsModeOneMakesNoWorldButCopiesGravity) {
    EngineGame game;
    // Read while the engine starts, so it must be set before start().
    Config::state().physicsMode = 1;
    auto scene = game.addScene(900, 480, 432);
    scene->gravityY = 4;
    Engine& e = game.start();
    EXPECT_TRUE(Engine::state().NO_PHYSICS);
    EXPECT_FALSE(e.world);
    EXPECT_EQ(Engine::state().debugDrawer, nullptr);
    EXPECT_EQ(e.gravityY, 4.0);
    // Clean-up has to cope with a scene that had no world and no debug drawer.
    e.cleanup();
    EXPECT_FALSE(e.scene);
}

// ---- [cleanup] ----

// Counts its destructions, as the pool and actor-table steps must not repeat one.
class CountingActor : public com::quorbel::models::Actor {
public:
    void destroy() override {
        // Counted first and then passed on, so the real tear-down still runs and the body can be
        // checked afterwards.
        ++destructions;
        Actor::destroy();
    }
    int destructions = 0;
};

// The scene is filled by hand so that clean-up meets the same actor by several routes and the pool
// in both states. The local shared pointers keep the objects alive once the engine has let go of
// them, which is what allows the checks after the call.
TEST(EngineCleanup, TearsTheSceneDownAndLeavesTheGameWideState) {
    EngineGame game;
    Engine& e = game.start();
    auto hud = e.hudLayer;
    auto channels = e.channels;
    auto deferred = e.actorsToCreateInNextScene;
    auto behaviors = e.behaviors;

    // An actor with a body and a joint in the world, one recycled and one destroyed in the pool.
    auto live = std::make_shared<CountingActor>();
    b2BodyDef def;
    // The world owns the body and the actor merely points at it, so the pointer must be cleared
    // before or along with the world.
    live->body = e.world->CreateBody(&def);
    b2Body* other = e.world->CreateBody(&def);
    b2DistanceJointDef joint;
    // Box2D destroys a body's joints together with the body, so clean-up must not touch this joint
    // again after live's body has gone.
    joint.Initialize(live->body, other, b2Vec2(0, 0), b2Vec2(1, 0));
    e.world->CreateJoint(&joint);
    // The actor is listed here and again by type below, so a clean-up that destroyed what it found
    // in both tables would count 2.
    e.allActors->set(1, live);
    auto typeList = std::make_shared<com::quorbel::utils::ObjectList<com::quorbel::ActorPtr>>();
    typeList->push(live);
    e.actorsOfType->set(3, typeList);
    auto pooled = std::make_shared<CountingActor>();
    auto spent = std::make_shared<CountingActor>();
    // Marks the pooled actor as already destroyed; clean-up must empty it out of the pool without
    // calling destroy() again.
    spent->destroyed = true;
    auto pool = std::make_shared<com::quorbel::utils::ObjectList<com::quorbel::ActorPtr>>();
    pool->push(pooled);
    pool->push(spent);
    e.recycledActorsOfType->set(3, pool);
    e.master->addChild(std::make_shared<platform::display::Sprite>());
    hud->actorContainer->addChild(std::make_shared<platform::display::Sprite>());
    e.debugLayer->getGraphics()->drawRect(0, 0, 5, 5);
    // A static reference, which would keep an actor of the old scene alive into the next one if
    // clean-up left it.
    com::quorbel::behavior::Script::state().lastCreatedActor = live;

    e.cleanup();

    EXPECT_EQ(live->destructions, 1);
    EXPECT_EQ(live->body, nullptr);
    EXPECT_EQ(pooled->destructions, 1);
    EXPECT_EQ(spent->destructions, 0);
    EXPECT_TRUE(typeList->empty());
    EXPECT_TRUE(pool->empty());
    EXPECT_EQ(e.master->getNumChildren(), 0);
    EXPECT_EQ(hud->actorContainer->getNumChildren(), 0);
    EXPECT_TRUE(e.debugLayer->getGraphics()->isEmpty());
    EXPECT_TRUE(behaviors->destroyed);
    // Unlike the tables below, the manager is destroyed but stays in its field, so later code can
    // still reach a manager that is marked destroyed.
    EXPECT_EQ(e.behaviors, behaviors);
    EXPECT_FALSE(com::quorbel::behavior::Script::state().lastCreatedActor);

    EXPECT_FALSE(e.world);
    EXPECT_FALSE(e.camera);
    EXPECT_FALSE(e.scene);
    EXPECT_FALSE(e.hasKeyPressedListeners);
    // Pairs of name and state, so a failure tells which table survived. The listener lists are
    // script values and are asked with isNull(); the others are pointers.
    const std::vector<std::pair<const char*, bool>> dropped = {
        {"actorsOfType", !e.actorsOfType},
        {"recycledActorsOfType", !e.recycledActorsOfType},
        {"layers", !e.layers},
        {"layersByName", !e.layersByName},
        {"interactiveLayers", !e.interactiveLayers},
        {"backgroundLayers", !e.backgroundLayers},
        {"actorsPerLayer", !e.actorsPerLayer},
        {"layersToDraw", !e.layersToDraw},
        {"dynamicTiles", !e.dynamicTiles},
        {"animatedTiles", !e.animatedTiles},
        {"regions", !e.regions},
        {"terrainRegions", !e.terrainRegions},
        {"joints", !e.joints},
        {"groups", !e.groups},
        {"reverseGroups", !e.reverseGroups},
        {"allActors", !e.allActors},
        {"tasks", !e.tasks},
        {"collisionPairs", !e.collisionPairs},
        {"disableCollisionList", !e.disableCollisionList},
        {"whenUpdatedListeners", e.whenUpdatedListeners.isNull()},
        {"whenKeyPressedListeners", e.whenKeyPressedListeners.isNull()},
        {"soundListeners", !e.soundListeners},
        {"collisionListeners", e.collisionListeners.isNull()},
    };
    for (const auto& [name, isNull] : dropped) EXPECT_TRUE(isNull) << name;

    EXPECT_EQ(e.hudLayer, hud);
    EXPECT_EQ(e.channels, channels);
    // Actors queued for the next scene must outlast this one, so their list is the same object as
    // before.
    EXPECT_EQ(e.actorsToCreateInNextScene, deferred);
    // Index 2 is the place the HUD layer had after the start: it is emptied, not taken out and
    // added again.
    EXPECT_EQ(game.root->getChildAt(2), hud);
    // A second clean-up (nothing loaded) is harmless.
    e.cleanup();
}

TEST(EngineCleanup, ActorScriptsStartInPlacementOrderOnce) {
    struct Starter : com::quorbel::models::Actor {
        Starter(std::vector<int>& log, int id) : log(log) { ID = id; }
        void initScripts() override { log.push_back(ID); }
        std::vector<int>& log;
    };
    testsupport::BareEngine t;
    std::vector<int> log;
    t.engine->actorsToCreate = std::make_shared<com::quorbel::utils::ObjectList<com::quorbel::ActorPtr>>();
    // The ids are neither ascending nor descending, so a list sorted by id would not pass for
    // placement order.
    for (int id : {3, 1, 2}) t.engine->actorsToCreate->push(std::make_shared<Starter>(log, id));
    t.engine->initActorScripts();
    EXPECT_EQ(log, (std::vector<int>{3, 1, 2}));
    // Dropping the list is what makes the second call do nothing: the scripts are not started
    // twice.
    EXPECT_FALSE(t.engine->actorsToCreate);
    t.engine->initActorScripts();
    EXPECT_EQ(log.size(), 3u);
}

// ---- [reload] ----

TEST(EngineReload, TheOldEngineIsCleanedAndSilencedAndTheStaticsReset) {
    EngineGame game;
    Engine& old = game.start();
    // Stands in for a playing sound; the reset has to stop the channels as well as clean the
    // scene.
    old.channels->items[3]->currentClip = std::make_shared<platform::core::Object>();
    auto& s = Engine::state();
    // These values differ from the defaults, to show which statics the reset touches. SCALE,
    // cameraX and paddingTop go back, while limitCameraToScene and inFocus keep the false set
    // here.
    s.limitCameraToScene = false;
    s.inFocus = false;
    s.SCALE = 2;
    s.cameraX = 7;
    s.paddingTop = 4;
    // Holding the old object ensures that the new one has another address.
    auto events = s.events;

    Engine::resetStatics();

    EXPECT_FALSE(old.scene);
    EXPECT_FALSE(old.world);
    EXPECT_FALSE(old.sceneInitialized);
    EXPECT_FALSE(old.channels->items[3]->currentClip);
    EXPECT_FALSE(old.isAttached());
    EXPECT_FALSE(game.stage.hasEventListener(Event::ENTER_FRAME));
    EXPECT_FALSE(game.stage.hasEventListener(Event::RESIZE));
    EXPECT_EQ(Engine::get(), nullptr);
    EXPECT_EQ(s.ngID, std::optional<std::string>(""));
    EXPECT_EQ(s.ngKey, std::optional<std::string>(""));
    ASSERT_TRUE(s.events);
    EXPECT_NE(s.events, events);
    EXPECT_FALSE(s.limitCameraToScene);
    EXPECT_FALSE(s.inFocus);
    EXPECT_EQ(s.SCALE, 1.0);
    EXPECT_EQ(s.cameraX, 0.0);
    EXPECT_EQ(s.paddingTop, 0);
    EXPECT_EQ(s.stage, nullptr);

    // Only the new engine gets the frames.
    s.stage = &game.stage;
    // The reset cleared the stage pointer, so it is set again first; the new engine adds its
    // listeners to that stage.
    auto fresh = std::make_shared<Engine>(game.root.get());
    EXPECT_TRUE(game.stage.hasEventListener(Event::ENTER_FRAME));
    fresh.reset();
    // The old engine is still alive in game.engine. No listener remaining after fresh has gone
    // proves that the old one was not listening any more.
    EXPECT_FALSE(game.stage.hasEventListener(Event::ENTER_FRAME));
}

// ---- [by name] ----

TEST(EngineByName, FieldsStaticsAndOperationsAreReachable) {
    EngineGame game;
    Engine& e = game.start();
    const auto* info = ClassRegistry::find("com.quorbel.Engine");
    ASSERT_NE(info, nullptr);
    // Registration mistakes are collected and not thrown, so they have to be asked for.
    EXPECT_TRUE(ClassRegistry::global().problems().empty());
    EXPECT_FALSE(info->canCreate());
    Dynamic self(game.engine);
    EXPECT_EQ(platform::core::classOf(self), info);

    platform::core::setMember(self, "zoomMultiplier", 2.5);
    EXPECT_EQ(e.zoomMultiplier, 2.5);
    EXPECT_EQ(platform::core::getMember(self, "sceneToEnter").asInt(), 900);
    EXPECT_EQ(platform::core::getMember(self, "scene").getObjectAs<com::quorbel::models::Scene>(), e.scene);
    EXPECT_EQ(platform::core::getMember(self, "root").getObjectAs<testsupport::TestRoot>(), game.root);
    // This game does have a Box2D world natively, but by name it reads as null because scripts
    // have no value for it.
    EXPECT_TRUE(platform::core::getMember(self, "world").isNull());
    EXPECT_EQ(info->getStatic("engine").getObjectAs<Engine>(), game.engine);
    // Objects no one shares are reached by address.
    EXPECT_EQ(info->getStatic("stage").objectPointer(), &game.stage);
    // A whole number is stored here and 3.0 read back, so setting by name converts to the field's
    // own type.
    info->setStatic("SCALE", 3);
    EXPECT_EQ(Engine::state().SCALE, 3.0);
    info->setStatic("ngID", "x");
    EXPECT_EQ(Engine::state().ngID, std::optional<std::string>("x"));
    EXPECT_EQ(info->getStatic("INTERNAL_SHIFT").getString(), "iSHIFT");

    // Optional arguments left out take the operation's defaults.
    testsupport::TraceRecorder trace;
    // Just the scene id is given; the two transitions are the arguments left out.
    platform::core::DynamicArray args{901};
    platform::core::callMember(self, "switchScene", args);
    EXPECT_TRUE(trace.has("Switching to scene 901"));
    platform::core::DynamicArray none;
    // True because the switch has been asked for and no frame has run to finish it.
    EXPECT_TRUE(platform::core::callMember(self, "isTransitioning", none).getBool());
    EXPECT_THROW(platform::core::callMember(self, "getJoint", args), platform::core::ScriptError);

    ASSERT_NE(info->note("getLayer"), nullptr);
    EXPECT_TRUE(info->isDeprecated("getLayer"));
    EXPECT_EQ(info->note("getLayer")->text, "Use getLayerById or getLayerByName");
    EXPECT_FALSE(info->isDeprecated("getLayerById"));
}

// Scripts started by the first scene run inside the constructor, before anyone shares the engine.
TEST(EngineByName, AnEngineNoOneSharesIsStillReachable) {
    testsupport::TestRoot root;
    // On the stack, with no shared pointer owning it, so the registry cannot hand out shared
    // ownership and has to give the bare address.
    Engine bare(&root, Engine::Bare{});
    const auto* info = ClassRegistry::find("com.quorbel.Engine");
    Dynamic self = info->getStatic("engine");
    // Fatal when wrong, since the next line writes through this value.
    ASSERT_EQ(self.objectPointer(), &bare);
    platform::core::setMember(self, "acc", 4);
    EXPECT_EQ(bare.acc, 4.0);
    platform::core::DynamicArray none;
    EXPECT_FALSE(platform::core::callMember(self, "isTransitioning", none).getBool());
}

// The names of the engine's data model, each readable by name (and writable unless it has no
// value in the scripting world).
TEST(EngineByName, EveryFieldAndStaticIsRegistered) {
    const auto* info = ClassRegistry::find("com.quorbel.Engine");
    ASSERT_NE(info, nullptr);
    for (const char* name :
         {"engine", "STEP_SIZE", "MS_PER_SEC", "ITERATIONS", "physicsScale", "NO_PHYSICS", "DEBUG_DRAW", "debugDrawer",
          "debug", "SCALE", "IMG_BASE", "stage", "movieClip", "landscape", "screenWidth", "screenHeight",
          "screenWidthHalf", "screenHeightHalf", "sceneWidth", "sceneHeight", "screenScaleX", "screenScaleY",
          "unzoomedScaleX", "unzoomedScaleY", "screenOffsetX", "screenOffsetY", "cameraX", "cameraY",
          "limitCameraToScene", "paddingLeft", "paddingRight", "paddingTop", "paddingBottom", "elapsedTime",
          "totalElapsedTime", "timeScale", "paused", "started", "inFocus", "events", "INTERNAL_SHIFT", "INTERNAL_CTRL",
          "DOODAD", "ngID", "ngKey", "checkedWideScreen", "isStandardIOS", "isExtendedIOS", "isIPhone6",
          "isIPhone6Plus", "isIPhoneX", "isIPhoneXMax", "isIPhoneXR", "isTabletIOS", "resetStatics"}) {
        // Not fatal, so one run reports the full set of missing names.
        EXPECT_TRUE(info->hasStatic(name)) << name;
    }
    for (const char* name :
         {"zoomMultiplier", "isHUDZoomable", "world", "gravityX", "gravityY", "physicalWidth", "physicalHeight",
          "scene", "sceneToEnter", "sceneInitialized", "leave", "enter", "root", "colorLayer", "master", "hudLayer",
          "transitionLayer", "debugLayer", "shaderLayer", "shaders", "shader", "maskLayer", "g", "stats", "groups",
          "reverseGroups", "allActors", "nextID", "actorsPerLayer", "actorsOfType", "recycledActorsOfType",
          "actorsToCreate", "actorsToCreateInNextScene", "layers", "layersByName", "interactiveLayers",
          "backgroundLayers", "topLayer", "bottomLayer", "middleLayer", "layersToDraw", "dynamicTiles",
          "animatedTiles", "regions", "terrainRegions", "joints", "camera", "behaviors", "tasks", "collisionPairs",
          "disableCollisionList", "gameAttributes", "channels", "loadedAtlases", "atlasesToLoad", "atlasesToUnload",
          "shakeTimer", "shakeIntensity", "isShaking", "lastTime", "acc", "mx", "my", "keyPollOccurred",
          "tileUpdated", "isFullScreen", "ignoreResize", "whenKeyPressedListeners", "hasKeyPressedListeners",
          "whenAnyKeyPressedListeners", "whenAnyKeyReleasedListeners", "whenAnyGamepadPressedListeners",
          "whenAnyGamepadReleasedListeners", "whenTypeGroupCreatedListeners", "whenTypeGroupDiesListeners",
          "typeGroupPositionListeners", "collisionListeners", "soundListeners", "channelListeners",
          "whenUpdatedListeners", "whenDrawingListeners", "whenMousePressedListeners", "whenMouseReleasedListeners",
          "whenMouseMovedListeners", "whenMouseDraggedListeners", "whenPausedListeners", "whenSwipedListeners",
          "whenMTStartListeners", "whenMTDragListeners", "whenMTEndListeners", "whenFocusChangedListeners",
          "fullscreenListeners", "screenSizeListeners", "gameScaleListeners", "nativeListeners"}) {
        EXPECT_TRUE(info->hasField(name)) << name;
    }
}

}  // namespace
