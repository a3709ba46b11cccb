/*
 * Registers the frame class by name, with image and expiry read-only there because a frame is
 * fixed once made.
 */
#include "isometric/actor/VADirFrame.h"

#include "isometric/resource/ImageResource.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(VADirFrame, "VADirFrame", platform::core::Object) {
    c.constructor<std::shared_ptr<ImageResource>, std::int32_t>()
        .readOnly("image", &VADirFrame::image)
        .readOnly("expiry", &VADirFrame::expiry);
}
