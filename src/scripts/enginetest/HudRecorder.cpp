/*
 * Stands in for the HUD by logging what is said to it, and acts for real on just the action queue
 * and the prompt line. Registration at the end binds the names in the table to methods that log
 * their arguments, while the add-action block has its own method because it must also fill the
 * queue. A press of "enter" then schedules a task that takes the queue's first actor. Each drawing
 * pass runs a two-step handshake that wipes prompt and queue unless a script keeps resetting the
 * flag.
 */
#include "scripts/enginetest/HudRecorder.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "scripts/enginetest/DeviceLog.h"

namespace scripts::enginetest {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {
// Every message the game's "HUD Behavior" answers by name; the add-action block is served apart.
constexpr const char* HUD_MESSAGES[] = {
    "_customBlock_hud_createcard", "_customBlock_hud_dmgplayer", "_customBlock_hud_healplayer",
    "_customBlock_hud_msg2", "_customBlock_hud_reducemv", "_customBlock_hud_setmessage",
    "_customEvent_CloseCard", "_customEvent_CloseInventory", "_customEvent_DeleteAllCards",
    "_customEvent_HPHeal", "_customEvent_HideHUD", "_customEvent_Initialize", "_customEvent_InitializeHUD",
    "_customEvent_InventorySelect", "_customEvent_InventoryToggle", "_customEvent_KillInventory",
    "_customEvent_KillPlayer", "_customEvent_MakeAllCards", "_customEvent_NextCard",
    "_customEvent_OpenInventory", "_customEvent_PreviousCard", "_customEvent_PromptHandler",
    "_customEvent_RefreshCards", "_customEvent_SaveCards", "_customEvent_ShowCard", "_customEvent_ShowHUD",
    "_customEvent_UpdateA2Icon", "_customEvent_UpdateHPBar", "_customEvent_UpdateLightIcon",
    "_customEvent_UpdateMVBar", "_customEvent_PrepExitReload", nullptr};
}  // namespace

// The table ends with a null pointer and callers walk it until they meet that, so a new name must
// go before the terminator.
const char* const* HudRecorder::messageNames() { return HUD_MESSAGES; }

HudRecorder::HudRecorder(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    nameMap["Prompt String"] = "_PromptString";
    nameMap["Clear Prompt String"] = "_ClearPromptString";
}

// Both listeners hold a weak pointer, so they don't keep this script alive and do nothing once it
// is gone.
void HudRecorder::init() {
    std::weak_ptr<HudRecorder> weak = std::static_pointer_cast<HudRecorder>(shared_from_this());
    addKeyStateListener("enter", Dynamic::function([weak](DynamicArray& args) {
                            auto me = weak.lock();
                            auto w = me ? me->getWrapper() : nullptr;
                            // The first argument is true on a press and false on a release, so one
                            // press and release queues one task. A missing or disabled wrapper
                            // ignores the key.
                            if (me && w && w->enabled && !args.empty() && args[0].asBoolean()) me->enterPressed();
                            return Dynamic();
                        }));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->drawn();
                               return Dynamic();
                           }));
}

void HudRecorder::forwardMessage(const std::string& message) { DeviceLog::add(NAME, message, {}); }

void HudRecorder::_customBlock_hud_add_action(const Dyn& actor) {
    DeviceLog::add(NAME, "_customBlock_hud_add_action", {actor});
    // The same actor may be queued twice, since nothing looks for duplicates. If a script has put
    // something other than an array in the field, a fresh array with this actor replaces it.
    if (auto q = _ActionTriggerQueue.getArray()) {
        q->push_back(actor);
    } else {
        _ActionTriggerQueue = Dynamic::array({actor});
    }
}

void HudRecorder::enterPressed() {
    // These flags are tested at the press and not again when the task runs 10 ms later.
    if (Script::isTransitioning() || _InventoryShowing || _CardSelected) return;
    std::weak_ptr<HudRecorder> weak = std::static_pointer_cast<HudRecorder>(shared_from_this());
    runLater(10, Dynamic::function([weak](DynamicArray&) {
                 if (auto me = weak.lock()) me->actionTask();
                 return Dynamic();
             }));
}

void HudRecorder::actionTask() {
    const auto queue = _ActionTriggerQueue.getArray();
    if (!queue || queue->empty()) {
        DeviceLog::add(NAME, "enter: nothing queued", {});
        return;
    }
    const auto first = (*queue)[0].getObjectAs<com::quorbel::models::Actor>();
    // Emptied before the actor is told to act, so whatever its action queues survives for the next
    // press. With three actors queued, the first acts and the other two are dropped.
    queue->clear();
    if (!first) return;
    DeviceLog::add(NAME, "enter: DoAction to", {Dynamic(first)});
    if (first->hasBehavior("Action Trigger")) first->say("Action Trigger", "_customEvent_DoAction", Dynamic::array());
    if (first->hasBehavior("Star Tile Behavior")) {
        first->say("Star Tile Behavior", "_customEvent_DoAction", Dynamic::array());
    }
}

// From false, one pass sets the flag and the next wipes the prompt and the queue. A script that
// sets the flag back to false between passes keeps both alive.
void HudRecorder::drawn() {
    if (_ClearPromptString) {
        _ClearPromptString = false;
        _PromptString.clear();
        if (auto q = _ActionTriggerQueue.getArray()) q->clear();
    } else {
        _ClearPromptString = true;
    }
}

}  // namespace scripts::enginetest

using scripts::enginetest::HudRecorder;
ORVINT_REGISTER_CLASS(HudRecorder, "scripts.enginetest.HudRecorder", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<HudRecorder>(0, nullptr); });
    c.field("_Player", &HudRecorder::_Player)
        .field("_PromptString", &HudRecorder::_PromptString)
        .field("_ClearPromptString", &HudRecorder::_ClearPromptString)
        .field("_ActionTriggerQueue", &HudRecorder::_ActionTriggerQueue)
        .field("_Messages", &HudRecorder::_Messages)
        .field("_InventoryShowing", &HudRecorder::_InventoryShowing)
        .field("_CardSelected", &HudRecorder::_CardSelected)
        .field("_Ready", &HudRecorder::_Ready)
        .method("_customBlock_hud_add_action", &HudRecorder::_customBlock_hud_add_action);
    for (const char* const* name = HudRecorder::messageNames(); *name; ++name) {
        // Each lambda captures its own copy of the name, so every bound method logs the message it
        // was registered for.
        const std::string message = *name;
        c.rawMethod(message, [message](HudRecorder&, platform::core::DynamicArray& args) {
            scripts::enginetest::DeviceLog::add(HudRecorder::NAME, message, args);
            return platform::core::Dynamic();
        });
    }
}
