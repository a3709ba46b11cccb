// The devices test game's "HUD Behavior": every block and event said to it is one line of the
// device log, with its arguments. It keeps what the room's devices read and write of the real HUD
// (the player, the prompt line and its one-pass handshake, the action queue, the inventory flags)
// and serves the "enter" road as the real one does: 10 ms after a press the first queued actor's
// "Action Trigger", then its "Star Tile Behavior", get "DoAction", and the queue empties.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts::enginetest {

class HudRecorder : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;

    static constexpr const char* NAME = "HUD Behavior";

    HudRecorder(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    // The real HUD's blocks and events by name; each records itself.
    static const char* const* messageNames();

    void _customBlock_hud_add_action(const Dyn& actor);
    void enterPressed();
    void actionTask();
    void drawn();

    Dyn _Player;
    std::string _PromptString;
    bool _ClearPromptString = false;
    Dyn _ActionTriggerQueue = Dyn::array();
    Dyn _Messages = Dyn::array();
    bool _InventoryShowing = false;
    bool _CardSelected = false;
    bool _Ready = true;
};

}  // namespace scripts::enginetest
