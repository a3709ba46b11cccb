// The actor behaviour "Wall Lighting": on "Initialize" a wall-like actor joins the isometric
// lighting, either with overlay images for its left, right and top faces (an image and a shadow
// image each, slots 5 and 4) or with the static 32-step lighting of the faces its "Only" flags
// choose; then its least light and shadow strength.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_56_56_WallLighting : public com::quorbel::behavior::ActorScript {
public:
    Design_56_56_WallLighting(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void _customEvent_Initialize();

    // Actor types (none unless the game data gives one).
    platform::core::Dynamic Left;
    platform::core::Dynamic Right;
    bool UseLeft = true;
    bool UseRight = true;
    bool UseLeftShadow = true;
    bool UseRightShadow = true;
    platform::core::Dynamic LeftShadow;
    platform::core::Dynamic RightShadow;
    double DefaultAmbient = 0.2;
    double ShadowStrength = 1;
    bool _UseTop = false;
    platform::core::Dynamic _Top;
    platform::core::Dynamic _TopShadow;
    bool _UseTopShadow = false;
    bool _32LightLevelStatic = false;
    bool _XZOnly = false;
    bool _YZOnly = false;
    bool _XYOnly = false;
};

}  // namespace scripts
