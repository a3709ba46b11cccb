// A set of resources whose graphics load and unload together.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace com::quorbel::models {

class Atlas : public platform::core::Object {
public:
    Atlas(std::int32_t ID, bool allScenes, std::vector<std::int32_t> members)
        : ID(ID), allScenes(allScenes), active(allScenes), members(std::move(members)) {}
    std::int32_t ID;
    bool allScenes;
    bool active;
    std::vector<std::int32_t> members;
};

using AtlasPtr = std::shared_ptr<Atlas>;

}  // namespace com::quorbel::models
