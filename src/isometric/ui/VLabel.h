// Floating labels over the isometric view (damage numbers, hit points). This file holds the list
// and the damage and experience labels the characters show; drawing them comes with the on-screen text work.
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
