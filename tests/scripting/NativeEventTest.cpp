// Native-service events: the master's lists per kind, delivery to listeners by kind and type (no
// argument for ads, the event's text otherwise), events left in place until cleared, and the
// classes reached by name.
#include "com/quorbel/Engine.h"
#include "com/quorbel/event/EventMaster.h"
#include "com/quorbel/event/NativeListener.h"
#include "com/quorbel/event/QuorbelEvent.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::event::EventMaster;
using com::quorbel::event::NativeListener;
using com::quorbel::event::QuorbelEvent;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// Queues native events in an EventMaster and checks which listeners hear them. Each test gets its
// own master and log, and the listener helper makes callables that write their name and arguments
// into that log. A test therefore adds events, calls checkEvents and compares the log with the
// expected lines. Delivery does not use events up, so a second check hears them again until
// clear() empties the lists. The last tests drive the same classes by registered name and look at
// the master held in the engine's state.
struct NativeEvents : ::testing::Test {
    std::shared_ptr<EventMaster> master = std::make_shared<EventMaster>();
    std::vector<std::string> log;

    // A listener whose callable logs `name` and its arguments.
    std::shared_ptr<NativeListener> listener(std::int32_t kind, std::int32_t type, std::string name) {
        // `name` is copied into the callable but the fixture is captured by pointer, so a listener
        // must not be used after its test has ended.
        return std::make_shared<NativeListener>(kind, type, Dynamic::function([this, name](DynamicArray& args) {
            std::string line = name + "(";
            // A comma goes before every argument but the first. A call without arguments and a
            // call with one empty string both log as "L()", so the log alone cannot tell them
            // apart.
            for (std::size_t i = 0; i < args.size(); ++i) line += (i ? "," : "") + args[i].toString();
            log.push_back(line + ")");
            return Dynamic();
        }));
    }
    static std::shared_ptr<QuorbelEvent> event(std::int32_t type, std::optional<std::string> data = std::nullopt) {
        return std::make_shared<QuorbelEvent>(type, std::move(data));
    }
};

TEST_F(NativeEvents, ListenersHearTheirKindAndTypeOnlyWithTheKindsArguments) {
    master->addAdEvent(event(QuorbelEvent::AD_LOADED, "banner"));
    master->addAdEvent(event(QuorbelEvent::KEYBOARD_DONE, "typed"));  // kind and type are independent
    master->addGameCenterEvent(event(QuorbelEvent::GAME_CENTER_SCORE, "120"));
    master->addKeyboardEvent(event(QuorbelEvent::KEYBOARD_DONE));  // no text: ""
    master->addKeyboardEvent(event(QuorbelEvent::KEYBOARD_DONE, "abc"));

    struct Case {
        std::int32_t kind, type;
        std::vector<std::string> heard;
    };
    // The lists are matched by kind first and then by type. KEYBOARD_DONE was also put into the
    // ads list, yet the keyboard row expects two calls and not three, while the ads listener for
    // that type hears its one event without the text "typed".
    const Case cases[] = {
        {EventMaster::TYPE_ADS, QuorbelEvent::AD_LOADED, {"L()"}},  // ads: no argument
        {EventMaster::TYPE_ADS, QuorbelEvent::KEYBOARD_DONE, {"L()"}},
        {EventMaster::TYPE_ADS, QuorbelEvent::AD_CLICKED, {}},
        {EventMaster::TYPE_GAMECENTER, QuorbelEvent::GAME_CENTER_SCORE, {"L(120)"}},
        {EventMaster::TYPE_KEYBOARD, QuorbelEvent::KEYBOARD_DONE, {"L()", "L(abc)"}},
        {EventMaster::TYPE_KEYBOARD, QuorbelEvent::KEYBOARD_SHOW, {}},
        {2, QuorbelEvent::AD_LOADED, {}},  // no such kind: no list
        {-1, QuorbelEvent::AD_LOADED, {}},
    };
    for (const Case& c : cases) {
        // The events stay queued for all rows, so only the log has to be emptied between them.
        log.clear();
        listener(c.kind, c.type, "L")->checkEvents(master);
        EXPECT_EQ(log, c.heard) << "kind " << c.kind << " type " << c.type;
    }
}

TEST_F(NativeEvents, EveryListenerGetsEachEventAgainUntilTheListsAreCleared) {
    master->addGameCenterEvent(event(QuorbelEvent::GAME_CENTER_READY, "ok"));
    auto first = listener(EventMaster::TYPE_GAMECENTER, QuorbelEvent::GAME_CENTER_READY, "first");
    auto second = listener(EventMaster::TYPE_GAMECENTER, QuorbelEvent::GAME_CENTER_READY, "second");
    // The listener made second is checked first, so the expected log shows that the order comes
    // from the checkEvents calls and not from the order of creation.
    second->checkEvents(master);
    first->checkEvents(master);
    first->checkEvents(master);
    EXPECT_EQ(log, (std::vector<std::string>{"second(ok)", "first(ok)", "first(ok)"}));

    // Keeps a handle on the list from before clear(), so that the later comparison can show the
    // list was emptied in place and not swapped for a new one.
    const auto before = master->eventTable.getKey(EventMaster::TYPE_GAMECENTER).getArray();
    master->clear();
    log.clear();
    first->checkEvents(master);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(master->eventTable.getKey(EventMaster::TYPE_GAMECENTER).getArray(), before) << "the same list object";
    // After clear() each of the three kinds must still hold an array, only with size 0; a removed
    // key would fail the isArray check.
    for (const std::int32_t kind : {EventMaster::TYPE_ADS, EventMaster::TYPE_GAMECENTER, EventMaster::TYPE_KEYBOARD}) {
        EXPECT_TRUE(master->eventTable.getKey(kind).isArray()) << kind;
        EXPECT_EQ(master->eventTable.getKey(kind).size(), 0u) << kind;
    }
    // The emptied list must go on working: a new event is heard once, and the old "ok" does not
    // come back.
    master->addGameCenterEvent(event(QuorbelEvent::GAME_CENTER_READY, "again"));
    first->checkEvents(master);
    EXPECT_EQ(log, std::vector<std::string>{"first(again)"});
}

TEST_F(NativeEvents, AnEventAddedByACallableIsSeenInTheSameWalkAndClearingStopsIt) {
    master->addKeyboardEvent(event(QuorbelEvent::KEYBOARD_EVENT, "a"));
    // Counts the calls. The first call (n = 1, "a") appends "b" while the list is being walked,
    // and the same walk goes on to it. The second call (n = 2, "b") clears the list, which ends
    // the walk after exactly two log lines. A walk over a copy or a length taken at the start
    // would miss "b".
    int n = 0;
    NativeListener grows(EventMaster::TYPE_KEYBOARD, QuorbelEvent::KEYBOARD_EVENT,
                         Dynamic::function([&](DynamicArray& args) {
                             log.push_back(args[0].toString());
                             if (++n == 1) master->addKeyboardEvent(event(QuorbelEvent::KEYBOARD_EVENT, "b"));
                             if (n == 2) master->clear();
                             return Dynamic();
                         }));
    grows.checkEvents(master);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(NativeEvents, BadListenersAndNullsGiveTextErrorsOrNothing) {
    master->addAdEvent(nullptr);
    master->addAdEvent(event(QuorbelEvent::AD_FAILED));
    // A null callable is accepted by the constructor; the error comes only when an event matches
    // and the callable has to be called.
    NativeListener noCallable(EventMaster::TYPE_ADS, QuorbelEvent::AD_FAILED, Dynamic());
    EXPECT_THROW(noCallable.checkEvents(master), platform::core::ScriptError);
    NativeListener other(EventMaster::TYPE_ADS, QuorbelEvent::AD_LOADED, Dynamic());
    EXPECT_NO_THROW(other.checkEvents(master)) << "nothing matches: the missing callable is never reached";
    // A null master is treated as having nothing to deliver, even though this listener would match
    // the queued event.
    EXPECT_NO_THROW(listener(EventMaster::TYPE_ADS, QuorbelEvent::AD_FAILED, "L")->checkEvents(nullptr));
    EXPECT_EQ(master->eventTable.getKey(EventMaster::TYPE_ADS).size(), 1u) << "a null event is not listed";
}

TEST_F(NativeEvents, TheClassesAreReachableByName) {
    using platform::core::ClassRegistry;
    using platform::core::callMember;
    using platform::core::getMember;

    const auto* eventClass = ClassRegistry::find("com.quorbel.event.QuorbelEvent");
    const auto* masterClass = ClassRegistry::find("com.quorbel.event.EventMaster");
    ASSERT_NE(eventClass, nullptr);
    ASSERT_NE(masterClass, nullptr);
    ASSERT_NE(ClassRegistry::find("com.quorbel.event.NativeListener"), nullptr);
    // The expected values are written as plain numbers and not taken from the C++ constants, so a
    // changed number in the header makes the test fail instead of changing both sides.
    struct Constant {
        const char* name;
        std::int32_t value;
    };
    for (const Constant& k : {Constant{"AD_USER_OPEN", 100}, Constant{"FULL_AD_CLICKED", 109},
                              Constant{"GAME_CENTER_READY", 300}, Constant{"GAME_CENTER_ACHIEVEMENT_RESET_FAIL", 307},
                              Constant{"KEYBOARD_EVENT", 400}, Constant{"KEYBOARD_HIDE", 403}}) {
        EXPECT_EQ(eventClass->getStatic(k.name), Dynamic(k.value)) << k.name;
    }
    EXPECT_EQ(masterClass->getStatic("TYPE_ADS"), Dynamic(1));
    EXPECT_EQ(masterClass->getStatic("TYPE_GAMECENTER"), Dynamic(3));
    EXPECT_EQ(masterClass->getStatic("TYPE_KEYBOARD"), Dynamic(4));

    // Constructor arguments in order: the type, then a null in place of the text.
    DynamicArray eventArgs{Dynamic(QuorbelEvent::KEYBOARD_DONE), Dynamic()};
    const Dynamic e(ClassRegistry::create("com.quorbel.event.QuorbelEvent", eventArgs));
    EXPECT_EQ(getMember(e, "type"), Dynamic(401));
    EXPECT_EQ(getMember(e, "data1"), Dynamic("")) << "null text stored as \"\"";

    DynamicArray none;
    const Dynamic m(ClassRegistry::create("com.quorbel.event.EventMaster", none));
    DynamicArray add{e};
    callMember(m, "addKeyboardEvent", add);
    EXPECT_EQ(getMember(m, "eventTable").getKey(EventMaster::TYPE_KEYBOARD).size(), 1u);
    // Scripts may read eventTable but not assign it; the attempt must raise an error and not be
    // silently dropped.
    EXPECT_THROW(platform::core::setMember(m, "eventTable", Dynamic()), platform::core::ScriptError)
        << "the lists are never replaced";

    std::vector<std::string> heard;
    // Arguments in constructor order: kind, type, callable. Type 401 is the KEYBOARD_DONE of the
    // event added above, so it matches.
    DynamicArray listenerArgs{Dynamic(EventMaster::TYPE_KEYBOARD), Dynamic(401), Dynamic::function([&](DynamicArray& a) {
                                  heard.push_back(a[0].toString());
                                  return Dynamic();
                              })};
    const Dynamic l(ClassRegistry::create("com.quorbel.event.NativeListener", listenerArgs));
    EXPECT_EQ(getMember(l, "metaType"), Dynamic(4));
    DynamicArray check{m};
    callMember(l, "checkEvents", check);
    // One call with one empty string: the event's null text was stored as "" and is still passed
    // as an argument for the keyboard kind.
    EXPECT_EQ(heard, std::vector<std::string>{""});
    callMember(m, "clear", none);
    EXPECT_EQ(getMember(m, "eventTable").getKey(EventMaster::TYPE_KEYBOARD).size(), 0u);
}

TEST_F(NativeEvents, TheEnginesMasterIsRemadeByAReset) {
    // Starts from a known state, since the engine's statics outlive a single test.
    com::quorbel::Engine::resetStatics();
    const auto first = com::quorbel::Engine::state().events;
    ASSERT_NE(first, nullptr);
    first->addAdEvent(event(QuorbelEvent::AD_LOADED));
    com::quorbel::Engine::resetStatics();
    ASSERT_NE(com::quorbel::Engine::state().events, nullptr);
    // The second reset must give a different master whose ads list is empty; the event added to
    // the first one must not carry over.
    EXPECT_NE(com::quorbel::Engine::state().events, first);
    EXPECT_EQ(com::quorbel::Engine::state().events->eventTable.getKey(EventMaster::TYPE_ADS).size(), 0u);
}

}  // namespace
