// One scene of the game: made unloaded (id and name) from the scene list; load() reads its file
// "assets/data/scene-<id>.mbs" into the fields below, unload() drops what it read. Here the
// scene's size, gravity, atlases and layers; the scene model completes the rest.
#pragma once

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/scene/JointDef.h"
#include "com/quorbel/models/scene/RegionDef.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mbs::core {
class MbsObject;
}
namespace com::quorbel::io::mbs {
class MbsActorInstance;
class MbsRegion;
class MbsTerrainRegion;
class MbsWireframe;
}  // namespace com::quorbel::io::mbs
namespace mbs::io {
class MbsDynamicList;
template <class T>
class MbsRecordList;
}  // namespace mbs::io

namespace com::quorbel::models {

// A scene file that is missing or cannot be read: "<file>: <why>" (the file name holds the id;
// the engine's report puts "Could not load scene: <id>" before it).
class SceneLoadError : public platform::core::Error {
public:
    SceneLoadError(std::int32_t sceneID, const std::string& file, const std::string& why)
        : Error(file + ": " + why), sceneID(sceneID) {}
    std::int32_t sceneID;
};

class Scene : public platform::core::Object {
public:
    Scene(std::int32_t ID, std::string name) : ID(ID), name(std::move(name)) {}

    // Raises SceneLoadError when the file is missing or cannot be read. Virtual for scenes that
    // are not read from a file (made by hand in tests).
    virtual void load();
    virtual void unload();
    // "assets/data/scene-<id>.mbs".
    std::string fileId() const;

    // Reading steps of load(); `regions`, `terrainRegions` and `joints` are int maps of
    // RegionDef, TerrainDef and JointDef by ID, `wireframes` a list of Wireframe, `actors` the
    // placements by element ID. A later record with the same ID replaces the earlier one. Bad
    // records are traced with the file and skipped.
    void readActors(::mbs::io::MbsRecordList<io::mbs::MbsActorInstance>& list);
    ActorInstancePtr readActorInstance(io::mbs::MbsActorInstance& record);
    platform::core::Dynamic readJoints(::mbs::io::MbsDynamicList& list);
    std::shared_ptr<scene::JointDef> readJoint(::mbs::core::MbsObject& record);
    platform::core::Dynamic readRegions(::mbs::io::MbsRecordList<io::mbs::MbsRegion>& list);
    std::shared_ptr<scene::RegionDef> readRegion(io::mbs::MbsRegion& record);
    platform::core::Dynamic readTerrainRegions(::mbs::io::MbsRecordList<io::mbs::MbsTerrainRegion>& list);
    std::shared_ptr<scene::TerrainDef> readTerrainRegion(io::mbs::MbsTerrainRegion& record);
    platform::core::Dynamic readWireframes(::mbs::io::MbsRecordList<io::mbs::MbsWireframe>& list);
    // Decomposition callbacks: one convex piece of the region being read into `shapeList`.
    void addPolygonRegion(const std::vector<platform::geom::Point>& piece);
    void addPolygonTerrain(const std::vector<platform::geom::Point>& piece);

    std::int32_t ID;
    std::string name;
    std::int32_t sceneWidth = 0;
    std::int32_t sceneHeight = 0;
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    double gravityX = 0;
    double gravityY = 0;
    bool retainsAtlases = false;
    std::vector<std::int32_t> atlases;
    platform::core::ObjectPtr colorBackground;
    IntTablePtr<RegularLayerPtr> layers;
    ListPtr<TilePtr> animatedTiles;
    IntTablePtr<ActorInstancePtr> actors;
    platform::core::StringMapPtr behaviorValues;
    platform::core::Dynamic wireframes = platform::core::Dynamic::array();
    platform::core::Dynamic regions = platform::core::Dynamic::intMap();
    platform::core::Dynamic terrainRegions = platform::core::Dynamic::intMap();
    platform::core::Dynamic joints = platform::core::Dynamic::intMap();

    // The region being read: its shapes (kept by its definition) and its polygon's size.
    scene::ShapeList shapeList;
    double currW = 0;
    double currH = 0;

private:
    // The polygon's convex pieces into `shapeList`; traced and left empty when refused.
    void addPolygonPieces(const std::vector<platform::geom::Point>& points, const std::string& where);
    std::string where(const char* what, std::int32_t id) const;
};

}  // namespace com::quorbel::models
