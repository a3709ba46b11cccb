// The frames of one direction of a `VAStateAnimation`, in order; frames are only appended.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class ImageResource;
class VADirFrame;

class VADirAnimation : public platform::core::Object {
public:
    VADirAnimation() = default;

    std::vector<std::shared_ptr<VADirFrame>> frames;

    void addFrame(const std::shared_ptr<ImageResource>& image, std::int32_t expiry);
};
