/*
 * Moves an actor by impulses from a direction held in _MoveX and _MoveY. Held controls and the
 * four move events write the same two fields; with _UseControls on, step() overwrites them from
 * the controls, so the events count only when it is off. init() hooks step() to the update
 * listener, and step() does nothing until _customEvent_Ready() has run. Each active step uses the
 * direction once and then clears it, so an event has to be sent again for each step of movement.
 */
#include "scripts/player/Design_27_27_4WayMovement.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Length of the velocity over both axes, so x velocity 3 and y velocity 4 count as 5, and fast
// movement along one axis also holds back pushes along the other.
double speedOf(com::quorbel::models::Actor& a) { return std::hypot(a.getXVelocity(), a.getYVelocity()); }

// An unset control, or a name that is no control, reads as not held.
double held(const std::string& control) { return !control.empty() && Script::isKeyDown(control) ? 1 : 0; }

}  // namespace

Design_27_27_4WayMovement::Design_27_27_4WayMovement(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                     com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    // Display name to field name; the right-hand side must match the names registered at the end
    // of the file.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Down Control", "_DownControl"},
        {"Left Control", "_LeftControl"},
        {"Right Control", "_RightControl"},
        {"Move X", "_MoveX"},
        {"Move Y", "_MoveY"},
        {"Stop Turning", "_StopTurning"},
        {"Speed", "_Speed"},
        {"Prefer X", "_PreferX"},
        {"Diagonal Stop", "_DiagonalStop"},
        {"Use Controls", "_UseControls"},
        {"X Idle", "_XIdle"},
        {"Y Idle", "_YIdle"},
        {"Up Animation (Idle)", "_UpAnimationIdle"},
        {"Up Animation", "_UpAnimation"},
        {"Down Animation (Idle)", "_DownAnimationIdle"},
        {"Down Animation", "_DownAnimation"},
        {"Left Animation (Idle)", "_LeftAnimationIdle"},
        {"Left Animation", "_LeftAnimation"},
        {"Right Animation (Idle)", "_RightAnimationIdle"},
        {"Right Animation", "_RightAnimation"},
        {"Use Animations", "_UseAnimations"},
        {"Ready", "_Ready"},
        {"Up Control", "_UpControl"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_27_27_4WayMovement::init() {
    // A weak pointer keeps the listener from owning the behaviour; after the behaviour is gone the
    // callback finds null and returns.
    std::weak_ptr<Design_27_27_4WayMovement> weak =
        std::static_pointer_cast<Design_27_27_4WayMovement>(shared_from_this());
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->step();
                               return Dynamic();
                           }));
}

void Design_27_27_4WayMovement::forwardMessage(const std::string&) {}

// Up is negative y and left is negative x. Each event overwrites its axis, so of "MoveUp" and
// "MoveDown" sent before the same step the later one wins.
void Design_27_27_4WayMovement::_customEvent_MoveUp() { _MoveY = -1; }
void Design_27_27_4WayMovement::_customEvent_MoveDown() { _MoveY = 1; }
void Design_27_27_4WayMovement::_customEvent_MoveLeft() { _MoveX = -1; }
void Design_27_27_4WayMovement::_customEvent_MoveRight() { _MoveX = 1; }

void Design_27_27_4WayMovement::_customEvent_Ready() {
    TRACE("Ready");
    _Ready = true;
}

void Design_27_27_4WayMovement::step() {
    auto wrapper = getWrapper();
    auto actor = getActor();
    // Returning here leaves _MoveX and _MoveY untouched, so a direction set by an event while
    // inactive is still there for the first active step.
    if (!wrapper || !wrapper->enabled || !_Ready || !actor) return;
    auto& a = *actor;
    if (_UseControls) {
        // Opposite controls held together give 1 - 1 = 0, which counts as no input and slows the
        // axis.
        _MoveX = held(_RightControl) - held(_LeftControl);
        _MoveY = held(_DownControl) - held(_UpControl);
    }
    // Cleared only by the diagonal stop, to skip the y half below.
    bool vertical = true;
    if (_MoveX == 0) {
        // An x velocity of 10 becomes 7, then 4.9, then 3.43 over three steps without input.
        a.setXVelocity(DAMPING * a.getXVelocity());
    } else if (_DiagonalStop && _MoveY != 0) {
        // Both axes are stopped here and the y half is skipped; otherwise the actor, now at speed
        // 0, would be pushed along y at once.
        a.setXVelocity(0);
        a.setYVelocity(0);
        vertical = false;
    } else if (_Speed > speedOf(a)) {
        // The limit is tested before the push and does not cap its result: at speed 29 with _Speed
        // 30 the full impulse is still applied.
        a.applyImpulse(_MoveX, 0, PUSH);
    }
    if (vertical) {
        if (_MoveY == 0) {
            a.setYVelocity(DAMPING * a.getYVelocity());
        } else if (_Speed > speedOf(a)) {
            // The speed is read afresh, so a slowing of x done just above counts in this test.
            a.applyImpulse(0, _MoveY, PUSH);
        }
    }
    if (_StopTurning && (_MoveX != 0 || _MoveY != 0)) a.setAngularVelocity(0);
    // Input along x alone clears the flag and input along y alone sets it; a diagonal or no input
    // keeps the last value. Up held first and right added later therefore leaves it true. Both
    // tests need the direction before it is cleared below.
    if (_MoveX != 0 && _MoveY == 0) _PreferX = false;
    if (_MoveX == 0 && _MoveY != 0) _PreferX = true;
    _MoveX = 0;
    _MoveY = 0;
    // Damping alone only shrinks the velocity without reaching zero soon. With 0.6 on both axes
    // the speed is about 0.85 and the actor stops; with 0.8 on both it is about 1.13 and goes on.
    if (speedOf(a) < REST) {
        a.setXVelocity(0);
        a.setYVelocity(0);
    }
}

}  // namespace scripts

using scripts::Design_27_27_4WayMovement;

ORVINT_REGISTER_CLASS(Design_27_27_4WayMovement, "scripts.Design_27_27_4WayMovement",
                      com::quorbel::behavior::ActorScript) {
    using M = Design_27_27_4WayMovement;
    // Takes the actor from the second argument, or converts a null value when there are fewer than
    // two; the engine is passed as null.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<M>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // Makes the fields and the five events reachable by name; step() is driven by the listener
    // alone and is not registered.
    c.field("_DownControl", &M::_DownControl)
        .field("_LeftControl", &M::_LeftControl)
        .field("_RightControl", &M::_RightControl)
        .field("_MoveX", &M::_MoveX)
        .field("_MoveY", &M::_MoveY)
        .field("_StopTurning", &M::_StopTurning)
        .field("_Speed", &M::_Speed)
        .field("_PreferX", &M::_PreferX)
        .field("_DiagonalStop", &M::_DiagonalStop)
        .field("_UseControls", &M::_UseControls)
        .field("_XIdle", &M::_XIdle)
        .field("_YIdle", &M::_YIdle)
        .field("_UpAnimationIdle", &M::_UpAnimationIdle)
        .field("_UpAnimation", &M::_UpAnimation)
        .field("_DownAnimationIdle", &M::_DownAnimationIdle)
        .field("_DownAnimation", &M::_DownAnimation)
        .field("_LeftAnimationIdle", &M::_LeftAnimationIdle)
        .field("_LeftAnimation", &M::_LeftAnimation)
        .field("_RightAnimationIdle", &M::_RightAnimationIdle)
        .field("_RightAnimation", &M::_RightAnimation)
        .field("_UseAnimations", &M::_UseAnimations)
        .field("_Ready", &M::_Ready)
        .field("_UpControl", &M::_UpControl)
        .method("_customEvent_MoveUp", &M::_customEvent_MoveUp)
        .method("_customEvent_MoveDown", &M::_customEvent_MoveDown)
        .method("_customEvent_MoveLeft", &M::_customEvent_MoveLeft)
        .method("_customEvent_MoveRight", &M::_customEvent_MoveRight)
        .method("_customEvent_Ready", &M::_customEvent_Ready);
}
