// Sections: helpers · construction and init · start-up · showing and hiding · pause and escape ·
// messages and the near object · damage, healing and death · refresh events and the timer ·
// registration
#include "scripts/hud/Design_319_319_HUDBehavior.h"
#include "scripts/hud/HudSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using HUD = Design_319_319_HUDBehavior;

// --- helpers ---

namespace {

constexpr std::int32_t LETHAL_SOUND = 794, HIT_SOUND = 795;
// timerTick picks one of these by an index from 0 to 3; its random range and its clamp must change
// together with the length.
constexpr std::int32_t AMBIENT_SOUNDS[] = {777, 778, 779, 780};
// _customEvent_InitializeHUD copies these into _InventoryTypes in this order.
const char* const TAB_NAMES[] = {"menu", "status", "weapon", "armor", "elixir", "books", "keys", "items"};

// The script's callables hold it weakly: the engine's lists must not keep a scene's script alive.
template <class F>
Dynamic hudBound(const std::shared_ptr<HUD>& self, F fn) {
    std::weak_ptr<HUD> weak = self;
    return Dynamic::function([weak, fn](DynamicArray& args) {
        // lock holds a strong reference for the length of the call, so the script cannot be freed
        // while fn runs.
        if (auto me = weak.lock()) fn(*me, args);
        return Dynamic();
    });
}

// A call without arguments counts as no press.
bool hudKeyPressed(const DynamicArray& args) { return !args.empty() && args[0].asBoolean(); }

}  // namespace

// --- construction and init ---

HUD::Design_319_319_HUDBehavior(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    // The right column must match the field names registered at the end of the file. "RoomName"
    // carries no underscore in either place.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Player", "_Player"},
        {"Room Name", "RoomName"},
        {"Timer", "_Timer"},
        {"msg", "_msg"},
        {"HP Bar", "_HPBar"},
        {"Display HP", "_DisplayHP"},
        {"rdmg", "_rdmg"},
        {"n", "_n"},
        {"Invincible", "_Invincible"},
        {"Enter", "_Enter"},
        {"Enter Temp", "_EnterTemp"},
        {"Player Dead", "_PlayerDead"},
        {"PDx", "_PDx"},
        {"PDy", "_PDy"},
        {"PDi", "_PDi"},
        {"Card Data", "_CardData"},
        {"Inventory", "_Inventory"},
        {"x", "_x"},
        {"y", "_y"},
        {"Card", "_Card"},
        {"Star Tile Enter", "_StarTileEnter"},
        {"Inventory Showing", "_InventoryShowing"},
        {"Action Trigger Queue", "_ActionTriggerQueue"},
        {"Icon List", "_IconList"},
        {"Selected Card Index", "_SelectedCardIndex"},
        {"Cards Width", "_CardsWidth"},
        {"Cards Height", "_CardsHeight"},
        {"Card Selected", "_CardSelected"},
        {"HP Bar Type", "_HPBarType"},
        {"Prompt String", "_PromptString"},
        {"Clear Prompt String", "_ClearPromptString"},
        {"Message Data", "_MessageData"},
        {"Messages", "_Messages"},
        {"MV Bar Type", "_MVBarType"},
        {"HP Bar X", "_HPBarX"},
        {"HP Bar Y", "_HPBarY"},
        {"MV Bar X", "_MVBarX"},
        {"MV Bar Y", "_MVBarY"},
        {"MV Bar", "_MVBar"},
        {"MV Refresh Rate", "_MVRefreshRate"},
        {"UI Layer Name", "_UILayerName"},
        {"Main Font", "_MainFont"},
        {"Aux Font", "_AuxFont"},
        {"Item Data", "_ItemData"},
        {"A2 Icon X", "_A2IconX"},
        {"A2 Icon Y", "_A2IconY"},
        {"A2 Icon Type", "_A2IconType"},
        {"A2 Icon", "_A2Icon"},
        {"A2 Icon Object Type", "_A2IconObjectType"},
        {"Light Meter Icon Type", "_LightMeterIconType"},
        {"Light Meter Icon", "_LightMeterIcon"},
        {"Light Icon X", "_LightIconX"},
        {"Light Icon Y", "_LightIconY"},
        {"Inventory Type", "_InventoryType"},
        {"Inventory Types", "_InventoryTypes"},
        {"Inventory Type Selected", "_InventoryTypeSelected"},
        {"Inventory Selector", "_InventorySelector"},
        {"Expansion Width", "_ExpansionWidth"},
        {"t", "_t"},
        {"Cards in Row", "_CardsinRow"},
        {"Main Inventory", "_MainInventory"},
        {"CF", "_CF"},
        {"Visible Icon List", "_VisibleIconList"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
    // Set at construction, before any event, and not read until _customEvent_InitializeHUD, so a
    // type assigned to these fields in between is the one used.
    _HPBarType = hud::actorTypeValue(HP_BAR_TYPE);
    _MVBarType = hud::actorTypeValue(MV_BAR_TYPE);
    _A2IconType = hud::actorTypeValue(A2_ICON_TYPE);
}

void HUD::init() {
    // Every start of the script begins with empty lists; a message queued before this point is
    // dropped with the old list.
    _Inventory = Dynamic::array();
    _ActionTriggerQueue = Dynamic::array();
    _Messages = Dynamic::array();
    _InventoryTypes = Dynamic::array();
    _VisibleIconList = Dynamic::array();
    _MainFont = hud::fontValue(MAIN_FONT);
    _AuxFont = hud::fontValue(AUX_FONT);

    // The object must already be owned by a shared_ptr here, which is why the listeners are not
    // added in the constructor.
    auto self = std::static_pointer_cast<HUD>(shared_from_this());
    addWhenDrawingListener(nullptr, hudBound(self, [](HUD& me, DynamicArray& args) {
                               if (auto* g = hud::drawingContext(args)) me.draw(*g);
                           }));
    addWhenUpdatedListener(nullptr, hudBound(self, [](HUD& me, DynamicArray&) { me.step(); }));
    // One tick a second, which lets timerTick count "Game Timer" down in seconds.
    runPeriodically(1000, hudBound(self, [](HUD& me, DynamicArray&) { me.timerTick(); }));
    // The handlers capture nothing and so convert to plain function pointers, which the listener
    // copies. The enclosing lambda captures by reference but is used only within init. A handler
    // runs on a press, not on a release, and only while the script is enabled.
    const auto key = [&](const char* control, void (*fn)(HUD&)) {
        addKeyStateListener(control, hudBound(self, [fn](HUD& me, DynamicArray& args) {
                                if (hudKeyPressed(args) && me.enabled()) fn(me);
                            }));
    };
    key("pause", [](HUD& me) { me.pausePressed(); });
    key("escape", [](HUD& me) { me.escapePressed(); });
    key("enter", [](HUD& me) { me.enterPressed(); });
    key("inventory", [](HUD& me) { me.inventoryPressed(); });
    // The flag gives the direction: true for right and for down.
    key("right", [](HUD& me) { me.leftRightPressed(true); });
    key("left", [](HUD& me) { me.leftRightPressed(false); });
    key("up", [](HUD& me) { me.upDownPressed(false); });
    key("down", [](HUD& me) { me.upDownPressed(true); });
}

void HUD::forwardMessage(const std::string&) {}

// A script without a wrapper counts as enabled, so only an explicit disable stops it.
bool HUD::enabled() const {
    const auto behavior = getWrapper();
    return !behavior || behavior->enabled;
}

// Takes the event name without its prefix: "CloseCard" is sent as "_customEvent_CloseCard". The
// handler is found by name through the scene, so it must be registered at the end of the file.
// Being static, it can also be called from callbacks that do not use the script.
void HUD::sayEvent(const std::string& event) {
    Script::sayToScene(NAME, "_customEvent_" + event, Dynamic::array());
}

void HUD::step() {
    if (!enabled()) return;
    // Shifts the flag by one update: a true _EnterTemp makes _Enter true for one step, and the
    // next step clears it unless the flag was set again.
    _Enter = _EnterTemp;
    _EnterTemp = false;
}

// --- start-up ---

void HUD::_customEvent_Initialize() {
    auto self = std::static_pointer_cast<HUD>(shared_from_this());
    // The whole start-up waits 100 ms. It goes through hudBound, so nothing happens if the script
    // is gone by then.
    runLater(100, hudBound(self, [](HUD& me, DynamicArray&) {
                 if (!me.RoomName.empty()) me._customBlock_hud_setmessage(me.RoomName);
                 // Lab mode's sight-map rebuild says Initialize again: the saved cards are the
                 // room's, made once.
                 if (!me.startedOnce) me.makeSavedCards();
                 // This also opens the gate in escapePressed and screenMayOpen; until this
                 // callback has run, Escape does nothing.
                 me.startedOnce = true;
                 sayEvent("InitializeHUD");
                 Script::sayToScene("Jukebox", "_customEvent_KetmurTrack", Dynamic::array());
             }));
}

// Each entry is a list of type name, x and y. Entries that are no list, are empty, name an unknown
// type or have a position that is not finite are skipped and do not count towards the limit.
void HUD::makeSavedCards() {
    const auto saved = Script::getGameAttribute("Saved Cards").getArray();
    if (!saved) return;
    std::size_t made = 0;
    for (const Dynamic& entry : *saved) {
        const auto e = entry.getArray();
        if (!e || e->empty()) continue;
        // Tested before the next card is made, so a list with exactly MAX_SAVED_CARDS cards ends
        // without the trace.
        if (made == MAX_SAVED_CARDS) {
            TRACE(std::string(NAME) + ": \"Saved Cards\" holds more than " + std::to_string(MAX_SAVED_CARDS) +
                  " cards; the rest are not made.");
            return;
        }
        const auto type = Script::getActorTypeByName(hud::textOf((*e)[0]));
        if (!type) continue;
        const double x = hud::numberAt(*e, 1), y = hud::numberAt(*e, 2);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        Script::createRecycledActor(type, x, y, Script::FRONT);
        ++made;
    }
}

// Makes the slot hold a live actor of the wanted type and can be called again without harm to one
// that already fits. A type value that resolves to nothing empties the slot, and the refresh
// methods then skip it.
void HUD::placeHudActor(Dyn& slot, const Dyn& typeValue, double x, double y) {
    const auto type = hud::actorTypeOf(typeValue);
    if (!type) {
        slot = Dynamic();
        return;
    }
    // A repeated start-up ends here for an actor that is still alive and of the same type, so the
    // actor keeps its place and state.
    if (const auto kept = hud::actorOf(slot); kept && kept->isAlive() && kept->getType() == type) return;
    auto* engine = Script::engine();
    const auto layer = engine ? engine->getLayerById(1) : nullptr;
    Script::createRecycledActorOnLayer(type, hud::finiteOr(x, 0), hud::finiteOr(y, 0), layer);
    // Creation returns nothing here, so the new actor is read back at once, before another one is
    // created.
    const auto actor = Script::getLastCreatedActor();
    slot = actor ? Dynamic(actor) : Dynamic();
    // A negative x counts from the right edge and needs the actor's width, so it is applied after
    // creation. On a screen 640 wide, an actor 50 wide with x -10 is put at 580 and ends 10 short
    // of the edge.
    if (actor && x < 0) actor->setX(x + Script::getScreenWidth() - actor->getWidth());
}

void HUD::_customEvent_InitializeHUD() {
    TRACE("InitializeHUD");
    // Set, not appended: a second start-up would list every tab twice.
    DynamicArray tabs;
    for (const char* tab : TAB_NAMES) tabs.emplace_back(tab);
    _InventoryTypes = Dynamic::array(std::move(tabs));
    _InventoryTypeSelected = 0;
    placeHudActor(_HPBar, _HPBarType, _HPBarX, _HPBarY);
    placeHudActor(_MVBar, _MVBarType, _MVBarX, _MVBarY);
    placeHudActor(_A2Icon, _A2IconType, _A2IconX, _A2IconY);
    // Sent after the icon is placed, because _customEvent_UpdateA2Icon returns at once while its
    // slot is empty.
    sayEvent("UpdateA2Icon");
    placeHudActor(_LightMeterIcon, _LightMeterIconType, _LightIconX, _LightIconY);
    // Lab mode only stops the bars from being drawn. The actors stay in their slots, so refreshBar
    // still reaches them.
    if (Script::asBoolean(Script::getGameAttribute("Lab Mode"))) {
        if (auto a = hud::actorOf(_HPBar)) a->disableActorDrawing();
        if (auto a = hud::actorOf(_MVBar)) a->disableActorDrawing();
    }
    // Has to follow the placing of the light meter, since it decides from the lamp whether that
    // actor is drawn.
    _customEvent_UpdateLightIcon();
}

// --- showing and hiding ---

void HUD::_customEvent_HideHUD() {
    hud::forLiveInGroup(HUD_GROUP, [](const ActorPtr& a) {
        // Drawing and activity are switched separately: the actor stops being drawn and is also
        // told to deactivate. _customEvent_ShowHUD undoes both.
        a->disableActorDrawing();
        a->shout("_customEvent_Deactivate", Dynamic::array());
    });
}

void HUD::_customEvent_ShowHUD() {
    const bool lab = Script::asBoolean(Script::getGameAttribute("Lab Mode"));
    hud::forLiveInGroup(HUD_GROUP, [&](const ActorPtr& a) {
        a->enableActorDrawing();
        a->shout("_customEvent_Activate", Dynamic::array());
        // Repeated after every actor, because the loop may just have switched a bar back on.
        // Whatever the order of the group, the last pass leaves both bars hidden.
        if (lab) {
            if (auto b = hud::actorOf(_HPBar)) b->disableActorDrawing();
            if (auto b = hud::actorOf(_MVBar)) b->disableActorDrawing();
        }
    });
    // The loop turns drawing on for the whole group regardless of the lamp, so the light meter is
    // set again from the lamp's state.
    _customEvent_UpdateLightIcon();
}

// --- pause and escape ---

void HUD::pausePressed() {
    // Each press undoes one layer: an open card first, then the inventory, and only with neither
    // open does it toggle the engine's pause.
    if (_CardSelected) {
        sayEvent("CloseCard");
    } else if (_InventoryShowing) {
        sayEvent("InventoryToggle");
    } else if (auto* engine = Script::engine()) {
        if (engine->isPaused()) {
            engine->unpause();
        } else {
            engine->pause();
        }
    }
}

void HUD::escapePressed() {
    // Until the first start-up has finished, the key does nothing at all.
    if (!startedOnce) return;
    if (_CardSelected) {
        hud::playSelect();
        sayEvent("CloseCard");
    } else if (_InventoryShowing || screenMayOpen()) {
        sayEvent("InventoryToggle");
    }
}

// The engine takes no pause while a scene fades out or in: a screen opened then stood over a room
// that ran on (her foes struck her behind the cards), and it outlived the fade. Closing one is
// always let through.
bool HUD::screenMayOpen() const { return startedOnce && !Script::isTransitioning(); }

// --- messages and the near object ---

void HUD::_customBlock_hud_setmessage(const std::string& text) {
    // A message record is a list with the text at index 0, which is where _customBlock_hud_msg2
    // looks for it.
    _MessageData = Dynamic::array({Dynamic(text), Dynamic(22)});
    if (auto list = _Messages.getArray()) {
        // The list is changed in place with the newest record first: "A" followed by "B" leaves B,
        // A.
        list->insert(list->begin(), _MessageData);
    } else {
        _Messages = Dynamic::array({_MessageData});
    }
    // Nothing else draws the queue: the newest text also goes to the player's prompt lines.
    OrvintEngine::send_to_char_gb(text);
    traceShown(text);
}

// A headless run has no screen: the trace says what the player was shown, once, as one line.
// An empty text shows nothing to read.
void HUD::traceShown(const std::string& text) {
    if (text.empty()) return;
    std::string line = text;
    // Line breaks become spaces in a copy, so the text shown to the player keeps them. "Hello" and
    // "there" on two lines are traced as "Hello there".
    for (char& ch : line) {
        if (ch == '\n' || ch == '\r') ch = ' ';
    }
    TRACE(line);
}

void HUD::_customBlock_hud_msg2(const std::string& text) {
    // Shows the text only if no record in the list has the same one, so a caller may repeat it
    // without stacking copies. The comparison is exact, and a record that is empty or no list is
    // passed over.
    if (const auto list = _Messages.getArray()) {
        for (const Dynamic& record : *list) {
            const auto r = record.getArray();
            if (r && !r->empty() && hud::textOf((*r)[0]) == text) return;
        }
    }
    _customBlock_hud_setmessage(text);
}

void HUD::_customEvent_PromptHandler() {
    const std::string type = OrvintEngine::nearObjectType();
    if (type == "chest") {
        hud::playSelect();
        // An empty chest ends here, with a prompt line but no card and no entry in _Messages.
        if (OrvintEngine::nearObjectEmpty()) {
            OrvintEngine::send_to_char_gb("Empty!");
            return;
        }
        _ItemData = OrvintEngine::nearObjectAsList();
        _customBlock_hud_createcard(_ItemData, 0, 0);
        // The card block leaves its card as the last created actor, so it must be read before
        // anything else creates one. _Card is then set before ShowCard is said, so that the event
        // finds it.
        const auto card = Script::getLastCreatedActor();
        Script::setValueForScene(NAME, "_Card", card ? Dynamic(card) : Dynamic());
        sayEvent("ShowCard");
    } else if (type == "switch") {
        hud::playSelect();
        OrvintEngine::nearObjectSwitch();
    } else {
        // Any other type, an empty text included, only gives the sound.
        hud::playComposite("blip-2");
    }
}

// --- damage, healing and death ---

void HUD::refreshBar(const Dyn& bar) {
    // The message carries no amount, so callers have to write the new value before they refresh
    // the bar.
    if (const auto a = hud::actorOf(bar)) a->say("Bar Behavior", "_customEvent_UpdatePct", Dynamic::array());
}

void HUD::playSound(std::int32_t id) {
    const auto sound = Script::getSound(id);
    // A sound that is not found is sent on as an empty value; the call to the jukebox is still
    // made.
    Script::sayToScene("Jukebox", "_customBlock_jb2_playsfx", Dynamic::array({sound ? Dynamic(sound) : Dynamic()}));
}

// Her health is kept twice, in the "HP" attribute and in the character data, and this writes both.
// The attribute takes the value as given, while the character gets a whole number of at least 0:
// 7.9 is stored as 7.9 and 7, and -1 as -1 and 0.
void HUD::setHP(const Dyn& value) {
    Script::setGameAttribute("HP", value);
    if (const auto& pc = Player::state().charData) {
        pc->hp = std::max(0, platform::core::truncTo<std::int32_t>(platform::core::scriptNumber(value)));
    }
}

void HUD::setMV(const Dyn& value) {
    Script::setGameAttribute("MV", value);
    if (const auto& pc = Player::state().charData) {
        // The same pairing as in setHP, but the character's floor is MIN_EN instead of 0.
        pc->en = std::max(CharacterData::MIN_EN, platform::core::truncTo<std::int32_t>(platform::core::scriptNumber(value)));
    }
}

// The world keeps running under a scene's leave transition, but she is already gone from it: the
// way out locks and hides her and fades 3.5 s to the ending. A blow or a death in that fade took
// her life away behind the win screen.
namespace {
bool sceneLeaving() {
    const auto* engine = com::quorbel::Engine::get();
    return engine && engine->isTransitioningOut();
}
}  // namespace

// Three outcomes in a fixed order: a killing blow, a blow that is ignored, and an ordinary hit.
// The killing test comes before the _Invincible test, so the short protection after a hit does not
// hold off death.
void HUD::_customBlock_hud_dmgplayer(double amount) {
    if (sceneLeaving()) return;
    // A shield halves the blow and rounds up: 5 becomes 3, and 1 stays 1, so a shielded blow of a
    // whole point never drops to nothing.
    const bool shield = Script::asBoolean(Script::getGameAttribute("Has Shield"));
    // The ceiling of a number no integer holds stays that number: it is only compared below.
    _rdmg = shield ? std::ceil(amount * 0.5) : amount;
    const Dynamic hpValue = Script::getGameAttribute("HP");
    const double hp = platform::core::scriptNumber(hpValue);
    // Kills when "HP" is missing, not a number or already 0 or less, or when the raw amount is
    // huge, whatever the shield does. An ordinary hit only lowers her to 0: with 3 points, a blow
    // of 5 leaves 0, and the next blow lands here.
    if (hpValue.isNull() || !(hp > 0) || amount >= 99999) {
        setHP(Dynamic(-1));
        setMV(Dynamic(0));
        refreshBar(_MVBar);
        // Or the bar goes on showing what she had while she lies dead.
        refreshBar(_HPBar);
        playSound(LETHAL_SOUND);
        // The state change and the explosion are sent while the actor still exists, and recycling
        // comes last. If she is already gone, the blow only resets the values and plays the sound.
        if (const auto player = hud::actorOf(_Player); player && player->isAlive()) {
            player->say("State Manager", "_customBlock_sm_setstate", Dynamic::array({Dynamic("dmg")}));
            player->shout("_customEvent_explode", Dynamic::array());
            Script::recycleActor(player);
        }
        return;
    }
    // Damage below 1 and a NaN are ignored too; the negated comparison catches both.
    if (_Invincible || !(_rdmg >= 1)) return;
    setHP(Dynamic(std::max(0.0, hp - _rdmg)));
    const double maxHp = platform::core::scriptNumber(Script::getGameAttribute("Max HP"));
    // The share uses the damage after the shield. With a "Max HP" of 20, a blow of 9 is 0.45 and
    // counts as hard, while 8 is exactly 0.4 and does not.
    const double share = _rdmg / maxHp;
    // A "Max HP" of 0 makes the share infinite (or NaN for nothing): every hit a hard one.
    if (share > 0.4 || std::isnan(share)) {
        _customBlock_hud_setmessage("That really did HURT!");
        // This lies below the floor of -5 in _customBlock_hud_reducemv, which leaves any value
        // that is not above 0 alone.
        setMV(Dynamic(-10));
    }
    // Read back after setHP, so the message reflects what is left: below 1 she is told that she
    // feels weak instead of the amount.
    const Dynamic after = Script::getGameAttribute("HP");
    if (after.isNull() || platform::core::scriptNumber(after) < 1) {
        _customBlock_hud_setmessage("You feel weak.");
    } else {
        _customBlock_hud_setmessage("You take " + platform::core::numberToString(_rdmg) + ".");
    }
    refreshBar(_HPBar);
    playSound(HIT_SOUND);
    if (const auto player = hud::actorOf(_Player); player && player->isAlive()) {
        player->say("State Manager", "_customBlock_sm_setstate", Dynamic::array({Dynamic("dmg")}));
    }
    // Further ordinary hits within the next 200 ms are ignored, so overlapping blows count as one.
    _Invincible = true;
    auto self = std::static_pointer_cast<HUD>(shared_from_this());
    runLater(200, hudBound(self, [](HUD& me, DynamicArray&) { me._Invincible = false; }));
}

void HUD::_customBlock_hud_healplayer(double amount) {
    const double maxHp = platform::core::scriptNumber(Script::getGameAttribute("Max HP"));
    const double hp = platform::core::scriptNumber(Script::getGameAttribute("HP"));
    // Healing stops at the maximum: 8 of 10 healed by 5 gives 10. A value already at or above the
    // maximum is left as it is, not cut down.
    if (maxHp > hp) setHP(Dynamic(std::min(maxHp, hp + amount)));
    refreshBar(_HPBar);
}

void HUD::_customEvent_HPHeal() {
    const double maxHp = platform::core::scriptNumber(Script::getGameAttribute("Max HP"));
    const double hp = platform::core::scriptNumber(Script::getGameAttribute("HP"));
    // The test also picks the message: at full health nothing is written and she reads "No
    // effect."
    if (maxHp > hp) {
        setHP(Dynamic(maxHp));
        refreshBar(_HPBar);
        _customBlock_hud_setmessage("You feel warm inside.");
    } else {
        _customBlock_hud_setmessage("No effect.");
    }
}

void HUD::_customBlock_hud_reducemv(double amount) {
    const Dynamic mv = Script::getGameAttribute("MV");
    // Points are spent only while some are left, but the last spend may overshoot: 3 less 10 gives
    // -5, and further calls change nothing until the value is above 0 again.
    if (!mv.isNumber() || !(mv.asNumber() > 0)) return;
    setMV(Dynamic(std::max(-5.0, mv.asNumber() - hud::finiteOr(amount, 0))));
    refreshBar(_MVBar);
}

void HUD::_customEvent_KillPlayer() {
    if (sceneLeaving()) return;
    _customBlock_hud_setmessage("You've met with a terrible fate, haven't you?");
    const Dynamic lives = Script::getGameAttribute("Lives");
    // The life is taken at once, while the choice of scene is made two seconds later from the
    // value stored then. With 2 lives she drops to 1 and the room reloads; with 1 she drops to 0
    // and the game is over.
    if (lives.isNumber() && lives.asNumber() > 0) Script::setGameAttribute("Lives", Dynamic(lives.asNumber() - 1));
    auto self = std::static_pointer_cast<HUD>(shared_from_this());
    // Runs through hudBound although it does not use the script: if the scene has been left within
    // the two seconds, the callback does nothing.
    runLater(2000, hudBound(self, [](HUD&, DynamicArray&) {
                 const Dynamic left = Script::getGameAttribute("Lives");
                 const auto out = Script::createFadeOut(4, Dynamic(0));
                 const auto in = Script::createFadeIn(0.5, Dynamic(0));
                 // A "Lives" that is missing or no number leads to the game-over scene, just as 0
                 // does.
                 if (left.isNumber() && left.asNumber() != 0) {
                     // Set before the reload is requested, so the attribute is already true when
                     // the room starts again.
                     Script::setGameAttribute("Load Bit", Dynamic(true));
                     Script::reloadCurrentScene(out, in);
                 } else {
                     Script::switchSceneIfPresent(GAME_OVER_SCENE, out, in);
                 }
             }));
}

// --- refresh events and the timer ---

// The world heals her own points (a tonic she drinks) and then says this; the blows read and lower
// "HP", which stayed where the last blow left it, so the next blow undid the healing. What she has
// gained above "HP" is lifted into it, while she lives; a loss in the world lowers nothing here.
void HUD::_customEvent_UpdateHPBar() {
    const Dynamic hp = Script::getGameAttribute("HP");
    // With "HP" at 5 and her own points at 9, "HP" becomes 9; with her own at 3 it stays 5. An
    // "HP" of 0 or less is never lifted, so this cannot bring her back after a killing blow.
    if (const auto& pc = Player::state().charData; pc && hp.isNumber() && hp.asNumber() > 0 && pc->hp > hp.asNumber()) {
        // Written directly and not through setHP, because the character data is the source here
        // and needs no update.
        Script::setGameAttribute("HP", Dynamic(double(pc->hp)));
    }
    refreshBar(_HPBar);
}

// The world gives her move points back (a point every few steps, a refill) and then says this; the
// strikes read and spend "MV", which nothing else raised, so after a few blows every strike was
// weakened as exhausted while the bar, which reads her own points, stood full. What she has
// regained above "MV" is lifted into it; a spend in the world lowers nothing here.
void HUD::_customEvent_UpdateMVBar() {
    const Dynamic mv = Script::getGameAttribute("MV");
    // Unlike "HP", a value at or below 0 is lifted as well: "MV" at -5 with 2 points of her own
    // becomes 2, and strikes can spend again.
    if (const auto& pc = Player::state().charData; pc && mv.isNumber() && pc->en > mv.asNumber()) {
        Script::setGameAttribute("MV", Dynamic(double(pc->en)));
    }
    refreshBar(_MVBar);
}

void HUD::_customEvent_UpdateA2Icon() {
    const auto icon = hud::actorOf(_A2Icon);
    if (!icon) return;
    // The equipped type's name serves as the animation name; the label is told to update after the
    // picture has changed.
    icon->setAnimation(Player::firstTypeEquipped(_A2IconObjectType));
    icon->say("A2 Icon Behavior", "_customEvent_UpdateLabel", Dynamic::array());
}

void HUD::_customEvent_UpdateLightIcon() {
    const auto meter = hud::actorOf(_LightMeterIcon);
    if (!meter) return;
    // The lamp decides only whether the meter is drawn. The update below is sent either way, so
    // the meter is current when it is next shown.
    if (hud::lampReading().lit) {
        meter->enableActorDrawing();
    } else {
        meter->disableActorDrawing();
    }
    meter->say("Bar Behavior", "_customEvent_UpdatePct", Dynamic::array());
}

void HUD::timerTick() {
    auto* engine = Script::engine();
    // A tick during a pause is dropped, not made up later, so the countdown stands still while the
    // engine is paused.
    if (!enabled() || (engine && engine->isPaused())) return;
    if (Script::asBoolean(Script::getGameAttribute("Generator Destroyed"))) return;
    const Dynamic timer = Script::getGameAttribute("Game Timer");
    const double before = platform::core::scriptNumber(timer);
    // The count ends at -1: the tick at 0 stores -1, and every later tick returns here. Ambient
    // sounds end with it, since they are chosen further down.
    if (before < 0) return;
    // A text or NaN that reads as no number counts as 0, as nothing does.
    const double t = (std::isnan(before) ? 0 : before) - 1;
    Script::setGameAttribute("Game Timer", Dynamic(t));
    // Speaks at every multiple of 300 seconds and, below 315, at every full minute. A count of 600
    // reads "10 minutes", 420 is silent, then 300, 240, 180, 120, 60 and 0 each get a line. 300
    // meets both tests but is told once.
    if (std::isfinite(t) && (std::fmod(t, 300) == 0 || (t < 315 && std::fmod(t, 60) == 0))) {
        _customBlock_hud_setmessage(std::to_string(platform::core::truncTo<long long>(std::floor(t / 60))) +
                                    " minutes remain.");
    }
    // A chance of 0.007 a tick is about one ambient sound in 143 counted seconds.
    if (Script::randomFloat() < 0.007) {
        _n = Script::randomInt(0, 3);
        playSound(AMBIENT_SOUNDS[platform::core::truncTo<std::size_t>(std::clamp(_n, 0.0, 3.0))]);
        // The track event is said three seconds after the sound. The callback uses nothing of this
        // script and so needs no weak hold on it.
        runLater(3000, Dynamic::function([](DynamicArray&) {
                     Script::sayToScene("Jukebox", "_customEvent_KetmurTrack", Dynamic::array());
                     return Dynamic();
                 }));
    }
}

}  // namespace scripts

// --- registration ---

ORVINT_REGISTER_CLASS(scripts::Design_319_319_HUDBehavior, "scripts.Design_319_319_HUDBehavior",
                      com::quorbel::behavior::SceneScript) {
    using H = scripts::Design_319_319_HUDBehavior;
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    using scripts::hud::numberArg;
    using scripts::hud::textArg;
    c.factory([](DynamicArray&) { return std::make_shared<H>(0, nullptr); });
    // These names are the right column of NAMES in the constructor; a field renamed here has to be
    // renamed there too.
    c.field("_Player", &H::_Player)
        .field("RoomName", &H::RoomName)
        .field("_Timer", &H::_Timer)
        .field("_msg", &H::_msg)
        .field("_HPBar", &H::_HPBar)
        .field("_DisplayHP", &H::_DisplayHP)
        .field("_rdmg", &H::_rdmg)
        .field("_n", &H::_n)
        .field("_Invincible", &H::_Invincible)
        .field("_Enter", &H::_Enter)
        .field("_EnterTemp", &H::_EnterTemp)
        .field("_PlayerDead", &H::_PlayerDead)
        .field("_PDx", &H::_PDx)
        .field("_PDy", &H::_PDy)
        .field("_PDi", &H::_PDi)
        .field("_CardData", &H::_CardData)
        .field("_Inventory", &H::_Inventory)
        .field("_x", &H::_x)
        .field("_y", &H::_y)
        .field("_Card", &H::_Card)
        .field("_StarTileEnter", &H::_StarTileEnter)
        .field("_InventoryShowing", &H::_InventoryShowing)
        .field("_ActionTriggerQueue", &H::_ActionTriggerQueue)
        .field("_IconList", &H::_IconList)
        .field("_SelectedCardIndex", &H::_SelectedCardIndex)
        .field("_CardsWidth", &H::_CardsWidth)
        .field("_CardsHeight", &H::_CardsHeight)
        .field("_CardSelected", &H::_CardSelected)
        .field("_HPBarType", &H::_HPBarType)
        .field("_PromptString", &H::_PromptString)
        .field("_ClearPromptString", &H::_ClearPromptString)
        .field("_MessageData", &H::_MessageData)
        .field("_Messages", &H::_Messages)
        .field("_MVBarType", &H::_MVBarType)
        .field("_HPBarX", &H::_HPBarX)
        .field("_HPBarY", &H::_HPBarY)
        .field("_MVBarX", &H::_MVBarX)
        .field("_MVBarY", &H::_MVBarY)
        .field("_MVBar", &H::_MVBar)
        .field("_MVRefreshRate", &H::_MVRefreshRate)
        .field("_UILayerName", &H::_UILayerName)
        .field("_MainFont", &H::_MainFont)
        .field("_AuxFont", &H::_AuxFont)
        .field("_ItemData", &H::_ItemData)
        .field("_A2IconX", &H::_A2IconX)
        .field("_A2IconY", &H::_A2IconY)
        .field("_A2IconType", &H::_A2IconType)
        .field("_A2Icon", &H::_A2Icon)
        .field("_A2IconObjectType", &H::_A2IconObjectType)
        .field("_LightMeterIconType", &H::_LightMeterIconType)
        .field("_LightMeterIcon", &H::_LightMeterIcon)
        .field("_LightIconX", &H::_LightIconX)
        .field("_LightIconY", &H::_LightIconY)
        .field("_InventoryType", &H::_InventoryType)
        .field("_InventoryTypes", &H::_InventoryTypes)
        .field("_InventoryTypeSelected", &H::_InventoryTypeSelected)
        .field("_InventorySelector", &H::_InventorySelector)
        .field("_ExpansionWidth", &H::_ExpansionWidth)
        .field("_t", &H::_t)
        .field("_CardsinRow", &H::_CardsinRow)
        .field("_MainInventory", &H::_MainInventory)
        .field("_CF", &H::_CF)
        .field("_VisibleIconList", &H::_VisibleIconList);
    // Blocks take their arguments as the scripts say them: a missing number is 0, a text the
    // element's text form.
    c.rawMethod("_customBlock_hud_setmessage",
                [](H& h, DynamicArray& a) {
                    h._customBlock_hud_setmessage(textArg(a, 0));
                    return Dynamic();
                })
        .rawMethod("_customBlock_hud_msg2",
                   [](H& h, DynamicArray& a) {
                       h._customBlock_hud_msg2(textArg(a, 0));
                       return Dynamic();
                   })
        .rawMethod("_customBlock_hud_dmgplayer",
                   [](H& h, DynamicArray& a) {
                       h._customBlock_hud_dmgplayer(numberArg(a, 0));
                       return Dynamic();
                   })
        .rawMethod("_customBlock_hud_healplayer",
                   [](H& h, DynamicArray& a) {
                       h._customBlock_hud_healplayer(numberArg(a, 0));
                       return Dynamic();
                   })
        .rawMethod("_customBlock_hud_reducemv",
                   [](H& h, DynamicArray& a) {
                       h._customBlock_hud_reducemv(numberArg(a, 0));
                       return Dynamic();
                   })
        .rawMethod("_customBlock_hud_createcard",
                   [](H& h, DynamicArray& a) {
                       // The card data is passed on as it came, without conversion, and only the
                       // two numbers after it are read as numbers.
                       h._customBlock_hud_createcard(a.empty() ? Dynamic() : a[0], numberArg(a, 1), numberArg(a, 2));
                       return Dynamic();
                   })
        .rawMethod("_customBlock_hud_add_action", [](H& h, DynamicArray& a) {
            h._customBlock_hud_add_action(a.empty() ? Dynamic() : a[0]);
            return Dynamic();
        });
    // sayEvent finds its handlers through these strings, so each must stay "_customEvent_" plus
    // the name used there; "ShowCard", "CloseCard" and "InventoryToggle" are sent that way from
    // the methods above.
    c.method("_customEvent_Initialize", &H::_customEvent_Initialize)
        .method("_customEvent_InitializeHUD", &H::_customEvent_InitializeHUD)
        .method("_customEvent_ShowHUD", &H::_customEvent_ShowHUD)
        .method("_customEvent_HideHUD", &H::_customEvent_HideHUD)
        .method("_customEvent_PromptHandler", &H::_customEvent_PromptHandler)
        .method("_customEvent_HPHeal", &H::_customEvent_HPHeal)
        .method("_customEvent_KillPlayer", &H::_customEvent_KillPlayer)
        .method("_customEvent_UpdateHPBar", &H::_customEvent_UpdateHPBar)
        .method("_customEvent_UpdateMVBar", &H::_customEvent_UpdateMVBar)
        .method("_customEvent_UpdateA2Icon", &H::_customEvent_UpdateA2Icon)
        .method("_customEvent_UpdateLightIcon", &H::_customEvent_UpdateLightIcon)
        .method("_customEvent_OpenInventory", &H::_customEvent_OpenInventory)
        .method("_customEvent_CloseInventory", &H::_customEvent_CloseInventory)
        .method("_customEvent_InventoryToggle", &H::_customEvent_InventoryToggle)
        .method("_customEvent_MakeAllCards", &H::_customEvent_MakeAllCards)
        .method("_customEvent_RefreshCards", &H::_customEvent_RefreshCards)
        .method("_customEvent_DeleteAllCards", &H::_customEvent_DeleteAllCards)
        .method("_customEvent_KillInventory", &H::_customEvent_KillInventory)
        .method("_customEvent_NextCard", &H::_customEvent_NextCard)
        .method("_customEvent_PreviousCard", &H::_customEvent_PreviousCard)
        .method("_customEvent_InventorySelect", &H::_customEvent_InventorySelect)
        .method("_customEvent_ShowCard", &H::_customEvent_ShowCard)
        .method("_customEvent_CloseCard", &H::_customEvent_CloseCard)
        .method("_customEvent_SaveCards", &H::_customEvent_SaveCards);
}
