/*
 * Matches attached behaviours to their definitions by id and tests the values that steer room
 * exits, ending at the first fault. checkRooms builds one id map and takes it through the
 * attachments of actor types, scenes and placed actors; checkRoomText reaches the same value tests
 * for a text that has no attachment. Values are tied to attributes by id, so checkRooms needs
 * content whose ids and references are already resolved. Attachments and values without a matching
 * definition are passed over.
 */
#include "RoomChecks.h"

#include "Fields.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace gamedata {

namespace {

constexpr const char* EXIT_TILE = "scripts.Design_323_323_ExitTileBehavior";
constexpr const char* SCENE_EXIT = "scripts.Design_325_325_GridSceneExit";
constexpr const char* ACTION_TRIGGER = "scripts.Design_657_657_ActionTrigger";

// An exit tile's door is opened by the Enter key, which the HUD takes unless an action trigger
// in reach queues the tile: a tile type that carries one must give it a prompt.
void checkTilePrompt(const ActorType& t, const std::map<int32_t, const Behavior*>& behaviors) {
    // Both facts are gathered in one pass because the two behaviours may be attached in either
    // order. With several triggers on one type, the last one is examined.
    bool tile = false;
    const Attachment* trigger = nullptr;
    for (const auto& a : t.behaviors) {
        auto b = behaviors.find(a.behavior.id);
        if (b == behaviors.end()) continue;
        if (b->second->classname == EXIT_TILE) tile = true;
        if (b->second->classname == ACTION_TRIGGER) trigger = &a;
    }
    // A type with only one of the two behaviours has nothing to prove here.
    if (!tile || !trigger) return;
    // at cannot throw: trigger is only set after its id was found in the map.
    const Behavior& b = *behaviors.at(trigger->behavior.id);
    for (const auto& v : trigger->values) {
        for (const auto& d : b.attributes) {
            if (d.id == v.attributeId && d.name == "_PromptString" && v.value.kind == Value::Kind::String &&
                !v.value.s.empty())
                return;
        }
    }
    fail(trigger->where, "exit tile \"" + t.head.name +
                             "\": its \"Action Trigger\" needs a prompt (\"Prompt String\"), or the Enter key "
                             "goes to the inventory instead of the door");
}

// Null when the behaviour defines no attribute with that id. The pointer leads into b, so it is
// good only as long as b is.
const AttributeDef* definition(const Behavior& b, const AttachedValue& v) {
    for (const auto& d : b.attributes)
        if (d.id == v.attributeId) return &d;
    return nullptr;
}

// Exact comparison suits small whole numbers: 8.0 passes and 8.5 is refused rather than rounded.
bool isSide(double d) { return d == 8 || d == 6 || d == 2 || d == 4; }

// The text as a whole decimal number, as the exits read it (a sign and digits, nothing else).
bool wholeNumber(const std::string& s, long& out) {
    // back() below needs at least one character.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    // "6x" leaves end on the x and is refused. out is written even then, so callers must test the
    // result first.
    return end && *end == '\0' && (std::isdigit(static_cast<unsigned char>(s.back())) != 0);
}

// Empty pieces are kept: "a,,b" gives three pieces and an empty text gives one. A record with its
// room left out therefore still counts six fields and gets the fault about the room.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const auto to = text.find(at, from);
        out.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
        if (to == std::string::npos) return out;
        from = to + 1;
    }
}

// Int, Float and text are all brought to one double, so 6, 6.0 and "6" are judged alike. Other
// kinds are refused.
void checkDirection(const AttachedValue& v) {
    double d = 0;
    bool number = true;
    if (v.value.kind == Value::Kind::Int) {
        d = v.value.i;
    } else if (v.value.kind == Value::Kind::Float) {
        d = v.value.f;
    } else if (v.value.kind == Value::Kind::String) {
        long n = 0;
        number = wholeNumber(v.value.s, n);
        d = double(n);
    } else {
        number = false;
    }
    if (!number || !isSide(d))
        fail(v.where, "exit tile \"Direction\" must be a side the exits know: 8 (north), 6 (east), 2 (south) or "
                      "4 (west)");
}

void checkRecordText(const std::string& text, const Where& where) {
    // No text means no exits. Without this line split would return one empty record, which would
    // fail the field count.
    if (text.empty()) return;
    int index = 0;
    for (const auto& record : split(text, '|')) {
        ++index;
        const auto fields = split(record, ',');
        const std::string which = "\"Exit Data String\" record " + std::to_string(index) + " \"" + record + "\"";
        if (fields.size() != 6)
            fail(where, which + " must have six fields (side, column or row, level, room, XY offset, Z offset), "
                                  "not " + std::to_string(fields.size()));
        // Index 3 is left out because the room is a name. In "8,2,0,Hall,0,0" the fields 8, 2, 0,
        // 0 and 0 must be whole numbers, and the first must be a side too.
        for (std::size_t i : {0u, 1u, 2u, 4u, 5u}) {
            long n = 0;
            if (!wholeNumber(fields[i], n))
                fail(where, which + ": field " + std::to_string(i + 1) + " \"" + fields[i] + "\" is no whole number");
            if (i == 0 && !isSide(double(n)))
                fail(where, which + ": side " + fields[0] + " is none of 8, 6, 2, 4");
        }
        if (fields[3].empty()) fail(where, which + ": no room named");
    }
}

void checkRecords(const AttachedValue& v) {
    if (v.value.kind != Value::Kind::String) fail(v.where, "\"Exit Data String\" must be a text");
    checkRecordText(v.value.s, v.where);
}

// Only values that are present are tested; an exit behaviour that leaves the attribute out passes.
void checkAttachment(const Attachment& a, const std::map<int32_t, const Behavior*>& behaviors) {
    auto b = behaviors.find(a.behavior.id);
    if (b == behaviors.end()) return;
    const bool tile = b->second->classname == EXIT_TILE, exits = b->second->classname == SCENE_EXIT;
    if (!tile && !exits) return;
    for (const auto& v : a.values) {
        const auto* def = definition(*b->second, v);
        if (!def) continue;
        if (tile && def->name == "_Direction") checkDirection(v);
        if (exits && def->name == "ExitDataString") checkRecords(v);
    }
}

}  // namespace

void checkRooms(const Content& c) {
    // The map holds pointers into c.behaviors, which stays unchanged during the call.
    std::map<int32_t, const Behavior*> behaviors;
    for (const auto& b : c.behaviors) behaviors[b.id] = &b;
    for (const auto& t : c.actorTypes) {
        for (const auto& a : t.behaviors) checkAttachment(a, behaviors);
        checkTilePrompt(t, behaviors);
    }
    for (const auto& s : c.scenes) {
        for (const auto& a : s.behaviors) checkAttachment(a, behaviors);
        for (const auto& p : s.actors)
            for (const auto& a : p.behaviors) checkAttachment(a, behaviors);
    }
}

void checkRoomText(const Content& c, const std::string& behavior, const std::string& attribute,
                   const std::string& text, const Where& where) {
    // Behaviours are found by display name here, and each one with that name is considered. An
    // unknown name or attribute passes without a fault.
    for (const auto& b : c.behaviors) {
        if (b.name != behavior) continue;
        if (b.classname == EXIT_TILE && attribute == "_Direction") {
            AttachedValue v;
            v.value = Value::text(text);
            v.where = where;
            checkDirection(v);
        }
        if (b.classname == SCENE_EXIT && attribute == "ExitDataString") checkRecordText(text, where);
    }
}

}  // namespace gamedata
