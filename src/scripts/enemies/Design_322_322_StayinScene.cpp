/*
 * Ties the behaviour's attributes to the names that game data uses: the constructor maps display
 * names to field names, and the registration at the end maps the same field names to members, so
 * both lists must spell them alike.
 */
#include "scripts/enemies/Design_322_322_StayinScene.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

Design_322_322_StayinScene::Design_322_322_StayinScene(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                       com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static constexpr std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"x", "_x"},
        {"lv", "_lv"},
        {"Ready", "_Ready"},
        {"Die on Leave Scene", "_DieonLeaveScene"},
        {"SX", "_SX"},
        {"SY", "_SY"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_322_322_StayinScene::init() {}

void Design_322_322_StayinScene::forwardMessage(const std::string&) {}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_322_322_StayinScene, "scripts.Design_322_322_StayinScene",
                      com::quorbel::behavior::ActorScript) {
    using S = scripts::Design_322_322_StayinScene;
    // The actor is read from the second argument; with fewer than two, an empty Dynamic is
    // converted instead, so a short list is not indexed past its end. The first argument is
    // ignored and the engine is null.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<S>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_x", &S::_x)
        .field("_lv", &S::_lv)
        .field("_Ready", &S::_Ready)
        .field("_DieonLeaveScene", &S::_DieonLeaveScene)
        .field("_SX", &S::_SX)
        .field("_SY", &S::_SY);
}
