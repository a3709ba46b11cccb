/*
 * Looks for faults in the flow screens that show only when several records are compared. checkFlow
 * indexes the behaviours, actor types and scenes by id, then goes through the scenes and hands
 * each event sheet, attachment and group of placements to the check that concerns it. Classes are
 * recognised by their exact class name, so renaming one means changing the names here too. The
 * first fault ends the run through fail().
 */
#include "FlowChecks.h"

#include "Fields.h"

#include "scripts/flow/SceneSheetRow.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gamedata {

namespace {

constexpr const char* MANUAL = "scripts.Design_741_741_ManualPagesBehavior";
constexpr const char* BUTTON = "scripts.Design_708_708_SimpleButton";

// The scenes each screen's class switches to (beside its own scene sheet's row).
std::vector<int32_t> targetsOf(const std::string& classname) {
    // Class names mapped to the scene ids they switch to. The ids are written by hand, so a new
    // switch in one of these classes is checked only once it is added here.
    static const std::map<std::string, std::vector<int32_t>> FIXED = {
        {"scripts.Design_720_720_PreloadingSceneBehavior", {6}},
        {MANUAL, {15}},
        {"scripts.Design_438_438_TitleScreenBehavior", {30, 29, 32, 6}},
        // The console's launch, reboot and error screen (its tool scenes depend on the command).
        {"scripts.Design_202_202_LoadGameBehavior", {16, 25, 33}},
        // The loading scene's failures, the render driver's error screen and escape.
        {"scripts.Design_207_207_LoadMetaScene", {6}},
        {"scripts.Design_208_208_IsometricRenderer", {33, 6}},
    };
    if (auto it = FIXED.find(classname); it != FIXED.end()) return it->second;
    const std::string prefix = "scripts.SceneEvents_";
    if (classname.rfind(prefix, 0) == 0) {
        // The rest of the class name is compared as text with the row's scene number, so
        // "scripts.SceneEvents_12" matches the row of scene 12.
        const std::string id = classname.substr(prefix.size());
        for (const auto& row : scripts::SCENE_SHEETS)
            if (std::to_string(row.scene) == id && *row.triggers) return {row.target};
    }
    // A class without known targets gives an empty list, so checkTargets has nothing to test and
    // passes it.
    return {};
}

// Lookup by id for one run of checkFlow. The pointers lead into the Content passed in, so its
// lists must not change while the index is in use.
struct Index {
    std::map<int32_t, const Behavior*> behaviors;
    std::map<int32_t, const ActorType*> types;
    std::set<int32_t> scenes;
};

// The number an attachment gives a field: its own value, else the definition's default, else
// `fallback` (the class's own default).
double numberOf(const Attachment& a, const Behavior& def, const std::string& field, double fallback) {
    const AttributeDef* d = nullptr;
    // Attachments store values by attribute id, so the field name has to be turned into an id
    // through the definition first.
    for (const auto& ad : def.attributes)
        if (ad.name == field) d = &ad;
    if (!d) return fallback;
    // Starts at the definition's default and lets the attachment's value replace it: with default
    // 1 and a given 24, the result is 24. A value that is neither an integer nor a float gives the
    // fallback.
    const Value* v = &d->defaultValue;
    for (const auto& given : a.values)
        if (given.attributeId == d->id) v = &given.value;
    if (v->kind == Value::Kind::Int) return v->i;
    if (v->kind == Value::Kind::Float) return v->f;
    return fallback;
}

void checkTargets(const Index& ix, const Scene& s, int32_t behaviorId, const Where& where) {
    auto it = ix.behaviors.find(behaviorId);
    // An id without a behaviour is passed over here without a fault.
    if (it == ix.behaviors.end()) return;
    for (int32_t target : targetsOf(it->second->classname))
        if (!ix.scenes.count(target))
            fail(where, "\"" + it->second->name + "\" switches to scene " + std::to_string(target) +
                            ", which the game does not have (scene " + std::to_string(s.id) + ")");
}

void checkPages(const Content& c, const Attachment& a, const Behavior& def) {
    const double count = numberOf(a, def, "_PagesCount", 1);
    std::set<long long> pages;
    const std::string prefix = "assets/data/manual/page-", suffix = ".png";
    for (const auto& f : c.files) {
        const std::string& p = f.path;
        // The length test comes first, so the prefix and the suffix cannot overlap and at least
        // one character is left between them for the page number.
        if (p.size() <= prefix.size() + suffix.size() || p.rfind(prefix, 0) != 0 ||
            p.compare(p.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits = p.substr(prefix.size(), p.size() - prefix.size() - suffix.size());
        // A page number has one spelling: "page-7.png" counts, while "page-07.png" and
        // "page-7b.png" are ignored.
        if (digits.find_first_not_of("0123456789") != std::string::npos || (digits.size() > 1 && digits[0] == '0'))
            continue;
        // Nine digits at most keep std::stoll within range.
        if (digits.size() < 10) pages.insert(std::stoll(digits));
    }
    // The count must be a whole number from 1 up to a million and equal the number of page files.
    // The loop below then asks for every page from 0: a count of 3 with pages 0, 1 and 3 has the
    // right size but fails at page 2.
    bool whole = count >= 1 && count == std::floor(count) && count <= 1e6 && pages.size() == count;
    for (long long i = 0; whole && i < static_cast<long long>(count); ++i) whole = pages.count(i) > 0;
    if (!whole) {
        std::string have;
        for (long long p : pages) have += (have.empty() ? "" : ", ") + std::to_string(p);
        fail(a.where, "\"Pages Count\" " + std::to_string(static_cast<long long>(std::trunc(count))) +
                          " names the pages manual/page-0.png on, one each; files.toml has " +
                          (have.empty() ? std::string("none") : "pages " + have));
    }
}

void checkButtons(const Index& ix, const Scene& s) {
    std::map<double, size_t> taken;  // position -> the placement holding it
    for (size_t k = 0; k < s.actors.size(); ++k) {
        const Placement& p = s.actors[k];
        // -1 means that no position has been found. It is also the first fallback for numberOf, so
        // a button without a usable position is skipped below.
        double position = -1;
        bool button = false;
        auto read = [&](const std::vector<Attachment>& list) {
            for (const auto& a : list) {
                auto b = ix.behaviors.find(a.behavior.id);
                if (b == ix.behaviors.end() || b->second->classname != BUTTON) continue;
                button = true;
                position = numberOf(a, *b->second, "_ScrollPosition", position);
            }
        };
        if (auto t = ix.types.find(p.typeId); t != ix.types.end()) read(t->second->behaviors);
        read(p.behaviors);  // a placement's values come after its type's
        // Written as a negation so that a NaN position is skipped along with the negative ones.
        if (!button || !(position >= 0)) continue;
        // emplace keeps the first holder of a position, so the message can name that placement
        // while the fault is placed at the later one.
        auto [it, fresh] = taken.emplace(position, k);
        if (!fresh)
            fail(p.where, "two simple buttons at \"Scroll Position\" " +
                              std::to_string(static_cast<long long>(position)) + " (actor[" +
                              std::to_string(it->second) + "] too): one key press would choose both");
    }
}

}  // namespace

void checkFlow(const Content& c) {
    // The index is filled completely before any check runs, because a screen may switch to a scene
    // that comes later in the list.
    Index ix;
    for (const auto& b : c.behaviors) ix.behaviors[b.id] = &b;
    for (const auto& t : c.actorTypes) ix.types[t.head.id] = &t;
    for (const auto& s : c.scenes) ix.scenes.insert(s.id);
    for (const auto& s : c.scenes) {
        // The scene's event sheet is looked up among the behaviours like any attachment; a
        // negative id means there is none.
        if (s.eventSheetId >= 0) checkTargets(ix, s, s.eventSheetId, s.eventSheet.where);
        for (const auto& a : s.behaviors) {
            checkTargets(ix, s, a.behavior.id, a.behavior.where);
            auto b = ix.behaviors.find(a.behavior.id);
            if (b != ix.behaviors.end() && b->second->classname == MANUAL) checkPages(c, a, *b->second);
        }
        checkButtons(ix, s);
    }
}

}  // namespace gamedata
