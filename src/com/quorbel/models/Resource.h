// The base of everything the game data builds on request: actor types, sprites, backgrounds,
// tilesets, fonts, sounds. The game-data loader caches them by id and by name.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <string>

namespace com::quorbel::models {

class Resource : public platform::core::Object {
public:
    Resource(int ID, int atlasID, std::string name) : ID(ID), atlasID(atlasID), name(std::move(name)) {}

    int ID;
    int atlasID;
    std::string name;
};

using ResourcePtr = std::shared_ptr<Resource>;

}  // namespace com::quorbel::models
