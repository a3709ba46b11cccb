// `Design_319_319_HUDBehavior`: the inventory keys and the action queue.
#include "scripts/hud/Design_319_319_HUDBehavior.h"
#include "scripts/hud/HudSupport.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using HUD = Design_319_319_HUDBehavior;

namespace {

const char* const STAR_TILE = "Star Tile Behavior";

}  // namespace

// Queues an actor for actionTask, creating the queue if there is none. A value that is no actor is
// queued as null: it serves nothing, but the queue then counts as filled, so that press does not
// open the inventory.
void HUD::_customBlock_hud_add_action(const Dyn& actor) {
    const auto a = hud::actorOf(actor);
    const Dynamic entry = a ? Dynamic(a) : Dynamic();
    if (auto q = _ActionTriggerQueue.getArray()) {
        q->push_back(entry);
    } else {
        _ActionTriggerQueue = Dynamic::array({entry});
    }
}

// The card view is tested first because _InventoryShowing can be set at the same time, and the key
// should then step back one level. screenMayOpen is asked only for opening; an open inventory can
// be closed whatever it says.
void HUD::inventoryPressed() {
    if (!startedOnce) return;
    if (_CardSelected) {
        sayEvent("CloseCard");
    } else if (_InventoryShowing || screenMayOpen()) {
        sayEvent("InventoryToggle");
    }
}

void HUD::enterPressed() {
    if (Script::isTransitioning() || !startedOnce) return;
    // With a screen open this handler only plays the sound; the cards listen for Enter themselves.
    if (_InventoryShowing || _CardSelected) {
        hud::playSelect();
        return;
    }
    // A near object takes the press before the queue is looked at.
    if (OrvintEngine::isNearObject()) {
        sayEvent("PromptHandler");
        return;
    }
    auto self = std::static_pointer_cast<HUD>(shared_from_this());
    // The delay leaves time for triggers answering the same press to queue themselves through
    // hud_add_action. The weak pointer keeps the waiting task from holding the HUD alive or using
    // it once it is gone.
    std::weak_ptr<HUD> weak = self;
    runLater(10, Dynamic::function([weak](DynamicArray&) {
                 if (auto me = weak.lock()) me->actionTask();
                 return Dynamic();
             }));
}

// Runs shortly after an Enter press. An empty queue means no trigger wanted the press, so it
// toggles the inventory; otherwise one queued actor is served.
void HUD::actionTask() {
    const auto queue = _ActionTriggerQueue.getArray();
    if (!queue || queue->empty()) {
        // The press came a step before a fade began: no screen over the fade.
        if (_InventoryShowing || screenMayOpen()) sayEvent("InventoryToggle");
        return;
    }
    // One press can queue two triggers whose reaches overlap (chests a tile apart). The one served
    // is the one the screen names: of those whose tile still holds her, the one whose arrival
    // message is the newest shown. Served by order of making, or by her distance, Enter opened
    // the neighbour while the screen named the chest she walked to.
    auto first = hud::actorOf((*queue)[0]);
    if (const auto shown = _Messages.getArray(); shown && queue->size() > 1) {
        // The best position found so far; the list's size means no match yet. Each tile searches
        // only the positions before it, so a lower index wins. With messages B, A and queue A, B,
        // tile A matches at 1, then B at 0, and B is served.
        std::size_t newest = shown->size();
        for (const auto& entry : *queue) {
            const auto a = hud::actorOf(entry);
            // Passing over a tile does not drop the fallback: if nothing matches, the first queued
            // actor is still served.
            if (!a || !a->hasBehavior(STAR_TILE) || !a->getValue(STAR_TILE, "_CanPressEnter").asBoolean()) continue;
            const std::string own = hud::textOf(a->getValue(STAR_TILE, "Message"));
            // An empty message would match a record with empty text and win without being named on
            // the screen.
            if (own.empty()) continue;
            for (std::size_t i = 0; i < newest; ++i) {
                const auto record = (*shown)[i].getArray();
                if (record && !record->empty() && hud::textOf((*record)[0]) == own) {
                    newest = i;
                    first = a;
                    break;
                }
            }
        }
    }
    // The others are dropped unserved.
    queue->clear();
    // The queue is already empty here, so whatever the action queues is kept for later. An actor
    // with both behaviors receives both events.
    if (first && first->hasBehavior("Action Trigger")) {
        first->say("Action Trigger", "_customEvent_DoAction", Dynamic::array());
    }
    if (first && first->hasBehavior(STAR_TILE)) {
        first->say(STAR_TILE, "_customEvent_DoAction", Dynamic::array());
    }
}

// Up and down mean three things: a step through the buttons of an open card, a change of tab, or a
// move by one row in the plain list.
void HUD::upDownPressed(bool down) {
    const auto step = [&](const std::string& behavior) {
        hud::playSelect();
        hud::sayTo(hud::entryAt(_IconList, _SelectedCardIndex), behavior, "Unselect");
        // Moves by a row and clamps to the list. With 7 in a row and 9 entries, down from 3 gives
        // min(10, 8) = 8, and up from 3 gives max(-4, 0) = 0.
        _SelectedCardIndex = down ? std::min(_SelectedCardIndex + _CardsWidth, hud::lengthOf(_IconList) - 1)
                                  : std::max(_SelectedCardIndex - _CardsWidth, 0.0);
        hud::sayTo(hud::entryAt(_IconList, _SelectedCardIndex), behavior, "Select");
    };
    if (_CardSelected) {
        step(hud::BUTTON_BEHAVIOR);
    } else if (_InventoryShowing && _MainInventory) {
        hud::playSelect();
        const double tabs = hud::lengthOf(_InventoryTypes);
        if (tabs <= 0) return;
        _InventoryTypeSelected += down ? 1 : -1;
        // Tabs wrap round, unlike cards: with four tabs, down from 3 goes to 0 and up from 0 goes
        // to 3.
        if (_InventoryTypeSelected >= tabs) _InventoryTypeSelected = 0;
        if (_InventoryTypeSelected < 0) _InventoryTypeSelected = tabs - 1;
        _InventoryType = hud::textOf(hud::at(_InventoryTypes, platform::core::truncTo<std::size_t>(_InventoryTypeSelected)));
        // The frame's animations go by the names of the tabs, so a new entry in _InventoryTypes
        // needs an animation of the same name.
        if (const auto frame = hud::actorOf(_InventorySelector)) frame->setAnimation(_InventoryType);
        sayEvent("RefreshCards");
    } else if (_InventoryShowing) {
        step(hud::CARD_BEHAVIOR);
    }
}

void HUD::leftRightPressed(bool right) {
    if (!_InventoryShowing && !_CardSelected) return;
    hud::playSelect();
    const Dynamic& list = _MainInventory ? _VisibleIconList : _IconList;
    // An empty tab still gives the sound but has nothing to move.
    if (_MainInventory && (_SelectedCardIndex < 0 || hud::lengthOf(_VisibleIconList) == 0)) return;
    const auto entry = hud::entryAt(list, _SelectedCardIndex);
    // The old entry is unselected before the index moves. Both behaviors are told because the list
    // holds cards in the inventory and buttons in the card view.
    hud::sayTo(entry, hud::CARD_BEHAVIOR, "Unselect");
    hud::sayTo(entry, hud::BUTTON_BEHAVIOR, "Unselect");
    sayEvent(right ? "NextCard" : "PreviousCard");
}

}  // namespace scripts
