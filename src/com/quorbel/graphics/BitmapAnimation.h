// One actor's showing of a sprite animation: a display bitmap child of the actor, centred on its
// origin, that shows one frame of the shared model at a time, times its own frames (or follows
// the model's shared clock when the model is synced and looping), and passes the frames through
// the actor's filters, filtering each frame once, when first shown. Actor.addAnim makes one per
// animation; the actor's frame and filter operations forward here. Main thread only.
#pragma once

#include "com/quorbel/graphics/AbstractAnimation.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapFilter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace com::quorbel::models::actor {
class Animation;
}

namespace com::quorbel::graphics {

class BitmapAnimation : public platform::display::Bitmap, public AbstractAnimation {
public:
    using BitmapDataPtr = std::shared_ptr<platform::display::BitmapData>;
    using FilterList = std::shared_ptr<std::vector<platform::display::BitmapFilterPtr>>;

    static constexpr const char* CLASS_NAME = "com.quorbel.graphics.BitmapAnimation";

    // A null model gives an animation of no frames that shows nothing.
    explicit BitmapAnimation(std::shared_ptr<models::actor::Animation> model);
    ~BitmapAnimation() override;

    void update(double elapsed) override;
    std::int32_t getCurrentFrame() override { return frameIndex; }
    std::int32_t getNumFrames() override { return numFrames; }
    void setFrame(std::int32_t frame) override;
    bool isFinished() override { return finished; }
    void activate() override {}
    void reset() override;
    void draw(G& g, double x, double y, double angle, double alpha) override;
    std::vector<std::int32_t>& getFrameDurations() override { return *durations; }
    void setFrameDurations(std::int32_t time) override;
    void setFrameDuration(std::int32_t frame, std::int32_t time) override;
    // The placeholder when the frames' pixels were given to the graphics card.
    BitmapDataPtr getCurrentImage() override;

    // Every assignment drops the filtered frames, the same list again included.
    FilterList set_filter(FilterList value);
    const FilterList& get_filter() const { return filter; }
    // Shows the frame at `frameIndex`.
    void updateBitmap();
    // After the model's frames were rebuilt: centred again at the current scale and re-shown;
    // the filtered images of the old frames are dropped, each new frame filtered when shown.
    void framesUpdated();
    // `source` through each filter in order into `target` (made at the source's size when null).
    static BitmapDataPtr applyFilters(BitmapDataPtr target, const BitmapDataPtr& source, const FilterList& filters);

    const std::shared_ptr<models::actor::Animation> model;
    std::int32_t frameIndex = 0;
    double timer = 0;
    bool finished = false;
    bool individualDurations = false;
    // The filtered image of each frame, made by the first assignment of `filter`.
    std::vector<BitmapDataPtr> frames;
    std::int32_t numFrames = 0;
    std::vector<bool> filteredFrames;

private:
    void centre();
    // The model's frame `index`, or null beyond its frames.
    BitmapDataPtr modelFrame(std::int32_t index) const;
    std::int32_t durationAt(std::int32_t index) const;

    FilterList filter;
    // The model's list until the first per-object change, then `ownDurations`.
    std::vector<std::int32_t>* durations = nullptr;
    std::vector<std::int32_t> ownDurations;
};

using BitmapAnimationPtr = std::shared_ptr<BitmapAnimation>;

}  // namespace com::quorbel::graphics
