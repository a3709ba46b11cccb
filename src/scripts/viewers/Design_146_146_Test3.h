// The camera test scene's behaviour: a one-level isometric scene drawn by the engine every frame,
// whose camera the direction controls move in steps of 64 (Shift with up and down: height), with
// the target it heads for on a line at the top left.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_146_146_Test3 : public com::quorbel::behavior::SceneScript {
public:
    static constexpr std::int32_t FONT = 96;
    static constexpr double STEP = 64;

    Design_146_146_Test3(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void move(const std::string& control);
    void draw(com::quorbel::graphics::G& g);
    std::string line() const;

    double _x = 0;
    double _y = 0;
    double _z = 0;
    std::int32_t _TestColor = 0;
};

}  // namespace scripts
