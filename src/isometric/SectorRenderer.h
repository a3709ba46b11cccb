// The renderer of one sector: which of its walls are visible, their faces and tile-plane images,
// the sector's ambient light level and its draw stack; and the projection of grid points into the
// sector-bitmap frame (bitmapX, bitmapY) that walls, faces, subsectors and pseudo-walls share.
// Made by the sector while its map's draw data are built; main thread.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <climits>
#include <memory>
#include <vector>

class Sector;
class SectorDrawStack;
class Wall;
class WallFace;

class SectorRenderer : public platform::core::Object {
public:
    explicit SectorRenderer(const std::shared_ptr<Sector>& sector = nullptr) : sector(sector) {}
    SectorRenderer(std::int32_t nRows, std::int32_t nColumns, std::int32_t nLevels,
                   const std::shared_ptr<Sector>& owner);

    // The owner sector (reached by name as both "sector" and "owner").
    std::weak_ptr<Sector> sector;
    std::shared_ptr<SectorDrawStack> myDrawStack;
    std::int32_t nRows = 0;
    std::int32_t nColumns = 0;
    std::int32_t nLevels = 0;
    // The walls drawn, in the sector's wall order until the ordering sorts them.
    std::vector<std::shared_ptr<Wall>> visibleWalls;
    std::int32_t sectorDepth = 0;
    // The sector's ambient level in [0, 1]; 0 until computed.
    double ambient = 0;

    // Resets every visible wall of the sector and composes the tile-plane images of those whose
    // first wall plane's light model is 0, 11 or 17.
    void constructWallFaces();
    void makeVisibleWalls();
    // The sector's base ambient, then each of its lights' sector ambient folded in as
    // a + c (1 - a), every term kept in [0, 1] (NaN counts 0).
    void computeAmbient();

    // trunc(origin + (x - y)) and trunc(origin + (0.5 x + 0.5 y) - z), saturating; z / NaN safe.
    static std::int32_t bitmapX(double origin, double x, double y, double z = 0);
    static std::int32_t bitmapY(double origin, double x, double y, double z);
    // a - b between sector-bitmap positions, saturating: the corners of a corrupt wall project to
    // the limits of the integer range.
    static std::int32_t screenSub(std::int64_t a, std::int64_t b) {
        const std::int64_t d = a - b;
        return d > INT32_MAX ? INT32_MAX : (d < INT32_MIN ? INT32_MIN : std::int32_t(d));
    }

    // ---- post-load pipeline ----
    std::int32_t width = 0;   // the screen's size when the coordinates were set
    std::int32_t height = 0;
    std::int32_t originX = 0;  // the grid origin in the sector-bitmap frame
    std::int32_t originY = 0;
    std::vector<std::shared_ptr<WallFace>> visibleWallFaces;  // of the visible walls, in wall order
    // The screen size, the bitmap origin from the map's view box, and each of the sector's cells'
    // bitmap position relative to its camera cell.
    void setDrawCoordinates();
    void makeVisibleWallFaces();
    // The canvas, ordering and layer steps come with the depth sort; until then they trace once.
    void makeCanvas();
    void sortWallsByDependencyGraph();
    void setLayers();
    void sortWallsByWIDs();
    void setLayersByWIDs();
};
