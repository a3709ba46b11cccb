#include "isometric/ui/VLabel.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"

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
}
