/*
 * Defines a named animation and registers its fields and methods. Its operations here give fixed
 * results: look-ups return nothing, setters and playback calls leave the fields as they are, and
 * update answers false.
 */
#include "isometric/VAStateAnimation.h"

#include "isometric/ImageResource.h"
#include "isometric/VADirAnimation.h"
#include "isometric/VADirFrame.h"
#include "platform/core/ClassBuilder.h"

// Gives -1 for any direction code, so a caller must test the result before using it as an index.
std::int32_t VAStateAnimation::slotOf(std::int32_t) { return -1; }

// Inside the parentheses, name is the parameter, which hides the field; it was taken by value, so
// it can be moved.
VAStateAnimation::VAStateAnimation(std::string name) : name(std::move(name)) {}

std::vector<std::shared_ptr<VADirFrame>> VAStateAnimation::directionArray(std::int32_t) const { return {}; }
// Null for any direction and frame, so callers must test the pointer.
std::shared_ptr<VADirFrame> VAStateAnimation::directionFrame(std::int32_t, std::int32_t) const { return nullptr; }
void VAStateAnimation::setDirection(std::int32_t) {}
void VAStateAnimation::setFrame(std::int32_t) {}
void VAStateAnimation::loadFrames(const std::string&, std::int32_t, const std::vector<std::int32_t>&, std::int32_t) {}
// Does not touch is_playing, so that field cannot be used to tell that play was called.
void VAStateAnimation::play(bool) {}
void VAStateAnimation::stop() {}
bool VAStateAnimation::update() { return false; }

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
