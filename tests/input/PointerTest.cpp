/*
 * Sends mouse and touch events through the stage, reports swipes, and runs Input::update() as the
 * engine's step between them. Mouse buttons raise their flags as the event arrives, and the next
 * step clears the one-step ones. Swipes work the other way round: the gesture only stores a
 * direction, and the step turns it into a flag and a listener call. The tests share Input's static
 * state, which the fixtures enable and one test resets.
 */
#include "InputTestSupport.h"

#include "platform/events/GestureEvent.h"
#include "platform/input/InputTranslator.h"

using namespace input_test;
using platform::events::MouseEvent;
using platform::events::TouchEvent;

namespace {

using Pointer = InputFixture;

TEST_F(Pointer, ButtonsHoldTheirOneStepFlagsForOneStep) {
    const struct {
        const char *down, *up;
        // Pointers to members let one loop run the same sequence over the three buttons.
        bool Input::State::*held;
        bool Input::State::*pressed;
        bool Input::State::*released;
    } buttons[] = {
        {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, &Input::State::mouseDown, &Input::State::mousePressed,
         &Input::State::mouseReleased},
        {MouseEvent::RIGHT_MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_UP, &Input::State::rightMouseDown,
         &Input::State::rightMousePressed, &Input::State::rightMouseReleased},
        {MouseEvent::MIDDLE_MOUSE_DOWN, MouseEvent::MIDDLE_MOUSE_UP, &Input::State::middleMouseDown,
         &Input::State::middleMousePressed, &Input::State::middleMouseReleased},
    };
    auto& s = Input::state();
    for (const auto& b : buttons) {
        mouse(b.down);
        EXPECT_TRUE(s.*b.held && s.*b.pressed) << b.down;
        Input::update();
        EXPECT_TRUE(s.*b.held) << b.down;
        EXPECT_FALSE(s.*b.pressed) << b.down;
        // The button is already held, so a repeated down is no new press.
        mouse(b.down);
        EXPECT_FALSE(s.*b.pressed) << "a second down without an up: " << b.down;
        mouse(b.up);
        EXPECT_TRUE(!(s.*b.held) && s.*b.released) << b.up;
        Input::update();
        EXPECT_FALSE(s.*b.released) << b.up;
        // The release flag does not depend on the held flag, unlike the press flag.
        mouse(b.up);
        EXPECT_TRUE(s.*b.released) << "an up without a down still counts: " << b.up;
    }
}

TEST_F(Pointer, TheWheelKeepsTheLastDeltaOfAStep) {
    auto& s = Input::state();
    EXPECT_FALSE(s.mouseWheel);
    mouse(MouseEvent::MOUSE_WHEEL, 0, 0, 3);
    mouse(MouseEvent::MOUSE_WHEEL, 0, 0, -1);
    // The later delta replaces the earlier one: 3 then -1 leaves -1, not their sum of 2.
    EXPECT_EQ(s.mouseWheelDelta, -1);
    Input::update();
    EXPECT_EQ(s.mouseWheelDelta, 0);
    EXPECT_TRUE(s.mouseWheel) << "never cleared by a step";
}

TEST_F(Pointer, ThePositionIsInTheRootsPixelsAndSampledByTheStep) {
    auto& es = Engine::state();
    es.screenOffsetX = 40;
    es.screenScaleX = 2;
    es.screenScaleY = 2;
    // The stage position has the screen offset taken off and is then divided by the scale: x is
    // (140 - 40) / 2 = 50, and y, with no offset set, is 30 / 2 = 15.
    mouse(MouseEvent::MOUSE_MOVE, 140, 30);
    EXPECT_EQ(Input::state().mouseX, 0) << "motion does not move it";
    Input::update();
    EXPECT_DOUBLE_EQ(Input::state().mouseX, 50);
    EXPECT_DOUBLE_EQ(Input::state().mouseY, 15);
}

// A move and a press in one frame, before the step that handles them: the press is taken where
// the pointer went, not where the last step left it. A release and motion alone wait for the step.
TEST_F(Pointer, APressTakesThePositionThePointerHasAsItGoesDown) {
    auto& es = Engine::state();
    es.screenOffsetX = 40;
    es.screenScaleX = 2;
    es.screenScaleY = 2;
    const struct {
        const char *down, *up;
    } buttons[] = {
        {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP},
        {MouseEvent::RIGHT_MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_UP},
        {MouseEvent::MIDDLE_MOUSE_DOWN, MouseEvent::MIDDLE_MOUSE_UP},
    };
    auto& s = Input::state();
    double x = 100;
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.down);
        // Each button gets its own position, so a value left by the previous one cannot pass. The
        // first press at 120 gives (120 - 40) / 2 = 40, and its release at 130 shows as 45 only
        // after the step.
        x += 20;
        mouse(MouseEvent::MOUSE_MOVE, x, 30);
        mouse(b.down, x, 30);
        EXPECT_DOUBLE_EQ(s.mouseX, (x - 40) / 2);
        EXPECT_DOUBLE_EQ(s.mouseY, 15);
        Input::update();
        mouse(MouseEvent::MOUSE_MOVE, x + 10, 50);
        mouse(b.up, x + 10, 50);
        EXPECT_DOUBLE_EQ(s.mouseX, (x - 40) / 2) << "a release waits for the step";
        Input::update();
        EXPECT_DOUBLE_EQ(s.mouseX, (x + 10 - 40) / 2);
        EXPECT_DOUBLE_EQ(s.mouseY, 25);
    }
    // Four move-and-click pairs, each handled by one step: every click lands where its move went.
    for (const double target : {60.0, 200.0, 90.0, 300.0}) {
        mouse(MouseEvent::MOUSE_MOVE, target, 10);
        mouse(MouseEvent::MOUSE_DOWN, target, 10);
        mouse(MouseEvent::MOUSE_UP, target, 10);
        // The up came before the step, yet the press flag stands: a click that begins and ends
        // within one frame is not lost. For the target 60 the position is (60 - 40) / 2 = 10.
        EXPECT_TRUE(s.mousePressed);
        EXPECT_DOUBLE_EQ(s.mouseX, (target - 40) / 2) << target;
        Input::update();
    }
}

// Directions are 0 left, 1 right, 2 up and 3 down. The larger distance picks the axis, and a tie
// counts as vertical, so (5, -5) is up. A vertical distance of 0 is up as well, which makes (0, 0)
// a swipe up.
TEST_F(Pointer, Swipes) {
    const struct {
        double dx, dy;
        int direction;
        bool Input::State::*flag;
    } cases[] = {
        {5, -5, 2, &Input::State::swipedUp},  {-5, 4, 0, &Input::State::swipedLeft},
        {0, 0, 2, &Input::State::swipedUp},   {1, 9, 3, &Input::State::swipedDown},
        {9, 1, 1, &Input::State::swipedRight},
    };
    e.whenSwipedListeners.push(logger(log, "swiped"));
    auto& s = Input::state();
    for (const auto& c : cases) {
        log.clear();
        Input::onSwipe(c.dx, c.dy);
        EXPECT_EQ(s.swipeDirection, c.direction) << c.dx << "," << c.dy;
        // The step raises the flag, calls the listeners once and sets the direction back to -1.
        // The step after it clears the flag.
        Input::update();
        EXPECT_TRUE(s.*c.flag) << c.dx << "," << c.dy;
        EXPECT_EQ(log, Log{"swiped"});
        EXPECT_EQ(s.swipeDirection, -1);
        Input::update();
        EXPECT_FALSE(s.*c.flag) << "for one step";
    }
    log.clear();
    Input::onSwipe(-5, 0);
    // There is room for one pending direction, so the second swipe overwrites the first before a
    // step has seen it.
    Input::onSwipe(0, 5);
    Input::update();
    EXPECT_TRUE(s.swipedDown && !s.swipedLeft) << "only the last one";
    EXPECT_EQ(log, Log{"swiped"});
}

TEST_F(Pointer, ADragOnTheStageIsRecognisedAsASwipe) {
    // The recogniser times by the clock: a fast drag of 100 px right.
    mouse(MouseEvent::MOUSE_DOWN, 10, 10);
    mouse(MouseEvent::MOUSE_MOVE, 60, 10);
    mouse(MouseEvent::MOUSE_UP, 110, 10);
    // Read before any step, because update() would already have turned the direction into a flag
    // and put -1 back.
    EXPECT_EQ(Input::state().swipeDirection, 1);
}

TEST_F(Pointer, AResetDetachesEveryListener) {
    Input::define("a", {65});
    Input::resetStatics();
    mouse(MouseEvent::MOUSE_DOWN, 10, 10);
    mouse(MouseEvent::MOUSE_MOVE, 60, 10);
    mouse(MouseEvent::MOUSE_UP, 110, 10);
    down(65);
    auto& s = Input::state();
    // An up without a down would still set mouseReleased, so its being false shows that the up
    // listener is gone too, not merely the down one.
    EXPECT_FALSE(s.mouseDown || s.mouseReleased);
    EXPECT_EQ(s.swipeDirection, -1);
    EXPECT_TRUE(s.key.empty());
    EXPECT_EQ(s.joySensitivity, 0.12);
    EXPECT_TRUE(s.controlMap.empty());
    Input::enable();
    mouse(MouseEvent::MOUSE_DOWN, 10, 10);
    EXPECT_TRUE(s.mousePressed) << "enabled again, once";
}

// The base fixture has already enabled Input without forced touch support. Input is therefore
// reset and enabled again after the support is forced, so that the touch listeners and the point
// map are set up.
struct Touches : InputFixture {
    Touches() {
        Input::resetStatics();
        platform::input::InputTranslator::forceTouchSupport(true);
        Engine::state().stage = stage.get();
        Input::enable();
        e.whenMTStartListeners.push(logger(log, "start"));
        e.whenMTDragListeners.push(logger(log, "drag"));
        e.whenMTEndListeners.push(logger(log, "end"));
    }
    // The forced setting is static and would carry over into later tests, such as the one that
    // expects no touch points.
    ~Touches() override { platform::input::InputTranslator::forceTouchSupport(std::nullopt); }
    void touch(const char* type, std::int64_t id) {
        TouchEvent event(type, id, 5, 5);
        stage->dispatchEvent(event);
    }
};

TEST_F(Touches, BeginMovesAndEnd) {
    auto& s = Input::state();
    ASSERT_TRUE(s.multiTouchPoints.isMap());
    touch(TouchEvent::TOUCH_BEGIN, 7);
    EXPECT_EQ(s.numTouches, 1);
    touch(TouchEvent::TOUCH_MOVE, 7);
    touch(TouchEvent::TOUCH_MOVE, 7);
    // Points are keyed by the text of their id. Moves call the drag listeners but leave the point
    // in place and the count alone.
    EXPECT_TRUE(s.multiTouchPoints.contains("7"));
    touch(TouchEvent::TOUCH_END, 7);
    EXPECT_FALSE(s.multiTouchPoints.contains("7"));
    EXPECT_EQ(s.numTouches, 0);
    EXPECT_EQ(log, (Log{"start #7", "drag #7", "drag #7", "end #7"}));
}

TEST_F(Touches, AnEndNeverBegunCountsNothing) {
    auto& s = Input::state();
    touch(TouchEvent::TOUCH_BEGIN, 1);
    touch(TouchEvent::TOUCH_END, 2);
    // Id 2 was never in the map, so the count is not lowered. Lowering it would give 0 while touch
    // 1 is still on the screen.
    EXPECT_EQ(s.numTouches, 1);
    EXPECT_TRUE(s.multiTouchPoints.contains("1"));
    EXPECT_EQ(log, (Log{"start #1", "end #2"})) << "its listeners still hear it";
}

TEST_F(Pointer, WithoutTouchSupportThereAreNoTouchPoints) {
    // The value is null and not an empty map, so code that reads touch points has to allow for
    // null.
    EXPECT_TRUE(Input::state().multiTouchPoints.isNull());
}

}  // namespace
