// The actor behaviour "Illuminate": on "Initialize" its actor becomes a light source of the
// isometric lighting, a point light (mode 0) or a directional one (mode 1), or stops being one
// (any other mode), with its reach, power, fall-off, cone and offsets written after. A "Flag Name"
// gates the set-up on a world flag: 1 goes on, 0 leaves the actor as it was, anything else is an
// error "General flag uninitialized".
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_59_59_Illuminate : public com::quorbel::behavior::ActorScript {
public:
    Design_59_59_Illuminate(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void _customEvent_Initialize();

    double Mode = 0;
    double Specularity = 1;
    double FloodAngle = 60;
    double Dx = 0;
    double Dy = 0;
    double Dz = -1;
    double xOffset = 0;
    double yOffset = 0;
    double zOffset = 0;
    double Radius = 256;
    double Power = 1;
    std::string _FlagName;
};

}  // namespace scripts
