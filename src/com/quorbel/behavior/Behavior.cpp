/*
 * Turns a stored behaviour definition into a running script. The constructor resolves the class by
 * name; initScript then makes an instance, links it back to this behaviour, writes the attribute
 * values and calls its init, in that order. Where no script can be made, a placeholder fills the
 * field, so that later messages still have an object to go to. The registration at the end opens
 * the same state to access by name, which is how the manager reaches initScript.
 */
#include "com/quorbel/behavior/Behavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassObject.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"

#include <exception>
#include <utility>

namespace com::quorbel::behavior {

namespace {

using platform::core::ClassInfo;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::hasMethod;

const ClassInfo* scriptClass() { return ClassRegistry::findByType(typeid(Script)); }

// The scene-script base once it is registered, the plain script base until then: an object that
// answers every message with nothing.
std::shared_ptr<platform::core::Object> makePlaceholder() {
    if (const ClassInfo* scene = ClassRegistry::find("com.quorbel.behavior.SceneScript")) {
        if (scene->canCreate()) {
            if (auto made = scene->create()) return made;
        }
    }
    return std::make_shared<Script>();
}

// A script being replaced lets go of its tweens and change listeners: their callables may hold it.
void drop(const std::shared_ptr<platform::core::Object>& old) {
    // The field may hold any Object, so a null or an object that is no Script fails the cast and
    // is left alone.
    if (auto script = std::dynamic_pointer_cast<Script>(old)) script->dropTweensAndListeners();
}

}  // namespace

Behavior::Behavior(platform::core::Dynamic parent, Engine* engine, int ID, std::string name, std::string classname,
                   bool enabled, bool drawable, Attributes attributes, std::string type, bool isEvent)
    : engine(engine),
      enabled(enabled),
      drawable(drawable),
      isEvent(isEvent),
      ID(ID),
      name(std::move(name)),
      type(std::move(type)),
      classname(std::move(classname)),
      attributes(std::move(attributes)) {
    setParent(parent);
    if (!engine) return;
    try {
        // Reads the member, since the parameter of the same name was moved from in the initialiser
        // list.
        cls = ClassRegistry::find(this->classname);
    } catch (const std::exception& e) {
        // Only an error that carries text is absorbed, leaving a behaviour without a class, which
        // initScript answers with a placeholder; any other error leaves the constructor.
        auto text = platform::core::textOfError(e);
        if (!text) throw;
        TRACE("Could not load: " + this->classname);
        TRACE(*text);
        cls = nullptr;
    }
}

Dynamic Behavior::Owner::get() const {
    if (auto owner = ref.lock()) return Dynamic(owner);
    // An aliasing pointer with no control block: it carries the address but counts nothing, so
    // copies of it never extend or end the owner's life.
    if (unowned) return Dynamic(platform::core::ObjectPtr(platform::core::ObjectPtr(), unowned));
    return {};
}

void Behavior::Owner::set(const Dynamic& owner) {
    const platform::core::ObjectPtr object = owner.getObject();
    ref = object;
    // An uncounted owner shows itself here: its weak reference is expired at once although the
    // pointer is not null. For a counted owner the address stays null, so get() answers null after
    // its death instead of a stale address.
    unowned = object && ref.expired() ? object.get() : nullptr;
}

void Behavior::initScript(bool skipInit) {
    // From here until a new script is stored the field is null, and the manager's dispatch skips a
    // behaviour without a script.
    drop(std::exchange(script, nullptr));
    // Only script classes are made: class names come from game data and the link, which must
    // not construct arbitrary objects.
    if (!cls || !cls->isSubclassOf(scriptClass()) || !cls->canCreate()) {
        TRACE("Could not init Behavior: " + name + " with " + classname);
        script = makePlaceholder();
        return;
    }
    const Dynamic parent = getParent();
    const ClassInfo* ownerClass = platform::core::classOf(parent);
    const bool actorBehavior = type == "actor";
    // Classes are compared by identity, so only an owner whose class is exactly Actor is caught,
    // not one derived from it. A null owner class passes both checks.
    if (!actorBehavior && ownerClass && ownerClass == ClassRegistry::findByType(typeid(models::Actor))) {
        TRACE("Scene behavior " + name +
              " failed to init because parent is actor.  Open and save the actor to resolve this error.");
        script = makePlaceholder();
        return;
    }
    if (actorBehavior && ownerClass && ownerClass == ClassRegistry::findByType(typeid(Engine))) {
        TRACE("Actor behavior " + name +
              " failed to init because parent is scene.  Open and save the scene to resolve this error.");
        script = makePlaceholder();
        return;
    }
    // An actor script is made with (0, owner, null), a scene script with (0, null), the
    // two-argument form that SceneScript declares.
    DynamicArray args = actorBehavior ? DynamicArray{Dynamic(0), parent, Dynamic()} : DynamicArray{Dynamic(0), Dynamic()};
    auto made = cls->create(args);
    if (!made) {
        TRACE("Could not init Behavior: " + name + " with " + classname);
        script = makePlaceholder();
        return;
    }
    // Must be stored before the steps below: initAttributes writes into this field, not into a
    // local.
    script = std::move(made);
    const Dynamic self(script);
    // Set ahead of init, so that init can already ask for its behaviour's name. shared_from_this
    // requires that a shared_ptr holds this behaviour.
    if (cls->hasField("wrapper")) platform::core::setMember(self, "wrapper", Dynamic(shared_from_this()));
    initAttributes();
    // The manager passes skipInit as true for a disabled behaviour. scriptInit is then not set
    // here, and enableBehavior takes a false flag as its cue to run init.
    if (skipInit) return;
    try {
        if (hasMethod(self, "init")) {
            DynamicArray none;
            platform::core::callMember(self, "init", none);
        }
        // Comes after init has returned: an init that throws does not reach this line, so a later
        // enableBehavior runs it again.
        if (cls->hasField("scriptInit")) platform::core::setMember(self, "scriptInit", true);
    } catch (const std::exception& e) {
        auto text = platform::core::textOfError(e);
        if (!text) throw;
        TRACE("Error in when created for behavior: " + name + "\n" + *text);
    }
}

void Behavior::initAttributes() { Attribute::writeAttributes(attributes, script, engine); }

}  // namespace com::quorbel::behavior

using com::quorbel::behavior::Behavior;

ORVINT_REGISTER_CLASS(Behavior, "com.quorbel.behavior.Behavior", platform::core::Object) {
    using platform::core::Dynamic;
    c.property("parent", &Behavior::getParent, &Behavior::setParent)
        .property(
            "engine",
            [](Behavior& b) {
                if (!b.engine) return Dynamic();
                if (auto shared = b.engine->weak_from_this().lock()) return Dynamic(shared);
                // An engine that no shared_ptr holds is passed on as an uncounted alias, as in
                // Owner::get.
                return Dynamic(platform::core::ObjectPtr(platform::core::ObjectPtr(), b.engine));
            },
            nullptr)
        .field("enabled", &Behavior::enabled)
        .field("drawable", &Behavior::drawable)
        .field("isEvent", &Behavior::isEvent)
        .field("ID", &Behavior::ID)
        .field("name", &Behavior::name)
        .field("type", &Behavior::type)
        .field("classname", &Behavior::classname)
        .property(
            "cls", [](Behavior& b) { return b.cls ? Dynamic(b.cls->handle()) : Dynamic(); }, nullptr)
        .field("script", &Behavior::script)
        .property(
            "attributes",
            [](Behavior& b) {
                // Built anew on each read, so adding a key to the result does not add an attribute
                // to the behaviour.
                Dynamic map = Dynamic::map();
                for (const auto& [key, a] : b.attributes) map.set(key, Dynamic(a));
                return map;
            },
            nullptr)
        .rawMethod("initScript",
                   [](Behavior& b, platform::core::DynamicArray& args) {
                       // Takes the raw argument list so that a call without arguments works too;
                       // it counts as skipInit false.
                       b.initScript(!args.empty() && args[0].asBoolean());
                       return Dynamic();
                   })
        .method("initAttributes", &Behavior::initAttributes);
}
