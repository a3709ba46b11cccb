// The actor behaviour "Holds Lamp" of the player: while lit, the holder is a point light of the
// isometric lighting with the lamp item's reach and power; the scene's lights are updated as the
// holder moves from cell to cell; every 12 s the lamp burns its "Burn Rate" of fuel until less
// than 1 is left, when the HUD shows "The light goes out!" and the lamp goes dark. The lamp item
// is the one the game attribute "Current Lamp" names; lighting names it when it names nothing
// carried. Lighting, putting out and each burn tell the HUD "UpdateLightIcon" (its light meter).
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_553_553_HoldsLamp : public com::quorbel::behavior::ActorScript {
public:
    static constexpr double BURN_MS = 12000;

    Design_553_553_HoldsLamp(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_enablelamp();
    void _customEvent_disablelamp();
    // The listeners' bodies: the cell tracking of a drawn frame and the 12 s burn.
    void trackCell();
    void burn();

    double Specularity = 1;
    double xOffset = 0;
    double yOffset = 0;
    double zOffset = 20;
    double Radius = 128;
    double Power = 1;
    bool _Illuminated = false;
    double _row = 0;
    double _col = 0;
    double _level = 0;
    bool _LitRoom = false;

private:
    // The holder's cell into "row", "col" and "level"; true when it differs from the stored one.
    bool storeCell();
};

}  // namespace scripts
