/*
 * Folds the values a behaviour starts with into one map keyed by field name, then tests that map
 * against rules chosen by the behaviour's classname. checkDevices drives this: defaults lays down
 * the attribute defaults, overlay writes the actor type's values and then a placement's on top,
 * and checkOne picks the rule. The order matters, since a later overlay replaces what an earlier
 * one wrote. Each value carries its own source position, so a fault points at where the value was
 * given and not merely at the actor.
 */
#include "DeviceChecks.h"

#include "Fields.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gamedata {

namespace {

constexpr const char* WALL = "scripts.Design_56_56_WallLighting";
constexpr const char* FLOOR = "scripts.Design_66_66_FloorLighting";
constexpr const char* LIGHT = "scripts.Design_59_59_Illuminate";
constexpr const char* SPAWN = "scripts.Design_673_673_EnemySpawnPoint";

// The values one actor's behaviour starts with, by field name, each with where it was given.
struct Given {
    Value value;
    Where where;
    std::string display;
};
using Values = std::map<std::string, Given>;

// Attachments hold attribute ids while the map is keyed by name, so each value is matched through
// the behaviour's attribute list, and an id the behaviour does not declare is ignored. With a
// default of -1, a type value of 12 and a placement value of 40, two calls in that order leave 40.
void overlay(Values& values, const Behavior& b, const Attachment& a) {
    for (const auto& v : a.values) {
        for (const auto& d : b.attributes) {
            if (d.id != v.attributeId) continue;
            Given& g = values[d.name];
            g.value = v.value;
            // A value without a position of its own takes the attachment's; if that is empty too,
            // whereOf later falls back to the caller's position.
            g.where = v.where.file.empty() ? a.where : v.where;
            g.display = d.fullname.empty() ? d.name : d.fullname;
        }
    }
}

Values defaults(const Behavior& b, const Where& where) {
    Values values;
    for (const auto& d : b.attributes) values[d.name] = {d.defaultValue, where, d.fullname.empty() ? d.name : d.fullname};
    return values;
}

// A missing field, or one whose value is not a Bool, counts as off.
bool on(const Values& v, const std::string& field) {
    auto it = v.find(field);
    return it != v.end() && it->second.value.kind == Value::Kind::Bool && it->second.value.b;
}

// Id 0 counts as a given type; a negative Int, another kind or a missing field does not.
bool typeGiven(const Values& v, const std::string& field) {
    auto it = v.find(field);
    return it != v.end() && it->second.value.kind == Value::Kind::Int && it->second.value.i >= 0;
}

double number(const Value& v) {
    if (v.kind == Value::Kind::Int) return v.i;
    if (v.kind == Value::Kind::Float) return v.f;
    return 0;
}

std::string shown(const Values& v, const std::string& field) {
    auto it = v.find(field);
    return it == v.end() || it->second.display.empty() ? field : it->second.display;
}

// The result refers into the map or to the fallback, so both must outlive its use.
const Where& whereOf(const Values& v, const std::string& field, const Where& fallback) {
    auto it = v.find(field);
    return it == v.end() || it->second.where.file.empty() ? fallback : it->second.where;
}

void checkSlots(const Values& v, const std::vector<std::pair<const char*, const char*>>& slots, const Where& at,
                const std::string& who) {
    // With this flag on, no slot is checked, whatever the other fields hold.
    if (on(v, "_32LightLevelStatic")) return;
    for (const auto& [flag, type] : slots) {
        if (!on(v, flag) || typeGiven(v, type)) continue;
        fail(whereOf(v, flag, at), who + ": \"" + shown(v, flag) + "\" is on but \"" + shown(v, type) +
                                       "\" names no actor type (the lighting reports FD03 for it at every build)");
    }
}

void checkFlag(const Content& c, const Values& v, const Where& at, const std::string& who) {
    auto it = v.find("_FlagName");
    // A light with no flag name, or an empty one, depends on no attribute and passes.
    if (it == v.end() || it->second.value.kind != Value::Kind::String || it->second.value.s.empty()) return;
    const std::string& name = it->second.value.s;
    for (const auto& [attribute, start] : c.game.attributes) {
        if (attribute != name) continue;
        // The kind is tested before the number, because number() turns other kinds into 0 and
        // would let them pass. Int 1, Float 0.0 and the text "1" are accepted, while the text
        // "1.0" and a Bool are not.
        const bool zeroOrOne = ((start.kind == Value::Kind::Int || start.kind == Value::Kind::Float) &&
                                (number(start) == 0 || number(start) == 1)) ||
                               (start.kind == Value::Kind::String && (start.s == "0" || start.s == "1"));
        if (zeroOrOne) return;
        fail(whereOf(v, "_FlagName", at), who + ": \"Flag Name\" \"" + name +
                                              "\" names a game attribute that starts at neither 0 nor 1 (the light "
                                              "reports \"General flag uninitialized\")");
    }
    fail(whereOf(v, "_FlagName", at), who + ": \"Flag Name\" \"" + name +
                                          "\" names no game attribute (the light reports \"General flag "
                                          "uninitialized\"); give it a start value of 0 or 1");
}

void checkSpawn(const Values& v, const Where& at, const std::string& who) {
    if (!typeGiven(v, "_SpawnThis"))
        fail(whereOf(v, "_SpawnThis", at), who + ": the spawn point has no \"Spawn This\" actor type");
    auto it = v.find("_SpawnPollResolution");
    // A missing interval passes, but one that is neither Int nor Float reads as 0 and is refused.
    if (it != v.end() && number(it->second.value) <= 0)
        fail(whereOf(v, "_SpawnPollResolution", at),
             who + ": \"Spawn Poll Resolution\" must be above 0 seconds, not " +
                 std::to_string(number(it->second.value)));
}

void checkOne(const Content& c, const Behavior& b, const Values& v, const Where& at, const std::string& who) {
    if (b.classname == WALL) {
        checkSlots(v,
                   {{"UseLeft", "Left"}, {"UseLeftShadow", "LeftShadow"}, {"UseRight", "Right"},
                    {"UseRightShadow", "RightShadow"}, {"_UseTop", "_Top"}, {"_UseTopShadow", "_TopShadow"}},
                   at, who);
    } else if (b.classname == FLOOR) {
        checkSlots(v, {{"UseAmbient", "Ambient"}, {"UseShadow", "Shadow"}}, at, who);
    } else if (b.classname == LIGHT) {
        checkFlag(c, v, at, who);
    } else if (b.classname == SPAWN) {
        checkSpawn(v, at, who);
    }
}

// Keep this in step with checkOne: a classname handled there but absent here is skipped before its
// values are even built.
bool isDevice(const Behavior& b) {
    return b.classname == WALL || b.classname == FLOOR || b.classname == LIGHT || b.classname == SPAWN;
}

}  // namespace

void checkDevices(const Content& c) {
    std::map<int32_t, const Behavior*> behaviors;
    for (const auto& b : c.behaviors) behaviors[b.id] = &b;
    // Indexes placements by actor type id, so each type finds its own without rescanning the
    // scenes. The pointers lead into the content, which must stay unchanged while the map is in
    // use.
    std::map<int32_t, std::vector<std::pair<const Placement*, const Scene*>>> placed;
    for (const auto& s : c.scenes)
        for (const auto& p : s.actors) placed[p.typeId].push_back({&p, &s});
    for (const auto& t : c.actorTypes) {
        for (const auto& a : t.behaviors) {
            auto b = behaviors.find(a.behavior.id);
            if (b == behaviors.end() || !isDevice(*b->second)) continue;
            const Where& at = a.where.file.empty() ? t.head.where : a.where;
            Values typeValues = defaults(*b->second, at);
            overlay(typeValues, *b->second, a);
            auto it = placed.find(t.head.id);
            // A type never placed is made at run time as it is; a placed one as each placement
            // gives it.
            if (it == placed.end()) {
                checkOne(c, *b->second, typeValues, at, "actor type \"" + t.head.name + "\"");
                continue;
            }
            for (const auto& [p, s] : it->second) {
                // A fresh copy for each placement keeps one placement's overrides from leaking
                // into the next.
                Values v = typeValues;
                for (const auto& pa : p->behaviors)
                    if (pa.behavior.id == a.behavior.id) overlay(v, *b->second, pa);
                checkOne(c, *b->second, v, p->where.file.empty() ? at : p->where,
                         "actor \"" + (p->name.empty() ? t.head.name : p->name) + "\" of scene \"" +
                             s->name + "\"");
            }
        }
    }
}

}  // namespace gamedata
