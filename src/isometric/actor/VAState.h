// One named state of a `VActor` ("idle", "walk", "dmg", ...): for each of its ten slots a handler
// and an event name. The owner fires the slots of whichever state is current (VActorStates.cpp);
// the standard states come from `VAStateLibrary`. Also the one step that ties a control name to
// the engine's per-control input listeners. Main thread.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models {
class Actor;
}
class VActor;

// The occasions a state reacts to; the seven control slots follow the controls' order.
enum class VAStateSlot : std::uint8_t { continuous, frame, init, up, down, left, right, action1, action2, action3 };

class VAState : public platform::core::Object {
public:
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;

    // Class constants; nothing reads them back, the owner writes the control names out.
    static inline const std::string UP_CONTROL = "up";
    static inline const std::string DOWN_CONTROL = "down";
    static inline const std::string LEFT_CONTROL = "left";
    static inline const std::string RIGHT_CONTROL = "right";
    static inline const std::string ACTION1_CONTROL = "action1";
    static inline const std::string ACTION2_CONTROL = "action2";
    static inline const std::string ACTION3_CONTROL = "action3";
    static constexpr double timeResolution = 0.1;
    static constexpr double stepSize = 0.01;
    static inline const std::vector<std::string> playerControlBehaviors{
        "UpEvent",      "DownEvent",       "LeftEvent",    "RightEvent",   "InitEvent",   "FrameEvent",
        "ExpiryEvent",  "ContinuousEvent", "Action1Event", "Action2Event", "Action3Event"};
    static inline const std::vector<std::string> npcControlBehaviors{"InitEvent", "FrameEvent", "ExpiryEvent",
                                                                     "ContinuousEvent"};

    explicit VAState(std::string name = {}, const std::shared_ptr<VActor>& vactor = nullptr);

    // ---- fields, in declaration order ----
    std::weak_ptr<VActor> vactor;  // the owner holds its states
    std::string name;
    std::int32_t expiry = 0;  // stored by forceState/requestState; nothing reads it back
    std::string event_on_continuous;
    std::string event_on_frame;
    std::string event_on_init;
    std::string event_on_up;
    std::string event_on_down;
    std::string event_on_left;
    std::string event_on_right;
    std::string event_on_action1;
    std::string event_on_action2;
    std::string event_on_action3;
    // Functions of no arguments (their result is ignored); null, or any value that is no
    // function, is no handler.
    platform::core::Dynamic func_on_continuous;
    platform::core::Dynamic func_on_frame;
    platform::core::Dynamic func_on_init;
    platform::core::Dynamic func_on_up;
    platform::core::Dynamic func_on_down;
    platform::core::Dynamic func_on_left;
    platform::core::Dynamic func_on_right;
    platform::core::Dynamic func_on_action1;
    platform::core::Dynamic func_on_action2;
    platform::core::Dynamic func_on_action3;

    // The slot's handler and event name, for the owner's firing code.
    platform::core::Dynamic& handler(VAStateSlot slot);
    std::string& eventName(VAStateSlot slot);
    // Calls the slot's handler when it is a function; true when it did.
    bool callHandler(VAStateSlot slot);

    // Calls `func_on_init`, then shouts `event_on_init` (empty or not) to the owner's engine actor.
    void initEvent();

    // Appends `listener` to the engine's per-control list of `control` (made when missing), turns
    // the per-control dispatch on and records the pair on `actor`, so the listener leaves the list
    // when the actor dies or is recycled. A null actor, a listener that is no function or a scene
    // without per-control lists does nothing and traces one line.
    static void addControl(const ActorPtr& actor, const std::string& control, const platform::core::Dynamic& listener);
};
