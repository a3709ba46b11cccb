/*
 * Moves a trap's actor up and down by forcing its states and starting timers that finish each
 * move. Raise and lower requests from `hear`, the player watch and the automatic timer all pass
 * through `command`, which hands one of two shared tasks to the inherited `think`; the change of
 * state itself is made in `thoughtHandler`. `initialize` builds those tasks, so it has to run
 * before a request arrives. `generation` ties each timer to the move that started it.
 */
#include "isometric/character/AISpikeTrap.h"

#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorInternal.h"
#include "isometric/character/AITask.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/geom/VCircle.h"
#include "isometric/geom/VCylinder.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/sound/VJukebox.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

#include <cmath>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {
using vactor_detail::baseRadius;
}  // namespace

// Both tasks are made before the special is looked up, so they exist even for a trap without one.
// It uses `shared_from_this`, so a shared pointer must already hold the brain; a constructor could
// not do this work.
void AISpikeTrap::initialize() {
    auto self = std::static_pointer_cast<AIHandler>(shared_from_this());
    lowerTask = std::make_shared<AITask>(self, "lower", 0, priorityFunction(PRIORITY_NORMAL), Dynamic(), Dynamic(), Dynamic());
    raiseTask = std::make_shared<AITask>(self, "raise", 0, priorityFunction(PRIORITY_NORMAL), Dynamic(), Dynamic(), Dynamic());
    auto m = owner.lock();
    auto special = m ? m->getSpecialByName("spikes") : nullptr;
    if (!special) return;
    const auto& p = special->parameters;
    // A missing or null parameter reads as the text "null", so a flag left out matches only a
    // message of exactly that text.
    auto textAt = [&](std::size_t i) { return i < p.size() && !p[i].isNull() ? p[i].toString() : std::string("null"); };
    raiseFlag = textAt(0);
    lowerFlag = textAt(1);
    auto_lower_time = p.size() > 2 ? p[2].numberOrZero() : 0;
    if (raiseFlag == "playernear") watchForPlayer = true;
}

void AISpikeTrap::command(const std::shared_ptr<AITask>& task) { think(task, false, true, false); }

// A null task means "take the next from the queue"; with nothing queued the turn goes to the
// player watch, and only while the trap's map is the current one, since the watch measures against
// that map's player.
void AISpikeTrap::do_thought(std::shared_ptr<AITask> task) {
    auto m = owner.lock();
    if (!m || !m->vactor || stop) return;
    auto self = shared_from_this();
    if (!task) task = nextTaskFromQueue();
    if (!task) {
        if (m->map.lock() == MapNode::state().currentMap) standardInternal();
        return;
    }
    if (currentTask && task == currentTask) return;
    // The raise and lower tasks are built without a done function, so they do not become current
    // here, and the check above does not swallow a repeated command.
    if (task->isDoneFunction.isFunction()) currentTask = task;
    if (!checkRecord(task)) thoughtHandler(task);
}

void AISpikeTrap::after(double seconds, const std::string& state) {
    auto m = owner.lock();
    if (!m || !m->vactor) return;
    // The timer holds the brain weakly, so a pending one does not keep a removed trap alive. The
    // delay is passed in thousandths: 1.5 seconds becomes 1500.
    std::weak_ptr<AISpikeTrap> weak = std::static_pointer_cast<AISpikeTrap>(shared_from_this());
    const std::int32_t mine = generation;
    m->vactor->doLater(double(platform::core::truncTo<std::int32_t>(1000 * seconds)),
                       Dynamic::function([weak, mine, state](DynamicArray&) {
                           auto trap = weak.lock();
                           if (!trap || trap->generation != mine) return Dynamic();
                           if (state.empty()) {
                               // A lower goes through `command`, so it is checked against the
                               // state and starts a new generation. The forced state below leaves
                               // `generation` alone, which keeps the automatic lower valid after
                               // "raised" is reached.
                               trap->command(trap->lowerTask);
                           } else if (auto o = trap->owner.lock(); o && o->vactor) {
                               o->vactor->forceState(state, 0, true);
                           }
                           return Dynamic();
                       }));
}

void AISpikeTrap::thoughtHandler(std::shared_ptr<AITask> task) {
    auto m = owner.lock();
    if (!task || !m || !m->vactor) return;
    auto va = m->vactor;
    const std::string now = va->getStateName();
    if (task->event == "lower") {
        // A trap that is down or on its way down ignores the command and keeps its running timer;
        // one that is still "raising" is turned back.
        if (now == "idle" || now == "lowering") return;
        // Must come before `after`, which copies the current number into the new timer.
        ++generation;
        va->forceState("lowering", 0, true);
        VJukebox::playToPlayer(m->soundMap.get("lowering"), va->gx, va->gy, va->gz);
        after(m->index ? m->index->loweringTime : 0, "idle");
    } else if (task->event == "raise") {
        if (now == "raised" || now == "raising") return;
        ++generation;
        va->forceState("raising", 0, true);
        VJukebox::playToPlayer(m->soundMap.get("raising"), va->gx, va->gy, va->gz);
        after(m->index ? m->index->raisingTime : 0, "raised");
        // Both timers start with the raise, so this time includes the raising. With raisingTime
        // 0.5 and auto_lower_time 2 the spikes are fully up for about 1.5 seconds; with a shorter
        // time than the raising, the lower cuts it off.
        if (auto_lower_time > 0) after(auto_lower_time, "");
    }
}

void AISpikeTrap::hear(std::string message, double, Dynamic) {
    // The raise flag is tested first, so a message equal to both flags raises.
    if (message == raiseFlag) {
        command(raiseTask);
    } else if (message == lowerFlag) {
        command(lowerTask);
    }
}

void AISpikeTrap::standardInternal() {
    auto map = MapNode::state().currentMap;
    auto m = owner.lock();
    auto p = map ? map->player.lock() : nullptr;
    if (!watchForPlayer || !p || !m || !m->vactor) return;
    const auto& t = *m->vactor;
    // Distance on the ground between the two bases, each shrunk to 0.6 of its radius, and 0 when
    // they overlap. Centres 50 apart with radii 20 and 30 leave 50 - (12 + 18) = 20, which is
    // within the limit of 24 for a tileSize of 64.
    const double gap =
        std::max(0.0, std::hypot(t.gx - p->gx, t.gy - p->gy) - (0.6 * baseRadius(*p) + 0.6 * baseRadius(t)));
    const bool over = gap < 0.375 * map->tileSize && std::abs(t.gz - p->gz) <= 0.375 * map->tileDepth;
    // Only "idle" triggers, so a player who stays put raises the trap again once it has come fully
    // down.
    if (over && t.getStateName() == "idle") command(raiseTask);
}

ORVINT_REGISTER_CLASS(AISpikeTrap, "AISpikeTrap", AIHandler) {
    c.factory([](DynamicArray& args) {
        return std::make_shared<AISpikeTrap>(args.empty() ? nullptr : args[0].getObjectAs<Mobile>());
    });
    c.field("auto_lower_time", &AISpikeTrap::auto_lower_time)
        .field("lowerTask", &AISpikeTrap::lowerTask)
        .field("raiseTask", &AISpikeTrap::raiseTask)
        .field("raiseFlag", &AISpikeTrap::raiseFlag)
        .field("lowerFlag", &AISpikeTrap::lowerFlag)
        .field("watchForPlayer", &AISpikeTrap::watchForPlayer)
        .field("generation", &AISpikeTrap::generation)
        .method("standardInternal", &AISpikeTrap::standardInternal)
        .method("standardExternal", &AISpikeTrap::standardExternal);
}
