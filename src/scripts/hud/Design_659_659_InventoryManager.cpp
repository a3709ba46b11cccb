/*
 * Creates action buttons for the HUD and switches the page of a card. A button is placed, moved to
 * the UI layer, given its action, initialized and only then added to the HUD's list. The page
 * events write the page's name into `_CallingCard` and then ask that card to refresh, so
 * `_CallingCard` has to be set before they are said.
 */
#include "scripts/hud/Design_659_659_InventoryManager.h"
#include "scripts/hud/HudSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/scene/Layer.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Manager = Design_659_659_InventoryManager;

Manager::Design_659_659_InventoryManager(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    nameMap["Inventory Button Type"] = "_InventoryButtonType";
    nameMap["Calling Card"] = "_CallingCard";
    nameMap["UI Layer Name"] = "_UILayerName";
    _InventoryButtonType = hud::actorTypeValue(BUTTON_TYPE);
}

void Manager::forwardMessage(const std::string&) {}

// `x` and `y` are offsets from the screen's corner in the scene: with the screen at 200, an x of
// 40 places the button at 240. An offset that is not finite counts as 0.
void Manager::_customBlock_im_makebutton(const std::string& action, double x, double y) {
    // The HUD's list is read first: a button nobody can select would only sit on the card.
    const Dynamic icons = Script::sceneHasBehavior("HUD Behavior") ? Script::getValueForScene("HUD Behavior", "_IconList")
                                                                   : Dynamic();
    const auto list = icons.getArray();
    if (!list) {
        TRACE(std::string(NAME) + ": im_makebutton: \"HUD Behavior\" holds no \"_IconList\"; no \"" + action +
              "\" button made.");
        return;
    }
    const auto type = hud::actorTypeOf(_InventoryButtonType);
    if (!type) return;
    const auto button = Script::createRecycledActor(type, Script::getScreenX() + hud::finiteOr(x, 0),
                                                    Script::getScreenY() + hud::finiteOr(y, 0), Script::FRONT);
    if (!button) return;
    if (auto* e = Script::engine()) {
        button->moveToLayer(std::dynamic_pointer_cast<com::quorbel::models::scene::Layer>(e->getLayerByName(_UILayerName)));
    }
    // The action goes first, because initializing reads it to choose the animation.
    button->setValue(hud::BUTTON_BEHAVIOR, "_Action", Dynamic(action));
    button->say(hud::BUTTON_BEHAVIOR, "_customEvent_Initialize", Dynamic::array());
    // Comes last, so every early return above leaves the list as it was.
    list->push_back(Dynamic(button));
}

// `page` is the value stored in the card; `event` serves only the trace message. The page must be
// stored before the update is said, or the card would refresh with the old one.
void Manager::showPage(const char* page, const char* event) {
    const auto card = hud::actorOf(_CallingCard);
    if (!card) {
        TRACE(std::string(NAME) + ": " + event + ": no \"Calling Card\"; no page shown.");
        return;
    }
    card->setValue(hud::CARD_BEHAVIOR, "_StatsPage", Dynamic(page));
    card->say(hud::CARD_BEHAVIOR, "_customEvent_UpdateStats", Dynamic::array());
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_659_659_InventoryManager, "scripts.Design_659_659_InventoryManager",
                      com::quorbel::behavior::SceneScript) {
    using M = scripts::Design_659_659_InventoryManager;
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([](DynamicArray&) { return std::make_shared<M>(0, nullptr); });
    c.field("_InventoryButtonType", &M::_InventoryButtonType)
        .field("_CallingCard", &M::_CallingCard)
        .field("_UILayerName", &M::_UILayerName);
    // Script arguments are taken by position: action, x, y. The call returns an empty value.
    c.rawMethod("_customBlock_im_makebutton",
                [](M& m, DynamicArray& a) {
                    m._customBlock_im_makebutton(scripts::hud::textArg(a, 0), scripts::hud::numberArg(a, 1),
                                                 scripts::hud::numberArg(a, 2));
                    return Dynamic();
                })
        .method("_customEvent_skills", &M::_customEvent_skills)
        .method("_customEvent_stats", &M::_customEvent_stats);
}
