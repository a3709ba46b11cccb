// A kind of actor from the game data: its sprite, group, behaviours, body settings and how it
// takes part in pausing and gravity. Its graphics are its sprite's.
#pragma once

#include "com/quorbel/models/Resource.h"
#include "platform/core/Dynamic.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <string>

namespace com::quorbel::models::physics {
struct BodyDef;
}

namespace com::quorbel::models::actor {

class Sprite;

class ActorType : public Resource {
public:
    // Behaviour ID as decimal text -> its behaviour values (ID, attribute values, enabled).
    using BehaviorValues = std::map<std::string, platform::core::Dynamic>;

    ActorType(int ID, int atlasID, std::string name) : Resource(ID, std::move(name), atlasID) {}
    ActorType(int ID, int atlasID, std::string name, std::int32_t groupID, std::int32_t spriteID,
              BehaviorValues behaviorValues, const b2BodyDef& bodyDef, std::int32_t physicsMode, bool autoScale,
              bool pausable, bool ignoreGravity)
        : Resource(ID, std::move(name), atlasID),
          groupID(groupID),
          spriteID(spriteID),
          behaviorValues(std::move(behaviorValues)),
          bodyDef(bodyDef),
          physicsMode(physicsMode),
          autoScale(autoScale),
          pausable(pausable),
          ignoreGravity(ignoreGravity) {}

    // The type's name, where a plain resource gives its "<ID>,<name>".
    std::string toString() const override { return name; }

    // Forward to the sprite named by spriteID; a type without one loads nothing, with a trace.
    void loadGraphics() override;
    void unloadGraphics() override;
    // The whole sprite, whatever the argument.
    void reloadGraphics(int /*animationID*/) override {
        unloadGraphics();
        loadGraphics();
    }

    std::int32_t groupID = 0;
    std::int32_t spriteID = -1;
    BehaviorValues behaviorValues;
    b2BodyDef bodyDef;
    // The same definition with the engine's fields (gravity, material, mass), as the reader made
    // it; null for a type made without a record.
    std::shared_ptr<physics::BodyDef> physicsBodyDef;
    std::int32_t physicsMode = 0;
    bool autoScale = false;
    bool pausable = true;
    bool ignoreGravity = false;

private:
    Sprite* sprite(const char* what) const;
};

}  // namespace com::quorbel::models::actor
