// A wall of a sector: a flat parallelogram of coplanar wall planes of neighbouring cells, drawn,
// depth-ordered and lit as one unit (floors are walls too). The class also serves as a wall group
// (the planes a sector gathers before cutting them into walls) and as the wall of a sprite plane.
// Built by the sector's wall build; outlined here; drawn through its faces; lit from private copies
// of the lights that reach it, each carrying the shadows the sector's other walls cast on it.
//
// Sections and files: data, outline and mappings (Wall.cpp) | face assembly (WallFaces.cpp) |
// lights and shadow casting (WallLights.cpp). Main thread only.
//
// Wall parameters: a point of the plane is V0 + s (V1 - V0) + t (V3 - V0); the wall is the unit
// square. Screen positions are whole pixels of the sector bitmap (SectorRenderer.bitmapX/Y).
#pragma once

#include "platform/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Sector;
class Subsector;
class VGraph;
class WallIndexData;
class WallFace;
class WallPlane;
class VLight;
class Shadow;
class SpritePlaneInstance;
class SortableCanvas;

class Wall : public platform::core::Object {
public:
    explicit Wall(const std::shared_ptr<Sector>& sector = nullptr);

    static constexpr double SH_TOLERANCE_MIN = 0.001;
    static constexpr double SH_TOLERANCE_MAX = 0.999;

    // What a re-cast reuses instead of allocating (WallLights.cpp). Main thread only.
    struct State {
        // Light copies and shadows that nothing holds any more, blank, for the next re-cast of
        // any wall; during a wall's re-cast its own old copies lie on top, from wallSparesFrom.
        std::vector<std::shared_ptr<VLight>> spareLights;
        std::vector<std::shared_ptr<Shadow>> spareShadows;
        std::size_t wallSparesFrom = 0;
        // Shadows made so far: the spare pool keeps room for all of them, so that sparing one
        // never allocates, however the shadows in use rise and fall from frame to frame.
        std::size_t shadowsMade = 0;
    };
    static State& state();
    static void resetStatics();

    // ---- fields (in declaration order) ----
    // A wall group's partition graph (its faces' nodes, coloured by rectangle): made on first
    // read by name, since the load cuts its groups into walls without one.
    std::shared_ptr<VGraph> graph;
    std::vector<std::shared_ptr<WallPlane>> wallPlanes;
    std::weak_ptr<WallIndexData> index;  // the sector owns its records
    std::int32_t nodeType = 0;
    // Absent until the first reset.
    std::optional<std::vector<std::shared_ptr<WallFace>>> wallFaces;
    std::weak_ptr<Subsector> subsector;  // of a floor wall; the sector owns its subsectors
    std::int32_t stackPosition = -1;
    std::vector<std::shared_ptr<VLight>> illuminatedBy;
    std::vector<std::shared_ptr<SpritePlaneInstance>> spritePlanes;
    bool isCurrent = false;
    std::int32_t drawStackPosition = -1;
    // Corner 0; corner 1 ends the s axis, corner 3 the t axis, corner 2 is opposite corner 0.
    double v0_x = 0, v0_y = 0, v0_z = 0;
    double v1_x = 0, v1_y = 0, v1_z = 0;
    double v2_x = 0, v2_y = 0, v2_z = 0;
    double v3_x = 0, v3_y = 0, v3_z = 0;
    double center_x = 0, center_y = 0, center_z = 0;
    double nx = 0, ny = 0, nz = 0;
    std::int32_t id = -1;
    std::int32_t s0_x = 0, s0_y = 0, s1_x = 0, s1_y = 0, s2_x = 0, s2_y = 0, s3_x = 0, s3_y = 0;
    std::int32_t b0_x = 0, b0_y = 0, b1_x = 0, b1_y = 0;
    double d = 0;
    double gb1_x = 0, gb1_y = 0, gb1_z = 0, gb2_x = 0, gb2_y = 0, gb2_z = 0;
    double q1 = 0, q2 = 0;
    double px0 = 0, py0 = 0, px1 = 0, py1 = 0, px2 = 0, py2 = 0, px3 = 0, py3 = 0;
    double pb1_x = 0, pb1_y = 0, pb2_x = 0, pb2_y = 0;
    std::int32_t origin_x = 0, origin_y = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t tx = 0, ty = 0;
    std::int32_t maxX = 0, maxY = 0;
    std::int32_t width = 0, height = 0;
    std::shared_ptr<SortableCanvas> sc;
    std::int32_t layerIndex = -1;
    bool visible = false;
    bool faces_player = false;
    bool no_cast = false;
    bool no_redraw = false;
    bool shadow_blocker = false;
    std::weak_ptr<Sector> sector;  // the sector owns its walls
    bool solid_wall = true;
    double average_light = 0;
    bool isSPWall = false;
    std::shared_ptr<SpritePlaneInstance> spritePlane;
    std::int32_t sr_layer = 0;
    double ds = 0, dt = 0;
    bool actor_shadows = false;

    // Set when "wallPlanes" is written null by name (the list then reads null and counts empty).
    bool wallPlanesAbsent = false;

    // ==== Outline and mappings (Wall.cpp) ====
    // The outline from wallPlanes: corners, centre, facing, flags, screen box and basis, the
    // parameter fields. WA00 when the list was written null by name, WA01 when it is empty; both
    // change nothing. Flags are only ever raised; geometry is assigned anew.
    void setVertices();
    // The screen geometry of a sprite-plane wall from the corners already stored in it.
    void setVertices2();
    double reverse_s(double sx, double sy) const;
    double reverse_t(double sx, double sy) const;
    static double reverse_s2(double sx, double sy, double q1, double b1_x, double b1_y, double d);
    static double reverse_t2(double sx, double sy, double q2, double b0_x, double b0_y, double d);
    double reverseProjectionX(double s, double t) const;
    double reverseProjectionY(double s, double t) const;
    double reverseProjectionZ(double s, double t) const;
    bool isFloorType() const;
    bool psuedoFloor() const;
    // Deprecated: traces "getLayer( ) deprecated" and gives -1.
    std::int32_t getLayer() const;

    // The parameters (s, t) of P in the frame A0, A1, A3 (P = (1 - s - t) A0 + s A1 + t A3): 3 x 3
    // Cramer with 0.1 added on each axis where the three corners are all 0. A frame through the
    // grid origin outside the coordinate planes (zero determinant) is solved in 2-D on the two
    // axes left when the frame normal's largest component is dropped; a degenerate frame gives NaN.
    static void parameterSolve(const double a0[3], const double a1[3], const double a3[3], const double p[3],
                               double& s, double& t);
    // The same solve with the frame's own work (its shift, determinant and test) done once, for
    // many points in one frame; the results are parameterSolve's to the bit.
    class ParameterFrame {
    public:
        ParameterFrame(const double a0[3], const double a1[3], const double a3[3]);
        void solve(const double p[3], double& s, double& t) const;

    private:
        double A0[3], A1[3], A3[3], shift[3];
        double D = 0;
        bool cramer = false;
        double e1[3], e3[3];
        int u = 0, v = 0;
        double det2 = 0;
    };

    // ==== Face assembly (WallFaces.cpp) ====
    // wallFaces := one new face holding every wall plane, its geometry computed.
    void reset();
    std::shared_ptr<WallFace> addWallFace();
    // Member always; WA02 for a plane without a tile plane; otherwise solid_dark and nodeRCLSum.
    void addWallPlanetoWallFace(const std::shared_ptr<WallFace>& face, const std::shared_ptr<WallPlane>& plane);
    void finalizeWallFace(const std::shared_ptr<WallFace>& face);
    void finalizeWallFace2(const std::shared_ptr<WallFace>& face);
    void drawGeneralTP();
    void drawWall();
    void pushSpritePlane(const std::shared_ptr<SpritePlaneInstance>& instance);

    // ==== Lights and shadow casting (WallLights.cpp) ====
    void castShadows();
    void reCastShadows();
    void castActorShadows();
    void addLight(const std::shared_ptr<VLight>& light, std::vector<std::shared_ptr<VLight>>& list);
    // The first occurrence by identity.
    void removeLight(const std::shared_ptr<VLight>& light, std::vector<std::shared_ptr<VLight>>& list);
    // A hook: does nothing.
    void updateLights(const std::vector<std::shared_ptr<VLight>>& list);
    // Light count over draw count of the faces; 0 (stored) when nothing was drawn.
    double computeAverageLight();
    // The shadow of the quadrilateral P0..P3 from the light onto this wall, stored in the light's
    // shadows (permanent) or temp_shadows; false when there is none.
    bool castLightAgainstWall(const std::shared_ptr<VLight>& light, const std::shared_ptr<Wall>& caster, bool permanent,
                              double p0x, double p0y, double p0z, double p1x, double p1y, double p1z, double p2x,
                              double p2y, double p2z, double p3x, double p3y, double p3z, bool blur = false,
                              double blurX = 0, double blurY = 0, double blurZ = 0);
    // What a cast onto this wall reads of the wall alone, taken once for the many casters of one
    // light: its corners and normal as they were when it was taken.
    struct Receiver {
        double n[3];
        double W[4][3];
        // The corners moved off the grid origin along each axis all three lie on it at 0, and that
        // move; their determinant, and whether it is far enough from 0 to divide by.
        double Ws[4][3];
        double shift[3];
        double D;
        bool byDeterminant;
        double nW0;  // n . W[0]
    };
    Receiver receiver() const;
    // castLightAgainstWall onto the wall as `r` found it (which must still hold), in the same
    // operations: the same shadow, or none.
    bool castLightAgainstWall(const Receiver& r, const std::shared_ptr<VLight>& light,
                              const std::shared_ptr<Wall>& caster, bool permanent, double p0x, double p0y, double p0z,
                              double p1x, double p1y, double p1z, double p2x, double p2y, double p2z, double p3x,
                              double p3y, double p3z, bool blur = false, double blurX = 0, double blurY = 0,
                              double blurZ = 0);
    // The normal the facing test of this wall uses: that of the statue cell's floor plane (index 4)
    // when the first wall plane's cell is a statue with five planes or more, else the wall's own.
    void lightingNormal(double& x, double& y, double& z) const;
    // The light reaches the wall: (light - V0) . lightingNormal > 0.
    bool facesLight(const VLight& light) const;
};
