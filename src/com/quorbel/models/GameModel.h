// The game model, one instance: the scenes by id, the atlases, the groups and which collide, the
// collision shapes of tiles, the autotile formats and the initial game attributes, read from the
// game data's settings and scene list. Read-only after construction but for the atlases'
// `active` flags (the game-data loader's) and the scenes' contents.
#pragma once

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Atlas.h"
#include "com/quorbel/models/CollisionGroupDef.h"
#include "com/quorbel/models/GroupDef.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/scene/AutotileFormat.h"
#include "platform/core/Dynamic.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::io::mbs {
class MbsGame;
}

namespace com::quorbel::models {

class GameModel {
public:
    static constexpr std::int32_t INHERIT_ID = -1000;
    static constexpr std::int32_t REGION_ID = -2;
    static constexpr std::int32_t PLAYER_ID = 0;
    static constexpr std::int32_t TERRAIN_ID = 1;
    static constexpr std::int32_t DOODAD_ID = 2;
    static constexpr std::int32_t ACTOR_ID = 3;

    using GroupDef = models::GroupDef;
    using CollisionGroupDef = models::CollisionGroupDef;
    // Group IDs above this get no row of the matrix (a stray 2^31 would ask for exabytes).
    static constexpr std::int32_t MAX_MATRIX_ID = 4095;

    // Made on the first call from the game data's settings file.
    static GameModel& get();
    // Replaces the instance with one holding nothing, made without the game data: for an engine
    // run on scenes made by hand (tests).
    static GameModel& makeEmpty();
    // Fills `scenes` with one unloaded scene per header of the scene list.
    void loadScenes();

    std::map<std::int32_t, ScenePtr> scenes;
    std::map<std::int32_t, AtlasPtr> atlases;
    std::vector<GroupDef> groups;
    platform::core::Dynamic gameAttributes = platform::core::Dynamic::map();
    // For each group named in a pair, the groups it collides with in pair order, duplicates kept;
    // a group without an entry collides with none.
    std::map<std::int32_t, std::vector<std::int32_t>> groupsCollidesWith;
    // The stored pairs in file order; in simple physics followed by (group, -2) for every group.
    std::vector<CollisionGroupDef> collisionGroups;
    // The collision polygons of tiles by shape ID (points x 3.1, wound positively). A shape Box2D
    // could not take is left out, traced.
    std::map<std::int32_t, std::shared_ptr<b2PolygonShape>> shapes;
    // By format ID. A format missing a layout for any of the 256 flag bytes is left out, traced.
    std::map<std::int32_t, scene::AutotileFormatPtr> autotileFormats;

    // The construction's readers, each a new container from the game record.
    std::map<std::int32_t, std::shared_ptr<b2PolygonShape>> readShapes(io::mbs::MbsGame& game);
    std::map<std::int32_t, AtlasPtr> readAtlases(io::mbs::MbsGame& game);
    std::map<std::int32_t, scene::AutotileFormatPtr> readAutotileFormats(io::mbs::MbsGame& game);
    std::vector<GroupDef> readGroups(io::mbs::MbsGame& game);
    std::vector<CollisionGroupDef> readCollisionGroups(io::mbs::MbsGame& game);
    // Name -> value; lists and maps copied out of the file, so they outlive its reader.
    static platform::core::Dynamic readGameAttributes(io::mbs::MbsGame& game);

    // A tile shape's points as the polygon's vertex list: each x 3.1 (whatever the engine's
    // pixel-to-physics scale), then wound positively.
    static std::vector<b2Vec2> shapeVertices(const std::vector<platform::geom::Point>& points);
    // The polygon of those vertices, or null when Box2D could not take them (under 3 distinct
    // points, no area, a point not a number, a hull of more than b2_maxPolygonVertices); more
    // points whose hull fits give the hull. `why` gets the reason.
    static std::shared_ptr<b2PolygonShape> tilePolygon(const std::vector<platform::geom::Point>& points, std::string& why);

    struct State {
        std::unique_ptr<GameModel> instance;
        // Square, indexed by two group IDs from 0 up; negative IDs have no row.
        std::vector<std::vector<bool>> collisionMap;
    };
    static State& state();
    // The matrix cell of two groups; false for a pair outside the matrix.
    static bool groupsCollide(std::int32_t a, std::int32_t b);
    // The groups `groupID` collides with in the current model; null when there is no model or
    // no entry.
    static const std::vector<std::int32_t>* collidesWith(std::int32_t groupID);
    static void resetStatics();

private:
    GameModel();
    // From `groups` and `collisionGroups` as read: the simple mode's region pairs, the lists and
    // the matrix.
    std::vector<std::vector<bool>> buildCollisions();
    struct Empty {};
    explicit GameModel(Empty) {}
};

}  // namespace com::quorbel::models
