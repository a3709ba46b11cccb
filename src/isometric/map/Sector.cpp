/*
 * Runs the lighting passes over a sector's walls and binds the class by name. The full cast
 * discards the composed images before the walls cast; the re-cast takes one stamp of the casters
 * and hands it to each wall; the actor pass lets the walls cast first and then clears the actors'
 * flags. These passes share the `walls` list, visit it in index order and skip null entries. The
 * registration gives the two `sb_code` overloads a single name and picks one from the arguments.
 */
#include "isometric/map/Sector.h"

#include "isometric/actor/VActor.h"
#include "isometric/core/IsoFields.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallCasting.h"
#include "isometric/light/WindowGroup.h"
#include "isometric/map/Doorway.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/map/Neighbor.h"
#include "isometric/map/Subsector.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/WallIndexData.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "platform/core/ClassBuilder.h"
#include "platform/display/BitmapData.h"

// Ids arrive as doubles and lose their fraction toward zero: 7.9 becomes 7 and -7.9 becomes -7.
Sector::Sector(double id) : id(platform::core::truncTo<std::int32_t>(id)) {}

// By index, the length read afresh, rather than a copy of the list each frame: a wall's casting
// never adds or removes walls, and should something reached from it do so, no wall is read past
// the end.
void Sector::castShadows() {
    // The composed images were built from the walls' faces as lit before, so keeping them would
    // show a viewer the old lighting after this cast.
    dropComposedImages();
    for (std::size_t i = 0; i < walls.size(); ++i) {
        // `w` is a counted copy, not a reference into the list, so the wall stays alive through
        // its own call even if the list is changed meanwhile.
        if (const auto w = walls[i]) w->castShadows();
    }
}

void Sector::dropComposedImages() {
    // The flag marks the three images as composed from the walls; while it is false, whatever they
    // hold was put there in another way and is kept. `light` and `shadowdebug` are not part of
    // this set.
    if (!imagesComposed) return;
    // Only the sector's references are released; a bitmap that someone else still holds lives on.
    diffuse = ambient = dark = nullptr;
    imagesComposed = false;
}

void Sector::reCastShadows() {
    // The casters compared once for every wall: a re-cast changes none of what the stamp covers.
    const std::uint64_t casters = wall_casting::castersStamp(*this);
    for (std::size_t i = 0; i < walls.size(); ++i) {
        // `reCast` takes the wall itself rather than the pointer, so the null test has to come
        // before the dereference.
        if (const auto w = walls[i]) wall_casting::reCast(*w, casters);
    }
}

void Sector::castActorShadows() {
    for (std::size_t i = 0; i < walls.size(); ++i) {
        if (const auto w = walls[i]) w->castActorShadows();
    }
    // The flags are cleared in a loop of their own, after the last wall. Clearing them during the
    // wall loop would let a wall's place in the list decide which value of `recastMe` it finds.
    // Only this sector's population is touched.
    for (const auto& a : population) {
        if (a) a->recastMe = false;
    }
}

void Sector::addObject(const std::shared_ptr<VObject>& object) {
    // Null is dropped silently. An object added twice has two entries, and since `removeObject`
    // erases only the first match, it takes two removals to get rid of it.
    if (object) objects.push_back(object);
}

// The quoted names are what callers by name use, so changing one breaks them, while renaming the
// C++ member behind it does not.
ORVINT_REGISTER_CLASS(Sector, "Sector", platform::core::Object) {
    c.constructor<double>()
        .field("id", &Sector::id)
        .field("displayName", &Sector::displayName)
        .field("referenceName", &Sector::referenceName)
        .field("ram", &Sector::ram)
        .field("cameraX", &Sector::cameraX)
        .field("cameraY", &Sector::cameraY)
        .field("cameraZ", &Sector::cameraZ)
        .field("x", &Sector::x)
        .field("y", &Sector::y)
        .field("baseAmbient", &Sector::baseAmbient)
        .field("multAmbient", &Sector::multAmbient)
        .field("buckets", &Sector::buckets)
        .field("minBucket", &Sector::minBucket)
        .field("maxBucket", &Sector::maxBucket)
        .field("myNodes", &Sector::myNodes)
        .field("walls", &Sector::walls)
        .field("wallGroups", &Sector::wallGroups)
        .field("wids", &Sector::wids)
        .field("widLayers", &Sector::widLayers);
    // The members bound through `linkField` and `linkMethod` involve `VLight`, `VObject`,
    // `SectorRenderer`, `Mobile` and `SectorCanvas`, whose headers are not among the includes
    // above. Types bound with a plain `field`, such as `Wall` or `Doorway`, have theirs included.
    isometric_fields::linkField(c, "myLights", &Sector::myLights);
    c.field("subsectors", &Sector::subsectors)
        .field("subFloors", &Sector::subFloors)
        .field("mapExits", &Sector::mapExits);
    isometric_fields::linkField(c, "objects", &Sector::objects);
    c.field("widthOffset", &Sector::widthOffset);
    isometric_fields::linkField(c, "renderer", &Sector::renderer);
    c.field("diffuse", &Sector::diffuse)
        .field("ambient", &Sector::ambient)
        .field("dark", &Sector::dark)
        .field("light", &Sector::light)
        .field("shadowdebug", &Sector::shadowdebug)
        .field("min_row", &Sector::min_row)
        .field("min_column", &Sector::min_column)
        .field("max_row", &Sector::max_row)
        .field("max_column", &Sector::max_column)
        .field("min_level", &Sector::min_level)
        .field("max_level", &Sector::max_level)
        .field("v0_x", &Sector::v0_x)
        .field("v0_y", &Sector::v0_y)
        .field("v0_z", &Sector::v0_z)
        .field("width", &Sector::width)
        .field("height", &Sector::height)
        .field("depth", &Sector::depth)
        .field("sectorGraphNode", &Sector::sectorGraphNode)
        .field("inSectorGraph", &Sector::inSectorGraph)
        .field("doorways", &Sector::doorways)
        .field("neighbors", &Sector::neighbors)
        .field("windows", &Sector::windows);
    isometric_fields::linkField(c, "mobiles", &Sector::mobiles);
    c.field("population", &Sector::population);
    isometric_fields::linkField(c, "canvas", &Sector::canvas);
    isometric_fields::linkMethod(c, "addObject", &Sector::addObject);
    c.method("setX", &Sector::setX)
        .method("setY", &Sector::setY)
        .method("setZ", &Sector::setZ)
        .method("setScreenOffset", &Sector::setScreenOffset)
        .method("origin_x", &Sector::origin_x)
        .method("origin_y", &Sector::origin_y)
        .method("makeRenderer", &Sector::makeRenderer)
        .method("newBucketArray", &Sector::newBucketArray)
        .method("bucketKey", &Sector::bucketKey)
        .method("addToBucket", &Sector::addToBucket)
        .method("sortBuckets", &Sector::sortBuckets)
        .method("connectBuckets", &Sector::connectBuckets)
        .method("addNode", &Sector::addNode)
        .method("sortNodes", &Sector::sortNodes);
    isometric_fields::linkMethod(c, "removeObject", &Sector::removeObject);
    c.method("addSpecial", &Sector::addSpecial)
        .method("makeStatues", &Sector::makeStatues)
        .method("setDepthCanvas", &Sector::setDepthCanvas)
        .method("castShadows", &Sector::castShadows)
        .method("reCastShadows", &Sector::reCastShadows)
        .method("castActorShadows", &Sector::castActorShadows)
        .method("wpOptimize", &Sector::wpOptimize)
        .method("makeAutoLights", &Sector::makeAutoLights)
        .method("makeWindows", &Sector::makeWindows)
        .method("connectAllWallPlanes", &Sector::connectAllWallPlanes)
        .method("connectWallPlanes", &Sector::connectWallPlanes)
        .method("makeWalls", &Sector::makeWalls)
        .method("makeSubsectors", &Sector::makeSubsectors);
    // The link back to the map is weak, hence the separate helper; a counted one would form a
    // cycle with the map's own list of sectors and keep both alive.
    isometric_fields::weakField(c, "owner", &Sector::owner);
    // ---- map specials ----
    c.field("mapSpecials", &Sector::mapSpecials);
    // ---- neighbours, doorways, in-sector graph, stored wall ids ----
    c.method("findNeighbors", &Sector::findNeighbors)
        .method("addNeighbor", &Sector::addNeighbor)
        .method("makeDoorways", &Sector::makeDoorways)
        .method("linkDoorways", &Sector::linkDoorways)
        .method("buildInSectorGraphNodes", &Sector::buildInSectorGraphNodes)
        .method("buildInSectorGraphConnections", &Sector::buildInSectorGraphConnections)
        .method("buildWIDs", &Sector::buildWIDs)
        .method("makeWallsFromWIDs", &Sector::makeWallsFromWIDs);
    // By name a cell, or its row, column and level.
    c.rawMethod("sb_code", [](Sector& s, platform::core::DynamicArray& args) {
        // A cell as first argument selects the cell overload, and further arguments are ignored.
        // The code is a sum: 2 for a blocker on the column side plus 4 for one on the row side, so
        // 6 means both.
        if (auto cell = args.empty() ? nullptr : args[0].getObjectAs<VGraphNode>()) return platform::core::Dynamic(s.sb_code(cell));
        // Without a cell, the arguments are read by position and truncated: (4.8, 7, 2) asks for
        // row 4, column 7, level 2.
        auto at = [&args](std::size_t i) { return platform::core::truncTo<std::int32_t>(isometric_fields::numberArg(args, i)); };
        return platform::core::Dynamic(s.sb_code(at(0), at(1), at(2)));
    });
}
