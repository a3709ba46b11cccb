// The game's tile declaration (not the engine's `com::quorbel::models::scene::Tile`): one entry of
// a tileset asset, saying what a map cell (or a thing placed in one) is made of — its tile and
// structure types, the tile planes of its six faces, its flags, the stairs surface and what it
// places. Built by the tileset reader through the setters below; read by the map loader, the map
// builder, the actor physics and the map editor. A plain record: it owns no images.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::display {
class BitmapData;
}
class MetaActor;
class Tileset;
class TilePlane;
class ImageResource;
class SpritePlane;
class MobileIndexData;
class VObjectData;

class Tile : public platform::core::Object {
public:
    // Tile types: what the map loader makes of the tile.
    static constexpr std::int32_t TILE_TYPE_TILE = 0;    // a map cell
    static constexpr std::int32_t TILE_TYPE_VTILE = 1;   // a map cell a single placement accepts
    static constexpr std::int32_t TILE_TYPE_ACTOR = 2;   // an actor made from `asset`
    static constexpr std::int32_t TILE_TYPE_VACTOR = 3;  // the same, accepted by single placements
    static constexpr std::int32_t TILE_TYPE_MOBILE = 4;  // a character of `mobileIndexData`
    static constexpr std::int32_t TILE_TYPE_OBJECT = 5;  // a game object of `objectIndexData`
    // Structure types: the cell the map builder makes (WALL2..WALL8 make none).
    static constexpr std::int32_t STRUCTURE_TYPE_AIR = 0;
    static constexpr std::int32_t STRUCTURE_TYPE_FLOOR = 1;
    static constexpr std::int32_t STRUCTURE_TYPE_PILLAR = 2;
    static constexpr std::int32_t STRUCTURE_TYPE_STAIRS = 3;
    static constexpr std::int32_t STRUCTURE_TYPE_WALL2 = 4;
    static constexpr std::int32_t STRUCTURE_TYPE_WALL4 = 5;
    static constexpr std::int32_t STRUCTURE_TYPE_WALL6 = 6;
    static constexpr std::int32_t STRUCTURE_TYPE_WALL8 = 7;
    static constexpr std::int32_t STRUCTURE_TYPE_WINDOWXZ = 8;
    static constexpr std::int32_t STRUCTURE_TYPE_WINDOWYZ = 9;
    static constexpr std::int32_t STRUCTURE_TYPE_STATUE = 10;
    static constexpr std::int32_t STRUCTURE_TYPE_DOORXZ = 11;
    static constexpr std::int32_t STRUCTURE_TYPE_DOORYZ = 12;
    static constexpr std::int32_t STRUCTURE_TYPE_PILLAR1Q = 13;
    static constexpr std::int32_t STRUCTURE_TYPE_PILLAR2Q = 14;
    static constexpr std::int32_t STRUCTURE_TYPE_PILLAR3Q = 15;
    static constexpr std::int32_t STRUCTURE_TYPE_WATER = 16;

    explicit Tile(std::int32_t id = 0) : id(id) {}
    std::string toString() const override { return "[Tile " + std::to_string(id) + "]"; }

    // ---- fields, in declaration order ----
    std::int32_t id = 0;
    std::shared_ptr<MetaActor> asset;
    std::string name;
    std::weak_ptr<Tileset> owner;  // the tileset holds its tiles
    std::int32_t tileType = TILE_TYPE_TILE;
    std::int32_t structureType = STRUCTURE_TYPE_AIR;
    std::shared_ptr<TilePlane> xyPlane;
    std::shared_ptr<TilePlane> xzPlane;
    std::shared_ptr<TilePlane> yzPlane;
    std::shared_ptr<TilePlane> xy2Plane;  // the cell gets an instance, but no builder textures with it
    std::shared_ptr<TilePlane> xz2Plane;
    std::shared_ptr<TilePlane> yz2Plane;
    std::shared_ptr<platform::display::BitmapData> editorTile;
    std::shared_ptr<platform::display::BitmapData> editorTile2;  // darkened, for other levels
    bool xyPlaneOmit = false;
    bool xzPlaneOmit = false;
    bool yzPlaneOmit = false;
    bool xy2PlaneOmit = false;
    bool xz2PlaneOmit = false;
    bool yz2PlaneOmit = false;
    bool invisible = false;
    bool partial = false;
    bool halfpillar = false;
    bool shadow_blocker = false;
    bool noEnterFlag = false;   // the cell may not be entered
    bool psuedoFloor = false;   // a floor that can be fallen through
    double capHeight = 0;
    // The stairs surface in levels: slopeX * fx + interceptX + interceptY + slopeY * fy for the
    // fractions fx, fy of the point across the cell.
    double slopeX = 0;
    double interceptX = 0;
    double slopeY = 0;
    double interceptY = 0;
    std::shared_ptr<ImageResource> lightImage;
    bool illuminates = false;
    bool noCastXY = false;
    bool noCastXZ = false;
    bool noCastYZ = false;
    bool noCastXY2 = false;
    bool noCastXZ2 = false;
    bool noCastYZ2 = false;
    std::shared_ptr<SpritePlane> spritePlane;  // what a statue cell shows
    std::string specialType;
    std::shared_ptr<MobileIndexData> mobileIndexData;
    std::shared_ptr<VObjectData> objectIndexData;

    // The end-of-declaration hook of the tileset reader; nothing to do.
    void finalize() {}
    bool isWindow() const;
    // Tile types 0 and 1 become map cells (and graph nodes).
    bool makesGraphNode() const { return tileType >= TILE_TYPE_TILE && tileType <= TILE_TYPE_VTILE; }

    // Look-ups by exact name. A null or empty asset name is TI01 and keeps `asset`; an unknown
    // one is TI00 and clears it. Unknown NPC or object types (TI08, TI09) keep the field.
    void setAsset(const std::string& name);
    void setMobileIndexData(const std::string& name);
    void setObjectIndexData(const std::string& name);
    // "omit" (exactly) clears the plane and sets its omit flag; otherwise an unknown name is
    // TI02, TI03 or TI04 and keeps the field. A found plane leaves the omit flag as it is.
    void setXYPlane(const std::string& name);
    void setXZPlane(const std::string& name);
    void setYZPlane(const std::string& name);
    // No keyword here: an unknown name (even "omit") is TI05, TI06 or TI07.
    void setXY2Plane(const std::string& name);
    void setXZ2Plane(const std::string& name);
    void setYZ2Plane(const std::string& name);
    void makeTile() { tileType = TILE_TYPE_TILE; }
    void makeVtile() { tileType = TILE_TYPE_VTILE; }
    // Stored unchecked.
    void setStructureType(std::int32_t type) { structureType = type; }
    void setSlopeX(double v) { slopeX = v; }
    void setSlopeY(double v) { slopeY = v; }
    void setInterceptX(double v) { interceptX = v; }
    void setInterceptY(double v) { interceptY = v; }
    // The bitmap of image `index` of the plane; null without the plane, outside its images or
    // for a placeholder entry.
    std::shared_ptr<platform::display::BitmapData> renderXYPlane(std::int32_t index) const;
    std::shared_ptr<platform::display::BitmapData> renderXZPlane(std::int32_t index) const;
    std::shared_ptr<platform::display::BitmapData> renderYZPlane(std::int32_t index) const;
    // Keypad direction of the rise (6, 4, 2, 8 for +x, -x, +y, -y), 0 without a slope; a NaN
    // slope counts as none.
    std::int32_t stairsDirection() const;
    // Place along a flight rising one level over four cells, in quarters of a level; -1 without
    // a slope.
    std::int32_t stairsSegment() const;

private:
    void setPlane(std::shared_ptr<TilePlane>& slot, bool* omit, const std::string& name, const char* code);
};
