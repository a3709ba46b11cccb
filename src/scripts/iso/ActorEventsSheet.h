// The actor event sheets, one class per actor type ("ActorEvents_" + the type's id, registered as
// "scripts.ActorEvents_<id>"), made from one template: each applies its type's start-up rule in
// init (hidden and always simulated, hidden, no shadow 20 ms later, the trace flag, or a short
// life of 2 s) and answers nothing. Types without a rule get an empty sheet. The table of types and
// rules is in ActorEventsSheet.cpp.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

enum class StartUpRule { None, HiddenSimulated, Hidden, NoShadow, DrawTrace, ShortLife };

// The rule of an actor type's sheet; None for a type the table does not list.
StartUpRule startUpRuleOf(std::int32_t typeId);
// Applies the rule to the sheet's actor (the sheet's init).
void applyStartUpRule(com::quorbel::behavior::ActorScript& sheet, StartUpRule rule);

template <std::int32_t TypeId>
class ActorEventsSheet : public com::quorbel::behavior::ActorScript {
public:
    ActorEventsSheet(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
        : ActorScript(unused, actor, engine) {}

    void forwardMessage(const std::string&) override {}
    void init() override { applyStartUpRule(*this, startUpRuleOf(TypeId)); }
};

}  // namespace scripts
