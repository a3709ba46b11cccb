// libFuzzer target for the plain-actor state machine: the bytes are a program of by-name calls on
// VSMMacros and StateManager (their operations and statics) with fuzzed arguments (nulls, bools,
// ints, NaN, infinities, huge numbers, texts the machine knows and texts from the input, lists,
// maps, functions, objects of other classes, three actors, one of which may die), raw writes into
// the actors' value maps, control presses and releases, and engine steps, on a bare engine without
// game data. No crash, hang or sanitizer report. Kept inputs live in tests/data/fuzz/iso_vsm/.
//
// Program: each op is one byte (what), then its own bytes:
//   call      op % 8 < 5: member byte, argument count byte, then each argument (see arg())
//   poke      op % 8 == 5: actor byte, key byte, value
//   press     op % 8 == 6: control byte (bit 7: release)
//   step      op % 8 == 7: steps byte (1..16); at most 400 steps per input
#include "../tests/support/EngineTestSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/actor/StateManager.h"
#include "isometric/actor/VSMMacros.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <box2d/b2_body.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::ActorPtr;
using platform::core::Dynamic;
using platform::core::DynamicArray;

const std::vector<std::string> VSM_MEMBERS{
    "readText",        "readNumber",      "readList",        "newQueue",        "getQueue",
    "newID",           "getID",           "getState",        "setState",        "getLastState",
    "setLastState",    "getDirection",    "setDirection",    "copyAnimation",   "setAnimation",
    "getInitBit",      "setInitBit",      "getControlBehaviors", "setControlBehaviors", "initControlBehaviors",
    "addControlBehavior", "incrementStateClock", "getStateClock", "setStateClock", "getExpiry",
    "setExpiry",       "getExpiryEvent",  "setExpiryEvent",  "getFrameEvent",   "setFrameEvent",
    "getInitEvent",    "setInitEvent",    "getUpEvent",      "setUpEvent",      "getAction1Event",
    "setAction1Event", "getContinuousEvent", "setContinuousEvent", "addControl"};
const std::vector<std::string> MANAGER_MEMBERS{
    "copyAnimation",      "setDirection",       "getDirection",       "getState",
    "forceState",         "addControlEvent",    "forceIdle",          "initControlUp",
    "initControlDown",    "initControlLeft",    "initControlRight",   "initControlAction1",
    "initControlAction2", "initControlAction3", "initControlContinuous", "initStateManager2",
    "initStateManager",   "fire",               "clockTick"};
const std::vector<std::string> MANAGER_STATICS{"timeResolution", "stepSize", "ControlBehaviors"};
// Texts the machine gives meaning to, so that the fuzzer reaches registrations and slots.
const std::vector<std::string> WORDS{"idle",     "walk",      "",          "-",           "UpEvent",
                                     "InitEvent", "FrameEvent", "ExpiryEvent", "ContinuousEvent", "Action1Event",
                                     "action1",  "up",        "VSM",       "CurrentState", "StateClock",
                                     "Expiry",   "ControlBehaviors", "vsmidleFrameEvent", "_customEvent_x", "6"};
const std::vector<std::string> CONTROLS{"up", "down", "left", "right", "action1", "action2", "action3"};

class Program {
public:
    Program(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    bool done() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

// A behaviour script that hears every shout and does nothing with it.
class Listener : public platform::core::Object {
public:
    bool scriptInit = false;
    void forwardMessage(const std::string&) {}
};

struct World {
    World() {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        auto group = std::make_shared<com::quorbel::models::actor::Group>(3, "Actors");
        bare.engine->groups->set(3, group);
        bare.engine->reverseGroups->set("Actors", group);
        other = group;
        type = std::make_shared<com::quorbel::models::actor::ActorType>(
            20, 0, "Plain", 3, -1, com::quorbel::models::actor::ActorType::BehaviorValues{}, b2BodyDef{}, 1, false,
            true, false);
        for (int i = 0; i < 3; ++i) {
            ActorPtr a = com::quorbel::behavior::Script::createActor(type, 0, 0, 0);
            a->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
            auto b = std::make_shared<com::quorbel::behavior::Behavior>();
            b->name = "Listener";
            b->enabled = true;
            b->script = std::make_shared<Listener>();
            a->addBehavior(b);
            for (const char* name : {"-", "idle-", "idle-6", "walk-6"}) {
                a->addAnimation(name, std::make_shared<com::quorbel::graphics::BitmapAnimation>(nullptr));
            }
            actors.push_back(a);
        }
    }

    // As a scene's end does: a value map may hold its own actor (a poke can store one).
    ~World() {
        for (const ActorPtr& a : actors) a->destroy();
    }

    Dynamic arg(Program& p) {
        const std::uint8_t k = p.byte();
        switch (k % 16) {
            case 0: return {};
            case 1: return Dynamic(bool(k & 16));
            case 2: return Dynamic(std::int32_t(static_cast<std::int8_t>(p.byte())));
            case 3: {
                const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity(),
                                           -std::numeric_limits<double>::infinity(),
                                           1e308, -1e308, 0.0, -0.0, 0.05, 0.1, 1e-300, 2147483648.0, 4.5};
                return Dynamic(specials[p.byte() % std::size(specials)]);
            }
            case 4: return Dynamic(static_cast<double>(static_cast<std::int8_t>(p.byte())) / 4);
            case 5:
            case 6: return Dynamic(WORDS[p.byte() % WORDS.size()]);
            case 7: {
                std::string text;
                for (int n = p.byte() % 8; n > 0; --n) text += static_cast<char>(p.byte());
                return Dynamic(text);
            }
            case 8: {
                Dynamic list = Dynamic::array();
                for (int n = p.byte() % 4; n > 0; --n) list.push(Dynamic(WORDS[p.byte() % WORDS.size()]));
                return list;
            }
            case 9: return Dynamic::map({{"idle", Dynamic(1)}});
            case 10: return Dynamic::function([](DynamicArray&) { return Dynamic(); });
            case 11: return Dynamic(other);
            default: return Dynamic(actors[k % actors.size()]);
        }
    }

    testsupport::BareEngine bare{480, 256};
    std::shared_ptr<platform::core::Object> other;
    com::quorbel::ActorTypePtr type;
    std::vector<ActorPtr> actors;
};

}  // namespace

ORVINT_REGISTER_CLASS(Listener, "fuzz.iso_vsm.Listener", platform::core::Object) {
    c.field("scriptInit", &Listener::scriptInit).method("forwardMessage", &Listener::forwardMessage);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Bad arguments trace; the log is not what is tested.
    platform::core::Trace::setHandler({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::StaticStates::resetAll();
    for (std::size_t i = 0; i < CONTROLS.size(); ++i) {
        com::quorbel::Input::define(CONTROLS[i], {65 + static_cast<int>(i)});
    }
    const auto* vsm = platform::core::ClassRegistry::find("VSMMacros");
    const auto* manager = platform::core::ClassRegistry::find("StateManager");
    if (!vsm || !manager) std::abort();
    {
        World world;
        Program p(data, size);
        int steps = 0;
        for (int ops = 0; ops < 256 && !p.done(); ++ops) {
            const std::uint8_t op = p.byte();
            switch (op % 8) {
                case 5: {
                    const ActorPtr& a = world.actors[p.byte() % world.actors.size()];
                    const std::string key = WORDS[p.byte() % WORDS.size()];
                    a->setActorValue(key, world.arg(p));
                    break;
                }
                case 6: {
                    const std::uint8_t b = p.byte();
                    const std::string& control = CONTROLS[b % CONTROLS.size()];
                    if (b & 128) {
                        com::quorbel::Input::simulateKeyRelease(control);
                    } else {
                        com::quorbel::Input::simulateKeyPress(control);
                    }
                    break;
                }
                case 7: {
                    for (int n = 1 + p.byte() % 16; n > 0 && steps < 400; --n, ++steps) {
                        world.bare.engine->update(10);
                        com::quorbel::Input::update();
                    }
                    break;
                }
                default: {
                    const std::uint8_t which = p.byte();
                    DynamicArray args;
                    for (int n = p.byte() % 5; n > 0; --n) args.push_back(world.arg(p));
                    if (which % 4 == 3) {
                        const auto& name = MANAGER_STATICS[which / 4 % MANAGER_STATICS.size()];
                        manager->setStatic(name, args.empty() ? Dynamic() : args[0]);
                    } else if (which % 2 == 0) {
                        vsm->callStatic(VSM_MEMBERS[which / 2 % VSM_MEMBERS.size()], args);
                    } else {
                        manager->callStatic(MANAGER_MEMBERS[which / 2 % MANAGER_MEMBERS.size()], args);
                    }
                    // One actor may die on the way: its tasks and listeners must end cleanly.
                    if (which == 255 && world.actors[0]->isAlive()) world.actors[0]->die();
                    break;
                }
            }
        }
    }
    platform::core::StaticStates::resetAll();
    return 0;
}
