/*
 * Runs the scene from a step counter: init() traces the attributes and hands callbacks to the
 * engine, and the later work happens inside those. The counter's task is made first because the
 * other tasks trace `steps`, which must already be raised for the current step. step() picks its
 * jobs by number: the talk in step 1, the actor's death in 10, the save in 12 and the exit in 15.
 * The game attribute Score ties two of them together, since talkToTheScene() sets the value that
 * saveAndRestore() later saves, overwrites and loads.
 */
#include "scripts/enginetest/ScriptProbe.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/TimedTask.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"
#include "scripts/enginetest/ProbeText.h"

#include <exception>

namespace scripts::enginetest {

using com::quorbel::behavior::Script;
using com::quorbel::behavior::TimedTask;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {
// The probe's callables hold it weakly: the engine's lists must not keep a scene's script alive.
template <class F>
Dynamic bound(const std::shared_ptr<ScriptProbe>& self, F fn) {
    std::weak_ptr<ScriptProbe> weak = self;
    return Dynamic::function([weak, fn](DynamicArray& args) {
        // The lock also keeps the probe alive while fn runs. Once the probe is gone, the call does
        // nothing and gives back an empty Dynamic.
        if (auto me = weak.lock()) return fn(*me, args);
        return Dynamic();
    });
}
}  // namespace

ScriptProbe::ScriptProbe(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    // Display names on the left, field names on the right. The field names must match those
    // registered at the end, so rename them in both places.
    nameMap["Label"] = "_Label";
    nameMap["Chime"] = "_Chime";
    nameMap["Font"] = "_Font";
    nameMap["Exit"] = "_Exit";
    nameMap["Hero"] = "_Hero";
}

void ScriptProbe::forwardMessage(const std::string& message) { TRACE(wrapperName() + " has no " + message); }

void ScriptProbe::init() {
    TRACE("Probe attributes: label " + describe(Dynamic(_Label)) + ", chime " + describe(_Chime) + ", font " +
          describe(_Font) + ", exit " + describe(_Exit) + ", hero " + describe(_Hero));
    // This needs a shared_ptr to own the probe already, which the factory's make_shared provides;
    // the same call in the constructor would fail.
    auto self = std::static_pointer_cast<ScriptProbe>(shared_from_this());
    // The step counter: a task of one step's interval, made first, so it runs first in each step.
    runPeriodically(10, bound(self, [](ScriptProbe& me, DynamicArray&) {
                        me.step();
                        return Dynamic();
                    }));
    // A step listener that hears one step and takes itself out of its list.
    auto itself = std::make_shared<Dynamic>();
    *itself = Dynamic::function([weak = std::weak_ptr<Dynamic>(itself)](DynamicArray& args) {
        // The callable refers to itself weakly, because a strong capture would form a cycle that
        // is not freed. Argument 0 is the step's time and argument 1 is the list the listener sits
        // in.
        TRACE("the step listener hears " + describe(args.empty() ? Dynamic() : args[0]) + " ms and leaves");
        const auto fn = weak.lock();
        if (auto list = args.size() > 1 ? args[1].getArray() : nullptr; list && fn) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                if ((*list)[i] == *fn) {
                    // The search stops right after the erase, as the elements behind it have moved
                    // down by one and index i now names a different listener.
                    list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
        }
        return Dynamic();
    });
    // The engine's list gets a copy of the Dynamic, not this shared_ptr. Without the member, the
    // weak reference would be empty once init() returns and the listener could not find itself to
    // leave.
    listenerHolder = itself;
    apiOn(Dynamic(self), "addWhenUpdatedListener", {Dynamic(), *itself});
    // 25 falls between two steps of 10, so the step numbers traced here and by the repeating task
    // below show how the timers treat part of a step.
    runLater(25, bound(self, [](ScriptProbe& me, DynamicArray&) {
                 TRACE("runLater 25 runs in step " + std::to_string(me.steps));
                 return Dynamic();
             }));
    runPeriodically(25, bound(self, [](ScriptProbe& me, DynamicArray& args) {
                        ++me.periodicRuns;
                        TRACE("runPeriodically 25, run " + std::to_string(me.periodicRuns) + ", in step " +
                              std::to_string(me.steps));
                        auto task = args.empty() ? nullptr : args[0].getObjectAs<TimedTask>();
                        // The count is raised before this test, so it is the third run that turns
                        // repeating off. The task itself comes in as argument 0.
                        if (task && me.periodicRuns == 3) task->repeats = false;
                        return Dynamic();
                    }));
}

void ScriptProbe::step() {
    // Raised before the tests, so the first step is number 1. The tests compare for equality,
    // which makes each job run once.
    ++steps;
    if (steps == 1) talkToTheScene();
    if (steps == 10) {
        if (com::quorbel::Engine* e = engine()) {
            if (auto hero = e->getActor(0)) {
                TRACE("step 10: actor 0 dies");
                e->recycleActor(hero);
            }
        }
    }
    if (steps == 12) saveAndRestore();
    if (steps == 15) {
        TRACE("probe done");
        api("exitGame");
    }
}

// Run in the first step, once every script of the scene and its actors has started.
void ScriptProbe::talkToTheScene() {
    // Sleeper's state is traced here and it is spoken to below, both before
    // enableBehaviorForScene() is called; moving that call up could change both traces.
    for (const char* name : {"Probe", "Listener", "Sleeper", "Ghost", "Every Type", "Probe Events", "Nobody"}) {
        TRACE(std::string("scene behaviour ") + name + ": present " + describe(Dynamic(sceneHasBehavior(name))) +
              ", enabled " + describe(Dynamic(isBehaviorEnabledForScene(name))));
    }

    // Messages: every enabled behaviour in attach order; the last method's value
    // is the result.
    TRACE("shout Ping gives " + describe(shoutToScene("_customEvent_Ping", Dynamic::array({Dynamic(3)}))));
    TRACE("say Echo to Listener gives " +
          describe(sayToScene("Listener", "_customBlock_Echo", Dynamic::array({Dynamic("hi")}))));
    TRACE("say Echo to Sleeper gives " +
          describe(sayToScene("Sleeper", "_customBlock_Echo", Dynamic::array({Dynamic("hi")}))));
    TRACE("say Nothing to Listener gives " +
          describe(sayToScene("Listener", "_customEvent_Nothing", Dynamic::array())));
    TRACE("say Echo to Nobody gives " +
          describe(sayToScene("Nobody", "_customBlock_Echo", Dynamic::array({Dynamic("hi")}))));

    // Attributes of another behaviour: read by display or field name, written by
    // field name.
    TRACE("Listener's Room Name is " + describe(getValueForScene("Listener", "Room Name")));
    setValueForScene("Listener", "RoomName", Dynamic("Hall"));
    TRACE("Listener's RoomName is now " + describe(getValueForScene("Listener", "RoomName")));
    // A failed write is caught here so that the rest of the talk still runs, above all the setting
    // of Score that the later save depends on.
    try {
        setValueForScene("Listener", "Room Name", Dynamic("Porch"));
        TRACE("writing Room Name by its display name succeeded");
    } catch (const std::exception& e) {
        auto text = platform::core::textOfError(e);
        TRACE("writing Room Name by its display name fails: " + (text ? *text : std::string("?")));
    }
    TRACE("Nobody's Room Name is " + describe(getValueForScene("Nobody", "Room Name")));
    enableBehaviorForScene("Sleeper");
    TRACE("Sleeper enabled now: " + describe(Dynamic(isBehaviorEnabledForScene("Sleeper"))));

    TRACE("game attribute Score starts at " + describe(getGameAttribute("Score")));
    // This is the value that step 12 saves.
    setGameAttribute("Score", Dynamic(7));
}

void ScriptProbe::saveAndRestore() {
    // The callback keeps the bare pointer, so `what` must outlive it; the string literals passed
    // below do.
    auto report = [](const char* what) {
        return Dynamic::function([what](DynamicArray& args) {
            TRACE(std::string(what) + " reports " + describe(args.empty() ? Dynamic() : args[0]));
            return Dynamic();
        });
    };
    api("saveGame", {Dynamic("probeSave"), report("saveGame")});
    // Both attributes are overwritten between save and load, so the second trace can tell a real
    // restore from values left alone: Score goes from 7 to 0, and is 7 again if the load worked.
    setGameAttribute("Score", Dynamic(0));
    setGameAttribute("Title", Dynamic("changed"));
    TRACE("after the save: Score " + describe(getGameAttribute("Score")) + ", Title " +
          describe(getGameAttribute("Title")));
    api("loadGame", {Dynamic("probeSave"), report("loadGame")});
    TRACE("after the load: Score " + describe(getGameAttribute("Score")) + ", Title " +
          describe(getGameAttribute("Title")));
    // HP is written under the same save name, while this code does not write MP, so checkData is
    // asked about one key that was stored and one that was not.
    api("saveData", {Dynamic("probeSave"), Dynamic("HP"), Dynamic(42), report("saveData")});
    TRACE("loadData HP gives " + describe(api("loadData", {Dynamic("probeSave"), Dynamic("HP"), Dynamic()})));
    TRACE("checkData HP " + describe(api("checkData", {Dynamic("probeSave"), Dynamic("HP")})) + ", MP " +
          describe(api("checkData", {Dynamic("probeSave"), Dynamic("MP")})));
}

}  // namespace scripts::enginetest

using scripts::enginetest::ScriptProbe;

ORVINT_REGISTER_CLASS(ScriptProbe, "scripts.enginetest.ScriptProbe", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<ScriptProbe>(0, nullptr); })
        .field("_Label", &ScriptProbe::_Label)
        .field("_Chime", &ScriptProbe::_Chime)
        .field("_Font", &ScriptProbe::_Font)
        .field("_Exit", &ScriptProbe::_Exit)
        .field("_Hero", &ScriptProbe::_Hero);
}
