// The named image set of one face of a tile (a "tileplane" asset): its images laid out by light
// model, the face normal record it belongs to, and its screen offsets. Built and registered by
// the asset loader; shared by every tile and cell that names it. Read by the wall code, which
// draws and lights a face by the plane's light model and asks it for its dark image.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class BitmapData;
}
class FaceData;
class ImageResource;

class TilePlane : public platform::core::Object {
public:
    // Light models (values of lightModel); any other value draws nothing.
    static constexpr std::int32_t MODEL_0 = 0;    // one plain image
    static constexpr std::int32_t MODEL_11 = 11;  // five banded grey images, dark first
    static constexpr std::int32_t MODEL_VG = 17;  // diffuse, ambient, dark
    static constexpr std::int32_t MODEL_32 = 32;  // 33 images, dark first

    explicit TilePlane(std::string name = {}, std::int32_t face = 0, std::int32_t lightModel = MODEL_0)
        : name(std::move(name)), face(face), lightModel(lightModel) {}
    std::string toString() const override { return "[TilePlane " + name + "]"; }

    // ---- fields, in declaration order ----
    std::shared_ptr<FaceData> normal;
    std::string name;
    std::int32_t face = 0;
    std::int32_t lightModel = MODEL_0;
    double xOffset = 0;        // in two tile sizes (one cell's screen width)
    double yOffset = 0;        // in tile depths (one level's screen height)
    double normalXOffset = 0;  // copied from the normal record
    double normalYOffset = 0;
    std::vector<std::shared_ptr<ImageResource>> images;

    // Appends the shared placeholder (no file, no bitmap), so later entries keep their slots.
    void addNullImage();
    // Appends the loaded image of that file name; an unknown name adds nothing (so the images
    // after it move up a slot) and reports nothing.
    void addImage(const std::string& name);
    // As addImage, but an unknown name reports TP01.
    void safeAddImage(const std::string& name);
    // The bitmap of the dark entry for the light model (2 for MODEL_VG, 0 for MODEL_11 and
    // MODEL_32); null for other models. A faulty list reports TP03..TP07 on every call.
    std::shared_ptr<platform::display::BitmapData> getDarkImage();
    // The normal record's vector; 0 without a record (the loader never registers such a plane).
    double getNormalX() const;
    double getNormalY() const;
    double getNormalZ() const;

private:
    bool appendImage(const std::string& name);
    std::string quotedName() const { return "\"" + name + "\""; }
};
