// The statistics overlay: frame rate and memory in use at the stage's top right, drawn with
// strokes (no font) so that it works before any font is loaded. The engine shows and hides it
// (setStatsVisible) and places it again when the screen is set up anew; it counts the stage's
// frames itself and redraws only when a figure changes.
#pragma once

#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>

namespace platform::display {
class Stage;
}

namespace com::quorbel {

class StatsOverlay : public platform::display::Sprite {
public:
    static constexpr double WIDTH = 72;
    static constexpr double HEIGHT = 39;

    StatsOverlay();
    ~StatsOverlay() override;

    // On top of the stage's children at its top right, counting its "enterFrame" events. A
    // stage that no shared pointer holds must outlive the overlay's time on it.
    void show(platform::display::Stage& stage);
    // Off the stage it is on; the figures keep their values.
    void hide();
    // Back to the top right of its stage (after the stage's size changed).
    void place();
    // One frame at `now` ms: the figures are measured once a second. Allocates nothing.
    void frame(double now);

    double getWidth() const override { return WIDTH; }
    double getHeight() const override { return HEIGHT; }
    // Frames in the last measured second (0 before the first second ends).
    std::int32_t getFrameRate() const { return frameRate; }
    // Bytes in use at the last measure.
    std::uint32_t getMemory() const { return memory; }

private:
    void redraw();
    void stopListening();

    platform::display::Stage* stage = nullptr;  // the stage listened to
    std::weak_ptr<platform::core::Object> stageAlive;
    bool stageShared = false;
    platform::events::Listener frameListener;
    double windowStart = -1;
    std::int32_t framesInWindow = 0;
    std::int32_t frameRate = 0;
    std::uint32_t memory = 0;
    std::int32_t shownRate = -1;
    std::int32_t shownMegabytes = -1;
};

}  // namespace com::quorbel
