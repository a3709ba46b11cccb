/*
 * Listeners append one character each to a string, so the order of calls, and which were skipped,
 * compares as plain text. The tests cover ordering by priority, changes to the listener list
 * during a dispatch, and stopping a dispatch.
 */
#include "platform/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>

using platform::events::Event;
using platform::events::EventDispatcher;
using platform::events::Listener;
using platform::events::makeListener;

namespace {

struct Recorder {
    std::string log;
    // The listener captures this, so the Recorder has to outlive each dispatch that can reach it.
    Listener make(char name) {
        return makeListener([this, name](Event&) { log += name; });
    }
};

}  // namespace

TEST(EventDispatcher, PriorityThenOrderOfAdding) {
    EventDispatcher d;
    Recorder r;
    auto a = r.make('a'), b = r.make('b'), c = r.make('c'), e = r.make('e');
    d.addEventListener("x", a, false, 0);
    d.addEventListener("x", b, false, 5);
    d.addEventListener("x", c, false, 0);
    d.addEventListener("x", e, false, -1);
    d.addEventListener("x", a, false, 9);  // same listener again: ignored
    Event ev("x");
    d.dispatchEvent(ev);
    // b leads with 5, a and c share 0 and keep their adding order, e trails at -1. Had the
    // repeated add moved a to 9, the log would start with a.
    EXPECT_EQ(r.log, "bace");
    EXPECT_EQ(ev.target, &d);
}

TEST(EventDispatcher, RemovalByIdentityDuringDispatch) {
    EventDispatcher d;
    std::string log;
    // Both are declared first because the lambda below captures them by reference and reads them
    // when called, after they are assigned.
    Listener second;
    Listener first;
    first = makeListener([&](Event&) {
        log += '1';
        d.removeEventListener("x", first);   // itself
        d.removeEventListener("x", second);  // one not yet called
    });
    second = makeListener([&](Event&) { log += '2'; });
    auto third = makeListener([&](Event&) {
        log += '3';
        d.addEventListener("x", makeListener([&](Event&) { log += 'n'; }));
    });
    d.addEventListener("x", first);
    d.addEventListener("x", second);
    d.addEventListener("x", third);
    Event ev("x");
    d.dispatchEvent(ev);
    EXPECT_EQ(log, "13");
    d.dispatchEvent(ev);
    // The listener added during the first dispatch runs in this one; the one added during this
    // dispatch does not.
    EXPECT_EQ(log, "133n");
}

TEST(EventDispatcher, StopAndHas) {
    EventDispatcher d;
    std::string log;
    d.addEventListener("x", makeListener([&](Event& e) { log += 'a'; e.stopImmediatePropagation(); }));
    d.addEventListener("x", makeListener([&](Event&) { log += 'b'; }));
    Event ev("x");
    EXPECT_FALSE(d.dispatchEvent(ev));
    EXPECT_EQ(log, "a");
    EXPECT_TRUE(d.hasEventListener("x"));
    EXPECT_FALSE(d.hasEventListener("y"));
    d.removeAllEventListeners();
    EXPECT_FALSE(d.hasEventListener("x"));
}
