/*
 * Answers an inspect request by turning an object's definition into an item card. The two text
 * settings name the object and the game attribute that gates the request; once both pass, the work
 * is handed as messages to the scene's "HUD Behavior", which makes the card, is given it in
 * "_Card" and is then told to show it. Those three steps depend on each other and must keep their
 * order.
 */
#include "scripts/hud/Design_666_666_ChestManager.h"
#include "scripts/hud/HudSupport.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;

Design_666_666_ChestManager::Design_666_666_ChestManager(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                         com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["Chest Object"] = "ChestObject";
    nameMap["Chest Data"] = "_ChestData";
    nameMap["Chest Flag"] = "ChestFlag";
}

void Design_666_666_ChestManager::_customEvent_InspectChest() {
    if (ChestFlag.empty()) {
        OrvintEngine::userError("Chest Manager", "No chest flag defined");
        return;
    }
    // The flag is tested before the card is made: a bad flag left a stray card in "_Card".
    const std::string flag = hud::textOf(Script::getGameAttribute(ChestFlag));
    // Both values lead to the same card; any other text, such as "2", ends the request with
    // nothing sent to the HUD.
    if (flag != "0" && flag != "1") {
        OrvintEngine::userError("Chest Manager", "Chest flag uninitialized");
        return;
    }
    _ChestData = OrvintEngine::objectDataAsList(ChestObject);
    Script::sayToScene("HUD Behavior", "_customBlock_hud_createcard",
                       Dynamic::array({_ChestData, Dynamic(0), Dynamic(0)}));
    // Read straight after the create message: an actor created in between would be taken for the
    // card. With none, a null goes into "_Card" and ShowCard is still sent.
    const auto card = Script::getLastCreatedActor();
    Script::setValueForScene("HUD Behavior", "_Card", card ? Dynamic(card) : Dynamic());
    Script::sayToScene("HUD Behavior", "_customEvent_ShowCard", Dynamic::array());
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_666_666_ChestManager, "scripts.Design_666_666_ChestManager",
                      com::quorbel::behavior::ActorScript) {
    using C = scripts::Design_666_666_ChestManager;
    // The actor is the second script argument; the first is ignored.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<C>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.property("actor", [](C& m) { return platform::core::Dynamic(m.getActor()); }, nullptr)
        .field("ChestObject", &C::ChestObject)
        .field("_ChestData", &C::_ChestData)
        .field("ChestFlag", &C::ChestFlag);
    c.method("_customEvent_InspectChest", &C::_customEvent_InspectChest);
}
