// The actor behaviour "Floor Lighting": on "Initialize" a floor piece joins the isometric
// lighting through its top face, with an image and a shadow image (slots 5 and 4) or with the
// static 32-step lighting; then its least light and shadow strength. A door's open form is set up
// again through it when the door opens.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_66_66_FloorLighting : public com::quorbel::behavior::ActorScript {
public:
    Design_66_66_FloorLighting(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void _customEvent_Initialize();

    platform::core::Dynamic Ambient;
    platform::core::Dynamic Shadow;
    bool UseAmbient = true;
    bool UseShadow = true;
    double DefaultAmbient = 0.2;
    double ShadowStrength = 1;
    bool _32LightLevelStatic = false;
};

}  // namespace scripts
