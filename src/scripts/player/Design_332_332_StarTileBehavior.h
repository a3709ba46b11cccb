// The actor behaviour "Star Tile Behavior" of a trigger tile: it notices the player standing on
// the tile (centres less than one tile width apart), shows the tile's message on the HUD once per
// visit and, while the player stays, accepts "DoAction" (sent by the HUD's Enter road through the
// tile's "Action Trigger"): it then hands its actor, the player and its five values to the scene's
// "Star Tile Manager" and says its event to it.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_332_332_StarTileBehavior : public com::quorbel::behavior::ActorScript {
public:
    Design_332_332_StarTileBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                    com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_DoAction();
    // The listeners' bodies: the step's latch and one contact.
    void stepLatch();
    void contact(const platform::core::Dynamic& record);

    std::string Event;
    std::string Value1;
    // Numbers, kept as given: map texts hand them over as text, read as the scripts read numbers.
    platform::core::Dynamic Value2 = platform::core::Dynamic(0.0);
    platform::core::Dynamic Value3 = platform::core::Dynamic(0.0);
    platform::core::Dynamic Value4 = platform::core::Dynamic(0.0);
    std::string Value5;
    std::string Message;
    bool _CanPressEnter = false;
    bool _CanPressEnterTemp = false;
    platform::core::Dynamic _Player;
    bool _Enabled = false;
    bool _EnabledTemp = false;
};

}  // namespace scripts
