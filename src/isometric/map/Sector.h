// A room-like region of a map: its box of cells, its walls, sub-floors, lights, exits, renderer
// and the isometric actors standing in it. Created by the map reader and the editor, filled by
// the map's post-load pipeline. This file holds the fields the actors and the world read; the
// sector build completes it.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MapNode;
class Wall;
class VLight;
class Subsector;
class MapExit;
class VObject;
class Mobile;
class VActor;
class SectorRenderer;
class VGraphNode;
class WindowGroup;
class WallIndexData;
class MapSpecial;
class GenNode;
class GenGraph;
class Doorway;
class Neighbor;
class SectorCanvas;
namespace platform::display {
class BitmapData;
}

class Sector : public platform::core::Object {
public:
    explicit Sector(double id = 0);

    std::int32_t id = 0;
    std::string displayName;
    std::string referenceName;
    std::vector<double> ram;  // memory growth in MB of each post-load step
    std::int32_t cameraX = 0;  // first column, row and level of the view box
    std::int32_t cameraY = 0;
    std::int32_t cameraZ = 0;
    std::int32_t x = 0;  // screen corner of the sector's area
    std::int32_t y = 0;
    double baseAmbient = 0.2;
    double multAmbient = 0.15;
    // The depth buckets by key (see bucketKey); different cells can share a key.
    std::vector<std::vector<std::shared_ptr<VGraphNode>>> buckets;
    std::int32_t minBucket = 0;
    std::int32_t maxBucket = 0;
    std::vector<std::shared_ptr<VGraphNode>> myNodes;  // the sector's cells
    std::vector<std::shared_ptr<Wall>> walls;           // a wall's id is its place here
    std::vector<std::shared_ptr<Wall>> wallGroups;      // coplanar faces grouped before the cut
    // The stored wall records in wall order; none (null by name) when the map has none for it.
    std::optional<std::vector<std::shared_ptr<WallIndexData>>> wids;
    std::int32_t widLayers = -1;  // draw layers the stored records use
    std::vector<std::shared_ptr<VLight>> myLights;
    std::vector<std::shared_ptr<Subsector>> subsectors;
    std::vector<std::shared_ptr<Wall>> subFloors;
    std::vector<std::shared_ptr<MapExit>> mapExits;
    std::vector<std::shared_ptr<MapSpecial>> mapSpecials;
    std::vector<std::shared_ptr<VObject>> objects;
    std::weak_ptr<MapNode> owner;  // the map owns its sectors
    std::int32_t widthOffset = 0;  // (viewboxDepth - 1) * aspectRatio
    std::shared_ptr<SectorRenderer> renderer;
    std::shared_ptr<platform::display::BitmapData> diffuse;
    std::shared_ptr<platform::display::BitmapData> ambient;
    std::shared_ptr<platform::display::BitmapData> dark;
    // The three above were composed from the walls' faces for a viewer (nothing else writes
    // them); a recast or a redraw drops them, so the next look composes them afresh.
    bool imagesComposed = false;
    std::shared_ptr<platform::display::BitmapData> light;
    std::shared_ptr<platform::display::BitmapData> shadowdebug;
    std::int32_t min_row = 0;
    std::int32_t min_column = 0;
    std::int32_t max_row = 0;
    std::int32_t max_column = 0;
    std::int32_t min_level = 0;
    std::int32_t max_level = 0;
    // The camera cell in grid pixels (cell times the map's tile size and depth), set when read.
    double v0_x = 0;
    double v0_y = 0;
    double v0_z = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t depth = 0;
    std::shared_ptr<GenNode> sectorGraphNode;
    std::shared_ptr<GenGraph> inSectorGraph;
    std::vector<std::shared_ptr<Doorway>> doorways;
    std::vector<std::shared_ptr<Neighbor>> neighbors;
    std::vector<std::shared_ptr<WindowGroup>> windows;
    std::vector<std::shared_ptr<Mobile>> mobiles;
    std::vector<std::shared_ptr<VActor>> population;
    std::shared_ptr<SectorCanvas> canvas;

    // A sector never files more buckets than this (16 million: the game's sectors use thousands),
    // as view boxes are set by name too and every bucket is a list.
    static constexpr std::int64_t MAX_BUCKETS = std::int64_t(1) << 24;

    // ---- screen place, buckets and cells (SectorBuckets.cpp) ----
    // Store the view box's first column, row and level; setScreenOffset is called afterwards.
    void setX(std::int32_t column);
    void setY(std::int32_t row);
    void setZ(std::int32_t level);
    // v0 from the camera cell, then the screen corner (x, y) of the area the sector's cells cover.
    void setScreenOffset();
    // The owner map's projection origin (0 without one).
    std::int32_t origin_x() const;
    std::int32_t origin_y() const;
    void makeRenderer(std::int32_t width, std::int32_t height, std::int32_t depth);
    // widthOffset, minBucket, maxBucket, and maxBucket new empty buckets appended.
    void newBucketArray();
    // (widthOffset - aspectRatio * level + row) * viewboxWidth + (widthOffset - aspectRatio *
    // level + column); SE00 and 0 outside [0, maxBucket).
    std::int32_t bucketKey(std::int32_t row, std::int32_t column, std::int32_t level) const;
    // Coordinates relative to the view-box origin; SE01 and nothing filed outside the view box.
    void addToBucket(const std::shared_ptr<VGraphNode>& cell, std::int32_t row, std::int32_t column,
                     std::int32_t level);
    // Each bucket by level, highest first; equal levels keep their order.
    void sortBuckets();
    // Chains each bucket's cells in order through their dconnections (cost 1, type the sector id).
    void connectBuckets();
    // Appends the cell and makes this its sector; the cell's light joins the map's lights.
    void addNode(const std::shared_ptr<VGraphNode>& cell);
    // Ascending row + column + level; equal sums end in the reverse of their order before.
    void sortNodes();
    // Takes out the first entry that is this very object.
    void removeObject(const std::shared_ptr<VObject>& object);
    // Into this sector's specials, then the map's.
    void addSpecial(const std::shared_ptr<MapSpecial>& special);
    // A wall of its own for every sprite plane a wall holds (statue walls are appended to walls);
    // with stored records, each statue wall is linked to the record of its id that has no wall.
    void makeStatues();
    // A new canvas over the map's view box (tileSize x (width + height) by tileSize x max(width,
    // height) + tileDepth x depth), then the grid point of every pixel of every face of the
    // renderer's visible walls, column by column; a pixel outside the canvas traces "!!! " with
    // x, y, the width and the height, and ends the fill. Reached by name only.
    void setDepthCanvas();

    // Appends the object (a second time too).
    void addObject(const std::shared_ptr<VObject>& object);

    // The wall lighting of the sector, wall by wall in `walls` order: castShadows at load and on
    // request, reCastShadows (with the actors' lights) and castActorShadows (which then clears
    // every actor's `recastMe`) from the draw stack's frame update.
    void castShadows();
    void reCastShadows();
    // Forgets the composed diffuse, ambient and dark images; images set otherwise stay.
    void dropComposedImages();
    void castActorShadows();

    // ==== The wall build (SectorWalls.cpp), run once per sector in this order ====
    // Marks the faces nobody sees (between two pillars of the sector, under a cell of the
    // sector) `blocked`, those hidden by invisible cells and the outward faces of the last row
    // and column `blocked_by_invisible`, then hands every face its collision polygon.
    void wpOptimize();
    // The window groups, then one spot light per group (into the sector's and the map's lights).
    void makeAutoLights();
    void makeWindows();
    // Links every face with the matching face of each qualifying neighbour and gathers linked
    // faces into wall groups; every other unblocked face gets a group of its own.
    void connectAllWallPlanes();
    // Links face `index` of a with face `index` of b in direction `dir` (2, 4, 6, 8).
    void connectWallPlanes(const std::shared_ptr<VGraphNode>& a, const std::shared_ptr<VGraphNode>& b,
                           std::int32_t index, std::int32_t dir);
    // Cuts every wall group into rectangles, one wall each, and outlines them.
    void makeWalls();
    // The group's partition graph as readers by name see it (the group's `graph`, each face's
    // `wpNode`: a node at the face's (r, c), coloured by its rectangle). The cut itself works
    // without them, so they are made on first read; the same cut gives the same colours.
    static void placeWallGroup(const std::shared_ptr<Wall>& group);
    // One subsector per visible floor wall, with its cells and the sector's cells above them.
    void makeSubsectors();
    // 2 when the sector's cell east of (row, column, level) is a shadow blocker, plus 4 when the
    // one south of it is.
    std::int32_t sb_code(std::int32_t row, std::int32_t column, std::int32_t level) const;

    // ---- neighbours, doorways, in-sector graph, stored wall ids ----
    // The code of a cell: 2 when its column + 1 neighbour, 4 when its row + 1 neighbour is a
    // shadow blocker of the cell's own sector; 0 for null.
    std::int32_t sb_code(const std::shared_ptr<VGraphNode>& cell) const;
    // Rebuilds `neighbors`: this sector's cells of a neighbouring type that face one of another
    // sector across a side, a floor or a ceiling, once per face. The sector's own box is walked,
    // or the given rows, columns and levels (inclusive; clipped to the map).
    void findNeighbors();
    void findNeighborsWithin(std::int32_t rowFrom, std::int32_t rowTo, std::int32_t columnFrom, std::int32_t columnTo,
                             std::int32_t levelFrom, std::int32_t levelTo);
    void addNeighbor(const std::shared_ptr<Sector>& other, const std::shared_ptr<VGraphNode>& cell);
    // Rebuilds `doorways`: per neighbour, one doorway per rectangle of walkable doorway cells on
    // the border's lowest level, with the cells above it up to the border's top.
    void makeDoorways();
    // Ties each doorway to its sector-graph connection; SE09 stops at the first without one.
    void linkDoorways();
    // `inSectorGraph` anew with a node per cell; then the walking connections between them, which
    // need the nodes of every sector whose cells they meet.
    void buildInSectorGraphNodes();
    void buildInSectorGraphConnections();
    // `wids` anew, one record per wall; SE13 stops at a plane its cell does not list.
    void buildWIDs();
    // A wall per stored record, its planes looked up by cell and index; SE10 without records,
    // SE11 (no cell) and SE12 (no such plane) stop it.
    void makeWallsFromWIDs();
};
