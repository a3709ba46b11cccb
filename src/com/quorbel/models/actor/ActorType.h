// A kind of actor from the game data. Here only its place; the actor-type reader completes it.
#pragma once

#include "com/quorbel/models/Resource.h"

#include <cstdint>

namespace com::quorbel::models::actor {

class ActorType : public Resource {
public:
    ActorType(int ID, int atlasID, std::string name) : Resource(ID, atlasID, std::move(name)) {}
    std::int32_t groupID = 0;
    std::int32_t spriteID = -1;
    std::int32_t physicsMode = 0;
};

}  // namespace com::quorbel::models::actor
