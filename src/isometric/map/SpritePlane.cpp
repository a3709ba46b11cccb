/*
 * Keeps an ordered list of image resources and picks the bitmap for a lighting role by position in
 * that list. Loading appends through addImage and addNullImage, so call order decides which role a
 * picture fills. The three getters pass their position to role, which applies the light model.
 */
#include "isometric/map/SpritePlane.h"

#include "isometric/resource/ImageResource.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/core/ClassBuilder.h"
#include "platform/display/BitmapData.h"

void SpritePlane::addImage(const std::string& fileName) {
    if (auto r = ResourceHandler::getImageResource(fileName)) images.push_back(r);
}

// Pushes without the null test of addImage, so the list grows by one on each call and later images
// keep their positions.
void SpritePlane::addNullImage() { images.push_back(ResourceHandler::getImageResource({})); }

std::shared_ptr<platform::display::BitmapData> SpritePlane::role(std::size_t entry17) const {
    std::size_t entry;
    if (lightModel == 17) {
        entry = entry17;
    } else if (lightModel == 32) {
        entry = 0;
    } else {
        return nullptr;
    }
    // With model 17 and two images, getDarkImage asks for entry 2, and 2 >= 2 gives null. With
    // model 32 the same call reads entry 0.
    if (entry >= images.size() || !images[entry]) return nullptr;
    return images[entry]->image;
}

std::shared_ptr<platform::display::BitmapData> SpritePlane::getDiffuseImage() const { return role(0); }
std::shared_ptr<platform::display::BitmapData> SpritePlane::getAmbientImage() const { return role(1); }
std::shared_ptr<platform::display::BitmapData> SpritePlane::getDarkImage() const { return role(2); }

ORVINT_REGISTER_CLASS(SpritePlane, "SpritePlane", platform::core::Object) {
    c.constructor<std::string>()
        .field("name", &SpritePlane::name)
        .field("gridLength", &SpritePlane::gridLength)
        .field("gridHeight", &SpritePlane::gridHeight)
        .field("xOffset", &SpritePlane::xOffset)
        .field("yOffset", &SpritePlane::yOffset)
        .field("lightModel", &SpritePlane::lightModel)
        .field("casts_shadow", &SpritePlane::casts_shadow)
        .field("images", &SpritePlane::images)
        .method("addImage", &SpritePlane::addImage)
        .method("addNullImage", &SpritePlane::addNullImage)
        .method("getDiffuseImage", &SpritePlane::getDiffuseImage)
        .method("getAmbientImage", &SpritePlane::getAmbientImage)
        .method("getDarkImage", &SpritePlane::getDarkImage);
}
