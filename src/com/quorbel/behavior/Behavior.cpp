#include "com/quorbel/behavior/Behavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <limits>

namespace com::quorbel::behavior {

namespace {

using platform::core::ClassInfo;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;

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

bool hasMethod(const Dynamic& target, const char* name) {
    const ClassInfo* c = platform::core::classOf(target);
    return c && c->hasMethod(name);
}

// The value an attribute gives the script: its own conversion when its class offers one by name,
// else the converted value once made, else the value as read.
Dynamic runtimeValue(const AttributePtr& a) {
    const Dynamic self(a);
    if (hasMethod(self, "getRealValue")) {
        DynamicArray none;
        return platform::core::callMember(self, "getRealValue", none);
    }
    return a->realValue.hasValue() ? a->realValue : a->value;
}

std::string fieldFor(const Dynamic& script, const std::string& fieldName) {
    if (!hasMethod(script, "toInternalName")) return fieldName;
    DynamicArray args{Dynamic(fieldName)};
    Dynamic mapped = platform::core::callMember(script, "toInternalName", args);
    return mapped.isString() ? mapped.getString() : fieldName;
}

// A text error in this step is traced with the attribute and ends only that attribute.
template <class F>
void guarded(const std::string& fieldName, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        auto text = platform::core::textOfError(e);
        if (!text) throw;
        TRACE("Could not init attribute: " + fieldName + " - " + *text);
    }
}

}  // namespace

Behavior::Behavior(platform::core::Dynamic parent, Engine* engine, int ID, std::string name, std::string classname,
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
      attributes(std::move(attributes)) {
    if (!engine) return;
    try {
        cls = ClassRegistry::find(this->classname);
    } catch (const std::exception& e) {
        auto text = platform::core::textOfError(e);
        if (!text) throw;
        TRACE("Could not load: " + this->classname);
        TRACE(*text);
        cls = nullptr;
    }
}

std::optional<std::int32_t> Behavior::parseID(const Dynamic& value) {
    if (value.isNumber()) {
        const double d = value.asNumber();
        if (std::isnan(d)) return std::nullopt;
        if (d >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
        if (d <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(std::trunc(d));
    }
    if (!value.hasValue()) return std::nullopt;
    const std::string text = value.isString() ? value.getString() : value.toString();
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    int base = 10;
    bool negative = false;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated in 64 bits and saturated: a long run of digits is no overflow.
    std::int64_t n = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        int digit;
        if (std::isdigit(ch)) {
            digit = ch - '0';
        } else if (base == 16 && std::isxdigit(ch)) {
            digit = std::tolower(ch) - 'a' + 10;
        } else {
            break;
        }
        any = true;
        if (n < (std::int64_t{1} << 40)) n = n * base + digit;
    }
    if (!any) return std::nullopt;
    if (negative) n = -n;
    if (n > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (n < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(n);
}

void Behavior::initScript(bool skipInit) {
    // Only script classes are made: class names come from game data and the link, which must
    // not construct arbitrary objects.
    if (!cls || !cls->isSubclassOf(scriptClass()) || !cls->canCreate()) {
        TRACE("Could not init Behavior: " + name + " with " + classname);
        script = makePlaceholder();
        return;
    }
    const ClassInfo* ownerClass = platform::core::classOf(parent);
    const bool actorBehavior = type == "actor";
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
    DynamicArray args = actorBehavior ? DynamicArray{Dynamic(0), parent, Dynamic()} : DynamicArray{Dynamic(0), Dynamic()};
    auto made = cls->create(args);
    if (!made) {
        TRACE("Could not init Behavior: " + name + " with " + classname);
        script = makePlaceholder();
        return;
    }
    script = std::move(made);
    const Dynamic self(script);
    if (cls->hasField("wrapper")) platform::core::setMember(self, "wrapper", Dynamic(shared_from_this()));
    initAttributes();
    if (skipInit) return;
    try {
        if (hasMethod(self, "init")) {
            DynamicArray none;
            platform::core::callMember(self, "init", none);
        }
        if (cls->hasField("scriptInit")) platform::core::setMember(self, "scriptInit", true);
    } catch (const std::exception& e) {
        auto text = platform::core::textOfError(e);
        if (!text) throw;
        TRACE("Error in when created for behavior: " + name + "\n" + *text);
    }
}

void Behavior::initAttributes() {
    if (!script) return;
    const Dynamic self(script);
    const ClassInfo* actorScript = ClassRegistry::find("com.quorbel.behavior.ActorScript");
    const bool isActorScript = actorScript && platform::core::isInstanceOf(self, actorScript);
    for (const auto& [key, a] : attributes) {
        if (!a || a->hidden) continue;
        if (a->type == "actor" && a->fieldName == "actor" && isActorScript) continue;
        guarded(a->fieldName, [&] {
            const std::string field = fieldFor(self, a->fieldName);
            Dynamic value;
            if (a->type == "actor" || a->type == "region" || a->type == "actorgroup" || a->type == "joint") {
                const Dynamic raw = runtimeValue(a);
                const std::optional<std::int32_t> id = parseID(raw);
                if (a->type == "joint") return;  // read, never written: the field keeps its default
                if (a->type == "actorgroup") {
                    if (engine) value = Dynamic(engine->getGroup(id.value_or(0)));
                } else if (id && engine) {
                    value = a->type == "actor" ? Dynamic(engine->getActor(*id)) : Dynamic(engine->getRegion(*id));
                }
            } else if (a->type == "thisactor") {
                if (platform::core::isInstanceOf<models::Actor>(parent)) value = parent;
            } else if (a->type == "list") {
                const Dynamic raw = runtimeValue(a);
                value = Dynamic::array();
                if (auto list = raw.getArray()) {
                    for (const auto& item : *list) value.push(item);
                } else if (raw.hasValue()) {
                    platform::core::setMember(self, field, value);
                    throw platform::core::ScriptError::text("a list attribute holds " + raw.toString());
                }
            } else if (a->type == "map") {
                const Dynamic raw = runtimeValue(a);
                value = Dynamic::map();
                if (auto map = raw.getMap()) {
                    for (const auto& [k, v] : *map) value.set(k, v);
                } else if (raw.hasValue()) {
                    platform::core::setMember(self, field, value);
                    throw platform::core::ScriptError::text("a map attribute holds " + raw.toString());
                }
            } else {
                value = runtimeValue(a);
            }
            platform::core::setMember(self, field, value);
        });
    }
}

}  // namespace com::quorbel::behavior

using com::quorbel::behavior::Behavior;

ORVINT_REGISTER_CLASS(Behavior, "com.quorbel.behavior.Behavior", platform::core::Object) {
    using platform::core::Dynamic;
    c.field("parent", &Behavior::parent)
        .property(
            "engine",
            [](Behavior& b) {
                if (!b.engine) return Dynamic();
                if (auto shared = b.engine->weak_from_this().lock()) return Dynamic(shared);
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
                Dynamic map = Dynamic::map();
                for (const auto& [key, a] : b.attributes) map.set(key, Dynamic(a));
                return map;
            },
            nullptr)
        .rawMethod("initScript",
                   [](Behavior& b, platform::core::DynamicArray& args) {
                       b.initScript(!args.empty() && args[0].asBoolean());
                       return Dynamic();
                   })
        .method("initAttributes", &Behavior::initAttributes);
}
