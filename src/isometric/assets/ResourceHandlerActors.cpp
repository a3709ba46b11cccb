// ResourceHandler: its actor readers. The readers of the character and object assets: isometric
// actor types, projectile types, the player's start values, NPC kinds and object definitions.
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/core/Consts.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/assets/ResourceHandlerValues.h"
#include "isometric/world/Statistic.h"
#include "isometric/actor/VActorType.h"
#include "isometric/world/VObjectData.h"
#include "isometric/resource/VSound.h"

#include <pugixml.hpp>

using namespace asset_values;
using platform::core::Dynamic;
using Script = com::quorbel::behavior::Script;

namespace {

// Each field changes only when its attribute is there and reads whole; otherwise it keeps its
// default.
void numberInto(const std::string& file, const pugi::xml_node& e, const char* name, double& target,
                AssetXml::Range range = AssetXml::ANY) {
    // The field's current value goes in as the fallback, so each default lives with the type's own
    // members and not in the readers. A second call on the same field keeps what the first one
    // wrote unless its own attribute reads.
    target = AssetXml::number(file, e, name, target, range);
}
void integerInto(const std::string& file, const pugi::xml_node& e, const char* name, std::int32_t& target) {
    target = AssetXml::integer(file, e, name, target);
}
void booleanInto(const pugi::xml_node& e, const char* name, bool& target) {
    // AssetXml::boolean is asked only when the attribute exists, so a missing flag keeps the value
    // its type was built with and is not forced to false.
    if (auto v = AssetXml::text(e, name)) target = AssetXml::boolean(*v);
}

}  // namespace

// Only the name is required. The record is appended without a check for duplicates, so a second
// vactor of the same name joins the list too, while look-ups by name go on giving the first.
void ResourceHandler::readVActorType(const std::string& file, const std::string&, const pugi::xml_node& e) {
    const auto name = AssetXml::text(e, "name");
    if (!name) return report(file, "RHAQ", "name not specified for vactor");
    auto vat = std::make_shared<VActorType>(*name);
    // Registering before the attributes are read is enough here because nothing below returns
    // early: each listed type has been through the whole reader, and a missing attribute just
    // leaves its default.
    state().vActorTypes.push_back(vat);
    numberInto(file, e, "originx", vat->originX);
    numberInto(file, e, "originy", vat->originY);
    numberInto(file, e, "offsetx", vat->offsetX);
    numberInto(file, e, "offsety", vat->offsetY);
    // A radius or a size may not be below zero, so these four pass a range; the origins and
    // offsets above take either sign.
    numberInto(file, e, "radius", vat->radius, AssetXml::NOT_NEGATIVE);
    numberInto(file, e, "depth", vat->depth, AssetXml::NOT_NEGATIVE);
    numberInto(file, e, "width", vat->width, AssetXml::NOT_NEGATIVE);
    numberInto(file, e, "height", vat->height, AssetXml::NOT_NEGATIVE);
    booleanInto(e, "vsm", vat->useStateManager);
    booleanInto(e, "player", vat->player);
    booleanInto(e, "npc", vat->npc);
    booleanInto(e, "projectile", vat->projectile);
    booleanInto(e, "object", vat->vobject);
    booleanInto(e, "stayonbottom", vat->drawBottom);
    booleanInto(e, "sensor", vat->sensor);
    // Both collision entries are stored as plain text and nothing is resolved here, so a wrong
    // name in them raises no message while the asset loads.
    if (auto v = AssetXml::text(e, "onxycollision")) vat->onXYCollision = *v;
    if (auto v = AssetXml::text(e, "onzcollision")) vat->onZCollision = *v;
}

// Sound and template are resolved to pointers while reading, so both must exist by then; vatname
// stays text. The type enters the list as soon as it has a name, and a later failure ends the read
// with the remaining fields at their defaults.
void ResourceHandler::readProjectileType(const std::string& file, const std::string&, const pugi::xml_node& e) {
    const auto name = AssetXml::text(e, "name");
    if (!name) return report(file, "RHDZ", "name not specified for projectile");
    auto type = std::make_shared<ProjectileType>(*name);
    state().projectileTypes.push_back(type);
    if (auto v = AssetXml::text(e, "displayname")) type->displayName = *v;
    integerInto(file, e, "mean", type->mean);
    integerInto(file, e, "criticalstd", type->criticalStd);
    integerInto(file, e, "missstd", type->missStd);
    integerInto(file, e, "dmgvsarmor", type->dmgVsArmor);
    // The attribute is optional, but a name that is given must match a sound already registered.
    // The sound's asset therefore has to come earlier in the reading order than the projectile
    // that uses it.
    if (auto v = AssetXml::text(e, "explodesound")) {
        type->explodeSound = getSound(*v);
        if (!type->explodeSound) {
            return report(file, "RHE0", "sound \"" + *v + "\" not found for projectile \"" + *name + "\".");
        }
    }
    integerInto(file, e, "maxlife", type->max_life_ticks);
    numberInto(file, e, "velocity", type->velocity);
    const auto templateName = AssetXml::text(e, "template");
    if (!templateName) return report(file, "RHE1", "no template found for projectile \"" + *name + "\".");
    // The template is looked up among the engine's actor types through Script, not in the
    // vActorTypes registry that readVActorType fills.
    type->template_ = Script::getActorTypeByName(*templateName);
    if (!type->template_) {
        return report(file, "RHE2", "template \"" + *templateName + "\" not found for projectile \"" + *name + "\".");
    }
    const auto vatname = AssetXml::text(e, "vatname");
    if (!vatname) return report(file, "RHE3", "no vatname \"\" found for projectile \"" + *name + "\".");
    // Kept as a name and not looked up, so the vactor asset it refers to may be read after this
    // one.
    type->vatname = *vatname;
}

// There is one player, so values go straight into Player::state(), no name is required and no
// registry is touched. A second player asset lays its attributes over those of the first, and a
// failure among the children leaves what was already written in place.
void ResourceHandler::readPlayerData(const std::string& file, const std::string&, const pugi::xml_node& e) {
    auto& p = Player::state();
    // The display name is the one attribute stored outside the player state: it goes to Consts.
    if (auto v = AssetXml::text(e, "displayname")) Consts::state().CHAR_NAME = *v;
    integerInto(file, e, "hitpoints", p.start_hp);
    integerInto(file, e, "enpoints", p.start_en);
    integerInto(file, e, "currhitpoints", p.curr_hp);
    integerInto(file, e, "currenpoints", p.curr_en);
    integerInto(file, e, "currgold", p.gold);
    integerInto(file, e, "exp", p.curr_exp);
    integerInto(file, e, "earnedexp", p.perm_exp);
    numberInto(file, e, "jump", p.jump_vz);
    numberInto(file, e, "walkspeed", p.WALK_SPEED);
    // Unlike the numbers above, this is assigned on every read: without the attribute it becomes
    // empty, even if an earlier player asset had set it, and an animation child then ends in RHEI.
    p.animdir = AssetXml::text(e, "animdir").value_or("");
    for (const pugi::xml_node& child : e.children()) {
        // children() walks nodes of every kind, so text between the elements must be passed over
        // here or it would end the read as an unknown element.
        if (child.type() != pugi::node_element) continue;
        const std::string tag = child.name();
        if (tag == "animation") {
            if (p.animdir.empty()) return report(file, "RHEI", "no animdir set for PLAYER");
            // The player, NPC and object readers share readAnimation; each passes four codes of
            // its own so that a message tells whose animation failed. On false the read ends here
            // with no further report.
            if (!readAnimation(file, child, p.animations, p.animdir, {"RHEJ", "RHEK", "RHEL", "RHEM"})) return;
        } else if (tag == "sound") {
            // "name" is the key the player knows the sound by, "track" the registered sound behind
            // it: name="hit" track="blade" stores the sound "blade" under "hit".
            const auto soundName = AssetXml::text(child, "name");
            if (!soundName) return report(file, "RHED", "no sound name declared for PLAYER");
            const auto track = AssetXml::text(child, "track");
            if (!track) return report(file, "RHEE", "no track declared for PLAYER");
            auto sound = getSound(*track);
            if (!sound) return report(file, "RHEF", "no sound \"" + *track + "\" for PLAYER");
            // The shared sound itself: the player plays it at the volume of the library.
            p.soundMap.set(*soundName, Dynamic(sound));
        } else {
            return report(file, "RHEC", "no such element as \"" + tag + "\" for PLAYER");
        }
    }
}

// NPC kinds live in MobileIndexData's registry, not in a list of State. The kind is created once
// name and template are known, so RHCJ and RHCM leave no kind behind, while a later failure stops
// partway through filling one that exists.
void ResourceHandler::readNPC(const std::string& file, const std::string&, const pugi::xml_node& e) {
    const auto name = AssetXml::text(e, "name");
    if (!name) return report(file, "RHCJ", "name not specified for NPC");
    const auto templateName = AssetXml::text(e, "template");
    if (!templateName) return report(file, "RHCM", "no template set for NPC " + *name);
    // A kind refused by its construction (MD01) is still read, then dropped.
    auto kind = MobileIndexData::create(*name, *templateName);
    if (auto v = AssetXml::text(e, "displayname")) kind->displayName = *v;
    const auto vatname = AssetXml::text(e, "vatname");
    if (!vatname) return report(file, "RHCN", "no vatname set for NPC " + *name);
    kind->vatname = *vatname;
    const auto ai = AssetXml::text(e, "aihandler");
    if (!ai) return report(file, "RHDA", "no aihandler set for NPC " + *name);
    kind->AIHandler = *ai;

    integerInto(file, e, "level", kind->level);
    integerInto(file, e, "difficulty", kind->difficulty);
    // Gravity and movable count as true when the attribute is missing, whatever the kind was
    // constructed with; booleanInto would have kept the constructed value.
    kind->gravity = AssetXml::boolean(AssetXml::text(e, "gravity").value_or("true"));
    kind->movable = AssetXml::boolean(AssetXml::text(e, "movable").value_or("true"));
    if (auto v = AssetXml::text(e, "defaultstate")) kind->defaultstate = *v;
    integerInto(file, e, "defaultdir", kind->defaultdir);
    integerInto(file, e, "hitpoints", kind->maxHP);
    integerInto(file, e, "enpoints", kind->maxEN);
    integerInto(file, e, "armor", kind->armor);
    integerInto(file, e, "strikemean", kind->strikeMean);
    // "strikestd" is a shorthand for both deviations and must be read before the two specific
    // attributes, which then override it: strikestd="10" with strikemissstd="4" gives critical 10
    // and miss 4. The test for presence matters, because without it a missing shorthand would copy
    // the miss default over the critical one.
    if (AssetXml::has(e, "strikestd")) {
        kind->strikeMissStd = kind->strikeCriticalStd = AssetXml::integer(file, e, "strikestd", kind->strikeMissStd);
    }
    integerInto(file, e, "strikecriticalstd", kind->strikeCriticalStd);
    integerInto(file, e, "strikemissstd", kind->strikeMissStd);
    integerInto(file, e, "strikedmgvsarmor", kind->strikeDmgVsArmor);
    numberInto(file, e, "striketime", kind->strikeTime);
    numberInto(file, e, "strikeanimtime", kind->strikeAnimationTime);
    numberInto(file, e, "strikedelay", kind->strikeDelay);
    numberInto(file, e, "strikewarmup", kind->strikeWarmup);
    integerInto(file, e, "strikemoves", kind->strikeMoves);
    numberInto(file, e, "stunresist", kind->stunResist);
    numberInto(file, e, "shoottime", kind->shootTime);
    numberInto(file, e, "shootanimtime", kind->shootAnimationTime);
    numberInto(file, e, "shootmindist", kind->shootMinimumDistance);
    numberInto(file, e, "shootprob", kind->shootProbability);
    numberInto(file, e, "shootdelay", kind->shootDelay);
    // Like a projectile's sound, the projectile must already be registered when the NPC is read.
    // Leaving the attribute out is allowed and keeps the kind's initial shootProjectile.
    if (auto v = AssetXml::text(e, "projectile")) {
        kind->shootProjectile = getProjectileTypeByName(*v);
        if (!kind->shootProjectile) return report(file, "RHEW", "no projectile \"" + *v + "\" for NPC " + *name);
    }
    // These two fall back on the fixed values 80 and 60 given here, so changing the defaults in
    // MobileIndexData has no effect on kinds read from assets.
    kind->angle_hfov = AssetXml::number(file, e, "hfov", 80);
    kind->angle_vfov = AssetXml::number(file, e, "vfov", 60);
    integerInto(file, e, "sounddelay", kind->soundDelay);
    numberInto(file, e, "hearingrange", kind->hearingRange);
    numberInto(file, e, "raisingtime", kind->raisingTime);
    numberInto(file, e, "loweringtime", kind->loweringTime);
    const auto states = AssetXml::text(e, "states");
    if (!states) return report(file, "RHDD", "no states set for NPC " + *name);
    kind->states = AssetXml::list(*states);
    kind->animdir = AssetXml::text(e, "animdir").value_or("");
    if (auto v = AssetXml::text(e, "flags")) {
        const auto flags = AssetXml::list(*v);
        // A list whose first entry is empty, as from an empty attribute, means no flags; without
        // this test the empty word would end the read as RHEV. front() relies on AssetXml::list
        // giving at least one entry.
        if (!flags.front().empty()) {
            for (const auto& flag : flags) {
                if (flag == "guard") {
                    kind->flag_sector_guard = true;
                } else if (flag == "shooter") {
                    kind->shooter = true;
                } else {
                    // An unknown word ends the whole read, so the walk speed, animations and
                    // sounds below are not reached; flags set by earlier words stay set.
                    return report(file, "RHEV", "no such flag \"" + flag + "\" configurable for NPC " + *name);
                }
            }
        }
    }
    numberInto(file, e, "walkspeed", kind->walk_speed);

    for (const pugi::xml_node& child : e.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string tag = child.name();
        if (tag == "animation") {
            // The animdir is dereferenced without a test, which holds because the reader has
            // assigned it above in every case, with an empty string at the least. Keep that
            // assignment ahead of this loop.
            if (kind->animdir->empty()) return report(file, "RHEG", "no animdir set for NPC " + *name);
            if (!readAnimation(file, child, kind->animations, *kind->animdir, {"RHEN", "RHEO", "RHEP", "RHEQ"})) return;
        } else if (tag == "sound") {
            const auto soundName = AssetXml::text(child, "name");
            if (!soundName) return report(file, "RHEA", "no sound name declared for NPC \"" + *name + "\".");
            const auto track = AssetXml::text(child, "track");
            if (!track) return report(file, "RHEB", "no track declared for NPC \"" + *name + "\".");
            // Each NPC sound goes through volumeCopy with this factor, 1 when absent, so two kinds
            // can use the same track at different volumes; the player's reader stores the shared
            // sound instead.
            const double volume = AssetXml::number(file, child, "volume", 1, AssetXml::NOT_NEGATIVE);
            auto sound = getSound(*track);
            if (!sound) return report(file, "RHE9", "no sound \"" + *track + "\" for NPC " + *name + ".");
            kind->soundMap.set(*soundName, Dynamic(VSound::volumeCopy(sound, volume)));
        } else {
            return report(file, "RHE8", "no such element as \"" + tag + "\" for NPC \"" + *name + "\".");
        }
    }
}

// The definition is built up in a local pointer and shown to no registry until the end. Only the
// name is required; a missing asset or icon is passed on as an empty string.
void ResourceHandler::readObject(const std::string& file, const std::string&, const pugi::xml_node& e) {
    const auto name = AssetXml::text(e, "name");
    if (!name) return report(file, "RH66", "name not found for object in \"" + std::string(e.name()) + "\".");
    auto data = std::make_shared<VObjectData>(*name, AssetXml::text(e, "asset").value_or(""), AssetXml::text(e, "icon").value_or(""));
    if (auto v = AssetXml::text(e, "vatname")) data->vatname = *v;
    if (auto v = AssetXml::text(e, "template")) {
        data->template_ = Script::getActorTypeByName(*v);
        if (!data->template_) {
            return report(file, "RHE7", "template \"" + *v + "\" not found for object \"" + *name + "\".");
        }
    }
    if (auto v = AssetXml::text(e, "displaytype")) data->displayType = *v;
    const auto animdir = AssetXml::text(e, "animdir");
    // Whether the attribute is present decides if the object may have animation children, not what
    // it holds. The player and NPC readers differ: they refuse animations when their animdir is
    // empty.
    data->usesanim = animdir.has_value();
    if (animdir) data->animdir = *animdir;
    data->displayName = AssetXml::text(e, "displayname").value_or(*name);
    // Attribute names are case-sensitive, and this one has a capital S; "cansave" would be taken
    // as absent and leave the flag alone.
    if (auto v = AssetXml::text(e, "canSave")) data->setSaveFlag(AssetXml::boolean(*v));
    booleanInto(e, "psuedo", data->psuedo);
    if (auto v = AssetXml::text(e, "stacks")) data->setStacksFlag(AssetXml::boolean(*v));
    if (auto v = AssetXml::text(e, "actions")) data->actions = *v;
    if (auto v = AssetXml::text(e, "states")) data->states = AssetXml::list(*v);
    // Type and subtype are set on every read, to "generic" when not given.
    data->setType(AssetXml::text(e, "typename").value_or("generic"));
    data->setSubType(AssetXml::text(e, "subtypename").value_or("generic"));
    integerInto(file, e, "gold", data->gold);

    for (const pugi::xml_node& child : e.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string tag = child.name();
        if (tag == "animation") {
            if (!data->usesanim) {
                return report(file, "RHEH",
                              "no animation set for object \"" + *name + "\" that isn't flagged usesanim.");
            }
            if (!readAnimation(file, child, data->animations, data->animdir, {"RHER", "RHES", "RHET", "RHEU"})) return;
        } else if (tag == "description") {
            data->setDescription(AssetXml::innerText(child).value_or(""));
        } else if (tag == "statistic") {
            const auto statName = AssetXml::text(child, "name");
            if (!statName) return report(file, "RH73", "statistic not named in object \"" + *name + "\".");
            const auto value = AssetXml::text(child, "value");
            if (!value) return report(file, "RH74", "statistic value not defined in object \"" + *name + "\".");
            // The value is kept as the text of the attribute, not converted to a number: value="5"
            // is stored as the string "5". Statistics stay in document order, and a repeated name
            // adds a second entry.
            auto stat = std::make_shared<Statistic>(*statName, Dynamic(*value));
            booleanInto(child, "hidden", stat->hidden);
            data->statistics.push_back(stat);
        } else {
            return report(file, "RH68", "no such element as \"" + tag + "\" for object \"" + *name + "\".");
        }
    }
    // Reached only when every child was read. Any return above drops the definition whole, so a
    // look-up never finds a half-read object.
    state().objects.push_back(data);
}
