/*
 * Turns the HUD events a scene behaviour receives into text lines that a test can compare.
 * attachHud adds a behaviour that names the class "tests.char.Hud", and the registration at the
 * end supplies that class with its event handlers. The handlers append to the single list behind
 * heard(), which outlives any one engine, so lines stay in it until someone clears it.
 */
#include "CharHud.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "platform/core/ClassBuilder.h"

namespace chartest {

class Hud : public com::quorbel::behavior::SceneScript {};

// The bars hear the player's data as it is when they are told: the facade's readers would show 0
// before an actor is marked as the player and never below 0, which hides what the data did.
std::int32_t heardPoints(std::int32_t CharacterData::*points) {
    const auto& pc = Player::state().charData;
    // Without character data the points read as 0, so an event that comes before a player exists
    // still leaves a line.
    return pc ? (*pc).*points : 0;
}

std::vector<std::string>& heard() {
    static std::vector<std::string> lines;
    return lines;
}

void attachHud(const std::shared_ptr<com::quorbel::Engine>& engine) {
    using com::quorbel::behavior::Behavior;
    // A manager the engine already has is kept, along with the behaviours in it.
    if (!engine->behaviors) engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    auto b = std::make_shared<Behavior>(platform::core::Dynamic(engine), engine.get(), 1, "HUD Behavior",
                                        "tests.char.Hud", true, false, Behavior::Attributes{}, "scene", false);
    engine->behaviors->add(b);
    b->initScript(false);
    // Clearing comes after initScript, so a line recorded while the script starts does not count
    // either.
    heard().clear();
}

}  // namespace chartest

ORVINT_REGISTER_CLASS(chartest::Hud, "tests.char.Hud", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<chartest::Hud>(); })
        .rawMethod("_customEvent_UpdateHPBar",
                   [](chartest::Hud&, platform::core::DynamicArray&) {
                       chartest::heard().push_back("hp " + std::to_string(chartest::heardPoints(&CharacterData::hp)));
                       return platform::core::Dynamic();
                   })
        .rawMethod("_customEvent_UpdateMVBar",
                   [](chartest::Hud&, platform::core::DynamicArray&) {
                       // The move points are the field en; the line says "mv" after the event.
                       chartest::heard().push_back("mv " + std::to_string(chartest::heardPoints(&CharacterData::en)));
                       return platform::core::Dynamic();
                   })
        .rawMethod("_customEvent_UpdateLightIcon", [](chartest::Hud&, platform::core::DynamicArray&) {
            chartest::heard().push_back("light " + std::to_string(Player::current_light()));
            return platform::core::Dynamic();
        });
}
