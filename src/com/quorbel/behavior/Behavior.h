// One behaviour: as a template, what the game data defines (id, name, script class, kind,
// whether it is an event sheet, its attributes with their defaults), which each attached
// behaviour copies its values from; as an attached behaviour, also its owner and engine.
#pragma once

#include "com/quorbel/behavior/Attribute.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <map>
#include <memory>
#include <string>

namespace com::quorbel {
class Engine;
}

namespace com::quorbel::behavior {

class Behavior : public platform::core::Object {
public:
    // Attribute ID as text -> attribute.
    using Attributes = std::map<std::string, AttributePtr>;

    Behavior() = default;
    Behavior(platform::core::Dynamic parent, Engine* engine, int ID, std::string name, std::string classname,
             bool enabled, bool drawable, Attributes attributes, std::string type, bool isEvent)
        : parent(std::move(parent)),
          engine(engine),
          enabled(enabled),
          drawable(drawable),
          isEvent(isEvent),
          ID(ID),
          name(std::move(name)),
          type(std::move(type)),
          classname(std::move(classname)),
          attributes(std::move(attributes)) {}

    // The owner (the engine or an actor); empty in a template.
    platform::core::Dynamic parent;
    Engine* engine = nullptr;  // non-owning; null in a template
    // Only an enabled behaviour receives messages; `script` is its running script once made.
    bool enabled = false;
    bool drawable = false;
    bool isEvent = false;
    int ID = 0;
    std::string name;
    // "actor" for an actor behaviour; anything else is a scene behaviour.
    std::string type;
    std::string classname;
    std::shared_ptr<platform::core::Object> script;
    Attributes attributes;
};

using BehaviorPtr = std::shared_ptr<Behavior>;

}  // namespace com::quorbel::behavior
