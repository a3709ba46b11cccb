#include "isometric/ui/VLabel.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/core/IsoFields.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>

VLabel::State& VLabel::state() {
    static State s;
    return s;
}

void VLabel::resetStatics() { state() = State{}; }

void VLabel::damage_message(const std::shared_ptr<com::quorbel::models::Actor>& actor, std::int32_t amount) {
    if (!actor) return;
    auto label = std::make_shared<VLabel>();
    label->text = amount > 0 ? "-" + std::to_string(amount) : "0";
    label->x = actor->getScreenX() + actor->getWidth() / 2;
    label->y = actor->getScreenY() - 8;
    label->vx = 0;
    label->vy = -5;
    label->steps = 75;
    label->type = MSG_TYPE_ENDAMAGE;
    state().messages.push_back(label);
}

void VLabel::exp_message(const std::shared_ptr<com::quorbel::models::Actor>& actor, std::int32_t amount) {
    if (!actor) return;
    auto label = std::make_shared<VLabel>();
    label->text = "+" + std::to_string(amount) + " exp";
    label->x = platform::core::truncTo<std::int32_t>(actor->getScreenX() + actor->getWidth() / 2);
    label->y = platform::core::truncTo<std::int32_t>(actor->getScreenY() - 2);
    label->vy = -4;
    label->steps = 90;
    label->type = MSG_TYPE_BONUS;
    state().messages.push_back(label);
}

std::shared_ptr<VLabel> VLabel::mob_hp_message(std::int32_t hp,
                                               const std::shared_ptr<com::quorbel::models::Actor>& actor,
                                               const std::shared_ptr<platform::core::Object>& follows,
                                               const std::shared_ptr<VLabel>& current) {
    const std::string text = "[" + std::to_string(std::max(0, hp)) + "]";
    // One label per enemy: a blow renews it rather than stacking another.
    if (current) {
        current->steps = 125;
        current->text = text;
        return current;
    }
    if (!actor) return nullptr;
    auto label = std::make_shared<VLabel>();
    label->text = text;
    label->x = platform::core::truncTo<std::int32_t>(actor->getScreenX() + actor->getWidth() / 2);
    label->y = platform::core::truncTo<std::int32_t>(actor->getScreenY() - 4);
    label->steps = 125;
    label->type = MSG_TYPE_ENHEALTH;
    label->vactor = follows;
    state().messages.push_back(label);
    return label;
}

namespace {
// By name the call gets the mobile itself, which this area cannot include: its parts are read by
// name, and the label is stored back in its isometric actor's `hpmsg`.
platform::core::Dynamic mobHpByName(platform::core::DynamicArray& args) {
    using platform::core::Dynamic;
    const Dynamic mobile = args.empty() ? Dynamic() : args[0];
    const Dynamic data = platform::core::getMember(mobile, "charData");
    const Dynamic vactor = platform::core::getMember(mobile, "vactor");
    const auto actor = platform::core::getMember(mobile, "actor").getObjectAs<com::quorbel::models::Actor>();
    const auto* vactorClass = vactor.objectPointer() ? vactor.objectPointer()->getClass() : nullptr;
    if (!data.objectPointer() || !vactorClass || !vactorClass->hasField("hpmsg") || !actor) {
        TRACE("VLabel.mob_hp_message: needs a mobile with its data and both actors; no label");
        return Dynamic();
    }
    const auto hp = platform::core::truncTo<std::int32_t>(platform::core::getMember(data, "hp").numberOrZero());
    const auto current = platform::core::getMember(vactor, "hpmsg").getObjectAs<VLabel>();
    const auto label = VLabel::mob_hp_message(hp, actor, vactor.getObjectAs<platform::core::Object>(), current);
    platform::core::setMember(vactor, "hpmsg", Dynamic(label));
    return Dynamic();
}
}  // namespace

ORVINT_STATIC_STATE(VLabel, "VLabel");

ORVINT_REGISTER_CLASS(VLabel, "VLabel", platform::core::Object) {
    c.field("text", &VLabel::text)
        .field("x", &VLabel::x)
        .field("y", &VLabel::y)
        .field("vx", &VLabel::vx)
        .field("vy", &VLabel::vy)
        .field("steps", &VLabel::steps)
        .field("type", &VLabel::type)
        .staticField("messages", &VLabel::state().messages)
        .staticMethod("damage_message", &VLabel::damage_message)
        .staticMethod("exp_message", &VLabel::exp_message)
        .rawStaticMethod("mob_hp_message", mobHpByName)
        // ---- message types ----
        .staticReadOnly("MSG_TYPE_NORMAL", &VLabel::MSG_TYPE_NORMAL)
        .staticReadOnly("MSG_TYPE_WARNING", &VLabel::MSG_TYPE_WARNING)
        .staticReadOnly("MSG_TYPE_DANGER", &VLabel::MSG_TYPE_DANGER)
        .staticReadOnly("MSG_TYPE_ENDAMAGE", &VLabel::MSG_TYPE_ENDAMAGE)
        .staticReadOnly("MSG_TYPE_PLDAMAGE", &VLabel::MSG_TYPE_PLDAMAGE)
        .staticReadOnly("MSG_TYPE_ENHEALTH", &VLabel::MSG_TYPE_ENHEALTH)
        .staticReadOnly("MSG_TYPE_BONUS", &VLabel::MSG_TYPE_BONUS)
        .staticProperty(
            "typeConversion",
            [] {
                auto out = platform::core::Dynamic::map();
                for (const auto& [name, type] : VLabel::typeConversion()) out.set(name, platform::core::Dynamic(type));
                return out;
            },
            nullptr);
    isometric_fields::weakField(c, "vactor", &VLabel::vactor);
}
