/*
 * Stores a polygon's corners and its wall ends as plain numbers, and turns either set into shared
 * point objects the first time an accessor asks for them. From then on the points are the truth
 * and the numbers are no longer read, so each reader checks pointsMade or endsMade before choosing
 * its source. The two sets switch over independently. makeWall derives the ends from the corners
 * present at that moment, so corners have to be added before it, and later corner changes do not
 * move the ends.
 */
#include "isometric/map/CollisionPlane.h"

#include "isometric/core/IsoFields.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/geom/VPoint2D.h"
#include "isometric/geom/VPoint3D.h"
#include "platform/core/ClassBuilder.h"

using platform::core::numberToString;

CollisionPlane::CollisionPlane(const std::shared_ptr<VGraphNode>& owner) : owner(owner) {}

// A copy shares the points already made, as a copy of the lists of points would.
CollisionPlane::CollisionPlane(const CollisionPlane& other)
    : platform::core::Object(other),
      owner(other.owner),
      type(other.type),
      floor_h(other.floor_h),
      nx(other.nx),
      ny(other.ny),
      nz(other.nz),
      corners(other.corners),
      cornerCount(other.cornerCount),
      hasEnds(other.hasEnds),
      u(other.u),
      v(other.v),
      named(other.named ? std::make_unique<Named>(*other.named) : nullptr) {}

CollisionPlane& CollisionPlane::operator=(const CollisionPlane& other) {
    if (this == &other) return *this;
    owner = other.owner;
    type = other.type;
    floor_h = other.floor_h;
    nx = other.nx, ny = other.ny, nz = other.nz;
    corners = other.corners;
    cornerCount = other.cornerCount;
    hasEnds = other.hasEnds;
    u = other.u, v = other.v;
    // Duplicates the lists but not the points in them: moving a shared point shows in both planes,
    // while adding a corner to one leaves the other's list alone.
    named = other.named ? std::make_unique<Named>(*other.named) : nullptr;
    return *this;
}

CollisionPlane::~CollisionPlane() = default;

// Const because it changes only the mutable cache, not the polygon it describes.
CollisionPlane::Named& CollisionPlane::points() const {
    if (!named) named = std::make_unique<Named>();
    if (!named->pointsMade) {
        named->points.reserve(cornerCount);
        for (std::size_t k = 0; k < cornerCount; ++k) {
            named->points.push_back(std::make_shared<VPoint3D>(corners[k].x, corners[k].y, corners[k].z));
        }
        // A separate flag, since an empty list is a valid result for a plane without corners and
        // must not be rebuilt.
        named->pointsMade = true;
    }
    return *named;
}

CollisionPlane::Named& CollisionPlane::ends() const {
    if (!named) named = std::make_unique<Named>();
    if (!named->endsMade) {
        if (hasEnds) {
            named->u = std::make_shared<VPoint2D>(u.x, u.y);
            named->v = std::make_shared<VPoint2D>(v.x, v.y);
            named->u->endpoint = true;
            named->v->endpoint = true;
        }
        // Set even when there are no ends, so null pointers with this flag mean a plane without
        // ends, and one set later by name is kept.
        named->endsMade = true;
    }
    return *named;
}

void CollisionPlane::addVertex(double x, double y, double z) {
    // The array takes corners only while no points exist. A fifth corner finds it full, so
    // points() converts the first four and the fifth is appended to the list; after that the array
    // is out of use.
    if ((!named || !named->pointsMade) && cornerCount < corners.size()) {
        corners[cornerCount++] = {x, y, z};
        return;
    }
    points().points.push_back(std::make_shared<VPoint3D>(x, y, z));
}

std::size_t CollisionPlane::vertexCount() const {
    return named && named->pointsMade ? named->points.size() : cornerCount;
}

void CollisionPlane::makeWall() {
    type = COLLISIONPLANE_TYPE_WALL;
    End a, b;
    if (named && named->pointsMade) {
        const auto& list = named->points;
        // A list set by name can be short or hold nulls; only the two entries used here are
        // checked.
        if (list.size() < 3 || !list[0] || !list[2]) return;
        a = {list[0]->x, list[0]->y}, b = {list[2]->x, list[2]->y};
    } else {
        if (cornerCount < 3) return;
        // Corners (0,0,0), (4,0,0), (4,0,3), (0,0,3) give the ends (0,0) and (4,0): opposite
        // corners of an upright quad span its base.
        a = {corners[0].x, corners[0].y}, b = {corners[2].x, corners[2].y};
    }
    // The corners' ground points (VPoint3D::zFlatten), each a new end point.
    hasEnds = true;
    u = a, v = b;
    // Forgets ends already made, or wallEnds would go on returning the old segment. Points handed
    // out earlier keep their old values and no longer belong to the plane.
    if (named) named->endsMade = false, named->u = nullptr, named->v = nullptr;
}

// Leaves any ends in place, and wallEnds does not look at the type, so a caller that wants walls
// only has to test the type itself.
void CollisionPlane::makeFloor() { type = COLLISIONPLANE_TYPE_FLOOR; }

bool CollisionPlane::wallEnds(End& a, End& b) const {
    // Made ends come first because they may have been moved or replaced by name. On false, a and b
    // are left untouched.
    if (named && named->endsMade) {
        if (!named->u || !named->v) return false;
        a = {named->u->x, named->u->y}, b = {named->v->x, named->v->y};
        return true;
    }
    if (!hasEnds) return false;
    a = u, b = v;
    return true;
}

std::string CollisionPlane::display() const {
    std::string out;
    auto add = [&out](double x, double y, double z) {
        out += " (" + numberToString(x) + "," + numberToString(y) + "," + numberToString(z) + ")";
    };
    if (named && named->pointsMade) {
        for (const auto& p : named->points) {
            if (p) add(p->x, p->y, p->z);
        }
    } else {
        for (std::size_t k = 0; k < cornerCount; ++k) add(corners[k].x, corners[k].y, corners[k].z);
    }
    return out;
}

// The vector is a copy: pushing to it adds no corner, though the points in it are the plane's own.
std::vector<std::shared_ptr<VPoint3D>> CollisionPlane::vertexList() const { return points().points; }

void CollisionPlane::setVertexList(const std::vector<std::shared_ptr<VPoint3D>>& list) {
    // Calling points() first sets pointsMade, so the new list, of whatever length, replaces the
    // array as the source.
    auto& n = points();
    n.points.assign(list.begin(), list.end());
}

std::shared_ptr<VPoint2D> CollisionPlane::wallU() const { return ends().u; }
std::shared_ptr<VPoint2D> CollisionPlane::wallV() const { return ends().v; }
// ends() runs first so that the other end is carried over from the numbers before this one is
// replaced. The plane shares the given point, and null makes wallEnds return false.
void CollisionPlane::setWallU(const std::shared_ptr<VPoint2D>& p) { ends().u = p; }
void CollisionPlane::setWallV(const std::shared_ptr<VPoint2D>& p) { ends().v = p; }

ORVINT_REGISTER_CLASS(CollisionPlane, "CollisionPlane", platform::core::Object) {
    static const std::int32_t wall = CollisionPlane::COLLISIONPLANE_TYPE_WALL;
    static const std::int32_t floor = CollisionPlane::COLLISIONPLANE_TYPE_FLOOR;
    c.constructor<std::shared_ptr<VGraphNode>>();
    isometric_fields::weakField(c, "owner", &CollisionPlane::owner);
    c.field("type", &CollisionPlane::type)
        .property("vertices", &CollisionPlane::vertexList, &CollisionPlane::setVertexList)
        .property("wall_u", &CollisionPlane::wallU, &CollisionPlane::setWallU)
        .property("wall_v", &CollisionPlane::wallV, &CollisionPlane::setWallV)
        .field("floor_h", &CollisionPlane::floor_h)
        .field("nx", &CollisionPlane::nx)
        .field("ny", &CollisionPlane::ny)
        .field("nz", &CollisionPlane::nz)
        .method("addVertex", &CollisionPlane::addVertex)
        .method("makeWall", &CollisionPlane::makeWall)
        .method("makeFloor", &CollisionPlane::makeFloor)
        .method("display", &CollisionPlane::display)
        .staticReadOnly("COLLISIONPLANE_TYPE_WALL", &wall)
        .staticReadOnly("COLLISIONPLANE_TYPE_FLOOR", &floor);
}
