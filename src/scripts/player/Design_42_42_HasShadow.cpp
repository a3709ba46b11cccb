/*
 * Registers a behaviour that only carries data: the constructor maps display names to field names,
 * the registration exposes the three attributes, and both overridden methods are empty.
 */
#include "scripts/player/Design_42_42_HasShadow.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

Design_42_42_HasShadow::Design_42_42_HasShadow(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                               com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    // The second string of each attribute's pair has to match the name it is registered under at
    // the end of the file, so rename both together.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"}, {"Shadow", "_Shadow"}, {"Level", "_Level"}, {"Ready", "_Ready"}};
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_42_42_HasShadow::init() {}

void Design_42_42_HasShadow::forwardMessage(const std::string&) {}

}  // namespace scripts

using scripts::Design_42_42_HasShadow;

ORVINT_REGISTER_CLASS(Design_42_42_HasShadow, "scripts.Design_42_42_HasShadow", com::quorbel::behavior::ActorScript) {
    using H = Design_42_42_HasShadow;
    // Builds from args[1] as the actor and passes no engine; args[0] is not used.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<H>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_Shadow", &H::_Shadow).field("_Level", &H::_Level).field("_Ready", &H::_Ready);
}
