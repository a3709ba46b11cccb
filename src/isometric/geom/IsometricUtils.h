// The isometric engine's static toolbox of geometry and numbers: the projection between grid,
// cells and the isometric scene; segment, polygon and plane tests; the normal random draws of the
// combat rolls; colour channels; distances and shared-sector tests; listener registration on
// engine actors; and the line-of-sight walks over the current map's cells. Static state only
// (`last_s`/`last_t`, the cached deviate, the last blocking cell); main thread. Called by the
// isometric classes, the scripting facade and by name with any values: a null number counts 0.
//
// Sections: projection and cells | geometry | random, colours, distances, sectors, listeners |
// line of sight.
#pragma once

#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace com::quorbel::models {
class Actor;
}
class MapNode;
class Wall;

class IsometricUtils {
public:
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;
    using Dyn = platform::core::Dynamic;

    struct State {
        // Parameters along the first and second segment of the latest linesIntersect call.
        double last_s = 0;
        double last_t = 0;
        // The second deviate of the latest pair waits in z2 while `generated` is set; both
        // random draws share it, so every combat roll reads one sequence.
        bool generated = false;
        double z2 = 0;
        double last_z = 0;
        // Row and scene column of the cell that last stopped a bsCover walk.
        std::int32_t rayTileR = 0;
        std::int32_t rayTileC = 0;
    };
    static State& state();
    // A reload keeps the random sequence running (generated, z2, last_z); tests clear it too.
    static void resetStatics();
    static void resetAllStatics();

    // ==== Projection and cells ====
    // Grid and cells to the isometric scene; no strip offset is ever added.
    static double xSceneAtRC(std::int32_t row, std::int32_t column, std::int32_t level);
    static double ySceneAtRC(std::int32_t row, std::int32_t column, std::int32_t level);
    static double xSceneAtGridXYZ(double gx, double gy, double gz);
    static double ySceneAtGridXYZ(double gx, double gy, double gz);
    static double xSceneAtGridXYZ2(double gx, double gy, double gz, double originX);
    static double ySceneAtGridXYZ2(double gx, double gy, double gz, double originY);
    // The scene back to the grid at height gz; in the stacked layout the scene x first loses the
    // strip of gz's level.
    static double xGridAtSceneXYZ(double sx, double sy, double gz);
    static double yGridAtSceneXYZ(double sx, double sy, double gz);
    static std::int32_t columnAtSceneXY(double sx, double sy, double gz);
    static std::int32_t rowAtSceneXY(double sx, double sy, double gz);
    // Cells and strips, floored (a point at -0.5 lies in cell -1); saturating for any value.
    static std::int32_t columnAtGridX(double gx);
    static std::int32_t rowAtGridY(double gy);
    static std::int32_t levelAtGridZ(double gz);
    static std::int32_t mapIndex(double x);
    // x within its strip, in [0, gridWidth).
    static double zFlatten(double x);
    // Radians in, degrees out (factor 57.2958).
    static double gridAngleToScene(double angle);
    static double sceneAngleToGrid(double angle);
    // The signed turn in degrees from one angle to the other, in [-180, 180).
    static double shortest_angle(double from, double to);

    // ==== Geometry ====
    static double vectorLength(double x, double y, double z);
    static double vectorLength2D(double x, double y);
    static double dotProduct2(double x1, double y1, double x2, double y2);
    static double dotProduct3(double x1, double y1, double z1, double x2, double y2, double z2);
    // P strictly right of the directed line A -> B, y growing downward.
    static bool pointToRight(double px, double py, double ax, double ay, double bx, double by);
    // Boxes [x1, x2] x [y1, y2] and [x3, x4] x [y3, y4]; touching boxes do not overlap.
    static bool AABBOverlap(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    // Segments cross or touch (ends included), not parallel; always leaves the two line
    // parameters in last_s / last_t (-1 for parallel).
    static bool linesIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4);
    static double parallelogramArea(double x1, double y1, double x2, double y2, double x3, double y3);
    static bool parallelogramAreaIsTiny(double px, double py, double ax, double ay, double bx, double by);
    // P on segment AB within the segment's box (either end order) and near its line.
    static bool pointOnLineSegment(double px, double py, double ax, double ay, double bx, double by);
    // Even-odd crossing test; each vertex on the ray counts once.
    static bool pointInQuadrilateral(double px, double py, double x1, double y1, double x2, double y2, double x3,
                                     double y3, double x4, double y4);
    // How many of p1..p4 lie inside the quadrilateral q1..q4.
    static std::int32_t quadCover(double p1x, double p1y, double p2x, double p2y, double p3x, double p3y,
                                  double p4x, double p4y, double q1x, double q1y, double q2x, double q2y,
                                  double q3x, double q3y, double q4x, double q4y);
    // Withdrawn: traces "DEPRECATED" and gives false.
    static bool pointInClipPolygon(double x, double y, const Dyn& polygon);
    static bool planeFacesPoint(double px, double py, double pz, double qx, double qy, double qz, double nx,
                                double ny, double nz);
    // The plane first, the point last.
    static bool pointOnPlane(double qx, double qy, double qz, double nx, double ny, double nz, double px,
                             double py, double pz);
    static double planeProject(double qx, double qy, double qz, double nx, double ny, double nz, double px,
                               double py, double pz);
    // Same normal and a's first corner in b's plane; false (traced) for a missing wall.
    static bool sameWall(const std::shared_ptr<Wall>& a, const std::shared_ptr<Wall>& b);
    // The ray from P along D meets the plane through Q with normal N; unguarded division.
    static double WFProjectionT(double nx, double ny, double nz, double qx, double qy, double qz, double dx,
                                double dy, double dz, double px, double py, double pz);
    static double WFProjectionX(double nx, double ny, double nz, double qx, double qy, double qz, double dx,
                                double dy, double dz, double px, double py, double pz);
    static double WFProjectionY(double nx, double ny, double nz, double qx, double qy, double qz, double dx,
                                double dy, double dz, double px, double py, double pz);
    static double WFProjectionZ(double nx, double ny, double nz, double qx, double qy, double qz, double dx,
                                double dy, double dz, double px, double py, double pz);
    // R = s U + t V + u W by Cramer's rule (U, V, W the columns).
    static double AABBProjection1(double ux, double uy, double uz, double vx, double vy, double vz, double wx,
                                  double wy, double wz, double rx, double ry, double rz);
    static double AABBProjectionX(double ux, double uy, double uz, double vx, double vy, double vz, double wx,
                                  double wy, double wz, double rx, double ry, double rz);
    static double AABBProjectionY(double ux, double uy, double uz, double vx, double vy, double vz, double wx,
                                  double wy, double wz, double rx, double ry, double rz);
    static double FastAABBProjectionX(double ux, double uy, double uz, double vx, double vy, double vz, double wx,
                                      double wy, double wz, double rx, double ry, double rz, double k);
    static double FastAABBProjectionY(double ux, double uy, double uz, double vx, double vy, double vz, double wx,
                                      double wy, double wz, double rx, double ry, double rz, double k);

    // ==== Random draws, colours, distances, sectors, listeners ====
    // mean + z * spread, z a standard normal deviate (polar method on the platform's random
    // source; the pair's second deviate is cached for the next draw of either operation).
    static double randomNormal(double mean, double spread);
    // (shift + z) * (z > 0 ? positiveSpread : negativeSpread) + mean; the side is chosen by z.
    static double pnSkewRandomNormal(double mean, double positiveSpread, double negativeSpread, double shift = 0);
    // Channels unmasked: an out-of-range component spills into its neighbour.
    static std::int32_t getColorRGBA(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a);
    static std::int32_t getRed(std::int32_t c);
    static std::int32_t getGreen(std::int32_t c);
    static std::int32_t getBlue(std::int32_t c);
    static std::int32_t getAlpha(std::int32_t c);
    // Distances of actors' grid positions (strip removed); 0 (traced) for a missing actor.
    static double XYDistanceBetweenActors(const ActorPtr& a, const ActorPtr& b);
    static double XYZDistanceBetweenActors(const ActorPtr& a, const ActorPtr& b);
    static double XYZDistanceBetweenPoints(double x1, double y1, double z1, double x2, double y2, double z2);
    // The two cells (row, column, level, as DrawStack.sectorArray takes them) share a sector up to
    // MAX_SECTOR_LOADED: each is in the sector the draw stack's current map files it under, and in
    // those setSectorArray marked on it.
    static bool sameSector(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t b1, std::int32_t b2,
                           std::int32_t b3);
    // Some sector index of a's sectorData occurs in b's.
    static bool sameSectorAs(const ActorPtr& a, const ActorPtr& b);
    // Appends to the actor's whenKilledListeners / collisionListeners (the latter also counts
    // collisionListenerCount). A missing actor is traced; a dead actor's list takes nothing.
    static void addWhenKilledListener(const ActorPtr& actor, const Dyn& listener);
    static void addCollisionListener(const ActorPtr& actor, const Dyn& listener);

    // ==== Line of sight (on sightMap()) ====
    // The map sight reads: the one the draw stack shows (the viewers' and the test scenes'), else
    // the one being played, as a game's loading sequence sets no draw-stack map.
    static const std::shared_ptr<MapNode>& sightMap();
    // A cell is (row, scene column), scene column = column + level * map width.
    using CellList = std::vector<std::vector<std::int32_t>>;
    // The cells of the walk from (r0, c0) to (r1, c1) without the first, each [row, column];
    // corner steps add their side cells first.
    static CellList bsCoverList(std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1);
    // No cell of the walk but the two ends is blocked; the first blocked one goes to rayTileR/C.
    static bool bsCover(std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1);
    static bool rayCastXY2(double x1, double y1, double z1, double x2, double y2, double z2);
    static bool rayCastXYZ2(double x1, double y1, double z1, double x2, double y2, double z2);
    static bool xyzCanSeexyz(double x1, double y1, double z1, double x2, double y2, double z2);
    // A floor cell where the segment crosses a level boundary.
    static bool floorsBetween(double x1, double y1, double z1, double x2, double y2, double z2);
    static bool samePosition(const ActorPtr& a, const ActorPtr& b);
    static bool sameTileonLevel(const ActorPtr& actor, double x, double y);
    static bool sameTile(const ActorPtr& actor, double x, double y, double z);
    // Retired: trace "Deprecated rayCastXYZ. " with both actors and give an empty list.
    static std::vector<ActorPtr> rayCastXY(double x1, double y1, double x2, double y2, const ActorPtr& a,
                                           const ActorPtr& b);
    static std::vector<ActorPtr> rayCastXYZ(double x1, double y1, double z1, double x2, double y2, double z2,
                                            const ActorPtr& a, const ActorPtr& b);
};
