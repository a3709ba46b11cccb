// One scene of the game: made unloaded (id and name) from the scene list; load() reads its record
// file "assets/data/scene-<id>.mbs" and its tile-layer file "assets/data/scene-<id>.scn" into the
// fields below, which the engine's scene switch builds the live scene from; unload() drops what
// it read.
#pragma once

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/scene/JointDef.h"
#include "com/quorbel/models/scene/RegionDef.h"
#include "com/quorbel/models/scene/TerrainDef.h"
#include "com/quorbel/models/scene/Wireframe.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mbs::core {
class MbsObject;
}
namespace com::quorbel::io::mbs {
class MbsActorInstance;
class MbsRegion;
class MbsScene;
class MbsTerrainRegion;
class MbsWireframe;
}  // namespace com::quorbel::io::mbs
namespace mbs::io {
class MbsDynamicList;
class MbsIntList;
template <class T>
class MbsRecordList;
}  // namespace mbs::io
namespace platform::io {
class ByteArray;
}
namespace com::quorbel::models::scene {
class TileLayer;
}

namespace com::quorbel::models {

class Scene : public platform::core::Object {
public:
    // Tile layer by layer ID, as the tile-layer file gives them.
    using RawLayers = std::map<std::int32_t, std::shared_ptr<scene::TileLayer>>;
    // More cells than this in one tile layer is no game's: the load is refused rather than the
    // memory asked for.
    static constexpr std::int64_t MAX_LAYER_CELLS = std::int64_t{1} << 22;
    // The same for the cells of all tile layers of a scene together.
    static constexpr std::int64_t MAX_SCENE_CELLS = std::int64_t{1} << 25;

    Scene(std::int32_t ID, std::string name) : ID(ID), name(std::move(name)) {}

    // Raises SceneLoadError naming the file when a file is missing (the record file) or cannot
    // be read; the scene is then left as it was. Virtual for scenes that are not read from a
    // file (made by hand in tests).
    virtual void load();
    // Drops what load() read; the id, name, sizes, gravity and atlases stay.
    virtual void unload();
    std::int32_t getID() const { return ID; }
    // "assets/data/scene-<id>.mbs" and "assets/data/scene-<id>.scn".
    std::string fileId() const;
    std::string rawFileId() const;
    // floor(sceneWidth / tileWidth), floor(sceneHeight / tileHeight); 0 for a tile size of 0 or
    // less, or a scene size below one tile.
    std::int32_t numCols() const;
    std::int32_t numRows() const;

    // Reading steps of load(). A later record with the same ID replaces the earlier one. Bad
    // records are traced with the file and skipped.
    // Placements by element ID; a placement whose type is missing or no actor type is skipped.
    IntTablePtr<ActorInstancePtr> readActors(::mbs::io::MbsRecordList<io::mbs::MbsActorInstance>& list);
    ActorInstancePtr readActorInstance(io::mbs::MbsActorInstance& record);
    // The listed atlases the game model knows and does not load for all scenes, in order.
    std::vector<std::int32_t> readAtlases(::mbs::io::MbsIntList& list);
    // `regions`, `terrainRegions` and `joints` are int maps of RegionDef, TerrainDef and JointDef
    // by ID, `wireframes` a list of Wireframe.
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
    // The tile-layer file from the bytes' position (big-endian): `count` blocks, each a tile
    // layer with its collision grid; tiles of more than one frame join `animatedTiles` once.
    // Nothing for null bytes or a count of 0 or less. A block length that is not 8 + 8 x runs,
    // or more than the file holds, raises SceneLoadError naming the file, block and offset.
    RawLayers readRawLayers(platform::io::ByteArray* bytes, std::int32_t count);
    // The scene's two files as load reads them, without building anything: the record file whole
    // (every record, list and string: a damaged field load would skip is damage too), then the
    // tile-layer file's blocks against the record file's depth and size. Raises SceneLoadError
    // naming the file at fault. A null tile-layer file is a scene without one. The link checks a
    // replaced scene with it before storing; load makes the same checks as it reads.
    static void checkFiles(std::int32_t id, const std::vector<std::uint8_t>& recordFile, platform::io::ByteArray* rawFile);
    // One block of the given length from the bytes' position; reading past the end raises the
    // byte array's end-of-file error.
    std::shared_ptr<scene::TileLayer> readRawLayer(platform::io::ByteArray& bytes, std::int32_t length);
    // The layer records: actor layers (with their tile layer from `raw`, or an empty one) and
    // background layers by ID; a colour or gradient record becomes `colorBackground`.
    IntTablePtr<RegularLayerPtr> readAllLayers(::mbs::io::MbsDynamicList& list, const RawLayers& raw);
    // A ColorBackground or GradientBackground; null for any other record.
    platform::core::ObjectPtr readColorBackground(::mbs::core::MbsObject& record);

    std::int32_t ID;
    std::string name;
    std::int32_t sceneWidth = 0;
    std::int32_t sceneHeight = 0;
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    double gravityX = 0;
    double gravityY = 0;
    // Never set: the event sheet is entered in `behaviorValues`.
    std::int32_t eventID = 0;
    bool retainsAtlases = false;
    std::vector<std::int32_t> atlases;
    platform::core::ObjectPtr colorBackground;
    IntTablePtr<RegularLayerPtr> layers;
    ListPtr<TilePtr> animatedTiles;
    IntTablePtr<ActorInstancePtr> actors;
    // Behaviour ID as text -> Dynamic holding a behavior::BehaviorInstance.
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
    // Everything load() replaces, so that a failed load can put the scene back as it was.
    struct Fields;
    Fields takeFields() const;
    void restoreFields(Fields&& fields);
    void readFiles();
    // The scene record's size fields into this scene, refused past MAX_LAYER_CELLS; the depth.
    std::int32_t readSize(io::mbs::MbsScene& record);
    // The blocks as readRawLayers reads them; with `build` off nothing is made, only checked.
    RawLayers readRawBlocks(platform::io::ByteArray* bytes, std::int32_t count, bool build);

    // The polygon's convex pieces into `shapeList`; traced and left empty when refused.
    void addPolygonPieces(const std::vector<platform::geom::Point>& points, const std::string& where);
    std::string where(const char* what, std::int32_t id) const;
    // The whole scene named for a trace: "scene 7 (\"Name\")".
    std::string sceneText() const;
    // The registered class of a resource (or its C++ type), for traces of the wrong kind.
    static std::string kindOf(const platform::core::Object& object);
};

}  // namespace com::quorbel::models
