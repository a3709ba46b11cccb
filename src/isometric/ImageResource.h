// An image of the isometric engine's assets: a file under "assets/data/" loaded once.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <string>

namespace platform::display {
class BitmapData;
}

class ImageResource : public platform::core::Object {
public:
    // Loads "assets/data/" + fileName; a missing or unreadable image reports RH05 and leaves
    // `image` null, but the resource is made all the same. An empty name loads nothing.
    explicit ImageResource(std::string fileName = {});

    std::string fileName;
    std::shared_ptr<platform::display::BitmapData> image;

    // Does nothing: the constructor makes all there is. Tile planes call it before adding an image.
    void makePixels() {}
};
