/*
 * Checks the starting values of enemy and hazard behaviours attached to actor types and to scenes.
 * checkEnemies finds each attachment's behaviour by id, valuesOf merges the attribute defaults
 * with the attached values, and checkOne chooses the rules by classname. The monster rules compare
 * event names, the wall rules look at timing, and the remaining three classnames share a parser
 * for comma-separated records. The small lookup helpers decide what a missing or wrongly typed
 * field means, so the rules themselves need not test for it.
 */
#include "EnemyChecks.h"

#include "Fields.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gamedata {

// Named, not anonymous: the build's units may be compiled together with the other checks.
namespace enemychecks {

constexpr const char* MONSTER = "scripts.Design_423_423_EnemyManager";
constexpr const char* WALL = "scripts.Design_415_415_ProjectileWall";
constexpr const char* PLACEMENT = "scripts.Design_423_423_EnemyPlacement";
constexpr const char* SPIKEBALLS = "scripts.Design_419_419_SpikeballHandler";
constexpr const char* SHOOTERS = "scripts.Design_416_416_ShooterHandler";

// The names a monster's program fields may hold, compared exactly, including case.
const std::set<std::string> EVENTS = {
    "awaken",         "CheckPlayerSector", "checkattack", "checkwispattack", "initattack",
    "initwispattack", "setSwordAttack",    "doStrike",    "doShoot",         "doStop",
    "initwalk",       "initwispwalk",      "doWalk",      "doWisp",          "getMovin",
    "updateWaypoint", "faceWaypoint",      "facePlayer",  "initdmg",         "dodmg"};
// The order is tied to the defaults array in checkMonster, which is read with the same index;
// adding or moving a field here needs the same change there.
const char* const PROGRAMS[] = {"_DecisionProgram", "_AttackProgram", "_StopProgram", "_WalkProgram",
                                "_WalkInitProgram"};
// Each of these must also be in EVENTS, or checkMonster would refuse it as unknown. A single one
// among the five programs is enough to bring in the "Walk to Player" rule.
const std::set<std::string> WISP = {"checkwispattack", "initwispattack", "doWisp", "initwispwalk"};

struct Given {
    Value value;
    Where where;
    std::string display;
};
using Values = std::map<std::string, Given>;

// Defaults go in first so that an attached value replaces its field's default. A value whose
// attribute id the behaviour does not declare is ignored, and a field left at its default keeps
// the attachment's position for messages.
Values valuesOf(const Behavior& b, const Attachment& a, const Where& at) {
    Values values;
    for (const auto& d : b.attributes) values[d.name] = {d.defaultValue, at, d.fullname.empty() ? d.name : d.fullname};
    for (const auto& v : a.values) {
        for (const auto& d : b.attributes) {
            if (d.id != v.attributeId) continue;
            Given& g = values[d.name];
            g.value = v.value;
            g.where = v.where.file.empty() ? at : v.where;
        }
    }
    return values;
}

// Null when the field is absent; otherwise the pointer leads into the map and lasts only as long
// as that entry.
const Given* given(const Values& v, const std::string& field) {
    auto it = v.find(field);
    return it == v.end() ? nullptr : &it->second;
}

// The fallback covers a missing field and a value of another kind, but an empty String is returned
// as it is. An empty program name therefore does not become the default and fails the EVENTS
// lookup.
std::string text(const Values& v, const std::string& field, const std::string& fallback) {
    const Given* g = given(v, field);
    return g && g->value.kind == Value::Kind::String ? g->value.s : fallback;
}

bool flag(const Values& v, const std::string& field, bool fallback) {
    const Given* g = given(v, field);
    return g && g->value.kind == Value::Kind::Bool ? g->value.b : fallback;
}

const Where& whereOf(const Values& v, const std::string& field, const Where& at) {
    const Given* g = given(v, field);
    return g && !g->where.file.empty() ? g->where : at;
}

void checkMonster(const Values& v, const Where& at, const std::string& who) {
    const std::string defaults[] = {"checkattack", "initattack", "doStop", "doWalk", "initwalk"};
    bool wisp = false;
    for (std::size_t i = 0; i < std::size(PROGRAMS); ++i) {
        // A behaviour that lacks the field is judged by the default event name at the same index,
        // so a missing "_StopProgram" counts as "doStop".
        const std::string name = text(v, PROGRAMS[i], defaults[i]);
        if (!EVENTS.count(name)) {
            const Given* g = given(v, PROGRAMS[i]);
            fail(whereOf(v, PROGRAMS[i], at), who + ": \"" + (g ? g->display : PROGRAMS[i]) + "\" \"" + name +
                                                  "\" names no event of \"Enemy Manager\"");
        }
        wisp = wisp || WISP.count(name);
    }
    if (wisp && !flag(v, "_WalktoPlayer", false)) {
        fail(whereOf(v, "_WalktoPlayer", at),
             who + ": a monster on the wisp's programs needs \"Walk to Player\" (else it stops deciding in \"walk\")");
    }
}

double number(const Value& v) {
    if (v.kind == Value::Kind::Int) return v.i;
    if (v.kind == Value::Kind::Float) return v.f;
    return 0;
}

void checkWall(const Values& v, const Where& at, const std::string& who) {
    // A missing rate passes, while one that is neither Int nor Float reads as 0 and is refused.
    // The negated comparison also catches NaN, which "<= 0" would let through.
    if (const Given* rate = given(v, "FireRate"); rate && !(number(rate->value) > 0)) {
        fail(whereOf(v, "FireRate", at), who + ": \"Fire Rate\" must be above 0 seconds");
    }
    if (flag(v, "ProgrammedTiming", false) && text(v, "TimingData", "").empty()) {
        fail(whereOf(v, "ProgrammedTiming", at), who + ": \"Programmed Timing\" is on but \"Timing Data\" is empty");
    }
}

// Each piece a whole number as the scripts read it, or the reason it is not.
bool wholeNumber(const std::string& piece, double& out) {
    // strtod skips leading blanks itself and the loop below skips trailing ones, so " 2.5 " passes
    // while "2.5s" and an empty piece do not.
    const char* s = piece.c_str();
    char* end = nullptr;
    out = std::strtod(s, &end);
    if (end == s) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // strtod also takes hexadecimal, "inf" and "nan", so the letters those need are refused. The
    // isfinite test is still required for plain digits that overflow, such as "1e999".
    return *end == '\0' && std::isfinite(out) && piece.find_first_of("xXnNiI") == std::string::npos;
}

void checkData(const Behavior& b, const Values& v, const Where& at, const std::string& who) {
    const std::string data = text(v, "DataArray", "");
    if (data.empty()) return;
    const Where& where = whereOf(v, "DataArray", at);
    std::vector<double> numbers;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = data.find(',', from);
        // For "3,10" the first comma is at 1, giving "3", and the search resumes at 2, where no
        // comma is left and the rest, "10", is the last piece. A trailing comma leaves an empty
        // last piece, which is refused as not a number.
        const std::string piece = data.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        double n = 0;
        if (!wholeNumber(piece, n)) {
            fail(where, who + ": \"Data Array\" piece " + std::to_string(numbers.size() + 1) + " \"" + piece +
                            "\" is not a number");
        }
        numbers.push_back(n);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    const std::size_t width = b.classname == SHOOTERS ? 2 : 5;
    // Twelve numbers at width 5 leave 2 over and are refused; ten make two records. The loop below
    // reads numbers[i + 4], so a partial last record must not reach it.
    if (numbers.size() % width != 0) {
        fail(where, who + ": \"Data Array\" holds " + std::to_string(numbers.size()) +
                        " numbers, not whole records of " + std::to_string(width));
    }
    for (std::size_t i = 0; i < numbers.size(); i += width) {
        const std::string record = "\"Data Array\" record " + std::to_string(i / width + 1);
        if (b.classname == PLACEMENT) {
            const double code = numbers[i];
            // Values are held as doubles, so the floor comparison is what refuses a code such as
            // 2.5 that lies within the range.
            if (!(code >= 1 && code <= 6 && code == std::floor(code)))
                fail(where, who + ": " + record + ": monster code " + std::to_string(code) + " is not 1 to 6");
            // The facing is the fifth number of its record; 5 lies inside the range but is no
            // direction.
            const double facing = numbers[i + 4];
            if (!(facing >= 1 && facing <= 9 && facing != 5 && facing == std::floor(facing)))
                fail(where, who + ": " + record + ": facing is no direction code (1 to 4, 6 to 9)");
        } else if (b.classname == SHOOTERS && !(numbers[i] > 0)) {
            // The rate is the first number of each pair: in "2,0,1.5,1" the rates tested are 2 and
            // 1.5. Spikeball records get no test beyond the number and width checks above.
            fail(where, who + ": " + record + ": the fire rate must be above 0 seconds");
        }
    }
}

void checkOne(const Behavior& b, const Values& v, const Where& at, const std::string& who) {
    if (b.classname == MONSTER) {
        checkMonster(v, at, who);
    } else if (b.classname == WALL) {
        checkWall(v, at, who);
    } else if (b.classname == PLACEMENT || b.classname == SPIKEBALLS || b.classname == SHOOTERS) {
        checkData(b, v, at, who);
    }
}

}  // namespace enemychecks

void checkEnemies(const Content& c) {
    using namespace enemychecks;
    std::map<int32_t, const Behavior*> behaviors;
    for (const auto& b : c.behaviors) behaviors[b.id] = &b;
    for (const auto& t : c.actorTypes) {
        for (const auto& a : t.behaviors) {
            auto b = behaviors.find(a.behavior.id);
            if (b == behaviors.end()) continue;
            // An attachment without a position is reported at its actor type's, so a fault still
            // leads to a source entry.
            const Where& at = a.where.file.empty() ? t.head.where : a.where;
            checkOne(*b->second, valuesOf(*b->second, a, at), at, "actor type \"" + t.head.name + "\"");
        }
    }
    // Behaviours attached to a scene go through the same merge and rules as those on actor types;
    // only the fallback position and the name in the message differ.
    for (const auto& s : c.scenes) {
        for (const auto& a : s.behaviors) {
            auto b = behaviors.find(a.behavior.id);
            if (b == behaviors.end()) continue;
            const Where& at = a.where.file.empty() ? s.where : a.where;
            checkOne(*b->second, valuesOf(*b->second, a, at), at, "scene \"" + s.name + "\"");
        }
    }
}

}  // namespace gamedata
