/*
 * Fills a tile record from the names and numbers of its declaration, then answers questions about
 * it. The setters look names up in the resource handler or the mobile index and store the shared
 * results, and a failed look-up is reported through IsoErrors under a code of its own. The render
 * methods read bitmaps out of the planes stored that way, so they give null until a plane is set.
 * The stairs methods work from the slopes and intercepts alone. The registration at the end binds
 * the fields and methods to string names.
 */
#include "isometric/map/Tile.h"

#include "isometric/resource/ImageResource.h"
#include "isometric/core/IsoFields.h"
#include "isometric/map/MetaActor.h"
#include "isometric/character/Mobile.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/Tileset.h"
#include "isometric/ui/VStringUtils.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/ClassBuilder.h"
#include "platform/display/BitmapData.h"

#include <string>

using platform::display::BitmapData;

namespace {
std::shared_ptr<BitmapData> planeImage(const std::shared_ptr<TilePlane>& plane, std::int32_t index) {
    // The bounds are those of this plane's own list, whose length varies with the light model, so
    // an index that suits one plane may miss in another. With five images, 4 gives the last entry,
    // while 5 and -1 give null. The sign is tested before the cast because a negative value would
    // become a huge unsigned one.
    if (!plane || index < 0 || static_cast<std::size_t>(index) >= plane->images.size()) return nullptr;
    const auto& r = plane->images[static_cast<std::size_t>(index)];
    return r ? r->image : nullptr;
}
}  // namespace

// Decided by the structure type alone, without looking at the planes. The door types are not
// counted as windows.
bool Tile::isWindow() const {
    return structureType == STRUCTURE_TYPE_WINDOWXZ || structureType == STRUCTURE_TYPE_WINDOWYZ;
}

void Tile::setAsset(const std::string& assetName) {
    // Tested before the look-up, so that an empty name leaves the current asset in place instead
    // of reaching the assignment below.
    if (assetName.empty()) {
        IsoErrors::report("TI01", "No or null assetname in tile declaration ID=" + std::to_string(id) + ".");
        return;
    }
    // The result is stored before it is tested, which is why an unknown name clears an earlier
    // asset. The two setters after this one assign only after a successful look-up.
    asset = ResourceHandler::getMetaActor(assetName);
    if (!asset) {
        IsoErrors::report("TI00", "No asset with name " + VStringUtils::quoted(assetName) +
                                      " in tile declaration ID=" + std::to_string(id) + ".");
    }
}

void Tile::setMobileIndexData(const std::string& typeName) {
    // The result lives in a local until it is known to be non-null, so a failed look-up falls
    // through to the report with the old data untouched.
    if (auto found = MobileIndexData::getMobileIndexData(typeName)) {
        mobileIndexData = std::move(found);
        return;
    }
    IsoErrors::report("TI08", "No mobile index data with name " + VStringUtils::quoted(typeName) +
                                  " in tile declaration ID=" + std::to_string(id) + ".");
}

void Tile::setObjectIndexData(const std::string& typeName) {
    if (auto found = ResourceHandler::getObject(typeName)) {
        objectIndexData = std::move(found);
        return;
    }
    IsoErrors::report("TI09", "No object index data with name " + VStringUtils::quoted(typeName) +
                                  " in tile declaration ID=" + std::to_string(id) + ".");
}

// Common body of the six plane setters. The slot is a reference to the tile's own member, so
// assigning it changes the tile directly, and the code passed in is what tells the six apart in a
// report.
void Tile::setPlane(std::shared_ptr<TilePlane>& slot, bool* omit, const std::string& planeName, const char* code) {
    // A null omit pointer switches the keyword off as well as guarding the write below. For the
    // second set of faces the word "omit" therefore goes on to the look-up like any other plane
    // name.
    if (omit && planeName == "omit") {
        slot = nullptr;
        *omit = true;
        return;
    }
    if (auto found = ResourceHandler::getTilePlane(planeName)) {
        slot = std::move(found);
        return;
    }
    // Unlike the asset report, this text carries no tile id; only the code and the plane name help
    // to trace the declaration.
    IsoErrors::report(code, "No tile plane with name " + VStringUtils::quoted(planeName) + ".");
}

void Tile::setXYPlane(const std::string& n) { setPlane(xyPlane, &xyPlaneOmit, n, "TI02"); }
void Tile::setXZPlane(const std::string& n) { setPlane(xzPlane, &xzPlaneOmit, n, "TI03"); }
void Tile::setYZPlane(const std::string& n) { setPlane(yzPlane, &yzPlaneOmit, n, "TI04"); }
void Tile::setXY2Plane(const std::string& n) { setPlane(xy2Plane, nullptr, n, "TI05"); }
void Tile::setXZ2Plane(const std::string& n) { setPlane(xz2Plane, nullptr, n, "TI06"); }
void Tile::setYZ2Plane(const std::string& n) { setPlane(yz2Plane, nullptr, n, "TI07"); }

// The bitmap handed back is the one the plane holds, not a copy, so drawing into it would show in
// every tile that shares the plane.
std::shared_ptr<BitmapData> Tile::renderXYPlane(std::int32_t index) const { return planeImage(xyPlane, index); }
std::shared_ptr<BitmapData> Tile::renderXZPlane(std::int32_t index) const { return planeImage(xzPlane, index); }
std::shared_ptr<BitmapData> Tile::renderYZPlane(std::int32_t index) const { return planeImage(yzPlane, index); }

std::int32_t Tile::stairsDirection() const {
    // The x slope is tested first and wins when both are set: slopeX 0.25 with slopeY -0.25 gives
    // 6, not 8. A NaN fails all four comparisons and so reaches the final 0.
    if (slopeX > 0) return 6;
    if (slopeX < 0) return 4;
    if (slopeY > 0) return 2;
    if (slopeY < 0) return 8;
    return 0;
}

std::int32_t Tile::stairsSegment() const {
    // Intercepts come from asset text: saturating, never an undefined cast.
    auto quarter = [](double intercept) { return platform::core::truncTo<std::int32_t>(4.0 * intercept); };
    // The tests run in the same order as in stairsDirection, so both methods speak of the same
    // axis. On a rising slope the intercept is the height of the low edge: 0.5 gives 4 * 0.5 = 2.
    // Fractions of a quarter are cut off, so 0.3 gives 1.2 and then 1.
    if (slopeX > 0) return quarter(interceptX);
    // On a falling slope the intercept is the height of the high edge, so one quarter is taken off
    // to name the same step by its low edge. With slope -0.25 and intercept 0.5 the cell runs from
    // 0.5 down to 0.25, and the result is 2 - 1 = 1.
    if (slopeX < 0) return quarter(interceptX) - 1;
    if (slopeY > 0) return quarter(interceptY);
    if (slopeY < 0) return quarter(interceptY) - 1;
    return -1;
}

ORVINT_REGISTER_CLASS(Tile, "Tile", platform::core::Object) {
    // Registration is given the addresses of these values, so they need static storage to outlive
    // this block. Values and names are paired by position, and no assertion guards this pair of
    // tables: a new type must go into both at the same place.
    static const std::int32_t tileTypes[] = {Tile::TILE_TYPE_TILE,  Tile::TILE_TYPE_VTILE,  Tile::TILE_TYPE_ACTOR,
                                             Tile::TILE_TYPE_VACTOR, Tile::TILE_TYPE_MOBILE, Tile::TILE_TYPE_OBJECT};
    static const char* const tileTypeNames[] = {"TILE_TYPE_TILE",   "TILE_TYPE_VTILE",  "TILE_TYPE_ACTOR",
                                                "TILE_TYPE_VACTOR", "TILE_TYPE_MOBILE", "TILE_TYPE_OBJECT"};
    // The position of each name is its value, so the order must follow the constants in the
    // header.
    static const char* const structureNames[] = {
        "STRUCTURE_TYPE_AIR",      "STRUCTURE_TYPE_FLOOR",    "STRUCTURE_TYPE_PILLAR",   "STRUCTURE_TYPE_STAIRS",
        "STRUCTURE_TYPE_WALL2",    "STRUCTURE_TYPE_WALL4",    "STRUCTURE_TYPE_WALL6",    "STRUCTURE_TYPE_WALL8",
        "STRUCTURE_TYPE_WINDOWXZ", "STRUCTURE_TYPE_WINDOWYZ", "STRUCTURE_TYPE_STATUE",   "STRUCTURE_TYPE_DOORXZ",
        "STRUCTURE_TYPE_DOORYZ",   "STRUCTURE_TYPE_PILLAR1Q", "STRUCTURE_TYPE_PILLAR2Q", "STRUCTURE_TYPE_PILLAR3Q",
        "STRUCTURE_TYPE_WATER"};
    // The structure types are 0..16 in table order.
    static const std::int32_t structureTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The first assertion catches a table that has grown without the other, the second a shift in
    // the last constant. Neither notices two names swapped in the middle.
    static_assert(std::size(structureTypes) == std::size(structureNames));
    static_assert(Tile::STRUCTURE_TYPE_WATER == 16);
    for (std::size_t i = 0; i < std::size(tileTypes); ++i) c.staticReadOnly(tileTypeNames[i], &tileTypes[i]);
    for (std::size_t i = 0; i < std::size(structureTypes); ++i) c.staticReadOnly(structureNames[i], &structureTypes[i]);

    c.constructor<std::int32_t>()
        .field("id", &Tile::id)
        .field("asset", &Tile::asset)
        .field("name", &Tile::name);
    // The owner is a weak pointer and goes through a helper that takes the builder itself, so the
    // call chain stops here and starts afresh below.
    isometric_fields::weakField(c, "owner", &Tile::owner);
    c.field("tileType", &Tile::tileType)
        .field("structureType", &Tile::structureType)
        .field("xyPlane", &Tile::xyPlane)
        .field("xzPlane", &Tile::xzPlane)
        .field("yzPlane", &Tile::yzPlane)
        .field("xy2Plane", &Tile::xy2Plane)
        .field("xz2Plane", &Tile::xz2Plane)
        .field("yz2Plane", &Tile::yz2Plane)
        .field("editorTile", &Tile::editorTile)
        .field("editorTile2", &Tile::editorTile2)
        .field("xyPlaneOmit", &Tile::xyPlaneOmit)
        .field("xzPlaneOmit", &Tile::xzPlaneOmit)
        .field("yzPlaneOmit", &Tile::yzPlaneOmit)
        .field("xy2PlaneOmit", &Tile::xy2PlaneOmit)
        .field("xz2PlaneOmit", &Tile::xz2PlaneOmit)
        .field("yz2PlaneOmit", &Tile::yz2PlaneOmit)
        .field("invisible", &Tile::invisible)
        .field("partial", &Tile::partial)
        .field("halfpillar", &Tile::halfpillar)
        .field("shadow_blocker", &Tile::shadow_blocker)
        .field("noEnterFlag", &Tile::noEnterFlag)
        .field("psuedoFloor", &Tile::psuedoFloor)
        .field("capHeight", &Tile::capHeight)
        .field("slopeX", &Tile::slopeX)
        .field("interceptX", &Tile::interceptX)
        .field("slopeY", &Tile::slopeY)
        .field("interceptY", &Tile::interceptY)
        .field("lightImage", &Tile::lightImage)
        .field("illuminates", &Tile::illuminates)
        .field("noCastXY", &Tile::noCastXY)
        .field("noCastXZ", &Tile::noCastXZ)
        .field("noCastYZ", &Tile::noCastYZ)
        .field("noCastXY2", &Tile::noCastXY2)
        .field("noCastXZ2", &Tile::noCastXZ2)
        .field("noCastYZ2", &Tile::noCastYZ2)
        .field("spritePlane", &Tile::spritePlane)
        .field("specialType", &Tile::specialType)
        .field("mobileIndexData", &Tile::mobileIndexData)
        .field("objectIndexData", &Tile::objectIndexData)
        .method("finalize", &Tile::finalize)
        .method("isWindow", &Tile::isWindow)
        .method("makesGraphNode", &Tile::makesGraphNode)
        .method("setAsset", &Tile::setAsset)
        .method("setMobileIndexData", &Tile::setMobileIndexData)
        .method("setObjectIndexData", &Tile::setObjectIndexData)
        .method("setXYPlane", &Tile::setXYPlane)
        .method("setXZPlane", &Tile::setXZPlane)
        .method("setYZPlane", &Tile::setYZPlane)
        .method("setXY2Plane", &Tile::setXY2Plane)
        .method("setXZ2Plane", &Tile::setXZ2Plane)
        .method("setYZ2Plane", &Tile::setYZ2Plane)
        .method("makeTile", &Tile::makeTile)
        .method("makeVtile", &Tile::makeVtile)
        .method("setStructureType", &Tile::setStructureType)
        .method("setSlopeX", &Tile::setSlopeX)
        .method("setSlopeY", &Tile::setSlopeY)
        .method("setInterceptX", &Tile::setInterceptX)
        .method("setInterceptY", &Tile::setInterceptY)
        .method("renderXYPlane", &Tile::renderXYPlane)
        .method("renderXZPlane", &Tile::renderXZPlane)
        .method("renderYZPlane", &Tile::renderYZPlane)
        .method("stairsDirection", &Tile::stairsDirection)
        .method("stairsSegment", &Tile::stairsSegment);
}
