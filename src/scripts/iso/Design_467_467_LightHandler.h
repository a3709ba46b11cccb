// The scene behaviour "Light Handler": a scene's lighting settings, held as attributes only. It
// listens to nothing and answers no message ("ComputeAmbient" included).
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_467_467_LightHandler : public com::quorbel::behavior::SceneScript {
public:
    Design_467_467_LightHandler(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    double Ambient = 1;
    double Reach = 128;
    double MinimumLight = 0;
    double BaseAmbient = 0;
    double AmbientMultiplier = 0.15;
    double _Illuminators = 0;
    double _rsector = 0, _csector = 0, _lsector = 0;
    double _r2 = 0, _c2 = 0, _l2 = 0;
    bool _LitRoom = false;
    bool _CameraInitialized = false;
};

}  // namespace scripts
