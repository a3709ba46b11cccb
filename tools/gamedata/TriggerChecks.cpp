/*
 * Finds tiles and doors whose settings could not work, by looking up the class of each
 * attachment's behavior and checking its merged values. It goes over the actor types first, each
 * attachment with its own values, and then over the actors placed in scenes, where the placement's
 * values lie on top of the type's. The first fault found goes to fail with the place the value was
 * written. Attachments whose behavior has no definition are passed over.
 */
#include "TriggerChecks.h"

#include "Fields.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace gamedata {

namespace {

constexpr const char* TILE = "scripts.Design_332_332_StarTileBehavior";
constexpr const char* ACTION = "scripts.Design_657_657_ActionTrigger";
constexpr const char* DOOR = "scripts.Design_557_557_DoorBehavior";

using Behaviors = std::map<int32_t, const Behavior*>;

// An attachment's values by field name: the definition's defaults, then the actor type's, then
// the placement's; each with where it was written (the attachment itself for a default). Set by
// insert_or_assign: the fuzz build's clang does not take Value, which holds a list of itself, as
// default-constructible, so operator[] does not compile there.
struct Values {
    std::map<std::string, std::pair<Value, Where>> byName;

    // Values refer to attributes by id, so the definition is needed to turn an id into a name. A
    // value whose id the definition does not have is dropped.
    void add(const Behavior& b, const Attachment& a) {
        for (const auto& v : a.values) {
            for (const auto& d : b.attributes)
                if (d.id == v.attributeId) byName.insert_or_assign(d.name, std::pair{v.value, v.where});
        }
    }
    // The order of the three layers is the rule: a later insert replaces both the value and its
    // place, so a message points at the layer that won.
    static Values of(const Behavior& b, const Attachment& a, const Attachment* placed) {
        Values out;
        for (const auto& d : b.attributes) out.byName.insert_or_assign(d.name, std::pair{d.defaultValue, a.where});
        out.add(b, a);
        if (placed) out.add(b, *placed);
        return out;
    }
    // A missing name and a value that is not a string both read as empty, which the callers treat
    // as not filled in.
    std::string text(const std::string& name) const {
        auto it = byName.find(name);
        return it == byName.end() || it->second.first.kind != Value::Kind::String ? std::string() : it->second.first.s;
    }
    // The fallback serves a name the definition lacks and a value with no file recorded.
    Where where(const std::string& name, const Where& fallback) const {
        auto it = byName.find(name);
        return it == byName.end() || it->second.second.file.empty() ? fallback : it->second.second;
    }
    // A number counts from 0 up, so 0 is a choice and -1 is none. Kinds other than string and
    // integer count as not set.
    bool set(const std::string& name) const {
        auto it = byName.find(name);
        if (it == byName.end()) return false;
        const Value& v = it->second.first;
        return (v.kind == Value::Kind::String && !v.s.empty()) || (v.kind == Value::Kind::Int && v.i >= 0);
    }
};

void checkTile(const Values& v, const Where& at) {
    static const std::set<std::string> EVENTS = {"SaveGame", "GetItem",          "HPHeal",   "Teleport",
                                                 "OpenDoor", "DestroyGenerator", "ExitGame", "DoStarTile"};
    const std::string event = v.text("Event");
    if (!EVENTS.count(event))
        fail(v.where("Event", at), "\"Star Tile Behavior\" event \"" + event +
                                       "\" is none of the events of \"Star Tile Manager\" (SaveGame, GetItem, HPHeal, "
                                       "Teleport, OpenDoor, DestroyGenerator, ExitGame, DoStarTile)");
    // The size is tested first, so letter[0] is read only when there is exactly one character: "B"
    // passes, "b", "Q" and "AB" do not.
    if (event == "GetItem") {
        const std::string letter = v.text("Value1");
        if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'P')
            fail(v.where("Value1", at), "\"GetItem\" item letter \"" + letter + "\" is not one of \"A\" to \"P\"");
    }
    if (event == "OpenDoor") {
        if (v.text("Value1").empty())
            fail(v.where("Value1", at), "\"OpenDoor\" names no door flag (\"Value 1\")");
        if (v.text("Value5").empty())
            fail(v.where("Value5", at), "\"OpenDoor\" names no key attribute (\"Value 5\")");
    }
}

void checkDoor(const Values& v, const Where& at) {
    if (v.text("DoorName").empty()) fail(v.where("DoorName", at), "\"Door Behavior\" names no \"Door Name\"");
    if (!v.set("_OpenType")) fail(v.where("_OpenType", at), "\"Door Behavior\" has no \"Open Type\"");
}

// Every attachment of the checked classes, with its values as the running game sees them.
void checkAttachment(const Behavior& b, const Attachment& a, const Attachment* placed) {
    // For a placed actor the fallback place is the placement, since that is where the missing
    // value can be filled in.
    const Where& at = placed ? placed->where : a.where;
    if (b.classname == TILE) checkTile(Values::of(b, a, placed), at);
    else if (b.classname == DOOR) checkDoor(Values::of(b, a, placed), at);
}

}  // namespace

void checkTriggers(const Content& c) {
    Behaviors behaviors;
    // The maps hold pointers into the content, which stays unchanged for the whole call.
    for (const auto& b : c.behaviors) behaviors[b.id] = &b;
    auto classOf = [&](const Attachment& a) {
        auto it = behaviors.find(a.behavior.id);
        return it == behaviors.end() ? nullptr : it->second;
    };
    std::map<int32_t, const ActorType*> types;
    for (const auto& t : c.actorTypes) {
        types[t.head.id] = &t;
        bool tile = false, action = false;
        for (const auto& a : t.behaviors) {
            const Behavior* b = classOf(a);
            if (!b) continue;
            tile = tile || b->classname == TILE;
            action = action || b->classname == ACTION;
            // With no placement the type has to be complete by itself: a tile without an event
            // fails here even if placements would give one.
            checkAttachment(*b, a, nullptr);
        }
        // Decided after the loop, because the two behaviors may be attached in either order.
        if (tile && !action)
            fail(t.head.where, "actor type \"" + t.head.name +
                                   "\" carries \"Star Tile Behavior\" without \"Action Trigger\": the Enter key "
                                   "would never reach its event");
    }
    for (const auto& s : c.scenes) {
        for (const auto& p : s.actors) {
            auto type = types.find(p.typeId);
            for (const auto& placed : p.behaviors) {
                const Behavior* b = classOf(placed);
                if (!b) continue;
                // The type's attachment of the same behavior supplies the middle layer of values;
                // if there are several, the last one is taken.
                const Attachment* own = nullptr;
                if (type != types.end())
                    for (const auto& a : type->second->behaviors)
                        if (a.behavior.id == placed.behavior.id) own = &a;
                // A behavior that only the placement carries stands in for the type's attachment
                // too. Its values are then applied twice, with the same result as once.
                checkAttachment(*b, own ? *own : placed, &placed);
            }
        }
    }
}

}  // namespace gamedata
