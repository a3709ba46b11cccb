// One visible wall or one subsector as a node of its sector's depth sort, and the pairwise tests
// that decide which of two is drawn first: the two screen outlines are clipped against each other
// and, where the overlap is large and well shaped enough, the grid points behind it are compared,
// the larger x + y + z being nearer the viewer. Made by SectorRenderer.makeCanvas; the renderer's
// dependency-graph ordering runs proximityTest on every ordered pair of a sector's canvases while
// a map's draw data are built. Main thread only.
//
// Every test answers for the pair (first, second): 1 the first is behind (drawn before), -1 the
// first is in front, 0 no order (too little overlap, or equal depth). Sections: canvas | pair
// tests and their overlaps (SortableCanvasProximity.cpp).
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class Wall;
class Subsector;
class PsuedoWall;
class GenNode;

class SortableCanvas : public platform::core::Object {
public:
    static constexpr std::int32_t SC_WALL = 0;
    static constexpr std::int32_t SC_SUBS = 1;
    static constexpr std::int32_t SC_ROOT = 2;  // in front of every other canvas
    // Smallest overlap area, corner angle (one degree, radians) and share of an outline's own area
    // that can order a pair.
    static constexpr double SC_TINY = 0.00001;
    static constexpr double SC_TINY_ANGLE = 0.017453293;
    static constexpr double SC_TINYPCT = 0.01;

    SortableCanvas() = default;

    // ---- fields, in declaration order ----
    std::int32_t type = SC_WALL;
    // Held weakly: the wall, the subsector and the graph node each hold their canvas.
    std::weak_ptr<Wall> wall;
    std::weak_ptr<Subsector> subs;
    std::weak_ptr<GenNode> wallGraphNode;

    // ==== Canvas ====
    // A wall (subsector) canvas of w (s), linked both ways; a null argument changes nothing.
    void makeWall(const std::shared_ptr<Wall>& w);
    void makeSubs(const std::shared_ptr<Subsector>& s);
    void makeRoot() { type = SC_ROOT; }
    bool isWall() const { return type == SC_WALL; }
    bool isSubs() const { return type == SC_SUBS; }
    bool isRoot() const { return type == SC_ROOT; }
    // "Wall " + the wall's id, "Subs " + the id of the subsector's floor wall, else "INVALID!"
    // (also for a canvas whose wall, subsector or floor is gone).
    std::string string_id() const;

    // ==== Pair tests (SortableCanvasProximity.cpp) ====
    // By the two kinds: wall-wall, subsector-subsector, wall-subsector (negated, so that the two
    // orders of a pair always disagree), root against the rest; SC00 and 0 for any other pair.
    static std::int32_t proximityTest(const std::shared_ptr<SortableCanvas>& a, const std::shared_ptr<SortableCanvas>& b);
    // Screen quadrilaterals clipped, the overlap at least SC_TINYPCT of each, compared at the mean
    // of its corners.
    static std::int32_t wallProximityTest(const std::shared_ptr<Wall>& a, const std::shared_ptr<Wall>& b);
    // The wall's point behind the overlap's centroid, dropped onto the floor's plane: beyond the
    // floor's far edges (a parameter above 1) the wall is drawn after the subsector.
    static std::int32_t wallSubsProximityTest(const std::shared_ptr<Wall>& w, const std::shared_ptr<Subsector>& s);
    // The screen hexagons clipped, then the first pair of pseudo-walls that gives an order.
    static std::int32_t subsProximityTest(const std::shared_ptr<Subsector>& a, const std::shared_ptr<Subsector>& b);
    static std::int32_t psuedoWallProximityTest(const std::shared_ptr<PsuedoWall>& p, const std::shared_ptr<PsuedoWall>& q);

    // Overlap areas for diagnostics, by the same dispatch (SC01 where proximityTest has SC00).
    static double proximityOverlap(const std::shared_ptr<SortableCanvas>& a, const std::shared_ptr<SortableCanvas>& b);
    // Also traces the two quadrilaterals, the overlap and its corner angles when it has 3 corners.
    static double wallProximityOverlap(const std::shared_ptr<Wall>& a, const std::shared_ptr<Wall>& b);
    static double wallSubsProximityOverlap(const std::shared_ptr<Wall>& w, const std::shared_ptr<Subsector>& s);
    static double subsProximityOverlap(const std::shared_ptr<Subsector>& a, const std::shared_ptr<Subsector>& b);

    // The same tests on references, for the renderer's pair loop.
    static std::int32_t wallTest(const Wall& a, const Wall& b);
    static std::int32_t wallSubsTest(const Wall& w, const Subsector& s);
    static std::int32_t subsTest(const Subsector& a, const Subsector& b);
    static std::int32_t psuedoWallTest(const PsuedoWall& p, const PsuedoWall& q);
};
