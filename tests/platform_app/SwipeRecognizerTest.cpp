/*
 * Checks that quick drags become swipe events with the right velocity and that other drags do not.
 * Points with chosen times are fed straight into the recogniser, or mouse and touch events are
 * dispatched on a stage it is attached to. In both cases the swipes come out on a separate root
 * dispatcher, which collects them. One pointer is followed at a time, from its press to its
 * release.
 */
#include "platform/events/GestureEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/input/SwipeRecognizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform::events;
using platform::input::SwipeRecognizer;

namespace {

// Position in pixels and time in milliseconds.
struct Point {
    double x, y, t;
};

// Receives the swipes and stores a copy of each, so the tests can look at them after the dispatch
// is over. The listener is a member initialised before the constructor body, which registers it.
struct Root : EventDispatcher {
    std::vector<GestureEvent> swipes;
    Listener listener = makeListener([this](Event& e) { swipes.push_back(static_cast<GestureEvent&>(e)); });
    Root() { addEventListener(GestureEvent::SWIPE, listener); }
};

// A drag through the points, the first a press and the last a release.
void drag(SwipeRecognizer& r, const std::vector<Point>& points, std::int64_t pointer = SwipeRecognizer::MOUSE) {
    r.begin(pointer, points.front().x, points.front().y, points.front().t);
    // Only the points between the first and the last are moves, so a drag of two points has none.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) r.move(pointer, points[i].x, points[i].y, points[i].t);
    r.end(pointer, points.back().x, points.back().y, points.back().t);
}

TEST(SwipeRecognizer, RecognisesQuickDragsWithTheirVelocity) {
    const struct {
        std::vector<Point> points;
        bool swipe;
        // Distance over time, with y growing downwards. The "up" row goes from (50, 300) to (55,
        // 200) in 50 ms, which gives 100 and -2000. In the flick row only the last stretch counts:
        // 40 px in 100 ms is 400, whereas the whole drag would give about 55.
        double vx, vy;  // px/s
        const char* what;
    } cases[] = {
        {{{100, 100, 0}, {150, 100, 50}, {200, 100, 100}}, true, 1000, 0, "right"},
        {{{200, 100, 0}, {100, 90, 100}}, true, -1000, -100, "left and a little up"},
        {{{50, 300, 0}, {50, 260, 20}, {55, 200, 50}}, true, 100, -2000, "up"},
        {{{50, 50, 0}, {60, 150, 200}}, true, 50, 500, "down, slowly but far enough"},
        {{{100, 100, 0}, {110, 105, 50}}, false, 0, 0, "too short"},
        {{{100, 100, 0}, {100, 100, 10}}, false, 0, 0, "a click"},
        // A slow drag that ends with a flick is a swipe measured on the flick only.
        {{{0, 0, 0}, {10, 0, 500}, {20, 0, 1000}, {60, 0, 1100}}, true, 400, 0, "slow then a flick"},
        {{{0, 0, 0}, {100, 0, 1000}, {105, 0, 1400}}, false, 0, 0, "slow drag ending at rest"},
    };
    for (const auto& c : cases) {
        // Each row gets its own root and recogniser, so nothing is left over from the drag before.
        Root root;
        SwipeRecognizer r(root);
        drag(r, c.points);
        ASSERT_EQ(root.swipes.size(), c.swipe ? 1u : 0u) << c.what;
        if (!c.swipe) continue;
        EXPECT_NEAR(root.swipes[0].velocityX, c.vx, 1e-6) << c.what;
        EXPECT_NEAR(root.swipes[0].velocityY, c.vy, 1e-6) << c.what;
        EXPECT_EQ(root.swipes[0].type, "swipe");
    }
}

TEST(SwipeRecognizer, ManyEventsWithinTheWindowKeepItsStart) {
    // A 1000 Hz mouse: 200 events in 200 ms must not crowd out the start of the flick.
    Root root;
    SwipeRecognizer r(root);
    r.begin(SwipeRecognizer::MOUSE, 0, 0, 0);
    for (int i = 1; i < 200; ++i) r.move(SwipeRecognizer::MOUSE, i, 0, i);
    r.end(SwipeRecognizer::MOUSE, 200, 0, 200);
    ASSERT_EQ(root.swipes.size(), 1u);
    // 200 px in 200 ms. The start position 0 in the next check shows that the first point was
    // kept, and that the event carries the place where the flick began and not where it ended.
    EXPECT_NEAR(root.swipes[0].velocityX, 1000, 1e-6);
    EXPECT_NEAR(root.swipes[0].stageX, 0, 1e-6);
}

TEST(SwipeRecognizer, OneDragAtATime) {
    Root root;
    SwipeRecognizer r(root);
    r.begin(1, 0, 0, 0);
    r.begin(2, 500, 500, 10);         // a second finger: ignored
    r.move(2, 0, 500, 20);            // its moves too
    r.end(2, 0, 500, 30);
    // The release of pointer 2 must not end the drag of pointer 1.
    EXPECT_TRUE(r.isTracking());
    r.end(1, 0, 100, 100);
    ASSERT_EQ(root.swipes.size(), 1u);
    // Pointer 1 moved 100 px down in 100 ms. The positions of pointer 2 have no part in the
    // result.
    EXPECT_NEAR(root.swipes[0].velocityY, 1000, 1e-6);
    EXPECT_NEAR(root.swipes[0].velocityX, 0, 1e-6);
}

TEST(SwipeRecognizer, FollowsMouseAndTouchEventsOnTheStageUntilDetached) {
    Root root;
    EventDispatcher stage;
    SwipeRecognizer r(root);
    r.attach(stage);
    MouseEvent down(MouseEvent::MOUSE_DOWN, 10, 10);
    stage.dispatchEvent(down);
    EXPECT_TRUE(r.isTracking());
    MouseEvent up(MouseEvent::MOUSE_UP, 200, 10);
    stage.dispatchEvent(up);
    // Both events fall within one timer window: a swipe to the right.
    ASSERT_EQ(root.swipes.size(), 1u);
    // The test sets no times here, so the speed varies from run to run and only its direction can
    // be checked.
    EXPECT_GT(root.swipes[0].velocityX, 0);

    // Press and release carry the same touch ID, 4, as they must to count as one drag.
    TouchEvent begin(TouchEvent::TOUCH_BEGIN, 4, 100, 300);
    TouchEvent end(TouchEvent::TOUCH_END, 4, 100, 50);
    stage.dispatchEvent(begin);
    stage.dispatchEvent(end);
    ASSERT_EQ(root.swipes.size(), 2u);
    EXPECT_LT(root.swipes[1].velocityY, 0);

    r.detach();
    EXPECT_FALSE(stage.hasEventListener(MouseEvent::MOUSE_DOWN));
    EXPECT_FALSE(stage.hasEventListener(TouchEvent::TOUCH_END));
    // The same press that started tracking before must now have no effect.
    stage.dispatchEvent(down);
    EXPECT_FALSE(r.isTracking());
}

}  // namespace
