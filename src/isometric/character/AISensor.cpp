/*
 * Drives a stationary watcher: an idle "scan" looks for the player, a find leads to the
 * "foundPlayer" task, and that raises the alarm and starts a cool-down. initialize must run before
 * the first scan, since it builds the report task and copies the settings of the "sensor" special
 * to the owner. While soundDelay is above 0, do_thought does nothing but count it down, which
 * keeps alarms apart.
 */
#include "isometric/character/AISensor.h"

#include "isometric/actor/VActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AICamera.h"
#include "isometric/character/AITask.h"
#include "isometric/character/Mobile.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

using platform::core::Dynamic;
using platform::core::DynamicArray;

// Needs shared_from_this, so it can't be called from a constructor, before a shared_ptr owns the
// brain.
void AISensor::makeReportTask() {
    reportPlayerTask = std::make_shared<AITask>(std::static_pointer_cast<AIHandler>(shared_from_this()), "foundPlayer", 0,
                                                priorityFunction(PRIORITY_NORMAL), Dynamic(), Dynamic(), Dynamic());
}

void AISensor::initialize() {
    // Built before the early returns, so a watcher without a "sensor" special can still report.
    makeReportTask();
    auto m = owner.lock();
    auto special = m ? m->getSpecialByName("sensor") : nullptr;
    if (!special) return;
    const auto& p = special->parameters;
    // Parameters beyond the end of a short list read as null, which the lines below turn into
    // defaults.
    auto at = [&](std::size_t i) { return i < p.size() ? p[i] : Dynamic(); };
    m->angle_hfov = at(0).numberOrZero();
    m->angle_vfov = at(1).numberOrZero();
    m->soundDelay = platform::core::fromDynamic<std::int32_t>(at(2));
    reportMessage = at(3).isNull() ? std::nullopt : std::optional<std::string>(at(3).toString());
    const std::string soundName = at(4).isNull() ? std::string("null") : at(4).toString();
    // With no sound the angles, delay and message set above stay in force; only the "alert" entry
    // is left unset.
    auto sound = at(4).isNull() ? nullptr : ResourceHandler::getSound(soundName);
    if (!sound) {
        IsoErrors::report("AK00", "No sound \"" + soundName + "\".");
        return;
    }
    m->soundMap.set("alert", Dynamic(sound));
}

void AISensor::do_thought(std::shared_ptr<AITask> task) {
    if (stop) return;
    auto self = shared_from_this();
    auto m = owner.lock();
    // A task passed in during the cool-down is ignored too. With soundDelay 3, three thoughts are
    // used up, the third puts the actor back to "idle", and the fourth is the first to take a
    // task.
    if (soundDelay > 0) {
        // While it cools down nothing is taken from the queue and no delay counts down.
        if (--soundDelay == 0 && m && m->vactor) m->vactor->forceState("idle", 0, true);
        return;
    }
    if (!task) task = nextTaskFromQueue();
    if (!task) {
        if (m && m->map.lock() == MapNode::state().currentMap) standardInternal();
        return;
    }
    if (currentTask && task == currentTask) return;
    if (task->isDoneFunction.isFunction()) currentTask = task;
    if (!checkRecord(task)) thoughtHandler(task);
}

void AISensor::thoughtHandler(std::shared_ptr<AITask> task) {
    success = false;
    const std::string event = task ? task->event : std::string("null");
    if (event == "foundPlayer") {
        reportPlayerPosition(recall("targetVA").getObjectAs<VActor>());
    } else if (event == "scan") {
        // Contact and sight share one report task, and a scan that finds nobody has no follow-up.
        success = findPlayer(reportPlayerTask, reportPlayerTask, nullptr, true);
    } else {
        do_say("huh", Dynamic::array({Dynamic(event)}), Dynamic());
    }
}

// As in AIPawn, the last argument is ignored and the parent gets false for it.
void AISensor::contemplate(std::shared_ptr<AITask> parent, std::shared_ptr<AITask> task, const Dynamic& makePermanent,
                           const Dynamic& sortQueue, const Dynamic& executeNow, const Dynamic&) {
    if (!parent) {
        do_say("cantcontemplate", Dynamic::array({Dynamic(task ? task->event : std::string("null"))}), Dynamic());
        return;
    }
    parent->contemplate(task, AITask::flag(makePermanent, false), AITask::flag(sortQueue, true),
                        AITask::flag(executeNow, true), false);
}

void AISensor::reportPlayerPosition(const std::shared_ptr<VActor>& target) {
    auto m = owner.lock();
    if (!m) return;
    // Restarts the cool-down from the owner's setting; the brain's field of the same name is the
    // running counter.
    soundDelay = m->soundDelay;
    if (m->vactor) {
        VJukebox::playToPlayer(m->soundMap.get("alert"), m->vactor->gx, m->vactor->gy, m->vactor->gz);
        m->vactor->forceState("alert", 0, true);
    }
    // Without a target the alarm still sounds, but there is no position to shout.
    if (target && reportMessage) {
        // A hearer that kept the last point keeps it as it was: a new one is made then.
        if (!sparePoint || sparePoint.use_count() > 1 || sparePoint->size() != 3) {
            sparePoint = std::make_shared<DynamicArray>(3);
        }
        (*sparePoint)[0] = Dynamic(target->gx);
        (*sparePoint)[1] = Dynamic(target->gy);
        (*sparePoint)[2] = Dynamic(target->gz);
        // Hearers get the array itself, not a copy, which is why its use count is tested above.
        // AIPawn::hear takes the three numbers out into an array of its own.
        shoutToMap(*reportMessage, Dynamic(sparePoint), 1);
    }
}

void AISensor::standardInternal() {
    if (!queue.empty()) return;
    // Pushed without sorting, as the queue is known to be empty here.
    queue.push_back(reuseTask(spareScan, "scan", 20, priorityFunction(PRIORITY_NORMAL)));
}

ORVINT_REGISTER_CLASS(AISensor, "AISensor", AIHandler) {
    c.factory([](DynamicArray& args) {
        return std::make_shared<AISensor>(args.empty() ? nullptr : args[0].getObjectAs<Mobile>());
    });
    c.field("reportPlayerTask", &AISensor::reportPlayerTask)
        .field("soundDelay", &AISensor::soundDelay)
        .field("reportMessage", &AISensor::reportMessage)
        .method("reportPlayerPosition", &AISensor::reportPlayerPosition)
        .method("standardInternal", &AISensor::standardInternal)
        .method("standardExternal", &AISensor::standardExternal);
}
