/*
 * Registers an animation frame whose image and expiry are given at construction and can be read
 * but not written by name.
 */
#include "isometric/VADirFrame.h"

#include "isometric/ImageResource.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(VADirFrame, "VADirFrame", platform::core::Object) {
    c.constructor<std::shared_ptr<ImageResource>, std::int32_t>()
        .readOnly("image", &VADirFrame::image)
        .readOnly("expiry", &VADirFrame::expiry);
}
