/*
 * Exposes a set of lighting values to the scripting side by name and does no work of its own: both
 * overrides are empty. The constructor ties display names to field names, and the registration
 * block ties those field names to the C++ members, so an attribute is reached through both tables.
 */
#include "scripts/iso/Design_467_467_LightHandler.h"

#include "platform/core/ClassBuilder.h"

namespace scripts {

Design_467_467_LightHandler::Design_467_467_LightHandler(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    // The right-hand text must match a name passed to field() in the registration below; "Base
    // Ambient" leads to "BaseAmbient" and "r sector" to "_rsector".
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Ambient", "Ambient"},
        {"Reach", "Reach"},
        {"MinimumLight", "MinimumLight"},
        {"Base Ambient", "BaseAmbient"},
        {"AmbientMultiplier", "AmbientMultiplier"},
        {"Illuminators", "_Illuminators"},
        {"r sector", "_rsector"},
        {"c sector", "_csector"},
        {"l sector", "_lsector"},
        {"r2", "_r2"},
        {"c2", "_c2"},
        {"l2", "_l2"},
        {"Lit Room", "_LitRoom"},
        {"Camera Initialized", "_CameraInitialized"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_467_467_LightHandler::init() {}

void Design_467_467_LightHandler::forwardMessage(const std::string&) {}

}  // namespace scripts

using scripts::Design_467_467_LightHandler;

ORVINT_REGISTER_CLASS(Design_467_467_LightHandler, "scripts.Design_467_467_LightHandler",
                      com::quorbel::behavior::SceneScript) {
    using L = Design_467_467_LightHandler;
    // The arguments are ignored, and the object starts with a null engine.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<L>(0, nullptr); });
    c.field("Ambient", &L::Ambient)
        .field("Reach", &L::Reach)
        .field("MinimumLight", &L::MinimumLight)
        .field("BaseAmbient", &L::BaseAmbient)
        .field("AmbientMultiplier", &L::AmbientMultiplier)
        .field("_Illuminators", &L::_Illuminators)
        .field("_rsector", &L::_rsector)
        .field("_csector", &L::_csector)
        .field("_lsector", &L::_lsector)
        .field("_r2", &L::_r2)
        .field("_c2", &L::_c2)
        .field("_l2", &L::_l2)
        .field("_LitRoom", &L::_LitRoom)
        .field("_CameraInitialized", &L::_CameraInitialized);
}
