// The renderer of one sector: which of its walls are visible, their faces and tile-plane images,
// their depth order and draw layers (with the sector's subsectors), the sector's ambient light
// level and its draw stack; and the projection of grid points into the sector-bitmap frame
// (bitmapX, bitmapY) that walls, faces, subsectors and pseudo-walls share. Made by the sector
// while its map's draw data are built; main thread.
//
// Sections and files: visibility, faces, ambient (SectorRenderer.cpp) | coordinates and face
// list (SectorRendererPipeline.cpp) | canvases, the dependency-graph order and the stored order
// (SectorRendererOrdering.cpp).
#pragma once

#include "isometric/core/DeferredReports.h"
#include "isometric/render/SortableCanvas.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <climits>
#include <memory>
#include <string>
#include <vector>

class Sector;
class SectorDrawStack;
class Wall;
class WallFace;
class GenGraph;
class GenNode;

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
    // The same in two halves, for a load whose sectors each keep to themselves: the faces of the
    // visible walls the sector has so far (reading and writing only its own walls and planes,
    // each wall's reports kept), beside other sectors' work; then finishWallFaces(prepared) on
    // the main thread, which makes the faces of the walls added since, gives every face its
    // images (the map's faces share them) and reports as one pass would, wall by wall.
    struct PreparedFaces {
        std::vector<Wall*> walls;  // reset, in the sector's wall order
        std::vector<DeferredReports> reports;  // what each of them reported
    };
    void prepareWallFaces(PreparedFaces& into);
    void finishWallFaces(PreparedFaces& prepared);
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

    // ==== Depth order and layers (SectorRendererOrdering.cpp) ====
    // After ordering: visibleWalls back to front, each visible wall's drawStackPosition its index
    // there, every wall and subsector canvased a layerIndex in 0 .. sectorDepth.
    static constexpr double SR_TINY = 1e-7;  // kept with the class; no step reads it
    std::vector<platform::core::Dynamic> sTriangles;  // made empty, left empty
    std::vector<std::shared_ptr<WallFace>> wallFaces;  // never filled
    // One node per canvas, node i at row 0, column i; after sorting, in drawing order.
    std::vector<std::shared_ptr<GenNode>> wallGraphNodes;
    // A canvas per visible wall, then one per subsector.
    std::vector<std::shared_ptr<SortableCanvas>> canvases;
    std::shared_ptr<SortableCanvas> rootCanvas;  // never set
    // The full road's graph: an edge a -> b draws a before b. Unset on the stored road.
    std::shared_ptr<GenGraph> wallsGraph;
    // Set when the sector's stored order was refused (SR02 to SR05) and the full road ran instead;
    // setLayersByWIDs then sets the layers from the graph.
    bool storedOrderRefused = false;
    // What preparePairs took: the wall or subsector each canvas showed, and every ordered pair
    // (i, j) whose test did not answer 0, with its answer, in the order the build tests them.
    struct PreparedPair {
        std::uint32_t i, j;
        std::int32_t answer;
    };
    struct PreparedPairs {
        std::vector<const void*> shows;
        std::vector<PreparedPair> pairs;
    };
    std::shared_ptr<PreparedPairs> preparedPairs;

    // The pair test of the full road (a test may put its own): 1 when the first canvas is drawn
    // before the second, -1 after it, 0 unordered.
    using PairTest = std::int32_t (*)(const std::shared_ptr<SortableCanvas>&, const std::shared_ptr<SortableCanvas>&);
    struct State {
        PairTest pairTest = &SortableCanvas::proximityTest;
    };
    static State& state();
    static void resetStatics();

    void makeCanvas();
    // The pair tests of the present canvases taken ahead, for a load whose sectors each keep to
    // themselves (reading only this sector's walls and subsectors): kept for the next
    // buildDependencyGraph, which takes them when its canvases show the same walls and subsectors
    // in the same order and the pair test is the usual one. Pairs that report are not kept.
    void preparePairs();
    // Full road: buildDependencyGraph, sortDependencyGraph, sortByDependencyGraph, computeLengths2.
    void sortWallsByDependencyGraph();
    // A node per canvas and an edge per ordered pair. A pair whose two tests contradict each other
    // adds no edge and traces one line; every other pair is still connected; SR01 once at the end.
    void buildDependencyGraph();
    // wallGraphNodes in topological order: a node before every node it has an edge to; a longer
    // cycle is broken where the visit meets a node in progress.
    void sortDependencyGraph();
    // One depth-first visit from the node, putting each finished node at the front of `sorted`:
    // true unless the node is in progress.
    bool markVisit(std::vector<std::shared_ptr<GenNode>>& sorted, const std::shared_ptr<GenNode>& node);
    std::shared_ptr<GenNode> getZeroMarkLevel() const;
    void sortByDependencyGraph();
    void computeLengths2();
    void setLayers();
    // Stored road: the order, positions and layer count from the sector's stored wall records,
    // stably sorted by their visible positions. Records that cannot give a whole order (SR02 no
    // wall, SR03 positions that do not match, SR04 a layer count out of range, SR05 a layer out of
    // range) are reported and the sector takes the full road instead.
    void sortWallsByWIDs();
    void setLayersByWIDs();

    // Traces the area and centroid of the unit square from the clip-vertex pool, with what they
    // should be: a self-test of the polygon measures.
    static void polygonFunctionsTest();

private:
    // Every wall's position and layer and every subsector's layer back to -1, then the full road.
    void refuseStoredOrder();
};
