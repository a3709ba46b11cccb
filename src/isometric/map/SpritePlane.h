// A sprite-plane asset: a flat upright picture that stands on a statue cell, with its size in cell
// units, its light model and its images (diffuse, ambient and dark roles for models 17 and 32).
// Made by the asset reader; every statue cell built from a tile naming it stands an instance of it.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class BitmapData;
}
class ImageResource;

class SpritePlane : public platform::core::Object {
public:
    explicit SpritePlane(std::string name = {}) : name(std::move(name)) {}

    std::string name;
    double gridLength = 0;
    double gridHeight = 0;
    double xOffset = 0;
    double yOffset = 0;
    std::int32_t lightModel = 0;
    bool casts_shadow = false;
    std::vector<std::shared_ptr<ImageResource>> images;

    // The registered image resource of that file name; an unknown name adds nothing (the images
    // after it then move one place forward).
    void addImage(const std::string& fileName);
    // The image resource without a bitmap, holding a place in the list.
    void addNullImage();
    // Models 17 (entries 0, 1, 2) and 32 (entry 0 in every role); null otherwise, for a missing
    // entry and for an entry without a bitmap.
    std::shared_ptr<platform::display::BitmapData> getDiffuseImage() const;
    std::shared_ptr<platform::display::BitmapData> getAmbientImage() const;
    std::shared_ptr<platform::display::BitmapData> getDarkImage() const;

private:
    std::shared_ptr<platform::display::BitmapData> role(std::size_t entry17) const;
};
