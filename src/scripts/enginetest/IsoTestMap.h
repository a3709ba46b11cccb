// A map model of the isometric engine built from text pictures, one per level, standing in for the
// map files and their loader: cells with their tiles, wall blocks with collision planes, stairs,
// sectors with their boxes, sub-floors with draw positions, sector draw stacks, exits and the map's
// physics. The isometric probe scene builds its maps with it; the unit tests build theirs too.
//
// A picture is a list of rows (row 0 first); a row is its cells, column 0 first, separated by
// single spaces; a cell is two characters, its kind and its sector:
//   kind   '.' floor   '_' open air   '#' wall block   'x' a floor nobody may enter
//          '>' '<' 'v' '^' stairs rising one level toward +x, -x, +y, -y
//          'c' a crate (a wall block of its own look)   'g' the grille statue
//          'w' a window slab along the cell's north edge, 'y' along its west edge
//          'L' open air holding the lamp at the cell's centre
//   sector '0'..'9', or '-' for none
// Every level has the same number of rows, every row the same number of cells.
//
// Cells are placed as the map reader places them, through `MapNode.addVGraphNode`, one tile per
// kind (and, lit, per kind and sector). `buildLit` keeps the cells' faces and textures and runs
// the sector build a map file's loader would: face flags, window groups and their lights, wall
// groups cut into walls, the grille hung, subsectors, wall faces composed, shadows cast and every
// visible wall drawn once. Faces
// show tile planes named "<set>-floor", "<set>-xz", "<set>-yz" of their sector's set, and
// "top", "crate-xz", "crate-yz", "window-xz", "window-yz"; their images are the files
// "iso/<plane>-diffuse.png", "-ambient", "-dark" (light model 17), "iso/<plane>-L0.png" .. "-L4"
// (light model 11) or "iso/<plane>.png" (light model 0, the wall tops). The grille sprite plane
// shows "iso/grille-diffuse.png", "-ambient", "-dark". An image already registered under its
// file name is used as it is, so tests can hand in bitmaps of their own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MapNode;
class MapExit;
class Sector;
class FaceData;

namespace scripts::enginetest {

class IsoTestMap {
public:
    using Picture = std::vector<std::string>;

    static constexpr std::int32_t TILE_SIZE = 32;
    static constexpr std::int32_t TILE_DEPTH = 16;

    // How a lit map looks and is lit, per sector and for the lamp.
    struct SectorLook {
        std::string set;              // the image set of its floors and walls
        std::int32_t lightModel = 17;  // of those: 17 (colour) or 11 (bands)
        double baseAmbient = 0.2;
        std::int32_t cameraX = 0, cameraY = 0, cameraZ = 0;  // the camera cell: column, row, level
    };
    struct Lamp {
        double spot = 0, dirX = 0, dirY = 0, dirZ = -1;
        double red = 1, green = 1, blue = 1;
        double power = 1, radius = 384, fRadius = 64, sectorAmbient = 0;
    };
    struct Look {
        std::map<std::int32_t, SectorLook> sectors;  // by sector id; a sector without one is an error
        Lamp lamp;
    };

    // The map named `name` with one level per picture. Throws std::invalid_argument naming the
    // level, row and cell of a picture it cannot read.
    static std::shared_ptr<MapNode> build(const std::string& name, const std::vector<Picture>& levels,
                                          std::int32_t tileSize = TILE_SIZE, std::int32_t tileDepth = TILE_DEPTH);

    // As build, with the faces, walls and lights of `look`. Throws std::invalid_argument as build
    // does, and for a sector `look` leaves out.
    static std::shared_ptr<MapNode> buildLit(const std::string& name, const std::vector<Picture>& levels,
                                             const Look& look, std::int32_t tileSize = TILE_SIZE,
                                             std::int32_t tileDepth = TILE_DEPTH);
    // Every image file a lit map of `look` names, each once, in the order the build reads them.
    static std::vector<std::string> imageFiles(const Look& look);
    // The face records of the +x, +y and +z faces: their screen offsets put an image's top left
    // corner where the face's box begins, seen from its first corner.
    static const std::shared_ptr<FaceData>& faceX();
    static const std::shared_ptr<FaceData>& faceY();
    static const std::shared_ptr<FaceData>& faceZ();

    // An exit box (inclusive) named `name`, in the sector of its first cell. Throws when the box
    // leaves the map or its first cell has no sector.
    static std::shared_ptr<MapExit> addExit(const std::shared_ptr<MapNode>& map, const std::string& name,
                                            std::int32_t minRow, std::int32_t minCol, std::int32_t minLvl,
                                            std::int32_t maxRow, std::int32_t maxCol, std::int32_t maxLvl);
    // `from` leads to `to`, which belongs to another map.
    static void link(const std::shared_ptr<MapExit>& from, const std::shared_ptr<MapExit>& to);
    // The exit of that reference name, or null.
    static std::shared_ptr<MapExit> exitNamed(const std::shared_ptr<MapNode>& map, const std::string& name);

    // The kind character of a cell as its picture gave it; ' ' outside the map.
    static char kindAt(const MapNode& map, std::int32_t row, std::int32_t column, std::int32_t level);

    // Lets go of what the map's sectors, sub-floors and draw layers hold of the actors on them
    // (which hold the map back), so the map can be freed.
    static void release(const std::shared_ptr<MapNode>& map);

private:
    static std::shared_ptr<MapNode> make(const std::string& name, const std::vector<Picture>& levels,
                                         std::int32_t tileSize, std::int32_t tileDepth, const Look* look);
};

}  // namespace scripts::enginetest
