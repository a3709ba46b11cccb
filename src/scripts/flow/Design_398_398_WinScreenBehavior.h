// The win screen (scene 11): the items and treasures found, the time left and the score, counted
// once when the scene starts, in eight centred lines drawn every frame in font 403.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_398_398_WinScreenBehavior : public com::quorbel::behavior::SceneScript {
public:
    static constexpr std::int32_t FONT = 403;
    static constexpr const char* ADDRESS = "orvint.invalid";

    Design_398_398_WinScreenBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void draw(com::quorbel::graphics::G& g);

    // The time bonus for T seconds left: ceil(7500 * sqrt(T / 3600)), 0 unless T > 0 and finite.
    static double timeBonus(double secondsLeft);
    // Line 4 for a "Game Timer" value: whole minutes and the seconds past them.
    static std::string timeLeftLine(double secondsLeft);
    // The eight lines, in order.
    std::string line(int index) const;

    std::string _msg;
    double _ItemsFound = 0;
    double _TreasuresFound = 0;
    double _Score = 0;
};

}  // namespace scripts
