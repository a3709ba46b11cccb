// The lighting test scene's behaviour: a three-level isometric scene whose lit actors it starts,
// then keys move a light actor along the grid axes, change its reach, the lit actors' light level,
// the light sources' power, flood or directional mode, cone angle and direction; every frame the
// engine draws the scene under an overlay of the frame rate and the values.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::graphics {
class BitmapWrapper;
class G;
}
namespace platform::display {
class BitmapData;
}

namespace scripts {

class Design_51_51_Test2 : public com::quorbel::behavior::SceneScript {
public:
    static constexpr std::int32_t LIT_TYPES[] = {80, 76};
    static constexpr std::int32_t LIGHT_TYPE = 92;
    static constexpr std::int32_t GROUPS[] = {6, 7, 8};
    static constexpr std::int32_t LEFT_FONT = 96;
    static constexpr std::int32_t RIGHT_FONT = 137;
    static constexpr const char* ORBIT = "Rotate Around Point";

    Design_51_51_Test2(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void startUp();
    void count();
    void command(const std::string& control);
    void draw(com::quorbel::graphics::G& g);

    std::shared_ptr<platform::display::BitmapData> _img;
    std::shared_ptr<com::quorbel::graphics::BitmapWrapper> _inst;
    double _x = 0;
    double _y = 0;
    platform::core::Dynamic _sh;
    double _LightLevel = 256;
    com::quorbel::ActorPtr _Light;
    double _Ambient = 1;
    double _Power = 1;
    com::quorbel::ActorPtr _M;
    std::string _m;
    bool _DirectionLight = false;
    double _dx = 0;
    double _dy = 0;
    double _dz = 0;
    double _da = 45;
    double _dirmode = 12;
    double _Frames = 0;
    double _Seconds = 0;
    double _FPS = 0;

private:
    void moveLight(std::int32_t axis, double by);
    void toggleMode();
};

}  // namespace scripts
