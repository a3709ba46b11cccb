// A named set of resources whose graphics load and unload together. Only the game-data loader
// switches `active` after construction; the members are loaded by its loops, never by the flag.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models {

class Atlas : public platform::core::Object {
public:
    // An atlas used by every scene is active from the start.
    Atlas(std::int32_t ID, std::string name, bool allScenes, std::vector<std::int32_t> members)
        : ID(ID), name(std::move(name)), allScenes(allScenes), active(allScenes), members(std::move(members)) {}
    // Without a name: atlases of models made by hand.
    Atlas(std::int32_t ID, bool allScenes, std::vector<std::int32_t> members)
        : Atlas(ID, std::string(), allScenes, std::move(members)) {}

    std::int32_t ID;
    std::string name;
    bool allScenes;
    bool active;
    std::vector<std::int32_t> members;
};

using AtlasPtr = std::shared_ptr<Atlas>;

}  // namespace com::quorbel::models
