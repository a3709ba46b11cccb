// What an actor asks of the animation it shows: advancing by elapsed time, frame queries and
// jumps, per-object durations, drawing into a context and the image on show. BitmapAnimation is
// the one implementation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::display {
class BitmapData;
}

namespace com::quorbel::graphics {

class G;

class AbstractAnimation {
public:
    virtual ~AbstractAnimation() = default;

    // Milliseconds; at most one frame is passed per call.
    virtual void update(double elapsed) = 0;
    virtual std::int32_t getCurrentFrame() = 0;
    virtual std::int32_t getNumFrames() = 0;
    // An index outside the frames shows frame 0; the frame's timing restarts either way.
    virtual void setFrame(std::int32_t frame) = 0;
    virtual bool isFinished() = 0;
    virtual void activate() = 0;
    virtual void reset() = 0;
    // Angle in radians; `alpha` is not used: the context's own opacity applies.
    virtual void draw(G& g, double x, double y, double angle, double alpha) = 0;
    // The list itself: the model's, shared with every other animation of it, until this object
    // makes a private copy.
    virtual std::vector<std::int32_t>& getFrameDurations() = 0;
    virtual void setFrameDurations(std::int32_t time) = 0;
    virtual void setFrameDuration(std::int32_t frame, std::int32_t time) = 0;
    virtual std::shared_ptr<platform::display::BitmapData> getCurrentImage() = 0;
};

}  // namespace com::quorbel::graphics
