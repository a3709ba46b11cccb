// Listener passes, messages and game attributes.
//   [passes]     listeners that change the list they are called from, in a table
//   [arguments]  each arity; a listener writing into its arguments; nested passes
//   [errors]     text errors traced and passed over; other errors end the pass
//   [scenes]     old lists silent after new scene tables; game attributes kept
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "platform/core/Error.h"
#include "platform/core/ScriptError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using com::quorbel::Engine;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Removes the first element equal to `value`, as a script's list removal does.
void removeFirst(const Dynamic& list, const Dynamic& value) {
    // The array is shared with the value passed in, so erasing here changes the list that a
    // running pass is walking.
    auto items = list.getArray();
    for (auto it = items->begin(); it != items->end(); ++it) {
        if (*it == value) {
            // Erasing invalidates the iterator, so the function returns at once; this also limits
            // it to one occurrence of a duplicate.
            items->erase(it);
            return;
        }
    }
}

// Named listeners that log their calls; each may act on the list at its first call.
struct Named {
    using Action = std::function<void(Named&, const Dynamic& list)>;
    // Names in the order of their calls, with one entry for a call and so repeats for a listener
    // called twice.
    std::vector<std::string> calls;
    // One function value for each name. Reusing it is what lets a removal, or the look-up in
    // namesIn, find the entry that is in the list.
    std::map<std::string, Dynamic> fns;
    std::map<std::string, Action> firstCall;

    // Returns the stored function or makes and stores it. The function captures this, so the Named
    // object has to stay in place for as long as a list can call it.
    Dynamic fn(const std::string& name) {
        auto it = fns.find(name);
        if (it != fns.end()) return it->second;
        Dynamic f = Dynamic::function([this, name](DynamicArray& args) {
            // Worked out before the call is logged; afterwards the count would be at least 1 and
            // no action would run.
            const bool first = std::count(calls.begin(), calls.end(), name) == 0;
            calls.push_back(name);
            // The pass hands the list over as the last argument. Acting on the first call alone
            // keeps a listener listed twice from removing or appending again.
            if (first && firstCall.count(name)) firstCall[name](*this, args.back());
            return Dynamic();
        });
        fns[name] = f;
        return f;
    }
    Dynamic list(const std::vector<std::string>& names) {
        Dynamic l = Dynamic::array();
        for (const auto& n : names) l.push(fn(n));
        return l;
    }
    // Turns a list back into names, in list order, by comparing identity, so the state after a
    // pass can be written as plain strings.
    std::vector<std::string> namesIn(const Dynamic& list) {
        std::vector<std::string> out;
        for (const Dynamic& f : *list.getArray()) {
            for (const auto& [name, fnValue] : fns) {
                if (Dynamic::identical(fnValue, f)) out.push_back(name);
            }
        }
        return out;
    }
};

// Removes one occurrence for each name given, so a duplicate further on stays listed.
Named::Action removes(std::vector<std::string> names) {
    return [names](Named& n, const Dynamic& list) {
        for (const auto& name : names) removeFirst(list, n.fn(name));
    };
}
Named::Action appends(std::string name) {
    return [name](Named& n, const Dynamic& list) { list.push(n.fn(name)); };
}
Named::Action clears() {
    return [](Named&, const Dynamic& list) { list.getArray()->clear(); };
}
// Runs a and then b on the same list. If b throws, the change made by a stands, which the error
// cases rely on.
Named::Action then(Named::Action a, Named::Action b) {
    return [a, b](Named& n, const Dynamic& list) {
        a(n, list);
        b(n, list);
    };
}
Named::Action throwsText(std::string text) {
    return [text](Named&, const Dynamic&) { throw platform::core::ScriptError::text(text); };
}

// --- [passes] ---------------------------------------------------------------------------------

TEST(ListenerPass, EveryListenerStillListedAtItsTurnIsCalledOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> list;
        std::map<std::string, Named::Action> actions;
        std::vector<std::string> calls;
        std::vector<std::string> after;
    };
    // The hard cases move entries under the running pass. When B removes A from A, B, C the list
    // becomes B, C and B now sits at 0, so the next turn is 1; a plain counter going to 2 would
    // miss C. When B removes itself and C from A, B, C, D, the rest is A, D and D is next at 1.
    // With A, X, A the first A goes and the second still gets its turn.
    const Case cases[] = {
        {"nothing changes", {"A", "B", "C"}, {}, {"A", "B", "C"}, {"A", "B", "C"}},
        {"a listener removes itself", {"A", "B", "C"}, {{"A", removes({"A"})}}, {"A", "B", "C"}, {"B", "C"}},
        {"the middle one removes itself", {"A", "B", "C"}, {{"B", removes({"B"})}}, {"A", "B", "C"}, {"A", "C"}},
        {"the last one removes itself", {"A", "B"}, {{"B", removes({"B"})}}, {"A", "B"}, {"A"}},
        {"B removes the earlier A", {"A", "B", "C"}, {{"B", removes({"A"})}}, {"A", "B", "C"}, {"B", "C"}},
        {"C removes both earlier ones", {"A", "B", "C", "D"}, {{"C", removes({"A", "B"})}}, {"A", "B", "C", "D"},
         {"C", "D"}},
        {"B removes the later C", {"A", "B", "C", "D"}, {{"B", removes({"C"})}}, {"A", "B", "D"}, {"A", "B", "D"}},
        {"B removes itself and the next", {"A", "B", "C", "D"}, {{"B", removes({"B", "C"})}}, {"A", "B", "D"},
         {"A", "D"}},
        {"an append is reached", {"A", "B"}, {{"A", appends("N")}}, {"A", "B", "N"}, {"A", "B", "N"}},
        {"the last one appends", {"A"}, {{"A", appends("N")}}, {"A", "N"}, {"A", "N"}},
        {"self-removal and an append", {"A", "B"}, {{"B", then(removes({"B"}), appends("N"))}}, {"A", "B", "N"},
         {"A", "N"}},
        {"the only one removes itself and appends", {"A"}, {{"A", then(removes({"A"}), appends("N"))}},
         {"A", "N"}, {"N"}},
        {"a duplicate removes one occurrence", {"A", "X", "A"}, {{"A", removes({"A"})}}, {"A", "X", "A"},
         {"X", "A"}},
        {"two in a row, one occurrence removed", {"A", "A", "B"}, {{"A", removes({"A"})}}, {"A", "A", "B"},
         {"A", "B"}},
        {"a listener after a duplicate of the next", {"F", "A", "A"}, {{"F", removes({"F"})}},
         {"F", "A", "A"}, {"A", "A"}},
        {"the list is emptied", {"A", "B", "C"}, {{"A", clears()}}, {"A"}, {}},
    };
    for (const Case& c : cases) {
        // Fresh for each case, because the log and the first-call rule carry state.
        Named n;
        for (const auto& [name, action] : c.actions) n.firstCall[name] = action;
        Dynamic list = n.list(c.list);
        Engine::invokeListeners(list);
        EXPECT_EQ(n.calls, c.calls) << c.what;
        EXPECT_EQ(n.namesIn(list), c.after) << c.what;
    }
}

TEST(ListenerPass, NullAndNonListValuesCallNothing) {
    // A null here is what a dropped listener list looks like, so passing one on has to be
    // harmless.
    for (const Dynamic& v : {Dynamic(), Dynamic(3), Dynamic("list"), Dynamic::map()}) {
        EXPECT_NO_THROW(Engine::invokeListeners2(v, 1)) << v.toString();
    }
}

// --- [arguments] ------------------------------------------------------------------------------

TEST(ListenerPass, EachArityPassesItsArgumentsThenTheList) {
    DynamicArray seen;
    Dynamic list = Dynamic::array();
    list.push(Dynamic::function([&](DynamicArray& args) {
        // Copied during the call, because the argument storage belongs to the pass and may be used
        // again afterwards.
        seen = args;
        return Dynamic();
    }));
    const Dynamic a = 1, b = "two", c = 3.5, d = true, e = Dynamic::map();
    struct Case {
        std::function<void()> call;
        DynamicArray expected;
    };
    const Case cases[] = {
        {[&] { Engine::invokeListeners(list); }, {list}},
        {[&] { Engine::invokeListeners2(list, a); }, {a, list}},
        {[&] { Engine::invokeListeners3(list, a, b); }, {a, b, list}},
        {[&] { Engine::invokeListeners4(list, a, b, c); }, {a, b, c, list}},
        {[&] { Engine::invokeListeners5(list, a, b, c, d); }, {a, b, c, d, list}},
        {[&] { Engine::invokeListeners6(list, a, b, c, d, e); }, {a, b, c, d, e, list}},
    };
    // The index doubles as the number of arguments before the list, from 0 to 5. The size check is
    // fatal because the inner loop indexes both arrays.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        seen.clear();
        cases[i].call();
        ASSERT_EQ(seen.size(), cases[i].expected.size()) << "arity " << i;
        for (std::size_t k = 0; k < seen.size(); ++k) {
            // Identity and not equality, so a copied map or list would fail.
            EXPECT_TRUE(Dynamic::identical(seen[k], cases[i].expected[k])) << "arity " << i << " argument " << k;
        }
    }
}

TEST(ListenerPass, ListenersWithTheCallersStorageGetTheListInTheLastSlot) {
    std::vector<std::string> got;
    Dynamic list = Dynamic::array();
    // Two listeners, so the second shows that the caller's storage is still filled correctly after
    // one call.
    for (int n = 0; n < 2; ++n) {
        list.push(Dynamic::function([&](DynamicArray& args) {
            got.push_back(args[0].toString() + "|" + (Dynamic::identical(args[1], list) ? "list" : "?"));
            return Dynamic();
        }));
    }
    // The caller leaves a spare last slot, which the pass fills with the list.
    DynamicArray args{Dynamic("x"), Dynamic()};
    Engine::invokeListenersWith(list, args);
    EXPECT_EQ(got, (std::vector<std::string>{"x|list", "x|list"}));
}

TEST(ListenerPass, AListenerWritingIntoItsArgumentsDoesNotChangeTheNextOnes) {
    std::vector<std::string> got;
    Dynamic list = Dynamic::array();
    list.push(Dynamic::function([&](DynamicArray& args) {
        args[0] = "changed";
        // Goes further than overwriting one value: the next listener must still get three
        // arguments, a, b and the list.
        args.clear();
        return Dynamic();
    }));
    list.push(Dynamic::function([&](DynamicArray& args) {
        got.push_back(args.size() == 3 ? args[0].toString() + args[1].toString() : "wrong size");
        return Dynamic();
    }));
    Engine::invokeListeners3(list, "a", "b");
    EXPECT_EQ(got, std::vector<std::string>{"ab"});
}

// The first listener starts two passes while its own is running. If passes shared one argument
// store, the inner values would show up in the outer pass.
TEST(ListenerPass, ANestedPassKeepsTheOuterArguments) {
    std::vector<std::string> got;
    Dynamic inner = Dynamic::array();
    inner.push(Dynamic::function([&](DynamicArray& args) {
        got.push_back("inner " + args[0].toString());
        return Dynamic();
    }));
    // The first listener runs a pass over another list, then, once, over its own list.
    bool nested = false;
    Dynamic outer = Dynamic::array();
    outer.push(Dynamic::function([&](DynamicArray& args) {
        got.push_back("outer " + args[0].toString());
        Engine::invokeListeners2(inner, "deep");
        if (!nested) {
            // Set before the inner call, since that call reaches this same listener again and
            // would otherwise recurse without end.
            nested = true;
            Engine::invokeListeners2(args.back(), "again");
        }
        return Dynamic();
    }));
    outer.push(Dynamic::function([&](DynamicArray& args) {
        got.push_back("second " + args[0].toString());
        return Dynamic();
    }));
    // The order is: the outer pass calls the first listener, which runs inner and then a whole
    // pass with "again" over both listeners. After that the outer pass goes on, and "second top"
    // shows that its argument survived.
    Engine::invokeListeners2(outer, "top");
    EXPECT_EQ(got, (std::vector<std::string>{"outer top", "inner deep", "outer again", "inner deep", "second again",
                                             "second top"}));
}

// --- [errors] ---------------------------------------------------------------------------------

TEST(ListenerPass, ATextErrorIsTracedAndTheRestAreCalled) {
    struct Case {
        const char* what;
        std::vector<std::string> list;
        std::map<std::string, Named::Action> actions;
        std::vector<std::string> calls;
    };
    // The second case is the delicate one. A leaves the list and then throws, so the list is B, C
    // when the error arrives, and the pass must correct its position on that path too or it would
    // skip B.
    const Case cases[] = {
        {"a text error", {"A", "B", "C"}, {{"A", throwsText("boom")}}, {"A", "B", "C"}},
        {"a text error after a self-removal", {"A", "B", "C"}, {{"A", then(removes({"A"}), throwsText("boom"))}},
         {"A", "B", "C"}},
        {"a text error from the last one", {"A", "B"}, {{"B", throwsText("boom")}}, {"A", "B"}},
    };
    for (const Case& c : cases) {
        testsupport::TraceRecorder trace;
        Named n;
        for (const auto& [name, action] : c.actions) n.firstCall[name] = action;
        Dynamic list = n.list(c.list);
        EXPECT_NO_THROW(Engine::invokeListeners(list)) << c.what;
        EXPECT_EQ(n.calls, c.calls) << c.what;
        // Exactly one line, so the error is neither repeated nor wrapped in other text.
        EXPECT_EQ(trace.lines, std::vector<std::string>{"boom"}) << c.what;
    }
}

TEST(ListenerPass, ALowLevelErrorAndANonCallableCountAsText) {
    testsupport::TraceRecorder trace;
    std::vector<std::string> calls;
    Dynamic list = Dynamic::array();
    // The return type is spelled out because the body has no return statement to deduce it from.
    list.push(Dynamic::function([&](DynamicArray&) -> Dynamic { platform::core::fail("low level"); }));
    // A number among the listeners: calling it fails with a message, and the pass treats that like
    // a text error and goes on.
    list.push(Dynamic(7));
    list.push(Dynamic::function([&](DynamicArray&) {
        calls.push_back("last");
        return Dynamic();
    }));
    Engine::invokeListeners(list);
    EXPECT_EQ(calls, std::vector<std::string>{"last"});
    ASSERT_EQ(trace.lines.size(), 2u);
    EXPECT_EQ(trace.lines[0], "low level");
    EXPECT_EQ(trace.lines[1], "Cannot call 7: not a function");
}

// Text is the dividing line. A script error that carries a number is passed on to the caller just
// like a foreign exception, untraced, and the listeners after it get no turn.
TEST(ListenerPass, AnyOtherErrorEndsThePassAndReachesTheCaller) {
    struct Case {
        const char* what;
        std::function<void()> raise;
    };
    const Case cases[] = {
        {"a script error with a number", [] { throw platform::core::ScriptError(Dynamic(42)); }},
        {"an error from outside the system", [] { throw std::runtime_error("outside"); }},
    };
    for (const Case& c : cases) {
        testsupport::TraceRecorder trace;
        std::vector<std::string> calls;
        Dynamic list = Dynamic::array();
        list.push(Dynamic::function([&](DynamicArray&) {
            calls.push_back("first");
            c.raise();
            return Dynamic();
        }));
        list.push(Dynamic::function([&](DynamicArray&) {
            calls.push_back("second");
            return Dynamic();
        }));
        EXPECT_ANY_THROW(Engine::invokeListeners(list)) << c.what;
        EXPECT_EQ(calls, std::vector<std::string>{"first"}) << c.what;
        EXPECT_TRUE(trace.lines.empty()) << c.what;
        // The argument storage of the ended pass is free again: a later pass works.
        calls.clear();
        // The first listener throws whenever it is called, so it is removed before the second
        // pass.
        list.getArray()->erase(list.getArray()->begin());
        Engine::invokeListeners(list);
        EXPECT_EQ(calls, std::vector<std::string>{"second"}) << c.what;
    }
}

// --- [scenes] ---------------------------------------------------------------------------------

TEST(EngineListeners, OldSceneListenersAreSilentAndGameAttributesStay) {
    // Scene listeners end with their scene while game attributes last for the game; both are
    // checked across one change of tables.
    testsupport::BareEngine t;
    Engine& e = *t.engine;
    int oldCalls = 0;
    e.whenUpdatedListeners.push(Dynamic::function([&](DynamicArray&) {
        ++oldCalls;
        return Dynamic();
    }));
    e.setGameAttribute("HP", 10);
    e.update(10);
    // Proves that the listener was live before the tables are replaced; without this the later
    // count of 1 would mean little.
    ASSERT_EQ(oldCalls, 1);
    // Puts new listener lists in place of the old ones, so the updates that follow no longer reach
    // the old listener.
    e.makeSceneTables();
    e.update(10);
    e.update(10);
    EXPECT_EQ(oldCalls, 1);
    EXPECT_EQ(e.getGameAttribute("HP"), Dynamic(10));
    // An attribute has no fixed type: text may replace a number under the same name.
    e.setGameAttribute("HP", "full");
    EXPECT_EQ(e.getGameAttribute("HP"), Dynamic("full"));
    EXPECT_TRUE(e.getGameAttribute("Never Stored").isNull());
}

TEST(EngineListeners, APassOverAFieldListStaysOnItWhenTheFieldIsReplaced) {
    testsupport::BareEngine t;
    Engine& e = *t.engine;
    // Copying the value shares the list, so the listeners pushed afterwards are in it too and
    // identity can be compared later.
    const Dynamic old = e.whenUpdatedListeners;
    std::vector<std::string> got;
    e.whenUpdatedListeners.push(Dynamic::function([&](DynamicArray&) {
        e.dropListenerLists();  // the scene's lists go while their pass runs
        return Dynamic();
    }));
    e.whenUpdatedListeners.push(Dynamic::function([&](DynamicArray& args) {
        got.push_back(Dynamic::identical(args.back(), old) ? "old list" : "another list");
        return Dynamic();
    }));
    // The field itself is passed, and the first listener sets it to null. The pass has to hold the
    // list on its own, otherwise the second listener would be lost or called with another value.
    Engine::invokeListeners2(e.whenUpdatedListeners, 10.0);
    EXPECT_EQ(got, std::vector<std::string>{"old list"});
    EXPECT_TRUE(e.whenUpdatedListeners.isNull());
}

TEST(EngineListeners, MessagesWithoutASceneManagerGiveNull) {
    testsupport::BareEngine t;
    Engine& e = *t.engine;
    // With no manager to deliver to, messages and reads give null and writes do nothing, so
    // callers need no check of their own.
    e.behaviors = nullptr;
    EXPECT_TRUE(e.say("Mover", "_customEvent_go", Dynamic::array()).isNull());
    EXPECT_TRUE(e.shout("_customEvent_go", Dynamic::array()).isNull());
    EXPECT_TRUE(e.getValue("Mover", "speed").isNull());
    EXPECT_NO_THROW(e.setValue("Mover", "speed", 3));
}

}  // namespace
