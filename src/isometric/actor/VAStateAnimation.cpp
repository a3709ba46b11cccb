/*
 * Turns a direction code and a frame index into a frame and steps through the frames tick by tick.
 * Lookups run from slotOf through framesOf to frameAt, where a bad code, an emptied slot or an
 * index outside the list ends as null. Playback shares current_dir, current_frame and
 * expiry_ticks, which update counts down. The working order is loadFrames, setDirection, then
 * play(true): the initial code 0 has no slot, and play(true) finds no frame to start from until a
 * usable direction is set.
 */
#include "isometric/actor/VAStateAnimation.h"

#include "isometric/resource/ImageResource.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/actor/VADirAnimation.h"
#include "isometric/actor/VADirFrame.h"
#include "platform/core/ClassBuilder.h"

#include <limits>

// The two kinds of odd input differ: 0 and 5 are in the table and give -1, while a code outside it
// falls back to slot 0. So 7 gives 5, 5 gives -1 and 12 gives 0.
std::int32_t VAStateAnimation::slotOf(std::int32_t direction) {
    if (direction < 0 || direction >= static_cast<std::int32_t>(dirCodes.size())) return 0;
    return dirCodes[static_cast<std::size_t>(direction)];
}

VAStateAnimation::VAStateAnimation(std::string name) : name(std::move(name)) {
    directions.reserve(8);
    for (int i = 0; i < 8; ++i) directions.push_back(std::make_shared<VADirAnimation>());
}

namespace {
// The frame list of a direction, or null for a code without a slot (or a slot emptied by name).
const std::vector<std::shared_ptr<VADirFrame>>* framesOf(const VAStateAnimation& a, std::int32_t direction) {
    const std::int32_t slot = VAStateAnimation::slotOf(direction);
    // The size is tested as well because directions is a public field, also registered by name,
    // and need not keep its eight entries.
    if (slot < 0 || slot >= static_cast<std::int32_t>(a.directions.size())) return nullptr;
    const auto& d = a.directions[static_cast<std::size_t>(slot)];
    return d ? &d->frames : nullptr;
}

std::shared_ptr<VADirFrame> frameAt(const std::vector<std::shared_ptr<VADirFrame>>* frames, std::int32_t index) {
    if (!frames || index < 0 || index >= static_cast<std::int64_t>(frames->size())) return nullptr;
    return (*frames)[static_cast<std::size_t>(index)];
}
}  // namespace

std::vector<std::shared_ptr<VADirFrame>> VAStateAnimation::directionArray(std::int32_t direction) const {
    const auto* frames = framesOf(*this, direction);
    return frames ? *frames : std::vector<std::shared_ptr<VADirFrame>>{};
}

std::shared_ptr<VADirFrame> VAStateAnimation::directionFrame(std::int32_t direction, std::int32_t index) const {
    return frameAt(framesOf(*this, direction), index);
}

void VAStateAnimation::setDirection(std::int32_t direction) {
    // Stores the code, not the slot. The frame index and the remaining ticks carry over, so a turn
    // in mid-walk goes on at the same step.
    if (slotOf(direction) < 0) return;
    current_dir = direction;
}

void VAStateAnimation::setFrame(std::int32_t frame) {
    const auto f = frameAt(framesOf(*this, current_dir), frame);
    if (!f) return;
    current_frame = frame;
    expiry_ticks = f->expiry;
}

void VAStateAnimation::loadFrames(const std::string& prefix, std::int32_t direction,
                                  const std::vector<std::int32_t>& expiries, std::int32_t count) {
    // The cast comes after the sign test, so a negative count is refused before it can turn into a
    // huge unsigned number.
    if (count < 0 || static_cast<std::size_t>(count) != expiries.size()) {
        IsoErrors::report("VS00", "Frame expiry array length mismatch.");
        return;
    }
    const std::int32_t slot = slotOf(direction);
    if (slot < 0 || slot >= static_cast<std::int32_t>(directions.size())) return;
    auto& target = directions[static_cast<std::size_t>(slot)];
    if (!target) target = std::make_shared<VADirAnimation>();
    for (std::int32_t i = 0; i < count; ++i) {
        // The file name carries the direction code while the frames go to its slot: name "walk"
        // with code 7 reads "walk-7-0.png" first and fills slot 5.
        const std::string file = prefix + name + "-" + std::to_string(direction) + "-" + std::to_string(i) + ".png";
        // Through the registry: states and characters that share frames share one image. A
        // missing file (or a name reaching outside the game folder) still makes a resource
        // without an image, which the resource reports itself.
        ResourceHandler::readImageData(file);
        const auto image = ResourceHandler::getImageResource(file);
        if (!image) {
            IsoErrors::report("VS01", "Null imageResource " + file);
            return;
        }
        target->addFrame(image, expiries[static_cast<std::size_t>(i)]);
    }
}

// Without restart, playback resumes at the kept frame with the ticks it had left. With it, the
// rewind happens only if the direction has a first frame; otherwise is_playing is still set.
void VAStateAnimation::play(bool restart) {
    is_playing = true;
    if (!restart) return;
    if (const auto f = frameAt(framesOf(*this, current_dir), 0)) {
        current_frame = 0;
        expiry_ticks = f->expiry;
    }
}

void VAStateAnimation::stop() { is_playing = false; }

bool VAStateAnimation::update() {
    if (!is_playing) return false;
    const auto* frames = framesOf(*this, current_dir);
    if (!frames || current_frame < 0 || current_frame >= static_cast<std::int64_t>(frames->size())) return false;
    // A held last frame keeps counting down; saturate rather than wrap after 2^31 ticks.
    if (expiry_ticks > std::numeric_limits<std::int32_t>::min()) --expiry_ticks;
    // A frame with expiry 3 counts 2, 1, 0 and gives way on the third tick. A count that starts at
    // 0 or below moves away from 0, so that frame is held.
    if (expiry_ticks != 0) return false;
    std::int32_t next = current_frame + 1;
    // With four frames, index 3 is the last: looping goes to 0, otherwise the frame stays and its
    // count runs on below 0.
    if (static_cast<std::size_t>(current_frame) + 1 == frames->size()) {
        if (!looping) return false;
        next = 0;
    }
    const auto& f = (*frames)[static_cast<std::size_t>(next)];
    current_frame = next;
    expiry_ticks = f ? f->expiry : 0;
    return true;
}

ORVINT_REGISTER_CLASS(VAStateAnimation, "VAStateAnimation", platform::core::Object) {
    c.constructor<std::string>()
        .field("name", &VAStateAnimation::name)
        .field("directions", &VAStateAnimation::directions)
        .field("looping", &VAStateAnimation::looping)
        .field("current_dir", &VAStateAnimation::current_dir)
        .field("current_frame", &VAStateAnimation::current_frame)
        .field("expiry_ticks", &VAStateAnimation::expiry_ticks)
        .field("is_playing", &VAStateAnimation::is_playing)
        .method("directionArray", &VAStateAnimation::directionArray)
        .method("directionFrame", &VAStateAnimation::directionFrame)
        .method("setDirection", &VAStateAnimation::setDirection)
        .method("setFrame", &VAStateAnimation::setFrame)
        .method("loadFrames", &VAStateAnimation::loadFrames)
        .method("play", &VAStateAnimation::play)
        .method("stop", &VAStateAnimation::stop)
        .method("update", &VAStateAnimation::update)
        .staticReadOnly("dirCodes", &VAStateAnimation::dirCodes);
}
