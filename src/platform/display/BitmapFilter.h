// Base of the filters display objects carry and BitmapData::applyFilter takes. Only the
// colour-matrix filter exists; the base lets a list hold any filter later. Filters are objects
// of the scripting world: scripts make them and hand them to images.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::display {

class BitmapFilter : public core::Object {
public:
    ~BitmapFilter() override = default;
    // Filters `count` straight ARGB pixels in place.
    virtual void applyToPixels(uint32_t* pixels, std::size_t count) const = 0;
    // Whether the current settings change nothing (lets the renderer skip the pass).
    virtual bool isIdentity() const { return false; }
    // Appends numbers that change whenever the filter's effect changes (the renderer compares
    // them to know when a cached filtered bitmap is stale).
    virtual void appendKey(std::vector<double>& key) const = 0;
};

using BitmapFilterPtr = std::shared_ptr<BitmapFilter>;

}  // namespace platform::display
