// Floating labels over the isometric view (damage numbers, hit points). This file holds the list
// and the damage label the actors show; drawing them comes with the on-screen text work.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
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

    struct State {
        std::vector<std::shared_ptr<VLabel>> messages;
    };
    static State& state();
    static void resetStatics();

    // A label at (the actor's screen x + half its width, its screen y - 8) drifting up (0, -5)
    // for 75 steps: "-" + amount, or "0" for an amount of 0 or less.
    static void damage_message(const std::shared_ptr<com::quorbel::models::Actor>& actor, std::int32_t amount);
};
