// "Bar Behavior": a HUD actor as a meter of the player's hit points, move points or lamp fuel. The
// HUD says `UpdatePct` after a change; the bar reads the quantity itself through the facade and,
// every drawn frame, slides its shown value toward it and draws a cover, a number or a meter frame.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_663_663_BarBehavior : public com::quorbel::behavior::ActorScript {
public:
    using Dyn = platform::core::Dynamic;
    static constexpr const char* NAME = "Bar Behavior";

    Design_663_663_BarBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_UpdatePct();
    void _customEvent_Activate() { _Active = true; }
    void _customEvent_Deactivate() { _Active = false; }
    void _customEvent_UpdateHP();
    void _customEvent_UpdateMV();
    void _customEvent_UpdateHPRaw();
    void _customEvent_UpdateMVRaw();
    void _customEvent_UpdateHPAnim();
    void _customEvent_UpdateMVAnim();
    void _customEvent_UpdateLightAnim();

    void draw(com::quorbel::graphics::G& g);

    double _BarX = 28;
    double _BarY = 8;
    double _BarWidth = 100;
    double _BarHeight = 6;
    double _DisplayPct = 0;
    double _Pct = 0;
    std::string _UpdateBarEvent = "UpdateHP";
    double _UpdateSpeed = 0.02;
    bool _Active = true;
    bool _DrawBar = true;
    bool _DrawLabel = false;
    Dyn _LabelFont;
    double _XOffset = 0;
    double _YOffset = 0;
    bool _Initialized = false;
    double _Animations = 10;
    bool _UseAnimationMeter = false;
    double _Val = 0;
    double _MaxVal = 0;
    bool _RoundUp = false;

private:
    bool enabled() const;
    // The cover events: `low` is the ratio below which the bar shows "low"; `fillAtOnce` lets a
    // rise show at once.
    void cover(double value, double max, double low, bool fillAtOnce);
    void raw(double value);
    void meter(double value, double max, bool jump);
    // The first reading sets the shown value; later ones only the target.
    void settle();
};

}  // namespace scripts
