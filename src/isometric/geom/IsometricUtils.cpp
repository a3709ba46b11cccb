// IsometricUtils: its state, the projection between grid, cells and the isometric scene, and the
// by-name registration of every member. Geometry, random draws and line of sight live in
// IsometricUtilsGeometry.cpp, IsometricUtilsRandom.cpp and IsometricUtilsSight.cpp.
#include "isometric/geom/IsometricUtils.h"

#include "isometric/core/IsoFields.h"
#include "isometric/core/OrvintIsometric.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

#include <cmath>

using platform::core::floorTo;

// Built on first use and never moved, so the field addresses handed over at registration stay good
// for the whole run.
IsometricUtils::State& IsometricUtils::state() {
    static State s;
    return s;
}

void IsometricUtils::resetStatics() {
    // The three kept fields belong together: with `generated` still set but z2 cleared, the next
    // draw would take 0 as its deviate.
    platform::core::resetKeeping(state(), &State::generated, &State::z2, &State::last_z);
}

// Assigns into the existing State rather than replacing it, so pointers to its fields go on
// working.
void IsometricUtils::resetAllStatics() { state() = State{}; }

namespace {

// Gives the live state, so a changed origin or tile size counts from the next call on.
const OrvintIsometric::State& iso() { return OrvintIsometric::state(); }

// The scene x with the strip of gz's level taken off (stacked layout only); the product is an
// integer one, as the strips are whole multiples of gridWidth.
double stripCorrected(double sx, double gz) {
    const auto& s = iso();
    if (s.conversionMode != 0) return sx;
    // Floored, so heights below 0 get negative levels. With tileDepth 80 and gridWidth 1000, gz
    // 170 is level 2 and loses 2000, while gz -1 is level -1 and gains 1000.
    const std::int64_t level = floorTo<std::int32_t>(gz / s.tileDepth);
    return sx - double(level * s.gridWidth);
}

// Rounded slightly up from 180/pi, so a half turn comes out a hair above 180.
constexpr double RADIANS_TO_DEGREES = 57.2958;

}  // namespace

// ==== Projection and cells ====

double IsometricUtils::xSceneAtRC(std::int32_t row, std::int32_t column, std::int32_t) {
    // The level is ignored because height moves only the scene y. Widening before the subtraction
    // keeps extreme cells from overflowing: row 2, column 5 lies 3 tile sizes right of startX.
    const auto& s = iso();
    return double((std::int64_t(column) - row) * s.tileSize + s.startX);
}

double IsometricUtils::ySceneAtRC(std::int32_t row, std::int32_t column, std::int32_t level) {
    // Each product becomes a double before it is halved, so an odd tile size keeps its half:
    // column 1, row 0 at size 25 adds 12.5.
    const auto& s = iso();
    return double(s.startY) + double(std::int64_t(column) * s.tileSize) * 0.5 +
           double(std::int64_t(row) * s.tileSize) * 0.5 - double(std::int64_t(level) * s.tileDepth);
}

double IsometricUtils::xSceneAtGridXYZ(double gx, double gy, double) { return iso().startX + (gx - gy); }

// One unit along either grid axis moves half a unit down the scene, and height lifts straight up.
// With both starts 0, grid (100, 40, 10) lands at scene (60, 60).
double IsometricUtils::ySceneAtGridXYZ(double gx, double gy, double gz) {
    return gy * 0.5 + gx * 0.5 + iso().startY - gz;
}

// Takes its origin from the caller and reads no engine state, unlike the version without the 2.
double IsometricUtils::xSceneAtGridXYZ2(double gx, double gy, double, double originX) {
    return (gx - gy) + originX;
}

double IsometricUtils::ySceneAtGridXYZ2(double gx, double gy, double gz, double originY) {
    return originY + (gy * 0.5 + gx * 0.5) - gz;
}

// Solves the two projection formulas for gx: half the scene x gives (gx - gy) / 2, and sy + gz
// gives (gx + gy) / 2, so their sum is gx. Scene (60, 60) at gz 10 with zero starts gives 30 + 60
// + 10 = 100. In the stacked layout sx must already include its level's strip, which
// xSceneAtGridXYZ does not add.
double IsometricUtils::xGridAtSceneXYZ(double sx, double sy, double gz) {
    const auto& s = iso();
    return stripCorrected(sx, gz) * 0.5 + sy + gz - s.startX * 0.5 - s.startY;
}

// The same solution with the x half negated, which leaves gy: -30 + 60 + 10 = 40 for that point.
// The startX term changes sign with it.
double IsometricUtils::yGridAtSceneXYZ(double sx, double sy, double gz) {
    const auto& s = iso();
    return stripCorrected(sx, gz) * -0.5 + sy + gz + s.startX * 0.5 - s.startY;
}

// The height has to be known beforehand, since one scene point matches a different cell at each
// gz. The strip comes off first, so the result is a column within its level, not a scene column.
std::int32_t IsometricUtils::columnAtSceneXY(double sx, double sy, double gz) {
    return floorTo<std::int32_t>(xGridAtSceneXYZ(sx, sy, gz) / iso().tileSize);
}

std::int32_t IsometricUtils::rowAtSceneXY(double sx, double sy, double gz) {
    return floorTo<std::int32_t>(yGridAtSceneXYZ(sx, sy, gz) / iso().tileSize);
}

// A point on a border belongs to the higher cell: at tile size 50, 49.9 is column 0 and 50 is
// column 1.
std::int32_t IsometricUtils::columnAtGridX(double gx) { return floorTo<std::int32_t>(gx / iso().tileSize); }

std::int32_t IsometricUtils::rowAtGridY(double gy) { return floorTo<std::int32_t>(gy / iso().tileSize); }

// Uses the same quotient as stripCorrected, so both agree on the level of any height.
std::int32_t IsometricUtils::levelAtGridZ(double gz) { return floorTo<std::int32_t>(gz / iso().tileDepth); }

std::int32_t IsometricUtils::mapIndex(double x) { return floorTo<std::int32_t>(x / iso().gridWidth); }

// Takes off the strip that mapIndex reports. At width 1000, 2300 gives 300, and -10 lies in strip
// -1 and gives 990.
double IsometricUtils::zFlatten(double x) {
    const std::int64_t w = iso().gridWidth;
    return x - double(std::int64_t(floorTo<std::int32_t>(x / double(w))) * w);
}

// Projects the unit direction as a point is projected, without origin or height, and measures the
// result. Angle 0, along grid x, becomes atan2(0.5, 1), about 26.57 degrees.
double IsometricUtils::gridAngleToScene(double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return std::atan2(0.5 * c + 0.5 * s, c - s) * RADIANS_TO_DEGREES;
}

// Applies the inverse projection to the direction: scene angle 0 becomes atan2(-0.5, 0.5), about
// -45 degrees. Feeding it a result of gridAngleToScene needs a conversion back to radians first.
double IsometricUtils::sceneAngleToGrid(double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return std::atan2(s - 0.5 * c, s + 0.5 * c) * RADIANS_TO_DEGREES;
}

// Works in degrees and removes whole turns: from 350 to 10, d is -340, the floor gives -1 and the
// result is 20. An exact half turn comes out as -180 in both directions.
double IsometricUtils::shortest_angle(double from, double to) {
    const double d = to - from;
    return d - std::floor((d + 180) / 360) * 360;
}

// ==== Registration ====

ORVINT_STATIC_STATE_SURVIVING(IsometricUtils, "IsometricUtils");

// The strings are the names callers use at run time, so renaming a C++ member must leave its
// string alone.
ORVINT_REGISTER_STATICS(IsometricUtils, "IsometricUtils") {
    using U = IsometricUtils;
    // Must be a reference: the addresses below have to point into the shared State, not into a
    // local copy.
    auto& s = U::state();
    c.staticField("last_s", &s.last_s)
        .staticField("last_t", &s.last_t)
        .staticField("generated", &s.generated)
        .staticField("z2", &s.z2)
        .staticField("last_z", &s.last_z)
        .staticField("rayTileR", &s.rayTileR)
        .staticField("rayTileC", &s.rayTileC)
        // Projection and cells
        .staticMethod("xSceneAtRC", &U::xSceneAtRC)
        .staticMethod("ySceneAtRC", &U::ySceneAtRC)
        .staticMethod("xSceneAtGridXYZ", &U::xSceneAtGridXYZ)
        .staticMethod("ySceneAtGridXYZ", &U::ySceneAtGridXYZ)
        .staticMethod("xSceneAtGridXYZ2", &U::xSceneAtGridXYZ2)
        .staticMethod("ySceneAtGridXYZ2", &U::ySceneAtGridXYZ2)
        .staticMethod("xGridAtSceneXYZ", &U::xGridAtSceneXYZ)
        .staticMethod("yGridAtSceneXYZ", &U::yGridAtSceneXYZ)
        .staticMethod("columnAtSceneXY", &U::columnAtSceneXY)
        .staticMethod("rowAtSceneXY", &U::rowAtSceneXY)
        .staticMethod("columnAtGridX", &U::columnAtGridX)
        .staticMethod("rowAtGridY", &U::rowAtGridY)
        .staticMethod("levelAtGridZ", &U::levelAtGridZ)
        .staticMethod("mapIndex", &U::mapIndex)
        .staticMethod("zFlatten", &U::zFlatten)
        .staticMethod("gridAngleToScene", &U::gridAngleToScene)
        .staticMethod("sceneAngleToGrid", &U::sceneAngleToGrid)
        .staticMethod("shortest_angle", &U::shortest_angle)
        // Geometry
        .staticMethod("vectorLength", &U::vectorLength)
        .staticMethod("vectorLength2D", &U::vectorLength2D)
        .staticMethod("dotProduct2", &U::dotProduct2)
        .staticMethod("dotProduct3", &U::dotProduct3)
        .staticMethod("pointToRight", &U::pointToRight)
        .staticMethod("AABBOverlap", &U::AABBOverlap)
        .staticMethod("linesIntersect", &U::linesIntersect)
        .staticMethod("parallelogramArea", &U::parallelogramArea)
        .staticMethod("parallelogramAreaIsTiny", &U::parallelogramAreaIsTiny)
        .staticMethod("pointOnLineSegment", &U::pointOnLineSegment)
        .staticMethod("pointInQuadrilateral", &U::pointInQuadrilateral)
        .staticMethod("quadCover", &U::quadCover)
        .staticMethod("pointInClipPolygon", &U::pointInClipPolygon)
        .staticMethod("planeFacesPoint", &U::planeFacesPoint)
        .staticMethod("pointOnPlane", &U::pointOnPlane)
        .staticMethod("planeProject", &U::planeProject);
    // A free helper that takes the builder as an argument, so the call chain ends before it and
    // starts again on `c` after it.
    isometric_fields::linkStaticMethod(c, "sameWall", &U::sameWall);
    c.staticMethod("WFProjectionT", &U::WFProjectionT)
        .staticMethod("WFProjectionX", &U::WFProjectionX)
        .staticMethod("WFProjectionY", &U::WFProjectionY)
        .staticMethod("WFProjectionZ", &U::WFProjectionZ)
        .staticMethod("AABBProjection1", &U::AABBProjection1)
        .staticMethod("AABBProjectionX", &U::AABBProjectionX)
        .staticMethod("AABBProjectionY", &U::AABBProjectionY)
        .staticMethod("FastAABBProjectionX", &U::FastAABBProjectionX)
        .staticMethod("FastAABBProjectionY", &U::FastAABBProjectionY)
        // Random, colours, distances, sectors, listeners
        .staticMethod("randomNormal", &U::randomNormal)
        .staticMethod("pnSkewRandomNormal", &U::pnSkewRandomNormal)
        .staticMethod("getColorRGBA", &U::getColorRGBA)
        .staticMethod("getRed", &U::getRed)
        .staticMethod("getGreen", &U::getGreen)
        .staticMethod("getBlue", &U::getBlue)
        .staticMethod("getAlpha", &U::getAlpha)
        .staticMethod("XYDistanceBetweenActors", &U::XYDistanceBetweenActors)
        .staticMethod("XYZDistanceBetweenActors", &U::XYZDistanceBetweenActors)
        .staticMethod("XYZDistanceBetweenPoints", &U::XYZDistanceBetweenPoints)
        .staticMethod("sameSector", &U::sameSector)
        .staticMethod("sameSectorAs", &U::sameSectorAs)
        .staticMethod("addWhenKilledListener", &U::addWhenKilledListener)
        .staticMethod("addCollisionListener", &U::addCollisionListener)
        // Line of sight
        .staticMethod("bsCoverList", &U::bsCoverList)
        .staticMethod("bsCover", &U::bsCover)
        .staticMethod("rayCastXY2", &U::rayCastXY2)
        .staticMethod("rayCastXYZ2", &U::rayCastXYZ2)
        .staticMethod("xyzCanSeexyz", &U::xyzCanSeexyz)
        .staticMethod("floorsBetween", &U::floorsBetween)
        .staticMethod("samePosition", &U::samePosition)
        .staticMethod("sameTileonLevel", &U::sameTileonLevel)
        .staticMethod("sameTile", &U::sameTile)
        .staticMethod("rayCastXY", &U::rayCastXY)
        .staticMethod("rayCastXYZ", &U::rayCastXYZ);
}
