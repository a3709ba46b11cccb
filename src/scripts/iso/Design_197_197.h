// The actor behaviour that gives an isometric prop light images for its top face (plane XY): an
// ambient and a shadow image, on "Initialize". With at least one image the actor joins the
// lighting pass with its light level and shadow multiplier.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_197_197 : public com::quorbel::behavior::ActorScript {
public:
    Design_197_197(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void _customEvent_Initialize();

    bool UseAmbient = true;
    bool UseShadow = true;
    std::string Ambient;
    std::string Shadow;
    double DefaultAmbient = 0.2;
    double ShadowStrength = 1.0;
};

}  // namespace scripts
