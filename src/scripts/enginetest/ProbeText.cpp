/*
 * Writes Dynamic values as trace text and calls script operations by name. The describe function
 * tests one kind after another and calls itself for the entries of lists and maps, so nested
 * values are written out too. Static operations go through the registered Script class, instance
 * ones through the given object.
 */
#include "scripts/enginetest/ProbeText.h"

#include "com/quorbel/models/Scene.h"
#include "platform/core/ClassRegistry.h"

#include <cstdio>

namespace scripts::enginetest {

using platform::core::ClassInfo;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string describe(const Dynamic& value) {
    if (value.isNull()) return "null";
    if (value.isString()) return "\"" + value.getString() + "\"";
    if (value.isBool() || value.isNumber()) return value.toString();
    if (value.isFunction()) return "function";
    if (auto a = value.getArray()) {
        std::string out = "[";
        // A list of null and the text a becomes [null, "a"].
        for (std::size_t i = 0; i < a->size(); ++i) out += (i ? ", " : "") + describe((*a)[i]);
        return out + "]";
    }
    if (auto m = value.getMap()) {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, entry] : *m) {
            out += (first ? "" : ", ") + key + ": " + describe(entry);
            first = false;
        }
        return out + "}";
    }
    // Scenes are caught before the class lookup and show their quoted name even when it is empty;
    // the general path below leaves an empty name out.
    if (auto scene = value.getObjectAs<com::quorbel::models::Scene>()) {
        return "Scene " + std::to_string(scene->ID) + " \"" + scene->name + "\"";
    }
    const ClassInfo* c = platform::core::classOf(value);
    if (!c) return value.toString();
    std::string out(c->shortName());
    if (c->hasField("ID")) {
        out += ' ';
        out += platform::core::getMember(value, "ID").toString();
    }
    if (c->hasField("name")) {
        const Dynamic name = platform::core::getMember(value, "name");
        if (name.isString() && !name.getString().empty()) {
            out += " \"";
            out += name.getString();
            out += '"';
        }
    }
    return out;
}

Dynamic api(std::string_view name, DynamicArray args) {
    // Looked up on the first call and kept, so the Script class must be registered before then.
    static const ClassInfo* script = ClassRegistry::find("com.quorbel.behavior.Script");
    return script->callStatic(name, args);
}

Dynamic apiOn(const Dynamic& script, std::string_view name, DynamicArray args) {
    return platform::core::callMember(script, name, args);
}

}  // namespace scripts::enginetest
