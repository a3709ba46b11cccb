/*
 * Keeps one static list of floating texts, moves and ages them, and drops those that are spent.
 * The makers work out a place from an actor's screen position and go through send_to_char, which
 * appends to the list; update_messages then steps and compacts it. A hit-point label is also held
 * in its actor's hpmsg: mob_hp_message renews the label found through that link, and unlink clears
 * the link when the label expires or the list is emptied. Calls by name convert loosely typed
 * arguments first.
 */
#include "isometric/ui/VLabel.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/core/IsoFields.h"
#include "isometric/ui/EasyMath.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>

using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::truncTo;

namespace {

// Where a maker puts a label: over the actor's middle, lifted, both cut toward zero (so a middle
// at -3.7 stands at -3).
double overMiddle(Actor& actor) { return truncTo<std::int32_t>(actor.getScreenX() + actor.getWidth() / 2); }
// The lift is subtracted before the cut, and a smaller y is higher on the screen: y 100.6 with a
// lift of 8 gives 92.
double lifted(Actor& actor, double lift) { return truncTo<std::int32_t>(actor.getScreenY() - lift); }

// Compares identity, not text, so another label with the same content does not count.
bool listed(const VLabel* label) {
    const auto& list = VLabel::state().messages;
    return std::any_of(list.begin(), list.end(), [label](const auto& l) { return l.get() == label; });
}

// The label's actor lets go of it; only when it still holds this very label.
void unlink(const VLabel& label) {
    const auto actor = label.vactor.lock();
    if (!actor) return;
    const Dynamic holder(actor);
    if (platform::core::getMember(holder, "hpmsg").objectPointer() == &label)
        platform::core::setMember(holder, "hpmsg", Dynamic());
}

}  // namespace

VLabel::State& VLabel::state() {
    static State s;
    return s;
}

// Assigns into the existing object, so the address of messages handed to the registration below
// stays valid.
void VLabel::resetStatics() { state() = State{}; }

std::shared_ptr<VLabel> VLabel::send_to_char(std::string text, double sx, double sy, std::int32_t expiry,
                                             std::int32_t type, double v_sx, double v_sy) {
    auto label = std::make_shared<VLabel>();
    label->text = std::move(text);
    label->sx = sx;
    label->sy = sy;
    label->v_sx = v_sx;
    label->v_sy = v_sy;
    label->expiry = expiry;
    label->type = type;
    state().messages.push_back(label);
    return label;
}

void VLabel::damage_message(const std::shared_ptr<Actor>& actor, std::int32_t amount) {
    if (!actor) return;
    send_to_char(amount > 0 ? "-" + std::to_string(amount) : "0", overMiddle(*actor), lifted(*actor, 8), 75,
                 MSG_TYPE_ENDAMAGE, 0, -5);
}

void VLabel::exp_message(const std::shared_ptr<Actor>& actor, std::int32_t amount) {
    if (!actor) return;
    send_to_char("+" + std::to_string(amount) + " exp", overMiddle(*actor), lifted(*actor, 2), 90, MSG_TYPE_BONUS, 0,
                 -4);
}

std::shared_ptr<VLabel> VLabel::mob_hp_message(std::int32_t hp, const std::shared_ptr<Actor>& actor,
                                               const std::shared_ptr<platform::core::Object>& follows,
                                               const std::shared_ptr<VLabel>& current) {
    // A killing blow can leave hp below 0; -3 is shown as "[0]".
    std::string text = "[" + std::to_string(std::max(0, hp)) + "]";
    // One label per enemy: a blow renews it rather than stacking another. A label already gone
    // from the list (cleared, or dropped with its actor) would be renewed unseen.
    if (current && listed(current.get())) {
        // Only the time and the text are renewed. The position needs no update here, since
        // update_messages places the label over its actor on each step.
        current->expiry = 125;
        current->text = std::move(text);
        return current;
    }
    // Checked after the renewal, so a listed label can be renewed even without an engine actor;
    // only a new label needs one for its position.
    if (!actor) return nullptr;
    auto label = send_to_char(std::move(text), overMiddle(*actor), lifted(*actor, 4), 125, MSG_TYPE_ENHPS);
    // Must be set before the next update_messages, which drops a hit-point label that follows
    // nothing.
    label->vactor = follows;
    return label;
}

void VLabel::update_messages() {
    auto& list = state().messages;
    // Compacted in place: nothing called here touches the list, and survivors keep their order.
    const double step = com::quorbel::behavior::Script::getStepSize();
    // Counts the survivors and is also the slot the next one moves to. If the second of three
    // labels leaves, the third moves from index 2 to index 1 and kept ends at 2.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto& label = list[i];
        bool stays = label != nullptr;
        // Tested before the countdown, so a label made with 75 survives 75 steps, reaching 0 in
        // the last, and leaves on the 76th. The list still holds the label while unlink clears the
        // actor's link, which keeps the reference valid.
        if (stays && label->expiry <= 0) {
            unlink(*label);
            stays = false;
        } else if (stays) {
            --label->expiry;
            if (label->type == MSG_TYPE_ENHPS) {
                const auto followed = label->vactor.lock();
                const auto owner = followed ? platform::core::getMember(Dynamic(followed), "owner").getObjectAs<Actor>()
                                            : nullptr;
                // Position is taken afresh from the actor and, unlike at creation, not cut to
                // whole pixels.
                if (owner) {
                    label->sx = owner->getScreenX() + owner->getWidth() / 2;
                    label->sy = owner->getScreenY() - 4;
                } else {
                    // A label dropped this way is not unlinked, so a surviving actor's hpmsg may
                    // still hold it; the listed check in mob_hp_message then leads to a new label.
                    stays = false;
                }
            } else {
                // With a step size of 10, a v_sy of -5 moves the label by -0.5 on each step, or
                // 37.5 pixels up over 75 steps.
                label->sx += label->v_sx / step;
                label->sy += label->v_sy / step;
            }
        }
        if (stays) {
            if (kept != i) list[kept] = std::move(label);
            ++kept;
        }
    }
    // Cuts off the tail, which holds only dropped labels and slots emptied by the moves.
    list.resize(kept);
}

const std::vector<std::shared_ptr<VLabel>>& VLabel::get_messages() { return state().messages; }

void VLabel::clear_messages() {
    // The local vector keeps the labels alive until the loop has unlinked them; clearing an
    // actor's hpmsg could otherwise release the last reference to a label still in use.
    auto dropped = std::move(state().messages);
    state().messages = {};
    for (const auto& label : dropped)
        if (label) unlink(*label);
}

namespace {

// By name the call gets the mobile itself, which this area cannot include: its parts are read by
// name, and the label is stored back in its isometric actor's `hpmsg`.
Dynamic mobHpByName(platform::core::DynamicArray& args) {
    const Dynamic mobile = args.empty() ? Dynamic() : args[0];
    const Dynamic data = platform::core::getMember(mobile, "charData");
    const Dynamic vactor = platform::core::getMember(mobile, "vactor");
    const auto actor = platform::core::getMember(mobile, "actor").getObjectAs<Actor>();
    const auto* vactorClass = vactor.objectPointer() ? vactor.objectPointer()->getClass() : nullptr;
    // The field is checked up front because the result is written to hpmsg below. The class
    // pointer is tested before hasField is called on it.
    if (!data.objectPointer() || !vactorClass || !vactorClass->hasField("hpmsg") || !actor) {
        TRACE("VLabel.mob_hp_message: needs a mobile with its data and both actors; no label");
        return Dynamic();
    }
    const auto hp = truncTo<std::int32_t>(platform::core::getMember(data, "hp").numberOrZero());
    const auto current = platform::core::getMember(vactor, "hpmsg").getObjectAs<VLabel>();
    const auto label = VLabel::mob_hp_message(hp, actor, vactor.getObjectAs<platform::core::Object>(), current);
    // Stored on renewal as well, where it is the same label again. The caller by name gets null
    // either way and finds the label in hpmsg.
    platform::core::setMember(vactor, "hpmsg", Dynamic(label));
    return Dynamic();
}

// The constructor's and `send_to_char`'s arguments by name: any values, absent or null ones 0.
std::shared_ptr<VLabel> labelFromArgs(const platform::core::DynamicArray& args) {
    auto number = [&](std::size_t i) { return i < args.size() ? EasyMath::numberOf(args[i]) : 0.0; };
    auto whole = [&](std::size_t i) { return truncTo<std::int32_t>(number(i)); };
    std::string text = args.empty() || args[0].isNull() ? std::string() : args[0].toString();
    // Argument order is text, sx, sy, expiry, type, v_sx, v_sy; expiry and type are cut to whole
    // numbers, so 75.9 counts 75 steps.
    return VLabel::send_to_char(std::move(text), number(1), number(2), whole(3), whole(4), number(5), number(6));
}

}  // namespace

ORVINT_STATIC_STATE(VLabel, "VLabel");

ORVINT_REGISTER_CLASS(VLabel, "VLabel", platform::core::Object) {
    c.factory([](platform::core::DynamicArray& args) { return labelFromArgs(args); })
        .field("text", &VLabel::text)
        .field("sx", &VLabel::sx)
        .field("sy", &VLabel::sy)
        .field("v_sx", &VLabel::v_sx)
        .field("v_sy", &VLabel::v_sy)
        .field("expiry", &VLabel::expiry)
        .field("type", &VLabel::type)
        .staticField("messages", &VLabel::state().messages)
        .rawStaticMethod("send_to_char", [](platform::core::DynamicArray& args) { return Dynamic(labelFromArgs(args)); })
        .staticMethod("damage_message", &VLabel::damage_message)
        .staticMethod("exp_message", &VLabel::exp_message)
        .rawStaticMethod("mob_hp_message", mobHpByName)
        .staticMethod("update_messages", &VLabel::update_messages)
        .staticMethod("get_messages", &VLabel::get_messages)
        .staticMethod("clear_messages", &VLabel::clear_messages)
        // ---- message types ----
        .staticReadOnly("MSG_TYPE_NORMAL", &VLabel::MSG_TYPE_NORMAL)
        .staticReadOnly("MSG_TYPE_WARNING", &VLabel::MSG_TYPE_WARNING)
        .staticReadOnly("MSG_TYPE_DANGER", &VLabel::MSG_TYPE_DANGER)
        .staticReadOnly("MSG_TYPE_ENDAMAGE", &VLabel::MSG_TYPE_ENDAMAGE)
        .staticReadOnly("MSG_TYPE_PLDAMAGE", &VLabel::MSG_TYPE_PLDAMAGE)
        .staticReadOnly("MSG_TYPE_ENHPS", &VLabel::MSG_TYPE_ENHPS)
        .staticReadOnly("MSG_TYPE_BONUS", &VLabel::MSG_TYPE_BONUS)
        .staticProperty(
            "typeConversion",
            [] {
                // Each read builds a new map, so a script that changes the one it got does not
                // alter the table.
                auto out = platform::core::Dynamic::map();
                for (const auto& [name, type] : VLabel::typeConversion()) out.set(name, platform::core::Dynamic(type));
                return out;
            },
            nullptr);
    isometric_fields::weakField(c, "vactor", &VLabel::vactor);
}
