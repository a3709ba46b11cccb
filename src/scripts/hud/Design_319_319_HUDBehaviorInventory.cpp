// `Design_319_319_HUDBehavior`: the inventory screen, its cards, and the card view.
#include "scripts/hud/Design_319_319_HUDBehavior.h"
#include "scripts/hud/HudSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/utils/motion/Easing.h"
#include "isometric/OrvintEngine.h"
#include "isometric/character/Player.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using HUD = Design_319_319_HUDBehavior;

namespace {

com::quorbel::Engine* engineOf() { return Script::engine(); }

// Several paths ask for the pause while it already holds: ShowCard after OpenInventory, or
// CloseCard reopening the inventory without unpausing. The check makes the repeated request do
// nothing.
void pauseEngine() {
    if (auto* e = engineOf(); e && !e->isPaused()) e->pause();
}

void unpauseEngine() {
    if (auto* e = engineOf(); e && e->isPaused()) e->unpause();
}

// Finds the tab frames by actor type rather than through _InventorySelector, so a frame the field
// no longer holds goes too. It walks a copy of the list, so recycling cannot disturb the
// iteration.
void recycleTabFrames() {
    const auto type = Script::getActorType(HUD::TAB_FRAME_TYPE);
    if (!type) return;
    if (const auto frames = Script::getActorsOfType(type)) {
        const auto copy = frames->items;
        for (const auto& a : copy) {
            if (hud::live(a)) Script::recycleActor(a);
        }
    }
}

// Goes by group and behavior, not by _IconList, so it also reaches the cards of hidden tabs and
// the buttons of an open card. Actors of the group with neither behavior are left alone.
void recycleCardsAndButtons() {
    hud::forLiveInGroup(HUD::UI_GROUP, [](const hud::ActorPtr& a) {
        if (a->hasBehavior(hud::CARD_BEHAVIOR) || a->hasBehavior(hud::BUTTON_BEHAVIOR)) Script::recycleActor(a);
    });
}

// ShowCard turns the flag off; CloseCard, and CloseInventory with a card open, turn it on again. A
// scene without the renderer behavior is skipped.
void setRendererReady(bool ready) {
    if (Script::sceneHasBehavior("Isometric Renderer")) {
        Script::setValueForScene("Isometric Renderer", "_Ready", Dynamic(ready));
    }
}

}  // namespace

// Builds one card from a positional record: 2 names the actor type, 1 holds the meta text, and the
// rest fill fields of the card behavior. The card is not returned, so MakeAllCards picks it up
// through getLastCreatedActor. An unknown type is traced and makes nothing.
void HUD::_customBlock_hud_createcard(const Dyn& record, double x, double y) {
    const std::string typeName = hud::textOf(hud::at(record, 2));
    const auto type = Script::getActorTypeByName(typeName);
    if (!type) {
        TRACE("hud_createcard: no actor type \"" + typeName + "\" for \"" + hud::textOf(hud::at(record, 0)) + "\".");
        return;
    }
    const auto card = Script::createRecycledActor(type, 0, 0, Script::FRONT);
    if (!card) return;
    if (auto* e = engineOf()) card->moveToLayer(std::dynamic_pointer_cast<com::quorbel::models::scene::Layer>(e->getLayerByName(_UILayerName)));
    OrvintEngine::setDataFromMeta(card, hud::textOf(hud::at(record, 1)), "Initialize");
    // x and y are screen positions and the actor lives in scene positions, so the screen's own
    // offset is added: x 42 with the screen at 300 gives 342.
    card->setX(Script::getScreenX() + hud::finiteOr(x, 0), true, true);
    card->setY(Script::getScreenY() + hud::finiteOr(y, 0), true, true);
    // Pairs each card field with its position in the record. Positions 1 and 2 are absent because
    // the meta text and the actor type were used above. A change in the record's order must be
    // repeated here and in MakeAllCards, which reads position 12 itself.
    static const std::pair<const char*, std::size_t> FIELDS[] = {
        {"_ObjectName", 0}, {"_Tally", 3},      {"_Description", 4}, {"_Actions", 5},
        {"_TypeName", 6},   {"_Equipped", 7},   {"_ObjectStatsArray", 8}, {"_DisplayName", 9},
        {"_VObjectData", 10}, {"_HasContents", 11}, {"_DisplayType", 12},
    };
    if (card->hasBehavior(hud::CARD_BEHAVIOR)) {
        for (const auto& [field, position] : FIELDS) card->setValue(hud::CARD_BEHAVIOR, field, hud::at(record, position));
    }
}

// Expects _MainInventory, _Inventory and, for the tabbed screen, _InventoryType to be set
// beforehand, as InventoryToggle and CloseCard do. The icon list is renewed first because
// MakeAllCards appends to it.
void HUD::_customEvent_OpenInventory() {
    _IconList = Dynamic::array();
    if (_MainInventory) {
        const auto type = Script::getActorType(TAB_FRAME_TYPE);
        const auto frame = type ? Script::createRecycledActor(type, Script::getScreenX(), Script::getScreenY(),
                                                              Script::FRONT)
                                : nullptr;
        // Null when no frame could be made; upDownPressed then changes tabs without animating a
        // frame.
        _InventorySelector = frame ? Dynamic(frame) : Dynamic();
        if (frame) {
            if (auto* e = engineOf()) frame->moveToLayer(std::dynamic_pointer_cast<com::quorbel::models::scene::Layer>(e->getLayerByName(_UILayerName)));
            // Below the cards within their layer: a layer backward is the world's, under the
            // darkening drawn over it, where the frame never showed.
            frame->moveToBottom();
        }
    }
    sayEvent("MakeAllCards");
    pauseEngine();
    _InventoryShowing = true;
    // The tabbed screen gets its selection from RefreshCards at the end of MakeAllCards. The plain
    // list has no such step, so its first card is selected here.
    if (!_MainInventory) {
        _SelectedCardIndex = 0;
        hud::sayTo(hud::entryAt(_IconList, 0), hud::CARD_BEHAVIOR, "Select");
    }
    sayEvent("HideHUD");
}

// Lays the cards out in one of two ways. The tabbed screen makes the cards of all tabs at once, a
// row for each tab, and lets RefreshCards hide those of the other tabs. The plain list fills a
// grid from the top left corner and wraps at the screen's edge.
void HUD::_customEvent_MakeAllCards() {
    const auto records = _Inventory.getArray();
    // Stands in when _Inventory holds no array, so the loops below simply make no cards.
    const DynamicArray none;
    const DynamicArray& list = records ? *records : none;
    if (_MainInventory) {
        _CardsWidth = 0, _x = 42, _y = 19, _CardsHeight = 1;
        const auto tabs = _InventoryTypes.getArray();
        const DynamicArray tabList = tabs ? *tabs : DynamicArray{};
        for (const Dynamic& tab : tabList) {
            _t = hud::textOf(tab);
            _CardsinRow = 0;
            _x = 42;
            for (const Dynamic& r : list) {
                // The tab's cards are counted before one is placed, because the spacing depends on
                // their number.
                if (hud::textOf(hud::at(r, 12)) == _t) ++_CardsinRow;
            }
            const double n = _CardsinRow;
            if (n != 0) {
                // Up to three cards stand 40 apart. More are squeezed so that the last still
                // starts 80 after the first: five cards give 40 - (200 - 120) / 4 = 20, so they
                // start at 42, 62, 82, 102 and 122. The division is reached only with n above 3,
                // so n - 1 is never zero.
                _ExpansionWidth = n <= 3 ? 40 : 40 - (40 * n - 120) / (n - 1);
                // A copy, because `list` refers to the array inside _Inventory and making cards
                // calls into other scripts.
                const DynamicArray copy = list;
                for (const Dynamic& r : copy) {
                    if (hud::textOf(hud::at(r, 12)) != _t) continue;
                    _customBlock_hud_createcard(r, _x, _y);
                    const auto card = Script::getLastCreatedActor();
                    _Card = card ? Dynamic(card) : Dynamic();
                    hud::append(_IconList, _Card);
                    _x += _ExpansionWidth;
                }
            }
            // Applies to an empty tab as well, so a tab's row depends on its place in
            // _InventoryTypes alone: 19, 29, 39 and so on.
            _y += 10;
        }
        _customEvent_RefreshCards();
        return;
    }
    _CardsWidth = 0, _x = 0, _CardsHeight = 1, _y = 0;
    const DynamicArray copy = list;
    for (const Dynamic& r : copy) {
        _customBlock_hud_createcard(r, _x, _y);
        const auto card = Script::getLastCreatedActor();
        _Card = card ? Dynamic(card) : Dynamic();
        hud::append(_IconList, _Card);
        const double w = card ? card->getWidth() : 0, h = card ? card->getHeight() : 0;
        _x += w + 4;
        // Counts the cards of the first row only. upDownPressed uses the number as its stride, to
        // land on the card above or below.
        if (_CardsHeight == 1) _CardsWidth += 1;
        // Wraps when another card as wide as this one, with its gap, would not fit. With a 320
        // wide screen and 40 wide cards, _x is 308 after the seventh card and 308 + 44 exceeds
        // 320, so the eighth starts a new row and _CardsWidth stays 7.
        if (_x + w + 4 > Script::getScreenWidth()) {
            _x = 0;
            _y += h;
            _CardsHeight += 1;
        }
    }
}

// Rebuilds _VisibleIconList from _IconList for the current _InventoryType, then selects the first
// match. Run after the cards are made and at each change of tab; it makes and recycles no card.
void HUD::_customEvent_RefreshCards() {
    // _SelectedCardIndex still counts in the old visible list here, so the unselecting has to come
    // before both are replaced below.
    hud::forLiveInGroup(UI_GROUP, [this](const ActorPtr& a) {
        if (hud::flagOf(a, hud::CARD_BEHAVIOR, "_Selected")) hud::sayTo(hud::entryAt(_VisibleIconList, _SelectedCardIndex), hud::CARD_BEHAVIOR, "Unselect");
        if (hud::flagOf(a, hud::BUTTON_BEHAVIOR, "_Selected")) hud::sayTo(hud::entryAt(_VisibleIconList, _SelectedCardIndex), hud::BUTTON_BEHAVIOR, "Unselect");
    });
    _VisibleIconList = Dynamic::array();
    // Stays -1 when the tab has no cards. The drawing code and leftRightPressed take a negative
    // index as nothing selected.
    _SelectedCardIndex = -1;
    const auto icons = _IconList.getArray();
    const DynamicArray copy = icons ? *icons : DynamicArray{};
    for (const Dynamic& entry : copy) {
        const auto card = hud::actorOf(entry);
        if (!card || !card->hasBehavior(hud::CARD_BEHAVIOR)) continue;
        if (hud::textOf(card->getValue(hud::CARD_BEHAVIOR, "_DisplayType")) == _InventoryType) {
            card->enableActorDrawing();
            if (hud::lengthOf(_VisibleIconList) == 0) _SelectedCardIndex = 0;
            hud::append(_VisibleIconList, entry);
        } else {
            // A hidden card stays alive and in _IconList, so coming back to its tab needs no new
            // actor.
            card->disableActorDrawing();
        }
    }
    if (_SelectedCardIndex >= 0) {
        const auto chosen = hud::entryAt(_VisibleIconList, _SelectedCardIndex);
        hud::sayTo(chosen, hud::CARD_BEHAVIOR, "Select");
        hud::sayTo(chosen, hud::BUTTON_BEHAVIOR, "Select");
    }
}

void HUD::_customEvent_DeleteAllCards() { recycleCardsAndButtons(); }

// Does the same work as DeleteAllCards under the name CloseCard uses. Neither empties _IconList;
// OpenInventory replaces it before it is filled again.
void HUD::_customEvent_KillInventory() { recycleCardsAndButtons(); }

void HUD::_customEvent_CloseInventory() {
    // A card shown without the inventory is not closed here; inventoryPressed sends that case to
    // CloseCard.
    if (!_InventoryShowing) return;
    // Said in the card view (a card's own action), the shown card goes with the screen: the
    // room must not stay frozen with a card nobody shows.
    if (_CardSelected) {
        if (const auto card = hud::actorOf(_Card); hud::live(card)) Script::recycleActor(card);
        _CardSelected = false;
        setRendererReady(true);
    }
    // Cleared so that a later OpenInventory shows the plain list unless its caller asks for the
    // tabs again.
    _MainInventory = false;
    recycleTabFrames();
    _InventorySelector = Dynamic();
    sayEvent("DeleteAllCards");
    unpauseEngine();
    _InventoryShowing = false;
    sayEvent("ShowHUD");
}

// Closes an open inventory, or prepares the tabbed one and opens it. The mode, the first tab and a
// fresh list must be in place before OpenInventory is said, since the cards are built from them.
void HUD::_customEvent_InventoryToggle() {
    if (_InventoryShowing) {
        hud::playSelect();
        sayEvent("CloseInventory");
        return;
    }
    _MainInventory = true;
    _InventoryTypeSelected = 0;
    _InventoryType = hud::textOf(hud::at(_InventoryTypes, 0));
    // Every record: the tabs filter them, and a hidden tab keeps its cards.
    _Inventory = Player::getInventoryDisplayList();
    hud::playSelect();
    sayEvent("OpenInventory");
}

// Moves one entry on and stops at the last: with three cards, index 2 stays min(3, 2) = 2. It
// selects but does not unselect; leftRightPressed has done that to the old entry first.
void HUD::_customEvent_NextCard() {
    const Dynamic& list = _MainInventory ? _VisibleIconList : _IconList;
    if (_MainInventory && hud::lengthOf(_VisibleIconList) == 0) return;
    _SelectedCardIndex = std::min(_SelectedCardIndex + 1, static_cast<double>(hud::lengthOf(list)) - 1);
    // An empty plain list gives a length minus one of -1, and then there is nothing to select.
    if (_SelectedCardIndex >= 0) {
        const auto chosen = hud::entryAt(list, _SelectedCardIndex);
        hud::sayTo(chosen, hud::CARD_BEHAVIOR, "Select");
        hud::sayTo(chosen, hud::BUTTON_BEHAVIOR, "Select");
    }
}

// The counterpart of NextCard: it stops at index 0 instead of wrapping, and also leaves
// unselecting to its caller.
void HUD::_customEvent_PreviousCard() {
    const Dynamic& list = _MainInventory ? _VisibleIconList : _IconList;
    if (_MainInventory && hud::lengthOf(_VisibleIconList) == 0) return;
    _SelectedCardIndex = std::max(_SelectedCardIndex - 1, 0.0);
    const auto chosen = hud::entryAt(list, _SelectedCardIndex);
    hud::sayTo(chosen, hud::CARD_BEHAVIOR, "Select");
    hud::sayTo(chosen, hud::BUTTON_BEHAVIOR, "Select");
}

// Opens the highlighted card, or closes the card view when one is already open. The chosen card is
// kept in _Card for ShowCard and the others are recycled.
void HUD::_customEvent_InventorySelect() {
    if (_CardSelected) {
        sayEvent("CloseCard");
        return;
    }
    const Dynamic& list = _MainInventory ? _VisibleIconList : _IconList;
    const auto card = hud::entryAt(list, _SelectedCardIndex);
    if (!hud::live(card)) {
        TRACE(std::string(NAME) + ": InventorySelect: no card at index " +
              platform::core::numberToString(_SelectedCardIndex) + "; nothing opened.");
        return;
    }
    _Card = Dynamic(card);
    const auto icons = _IconList.getArray();
    const DynamicArray copy = icons ? *icons : DynamicArray{};
    for (const Dynamic& entry : copy) {
        const auto other = hud::actorOf(entry);
        // _IconList also holds the cards of hidden tabs, so these go too. CloseCard therefore has
        // to build the inventory anew.
        if (other && other != card && hud::live(other)) Script::recycleActor(other);
    }
    if (_MainInventory) {
        // Only the tabbed mode ends here. _InventoryShowing stays set, which is how CloseCard
        // knows to return to the inventory rather than to the room.
        _MainInventory = false;
        recycleTabFrames();
        _InventorySelector = Dynamic();
    }
    sayEvent("ShowCard");
}

// Turns the card in _Card into the open card view. It can be reached from InventorySelect with the
// engine already paused, or on its own, so it hides the HUD and pauses for itself.
void HUD::_customEvent_ShowCard() {
    const auto card = hud::actorOf(_Card);
    // A stale last-created actor in "Card" (even the player) must not be moved and recycled.
    if (!hud::live(card) || !card->hasBehavior(hud::CARD_BEHAVIOR)) {
        TRACE(std::string(NAME) + ": ShowCard: \"Card\" holds no live card; nothing shown.");
        return;
    }
    if (!hud::flagOf(card, hud::CARD_BEHAVIOR, "_Selected")) hud::sayTo(card, hud::CARD_BEHAVIOR, "Select");
    sayEvent("HideHUD");
    // In the card view the arrow keys step through _IconList as a list of buttons, so the cards
    // have to leave it and the index starts again at 0.
    _IconList = Dynamic::array();
    // With _Selected cleared, the card's own Enter handler returns early while the card is open.
    hud::sayTo(card, hud::CARD_BEHAVIOR, "Unselect");
    _SelectedCardIndex = 0;
    // A _CardsWidth of 1 makes up and down move by one button at a time.
    _CardsWidth = _CardsHeight = _x = _y = 1;
    card->moveTo(Script::getScreenX() + 1, Script::getScreenY() + 1, 0.15,
                 com::quorbel::utils::motion::Easing::quadInOut);
    _CardSelected = true;
    setRendererReady(false);
    hud::sayTo(card, hud::CARD_BEHAVIOR, "Activate");
    pauseEngine();
}

// Leaves the card view by one of two ways: back to a rebuilt tabbed inventory when
// _InventoryShowing is set, otherwise back to the room with the HUD shown and the engine running.
void HUD::_customEvent_CloseCard() {
    if (const auto card = hud::actorOf(_Card); hud::live(card)) Script::recycleActor(card);
    _CardSelected = false;
    setRendererReady(true);
    recycleCardsAndButtons();
    if (_InventoryShowing) {
        sayEvent("KillInventory");
        _MainInventory = true;
        _InventoryTypeSelected = 0;
        _InventoryType = hud::textOf(hud::at(_InventoryTypes, 0));
        // Read again because the card's actions may have changed what is carried. The engine stays
        // paused throughout this branch.
        _Inventory = Player::getInventoryDisplayList();
        sayEvent("OpenInventory");
        return;
    }
    sayEvent("ShowHUD");
    unpauseEngine();
}

// Stores the type name and screen position of each live card, and the carried objects beside them,
// as game attributes. A card without a type is saved with an empty name.
void HUD::_customEvent_SaveCards() {
    DynamicArray saved;
    hud::forLiveInGroup(UI_GROUP, [&](const ActorPtr& a) {
        if (!a->hasBehavior(hud::CARD_BEHAVIOR)) return;
        const auto type = a->getType();
        _CardData = Dynamic::array({Dynamic(type ? type->toString() : std::string()), Dynamic(a->getScreenX()),
                                    Dynamic(a->getScreenY())});
        saved.push_back(_CardData);
    });
    Script::setGameAttribute("Saved Cards", Dynamic::array(std::move(saved)));
    // The room's reload restores the carried objects from this list: without it what was used or
    // taken in the room came back, and what was found was gone.
    Script::setGameAttribute("Saved Inventory List", Player::inventoryAsList());
}

}  // namespace scripts
