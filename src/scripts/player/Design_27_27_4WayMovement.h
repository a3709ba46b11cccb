// The actor behaviour of generic four-way movement: from its four controls (or the events
// "MoveUp", "MoveDown", "MoveLeft", "MoveRight") it pushes its actor by 9 along each axis with
// input while the actor is slower than "Speed", slows an axis without input by 0.7 a step and
// stops the actor once it is slower than 1. Inert until "Ready".
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_27_27_4WayMovement : public com::quorbel::behavior::ActorScript {
public:
    static constexpr double PUSH = 9;
    static constexpr double DAMPING = 0.7;
    static constexpr double REST = 1;

    Design_27_27_4WayMovement(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_MoveUp();
    void _customEvent_MoveDown();
    void _customEvent_MoveLeft();
    void _customEvent_MoveRight();
    void _customEvent_Ready();
    // The update listener's body: one step of movement.
    void step();

    std::string _DownControl;
    std::string _LeftControl;
    std::string _RightControl;
    double _MoveX = 0;
    double _MoveY = 0;
    bool _StopTurning = true;
    double _Speed = 30;
    bool _PreferX = false;
    bool _DiagonalStop = false;
    bool _UseControls = true;
    bool _XIdle = false;
    bool _YIdle = false;
    std::string _UpAnimationIdle;
    std::string _UpAnimation;
    std::string _DownAnimationIdle;
    std::string _DownAnimation;
    std::string _LeftAnimationIdle;
    std::string _LeftAnimation;
    std::string _RightAnimationIdle;
    std::string _RightAnimation;
    bool _UseAnimations = true;
    bool _Ready = false;
    std::string _UpControl;
};

}  // namespace scripts
