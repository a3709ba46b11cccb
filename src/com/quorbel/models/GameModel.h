// The game model, one instance: the scenes by id, the atlases, the groups and the initial game
// attributes, read from the game data's settings and scene list.
#pragma once

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Atlas.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/scene/AutotileFormat.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models {

class GameModel {
public:
    static constexpr std::int32_t INHERIT_ID = -1000;
    static constexpr std::int32_t REGION_ID = -2;
    static constexpr std::int32_t PLAYER_ID = 0;
    static constexpr std::int32_t TERRAIN_ID = 1;
    static constexpr std::int32_t DOODAD_ID = 2;
    static constexpr std::int32_t ACTOR_ID = 3;

    struct GroupDef {
        std::int32_t ID;
        std::string name;
    };
    // Two groups that collide; both directions are meant.
    struct CollisionGroupDef {
        std::int32_t group1;
        std::int32_t group2;
    };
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
    // Format ID -> format; the tileset reader gives tiles theirs.
    std::map<std::int32_t, scene::AutotileFormatPtr> autotileFormats;
    std::vector<GroupDef> groups;
    platform::core::Dynamic gameAttributes = platform::core::Dynamic::map();
    // For each group, the groups it collides with; a group without an entry collides with none.
    std::map<std::int32_t, std::vector<std::int32_t>> groupsCollidesWith;
    // The stored pairs in file order; in simple physics followed by (group, -2) for every group.
    std::vector<CollisionGroupDef> collisionGroups;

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
    // The built-in groups after the stored ones, the pairs, the lists and the matrix.
    void buildCollisions(std::vector<CollisionGroupDef> storedPairs);
    struct Empty {};
    explicit GameModel(Empty) {}
};

}  // namespace com::quorbel::models
