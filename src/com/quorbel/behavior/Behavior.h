// One behaviour: as a template, what the game data defines (id, name, script class, kind,
// whether it is an event sheet, its attributes with their defaults), which each attached
// behaviour copies its values from; as an attached behaviour, also its owner and engine.
#pragma once

#include "com/quorbel/behavior/Attribute.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform::core {
class ClassInfo;
}

namespace com::quorbel {
class Engine;
}

namespace com::quorbel::behavior {

class Behavior : public platform::core::Object {
public:
    // Attribute ID as text -> attribute.
    using Attributes = std::map<std::string, AttributePtr>;

    Behavior() = default;
    // Stores every argument. With an engine (an attached behaviour) the script class is resolved
    // by name; a template (no engine) never looks its class up.
    Behavior(platform::core::Dynamic parent, Engine* engine, int ID, std::string name, std::string classname,
             bool enabled, bool drawable, Attributes attributes, std::string type, bool isEvent);

    // Makes a new script, replacing (and dropping) any earlier one, binds it, writes the
    // attribute values into it and, unless `skipInit`, starts it. A class that is missing or is no script, or an owner of
    // the wrong kind, gives a placeholder script (traced) that is never bound or started.
    void initScript(bool skipInit = false);
    // Writes each attribute value into the script's field (Attribute::writeAttributes); a value
    // that cannot be written is traced and skipped.
    void initAttributes();

    // The owner (the engine or an actor); empty in a template. Held weakly: the owner holds its
    // manager, which holds this behaviour. An owner that no shared_ptr holds (an engine made on
    // the stack) is kept by address; its maker keeps it alive longer than its behaviours.
    struct Owner {
        std::weak_ptr<platform::core::Object> ref;
        platform::core::Object* unowned = nullptr;
        platform::core::Dynamic get() const;
        void set(const platform::core::Dynamic& owner);
        bool isNull() const { return get().isNull(); }
    };
    Owner parent;
    platform::core::Dynamic getParent() const { return parent.get(); }
    void setParent(const platform::core::Dynamic& owner) { parent.set(owner); }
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
    // The resolved script class; null until resolved and in a template. The registry owns it.
    const platform::core::ClassInfo* cls = nullptr;
    std::shared_ptr<platform::core::Object> script;
    Attributes attributes;
};

using BehaviorPtr = std::shared_ptr<Behavior>;

}  // namespace com::quorbel::behavior
