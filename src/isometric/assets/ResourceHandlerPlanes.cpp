// ResourceHandler: its planes. The readers of the "normal", "tileplane" and "spriteplane" assets:
// face normals, and the image sets of tile faces and sprite planes laid out by light model.
#include "isometric/resource/AssetXml.h"
#include "isometric/map/FaceData.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/map/TilePlane.h"
#include "isometric/ui/VStringUtils.h"

#include <pugixml.hpp>

namespace {

void report(const char* code, const std::string& fileName, const std::string& rest) {
    IsoErrors::report(code, "In file \"" + fileName + "\", " + rest);
}

// The report codes of a plane kind for its image step.
struct ImageCodes {
    const char* image0;    // model 0 without image
    const char* prefix11;  // model 11 without prefix
    const char* prefix32;  // model 32 without prefix
    const char* model;     // any other model
};

// The images of a plane by its light model, through the plane's own adders (a name that is not
// loaded adds nothing); `add11` adds each of the five banded images of model 11.
template <class Plane, class Add11>
void addImagesByModel(Plane& plane, const pugi::xml_node& element, const std::string& fileName,
                      const std::string& what, const ImageCodes& codes, Add11 add11) {
    const std::string subject = " for " + what + " " + VStringUtils::quoted(plane.name) + ".";
    switch (plane.lightModel) {
    case TilePlane::MODEL_0:
        if (auto image = AssetXml::text(element, "image")) {
            plane.addImage(*image);
        } else {
            report(codes.image0, fileName, "image not specified" + subject);
        }
        return;
    case TilePlane::MODEL_11:
        if (auto prefix = AssetXml::text(element, "prefix")) {
            for (int k = 0; k <= 4; ++k) add11(plane, *prefix + "-L" + std::to_string(k) + ".png");
        } else {
            report(codes.prefix11, fileName, "prefix not specified" + subject);
        }
        return;
    case TilePlane::MODEL_VG:
        for (const char* role : {"diffuse", "ambient", "dark"}) {
            if (auto image = AssetXml::text(element, role)) {
                plane.addImage(*image);
            } else {
                plane.addNullImage();
            }
        }
        return;
    case TilePlane::MODEL_32:
        if (auto prefix = AssetXml::text(element, "prefix")) {
            for (int k = 0; k <= 32; ++k) plane.addImage(*prefix + std::to_string(k) + ".png");
        } else {
            report(codes.prefix32, fileName, "prefix not specified" + subject);
        }
        return;
    default: report(codes.model, fileName, "unsupported lightmodel specified" + subject);
    }
}

}  // namespace

void ResourceHandler::readFaceData(const std::string& fileName, const std::string&, const pugi::xml_node& element) {
    struct Required {
        const char* attribute;
        const char* code;
    };
    static constexpr Required REQUIRED[] = {{"name", "RH95"}, {"id", "RH96"}, {"x", "RH97"}, {"y", "RH98"}, {"z", "RH99"}};
    for (const Required& r : REQUIRED) {
        if (!AssetXml::has(element, r.attribute)) {
            report(r.code, fileName, std::string(r.attribute) + " not specified for normal plane.");
            return;
        }
    }
    auto num = [&](const char* a, double fallback) { return AssetXml::number(fileName, element, a, fallback); };
    // One after the other, so that their traces come in the order of the attributes.
    const std::int32_t id = AssetXml::integer(fileName, element, "id", 0);
    const double x = num("x", 0), y = num("y", 0), z = num("z", 0);
    auto face = std::make_shared<FaceData>(id, element.attribute("name").value(), x, y, z);
    state().faceDatas.push_back(face);
    face->normalXOffset = num("xoffset", face->normalXOffset);
    face->normalYOffset = num("yoffset", face->normalYOffset);
}

void ResourceHandler::readTilePlane(const std::string& fileName, const std::string&, const pugi::xml_node& element) {
    const auto name = AssetXml::text(element, "name");
    if (!name) {
        report("RH78", fileName, "name not specified for tileplane.");
        return;
    }
    const auto face = AssetXml::text(element, "face");
    if (!face) {
        report("RH79", fileName, "face not specified for tileplane " + VStringUtils::quoted(*name) + ".");
        return;
    }
    auto normal = getNormalByName(*face);
    if (!normal) {
        report(
            "RH92", fileName,
            "face " + VStringUtils::quoted(*face) + " is not valid in tileplane " + VStringUtils::quoted(*name) + ".");
        return;
    }
    const auto model = AssetXml::text(element, "lightmodel");
    if (!model) {
        report("RH80", fileName, "lightmodel not specified for tileplane " + VStringUtils::quoted(*name) + ".");
        return;
    }
    auto plane = std::make_shared<TilePlane>(*name, normal->id, AssetXml::integer(fileName, element, "lightmodel", 0));
    state().tileplanes.push_back(plane);
    plane->normal = normal;
    plane->normalXOffset = normal->normalXOffset;
    plane->normalYOffset = normal->normalYOffset;
    plane->xOffset = AssetXml::number(fileName, element, "xoffset", plane->xOffset);
    plane->yOffset = AssetXml::number(fileName, element, "yoffset", plane->yOffset);
    // Only the banded images of a tile plane are reported when missing.
    addImagesByModel(*plane, element, fileName, "tileplane", {"RH83", "RHAS", "RH82", "RH81"},
                     [](TilePlane& p, const std::string& image) { p.safeAddImage(image); });
}

void ResourceHandler::readSpritePlane(const std::string& fileName, const std::string&, const pugi::xml_node& element) {
    const auto name = AssetXml::text(element, "name");
    if (!name) {
        report("RHAE", fileName, "name not specified for sprite plane.");
        return;
    }
    // Registered at once: a later failure leaves it with the values read so far.
    auto plane = std::make_shared<SpritePlane>(*name);
    state().spritePlanes.push_back(plane);
    const std::string subject = " not specified for sprite plane " + VStringUtils::quoted(*name) + ".";
    if (!AssetXml::has(element, "gridlength")) return report("RHAF", fileName, "gridlength" + subject);
    plane->gridLength = AssetXml::number(fileName, element, "gridlength", 0, AssetXml::NOT_NEGATIVE);
    if (!AssetXml::has(element, "gridheight")) return report("RHAG", fileName, "gridheight" + subject);
    plane->gridHeight = AssetXml::number(fileName, element, "gridheight", 0, AssetXml::NOT_NEGATIVE);
    if (!AssetXml::has(element, "lightmodel")) return report("RHAH", fileName, "lightmodel" + subject);
    plane->lightModel = AssetXml::integer(fileName, element, "lightmodel", 0);
    plane->xOffset = AssetXml::number(fileName, element, "xoffset", plane->xOffset);
    plane->yOffset = AssetXml::number(fileName, element, "yoffset", plane->yOffset);
    addImagesByModel(*plane, element, fileName, "sprite plane", {"RHAJ", "RHBK", "RHAK", "RHAI"},
                     [](SpritePlane& p, const std::string& image) { p.addImage(image); });
}
