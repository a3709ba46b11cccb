/*
 * Records a drag's recent positions in a ring buffer and, on release, measures the movement over
 * the last stretch of time to decide whether it was a swipe. Mouse and touch listeners feed the
 * same three steps, begin, move and end, told apart by pointer number. Moves and releases count
 * only for the pointer that began the drag.
 */
#include "platform/input/SwipeRecognizer.h"

#include "platform/events/GestureEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/time/Timer.h"

#include <algorithm>
#include <cmath>

namespace platform::input {

using events::Event;
using events::MouseEvent;
using events::TouchEvent;

SwipeRecognizer::SwipeRecognizer(events::EventDispatcher& target) : SwipeRecognizer(target, Settings()) {}

SwipeRecognizer::SwipeRecognizer(events::EventDispatcher& target, Settings settings)
    : target(target), settings(settings) {}

// The listeners capture this object, so they must go with it. If the source died first, abandon()
// has to be called before this.
SwipeRecognizer::~SwipeRecognizer() { detach(); }

void SwipeRecognizer::attach(events::EventDispatcher& src) {
    detach();
    source = &src;
    // Builds a listener that forwards to the given step. The cast is unchecked, so it may only be
    // registered for mouse event types.
    auto mouse = [this](void (SwipeRecognizer::*step)(std::int64_t, double, double, double)) {
        return events::makeListener([this, step](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            (this->*step)(MOUSE, m.stageX, m.stageY, time::Timer::getTimer());
        });
    };
    auto touch = [this](void (SwipeRecognizer::*step)(std::int64_t, double, double, double)) {
        return events::makeListener([this, step](Event& e) {
            auto& t = static_cast<TouchEvent&>(e);
            (this->*step)(t.touchPointID, t.stageX, t.stageY, time::Timer::getTimer());
        });
    };
    // The order must match the types array here and in detach(), which removes each listener by
    // the same pairing.
    listeners = {mouse(&SwipeRecognizer::begin), mouse(&SwipeRecognizer::move), mouse(&SwipeRecognizer::end),
                 touch(&SwipeRecognizer::begin), touch(&SwipeRecognizer::move), touch(&SwipeRecognizer::end)};
    const char* types[6] = {MouseEvent::MOUSE_DOWN,    MouseEvent::MOUSE_MOVE,   MouseEvent::MOUSE_UP,
                            TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END};
    for (int i = 0; i < 6; ++i) source->addEventListener(types[i], listeners[i]);
}

void SwipeRecognizer::detach() {
    if (!source) return;
    const char* types[6] = {MouseEvent::MOUSE_DOWN,    MouseEvent::MOUSE_MOVE,   MouseEvent::MOUSE_UP,
                            TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END};
    for (int i = 0; i < 6; ++i) source->removeEventListener(types[i], listeners[i]);
    listeners = {};
    source = nullptr;
    tracking = false;
}

void SwipeRecognizer::add(double x, double y, double time) {
    // At most one stored sample per 8 ms: the newest replaces the last one until 8 ms have
    // passed since the one before it, so fast mice do not push the window's start out.
    if (count >= 2) {
        // With samples at 0 and 5 ms, one at 7 replaces the one at 5; one at 9 is then appended,
        // as 9 - 0 is not below 8.
        const Sample& before = samples[(first + count - 2) % SAMPLES];
        if (time - before.time < 8) {
            samples[(first + count - 1) % SAMPLES] = {x, y, time};
            return;
        }
    }
    // When the ring is full the oldest sample is dropped.
    if (count == SAMPLES) {
        first = (first + 1) % SAMPLES;
        --count;
    }
    samples[(first + count) % SAMPLES] = {x, y, time};
    ++count;
}

void SwipeRecognizer::begin(std::int64_t id, double x, double y, double time) {
    if (tracking) return;
    tracking = true;
    pointer = id;
    first = 0;
    count = 0;
    add(x, y, time);
}

void SwipeRecognizer::move(std::int64_t id, double x, double y, double time) {
    if (!tracking || id != pointer) return;
    add(x, y, time);
}

void SwipeRecognizer::end(std::int64_t id, double x, double y, double time) {
    if (!tracking || id != pointer) return;
    tracking = false;
    // The release position counts too, though it may replace the last move.
    add(x, y, time);
    // The oldest sample inside the window before the release.
    const Sample& last = samples[(first + count - 1) % SAMPLES];
    const Sample* from = nullptr;
    for (int i = 0; i < count; ++i) {
        const Sample& s = samples[(first + i) % SAMPLES];
        if (last.time - s.time <= settings.window) {
            from = &s;
            break;
        }
    }
    // The last sample lies in its own window, so reaching it means nothing earlier was recent
    // enough: a drag held still before release is no swipe.
    if (!from || from == &last) return;
    const double dx = last.x - from->x;
    const double dy = last.y - from->y;
    // The floor of 1 ms avoids dividing by zero when both samples share a time.
    const double dt = std::max(last.time - from->time, 1.0);
    if (std::hypot(dx, dy) < settings.minDistance) return;
    // Velocity is in pixels per second: 60 pixels in 200 ms give 300.
    events::GestureEvent swipe(events::GestureEvent::SWIPE, dx * 1000.0 / dt, dy * 1000.0 / dt);
    // This is where the measured stretch began, which in a long drag is later than the press.
    swipe.stageX = from->x;
    swipe.stageY = from->y;
    target.dispatchEvent(swipe);
}

}  // namespace platform::input
