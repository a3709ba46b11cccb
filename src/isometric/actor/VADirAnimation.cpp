/*
 * Appends frames to one direction's list, building each from an image and its expiry, and
 * registers the class by name.
 */
#include "isometric/actor/VADirAnimation.h"

#include "isometric/resource/ImageResource.h"
#include "isometric/actor/VADirFrame.h"
#include "platform/core/ClassBuilder.h"

void VADirAnimation::addFrame(const std::shared_ptr<ImageResource>& image, std::int32_t expiry) {
    // Each call makes its own frame object, even for a repeated image.
    frames.push_back(std::make_shared<VADirFrame>(image, expiry));
}

ORVINT_REGISTER_CLASS(VADirAnimation, "VADirAnimation", platform::core::Object) {
    c.field("frames", &VADirAnimation::frames).method("addFrame", &VADirAnimation::addFrame);
}
