// The base of the scene transitions: a duration in seconds and the active and complete flags the
// engine drives a switch by. A plain transition shows nothing: of duration 0 it is complete (and
// active) at once, of any other duration it never becomes active. The kinds show themselves
// through display objects of their own in the engine's transition layer and end through a tween
// whose completion calls stop(); the protected helpers below are that common ground.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace com::quorbel::utils::motion {
class TweenFloat;
class TweenObject;
}

namespace platform::display {
class BitmapData;
}

namespace com::quorbel::graphics::transitions {

class Transition : public platform::core::Object {
public:
    static constexpr const char* IN = "in";
    static constexpr const char* OUT = "out";
    static constexpr const char* THROUGH = "through";

    explicit Transition(double duration) : duration(duration) {
        if (duration == 0) {
            complete = true;
            active = true;
        }
    }

    // Called by the engine only; a kind never clears `active` or cleans itself up.
    virtual void start() {}
    virtual void cleanup() {}
    // One logic step (always 10 ms); the kinds read their tweens, not the argument.
    virtual void update(double /*elapsed*/) {}
    // Once per drawn frame, always with null: a kind draws into its own display objects.
    virtual void draw(platform::display::Graphics* /*graphics*/) {}

    void reset() { complete = false; }
    void stop() { complete = true; }
    void deactivate() { active = false; }
    bool isActive() const { return active; }
    bool isComplete() const { return complete; }
    double getDuration() const { return duration; }

    double duration;
    std::optional<std::string> direction;
    bool active = false;
    bool complete = false;

protected:
    // The screen in device pixels: the logical screen size times the asset scale.
    static double deviceWidth();
    static double deviceHeight();

    // int(1000 × duration) milliseconds, truncated toward zero; NaN gives 0 and durations beyond
    // an int's range saturate, so a bad duration still ends.
    int durationMs() const;

    // A new tween, not started, whose end calls stop(). The completion action holds this
    // transition weakly (the tween manager must not keep a dropped transition alive) and is in
    // place before the kind starts the tween, so a 0 ms tween ends the transition inside
    // `tween`. Raises core::Error for a transition not held by a shared_ptr: a kind calls it
    // before changing anything.
    std::shared_ptr<utils::motion::TweenFloat> makeEndTween();
    // The same completion action for a kind that makes its own tween (of two values, or several
    // tweens of which one ends the run), with the same check.
    std::function<void()> endAction();
    // Starts `tween` from `from` to `to`, linear, over durationMs().
    void startTween(utils::motion::TweenFloat& tween, double from, double to) const;
    // Takes a tween that is still running out of the tween manager, so that a start over an
    // unfinished run is not stopped by the old tween's end; nothing for null or a finished one.
    static void cancelTween(const std::shared_ptr<utils::motion::TweenObject>& tween);

    // Adds `object` as the last child of the engine's transition layer. Without an engine it traces
    // one line and shows nothing; the transition still runs and ends.
    static void show(const platform::display::DisplayObjectPtr& object);
    // Takes `object` out of the container it is in (the transition layer) and nulls the pointer;
    // nothing when it is already null.
    template <class T>
    static void hide(std::shared_ptr<T>& object) {
        if (!object) return;
        removeFromParent(object);
        object = nullptr;
    }

    // Fills `w` x `h` from the origin with `color` (alpha ignored): the cover an IN wipe starts
    // behind, and the surround of a window.
    static void fillCover(platform::display::Graphics& g, std::uint32_t color, double w, double h);
    // Redraws what the wipes show of the scene into `picture`: the colour layer, then the scene's
    // layers (not the HUD). Nothing without an engine.
    static void pictureScene(platform::display::BitmapData& picture);
    // A new picture of the screen's device size, opaque white until drawn into; a screen not yet
    // set up gives an empty one rather than a bad size.
    static std::shared_ptr<platform::display::BitmapData> screenPicture();
    // A new shape for a wipe in one colour (rectangle, circle, bubbles, blinds) over `w` x `h`, covered with `color` when the direction is IN,
    // already shown in the transition layer.
    platform::display::ShapePtr showWipe(std::uint32_t color, double w, double h) const;

private:
    static void removeFromParent(const platform::display::DisplayObjectPtr& object);
};

using TransitionPtr = std::shared_ptr<Transition>;

}  // namespace com::quorbel::graphics::transitions
