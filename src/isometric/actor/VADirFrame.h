// One frame of a directional animation: an image and the number of animation ticks it stays
// shown. Made by `VADirAnimation.addFrame`; both fields are fixed at creation.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>

class ImageResource;

class VADirFrame : public platform::core::Object {
public:
    explicit VADirFrame(std::shared_ptr<ImageResource> image = nullptr, std::int32_t expiry = 0)
        : image(std::move(image)), expiry(expiry) {}

    std::shared_ptr<ImageResource> image;
    std::int32_t expiry;
};
