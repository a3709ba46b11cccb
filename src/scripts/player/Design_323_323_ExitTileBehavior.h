// The actor behaviour of a room's exit tiles, "Exit Tile Behavior": while the player touches the
// tile it records where the player enters the neighbouring room on its side ("Entrance X/Y/Z" and
// the three velocities) and registers with "Grid Scene Exit". A side with a door arms the Enter
// key; a plain side with a neighbour room is taken at once.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_323_323_ExitTileBehavior : public com::quorbel::behavior::ActorScript {
public:
    static constexpr const char* NAME = "Exit Tile Behavior";

    Design_323_323_ExitTileBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                    com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    // One collision of the tile with `other`; nothing while disabled.
    void touched(const com::quorbel::ActorPtr& other);

    double _Direction = 0;
    bool _KeyExit = false;
    std::string _TargetSceneName;
    bool _Enabled = false;
    bool _EnabledTemp = false;
    bool _Closing = false;
};

}  // namespace scripts
