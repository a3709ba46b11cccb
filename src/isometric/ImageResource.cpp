#include "isometric/ImageResource.h"

#include "com/quorbel/utils/Assets.h"
#include "isometric/OrvintIsometric.h"
#include "platform/core/ClassBuilder.h"
#include "platform/display/BitmapData.h"

ImageResource::ImageResource(std::string name) : fileName(std::move(name)) {
    if (fileName.empty()) return;
    // The asset layer refuses absolute ids and ".." components, so a name from asset text cannot
    // reach outside the game directory; such a name reads as a missing file.
    image = com::quorbel::utils::Assets::getBitmapData("assets/data/" + fileName);
    if (!image) OrvintIsometric::orvintError("RH05", "Missing image file \"" + fileName + "\".");
}

ORVINT_REGISTER_CLASS(ImageResource, "ImageResource", platform::core::Object) {
    c.constructor<std::string>().field("fileName", &ImageResource::fileName).field("image", &ImageResource::image)
        .method("makePixels", &ImageResource::makePixels);
}
