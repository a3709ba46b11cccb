// ResourceHandler: its definitions. The readers of the definition assets: meta actors, composite
// sounds and game definitions, and the look-ups of the definition registries.
#include "isometric/world/Game.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/map/MetaActor.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/assets/ResourceHandlerValues.h"
#include "isometric/actor/VActorType.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/resource/VSound.h"
#include "platform/core/Error.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"

#include <pugixml.hpp>

#include <cmath>
#include <string_view>

using namespace asset_values;

namespace {

// Takes a registry list whose entries are pointers and gives their names in list order, duplicates
// included. Null entries are skipped, so the result can be shorter than the list and its positions
// need not match those of the registry.
std::vector<std::string> namesOf(const auto& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const auto& r : list) {
        if (r) out.push_back(r->name);
    }
    return out;
}

// "nan" in any case, signed or not, as strtod reads it.
bool spellsNaN(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    // One sign at most is dropped, so "-nan" passes and "--nan" does not.
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    if (t.size() < 3) return false;
    // Setting bit 0x20 turns an ASCII capital into its small letter: 'N' (0x4E) becomes 'n'
    // (0x6E). Only the first three characters are compared, so text after them, as in "nan(1)",
    // does not matter.
    auto lower = [](char c) { return static_cast<char>(c | 0x20); };
    return lower(t[0]) == 'n' && lower(t[1]) == 'a' && lower(t[2]) == 'n';
}

// A ".png" value names an image that must have loaded already.
bool loadedImage(const std::string& name) {
    // Both parts are needed: a resource can be registered under the name and still hold no image.
    const auto r = ResourceHandler::getImageResource(name);
    return r && r->image;
}

}  // namespace

std::shared_ptr<VSound> ResourceHandler::getSound(const std::string& name) {
    auto& s = state();
    // The index is searched together with the list it belongs to, and the lambda tells it which
    // field is the key. Both come from the same shared state, so the pair must not be mixed with
    // that of another registry.
    return s.soundIndex.find(s.sounds, name, [](const VSound& r) { return r.name; });
}
std::shared_ptr<ProjectileType> ResourceHandler::getProjectileTypeByName(const std::string& name) {
    auto& s = state();
    return s.projectileTypeIndex.find(s.projectileTypes, name, [](const ProjectileType& r) { return r.name; });
}
std::vector<std::string> ResourceHandler::listSounds() { return namesOf(state().sounds); }
std::vector<std::string> ResourceHandler::listProjectileTypes() { return namesOf(state().projectileTypes); }

void ResourceHandler::readMetaActor(const std::string& file, const std::string& typeName, const pugi::xml_node& e) {
    // The element name serves only the messages here; the kind of the actor comes from typeName.
    const std::string element = e.name();
    const auto templateName = AssetXml::text(e, "template");
    if (!templateName) return report(file, "RH10", "template not found for \"" + element + "\".");
    const auto name = AssetXml::text(e, "name");
    if (!name) return report(file, "RH11", "name not found for \"" + element + "\".");
    // The name is noted before the children are read, and the actor itself is registered before
    // them too. An unknown child further down ends the read but leaves the actor in place with the
    // nodes it has by then.
    state().latestAssets.push_back(*name);
    auto meta = getMetaActor(*name);
    if (meta) {
        // Named again: the kind and template change; nodes, behaviours and event stay.
        TRACE("Overwriting named resource: " + *name);
        meta->template_ = *templateName;
        meta->type = typeName;
    } else {
        meta = std::make_shared<MetaActor>(typeName, *templateName, *name);
        state().metaActors.push_back(meta);
    }
    // Both attributes are written only when present. For an actor named again, an absent one
    // therefore keeps the value of the earlier definition.
    if (auto v = AssetXml::text(e, "behaviors")) meta->behaviors = AssetXml::list(*v);
    if (auto v = AssetXml::text(e, "event")) meta->event = *v;
    for (const pugi::xml_node& child : e.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string tag = child.name();
        if (tag != "text") {
            return report(file, "RH69", "no such element as \"" + tag + "\" for meta actor \"" + *name + "\".");
        }
        auto behavior = AssetXml::text(child, "behavior");
        // A missing behavior or attribute is reported but does not end the read: the node is still
        // added, with "none" in its place.
        if (!behavior) report(file, "RH12", "node \"" + tag + "\" has no behavior declaration.");
        auto attribute = AssetXml::text(child, "attribute");
        if (!attribute) report(file, "RH13", "node \"" + tag + "\" has no attribute declaration.");
        std::string value = AssetXml::innerText(child).value_or("");
        // The suffix test is case-sensitive and looks at the last four characters, so "a.PNG"
        // stays plain text. A value whose image is missing is emptied, and its node is added all
        // the same.
        if (value.size() >= 4 && value.compare(value.size() - 4, 4, ".png") == 0 && !loadedImage(value)) {
            report(file, "RH14", "reference to an image not loaded: " + value);
            value.clear();
        }
        meta->addNode(behavior.value_or("none"), attribute.value_or("none"), std::string("text"), value);
    }
}

void ResourceHandler::readSound(const std::string& file, const std::string&, const pugi::xml_node& e) {
    // Runs for each sound element, before anything is checked, so it has to bear repeated calls.
    VJukebox::initialize();
    const auto name = AssetXml::text(e, "name");
    if (!name) return report(file, "RHD5", "name not specified for sound");
    // Registered only once every track has read.
    auto sound = std::make_shared<VSound>(*name);
    // The library of a sound is the asset file that defines it.
    sound->library = file;
    for (const pugi::xml_node& child : e.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string tag = child.name();
        if (tag != "track") {
            return report(file, "RHD6", "no such element as \"" + tag + "\" for sound \"" + *name + "\".");
        }
        const auto fileName = AssetXml::text(child, "filename");
        if (!fileName) {
            return report(file, "RHD7", "filename not specified for track in sound \"" + *name + "\".");
        }
        auto track = VSound::readTrack(*fileName);
        if (!track) {
            return report(file, "RHD8",
                          "filename \"" + *fileName + "\" not read for track in sound \"" + *name + "\".");
        }
        // Must come before the curve and volume lines: they write through back(), which has to be
        // the entry of this track and not that of the one before.
        sound->addTrack(track, *fileName);
        if (auto coeff = AssetXml::text(child, "coeff")) {
            const auto pieces = AssetXml::list(*coeff);
            // The six pieces go to a, b, c, d, e and f in this order. Any other count drops the
            // whole sound, as the push into the registry comes last.
            if (pieces.size() != 6) {
                return report(file, "RHD9",
                              "filename \"" + *fileName + "\" coeff incorrect string in sound \"" + *name + "\".");
            }
            // Each piece as strtod reads it: its longest number prefix, NaN without one (a NaN
            // gain plays silent). Only a piece that does not spell NaN is worth a trace.
            std::vector<double>* curve[6] = {&sound->a, &sound->b, &sound->c, &sound->d, &sound->e, &sound->f};
            for (std::size_t i = 0; i < 6; ++i) {
                const double v = platform::core::parseNumberPrefix(pieces[i]);
                // For the piece "abc" the value is NaN and a trace is written; for "nan" the value
                // is NaN as well, but the file asked for it and no trace appears.
                if (std::isnan(v) && !spellsNaN(pieces[i])) {
                    platform::core::contentFault("ResourceHandler",
                                                 "In file \"" + file + "\", <track> coeff entry \"" + pieces[i] +
                                                     "\" is not a number; NaN is used.");
                }
                curve[i]->back() = v;
            }
        }
        // A volume factor scales a gain of 0 to 1: below 0 it is no volume.
        sound->volumefactors.back() =
            AssetXml::number(file, child, "volumefactor", sound->volumefactors.back(), AssetXml::NOT_NEGATIVE);
    }
    state().sounds.push_back(sound);
}

void ResourceHandler::readGame(const std::string& file, const std::string&, const pugi::xml_node& e) {
    const auto name = AssetXml::text(e, "name");
    if (!name) return report(file, "RH59", "game has no name.");
    // Registered only once the whole asset has read.
    auto game = std::make_shared<Game>(*name);
    // Always set from here on, which lets the RH70 message below dereference it without a test.
    game->fullName = AssetXml::text(e, "fullName").value_or(*name);
    if (auto v = AssetXml::text(e, "date")) game->date = *v;
    if (auto v = AssetXml::text(e, "author")) game->author = *v;
    if (auto v = AssetXml::text(e, "copyright")) game->copyright = *v;
    if (auto v = AssetXml::text(e, "url")) game->url = *v;
    // Pairs an attribute name with the member it fills, so that one loop reads all the starting
    // values. A new value needs only a new row in the table.
    struct Start {
        const char* attribute;
        std::int32_t Game::*field;
    };
    static constexpr Start STARTS[] = {
        {"startLives", &Game::startLives}, {"startTime", &Game::startTime},   {"startHP", &Game::startHP},
        {"startMaxHP", &Game::startMaxHP}, {"startMV", &Game::startMV},       {"startMaxMV", &Game::startMaxMV},
        {"startMVRefresh", &Game::mvRefresh}};
    // The present value of the field is passed as the fallback, so an absent attribute keeps the
    // default that the Game was made with.
    for (const auto& s : STARTS) {
        (*game).*s.field = AssetXml::integer(file, e, s.attribute, (*game).*s.field);
    }
    // Read here but judged only after the children, so a fault in a child is reported ahead of a
    // missing starting map.
    const std::string startMap = AssetXml::text(e, "startMap").value_or("");
    const std::string quoted = "game \"" + *name + "\" ";

    for (const pugi::xml_node& child : e.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string tag = child.name();
        if (tag == "chestflags") {
            game->addChestflags(AssetXml::list(AssetXml::innerText(child).value_or("")));
        } else if (tag == "generalflags") {
            game->addGeneralflags(AssetXml::list(AssetXml::innerText(child).value_or("")));
        } else if (tag == "inventory") {
            // Assigned, not added: with several inventory elements the last one counts, and an
            // element without a single text gives an empty string.
            game->initialInventory = AssetXml::innerText(child).value_or("");
        } else if (tag == "equip") {
            game->initialEquip = AssetXml::innerText(child).value_or("");
        } else if (tag == "map") {
            const auto mapName = AssetXml::text(child, "name");
            if (!mapName) return report(file, "RH61", quoted + "specifies a map with no name.");
            // A false result from addMap ends the read, so the maps of a game have to be known
            // before the game element is reached.
            if (!game->addMap(*mapName)) return report(file, "RH62", quoted + "specifies an unknown map.");
        } else if (tag == "message") {
            static constexpr struct {
                const char* attribute;
                const char* code;
            } PARTS[] = {{"name", "RHEX"}, {"message", "RHEY"}, {"type", "RHEZ"}, {"position", "RHF0"}};
            // All four parts are collected before addMessage is called. The first missing one, in
            // table order, stops the read under its own code.
            std::string values[4];
            for (std::size_t i = 0; i < 4; ++i) {
                auto v = AssetXml::text(child, PARTS[i].attribute);
                if (!v) {
                    return report(file, PARTS[i].code,
                                  quoted + "specifies message with no " + PARTS[i].attribute + ".");
                }
                values[i] = std::move(*v);
            }
            game->addMessage(values[0], values[1], values[2], values[3]);
        } else {
            return report(file, "RH70",
                          "no such element as \"" + tag + "\" for game definition \"" + *game->fullName + "\".");
        }
    }
    // Checked after the loop because maps come from child elements. A game with neither a map nor
    // a starting map is reported for the missing map alone.
    if (game->maps.empty()) return report(file, "RH60", quoted + "has no map.");
    if (startMap.empty()) return report(file, "RH63", quoted + "has no starting map defined.");
    game->startMap = startMap;
    state().games.push_back(game);
}
