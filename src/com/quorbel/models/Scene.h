// One scene of the game: made unloaded (id and name) from the scene list; load() reads its file
// "assets/data/scene-<id>.mbs" into the fields below, unload() drops what it read. Here the
// scene's size, gravity, atlases and layers; the scene model completes the rest.
#pragma once

#include "com/quorbel/Engine.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
};

}  // namespace com::quorbel::models
