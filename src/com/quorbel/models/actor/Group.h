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
    Group(std::int32_t ID, std::string name)
        : name(std::move(name)), ID(ID), sID("[Group " + std::to_string(ID) + "," + this->name + "]") {}

    std::vector<ActorPtr> list;  // in order of addition; not owned in the model's sense
    std::string name;
    std::int32_t ID;
    std::string sID;  // built once: later changes of ID or name do not show

    // No check for duplicates or null: an actor added twice is listed twice.
    void addChild(const ActorPtr& actor) { list.push_back(actor); }
    // Every entry of the actor, so no removed actor stays listed; recycling never calls it.
    void removeChild(const ActorPtr& actor);
    std::string toString() const override { return sID; }
};

}  // namespace com::quorbel::models::actor
