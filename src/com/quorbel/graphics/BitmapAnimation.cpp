/*
 * Plays a model's frames as a bitmap. update moves frameIndex on by elapsed time, or copies it
 * from the model's shared clock, and updateBitmap then puts the matching image on show. Durations
 * are read through a pointer that starts at the model's list and moves to a private one when a
 * setter is called. With a filter set, a frame is filtered when first shown and kept in frames,
 * with filteredFrames marking the finished ones. Code that changes frameIndex must call
 * updateBitmap itself.
 */
#include "com/quorbel/graphics/BitmapAnimation.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/actor/Animation.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"

#include <algorithm>

namespace com::quorbel::graphics {

using models::actor::Animation;
using platform::display::BitmapData;

BitmapAnimation::BitmapAnimation(std::shared_ptr<Animation> m) : model(std::move(m)) {
    // Points at the model's list or at ownDurations and is never null; the other methods use it
    // unchecked.
    durations = model ? &model->durations : &ownDurations;
    // Counts durations, not images. modelFrame answers null for an index that has a duration but
    // no image.
    numFrames = static_cast<std::int32_t>(durations->size());
    finished = numFrames <= 1;
    setBitmapData(modelFrame(0));
    setSmoothing(Config::state().antialias);
    centre();
    updateBitmap();
}

BitmapAnimation::~BitmapAnimation() = default;

// Shifts the bitmap by half its scaled frame size, so that its middle lies on the origin: a
// frameWidth of 32 at a SCALE of 2 gives an x of -32.
void BitmapAnimation::centre() {
    const double scale = Engine::state().SCALE;
    setX(model ? -model->frameWidth * 0.5 * scale : 0);
    setY(model ? -model->frameHeight * 0.5 * scale : 0);
}

BitmapAnimation::BitmapDataPtr BitmapAnimation::modelFrame(std::int32_t index) const {
    if (!model || index < 0 || static_cast<std::size_t>(index) >= model->frames.size()) return nullptr;
    return model->frames[static_cast<std::size_t>(index)];
}

std::int32_t BitmapAnimation::durationAt(std::int32_t index) const {
    // The shared clock may set an index that has no duration here; it counts as 0 instead of
    // reading past the list.
    if (index < 0 || static_cast<std::size_t>(index) >= durations->size()) return 0;
    return (*durations)[static_cast<std::size_t>(index)];
}

void BitmapAnimation::updateBitmap() {
    if (filter) {
        const bool cached = frameIndex >= 0 && static_cast<std::size_t>(frameIndex) < frames.size();
        if (!cached) {
            // A shared clock may run past a duration list shorter than the model's frames: such a
            // frame is filtered for the showing only.
            const auto source = modelFrame(frameIndex);
            setBitmapData(source ? applyFilters(nullptr, source, filter) : nullptr);
        } else {
            const auto i = static_cast<std::size_t>(frameIndex);
            if (!filteredFrames[i]) {
                const auto source = modelFrame(frameIndex);
                if (source) frames[i] = applyFilters(frames[i], source, filter);
                // Marked even when the model has no image for this frame, so the lookup is not
                // repeated until the marks are reset.
                filteredFrames[i] = true;
            }
            setBitmapData(frames[i]);
        }
    } else {
        setBitmapData(modelFrame(frameIndex));
    }
    // Read again at each refresh, so a changed antialias setting shows from the next one.
    setSmoothing(Config::state().antialias);
}

BitmapAnimation::BitmapDataPtr BitmapAnimation::applyFilters(BitmapDataPtr target, const BitmapDataPtr& source,
                                                             const FilterList& filters) {
    if (!source) return target;
    if (!target) target = std::make_shared<BitmapData>(source->getWidth(), source->getHeight(), true, 0xFFFFFFFF);
    if (!filters) return target;
    const platform::geom::Point zero;
    const BitmapData* from = source.get();
    // The first filter reads the source and each later one reads the target, so effects stack:
    // with two filters, the second works on the first one's result. The model's image is only
    // read.
    for (const auto& f : *filters) {
        if (!f) continue;
        target->applyFilter(*from, from->getRect(), zero, *f);
        from = target.get();
    }
    return target;
}

void BitmapAnimation::update(double elapsed) {
    // A synced looping model dictates both time and frame; elapsed is not added here, as that
    // would count it on top of the shared clock.
    if (model && model->sync && model->looping) {
        timer = model->sharedTimer;
        if (model->sharedFrameIndex != frameIndex) {
            frameIndex = model->sharedFrameIndex;
            updateBitmap();
        }
        return;
    }
    timer += elapsed;
    if (numFrames <= 0) return;
    const double d = durationAt(frameIndex);
    // Strictly greater: with a duration of 100, a timer of exactly 100 stays on the frame. The
    // negated form also stays when the timer is NaN.
    if (!(timer > d)) return;
    // The remainder carries over: a timer of 250 on frames of 100 leaves 150, so the next update
    // moves on again.
    timer -= d;
    std::int32_t next = frameIndex + 1;
    if (next >= numFrames) {
        if (!model || !model->looping) {
            // The last frame stays on show. The timer keeps running, so this branch is reached
            // again after each further duration.
            finished = true;
            return;
        }
        next = 0;
    }
    const std::int32_t old = frameIndex;
    frameIndex = next;
    // A looping animation of one frame wraps to the index it had and needs no new image.
    if (frameIndex != old) updateBitmap();
}

// On a synced looping model the jump holds only until the next update, which copies the shared
// index back.
void BitmapAnimation::setFrame(std::int32_t frame) {
    if (frame < 0 || frame >= numFrames) frame = 0;
    if (frame != frameIndex) {
        frameIndex = frame;
        updateBitmap();
    }
    timer = 0;
    finished = false;
}

// Unlike setFrame(0), this refreshes the image even when frame 0 is already showing.
void BitmapAnimation::reset() {
    timer = 0;
    frameIndex = 0;
    finished = false;
    updateBitmap();
}

// Draws the image on show, filtered or not. With disposeImages on, nothing is drawn while the
// model's images are not readable.
void BitmapAnimation::draw(G& g, double x, double y, double angle, double) {
    if (Config::state().disposeImages && model && !model->checkImageReadable()) return;
    g.drawImage(getBitmapData(), x, y, angle);
}

void BitmapAnimation::setFrameDurations(std::int32_t time) {
    // A private list of the same length: the model and the other actors keep theirs.
    ownDurations.assign(durations->size(), time);
    durations = &ownDurations;
    individualDurations = true;
}

// The first change copies the model's durations, so other animations of that model keep their
// timing; later changes write to the private list. A frame outside the list changes no duration,
// though the copy is still made.
void BitmapAnimation::setFrameDuration(std::int32_t frame, std::int32_t time) {
    if (!individualDurations) {
        if (durations != &ownDurations) ownDurations = *durations;
        durations = &ownDurations;
        individualDurations = true;
    }
    if (frame >= 0 && static_cast<std::size_t>(frame) < durations->size()) {
        (*durations)[static_cast<std::size_t>(frame)] = time;
    }
}

BitmapAnimation::BitmapDataPtr BitmapAnimation::getCurrentImage() {
    if (Config::state().disposeImages && model && !model->checkImageReadable()) return Animation::UNLOADED();
    return getBitmapData();
}

// Drops all images made with the former filter and refilters just the current frame; the others
// follow when first shown. The list is shared, not copied, so a later change to it shows only in
// frames not yet filtered. Null goes back to the model's own images.
BitmapAnimation::FilterList BitmapAnimation::set_filter(FilterList value) {
    filter = std::move(value);
    const auto n = static_cast<std::size_t>(std::max(numFrames, 0));
    filteredFrames.assign(n, false);
    frames.assign(n, nullptr);
    updateBitmap();
    return filter;
}

void BitmapAnimation::framesUpdated() {
    // The new frames may differ in size, so the offset is worked out again.
    centre();
    // Filtered images of the old frames would go on showing them: filter the new ones instead.
    std::fill(filteredFrames.begin(), filteredFrames.end(), false);
    std::fill(frames.begin(), frames.end(), nullptr);
    updateBitmap();
}

}  // namespace com::quorbel::graphics

namespace {

using com::quorbel::graphics::BitmapAnimation;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::ScriptError;

// Filters cross by name as objects that are also display filters; anything else is refused.
BitmapAnimation::FilterList filtersFrom(const Dynamic& value, const char* operation) {
    if (value.isNull()) return nullptr;
    auto list = value.getArray();
    if (!list) {
        throw ScriptError::text(std::string(operation) + ": " + value.toString() +
                                " is not a list of filters; give a list, or null for none");
    }
    // A fresh list, so later changes to the script's array do not reach the animation.
    auto out = std::make_shared<std::vector<platform::display::BitmapFilterPtr>>();
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto object = (*list)[i].getObject();
        auto* f = dynamic_cast<platform::display::BitmapFilter*>(object.get());
        if (!f) {
            throw ScriptError::text(std::string(operation) + ": item " + std::to_string(i) + " (" +
                                    (*list)[i].toString() + ") is not a display filter");
        }
        // Shares ownership with the script object while pointing at its filter part, so the object
        // lives as long as this entry.
        out->push_back(platform::display::BitmapFilterPtr(object, f));
    }
    return out;
}

}  // namespace

ORVINT_REGISTER_CLASS(BitmapAnimation, "com.quorbel.graphics.BitmapAnimation", platform::core::Object) {
    c.factory([](DynamicArray& args) {
         auto model = args.empty() ? nullptr : args[0].getObjectAs<com::quorbel::models::actor::Animation>();
         // The constructor accepts a null model, but a script that gives none gets an error.
         if (!model) throw ScriptError::text("BitmapAnimation: the model is not an Animation");
         return std::make_shared<BitmapAnimation>(std::move(model));
     })
        .readOnly("model", &BitmapAnimation::model)
        .readOnly("frameIndex", &BitmapAnimation::frameIndex)
        .field("timer", &BitmapAnimation::timer)
        .field("finished", &BitmapAnimation::finished)
        .readOnly("individualDurations", &BitmapAnimation::individualDurations)
        .readOnly("numFrames", &BitmapAnimation::numFrames)
        .readOnly("frames", &BitmapAnimation::frames)
        .readOnly("filteredFrames", &BitmapAnimation::filteredFrames)
        .method("update", &BitmapAnimation::update)
        .method("getCurrentFrame", &BitmapAnimation::getCurrentFrame)
        .method("getNumFrames", &BitmapAnimation::getNumFrames)
        .method("setFrame", &BitmapAnimation::setFrame)
        .method("isFinished", &BitmapAnimation::isFinished)
        .method("activate", &BitmapAnimation::activate)
        .method("reset", &BitmapAnimation::reset)
        .rawMethod("draw",
                   [](BitmapAnimation& self, DynamicArray& args) -> Dynamic {
                       auto g = args.empty() ? nullptr : args[0].getObjectAs<com::quorbel::graphics::G>();
                       if (!g) throw ScriptError::text("BitmapAnimation.draw: the context is not a G");
                       // Missing numbers count as 0, so a script may pass the context alone.
                       auto num = [&](std::size_t i) { return i < args.size() ? args[i].numberOrZero() : 0.0; };
                       self.draw(*g, num(1), num(2), num(3), num(4));
                       return {};
                   })
        // A copy by name: the shared list itself stays with the engine's own callers.
        .rawMethod("getFrameDurations",
                   [](BitmapAnimation& self, DynamicArray&) -> Dynamic {
                       return platform::core::toDynamic(self.getFrameDurations());
                   })
        .method("setFrameDurations", &BitmapAnimation::setFrameDurations)
        .method("setFrameDuration", &BitmapAnimation::setFrameDuration)
        .method("getCurrentImage", &BitmapAnimation::getCurrentImage)
        .method("updateBitmap", &BitmapAnimation::updateBitmap)
        .method("framesUpdated", &BitmapAnimation::framesUpdated)
        .property(
            "filter",
            [](BitmapAnimation& self) {
                Dynamic result;
                if (const auto& filters = self.get_filter()) {
                    // Built anew at each read: pushing to the returned array changes nothing, and
                    // set_filter is the way to apply a change.
                    DynamicArray list;
                    for (const auto& f : *filters) list.emplace_back(std::static_pointer_cast<platform::core::Object>(f));
                    result = Dynamic::array(std::move(list));
                }
                return result;
            },
            nullptr)
        .rawMethod("set_filter", [](BitmapAnimation& self, DynamicArray& args) -> Dynamic {
            self.set_filter(filtersFrom(args.empty() ? Dynamic() : args[0], "BitmapAnimation.set_filter"));
            return args.empty() ? Dynamic() : args[0];
        });
}
