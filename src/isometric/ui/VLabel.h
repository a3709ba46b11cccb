// Floating labels over the isometric view (damage numbers, hit points). This file holds the list
// and the damage, experience and enemy hit-point labels the characters show; drawing them comes
// with the on-screen text work.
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
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    std::int32_t steps = 0;
    std::int32_t type = 0;  // a MSG_TYPE: the font it is drawn in
    // The isometric actor an enemy's hit-point label follows; weak, as the actor holds its label
    // in `hpmsg`. Null for every other label.
    std::weak_ptr<platform::core::Object> vactor;

    struct State {
        std::vector<std::shared_ptr<VLabel>> messages;
    };
    static State& state();
    static void resetStatics();

    // A label at (the actor's screen x + half its width, its screen y - 8) drifting up (0, -5)
    // for 75 steps: "-" + amount, or "0" for an amount of 0 or less.
    static void damage_message(const std::shared_ptr<com::quorbel::models::Actor>& actor, std::int32_t amount);
    // "+" + amount + " exp" at (the actor's middle, its screen y - 2), cut toward zero, drifting
    // up (0, -4) for 90 steps.
    static void exp_message(const std::shared_ptr<com::quorbel::models::Actor>& actor, std::int32_t amount);
    // An enemy's hit-point label, "[" + max(hp, 0) + "]". The characters sit above this area, so
    // the mobile comes as its parts: its hit points, its engine actor, its isometric actor and
    // that actor's `hpmsg`. A `current` label gets the new text and 125 steps again and is
    // returned; without one a new label at (the engine actor's middle, its screen y - 4), cut
    // toward zero, without drift, following `follows`. The caller stores the result in `hpmsg`.
    // By name the call takes the mobile and reads those parts by name.
    static std::shared_ptr<VLabel> mob_hp_message(std::int32_t hp,
                                                  const std::shared_ptr<com::quorbel::models::Actor>& actor,
                                                  const std::shared_ptr<platform::core::Object>& follows,
                                                  const std::shared_ptr<VLabel>& current);

    // ---- message types ----
    static constexpr std::int32_t MSG_TYPE_NORMAL = 0;
    static constexpr std::int32_t MSG_TYPE_WARNING = 1;
    static constexpr std::int32_t MSG_TYPE_DANGER = 2;
    static constexpr std::int32_t MSG_TYPE_ENDAMAGE = 3;
    static constexpr std::int32_t MSG_TYPE_PLDAMAGE = 4;
    static constexpr std::int32_t MSG_TYPE_ENHEALTH = 5;
    static constexpr std::int32_t MSG_TYPE_BONUS = 6;
    // Label type name ("normal" ... "bonus") -> its MSG_TYPE number; a fixed table.
    static const std::map<std::string, std::int32_t>& typeConversion();
};
