/*
 * Lists a behaviour's attribute values in the trace, so that what a scene's data became in memory
 * can be read line by line. The registration at the end ties each attribute name to a member,
 * fields() pairs the same names with the members' addresses, and init() walks that list once.
 * After the walk init() leaves a listener behind that reports the actor's death.
 */
#include "scripts/enginetest/EveryType.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "scripts/enginetest/ProbeText.h"

namespace scripts::enginetest {

using platform::core::Dynamic;
using platform::core::DynamicArray;

// The pointers lead into this object, so the list must not outlive it. Its order is the order of
// the traced lines.
std::vector<std::pair<std::string, platform::core::Dynamic*>> EveryType::fields() {
    return {{"_Int", &_Int},
            {"_Float", &_Float},
            {"_Number", &_Number},
            {"_Bool", &_Bool},
            {"_Boolean", &_Boolean},
            {"_Color", &_Color},
            {"_Sound", &_Sound},
            {"_Font", &_Font},
            {"_Type", &_Type},
            {"_Group", &_Group},
            {"_Control", &_Control},
            {"_Effect", &_Effect},
            {"_Animation", &_Animation},
            {"_GameAttribute", &_GameAttribute},
            {"_Scene", &_Scene},
            {"_Text", &_Text},
            {"_List", &_List},
            {"_Map", &_Map},
            {"_Self", &_Self},
            {"_Other", &_Other},
            {"_Joint", &_Joint},
            {"_Region", &_Region}};
}

EveryType::EveryType(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
}

void EveryType::init() {
    auto actor = getActor();
    // Taken as text once, so the death listener below can name the actor without holding a
    // reference to it.
    const std::string who = describe(Dynamic(actor));
    TRACE(wrapperName() + " on " + who);
    for (const auto& [name, value] : fields()) {
        std::string text = describe(*value);
        // Compares addresses, not descriptions: another actor that is described alike does not get
        // the suffix. The null test comes first because actor.get() would otherwise match an empty
        // value.
        if (name == "_Self" && actor && value->objectPointer() == actor.get()) text += " (its own actor)";
        TRACE("  " + name + " = " + text);
    }
    // shared_from_this() needs an owning shared_ptr, which does not exist yet in the constructor,
    // so the listener is added here.
    apiOn(Dynamic(shared_from_this()), "addWhenKilledListener",
          {Dynamic(actor), Dynamic::function([who](DynamicArray&) {
               TRACE(who + " dies");
               return Dynamic();
           })});
}

}  // namespace scripts::enginetest

using scripts::enginetest::EveryType;

ORVINT_REGISTER_CLASS(EveryType, "scripts.enginetest.EveryType", com::quorbel::behavior::ActorScript) {
    // The actor is taken from the second argument; with fewer than two, a null value is converted
    // instead. The first argument is not read.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<EveryType>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // A new attribute needs an entry both here and in fields(): this one makes it reachable by
    // name, the other one gets it traced.
    c.field("_Int", &EveryType::_Int)
        .field("_Float", &EveryType::_Float)
        .field("_Number", &EveryType::_Number)
        .field("_Bool", &EveryType::_Bool)
        .field("_Boolean", &EveryType::_Boolean)
        .field("_Color", &EveryType::_Color)
        .field("_Sound", &EveryType::_Sound)
        .field("_Font", &EveryType::_Font)
        .field("_Type", &EveryType::_Type)
        .field("_Group", &EveryType::_Group)
        .field("_Control", &EveryType::_Control)
        .field("_Effect", &EveryType::_Effect)
        .field("_Animation", &EveryType::_Animation)
        .field("_GameAttribute", &EveryType::_GameAttribute)
        .field("_Scene", &EveryType::_Scene)
        .field("_Text", &EveryType::_Text)
        .field("_List", &EveryType::_List)
        .field("_Map", &EveryType::_Map)
        .field("_Self", &EveryType::_Self)
        .field("_Other", &EveryType::_Other)
        .field("_Joint", &EveryType::_Joint)
        .field("_Region", &EveryType::_Region);
}
