// Floating labels over the isometric view: damage numbers rising from a struck character,
// experience gains rising from the player, and an enemy's hit points riding above it. The list is
// static; the HUD's message handler steps it once per logic step (`update_messages`) and draws it.
// Called by the characters, the spikes and projectiles, and the facade.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models {
class Actor;
}

class VLabel : public platform::core::Object {
public:
    VLabel() = default;

    std::string text;
    double sx = 0;  // screen pixels, the camera already taken off
    double sy = 0;
    double v_sx = 0;  // drift per second: a step adds v_sx / the step in milliseconds
    double v_sy = 0;  // negative rises
    std::int32_t expiry = 0;  // logic steps left
    std::int32_t type = 0;    // a MSG_TYPE: the font it is drawn in
    // The isometric actor an enemy's hit-point label follows; weak, as the actor holds its label
    // in `hpmsg`. Null for every other label.
    std::weak_ptr<platform::core::Object> vactor;

    struct State {
        // Every live label, in order of creation.
        std::vector<std::shared_ptr<VLabel>> messages;
    };
    static State& state();
    static void resetStatics();

    // Makes a label and appends it to `messages`: making a label is showing it. By name this is
    // also the constructor.
    static std::shared_ptr<VLabel> send_to_char(std::string text, double sx, double sy, std::int32_t expiry,
                                                std::int32_t type = 0, double v_sx = 0, double v_sy = 0);
    // A label at (the actor's middle, its screen y - 8), cut toward zero, drifting up (0, -5) for
    // 75 steps: "-" + amount, or "0" for an amount of 0 or less.
    static void damage_message(const std::shared_ptr<com::quorbel::models::Actor>& actor, std::int32_t amount);
    // "+" + amount + " exp" at (the actor's middle, its screen y - 2), cut toward zero, drifting
    // up (0, -4) for 90 steps.
    static void exp_message(const std::shared_ptr<com::quorbel::models::Actor>& actor, std::int32_t amount);
    // An enemy's hit-point label, "[" + max(hp, 0) + "]". The characters sit above this area, so
    // the mobile comes as its parts: its hit points, its engine actor, its isometric actor and
    // that actor's `hpmsg`. A `current` label still in `messages` gets the new text and 125 steps
    // again and is returned; otherwise (none, or one already dropped from the list) a new label at
    // (the engine actor's middle, its screen y - 4), cut toward zero, without drift, following
    // `follows`. The caller stores the result in `hpmsg`. By name the call takes the mobile and
    // reads and writes those parts by name.
    static std::shared_ptr<VLabel> mob_hp_message(std::int32_t hp,
                                                  const std::shared_ptr<com::quorbel::models::Actor>& actor,
                                                  const std::shared_ptr<platform::core::Object>& follows,
                                                  const std::shared_ptr<VLabel>& current);

    // One logic step: each label listed when the step begins is visited once, front to back. One
    // whose expiry is spent leaves (its actor's `hpmsg` cleared); the rest count down and drift,
    // and a hit-point label moves over its actor, or leaves once the actor has no engine actor.
    static void update_messages();
    // The list itself (by name a new array of the same labels).
    static const std::vector<std::shared_ptr<VLabel>>& get_messages();
    // Starts a new empty list. The `hpmsg` links of the labels it drops are cleared, so that the
    // next blow on those enemies makes them a new label.
    static void clear_messages();

    // ---- message types ----
    static constexpr std::int32_t MSG_TYPE_NORMAL = 0;
    static constexpr std::int32_t MSG_TYPE_WARNING = 1;
    static constexpr std::int32_t MSG_TYPE_DANGER = 2;
    static constexpr std::int32_t MSG_TYPE_ENDAMAGE = 3;
    static constexpr std::int32_t MSG_TYPE_PLDAMAGE = 4;
    static constexpr std::int32_t MSG_TYPE_ENHPS = 5;
    static constexpr std::int32_t MSG_TYPE_BONUS = 6;
    // Label type name ("normal" ... "bonus") -> its MSG_TYPE number; a fixed table.
    static const std::map<std::string, std::int32_t>& typeConversion();
};
