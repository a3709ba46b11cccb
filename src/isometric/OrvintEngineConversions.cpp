// `OrvintEngine`: its coordinate conversions and geometry helpers: cells, grid points and scene
// points of the projection, directions, segment and quadrilateral tests, clipping, cell walks and
// normal random numbers. Each forwards to the engine's one implementation of the rule, which reads
// the projection constants at every call.
#include "isometric/OrvintEngine.h"

#include "isometric/geom/ClipManager.h"
#include "isometric/geom/IsometricUtils.h"

// Takes whole cell indices in the order row, column, level, whereas the grid calls below take x
// before y. Swapping the first two arguments compiles without complaint and gives another cell's
// point.
double OrvintEngine::xSceneAtRC(std::int32_t row, std::int32_t column, std::int32_t level) {
    return IsometricUtils::xSceneAtRC(row, column, level);
}

double OrvintEngine::ySceneAtRC(std::int32_t row, std::int32_t column, std::int32_t level) {
    return IsometricUtils::ySceneAtRC(row, column, level);
}

// Takes a point in grid units with fractions allowed, so it can place something between cells,
// which the row and column form cannot express.
double OrvintEngine::xSceneAtGridXYZ(double x, double y, double z) { return IsometricUtils::xSceneAtGridXYZ(x, y, z); }

double OrvintEngine::ySceneAtGridXYZ(double x, double y, double z) { return IsometricUtils::ySceneAtGridXYZ(x, y, z); }

// A scene point has two coordinates and a grid point three, so many grid points share one scene
// point. The caller has to supply the height z to settle which is meant; the same scene point with
// another z is a different question.
double OrvintEngine::xGridAtSceneXYZ(double sceneX, double sceneY, double z) {
    return IsometricUtils::xGridAtSceneXYZ(sceneX, sceneY, z);
}

double OrvintEngine::yGridAtSceneXYZ(double sceneX, double sceneY, double z) {
    return IsometricUtils::yGridAtSceneXYZ(sceneX, sceneY, z);
}

// Goes from a scene point straight to a cell index, and needs z for the same reason as
// xGridAtSceneXYZ. A whole cell takes two calls, this one and rowAtSceneXY, with the same three
// arguments.
std::int32_t OrvintEngine::columnAtSceneXY(double sceneX, double sceneY, double z) {
    return IsometricUtils::columnAtSceneXY(sceneX, sceneY, z);
}

std::int32_t OrvintEngine::rowAtSceneXY(double sceneX, double sceneY, double z) {
    return IsometricUtils::rowAtSceneXY(sceneX, sceneY, z);
}

// Works from one grid coordinate alone: column from x, row from y and level from z, so each can be
// asked for without the other two.
std::int32_t OrvintEngine::columnAtGridX(double x) { return IsometricUtils::columnAtGridX(x); }

std::int32_t OrvintEngine::rowAtGridY(double y) { return IsometricUtils::rowAtGridY(y); }

std::int32_t OrvintEngine::levelAtGridZ(double z) { return IsometricUtils::levelAtGridZ(z); }

double OrvintEngine::sceneAngleToGrid(double angle) { return IsometricUtils::sceneAngleToGrid(angle); }

double OrvintEngine::gridAngleToScene(double angle) { return IsometricUtils::gridAngleToScene(angle); }

bool OrvintEngine::linesIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                  double y4) {
    return IsometricUtils::linesIntersect(x1, y1, x2, y2, x3, y3, x4, y4);
}

// Takes no lines of its own: it returns what IsometricUtils holds in its shared state at that
// moment. Read it and intersect_t straight after the test they belong to, before other geometry
// work can replace them.
double OrvintEngine::intersect_s() { return IsometricUtils::state().last_s; }

double OrvintEngine::intersect_t() { return IsometricUtils::state().last_t; }

bool OrvintEngine::pointInQuadrilateral(double px, double py, double x1, double y1, double x2, double y2, double x3,
                                        double y3, double x4, double y4) {
    return IsometricUtils::pointInQuadrilateral(px, py, x1, y1, x2, y2, x3, y3, x4, y4);
}

// The sixteen numbers are two quadrilaterals, a and then b, each as four x, y pairs.
std::vector<std::vector<double>> OrvintEngine::clipQuadrilateralAsArray(double ax1, double ay1, double ax2,
                                                                        double ay2, double ax3, double ay3,
                                                                        double ax4, double ay4, double bx1,
                                                                        double by1, double bx2, double by2,
                                                                        double bx3, double by3, double bx4,
                                                                        double by4) {
    return ClipManager::clipQuadrilateralAsArray(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4, bx1, by1, bx2, by2, bx3, by3,
                                                 bx4, by4);
}

bool OrvintEngine::bsCover(std::int32_t row0, std::int32_t column0, std::int32_t row1, std::int32_t column1) {
    return IsometricUtils::bsCover(row0, column0, row1, column1);
}

// Takes the same two cells as bsCover, in the same order of row before column, but returns lists
// of integers where bsCover returns a single yes or no.
std::vector<std::vector<std::int32_t>> OrvintEngine::bsCoverList(std::int32_t row0, std::int32_t column0,
                                                                 std::int32_t row1, std::int32_t column1) {
    return IsometricUtils::bsCoverList(row0, column0, row1, column1);
}

double OrvintEngine::randomNormal(double mean, double sd) { return IsometricUtils::randomNormal(mean, sd); }
