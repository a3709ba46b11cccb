/*
 * Answers what a cell's type and tile allow, runs its active actions, and registers the cell for
 * access by name. Access by name takes one of several routes: plain fields, weak links, search
 * values that are fetched from wherever the last search left them, and noted fields whose write
 * also reports a change. Those reports matter because the cell-graph search and the in-sector
 * search work on copies of coordinates, links and grid positions. The destructor reports to both
 * for the same reason. C++ code that assigns such a member directly goes past the noted route and
 * has to report the change itself.
 */
#include "isometric/map/VGraphNode.h"

#include "isometric/core/IsoFields.h"
#include "isometric/light/VLight.h"
#include "isometric/map/ActiveAction.h"
#include "isometric/map/CollisionPlane.h"
#include "isometric/map/Doorway.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Subsector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/map/WallPlane.h"
#include "isometric/nav/GAStar.h"
#include "isometric/nav/GenNode.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraph.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "platform/core/ClassBuilder.h"

// Takes only the graph coordinates and a weak link to the map. The grid position stays 0 and the
// type NODE_TYPE_NONE until the caller or a builder sets them.
VGraphNode::VGraphNode(std::int32_t r, std::int32_t c, const std::shared_ptr<MapNode>& map) : r(r), c(c), map(map) {}

// Links to a freed cell read as none: the searches' copies must not follow them.
// The in-sector search's copies hold the grid positions of the cells their nodes name.
VGraphNode::~VGraphNode() {
    VGraph::linksChanged();
    GAStar::linksChanged();
}

// Backs nodeIsFlyable as well as isOccupiable. AIR is the one type that separates it from
// isFloorType: type 3 can be flown through but not walked on. Windows, doors and water give false.
bool VGraphNode::isOccupiableType(std::int32_t type) {
    return type == NODE_TYPE_FLOOR || type == NODE_TYPE_AIR || type == NODE_TYPE_STAIRS;
}

bool VGraphNode::isFloorType(std::int32_t type) { return type == NODE_TYPE_FLOOR || type == NODE_TYPE_STAIRS; }

// Differs from isFloorType by type 4 alone: STAIRS is true there and false here.
bool VGraphNode::isSolidFloorType(std::int32_t type) { return type == NODE_TYPE_FLOOR; }

// Sight follows the occupiable rule, so a type added to isOccupiableType also lets sight pass.
// Window types 5 and 6 are not among them and give false.
bool VGraphNode::isSeeThrough(std::int32_t type, const platform::core::Dynamic&) { return isOccupiableType(type); }

// The tile test has to come first, as it keeps the flag from being read through a null pointer.
// Note that the default for a missing tile is the opposite of psuedoFloor's: true here, false
// there.
bool VGraphNode::noEnter() const { return !tile || tile->noEnterFlag; }

bool VGraphNode::psuedoFloor() const { return tile && tile->psuedoFloor; }

void VGraphNode::update() {
    // The size is read again before each action, so one appended by a step runs in this call;
    // the action is held while it runs in case its step drops it from the list.
    for (std::size_t i = 0; i < activeActions.size(); ++i) {
        // Fetched by index each time: an append may move the list's storage, which would leave an
        // iterator or a reference dangling.
        const auto a = activeActions[i];
        // Null entries are passed over and stay in the list.
        if (a) a->do_action();
    }
}

namespace {

// The cell argument is there only to fit the `after` pointer of notedField. The calls are static,
// so a change is reported for all graphs and not for this cell's alone.
void linksChanged(VGraphNode&) { VGraph::linksChanged(); }
void gridChanged(VGraphNode&) { GAStar::linksChanged(); }

// A field reached by name whose write also tells the cell graph: `after` runs on the cell.
template <class F>
void notedField(platform::core::ClassBuilder<VGraphNode>& c, const char* name, F VGraphNode::*member,
                void (*after)(VGraphNode&)) {
    // Both lambdas capture the member pointer and the callback by value, since they are called
    // long after this function has returned.
    c.classInfo().addField(
        name, [member](platform::core::Object& o) { return platform::core::toDynamic(static_cast<VGraphNode&>(o).*member); },
        [member, after](platform::core::Object& o, const platform::core::Dynamic& v) {
            auto& cell = static_cast<VGraphNode&>(o);
            cell.*member = platform::core::fromDynamic<F>(v);
            // Must follow the assignment, so that the change is reported once the new value is in
            // place. It also runs when the value written equals the old one.
            after(cell);
        });
}

// A working value of the search reached by name as the plain value.
template <class T, int Slot>
void searchField(platform::core::ClassBuilder<VGraphNode>& c, const char* name,
                 VGraphSearchField<T, Slot> VGraphNode::*member) {
    c.classInfo().addField(
        name,
        [member](platform::core::Object& o) {
            // value() chooses the source: the cell's own values, or what the last search or reset
            // of its graph left for it.
            return platform::core::toDynamic((static_cast<VGraphNode&>(o).*member).value());
        },
        [member](platform::core::Object& o, const platform::core::Dynamic& v) {
            // The assignment reads all four search values, replaces one and stores the set as the
            // cell's own. Writing g therefore keeps f, parent and activeConnection as they read
            // just before.
            static_cast<VGraphNode&>(o).*member = platform::core::fromDynamic<T>(v);
        });
}

}  // namespace

ORVINT_REGISTER_CLASS(VGraphNode, "VGraphNode", platform::core::Object) {
    // Paired with `names` by position, so a new type must go into the same place in both lists.
    // Static, because the registration is given the address of each entry.
    static const std::int32_t types[] = {VGraphNode::NODE_TYPE_NONE,     VGraphNode::NODE_TYPE_WALL,
                                         VGraphNode::NODE_TYPE_FLOOR,    VGraphNode::NODE_TYPE_AIR,
                                         VGraphNode::NODE_TYPE_STAIRS,   VGraphNode::NODE_TYPE_WINDOWXZ,
                                         VGraphNode::NODE_TYPE_WINDOWYZ, VGraphNode::NODE_TYPE_PILLAR,
                                         VGraphNode::NODE_TYPE_STATUE,   VGraphNode::NODE_TYPE_DOORXZ,
                                         VGraphNode::NODE_TYPE_DOORYZ,   VGraphNode::NODE_TYPE_FPILLAR,
                                         VGraphNode::NODE_TYPE_WATER};
    static const char* const names[] = {"NODE_TYPE_NONE",     "NODE_TYPE_WALL",   "NODE_TYPE_FLOOR",
                                        "NODE_TYPE_AIR",      "NODE_TYPE_STAIRS", "NODE_TYPE_WINDOWXZ",
                                        "NODE_TYPE_WINDOWYZ", "NODE_TYPE_PILLAR", "NODE_TYPE_STATUE",
                                        "NODE_TYPE_DOORXZ",   "NODE_TYPE_DOORYZ", "NODE_TYPE_FPILLAR",
                                        "NODE_TYPE_WATER"};
    // Only `types` bounds the loop; a shorter `names` would be read past its end.
    for (std::size_t i = 0; i < std::size(types); ++i) c.staticReadOnly(names[i], &types[i]);
    // Paired with `slotNames` by position, but the position is not the value: entry 6,
    // WP_FLOOR_TOPSIDE, holds 0, as does WP_PILLAR_NORTH. A slot number therefore has a meaning
    // only together with the cell's type.
    static const std::int32_t slots[] = {VGraphNode::WP_PILLAR_NORTH, VGraphNode::WP_PILLAR_EAST,
                                         VGraphNode::WP_PILLAR_SOUTH, VGraphNode::WP_PILLAR_WEST,
                                         VGraphNode::WP_PILLAR_UP,    VGraphNode::WP_PILLAR_DOWN,
                                         VGraphNode::WP_FLOOR_TOPSIDE, VGraphNode::WP_FLOOR_UNDERSIDE,
                                         VGraphNode::WP_WINDOWXZ_NORTH, VGraphNode::WP_WINDOWXZ_EAST,
                                         VGraphNode::WP_WINDOWXZ_SOUTH, VGraphNode::WP_WINDOWXZ_WEST,
                                         VGraphNode::WP_WINDOWXZ_UP,    VGraphNode::WP_WINDOWYZ_NORTH,
                                         VGraphNode::WP_WINDOWYZ_EAST,  VGraphNode::WP_WINDOWYZ_SOUTH,
                                         VGraphNode::WP_WINDOWYZ_WEST,  VGraphNode::WP_WINDOWYZ_UP};
    static const char* const slotNames[] = {"WP_PILLAR_NORTH", "WP_PILLAR_EAST", "WP_PILLAR_SOUTH",
                                            "WP_PILLAR_WEST",  "WP_PILLAR_UP",   "WP_PILLAR_DOWN",
                                            "WP_FLOOR_TOPSIDE", "WP_FLOOR_UNDERSIDE",
                                            "WP_WINDOWXZ_NORTH", "WP_WINDOWXZ_EAST", "WP_WINDOWXZ_SOUTH",
                                            "WP_WINDOWXZ_WEST", "WP_WINDOWXZ_UP", "WP_WINDOWYZ_NORTH",
                                            "WP_WINDOWYZ_EAST", "WP_WINDOWYZ_SOUTH", "WP_WINDOWYZ_WEST",
                                            "WP_WINDOWYZ_UP"};
    for (std::size_t i = 0; i < std::size(slots); ++i) c.staticReadOnly(slotNames[i], &slots[i]);
    c.constructor<std::int32_t, std::int32_t, std::shared_ptr<MapNode>>();
    // The compact copy sorts its cells by r and c and stores both for the estimate and the goal,
    // so a write has to make it stale.
    notedField(c, "r", &VGraphNode::r, linksChanged);
    notedField(c, "c", &VGraphNode::c, linksChanged);
    // The in-sector search's copies hold the grid position its map estimate reads.
    notedField(c, "gridr", &VGraphNode::gridr, gridChanged);
    notedField(c, "gridc", &VGraphNode::gridc, gridChanged);
    notedField(c, "gridl", &VGraphNode::gridl, gridChanged);
    // These are plain fields: VGraphIndex copies none of them, so writing one needs no report.
    c.field("drawX", &VGraphNode::drawX)
        .field("drawY", &VGraphNode::drawY)
        .field("name", &VGraphNode::name);
    // The map owns its cells, so an owning link back would form a cycle and neither would be
    // freed.
    isometric_fields::weakField(c, "map", &VGraphNode::map);
    // Writing nodeType by name changes the number alone, whereas the builders registered below
    // also append the cell's faces. The exception is makeAir, which sets the type and nothing
    // else.
    c.field("collisionPlanes", &VGraphNode::collisionPlanes)
        .field("wallPlanes", &VGraphNode::wallPlanes)
        .field("spritePlanes", &VGraphNode::spritePlanes)
        .field("light", &VGraphNode::light)
        .field("tile", &VGraphNode::tile)
        .field("nodeType", &VGraphNode::nodeType)
        .field("blockerFlag", &VGraphNode::blockerFlag)
        .field("walkFlag", &VGraphNode::walkFlag)
        .field("sectorType", &VGraphNode::sectorType)
        .field("sectorNum", &VGraphNode::sectorNum)
        .field("activeActions", &VGraphNode::activeActions)
        .field("xyPlane", &VGraphNode::xyPlane)
        .field("xzPlane", &VGraphNode::xzPlane)
        .field("yzPlane", &VGraphNode::yzPlane)
        .field("xy2Plane", &VGraphNode::xy2Plane)
        .field("xz2Plane", &VGraphNode::xz2Plane)
        .field("yz2Plane", &VGraphNode::yz2Plane)
        .field("noCastXY", &VGraphNode::noCastXY)
        .field("noCastXZ", &VGraphNode::noCastXZ)
        .field("noCastYZ", &VGraphNode::noCastYZ)
        .field("noCastXY2", &VGraphNode::noCastXY2)
        .field("noCastXZ2", &VGraphNode::noCastXZ2)
        .field("noCastYZ2", &VGraphNode::noCastYZ2)
        .field("invisible", &VGraphNode::invisible)
        .field("partial", &VGraphNode::partial)
        .field("halfpillar", &VGraphNode::halfpillar)
        .field("shadow_blocker", &VGraphNode::shadow_blocker)
        .field("color", &VGraphNode::color)
        .method("update", &VGraphNode::update)
        .method("makeAir", &VGraphNode::makeAir)
        .method("makeFloor", &VGraphNode::makeFloor)
        .method("makePillar", &VGraphNode::makePillar)
        .method("makeStairs", &VGraphNode::makeStairs)
        .method("makeWindowXZ", &VGraphNode::makeWindowXZ)
        .method("makeWindowYZ", &VGraphNode::makeWindowYZ)
        .method("makeStatue", &VGraphNode::makeStatue)
        .method("makeDoorXZ", &VGraphNode::makeDoorXZ)
        .method("makeDoorYZ", &VGraphNode::makeDoorYZ)
        .method("makeFractionPillar", &VGraphNode::makeFractionPillar)
        .method("makeWater2", &VGraphNode::makeWater2)
        .method("makeWater", &VGraphNode::makeWater)
;
    // The edges of the compact copy are read from this list, so replacing it by name must be
    // reported.
    notedField(c, "connections", &VGraphNode::connections, linksChanged);
    // VGraphIndex never reads `dconnections`, which is why this list, unlike `connections`, is a
    // plain field.
    c.field("dconnections", &VGraphNode::dconnections)
        .field("floorDoorway", &VGraphNode::floorDoorway)
        .field("airDoorway", &VGraphNode::airDoorway)
        .field("inSectorGraphNode", &VGraphNode::inSectorGraphNode)
        .method("nodeIsWalkable", &VGraphNode::nodeIsWalkable)
        .method("nodeIsFlyable", &VGraphNode::nodeIsFlyable)
        .method("isOccupiable", &VGraphNode::isOccupiable)
        .method("noEnter", &VGraphNode::noEnter)
        .method("psuedoFloor", &VGraphNode::psuedoFloor)
;
    // The search values are objects that refer back to their cell, so they need this route, which
    // hands out and takes in the plain value.
    searchField(c, "g", &VGraphNode::g);
    searchField(c, "f", &VGraphNode::f);
    searchField(c, "activeConnection", &VGraphNode::activeConnection);
    c.method("connectTo", &VGraphNode::connectTo)
        .method("getConnectionTo", &VGraphNode::getConnectionTo)
        .method("deleteConnectionTo", &VGraphNode::deleteConnectionTo)
        .method("destroy", &VGraphNode::destroy)
        .method("toArray", &VGraphNode::toArray);
    // Registered by hand because the parent is held weakly: the getter locks it, and a parent that
    // has been freed reads as null.
    c.classInfo().addField(
        "parent",
        [](platform::core::Object& o) { return platform::core::Dynamic(static_cast<VGraphNode&>(o).parent.lock()); },
        [](platform::core::Object& o, const platform::core::Dynamic& v) {
            // A value that is no cell clears the parent. As with the other search values, the
            // write makes all four the cell's own.
            static_cast<VGraphNode&>(o).parent = v.getObjectAs<VGraphNode>();
        });
    isometric_fields::weakField(c, "doorway", &VGraphNode::doorway);
    // By name the connection list is the cell's `dconnections`, the list the callers pass.
    c.rawMethod("metaConnectTo", [](VGraphNode& self, platform::core::DynamicArray& args) {
        // Argument 0 is the list the caller passes and is not looked at. The target is argument 1,
        // and null when the call is too short to have one.
        auto to = args.size() > 1 ? args[1].getObjectAs<VGraphNode>() : nullptr;
        // Arguments 2 and 3 are the cost and the kind: a call with (list, cell, 1.5, 2) asks for a
        // connection of cost 1.5 and kind 2. The cost stays a double, while the kind becomes a
        // 32-bit integer.
        VGraphNode::metaConnectTo(self.dconnections, to, isometric_fields::numberArg(args, 2),
                                  platform::core::truncTo<std::int32_t>(isometric_fields::numberArg(args, 3)));
        return platform::core::Dynamic();
    });
    // Arguments 1 and 2 are the target's row and column, so (list, 3, 2) asks for the first
    // connection to a cell at (3, 2), and null comes back when there is none.
    c.rawMethod("metaGetConnectionTo", [](VGraphNode& self, platform::core::DynamicArray& args) {
        return platform::core::Dynamic(VGraphNode::metaGetConnectionTo(
            self.dconnections, platform::core::truncTo<std::int32_t>(isometric_fields::numberArg(args, 1)),
            platform::core::truncTo<std::int32_t>(isometric_fields::numberArg(args, 2))));
    });
    // Works on `dconnections` alone, with the same argument places as the look-up; a connection to
    // the same cell in `connections` stays.
    c.rawMethod("metaDeleteConnectionTo", [](VGraphNode& self, platform::core::DynamicArray& args) {
        VGraphNode::metaDeleteConnectionTo(self.dconnections,
                                           platform::core::truncTo<std::int32_t>(isometric_fields::numberArg(args, 1)),
                                           platform::core::truncTo<std::int32_t>(isometric_fields::numberArg(args, 2)));
        return platform::core::Dynamic();
    });
    // Weak like the map link: a cell keeps neither its sector, its subsector nor its wall face
    // alive.
    isometric_fields::weakField(c, "sector", &VGraphNode::sector);
    isometric_fields::weakField(c, "subsector", &VGraphNode::subsector);
    isometric_fields::weakField(c, "wp", &VGraphNode::wp);
    // These take a type number and no cell, so a type can be tested before any cell has it. A
    // function pointer carries no default arguments, hence the list given with isSeeThrough.
    c.staticMethod("isOccupiableType", &VGraphNode::isOccupiableType)
        .staticMethod("isNeighboringType", &VGraphNode::isNeighboringType)
        .staticMethod("isWalkableDoorwayType", &VGraphNode::isWalkableDoorwayType)
        .staticMethod("isWindowType", &VGraphNode::isWindowType)
        .staticMethod("isFloorType", &VGraphNode::isFloorType)
        .staticMethod("isSolidFloorType", &VGraphNode::isSolidFloorType)
        .staticMethod("isSeeThrough", &VGraphNode::isSeeThrough, {0, platform::core::Dynamic()});
    // ---- map specials ----
    c.field("mapSpecials", &VGraphNode::mapSpecials)
        .method("addSpecial", &VGraphNode::addSpecial)
        .field("placeNodes", &VGraphNode::placeNodes)
        .method("addPlacement", &VGraphNode::addPlacement);
}
