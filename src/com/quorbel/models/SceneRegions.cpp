// The physics records of a scene file: joint definitions, regions and terrain regions (polygons
// split into convex pieces of at most the library's corner count), terrain outlines. In simple
// collision no region shapes or outlines are built; regions get rectangular bounds instead.
#include "com/quorbel/models/Scene.h"

#include "com/quorbel/io/ShapeReader.h"
#include "com/quorbel/io/mbs/MbsCircle.h"
#include "com/quorbel/io/mbs/MbsHingeJoint.h"
#include "com/quorbel/io/mbs/MbsPolyRegion.h"
#include "com/quorbel/io/mbs/MbsRegion.h"
#include "com/quorbel/io/mbs/MbsSlidingJoint.h"
#include "com/quorbel/io/mbs/MbsStickJoint.h"
#include "com/quorbel/io/mbs/MbsTerrainRegion.h"
#include "com/quorbel/io/mbs/MbsWireframe.h"
#include "com/quorbel/utils/PolyDecompBayazit.h"
#include "mbs/io/MbsDynamicList.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace com::quorbel::models {

using platform::core::Dynamic;
using platform::geom::Point;

namespace {

// Turns physics records into definitions that the list readers collect, by ID for joints and
// regions and in order for outlines. A record that is refused is traced where the fault is found
// and comes back as null, which the list readers leave out. Regions and terrain regions are built
// through shared fields: the reader sets shapeList, currW and currH, then addPolygonPieces splits
// the polygon and addPolygonRegion appends the shapes of each piece to shapeList. Only one region
// can therefore be read at a time.
constexpr const char* SCENE_REGIONS_CLASS = "Scene";

// Infinities fail as well as NaN. Callers test this before comparing ranges, because a comparison
// such as NaN < 0 is false and would let the value through.
bool allFinite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// Text for the trace, in the form "[(x0,y0),(x1,y1)]"; an empty list gives "[]".
std::string pointsText(const std::vector<Point>& points) {
    std::string out = "[";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i) out += ",";
        out += "(";
        out += Dynamic(points[i].x).toString();
        out += ",";
        out += Dynamic(points[i].y).toString();
        out += ")";
    }
    return out + "]";
}

}  // namespace

Dynamic Scene::readJoints(::mbs::io::MbsDynamicList& list) {
    Dynamic out = Dynamic::intMap();
    for (int i = 0, n = list.length(); i < n; ++i) {
        auto record = list.readObject().getObjectAs<::mbs::core::MbsObject>();
        if (!record) {
            TRACE_CLASS(SCENE_REGIONS_CLASS,
                        fileId() + ": joint entry " + std::to_string(i) + " is not a record; skipped");
            continue;
        }
        // A null definition was already traced by readJoint, so it is passed over silently here.
        if (auto def = readJoint(*record)) out.setKey(def->ID, def);
    }
    return out;
}

// Copies the fields common to all joints first, then those of the joint's kind, and checks the
// values before the definition is handed out. A refused joint leaves nothing behind, since the
// definition is local until it is returned.
std::shared_ptr<scene::JointDef> Scene::readJoint(::mbs::core::MbsObject& record) {
    auto* joint = dynamic_cast<io::mbs::MbsJoint*>(&record);
    if (!joint) {
        TRACE_CLASS(SCENE_REGIONS_CLASS, "Error: unsuppported joint type: " + record.getMbsType()->getName());
        return nullptr;
    }
    auto def = std::make_shared<scene::JointDef>();  // its kind set below
    def->ID = joint->getId();
    def->actor1 = joint->getActor1();
    def->actor2 = joint->getActor2();
    def->collideConnected = joint->getCollide();
    const std::string at = where("joint", def->ID);
    // Returns nullptr so that a branch can trace and leave in one statement; the null converts to
    // the method's shared pointer.
    auto refuse = [&](const std::string& why) {
        TRACE_CLASS(SCENE_REGIONS_CLASS, at + ": " + why + "; the joint is skipped");
        return nullptr;
    };
    if (auto* stick = dynamic_cast<io::mbs::MbsStickJoint*>(joint)) {
        def->type = e_distanceJoint;
        def->dampingRatio = stick->getDamping();
        def->frequencyHz = stick->getFrequency();
        if (!allFinite({def->dampingRatio, def->frequencyHz})) return refuse("a damping or frequency that is not a number");
        // Zero is accepted for both; only negative values are refused.
        if (def->dampingRatio < 0 || def->frequencyHz < 0) {
            return refuse("damping " + std::to_string(def->dampingRatio) + " and frequency " +
                          std::to_string(def->frequencyHz) + " (expected 0 or more)");
        }
    } else if (auto* hinge = dynamic_cast<io::mbs::MbsHingeJoint*>(joint)) {
        // The angles, torque and speed are stored as the record gives them, with no change of unit
        // here.
        def->type = e_revoluteJoint;
        def->enableLimit = hinge->getLimit();
        def->enableMotor = hinge->getMotor();
        def->lowerAngle = hinge->getLower();
        def->upperAngle = hinge->getUpper();
        def->maxMotorTorque = hinge->getTorque();
        def->motorSpeed = hinge->getSpeed();
        if (!allFinite({def->lowerAngle, def->upperAngle, def->maxMotorTorque, def->motorSpeed})) {
            return refuse("a limit, torque or speed that is not a number");
        }
    } else if (auto* slide = dynamic_cast<io::mbs::MbsSlidingJoint*>(joint)) {
        // A sliding joint becomes the physics library's wheel joint, so its limits are distances
        // along an axis instead of angles.
        def->type = e_wheelJoint;
        def->enableLimit = slide->getLimit();
        def->enableMotor = slide->getMotor();
        def->lowerTranslation = slide->getLower();
        def->upperTranslation = slide->getUpper();
        def->maxMotorForce = slide->getForce();
        def->motorSpeed = slide->getSpeed();
        const double ax = slide->getX(), ay = slide->getY();
        if (!allFinite({def->lowerTranslation, def->upperTranslation, def->maxMotorForce, def->motorSpeed, ax, ay})) {
            return refuse("a limit, force, speed or axis that is not a number");
        }
        // The axis is stored without being normalised, so (3, 4) stays a vector of length 5; only
        // a vector without direction is refused.
        if (ax == 0 && ay == 0) return refuse("the axis (0, 0) has no direction");
        def->localAxisA.Set(static_cast<float>(ax), static_cast<float>(ay));
    } else {
        // Reached by a record that is a joint but none of the three kinds above.
        TRACE_CLASS(SCENE_REGIONS_CLASS, "Error: unsuppported joint type: " + record.getMbsType()->getName());
        return nullptr;
    }
    // The limits stand in different fields by kind: angles for a hinge, translations otherwise. A
    // stick joint sets none of them in its branch, so it is judged by the definition's defaults.
    const bool hinge = def->type == e_revoluteJoint;
    const double lower = hinge ? def->lowerAngle : def->lowerTranslation;
    const double upper = hinge ? def->upperAngle : def->upperTranslation;
    // The order matters only while the limit is on. Limits of 10 and 10 pass, 10 and 5 are
    // refused, and with the limit off 10 and 5 pass too.
    if (def->enableLimit && lower > upper) {
        return refuse("the lower limit " + std::to_string(lower) + " is above the upper " + std::to_string(upper));
    }
    return def;
}

// Needs shapeList, currW and currH set for the region being read. `at` names the region in the
// trace.
void Scene::addPolygonPieces(const std::vector<Point>& points, const std::string& at) {
    utils::PolyDecompBayazit decomp(points);
    bool any = false;
    // The callback runs once for each convex piece. If it never runs, `any` stays false and
    // shapeList stays empty, but the caller still makes its definition.
    decomp.decompose([&](const utils::PolyDecompBayazit::Piece& piece) {
        any = true;
        addPolygonRegion(piece.points);
    });
    if (!any) {
        TRACE_CLASS(SCENE_REGIONS_CLASS, at + ": a polygon of " + std::to_string(points.size()) +
                                             " points with fewer than 3 distinct corners or no area; it has no shape");
    }
}

// One piece may give several shapes, and all of them are appended to the list of the current
// region.
void Scene::addPolygonRegion(const std::vector<Point>& piece) {
    TRACE_CLASS(SCENE_REGIONS_CLASS, "THE POLY: " + pointsText(piece));
    TRACE_CLASS(SCENE_REGIONS_CLASS, Dynamic(currW).toString() + ", " + Dynamic(currH).toString());
    // The size loses its fraction on the way to int: a width of 31.9 is passed as 31.
    for (auto& shape : io::ShapeReader::createPolygon("MbsPolyRegion", piece, static_cast<int>(currW),
                                                      static_cast<int>(currH), fileId())) {
        shapeList->push_back(shape);
    }
}

// Terrain pieces are treated just like region pieces; shapeList and the size then belong to the
// terrain region being read.
void Scene::addPolygonTerrain(const std::vector<Point>& piece) { addPolygonRegion(piece); }

Dynamic Scene::readRegions(::mbs::io::MbsRecordList<io::mbs::MbsRegion>& list) {
    Dynamic out = Dynamic::intMap();
    for (auto* region : list) {
        // readRegion has traced the reason for a null, so the region is simply left out of the
        // map.
        if (auto def = readRegion(*region)) out.setKey(def->ID, def);
    }
    return out;
}

// The position goes into the definition in the record's own units, unlike that of a terrain
// region, which is converted. A circle's radius is converted when its shape is built.
std::shared_ptr<scene::RegionDef> Scene::readRegion(io::mbs::MbsRegion& record) {
    const std::int32_t id = record.getId();
    const std::string name = record.getName();
    const double x = record.getX();
    const double y = record.getY();
    const std::string at = where("region", id);
    // A new list for every region: the previous definition was given the old one, and clearing
    // that instead would empty its shapes.
    shapeList = std::make_shared<scene::ShapeList::element_type>();
    auto shape = record.getShape();
    const bool simple = Engine::state().NO_PHYSICS;
    if (auto polygon = shape.getObjectAs<io::mbs::MbsPolyRegion>()) {
        // The size must be stored before the polygon is split, since addPolygonRegion takes it
        // from these fields.
        currW = polygon->getWidth();
        currH = polygon->getHeight();
        if (simple) {
            if (currW < 0 || currH < 0) {
                TRACE_CLASS(SCENE_REGIONS_CLASS, at + ": a size of " + Dynamic(currW).toString() + " x " +
                                                     Dynamic(currH).toString() +
                                                     " (expected 0 or more); the region is skipped");
                return nullptr;
            }
            // In simple collision shapeList is handed over empty and the rectangle, starting at
            // (0, 0), carries the region's extent.
            return std::make_shared<scene::RegionDef>(shapeList, id, name, x, y, 0,
                                                      platform::geom::Rectangle(0, 0, currW, currH));
        }
        addPolygonPieces(io::ShapeReader::readPoints(polygon->getPoints()), at);
        // A polygon that gave no pieces still becomes a region, one with an empty shape list.
        return std::make_shared<scene::RegionDef>(shapeList, id, name, x, y);
    }
    if (auto circle = shape.getObjectAs<io::mbs::MbsCircle>()) {
        const double radius = circle->getRadius();
        // Written as a negated condition so that NaN is refused along with zero, negative and
        // infinite radii.
        if (!(std::isfinite(radius) && radius > 0)) {
            TRACE_CLASS(SCENE_REGIONS_CLASS, at + ": a circle of radius " + Dynamic(radius).toString() +
                                                 " (expected more than 0); the region is skipped");
            return nullptr;
        }
        if (simple) {
            // The bounds are the square around the circle: a radius of 16 gives 32 x 32.
            return std::make_shared<scene::RegionDef>(shapeList, id, name, x, y, 0,
                                                      platform::geom::Rectangle(0, 0, 2 * radius, 2 * radius));
        }
        // Only the radius is set; the physics library starts a circle shape with its centre at (0,
        // 0).
        auto c = std::make_shared<b2CircleShape>();
        c->m_radius = static_cast<float>(Engine::toPhysicalUnits(radius));
        shapeList->push_back(c);
        return std::make_shared<scene::RegionDef>(shapeList, id, name, x, y);
    }
    TRACE_CLASS(SCENE_REGIONS_CLASS,
                at + ": the shape is neither a polygon region nor a circle; the region is skipped");
    return nullptr;
}

Dynamic Scene::readTerrainRegions(::mbs::io::MbsRecordList<io::mbs::MbsTerrainRegion>& list) {
    Dynamic out = Dynamic::intMap();
    for (auto* region : list) {
        if (auto def = readTerrainRegion(*region)) out.setKey(def->ID, def);
    }
    return out;
}

// Follows readRegion, but converts the position to physical units and adds a group and a colour.
// It does not look at NO_PHYSICS, so shapes are built in either mode.
std::shared_ptr<scene::TerrainDef> Scene::readTerrainRegion(io::mbs::MbsTerrainRegion& record) {
    const std::int32_t id = record.getId();
    const std::string name = record.getName();
    const double x = Engine::toPhysicalUnits(record.getX());
    const double y = Engine::toPhysicalUnits(record.getY());
    const std::int32_t groupID = record.getGroupID();
    const std::int32_t color = record.getColor();
    const std::string at = where("terrain region", id);
    // Replaces the list of the region read before, which stays with that region's definition.
    shapeList = std::make_shared<scene::ShapeList::element_type>();
    auto shape = record.getShape();
    if (auto polygon = shape.getObjectAs<io::mbs::MbsPolyRegion>()) {
        currW = polygon->getWidth();
        currH = polygon->getHeight();
        // Fills shapeList through the fields set just above; the definition made next receives
        // that list, even if it is empty.
        addPolygonPieces(io::ShapeReader::readPoints(polygon->getPoints()), at);
        return std::make_shared<scene::TerrainDef>(shapeList, id, name, x, y, groupID, color);
    }
    if (auto circle = shape.getObjectAs<io::mbs::MbsCircle>()) {
        const double radius = circle->getRadius();
        if (!(std::isfinite(radius) && radius > 0)) {
            TRACE_CLASS(SCENE_REGIONS_CLASS, at + ": a circle of radius " + Dynamic(radius).toString() +
                                                 " (expected more than 0); the terrain region is skipped");
            return nullptr;
        }
        // The shape carries the radius alone; the place of the circle is in the x and y given to
        // the definition.
        auto c = std::make_shared<b2CircleShape>();
        c->m_radius = static_cast<float>(Engine::toPhysicalUnits(radius));
        shapeList->push_back(c);
        return std::make_shared<scene::TerrainDef>(shapeList, id, name, x, y, groupID, color);
    }
    TRACE_CLASS(SCENE_REGIONS_CLASS,
                at + ": the shape is neither a polygon region nor a circle; the terrain region is skipped");
    return nullptr;
}

// Unlike the maps above, the result is an array in the order of the records. In simple collision
// it returns empty before any record is read.
Dynamic Scene::readWireframes(::mbs::io::MbsRecordList<io::mbs::MbsWireframe>& list) {
    Dynamic out = Dynamic::array();
    if (Engine::state().NO_PHYSICS) return out;
    for (int i = 0, n = list.length(); i < n; ++i) {
        // Moves on to the next record, so it must run exactly once per turn, also for an outline
        // that is skipped below.
        auto* w = list.getNextObject();
        auto& position = w->getPosition();
        const double x = position.getX(), y = position.getY();
        const std::string at = fileId() + ": terrain outline " + std::to_string(i);
        if (!allFinite({x, y})) {
            TRACE_CLASS(SCENE_REGIONS_CLASS, at + ": a position that is not a number; the outline is skipped");
            continue;
        }
        auto outline = io::ShapeReader::createWireframe(io::ShapeReader::readPoints(w->getPoints()), at);
        // Only the edges are moved out of the outline; its width and height are still read on the
        // next line.
        auto edges = std::make_shared<scene::ShapeList::element_type>(std::move(outline.edges));
        // Skipped outlines leave no gap: if record 1 is refused, record 2 lands at index 1. The
        // number in the traces is the record's, not the index in this array.
        out.push(std::make_shared<scene::Wireframe>(x, y, outline.width, outline.height, edges));
    }
    return out;
}

}  // namespace com::quorbel::models
