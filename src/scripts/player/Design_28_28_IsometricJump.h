// The actor behaviour of a generic isometric jump: "action1" pressed while the actor stands on a
// floor plays sound 57, gives the actor the upward z velocity "Jump Power" and turns the image
// actor's walking or idle animation of a diagonal direction into the jump of that direction.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_28_28_IsometricJump : public com::quorbel::behavior::ActorScript {
public:
    static constexpr std::int32_t JUMP_SOUND = 57;

    Design_28_28_IsometricJump(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    // The key-state listener's body for a press.
    void jump();
    // The jumping animation for an image actor's current one; empty when it has none.
    static std::string jumpAnimationFor(const std::string& current);

    double _JumpPower = 32;
};

}  // namespace scripts
