/*
 * Builds a plane's image list and picks out its dark image. Entries have meaning by position:
 * getDarkImage looks in a slot fixed by the light model, so the order and number of the add calls
 * matter. Both methods that add by file name go through appendImage and differ in whether a miss
 * is reported.
 */
#include "isometric/map/TilePlane.h"

#include "isometric/map/FaceData.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/core/ClassBuilder.h"
#include "platform/display/BitmapData.h"

using platform::display::BitmapData;

// Filling the slot keeps positions right. In a MODEL_VG list lacking its second image, the dark
// image would otherwise land in slot 1, and getDarkImage would report TP03.
void TilePlane::addNullImage() { images.push_back(ResourceHandler::getImageResource({})); }

bool TilePlane::appendImage(const std::string& file) {
    auto r = ResourceHandler::getImageResource(file);
    if (!r) return false;
    // Must come before the move below, which leaves the local pointer empty.
    r->makePixels();
    images.push_back(std::move(r));
    return true;
}

void TilePlane::addImage(const std::string& file) { appendImage(file); }

void TilePlane::safeAddImage(const std::string& file) {
    if (appendImage(file)) return;
    IsoErrors::report("TP01",
                                 "Could not find image \"" + file + "\" to add to tileplane " + quotedName() + ".");
}

std::shared_ptr<BitmapData> TilePlane::getDarkImage() {
    // The image list cannot be absent here (a by-name null sets it empty), so TP02 never arises.
    auto entry = [this](std::size_t i) { return images[i] ? images[i]->image : nullptr; };
    switch (lightModel) {
        case MODEL_VG:
            // Two images report TP03; three with a placeholder last give null without a report.
            if (images.size() > 2) return entry(2);  // a placeholder gives null, silently
            IsoErrors::report("TP03", "no images[2] in array tileplane " + quotedName() + ".");
            return nullptr;
        // Both models keep the dark image in slot 0 and share this path; the flag only selects the
        // error code.
        case MODEL_32:
        case MODEL_11: {
            const bool m32 = lightModel == MODEL_32;
            if (images.empty()) {
                IsoErrors::report(m32 ? "TP06" : "TP04", "no images[0] in array tileplane " + quotedName() + ".");
                return nullptr;
            }
            // A null entry and an entry without a bitmap both end in the report below, unlike in
            // the MODEL_VG case.
            if (auto dark = entry(0)) return dark;
            IsoErrors::report(m32 ? "TP07" : "TP05", "null images[0] in array tileplane " + quotedName() + ".");
            return nullptr;
        }
        // MODEL_0 comes here too, so a plain plane yields null without a report.
        default:
            return nullptr;
    }
}

// Read through the linked record at each call, so a record set later is seen here, though not by
// instances that have already copied the vector.
double TilePlane::getNormalX() const { return normal ? normal->normalX : 0.0; }
double TilePlane::getNormalY() const { return normal ? normal->normalY : 0.0; }
double TilePlane::getNormalZ() const { return normal ? normal->normalZ : 0.0; }

ORVINT_REGISTER_CLASS(TilePlane, "TilePlane", platform::core::Object) {
    // Static copies, because registration takes their addresses.
    static const std::int32_t m0 = TilePlane::MODEL_0;
    static const std::int32_t m11 = TilePlane::MODEL_11;
    static const std::int32_t mvg = TilePlane::MODEL_VG;
    static const std::int32_t m32 = TilePlane::MODEL_32;
    c.constructor<std::string, std::int32_t, std::int32_t>()
        .staticReadOnly("MODEL_0", &m0)
        .staticReadOnly("MODEL_11", &m11)
        .staticReadOnly("MODEL_VG", &mvg)
        .staticReadOnly("MODEL_32", &m32)
        .field("normal", &TilePlane::normal)
        .field("name", &TilePlane::name)
        .field("face", &TilePlane::face)
        .field("lightModel", &TilePlane::lightModel)
        .field("xOffset", &TilePlane::xOffset)
        .field("yOffset", &TilePlane::yOffset)
        .field("normalXOffset", &TilePlane::normalXOffset)
        .field("normalYOffset", &TilePlane::normalYOffset)
        .field("images", &TilePlane::images)
        .method("addNullImage", &TilePlane::addNullImage)
        .method("addImage", &TilePlane::addImage)
        .method("safeAddImage", &TilePlane::safeAddImage)
        .method("getDarkImage", &TilePlane::getDarkImage)
        .method("getNormalX", &TilePlane::getNormalX)
        .method("getNormalY", &TilePlane::getNormalY)
        .method("getNormalZ", &TilePlane::getNormalZ);
}
