/*
 * Checks the actors of the head-up display against the finished content, and changes nothing in
 * it. Both entry points first index the behaviours by id, then go through the attachments of the
 * actor types and of the actors placed in scenes. checkHud() compares an actor type's group with
 * the one its id or behaviours call for, and the event name given to a bar. checkHudChests()
 * compares chest flags with the names gathered from the library XML and the game attributes, so
 * the libraries must have been built before it is called.
 */
#include "HudChecks.h"

#include "Fields.h"

#include <pugixml.hpp>

#include <map>
#include <sstream>
#include <set>
#include <string>

namespace gamedata {

namespace {

// The messages in checkHud() spell these numbers out as 12 and 16, so a change here needs one
// there.
constexpr int32_t INTERFACE_GROUP = 12, HUD_GROUP = 16;
constexpr const char* BAR = "scripts.Design_663_663_BarBehavior";
constexpr const char* CHEST_MANAGER = "scripts.Design_666_666_ChestManager";

// The group an actor type must be in: by the HUD's fixed ids, else by the behaviours it carries;
// -1 for any.
int32_t groupFor(const ActorType& t, const std::map<int32_t, const Behavior*>& behaviors) {
    // The fixed ids are tried first and settle the group, whatever behaviours the type carries.
    static const std::set<int32_t> INTERFACE_IDS = {1223, 1489, 1493}, HUD_IDS = {1228, 1245, 1439};
    if (INTERFACE_IDS.count(t.head.id)) return INTERFACE_GROUP;
    if (HUD_IDS.count(t.head.id)) return HUD_GROUP;
    static const std::set<std::string> INTERFACE_CLASSES = {"scripts.Design_551_551_CardBehavior",
                                                            "scripts.Design_658_658_InventoryButton"};
    static const std::set<std::string> HUD_CLASSES = {BAR, "scripts.Design_783_783_A2IconBehavior"};
    // The first attached behaviour found in either class set decides. A behaviour id without a
    // definition is passed over.
    for (const auto& a : t.behaviors) {
        auto b = behaviors.find(a.behavior.id);
        if (b == behaviors.end()) continue;
        if (INTERFACE_CLASSES.count(b->second->classname)) return INTERFACE_GROUP;
        if (HUD_CLASSES.count(b->second->classname)) return HUD_GROUP;
    }
    return -1;
}

void checkBarEvent(const Attachment& a, const std::map<int32_t, const Behavior*>& behaviors) {
    static const std::set<std::string> EVENTS = {"UpdateHP",     "UpdateMV",     "UpdateHPRaw",    "UpdateMVRaw",
                                                 "UpdateHPAnim", "UpdateMVAnim", "UpdateLightAnim"};
    auto b = behaviors.find(a.behavior.id);
    if (b == behaviors.end() || b->second->classname != BAR) return;
    for (const auto& v : a.values) {
        const AttributeDef* def = nullptr;
        // A stored value knows its attribute only by id, so the name has to be looked up in the
        // behaviour's definition.
        for (const auto& d : b->second->attributes)
            if (d.id == v.attributeId) def = &d;
        // Only a text value of this one attribute is judged; anything else in the attachment is
        // left alone.
        if (!def || def->name != "_UpdateBarEvent" || v.value.kind != Value::Kind::String) continue;
        if (!EVENTS.count(v.value.s))
            fail(v.where, "\"Update Bar Event\" \"" + v.value.s +
                              "\" is none of the bar's update events (UpdateHP, UpdateMV, UpdateHPRaw, "
                              "UpdateMVRaw, UpdateHPAnim, UpdateMVAnim, UpdateLightAnim)");
    }
}

}  // namespace

void checkHud(const Content& c) {
    std::map<int32_t, const Behavior*> behaviors;
    // The map points into the content's own list, which stays unchanged during the call. If an id
    // came twice, the later definition would win.
    for (const auto& b : c.behaviors) behaviors[b.id] = &b;
    for (const auto& t : c.actorTypes) {
        for (const auto& a : t.behaviors) checkBarEvent(a, behaviors);
        const int32_t want = groupFor(t, behaviors);
        if (want < 0 || t.groupId == want) continue;
        fail(t.head.where, "actor type \"" + t.head.name + "\" is " +
                               (want == INTERFACE_GROUP ? "an interface actor of the HUD (a card, button, highlight or "
                                                          "tab frame): its group must be 12, where the HUD finds them"
                                                        : "a HUD actor (a bar or the weapon icon): its group must be "
                                                          "16, which the HUD hides and shows") +
                               ", not " + std::to_string(t.groupId));
    }
    // Placed actors can carry values of their own, so the event name is checked again here. The
    // group belongs to the type and needs no second look.
    for (const auto& s : c.scenes)
        for (const auto& p : s.actors)
            for (const auto& a : p.behaviors) checkBarEvent(a, behaviors);
}

namespace {

// Every chest and general flag the game definitions of the compiled libraries list.
std::set<std::string> gameFlags(const Content& c) {
    std::set<std::string> flags;
    for (const auto& lib : c.iso.libraries) {
        // Maps are skipped, since the query below looks for game assets of a library.
        if (lib.map) continue;
        pugi::xml_document doc;
        if (!doc.load_string(lib.xml.c_str())) continue;
        for (const auto& found : doc.select_nodes("//asset[@type='game']/*[self::chestflags or self::generalflags]")) {
            std::stringstream in(found.node().text().get());
            // The element holds one list joined by commas: "a,b,,c" gives a, b and c.
            for (std::string name; std::getline(in, name, ',');)
                if (!name.empty()) flags.insert(name);
        }
    }
    // The name of a game attribute counts as a flag as well, whatever its value.
    for (const auto& [name, value] : c.game.attributes) flags.insert(name);
    return flags;
}

void checkChestFlag(const Attachment& a, const std::map<int32_t, const Behavior*>& behaviors,
                    const std::set<std::string>& flags) {
    auto b = behaviors.find(a.behavior.id);
    if (b == behaviors.end() || b->second->classname != CHEST_MANAGER) return;
    for (const auto& v : a.values) {
        const AttributeDef* def = nullptr;
        for (const auto& d : b->second->attributes)
            if (d.id == v.attributeId) def = &d;
        // An empty flag is let through: it names nothing that could be looked up.
        if (!def || def->name != "ChestFlag" || v.value.kind != Value::Kind::String || v.value.s.empty()) continue;
        if (!flags.count(v.value.s))
            fail(v.where, "\"Chest Flag\" \"" + v.value.s +
                              "\" is no chest or general flag of a game ([[asset.chestflags]] in iso/) and no game "
                              "attribute: the chest would report \"Chest flag uninitialized\"");
    }
}

}  // namespace

void checkHudChests(const Content& c) {
    std::map<int32_t, const Behavior*> behaviors;
    for (const auto& b : c.behaviors) behaviors[b.id] = &b;
    bool any = false;
    for (const auto& b : c.behaviors) any = any || b.classname == CHEST_MANAGER;
    // Without a chest manager there is nothing to compare, and parsing the library XML is spared.
    if (!any) return;
    const std::set<std::string> flags = gameFlags(c);
    for (const auto& t : c.actorTypes)
        for (const auto& a : t.behaviors) checkChestFlag(a, behaviors, flags);
    for (const auto& s : c.scenes)
        for (const auto& p : s.actors)
            for (const auto& a : p.behaviors) checkChestFlag(a, behaviors, flags);
}

}  // namespace gamedata
