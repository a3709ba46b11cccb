// A runtime group of actors: the game's groups and the built-in "Regions" group of a scene.
#pragma once

#include "com/quorbel/Engine.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace com::quorbel::models::actor {

class Group : public platform::core::Object {
public:
    Group(std::int32_t ID, std::string name) : ID(ID), name(std::move(name)) {}
    std::int32_t ID;
    std::string name;
    std::vector<ActorPtr> list;

    void addChild(const ActorPtr& actor) { list.push_back(actor); }
    // Members stay listed until the scene ends.
    void removeChild(const ActorPtr&) {}
};

}  // namespace com::quorbel::models::actor
