// An image of the isometric engine's assets: a file under "assets/data/" loaded once, with the
// pixel buffer the lighting reads. Made by the asset loader's image cache and by the frame loader;
// the tileset reader asks it for darkened copies that the map editor shows on other levels.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <string>

namespace platform::display {
class BitmapData;
}

class ImageResource : public platform::core::Object {
public:
    // Loads "assets/data/" + fileName; a missing or unreadable image, or a name that is absolute
    // or has a ".." part, reports RH05 and leaves `image` and `pixels` null, but the resource is
    // made all the same. An empty name is the placeholder: it loads and reports nothing.
    explicit ImageResource(std::string fileName = {});
    std::string toString() const override { return "[ImageResource " + fileName + "]"; }

    std::string fileName;
    std::shared_ptr<platform::display::BitmapData> image;
    // The pixel buffer over `image`: the bitmap's own storage, so it is the same object (null
    // without an image).
    std::shared_ptr<platform::display::BitmapData> pixels;

    // Does nothing: the constructor makes all there is. Tile planes call it before adding an image.
    void makePixels() {}
    // A new transparent copy of the image with every opaque or half-transparent pixel on one
    // colour of a checkerboard made opaque black: (x + y) even, or with `leftHalfInverted` odd
    // for the columns left of the middle. The resource is unchanged; null without an image.
    std::shared_ptr<platform::display::BitmapData> darken(bool leftHalfInverted) const;
};
