/*
 * Shows a player or lamp reading as a bar, a label or a numbered animation. `UpdatePct` says the
 * event named in `_UpdateBarEvent`, which reads the values and stores a target in `_Pct` through
 * `cover`, `raw` or `meter`. `draw` then moves `_DisplayPct` towards that target by `_UpdateSpeed`
 * per call, so the speed of the slide depends on how often the actor is drawn. `_Initialized`
 * marks that a first reading has been taken over without a slide.
 */
#include "scripts/hud/Design_663_663_BarBehavior.h"
#include "scripts/hud/HudSupport.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "isometric/character/Player.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using platform::core::Dynamic;
using platform::core::DynamicArray;
using Bar = Design_663_663_BarBehavior;

Bar::Design_663_663_BarBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Bar X", "_BarX"},
        {"Bar Y", "_BarY"},
        {"Bar Width", "_BarWidth"},
        {"Bar Height", "_BarHeight"},
        {"Display Pct", "_DisplayPct"},
        {"Pct", "_Pct"},
        {"Update Bar Event", "_UpdateBarEvent"},
        {"Update Speed", "_UpdateSpeed"},
        {"Active", "_Active"},
        {"Draw Bar", "_DrawBar"},
        {"Draw Label", "_DrawLabel"},
        {"Label Font", "_LabelFont"},
        {"X Offset", "_XOffset"},
        {"Y Offset", "_YOffset"},
        {"Initialized", "_Initialized"},
        {"Animations", "_Animations"},
        {"Use Animation Meter", "_UseAnimationMeter"},
        {"Val", "_Val"},
        {"Max Val", "_MaxVal"},
        {"Round Up", "_RoundUp"},
    };
    // Maps each display name to the field that holds it.
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Bar::init() {
    _Active = true;
    const auto a = getActor();
    if (a) a->anchorToScreen();
    // Makes the next reading appear at once instead of sliding up from the old display value.
    _Initialized = false;
    std::weak_ptr<Bar> weak = std::static_pointer_cast<Bar>(shared_from_this());
    // The first update is delayed, not made inside `init`. Like the drawing listener, it holds the
    // bar weakly and does nothing once it is gone.
    runLater(10, Dynamic::function([weak](DynamicArray&) {
                 if (auto me = weak.lock()) me->_customEvent_UpdatePct();
                 return Dynamic();
             }),
             a);
    addWhenDrawingListener(a, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               if (auto* g = hud::drawingContext(args); me && g) me->draw(*g);
                               return Dynamic();
                           }));
}

void Bar::forwardMessage(const std::string&) {}

bool Bar::enabled() const {
    const auto behavior = getWrapper();
    return !behavior || behavior->enabled;
}

void Bar::_customEvent_UpdatePct() {
    // Without this test the event would say itself again without end. A name such as "UpdateHP"
    // becomes "_customEvent_UpdateHP".
    if (_UpdateBarEvent == "UpdatePct") {
        TRACE(std::string(NAME) + ": \"Update Bar Event\" names UpdatePct itself; nothing is updated.");
        return;
    }
    if (const auto a = getActor()) a->say(NAME, "_customEvent_" + _UpdateBarEvent, Dynamic::array());
}

// Only the first reading sets the display directly; later ones leave it to `draw`.
void Bar::settle() {
    if (!_Initialized) {
        _DisplayPct = _Pct;
        _Initialized = true;
    }
}

// `_Pct` is the part that is missing, not the part left: 15 of 20 gives r = 0.75 and `_Pct` =
// 0.25, which `draw` paints over the bar's right end. A maximum of 0 with a value above 0 gives
// infinity, which the clamp turns into 0, a bar without cover.
void Bar::cover(double value, double max, double low, bool fillAtOnce) {
    const double r = value / max;
    // Before the player exists both read 0: the bar waits for a real reading.
    if (std::isnan(r)) return;
    _Val = value, _MaxVal = max;
    _Pct = std::clamp(1 - r, 0.0, 1.0);
    if (!_Initialized) {
        // With `fillAtOnce` a gain shows immediately, as the cover shrinks without a slide; a loss
        // still slides.
        settle();
    } else if (fillAtOnce && _DisplayPct > _Pct) {
        _DisplayPct = _Pct;
    }
    const auto a = getActor();
    if (!a) return;
    // The order matters: below 1 is "0" even where it is also under `low`. With `low` at 0.25, 4
    // of 20 is "low", while 5 of 20 is exactly 0.25 and still "ok".
    a->setAnimation(value < 1 ? "0" : r < low ? "low" : "ok");
}

// Here `_Pct` holds the reading itself, not a fraction: 15 stays 15, and only negatives are cut to
// 0. `_UpdateSpeed` then counts in points, and `_MaxVal` is left alone.
void Bar::raw(double value) {
    _Val = value;
    _Pct = std::max(0.0, value);
    settle();
}

// The opposite of `cover`: `_Pct` is the part left, so 15 of 20 gives 0.75. A reading of 0 / 0 is
// skipped and keeps the earlier state. `jump` drops the slide for every reading, not just the
// first.
void Bar::meter(double value, double max, bool jump) {
    const double r = value / max;
    if (std::isnan(r)) return;
    _Val = value, _MaxVal = max;
    _Pct = std::clamp(r, 0.0, 1.0);
    if (jump) {
        _DisplayPct = _Pct;
        _Initialized = true;
    } else {
        settle();
    }
}

void Bar::_customEvent_UpdateHP() { cover(OrvintEngine::player_hp(), OrvintEngine::player_max_hp(), 0.25, false); }
// Differs from the HP bar in two ways: "low" begins under 0.4 instead of 0.25, and gains show at
// once.
void Bar::_customEvent_UpdateMV() { cover(OrvintEngine::player_mv(), OrvintEngine::player_max_mv(), 0.4, true); }
void Bar::_customEvent_UpdateHPRaw() { raw(OrvintEngine::player_hp()); }
void Bar::_customEvent_UpdateMVRaw() { raw(OrvintEngine::player_mv()); }
void Bar::_customEvent_UpdateHPAnim() { meter(OrvintEngine::player_hp(), OrvintEngine::player_max_hp(), false); }
void Bar::_customEvent_UpdateMVAnim() { meter(OrvintEngine::player_mv(), OrvintEngine::player_max_mv(), false); }
void Bar::_customEvent_UpdateLightAnim() {
    const auto lamp = hud::lampReading();
    meter(lamp.fuel, lamp.max, true);
}

void Bar::draw(com::quorbel::graphics::G& g) {
    const auto a = getActor();
    // The slide rests too while the bar is disabled or inactive, and goes on from the same value
    // afterwards.
    if (!enabled() || !_Active || !a) return;
    g.translateToActor(a);
    if (_DisplayPct < _Pct) {
        // Rising stops exactly at the target: from 0.2 to 0.25 at a speed of 0.02 it shows 0.22,
        // 0.24, 0.25.
        _DisplayPct = std::min(_Pct, _DisplayPct + _UpdateSpeed);
    } else if (_DisplayPct > _Pct) {
        _DisplayPct = std::max(0.0, _DisplayPct - _UpdateSpeed);
    }
    const double d = _DisplayPct;
    if (_DrawBar) {
        g.fillColor = 0;
        // Anchored at the right end: with d = 0.25 and a width of 100 it starts at `_BarX` + 75
        // and is 25 wide.
        g.fillRect(_BarX + (1 - d) * _BarWidth, _BarY, d * _BarWidth, _BarHeight);
    }
    // Label and animation name share this rounding: 7.5 becomes "8" with `_RoundUp` and "7"
    // without.
    const auto whole = [this](double v) {
        return std::to_string(platform::core::truncTo<long long>(_RoundUp ? std::ceil(v) : std::floor(v)));
    };
    if (_DrawLabel) {
        g.setFont(hud::fontOf(_LabelFont));
        g.drawString(whole(d), _XOffset, _YOffset);
    }
    // The animations are named by number: with `_Animations` at 10, a display value of 0.5 selects
    // "5".
    if (_UseAnimationMeter) a->setAnimation(whole(d * _Animations));
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_663_663_BarBehavior, "scripts.Design_663_663_BarBehavior",
                      com::quorbel::behavior::ActorScript) {
    using B = scripts::Design_663_663_BarBehavior;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<B>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.property("actor", [](B& b) { return platform::core::Dynamic(b.getActor()); }, nullptr)
        .field("_BarX", &B::_BarX)
        .field("_BarY", &B::_BarY)
        .field("_BarWidth", &B::_BarWidth)
        .field("_BarHeight", &B::_BarHeight)
        .field("_DisplayPct", &B::_DisplayPct)
        .field("_Pct", &B::_Pct)
        .field("_UpdateBarEvent", &B::_UpdateBarEvent)
        .field("_UpdateSpeed", &B::_UpdateSpeed)
        .field("_Active", &B::_Active)
        .field("_DrawBar", &B::_DrawBar)
        .field("_DrawLabel", &B::_DrawLabel)
        .field("_LabelFont", &B::_LabelFont)
        .field("_XOffset", &B::_XOffset)
        .field("_YOffset", &B::_YOffset)
        .field("_Initialized", &B::_Initialized)
        .field("_Animations", &B::_Animations)
        .field("_UseAnimationMeter", &B::_UseAnimationMeter)
        .field("_Val", &B::_Val)
        .field("_MaxVal", &B::_MaxVal)
        .field("_RoundUp", &B::_RoundUp);
    // These names have to match what `UpdatePct` builds from `_UpdateBarEvent`; an update event
    // added to the class needs its entry here as well.
    c.method("_customEvent_UpdatePct", &B::_customEvent_UpdatePct)
        .method("_customEvent_Activate", &B::_customEvent_Activate)
        .method("_customEvent_Deactivate", &B::_customEvent_Deactivate)
        .method("_customEvent_UpdateHP", &B::_customEvent_UpdateHP)
        .method("_customEvent_UpdateMV", &B::_customEvent_UpdateMV)
        .method("_customEvent_UpdateHPRaw", &B::_customEvent_UpdateHPRaw)
        .method("_customEvent_UpdateMVRaw", &B::_customEvent_UpdateMVRaw)
        .method("_customEvent_UpdateHPAnim", &B::_customEvent_UpdateHPAnim)
        .method("_customEvent_UpdateMVAnim", &B::_customEvent_UpdateMVAnim)
        .method("_customEvent_UpdateLightAnim", &B::_customEvent_UpdateLightAnim);
}
