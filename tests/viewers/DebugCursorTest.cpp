// The debug cursor on a bare engine: released arrows step its actor by the scene's tiles (16 px)
// and tell a stand-in overlay once per step; Shift with up or down changes its level only.
#include "../flow/ScreensFixture.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/VActor.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/viewers/Design_686_686_CursorMovement.h"

namespace viewerstest {

// Counts the updates the cursor asks of "Debug Behavior".
class OverlayProbe : public com::quorbel::behavior::SceneScript {
public:
    OverlayProbe() : SceneScript(0, nullptr) {}
    void _customEvent_UpdateViewSGraph() { ++updates; }
    int updates = 0;
};

}  // namespace viewerstest

// The registration lets the probe be attached by its class name and its event be found by the
// string given here. That string must match the event the cursor sends, or the count stays at 0.
ORVINT_REGISTER_CLASS(viewerstest::OverlayProbe, "tests.viewers.OverlayProbe", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<viewerstest::OverlayProbe>(); });
    c.method("_customEvent_UpdateViewSGraph", &viewerstest::OverlayProbe::_customEvent_UpdateViewSGraph);
}

namespace {

using com::quorbel::Engine;
using com::quorbel::Input;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Cursor = scripts::Design_686_686_CursorMovement;

class DebugCursor : public flowtest::ScreensFixture {
protected:
    DebugCursor() {
        // The engine flag and the key controls are set before the cursor's script starts. Each
        // arrow uses the code of its first letter, which only has to differ from the others and
        // from Shift's 16.
        Engine::state().NO_PHYSICS = true;
        Input::define(Engine::state().INTERNAL_SHIFT, {16});
        for (const char* k : {"left", "right", "up", "down"}) Input::define(k, {static_cast<int>(k[0])});
        probe = attach<viewerstest::OverlayProbe>("tests.viewers.OverlayProbe", "Debug Behavior");
        actor = std::make_shared<com::quorbel::models::Actor>();
        actor->setXY(64, 64);
        actor->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        // The cursor is an actor's behavior, not a scene's, so it is built by hand around the
        // actor and added to that actor's own manager. The script exists only after initScript,
        // which is why the cast comes last.
        auto b = std::make_shared<com::quorbel::behavior::Behavior>(
            Dynamic(actor), bare.engine.get(), 686, Cursor::NAME, "scripts.Design_686_686_CursorMovement", true, false,
            com::quorbel::behavior::Behavior::Attributes{}, "actor", false);
        actor->behaviors->add(b);
        b->initScript(true);
        cursor = std::dynamic_pointer_cast<Cursor>(b->script);
        behaviors.push_back(b);
    }
    // Key states are static, and the Shift tests end with the key still down, so everything is
    // released for the next test.
    ~DebugCursor() override {
        for (const char* k : {"left", "right", "up", "down", Engine::state().INTERNAL_SHIFT.c_str()})
            Script::simulateKeyRelease(k);
    }
    // The controls go down and up before the cursor hears of the last release.
    void released(std::initializer_list<const char*> controls) {
        // Several controls are let go before the single keyReleased() call, so one call has to
        // handle them all.
        for (const char* k : controls) {
            Script::simulateKeyPress(k);
            Script::simulateKeyRelease(k);
        }
        cursor->keyReleased();
    }

    std::shared_ptr<viewerstest::OverlayProbe> probe;
    std::shared_ptr<com::quorbel::models::Actor> actor;
    std::shared_ptr<Cursor> cursor;
};

// From (64, 64) one tile is 16: right gives 80, up gives 48. With two arrows both axes move and
// the overlay hears twice; all four cancel out to (64, 64) but still count 4 updates.
TEST_F(DebugCursor, EachReleasedArrowStepsOneTileAndUpdatesTheOverlay) {
    ASSERT_TRUE(cursor);
    struct Case {
        std::initializer_list<const char*> keys;
        double x, y;
        int updates;
    };
    const Case cases[] = {{{"right"}, 80, 64, 1}, {{"left"}, 48, 64, 1}, {{"down"}, 64, 80, 1},
                          {{"up", "right"}, 80, 48, 2}, {{"up", "down", "left", "right"}, 64, 64, 4}};
    for (const auto& c : cases) {
        actor->setXY(64, 64);
        probe->updates = 0;
        released(c.keys);
        EXPECT_EQ(actor->getX(), c.x);
        EXPECT_EQ(actor->getY(), c.y);
        EXPECT_EQ(probe->updates, c.updates);
        EXPECT_EQ(cursor->_XVar, 1);
        // Without these updates the next case would step the old arrows again, as the following
        // test shows.
        Input::update();  // the releases end with the step
        Input::update();
    }
}

// The cursor asks which arrows are released now, not which one caused the call. The first call
// moves up to 48; in the second "up" still counts, giving 32, and "right" adds 80. That makes 1 +
// 2 = 3 updates.
TEST_F(DebugCursor, AnotherReleaseInTheSameStepRepeatsTheFirst) {
    released({"up"});
    released({"right"});
    EXPECT_EQ(actor->getY(), 32) << "up twice";
    EXPECT_EQ(actor->getX(), 80) << "right once";
    EXPECT_EQ(probe->updates, 3);
}

// Shift stays down while the arrows are released. If "down" were handled as well as "up", the two
// would cancel and the level would equal z; it must be exactly one tile depth higher.
TEST_F(DebugCursor, ShiftStepsLevelsOnlyAndUpWinsOverDown) {
    Script::simulateKeyPress(Engine::state().INTERNAL_SHIFT);
    const double z = OrvintEngine::gridActorPosition(2, actor);
    released({"up", "down"});
    EXPECT_EQ(OrvintEngine::gridActorPosition(2, actor), z + OrvintEngine::getTileDimension(2));
    EXPECT_EQ(probe->updates, 0) << "a level step leaves the overlay alone";
}

// On the lab's player (an actor the world places from its VActor, walked by its controller) the
// cursor steps nothing, by tile or by level; each released arrow still updates the overlay.
TEST_F(DebugCursor, OnAnActorTheWorldPlacesOnlyTheOverlayFollows) {
    // Having a VActor in orvintData is what marks the actor as placed by the world; its null
    // arguments do not matter here.
    actor->orvintData = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    const double z = OrvintEngine::gridActorPosition(2, actor);
    released({"up", "right"});
    EXPECT_EQ(actor->getX(), 64);
    EXPECT_EQ(actor->getY(), 64);
    EXPECT_EQ(probe->updates, 2);
    // No Input::update comes between, so the earlier arrows still count as released. The total
    // stays at 2 because with Shift held the overlay is not told.
    Script::simulateKeyPress(Engine::state().INTERNAL_SHIFT);
    released({"up"});
    EXPECT_EQ(OrvintEngine::gridActorPosition(2, actor), z);
    EXPECT_EQ(probe->updates, 2);
}

TEST_F(DebugCursor, PausedOrDisabledNothingMoves) {
    cursor->getWrapper()->enabled = false;
    released({"right"});
    EXPECT_EQ(actor->getX(), 64);
    cursor->getWrapper()->enabled = true;
    // These end the "right" released while disabled, so the paused half starts with fresh input.
    // The overlay count at the end covers both halves.
    Input::update();
    Input::update();
    bare.engine->pause();
    released({"right"});
    EXPECT_EQ(actor->getX(), 64);
    EXPECT_EQ(probe->updates, 0);
    bare.engine->unpause();
}

}  // namespace
