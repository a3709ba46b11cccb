// The base of the scene transitions: a duration in seconds and the active and complete flags the
// engine drives a switch by. A plain transition shows nothing: of duration 0 it is complete (and
// active) at once, of any other duration it never becomes active.
#pragma once

#include "platform/core/Object.h"
#include "platform/display/Graphics.h"

#include <memory>
#include <optional>
#include <string>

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

    virtual void start() {}
    virtual void cleanup() {}
    virtual void update(double /*elapsed*/) {}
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
};

using TransitionPtr = std::shared_ptr<Transition>;

}  // namespace com::quorbel::graphics::transitions
