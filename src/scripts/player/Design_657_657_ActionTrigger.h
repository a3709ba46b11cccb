// The actor behaviour "Action Trigger": makes its actor usable with the Enter key while the player
// is within one and a half tile widths of it. In range it keeps its prompt on the HUD; a press of
// "enter" puts its actor into the HUD's action queue; the HUD's "DoAction" then shouts its trigger
// event to its own actor's behaviours or to the scene's.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_657_657_ActionTrigger : public com::quorbel::behavior::ActorScript {
public:
    // The reach, in tile widths; a trigger tile's is one.
    static constexpr double RANGE = 1.5;

    Design_657_657_ActionTrigger(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                 com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_DoAction();
    bool _customBlock_rte_didenter();
    void _customBlock_rte_setflag();
    // The listeners' bodies: the step's latch, one contact, the "enter" control.
    void stepLatch();
    void contact(const platform::core::Dynamic& record);
    void enterKey(bool pressed);

    std::string TriggerEvent;
    bool SceneEvent = false;
    std::string _PromptString;
    bool _CanPressEnter = false;
    bool _CanPressEnterTemp = false;
    bool _DidSomething = false;
};

}  // namespace scripts
