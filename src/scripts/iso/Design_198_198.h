// The actor behaviour that gives an isometric prop light images for its two upright faces: an
// ambient and a shadow image for the left face (plane XZ) and the right face (plane YZ), on
// "Initialize". With at least one image the actor joins the lighting pass with its light level and
// shadow multiplier.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_198_198 : public com::quorbel::behavior::ActorScript {
public:
    Design_198_198(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void _customEvent_Initialize();

    bool UseLeft = true;
    bool UseRight = true;
    bool UseLeftShadow = true;
    bool UseRightShadow = true;
    std::string LeftShadow;
    std::string LeftAmbient;
    std::string RightShadow;
    std::string RightAmbient;
    double DefaultAmbient = 0.2;
    double ShadowStrength = 1.0;
};

}  // namespace scripts
