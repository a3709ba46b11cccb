// Sections: construction and init · selection and opening · the button row · clicks and tools ·
// registration
#include "scripts/hud/Design_551_551_CardBehavior.h"
#include "scripts/hud/HudSupport.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "isometric/world/VObject.h"
#include "platform/core/ClassBuilder.h"

#include <sstream>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Card = Design_551_551_CardBehavior;

namespace {

// Splits text at each separator and keeps empty parts. Empty text gives an empty list.
DynamicArray splitAt(const std::string& text, char separator) {
    DynamicArray out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) out.emplace_back(part);
    // getline reports no empty part after a final separator, so it is added here: "a,b," gives
    // "a", "b" and "".
    if (!text.empty() && text.back() == separator) out.emplace_back(std::string());
    return out;
}

}  // namespace

// --- construction and init ---

Card::Design_551_551_CardBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    // Display names on the left, field names on the right. The field names must agree with those
    // registered at the end of the file.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Caption", "_Caption"},
        {"Object Name", "_ObjectName"},
        {"Type Name", "_TypeName"},
        {"Tally", "_Tally"},
        {"Description", "_Description"},
        {"Actions", "_Actions"},
        {"Equipped", "_Equipped"},
        {"Object Stats Array", "_ObjectStatsArray"},
        {"Has Contents", "_HasContents"},
        {"VObject Data", "_VObjectData"},
        {"Display Name", "_DisplayName"},
        {"Display Type", "_DisplayType"},
        {"Stats Page", "_StatsPage"},
        {"Stats Retriever", "_StatsRetriever"},
        {"Gen Text", "_GenText"},
        {"Selected", "_Selected"},
        {"Active", "_Active"},
        {"Ready", "_Ready"},
        {"In Motion", "_InMotion"},
        {"Actions List", "_ActionsList"},
        {"Stats Captions", "_StatsCaptions"},
        {"Stats Values", "_StatsValues"},
        {"Description Words", "_DescriptionWords"},
        {"Min X", "_MinX"},
        {"Max X", "_MaxX"},
        {"Min Y", "_MinY"},
        {"Max Y", "_MaxY"},
        {"Min X 2", "_MinX2"},
        {"x", "_x"},
        {"y", "_y"},
        {"m", "_m"},
        {"pct", "_pct"},
        {"Stats Font", "_StatsFont"},
        {"Stats Font 2", "_StatsFont2"},
        {"Numbers Font", "_NumbersFont"},
        {"Effects Layer Name", "_EffectsLayerName"},
        {"Release Event", "_ReleaseEvent"},
        {"Label Type", "_LabelType"},
        {"N", "_NVar"},
        {"min", "_min"},
        {"sec", "_sec"},
        {"a", "_a"},
        {"b", "_b"},
        {"c", "_c"},
        {"b2", "_b2"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
    for (Dyn* list : {&_ObjectStatsArray, &_GenText, &_ActionsList, &_StatsCaptions, &_StatsValues, &_DescriptionWords}) {
        *list = Dynamic::array();
    }
}

// Sets the card's defaults, then hooks up drawing and the Enter key. The card is not ready at
// once: a task 10 ms later shows it "off" and sets _Ready, and until then enterPressed ignores the
// key.
void Card::init() {
    const auto a = getActor();
    if (a) a->makeAlwaysSimulate();
    // Holds the name of an event, not a text to show: UpdateStats and enterPressed say whatever
    // event is named here.
    _StatsPage = "generalstats";
    _StatsFont = hud::fontValue(STATS_FONT);
    _StatsFont2 = hud::fontValue(STATS_FONT_2);
    _NumbersFont = hud::fontValue(STATS_FONT);
    for (Dyn* list : {&_StatsCaptions, &_StatsValues, &_DescriptionWords, &_ActionsList, &_ObjectStatsArray, &_GenText}) {
        *list = Dynamic::array();
    }
    _Ready = false;
    // The callbacks below capture this weak pointer, so a stored listener or waiting task neither
    // keeps the card alive nor touches it after it has gone.
    std::weak_ptr<Card> weak = std::static_pointer_cast<Card>(shared_from_this());
    runLater(10, Dynamic::function([weak](DynamicArray&) {
                 if (auto me = weak.lock()) {
                     if (auto actor = me->getActor()) actor->setAnimation("off");
                     me->_Ready = true;
                 }
                 return Dynamic();
             }),
             a);
    addWhenDrawingListener(a, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               if (auto* g = hud::drawingContext(args); me && g) me->draw(*g);
                               return Dynamic();
                           }));
    addKeyStateListener("enter", Dynamic::function([weak](DynamicArray& args) {
                            auto me = weak.lock();
                            // The first argument tells a press from a release; releases are
                            // ignored.
                            if (me && !args.empty() && args[0].asBoolean()) me->enterPressed();
                            return Dynamic();
                        }));
}

void Card::forwardMessage(const std::string&) {}

// A card without a wrapper counts as enabled.
bool Card::enabled() const {
    const auto behavior = getWrapper();
    return !behavior || behavior->enabled;
}

// Says an event to this same behavior by name, through the actor, which lets the name come from
// data: "generalstats" becomes "_customEvent_generalstats". Without an actor nothing is said.
void Card::sayOwn(const std::string& event) {
    if (const auto a = getActor()) a->say(NAME, "_customEvent_" + event, Dynamic::array());
}

// --- selection and opening ---

void Card::animateLater(double ms, const char* name, bool onlySelected) {
    // The task keeps `name` as a bare pointer, so callers must pass text that outlives the delay;
    // the calls here pass literals.
    std::weak_ptr<Card> weak = std::static_pointer_cast<Card>(shared_from_this());
    runLater(ms, Dynamic::function([weak, name, onlySelected](DynamicArray&) {
                 auto me = weak.lock();
                 // The selection is tested when the task fires, not when it is set, and only if
                 // the caller asked for it.
                 if (!me || (onlySelected && !me->_Selected)) return Dynamic();
                 if (auto actor = me->getActor()) actor->setAnimation(name);
                 return Dynamic();
             }),
             getActor());
}

// The flag changes at once and the picture 10 ms later, so code reading _Selected sees the new
// state before the screen shows it.
void Card::_customEvent_Select() {
    _Selected = true;
    // Checked when it fires: an Unselect in between kept the card showing "on".
    animateLater(10, "on", true);
}

// Needs no cancelling of a waiting "on" from Select: that task finds _Selected false and does
// nothing.
void Card::_customEvent_Unselect() {
    _Selected = false;
    if (const auto a = getActor()) a->setAnimation("off");
}

// Starts the opening of the card. _InMotion blocks Enter until openingStep runs 250 ms later, and
// the action texts are split now, ready for the buttons made there.
void Card::_customEvent_Activate() {
    _Active = true;
    _InMotion = true;
    // "equip,drop" becomes two entries. Empty text leaves the list as it was.
    if (!_Actions.empty()) _ActionsList = Dynamic::array(splitAt(_Actions, ','));
    // Shown whether selected or not, because ShowCard unselects the card just before activating
    // it.
    animateLater(10, "on", false);
    std::weak_ptr<Card> weak = std::static_pointer_cast<Card>(shared_from_this());
    runLater(250, Dynamic::function([weak](DynamicArray&) {
                 if (auto me = weak.lock()) me->openingStep();
                 return Dynamic();
             }),
             getActor());
}

void Card::_customEvent_UpdateStats() { sayOwn(_StatsPage); }

// Finishes what Activate began: frees the Enter key, fills the current stats page, then lays out
// the buttons. The calling task holds a shared pointer, so the members stay valid even if the page
// gets the card recycled.
void Card::openingStep() {
    _InMotion = false;
    sayOwn("UpdateStats");
    const auto a = getActor();
    // A tool card's page runs the tool, which closes the card: no buttons for a card gone.
    if (!hud::live(a)) return;
    // Tells the scene's manager which card the buttons belong to, before the first of them is
    // made.
    Script::setValueForScene("Inventory Manager", "_CallingCard", Dynamic(a));
    // The start of the button row; makeButton moves _x on after each button it gets.
    _y = 128;
    _x = 0;
    // Made first and as the only selected button, which agrees with the index 0 set by ShowCard.
    makeButton("back", true);
    const auto actions = _ActionsList.getArray();
    // A copy, because making buttons calls into scene scripts while the list is being walked.
    const DynamicArray copy = actions ? *actions : DynamicArray{};
    for (const Dynamic& entry : copy) {
        const std::string label = hud::textOf(entry);
        if (!skipped(label)) makeButton(label, false);
    }
}

// Each card listens for Enter, so the _Selected test is what keeps the others from answering the
// same press. A card that is disabled, still opening or not yet ready ignores it.
void Card::enterPressed() {
    if (!enabled() || _InMotion || !_Selected || !_Ready) return;
    // A card not open fills a page nobody draws: the highlighted card opens itself instead.
    if (!_Active) {
        // The card is not passed along: the HUD opens the entry at its own _SelectedCardIndex, so
        // that index and the highlighted card have to agree.
        Script::sayToScene("HUD Behavior", "_customEvent_InventorySelect", Dynamic::array());
        return;
    }
    sayOwn(_StatsPage);
}

// --- the button row ---

bool Card::skipped(const std::string& action) const {
    // Compared by object name; a null value means that no lamp is current.
    const Dynamic lamp = Script::getGameAttribute("Current Lamp");
    // "light" is left out for the lamp that is already current, and "putout" below for a light
    // that is not, so a light offers one of the two. For other types neither is left out.
    if (action == "light") return _TypeName == "light" && !lamp.isNull() && _ObjectName == hud::textOf(lamp);
    if (action == "putout") return _TypeName == "light" && (lamp.isNull() || _ObjectName != hud::textOf(lamp));
    // An equipped object loses "equip" and "wear" and keeps "remove" and "disarm"; one not
    // equipped has it the other way round.
    if (action == "equip" || action == "wear") return _Equipped;
    if (action == "remove" || action == "disarm") return !_Equipped;
    // Other actions get a button whatever the object's state.
    return false;
}

// Asks the scene's Inventory Manager for a button at _x, _y, then hands it the object and selects
// it if asked.
void Card::makeButton(const std::string& label, bool select) {
    // The manager's answer is not used, so success is judged by whether the last created actor has
    // changed. Without this, an earlier actor could be taken for the new button and filled.
    const Dynamic before = Dynamic(Script::getLastCreatedActor());
    Script::sayToScene("Inventory Manager", "_customBlock_im_makebutton",
                       Dynamic::array({Dynamic(label), Dynamic(_x), Dynamic(_y)}));
    const auto button = Script::getLastCreatedActor();
    // No manager, or one that made nothing: no button to fill.
    if (!button || Dynamic(button) == before || !button->hasBehavior(hud::BUTTON_BEHAVIOR)) return;
    button->setValue(hud::BUTTON_BEHAVIOR, "_VObjectData", _VObjectData);
    if (select) button->say(hud::BUTTON_BEHAVIOR, "_customEvent_Select", Dynamic::array());
    // The next button starts where this one ends: widths of 30 put them at 0, 30 and 60. A button
    // that was not made leaves no gap.
    _x += button->getWidth();
}

// --- clicks and tools ---

void Card::_customEvent_ClickTobren() { Script::sayToScene("HUD Behavior", "_customEvent_InventorySelect", Dynamic::array()); }
void Card::_customEvent_ClickIcon() { Script::sayToScene("HUD Behavior", "_customEvent_InventorySelect", Dynamic::array()); }
// With the inventory showing, this closes it altogether, card included, rather than going back to
// the list of cards as CloseCard does.
void Card::_customEvent_ClickBack() { Script::sayToScene("HUD Behavior", "_customEvent_InventoryToggle", Dynamic::array()); }

// The taking is skipped when _VObjectData holds no VObject, but the toggle is said either way.
void Card::_customEvent_ClickTakeAll() {
    if (const auto object = _VObjectData.getObjectAs<VObject>()) OrvintEngine::takeAllFrom(object);
    Script::sayToScene("HUD Behavior", "_customEvent_InventoryToggle", Dynamic::array());
}

// `command` is the end of an event name in the scene's Debug Behavior. It is said before the
// inventory closes, because closing recycles this card.
void Card::tool(const char* command) {
    Script::sayToScene("Debug Behavior", std::string("_customEvent_") + command, Dynamic::array());
    Script::sayToScene("HUD Behavior", "_customEvent_CloseInventory", Dynamic::array());
}

void Card::_customEvent_tReload() {
    // Closing comes first, so that the card view is gone and the engine unpaused before the
    // reload's fade begins.
    Script::sayToScene("HUD Behavior", "_customEvent_CloseInventory", Dynamic::array());
    for (int i = 0; i < 8; ++i) {
        Script::sayToScene("HUD Behavior", "_customBlock_hud_setmessage", Dynamic::array({Dynamic("Ciao!")}));
    }
    Script::reloadCurrentScene(Script::createFadeOut(0.5), Script::createFadeIn(0.1));
}

}  // namespace scripts

// --- registration ---

ORVINT_REGISTER_CLASS(scripts::Design_551_551_CardBehavior, "scripts.Design_551_551_CardBehavior",
                      com::quorbel::behavior::ActorScript) {
    using C = scripts::Design_551_551_CardBehavior;
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    // The actor is taken from the second argument; the first is not read. With fewer arguments the
    // card is made without an actor.
    c.factory([](DynamicArray& args) {
        return std::make_shared<C>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : Dynamic()), nullptr);
    });
    // These names are what other scripts use to reach the fields: hud_createcard sets "_Tally" and
    // "_Equipped" through them, and the HUD reads "_Selected" and "_DisplayType". Renaming one
    // means changing those strings too, which the compiler will not point out. The actor has no
    // setter.
    c.property("actor", [](C& card) { return Dynamic(card.getActor()); }, nullptr)
        .field("_Caption", &C::_Caption)
        .field("_ObjectName", &C::_ObjectName)
        .field("_TypeName", &C::_TypeName)
        .field("_Tally", &C::_Tally)
        .field("_Description", &C::_Description)
        .field("_Actions", &C::_Actions)
        .field("_Equipped", &C::_Equipped)
        .field("_ObjectStatsArray", &C::_ObjectStatsArray)
        .field("_HasContents", &C::_HasContents)
        .field("_VObjectData", &C::_VObjectData)
        .field("_DisplayName", &C::_DisplayName)
        .field("_DisplayType", &C::_DisplayType)
        .field("_StatsPage", &C::_StatsPage)
        .field("_StatsRetriever", &C::_StatsRetriever)
        .field("_GenText", &C::_GenText)
        .field("_Selected", &C::_Selected)
        .field("_Active", &C::_Active)
        .field("_Ready", &C::_Ready)
        .field("_InMotion", &C::_InMotion)
        .field("_ActionsList", &C::_ActionsList)
        .field("_StatsCaptions", &C::_StatsCaptions)
        .field("_StatsValues", &C::_StatsValues)
        .field("_DescriptionWords", &C::_DescriptionWords)
        .field("_MinX", &C::_MinX)
        .field("_MaxX", &C::_MaxX)
        .field("_MinY", &C::_MinY)
        .field("_MaxY", &C::_MaxY)
        .field("_MinX2", &C::_MinX2)
        .field("_x", &C::_x)
        .field("_y", &C::_y)
        .field("_m", &C::_m)
        .field("_pct", &C::_pct)
        .field("_StatsFont", &C::_StatsFont)
        .field("_StatsFont2", &C::_StatsFont2)
        .field("_NumbersFont", &C::_NumbersFont)
        .field("_EffectsLayerName", &C::_EffectsLayerName)
        .field("_ReleaseEvent", &C::_ReleaseEvent)
        .field("_LabelType", &C::_LabelType)
        .field("_NVar", &C::_NVar)
        .field("_min", &C::_min)
        .field("_sec", &C::_sec)
        .field("_a", &C::_a)
        .field("_b", &C::_b)
        .field("_c", &C::_c)
        .field("_b2", &C::_b2);
    // Registered raw because its argument has to be turned into text before the call.
    c.rawMethod("_customBlock_getnumstat", [](C& card, DynamicArray& a) {
        return Dynamic(card._customBlock_getnumstat(scripts::hud::textArg(a, 0)));
    });
    // Events are said by text, from sayOwn as well as from the HUD, so a new stats page or click
    // event needs an entry here besides its method.
    c.method("_customEvent_Select", &C::_customEvent_Select)
        .method("_customEvent_Unselect", &C::_customEvent_Unselect)
        .method("_customEvent_Activate", &C::_customEvent_Activate)
        .method("_customEvent_Deactivate", &C::_customEvent_Deactivate)
        .method("_customEvent_UpdateStats", &C::_customEvent_UpdateStats)
        .method("_customEvent_generalstats", &C::_customEvent_generalstats)
        .method("_customEvent_playerskills", &C::_customEvent_playerskills)
        .method("_customEvent_StatsTobren", &C::_customEvent_StatsTobren)
        .method("_customEvent_StatsWeapon", &C::_customEvent_StatsWeapon)
        .method("_customEvent_StatsShield", &C::_customEvent_StatsShield)
        .method("_customEvent_StatsLamp", &C::_customEvent_StatsLamp)
        .method("_customEvent_ClickTobren", &C::_customEvent_ClickTobren)
        .method("_customEvent_ClickIcon", &C::_customEvent_ClickIcon)
        .method("_customEvent_ClickBack", &C::_customEvent_ClickBack)
        .method("_customEvent_ClickTakeAll", &C::_customEvent_ClickTakeAll)
        .method("_customEvent_tLOD", &C::_customEvent_tLOD)
        .method("_customEvent_tGraph", &C::_customEvent_tGraph)
        .method("_customEvent_tExport", &C::_customEvent_tExport)
        .method("_customEvent_tGenerate", &C::_customEvent_tGenerate)
        .method("_customEvent_tReload", &C::_customEvent_tReload);
}
