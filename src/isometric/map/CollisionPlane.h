// One collision polygon of a map cell: a wall, which the planar movement of isometric actors
// treats as the ground segment wall_u-wall_v, or a floor. Built by the map-cell geometry while a
// map loads and kept in the cell's `collisionPlanes`.
#pragma once

#include "platform/core/Object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VGraphNode;
class VPoint2D;
class VPoint3D;

class CollisionPlane : public platform::core::Object {
public:
    static constexpr std::int32_t COLLISIONPLANE_TYPE_WALL = 0;
    static constexpr std::int32_t COLLISIONPLANE_TYPE_FLOOR = 1;

    struct End {
        double x = 0;
        double y = 0;
    };

    explicit CollisionPlane(const std::shared_ptr<VGraphNode>& owner = nullptr);
    CollisionPlane(const CollisionPlane& other);
    CollisionPlane& operator=(const CollisionPlane& other);
    ~CollisionPlane() override;

    std::weak_ptr<VGraphNode> owner;  // the cell (it owns its planes)
    std::int32_t type = COLLISIONPLANE_TYPE_WALL;
    double floor_h = 0;
    double nx = 0;
    double ny = 0;
    double nz = 0;

    void addVertex(double x, double y, double z);
    // The ground projections of the first and third corners become the wall's ends. With fewer
    // than three corners the type becomes a wall and the ends stay as they were (none for a new
    // plane): movement skips it.
    void makeWall();
    void makeFloor();
    // " (x,y,z)" per corner, numbers in the system's real-number form.
    std::string display() const;

    std::size_t vertexCount() const;
    // The corners by name, as a plain list of points. The points are made on the first read and
    // are the plane's own from then on: a point changed by name changes the plane's corner.
    std::vector<std::shared_ptr<VPoint3D>> vertexList() const;
    void setVertexList(const std::vector<std::shared_ptr<VPoint3D>>& list);
    // The wall's ends by name, null until makeWall gives them; made and kept as the corners are.
    std::shared_ptr<VPoint2D> wallU() const;
    std::shared_ptr<VPoint2D> wallV() const;
    void setWallU(const std::shared_ptr<VPoint2D>& p);
    void setWallV(const std::shared_ptr<VPoint2D>& p);
    // The wall segment the planar movement pushes against, without making points: false when
    // either end is missing.
    bool wallEnds(End& u, End& v) const;

private:
    // A map holds a hundred thousand of these: the corners and ends are plain numbers until a
    // reader by name asks for them as points (that is all the load's objects used to be made
    // of, four corners and two ends each).
    struct Corner {
        double x = 0;
        double y = 0;
        double z = 0;
    };
    struct Named {
        bool pointsMade = false;
        std::vector<std::shared_ptr<VPoint3D>> points;
        bool endsMade = false;
        std::shared_ptr<VPoint2D> u;
        std::shared_ptr<VPoint2D> v;
    };
    Named& points() const;  // the corners made points
    Named& ends() const;    // the ends made points

    std::array<Corner, 4> corners{};
    std::uint8_t cornerCount = 0;
    bool hasEnds = false;
    End u;
    End v;
    mutable std::unique_ptr<Named> named;  // null until a reader by name asks
};
