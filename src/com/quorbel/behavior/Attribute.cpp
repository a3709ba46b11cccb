/*
 * Turns the stored values of attributes into what scripts work with and writes them into the
 * scripts' fields. writeAttributes() goes through a behaviour's attributes and calls writeInto()
 * on those that apply; writeInto() finds the field's name, takes the value from getRealValue() and
 * resolves actors, regions and groups through the engine. getRealValue() converts by type and
 * keeps a non-empty result in realValue, so later calls skip the conversion. IDs in these
 * conversions pass through idOf(), which hands texts to parseID().
 */
#include "com/quorbel/behavior/Attribute.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <limits>

namespace com::quorbel::behavior {

using platform::core::Dynamic;
using platform::core::ObjectPtr;

namespace {

bool isOneOf(const std::string& type, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (type == n) return true;
    }
    return false;
}

// The empty text counts as no value for lists and maps: the editor stores "" for a fresh one.
bool isEmptyOrBlankText(const Dynamic& v) { return v.isNull() || (v.isString() && v.getString().empty()); }

// Null when the owner is gone or is not an actor, as when the behaviour belongs to the engine.
std::shared_ptr<models::Actor> ownerActor(const Attribute::WeakOwner& parent) {
    return std::dynamic_pointer_cast<models::Actor>(parent.ref.lock());
}

}  // namespace

Attribute::Attribute(std::int32_t ID, std::string fieldName, std::string fullName, Dynamic value, std::string type,
                     const Dynamic& parent, bool hidden)
    : ID(ID),
      fieldName(std::move(fieldName)),
      fullName(std::move(fullName)),
      type(std::move(type)),
      value(std::move(value)),
      parent{parent.getObject()},
      hidden(hidden) {}

Dynamic Attribute::getParent() const { return parent.get(); }

void Attribute::setParent(const Dynamic& owner) { parent.ref = owner.getObject(); }

// Reads as far as the number goes and ignores the rest: " 12px" gives 12, "0x1F" gives 31, "px"
// gives nothing.
std::optional<std::int32_t> Attribute::parseID(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    // Saturates rather than wrapping: an ID from data must never turn into another valid one.
    auto accumulate = [](long long acc, int digit, int base) {
        // The cap is 2147483648, one above the largest 32-bit value, so that the negative branch
        // can still reach -2147483648. Capping at each digit also keeps the next multiplication
        // far from overflowing, however long the text is.
        acc = acc * base + digit;
        return acc > std::numeric_limits<std::int32_t>::max() + 1LL ? std::numeric_limits<std::int32_t>::max() + 1LL
                                                                     : acc;
    };
    // Tested before the sign, so hexadecimal takes none: "-0x10" goes to the decimal branch, which
    // stops at the 'x' and gives 0.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        i += 2;
        long long acc = 0;
        std::size_t start = i;
        for (; i < text.size(); ++i) {
            char c = text[i];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) break;
            acc = accumulate(acc, d, 16);
        }
        // A bare "0x" is no number, rather than 0.
        if (i == start) return std::nullopt;
        return static_cast<std::int32_t>(std::min<long long>(acc, std::numeric_limits<std::int32_t>::max()));
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long acc = 0;
    std::size_t start = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) acc = accumulate(acc, text[i] - '0', 10);
    // A lone sign or a text without leading digits ends here, so that it is not taken for ID 0.
    if (i == start) return std::nullopt;
    // The negation is done in 64 bits, where 2147483648 can be negated; the result then fits 32
    // bits exactly.
    if (negative) return static_cast<std::int32_t>(-acc < std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::min() : -acc);
    return static_cast<std::int32_t>(std::min<long long>(acc, std::numeric_limits<std::int32_t>::max()));
}

std::optional<std::int32_t> Attribute::idOf(const Dynamic& v) {
    // NaN names nothing, as a text without digits does (and not object 0).
    if (v.isNumber()) {
        if (std::isnan(v.asNumber())) return std::nullopt;
        return platform::core::fromDynamic<std::int32_t>(v);
    }
    if (v.isNull()) return std::nullopt;
    return parseID(v.toString());
}

// An empty result is not kept, so a resource or scene that was not found is looked up again at the
// next call. Once realValue is filled, a change to value or type has no effect until realValue is
// emptied.
Dynamic Attribute::getRealValue() {
    if (!realValue.isNull()) return realValue;
    if (isOneOf(type, {"int", "float", "number", "bool", "boolean", "color"})) {
        realValue = value;
        return realValue;
    }
    if (isOneOf(type, {"sound", "actortype", "font"})) {
        if (value.isNull()) return Dynamic();
        // -1 stands for no resource. This catches the number; the test after idOf() also catches
        // the text "-1".
        if (value.isNumber() && value.asNumber() == -1) return Dynamic();
        auto id = idOf(value);
        if (!id || *id == -1) return Dynamic();
        models::ResourcePtr resource = Data::get().resources.get(*id);
        // The ID must lead to a resource of the attribute's own kind: a sound attribute whose ID
        // belongs to a font stays empty.
        bool matches = (type == "font" && std::dynamic_pointer_cast<models::Font>(resource)) ||
                       (type == "sound" && std::dynamic_pointer_cast<models::Sound>(resource)) ||
                       (type == "actortype" && std::dynamic_pointer_cast<models::actor::ActorType>(resource));
        if (matches) realValue = Dynamic(resource);
        return realValue;
    }
    if (isOneOf(type, {"actorgroup", "control", "effect", "animation", "game-attribute", "text"})) {
        realValue = value;
        return realValue;
    }
    if (type == "scene") {
        // An empty value is scene 0; a text that names no number names no scene.
        std::optional<std::int32_t> id = value.isNull() ? std::optional<std::int32_t>(0) : idOf(value);
        if (!id) return Dynamic();
        auto& scenes = models::GameModel::get().scenes;
        auto it = scenes.find(*id);
        // A scene entry that is present but null counts as not found.
        if (it != scenes.end() && it->second) realValue = Dynamic(it->second);
        return realValue;
    }
    if (type == "list") {
        // The list kept here stays with the attribute, and writeInto() gives each script a copy of
        // it.
        realValue = isEmptyOrBlankText(value) ? Dynamic::array() : value;
        return realValue;
    }
    if (type == "map") {
        realValue = isEmptyOrBlankText(value) ? Dynamic::map() : value;
        return realValue;
    }
    // From here on an empty value stays empty; the scene, list and map branches above had to run
    // first because they give it a meaning.
    if (value.isNull()) return Dynamic();
    if (type == "actor") {
        // The owner is read afresh each time and not kept: keeping it would make the actor own
        // itself through its behaviours.
        if (value.isString() && value.getString() == "thisactor") return Dynamic(ownerActor(parent));
        auto id = idOf(value);
        // The ID is kept, not the actor: writeInto() asks the engine for the actor at the time of
        // writing, and no reference to the actor is held here.
        if (id) realValue = Dynamic(*id);
        return realValue;
    }
    if (type == "joint" || type == "region") {
        realValue = value;
        return realValue;
    }
    // An unknown type gives nothing, even when a value is stored.
    return Dynamic();
}

// The field is written even when the value resolves to nothing, so an empty value replaces the
// default that the script's constructor gave. A list or map attribute holding something else is
// reported by an exception after an empty container has been written.
void Attribute::writeInto(const ObjectPtr& script, Engine* engine) {
    Dynamic target(script);
    std::string field = fieldName;
    const platform::core::ClassInfo* cls = platform::core::classOf(target);
    // The script may store the attribute under another name than the one configured. If its answer
    // is not a text, fieldName is used as it stands.
    if (cls && cls->hasMethod("toInternalName")) {
        platform::core::DynamicArray args{Dynamic(fieldName)};
        Dynamic mapped = platform::core::callMember(target, "toInternalName", args);
        if (mapped.isString()) field = mapped.getString();
    }
    Dynamic real = getRealValue();
    if (type == "actor") {
        // "thisactor" has already become the actor itself and needs no engine; an ID goes on to
        // the lookup below.
        if (real.isObject()) {
            platform::core::setMember(target, field, real);
            return;
        }
        // No number means no actor, not actor 0.
        auto id = idOf(real);
        platform::core::setMember(target, field, id && engine ? Dynamic(engine->getActor(*id)) : Dynamic());
        return;
    }
    if (type == "region") {
        // The region's stored value is resolved only now; without a number or an engine the field
        // is set to empty.
        auto id = idOf(real);
        platform::core::setMember(target, field, id && engine ? Dynamic(engine->getRegion(*id)) : Dynamic());
        return;
    }
    if (type == "actorgroup") {
        // An empty value is group 0 ("Players"), as the editor means it.
        std::int32_t id = idOf(real).value_or(0);
        platform::core::setMember(target, field, engine ? Dynamic(engine->getGroup(id)) : Dynamic());
        return;
    }
    if (type == "list") {
        if (!real.isArray()) {
            // The empty list goes in before the exception, so that the script still has a list to
            // work with once writeAttributes() has traced the error and gone on.
            platform::core::setMember(target, field, Dynamic::array());
            throw platform::core::ScriptError::text("a list attribute holds " + real.toString() + ", not a list");
        }
        // A new container with the same elements: the attribute keeps its list in realValue, and
        // changes one script makes to its own list must not show up there.
        platform::core::setMember(target, field, Dynamic::array(*real.getArray()));
        return;
    }
    if (type == "map") {
        if (!real.isMap()) {
            // As for lists, the field gets an empty map before the error is raised.
            platform::core::setMember(target, field, Dynamic::map());
            throw platform::core::ScriptError::text("a map attribute holds " + real.toString() + ", not a map");
        }
        // Filled key by key into a fresh map, so that adding or removing keys in the script leaves
        // the attribute's map alone.
        Dynamic copy = Dynamic::map();
        for (const auto& key : real.getMap()->keys()) copy.set(key, real.get(key));
        platform::core::setMember(target, field, copy);
        return;
    }
    platform::core::setMember(target, field, real);
}

void Attribute::writeAttributes(const std::map<std::string, AttributePtr>& attributes, const ObjectPtr& script,
                                Engine* engine) {
    if (!script) return;
    // Looked up by its registered name, so this text must match the one ActorScript is registered
    // under; otherwise the test that protects the script's own actor field cannot recognise it.
    const platform::core::ClassInfo* actorScript = platform::core::ClassRegistry::find("com.quorbel.behavior.ActorScript");
    bool isActorScript = platform::core::isInstanceOf(Dynamic(script), actorScript);
    for (const auto& entry : attributes) {
        // Named, not a structured binding: clang before 16 cannot capture a binding in a lambda.
        const AttributePtr& attribute = entry.second;
        if (!attribute || attribute->hidden) continue;
        // An actor script's own `actor` field keeps its owner.
        if (attribute->type == "actor" && attribute->fieldName == "actor" && isActorScript) continue;
        // A joint is not written: the script keeps the default its constructor gave.
        if (attribute->type == "joint") continue;
        // Caught for each attribute separately, so that one bad value does not keep the remaining
        // ones from being written.
        if (auto error = platform::core::catchTextError([&] { attribute->writeInto(script, engine); })) {
            TRACE("Could not init attribute: " + attribute->fieldName + " - " + *error);
        }
    }
}

ORVINT_REGISTER_CLASS(Attribute, "com.quorbel.behavior.Attribute", platform::core::Object) {
    c.constructor<std::int32_t, std::string, std::string, Dynamic, std::string, Dynamic, bool>()
        .field("ID", &Attribute::ID)
        .field("fieldName", &Attribute::fieldName)
        .field("fullName", &Attribute::fullName)
        .field("type", &Attribute::type)
        .field("defaultValue", &Attribute::defaultValue)
        .field("value", &Attribute::value)
        .field("realValue", &Attribute::realValue)
        .property("parent", &Attribute::getParent, &Attribute::setParent)
        .field("hidden", &Attribute::hidden)
        .method("getRealValue", &Attribute::getRealValue)
        .rawMethod("writeInto",
                   [](Attribute& self, platform::core::DynamicArray& args) {
                       Dynamic script = args.empty() ? Dynamic() : args[0];
                       // Checked here because the typed writeInto() takes an object pointer and
                       // could not report what was passed instead.
                       if (!script.isObject()) throw platform::core::ScriptError::text("writeInto: needs a script object, got " + script.toString());
                       auto engine = args.size() > 1 ? args[1].getObjectAs<Engine>() : nullptr;
                       // A script may leave the engine out; the call then falls back to
                       // Engine::get(), as it does when the second argument is not an Engine.
                       self.writeInto(script.getObject(), engine ? engine.get() : Engine::get());
                       return Dynamic();
                   })
        .staticMethod("parseID", +[](std::string text) -> Dynamic {
            auto id = Attribute::parseID(text);
            // Scripts see an empty value where C++ callers see an empty optional, so a text
            // without a number stays distinct from 0.
            return id ? Dynamic(*id) : Dynamic();
        });
}

}  // namespace com::quorbel::behavior
