// The bucket draw stack: static state of the isometric view shared by both drawing roads — the
// depth buckets of image actors (ordered by grid x + y + z), the triangle grid of the wall passes,
// the isometric camera and its view box, the shown sectors, the current map and the highest loaded
// sector id, the static sector map of cells, and the isometric engine's error lists. The map
// viewer, the block editor and the test scenes draw a frame through doDrawStack from their drawing
// listeners; the game road reads the camera, the view box, the error lists and the light flag.
// Static state only; main thread.
//
// Sources: DrawStack.cpp (state, buckets, sector map, errors, registration by name),
// DrawStackView.cpp (grid set-up, view box, camera and its planned moves, camera sectors),
// DrawStackSectors.cpp (shown sectors), DrawStackFrame.cpp (the frame, the error screen, light
// overlays, the frame mask), DrawStackWalls.cpp (the wall passes over the triangle grid).
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models {
class Actor;
}
namespace com::quorbel::graphics {
class G;
}
namespace platform::display {
class BitmapData;
}
class MapNode;

class DrawStack {
public:
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;
    using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;

    static constexpr std::int32_t MBSL = 14000;
    static constexpr std::int32_t MAX_SECTOR = 100;
    // A planned camera move plays at most this many frames (a minute at 60 per second).
    static constexpr std::int32_t MAX_MOVE_FRAMES = 3600;
    static constexpr std::int32_t ERROR_COLOR = 0xC43200;

    // A faded copy of a bitmap, kept so a steady frame draws translucent overlays without making
    // a bitmap per draw (the drawing target holds every drawn bitmap until it renders).
    struct Fade {
        std::weak_ptr<platform::display::BitmapData> source;
        const platform::display::BitmapData* sourceKey = nullptr;
        std::uint64_t version = 0;
        std::uint32_t alpha = 0;  // 0..255
        std::uint64_t usedInFrame = 0;
        BitmapPtr faded;
    };

    struct State {
        std::int32_t MAX_SECTOR_LOADED = 0;
        // Slot i: the image actors filed under depth bucket i. Always MBSL slots.
        std::vector<std::vector<ActorPtr>> buckets = std::vector<std::vector<ActorPtr>>(MBSL);
        std::int32_t stackSize = 0;
        std::int32_t triangleSize = 0;
        // Triangle cells of the wall passes, column + row * tBucketColumns. Always MBSL slots.
        std::vector<std::vector<ActorPtr>> tBuckets = std::vector<std::vector<ActorPtr>>(MBSL);
        std::int32_t tBucketRows = 0;
        std::int32_t tBucketColumns = 0;
        // Shown sectors by id. Always MAX_SECTOR entries.
        std::vector<bool> visibleSectors = std::vector<bool>(MAX_SECTOR, false);
        std::int32_t population = 0;
        // The camera: the minimum corner of the view box, in grid pixels.
        std::int32_t cameraX = 0;
        std::int32_t cameraY = 0;
        std::int32_t cameraZ = 0;
        std::int32_t cameraSector = 0;
        // Extents along grid x, y, z in grid pixels.
        std::int32_t viewWidth = 0;
        std::int32_t viewHeight = 0;
        std::int32_t viewDepth = 0;
        std::int32_t marginX = 0;
        std::int32_t marginY = 0;
        std::shared_ptr<MapNode> currentMap;
        bool movingCamera = false;
        std::int32_t frames = 0;
        std::int32_t frame = 0;
        // One [x, y, z] per frame of the planned move.
        std::vector<std::vector<std::int32_t>> cameraPositions;
        // level -> row -> column -> bool list indexed by sector id; filled only by setSectorArray.
        // IsometricUtils.sameSector also reads currentMap's own sectors.
        std::vector<std::vector<std::vector<std::vector<bool>>>> sectorMap;
        double xDir = 0;
        double yDir = 0;
        double zDir = 0;
        // The buckets the view spans, the first one and the bound of the walk (not drawn).
        std::int32_t viewBuckets = 0;
        std::int32_t minBucket = 0;
        std::int32_t maxBucket = 0;
        // Actors re-bucketed before every drawn frame.
        std::vector<ActorPtr> drawRegistry;
        bool drawFrame = false;
        std::int32_t frameColor = 0;
        bool updateLights = false;
        // Scratch of the raw-image fill.
        platform::geom::Point p;
        platform::geom::Matrix m;
        // ---- kept between frames, not reached by name ----
        std::vector<Fade> fades;
        std::uint64_t drawnFrames = 0;
    };
    static State& state();
    static void resetStatics();

    // ---- bucket grid (DrawStack.cpp, DrawStackView.cpp) ----
    // Prepares buckets 0..stackSize, a rows x columns triangle grid, every sector shown and the
    // default view box (half the screen width square, the whole grid depth). DS02 when stackSize
    // reaches MBSL, DS03 when the triangle grid does; then nothing more is prepared.
    static void initDrawStack(std::int32_t stackSize, std::int32_t rows, std::int32_t columns);
    // offset + int(x / bucketDivisor) + int(y / bucketDivisor) + int(z * drawRatio / bucketDivisor),
    // each quotient truncated toward zero; unclamped.
    static std::int32_t bucketIndex(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t offset);
    // bucketIndex clamped to 0 .. MBSL - 1.
    static std::int32_t safeBucketIndex(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t offset);
    // Takes the actor's image actor (and its second one while in use) out of bucket `index`;
    // nothing outside 0 .. MBSL - 1.
    static void pullActor(const ActorPtr& actor, std::int32_t index);
    // Files the actor's image actor (and its second one while in use) into bucket `index`;
    // nothing outside 0 .. MBSL - 1.
    static void pushActor(const ActorPtr& actor, std::int32_t index);

    // ---- camera and view box (DrawStackView.cpp) ----
    // Each coordinate becomes int(max(0, min(value, grid extent - view extent))), then the bucket
    // range follows the camera.
    static void setCameraX(std::int32_t x);
    static void setCameraY(std::int32_t y);
    static void setCameraZ(std::int32_t z);
    // Each extent becomes int(max(1, min(value, the grid extent of OrvintIsometric on that
    // axis))), then updateMargins; the depth also moves the grid origin's scene y to it.
    static void setViewWidth(std::int32_t w);
    static void setViewHeight(std::int32_t h);
    static void setViewDepth(std::int32_t d);
    // viewBuckets from the view box, maxBucket = min(minBucket + viewBuckets, MBSL - 1).
    static void updateMargins();
    // Under 0.01 s (or not a finite time) at once; otherwise a move of int(max(1, 60 s)) frames
    // (at most MAX_MOVE_FRAMES), eased by t^0.7 and played one step per drawn frame. A new
    // planned move replaces one in progress; a move at once ends it.
    static void moveCameraToXYZ(std::int32_t x, std::int32_t y, std::int32_t z, double seconds);
    // The same at `speed` grid pixels per second; a speed that is not a positive finite number
    // moves at once.
    static void moveCameraToXYZ2(std::int32_t x, std::int32_t y, std::int32_t z, double speed);
    // The camera point of a sector of currentMap (its camera cell in grid pixels): DS10 without a
    // map, DS11 without the sector, and then nothing changes.
    static void setCameraSector(std::int32_t sector, double seconds);
    // The sector's camera cell (column, row, level); 0 after DS12/DS13, DS14/DS15, DS16/DS17.
    static double getCameraSectorX(std::int32_t sector);
    static double getCameraSectorY(std::int32_t sector);
    static double getCameraSectorZ(std::int32_t sector);

    // ---- shown sectors (DrawStackSectors.cpp) ----
    // Each changes visibleSectors and then runs updateSector; an id outside 0..MAX_SECTOR-1 is
    // reported (DS06..DS09) and changes nothing.
    static void showAllSectors();
    static void hideAllSectors();
    static void showSector(std::int32_t sector);
    static void hideSector(std::int32_t sector);
    // Every sector but this one shown.
    static void showXORSector(std::int32_t sector);
    // Only this sector shown.
    static void hideXORSector(std::int32_t sector);
    // From the shown sectors: which registered actors stand in one, which need redrawing, which
    // faces of the filed image actors are lit; then every light is flagged for an update.
    static void updateSector();

    // ---- sector map (DrawStack.cpp) ----
    // The sector list of a cell: entry i is true when the cell belongs to sector i. An empty list
    // for a cell the sector map does not hold.
    static std::vector<bool> sectorArray(std::int32_t row, std::int32_t column, std::int32_t level);
    // Marks each listed sector id true in the cell's entry (made when missing), then traces
    // "DEBUG: " and the entry. A cell beyond four times the set-up grid, or a negative one, is
    // traced and left alone.
    static void setSectorArray(std::int32_t row, std::int32_t column, std::int32_t level,
                               const std::vector<std::int32_t>& sectors);
    // Leaves the sector map as it is.
    static void sectorMapReset();

    // ---- errors (DrawStack.cpp) ----
    // The error log's `errorState` false, `errorString` "", both lists new and empty. The log
    // itself is IsoErrors; `errorState`, `errorString`, `errorStrings` and `errorCodes` reach it by
    // name from here.
    static void resetErrors();

    // ---- the frame (DrawStackFrame.cpp) ----
    // One drawn frame through Engine's drawing context: the error screen while errorState is set;
    // otherwise re-bucketing of drawRegistry, one step of a planned camera move, the walk of the
    // view's buckets (culled, projected, drawn, lit), then the frame mask when drawFrame is set.
    static void doDrawStack();
    // One image actor at a screen position (its animation, or its diffuse bitmap when raw).
    static void drawActor(const ActorPtr& imageActor, double x, double y);
    // The light overlays of slots from..to of an isometric actor, each at its recorded opacity.
    static void drawLight(const ActorPtr& actor, double x, double y, std::int32_t from, std::int32_t to);
    // The horizontal shift of a plane's light overlays: 0.
    static double xShift(std::int32_t plane);
    // A grid point on screen under the current camera, without per-actor offsets.
    static double drawActorX(double x, double y, double z);
    static double drawActorY(double x, double y, double z);
    // Eight polygons in frameColor covering the screen outside the projected view box.
    static void doDrawFrame();

    // ---- wall passes (DrawStackWalls.cpp) ----
    // One sector while its map is loaded: its registered actors and the faces of its filed pieces
    // are marked for that sector. DS18 for a piece on no face plane.
    static void preOptimizeWalls(std::int32_t sector);
    // The shown sectors: their pieces' faces are lit and their owners redrawn. DS05 for a piece
    // on no face plane.
    static void optimizeWalls();
    // The triangle row and column of a piece at (row, column, level) on a face plane; 0 for any
    // other plane.
    static std::int32_t tBucketRow(double row, double column, double level, std::int32_t plane, std::int32_t offset);
    static std::int32_t tBucketCol(double row, double column, double level, std::int32_t plane, std::int32_t offset);

private:
    // The actor's sector list names the sector (false without a list).
    static bool inSector(const com::quorbel::models::Actor& actor, std::int32_t sector);
    // The DS00 guard of the bucket range.
    static void checkBucketRange();
    // minBucket and maxBucket after the camera moved.
    static void updateBucketRange();
    // A copy of `source` at opacity alpha (0..255), from the kept fades when it is there.
    static BitmapPtr fadedCopy(const BitmapPtr& source, std::uint32_t alpha);
    // The error screen of doDrawStack.
    static void drawErrorScreen(com::quorbel::graphics::G& g);
};
