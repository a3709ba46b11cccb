// What a scene's load raises for a scene file that is missing or cannot be read.
#pragma once

#include "platform/core/Error.h"

#include <cstdint>
#include <string>

namespace com::quorbel::models {

// A scene file that is missing or cannot be read: "<file>: <why>" (the file name holds the id;
// the engine's report puts "Could not load scene: <id>" before it).
class SceneLoadError : public platform::core::Error {
public:
    SceneLoadError(std::int32_t sceneID, const std::string& file, const std::string& why)
        : Error(file + ": " + why), sceneID(sceneID) {}
    std::int32_t sceneID;
};

}  // namespace com::quorbel::models
