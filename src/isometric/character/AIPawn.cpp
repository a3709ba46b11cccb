/*
 * Runs a walking enemy as a queue of named tasks: do_thought picks one, and unless checkRecord
 * holds it back, thoughtHandler turns its event name into an action. Scans hand findPlayer the
 * tasks that may follow, a strike, a chase or a look around, so one thought sets up the next.
 * Chases and "playerAt" shouts both ask for a "goto" task, which gotoPoint turns into a straight
 * walk or a path. The methods share the queue, currentTask, the success flag, the remembered
 * "targetVA" and the spare tasks.
 */
#include "isometric/character/AIPawn.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorInternal.h"
#include "isometric/character/AITask.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/geom/VCircle.h"
#include "isometric/geom/VCylinder.h"
#include "isometric/map/MapNode.h"
#include "isometric/sound/VJukebox.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

#include <cmath>

using platform::core::Dynamic;
using platform::core::DynamicArray;
using Script = com::quorbel::behavior::Script;

namespace {

using vactor_detail::baseRadius;

// Packs strings into a Dynamic array, the form in which do_say gets its second argument here.
Dynamic words(std::initializer_list<std::string> items) {
    DynamicArray list;
    for (const auto& i : items) list.emplace_back(i);
    return Dynamic::array(std::move(list));
}

}  // namespace

std::shared_ptr<AITask> AIPawn::newTask(const std::string& event, std::int32_t delay, Dynamic scoring, bool huntDone,
                                        Dynamic parameters) {
    auto self = std::static_pointer_cast<AIHandler>(shared_from_this());
    // The bool parameter hides the method of the same name, so this-> is needed to reach it.
    return std::make_shared<AITask>(self, event, delay, std::move(scoring), huntDone ? this->huntDone() : Dynamic(),
                                    Dynamic(), std::move(parameters));
}

void AIPawn::standardInternal() {
    if (!queue.empty()) return;
    queue.push_back(reuseTask(spare.scan, "scan", Script::randomInt(25, 35), priorityFunction(PRIORITY_NORMAL)));
}

// A task passed in runs at once; with null the next one comes from the queue. When that gives
// nothing either, the idle step depends on whether the owner stands on the current map.
void AIPawn::do_thought(std::shared_ptr<AITask> task) {
    if (stop) return;
    // Holds a reference to this brain until the thought ends, even if the task's action drops the
    // others.
    auto self = shared_from_this();
    if (!task) task = nextTaskFromQueue();
    if (!task) {
        auto m = owner.lock();
        if (m && m->map.lock() == MapNode::state().currentMap) {
            standardInternal();
        } else {
            standardExternal();
        }
        return;
    }
    // A task that is already current is not started a second time; only tasks with a done function
    // become current.
    if (currentTask && task == currentTask) return;
    if (task->isDoneFunction.isFunction()) currentTask = task;
    if (!checkRecord(task)) thoughtHandler(task);
}

// The last argument is ignored: the parent always gets false for it. Null flags fall back to not
// permanent, sorted and executed now.
void AIPawn::contemplate(std::shared_ptr<AITask> parent, std::shared_ptr<AITask> task, const Dynamic& makePermanent,
                         const Dynamic& sortQueue, const Dynamic& executeNow, const Dynamic&) {
    if (!parent) {
        do_say("cantcontemplate", words({task ? task->event : std::string("null")}), Dynamic());
        return;
    }
    parent->contemplate(task, AITask::flag(makePermanent, false), AITask::flag(sortQueue, true),
                        AITask::flag(executeNow, true), false);
}

void AIPawn::hear(std::string message, double, Dynamic data) {
    if (message != "playerAt" || data.size() < 3 || !data.isArray()) return;
    const Dynamic scoring = priorityFunction(priority_playerAt());
    Dynamic point;
    // A "goto" still queued keeps its own point: the shout is answered only when one is queued.
    auto make = [&] {
        point = Dynamic::array({Dynamic(data.get(std::size_t(0)).numberOrZero()),
                                Dynamic(data.get(std::size_t(1)).numberOrZero()),
                                Dynamic(data.get(std::size_t(2)).numberOrZero())});
        return newTask("goto", 200, scoring, true, point);
    };
    // thinkOf has to run before the hunt task is built, because make fills the point that both
    // tasks carry.
    auto go = thinkOf("goto", make);
    if (!go) return;
    auto hunt = newTask("hunt-scan", 10, scoring, true, point);
    contemplate(go, hunt, Dynamic(true), Dynamic(), Dynamic(), Dynamic());
}

bool AIPawn::scanFor(bool withLost, const Dynamic& scoring) {
    // Without withLost the third task is null, so a scan that finds nobody has no look-around to
    // fall back on.
    return findPlayer(reuseTask(spare.strike, "strikePlayer", 0, scoring),
                      reuseTask(spare.gotoPlayer, "gotoPlayer", 0, scoring),
                      withLost ? reuseTask(spare.lookAround, "look-around", 0, scoring) : nullptr, true);
}

void AIPawn::thoughtHandler(std::shared_ptr<AITask> task) {
    // Cleared first, so an event that sets nothing, or returns early, leaves the thought marked as
    // failed.
    success = false;
    if (!task) return;
    const std::string& e = task->event;
    const Dynamic normal = priorityFunction(PRIORITY_NORMAL);
    if (e == "arrived") {
        success = scanFor(true, normal);
        if (!success) {
            // Nobody found at the end of the walk: the remaining "goto" is dropped and the owner
            // stops.
            clear(Dynamic("goto"));
            if (auto m = owner.lock()) m->stop_walk(true);
        }
    } else if (e == "goto") {
        gotoPoint(task);
    } else if (e == "gotoPlayer") {
        gotoPlayer();
    } else if (e == "hunt-evaluate") {
        if (clear(Dynamic("goto"))) {
            do_say("stilllookin", Dynamic(), Dynamic());
            think(reuseTask(spare.scan, "scan", 1, normal));
        }
    } else if (e == "hunt-scan") {
        // Runs while a "goto" is under way, hence the urgent score and no look-around task.
        success = scanFor(false, priorityFunction(PRIORITY_URGENT));
    } else if (e == "look-around") {
        lookAround();
    } else if (e == "scan" || e == "walkscan") {
        success = scanFor(true, normal);
    } else if (e == "shoot") {
        auto target = recall("targetVA").getObjectAs<VActor>();
        auto m = owner.lock();
        if (target && m) m->shootToward(target->gx, target->gy, target->gz);
    } else if (e == "strikePlayer") {
        success = strikePlayer();
    } else {
        do_say("huh", words({e}), Dynamic());
    }
}

// Walks straight to the task's point when it is uncovered and the player's actor is within the
// field of view; otherwise asks for a path. Fewer than three parameters, no actor or map, or a
// tile size that can't be divided by end it early.
void AIPawn::gotoPoint(const std::shared_ptr<AITask>& task) {
    if (!task->parameters.isArray() || task->parameters.size() < 3) return;
    auto m = owner.lock();
    auto s = m ? m->vactor : nullptr;
    auto map = m ? m->map.lock() : nullptr;
    if (!s || !map || map->tileSize <= 0 || map->tileDepth <= 0) return;
    VJukebox::playToPlayer(m->soundMap.get("acknowledge"), s->gx, s->gy, s->gz);
    using platform::core::fromDynamic;
    const double x = fromDynamic<std::int32_t>(task->parameters.get(std::size_t(0)));
    const double y = fromDynamic<std::int32_t>(task->parameters.get(std::size_t(1)));
    const double z = fromDynamic<std::int32_t>(task->parameters.get(std::size_t(2)));
    const double T = map->tileSize, D = map->tileDepth;
    // Grid positions serve only the spoken messages. With tiles of 50, x 120 and y 270 give column
    // 2 and row 5.
    const std::string row = std::to_string(platform::core::truncTo<std::int32_t>(y / T));
    const std::string col = std::to_string(platform::core::truncTo<std::int32_t>(x / T));
    const std::string level = std::to_string(platform::core::truncTo<std::int32_t>(z / D));
    if (!map->nodeAtGridXYZ(x, y, z)) {
        // success is still false here, so the "cantgoto" branch below runs as well.
        do_say("nodeDNE", words({row, col, level}), Dynamic());
    } else {
        // Both ends of the cover test are raised by three quarters of a tile's depth above their
        // z.
        bool straight = bsCoverTestGrid(s->gx, s->gy, s->gz + 0.75 * D, x, y, 0.75 * D + z, true);
        // Without a player actor there is no field of view to walk straight in: it paths.
        auto p = Player::state().vactor;
        if (straight && p) {
            // Bearing from the owner to the player's actor in degrees, with negative results of
            // atan2 moved up by 360. The task's point plays no part in the view test.
            double a = std::atan2(p->gy - s->gy, p->gx - s->gx) * 180 / M_PI;
            if (a < 0) {
                a += 360;
            } else if (a >= 360) {
                a -= 360;
            }
            const auto& codes = VActor::state().rev_dirLookupCodes;
            // A direction outside the lookup table counts as 0 degrees.
            const double f = s->direction >= 0 && std::size_t(s->direction) < codes.size() ? codes[std::size_t(s->direction)] : 0;
            const double d = f - a;
            // Folds the difference into -180 up to but not including 180, so facings on either
            // side of 0 compare correctly: facing 350 with a bearing of 10 gives d = 340, and w =
            // 340 - 360 = -20.
            const double w = d - 360 * std::floor((d + 180) / 360);
            // The angle is compared with the absolute difference, so it reaches that far to each
            // side; values below 1 mean 60.
            const double h = m->angle_hfov < 1 ? 60 : m->angle_hfov;
            if (std::abs(w) > h) straight = false;
            const double dz = (0.5 * (s->map ? s->map->tileDepth : 0) + p->gz) - s->gz;
            const double r = std::sqrt((p->gx - s->gx) * (p->gx - s->gx) + (p->gy - s->gy) * (p->gy - s->gy) + dz * dz);
            const double e = std::asin(std::abs(dz) / r) * 180 / M_PI;
            const double v = m->angle_vfov < 1 ? 60 : m->angle_vfov;
            // Written as a negated test so that NaN also fails: with both actors at the same spot
            // dz and r are 0, and 0 / 0 makes e NaN. Normally, dz 30 at r 60 gives 30 degrees.
            if (!(e <= v)) straight = false;
        } else {
            straight = false;
        }
        if (straight) {
            do_say("walkingTo", words({row, col}), Dynamic());
            success = walkTo(x, y);
        } else {
            do_say("pathingTo", words({row, col, level}), Dynamic());
            success = setPathTo(x, y, z, task);
        }
    }
    if (!success) {
        do_say("cantgoto", words({row, col, level}), Dynamic());
        // do_thought made a "goto" with a done function current before this ran, so that is the
        // task ended here.
        forceDone(currentTask);
    }
}

// Either shoots or chases the remembered target, not both in one thought.
void AIPawn::gotoPlayer() {
    auto target = recall("targetVA").getObjectAs<VActor>();
    auto m = owner.lock();
    auto s = m ? m->vactor : nullptr;
    if (!target || !s) return;
    // The random draw is made only for owners whose index marks them as shooters.
    if (m->index && m->index->shooter && Script::randomFloat() < m->index->shootProbability) {
        // Distance between the two bodies on the ground plane, never below 0. Centres 100 apart
        // with base radii 20 and 10 leave 100 - (12 + 6) = 82.
        const double gap = std::max(0.0, std::hypot(s->gx - target->gx, s->gy - target->gy) -
                                             (0.6 * baseRadius(*target) + 0.6 * baseRadius(*s)));
        auto map = m->map.lock();
        // shootMinimumDistance works as an upper limit in tiles: at a tile size of 50 and a value
        // of 2, a gap of 82 shoots and one of 120 chases.
        if (map && gap <= map->tileSize * m->index->shootMinimumDistance) {
            think(reuseTask(spare.shoot, "shoot", 0, priorityFunction(PRIORITY_NORMAL)));
            return;
        }
    }
    Dynamic point;
    auto make = [&] {
        // The position is taken now, so the chase heads for where the target stood when the task
        // was made.
        point = Dynamic::array({Dynamic(target->gx), Dynamic(target->gy), Dynamic(target->gz)});
        return newTask("goto", 0, priorityFunction(huntScore()), true, point);
    };
    auto go = thinkOf("goto", make);
    if (!go) return;
    // After its delay this child task gives up the chase through "hunt-evaluate"; unlike the scan
    // added in hear, it is not made permanent.
    auto eval = newTask("hunt-evaluate", 100, priorityFunction(whileHuntingScore()), true, point);
    contemplate(go, eval, Dynamic(), Dynamic(), Dynamic(), Dynamic());
}

ORVINT_REGISTER_CLASS(AIPawn, "AIPawn", AIHandler) {
    c.factory([](DynamicArray& args) {
        // The owner may be null; methods that need it lock it and test the result first.
        return std::make_shared<AIPawn>(args.empty() ? nullptr : args[0].getObjectAs<Mobile>());
    });
    c.staticMethod("priority_playerAt", &AIPawn::priority_playerAt)
        .method("standardInternal", &AIPawn::standardInternal)
        .method("standardExternal", &AIPawn::standardExternal);
}
