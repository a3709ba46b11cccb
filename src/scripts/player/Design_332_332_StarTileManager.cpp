// Sections: helpers · construction and start-up · save point and healing · teleport · generator
// and way out · doors · item finds · registration
#include "scripts/player/Design_332_332_StarTileManager.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/StateManager.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/Player.h"
#include "isometric/map/MapNode.h"
#include "isometric/world/World.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace scripts {

using com::quorbel::behavior::Script;
using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using ActorPtr = std::shared_ptr<Actor>;

// --- helpers ---

namespace {

const char* const stm_HUD = "HUD Behavior";
const char* const stm_JUKEBOX = "Jukebox";
const char* const stm_STATE_MANAGER = "State Manager";
const char* const stm_DOOR_BEHAVIOR = "Door Behavior";

void stm_hudMessage(const std::string& text) {
    Script::sayToScene(stm_HUD, "_customBlock_hud_setmessage", Dynamic::array({Dynamic(text)}));
}

Dynamic stm_soundValue(std::int32_t id) {
    const auto sound = Script::getSound(id);
    return sound ? Dynamic(sound) : Dynamic();
}

void stm_effect(std::int32_t id) { Script::sayToScene(stm_JUKEBOX, "_customBlock_jb2_playsfx", Dynamic::array({stm_soundValue(id)})); }

// Played with a no-repeat time of 4 s.
void stm_heldEffect(std::int32_t id) {
    Script::sayToScene(stm_JUKEBOX, "_customBlock_play_sfx2", Dynamic::array({stm_soundValue(id), Dynamic(4)}));
}

// One-shot and bound to the scene: a scene change first drops it.
void stm_laterMessage(const std::string& text) {
    Script::runLater(Design_332_332_StarTileManager::FOLLOW_UP_MS, Dynamic::function([text](DynamicArray&) {
                         stm_hudMessage(text);
                         return Dynamic();
                     }));
}

bool stm_flag(const char* name) { return Script::getGameAttribute(name).asBoolean(); }

ActorPtr stm_actorOf(const Dynamic& value) { return value.getObjectAs<Actor>(); }

bool stm_live(const ActorPtr& actor) { return actor && !actor->dead && !actor->recycled; }

// Open means present and 0, a text counting as the number it spells.
bool stm_doorFlagOpen(const Dynamic& value) { return !value.isNull() && platform::core::scriptNumber(value) == 0; }

void stm_lockPlayer(const ActorPtr& player) {
    if (player) player->say(stm_STATE_MANAGER, "_customEvent_Lock", Dynamic());
}

// The name the played map is registered under; empty with no map.
std::string stm_playedMapName() {
    if (auto world = World::currentWorld(); world && world->map) return world->map->name;
    if (auto map = OrvintEngine::currentMap()) return map->name;
    return {};
}

// The rooms' change of map, reached by name: true when it took the player into another map.
bool stm_enterRoom(const std::string& room) {
    const auto* info = platform::core::ClassRegistry::find("scripts.RoomChange");
    if (!info || !info->hasStatic("enterRoom")) return false;
    DynamicArray args{Dynamic(room)};
    const Dynamic took = info->callStatic("enterRoom", args);
    return took.isBool() && took.getBool();
}

struct stm_Item {
    const char* letter;
    const char* attribute;
    const char* message;
    const char* followUp;  // nullptr: none
};

// In the order the letter is tested; bow and arrows choose their message by the partner item.
constexpr std::array<stm_Item, 16> stm_ITEMS{{
    {"A", "Has Key 1", "You found an ivory key.", nullptr},
    {"B", "Has Key 2", "You found a gold key.", nullptr},
    {"C", "Has Key 3", "You found a cobalt key.", nullptr},
    {"D", "Has Sword", "You found a sword!", "Oooh, swoosh!"},
    {"E", "Has Shield", "You found a shield.", "This should help protect you from damage."},
    {"F", "Has Bow", "You found a bow...", "But you don't have arrows for it."},
    {"G", "Has Arrows", "You found some arrows...", "But you don't have a bow."},
    {"H", "Has Lamp", "You found a lamp!", "You can now see in dark areas."},
    {"I", "Has Wand", "You found a magic wand!", "What does it do?"},
    {"J", "Has Necklace", "You found a pearl necklace!", nullptr},
    {"K", "Has Emerald", "You found the Emerald of Ketmur!", nullptr},
    {"L", "Has Coins", "You found some gold coins!", nullptr},
    {"M", "Has Goblet", "You found a golden goblet!", nullptr},
    {"N", "Has Gold", "You found two gold bars!", nullptr},
    {"O", "Has Crown", "You found a platinum crown!", nullptr},
    {"P", "Has Bomb", "This will make a big boom!", "Go find the monster engine!"},
}};

// The short message of the bow or the arrows when the partner item is already held.
constexpr const char* stm_BOW_WITH_ARROWS = "Now you have a bow for your arrows.";
constexpr const char* stm_ARROWS_WITH_BOW = "You now have arrows for your bow.";

// The game's object the sword find puts in the player's hand: without a weapon equipped "action2"
// only says so, and nothing else equips one during play.
constexpr const char* stm_SWORD_OBJECT = "Short Sword";

// The sword found, a player with no weapon in hand wields the game's sword (carried already or
// new) and the room's weapon values follow; a game without that object keeps the flag alone.
void stm_wieldFoundSword() {
    if (Player::typeIsEquipped("weapon") || !ResourceHandler::getObject(stm_SWORD_OBJECT)) return;
    auto sword = Player::getObjectFromInventory(stm_SWORD_OBJECT);
    if (!sword) sword = Player::addInventoryByName(stm_SWORD_OBJECT);
    if (!sword) return;
    Player::equipObject(sword, true);
    // The weapon values are the loader's rule, run at each room's start; the loader is at rest
    // (disabled) once the room runs, so it is asked by name past the enabled check.
    auto* engine = Script::engine();
    if (!engine || !engine->behaviors) return;
    const auto loader = engine->behaviors->cache.find("Load Meta Scene");
    if (loader != engine->behaviors->cache.end() && loader->second && loader->second->script) {
        const Dynamic initVariables =
            platform::core::getMember(Dynamic(loader->second->script), "_customEvent_InitVariables");
        DynamicArray none;
        if (initVariables.isFunction()) initVariables.call(none);
    }
    // The weapon icon shows what is in hand, as after an equip from the inventory.
    Script::sayToScene("HUD Behavior", "_customEvent_UpdateA2Icon", Dynamic());
    TRACE("Star Tile Manager.GetItem: the " + std::string(stm_SWORD_OBJECT) + " in hand");
}

}  // namespace

// --- construction and start-up ---

Design_332_332_StarTileManager::Design_332_332_StarTileManager(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Event", "Event"},     {"Value 1", "Value1"}, {"Star", "_Star"},     {"Player", "_Player"}, {"Ready", "_Ready"},
        {"Value 2", "Value2"}, {"Value 3", "Value3"}, {"Value 4", "Value4"}, {"Value 5", "Value5"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_332_332_StarTileManager::init() {
    std::weak_ptr<Design_332_332_StarTileManager> weak =
        std::static_pointer_cast<Design_332_332_StarTileManager>(shared_from_this());
    runLater(READY_MS, Dynamic::function([weak](DynamicArray&) {
                 if (auto me = weak.lock(); me && me->wrapperEnabled()) me->_Ready = true;
                 return Dynamic();
             }));
}

void Design_332_332_StarTileManager::forwardMessage(const std::string&) {}

void Design_332_332_StarTileManager::_customEvent_DoStarTile() {
    if (!_Ready) return;
    TRACE("DoStarTile");
    if (!Event.empty()) Script::shoutToScene("_customEvent_" + Event, Dynamic());
}

// --- save point and healing ---

void Design_332_332_StarTileManager::_customEvent_SaveGame() {
    // The save names the map being played, so a restore after a death or a restart enters it.
    const std::string mapName = stm_playedMapName();
    // Every attribute this save writes, with its value before, to be put back when the save fails.
    std::vector<std::pair<std::string, Dynamic>> before;
    auto write = [&before](const char* name, const Dynamic& value) {
        before.emplace_back(name, Script::getGameAttribute(name));
        Script::setGameAttribute(name, value);
    };
    if (!mapName.empty()) write("Current Scene", Dynamic(mapName));
    TRACE("Save in room: " + Script::getGameAttribute("Current Scene").toString());
    const double timer = platform::core::scriptNumber(Script::getGameAttribute("Game Timer"));
    write("Saved Time", Dynamic(std::isfinite(timer) ? timer : 0.0));
    const auto star = stm_actorOf(_Star);
    const double x = star ? star->getX() : 0;
    const double y = star ? star->getY() : 0;
    write("Entrance X", Dynamic(x));
    write("Entrance Y", Dynamic(y));
    // The strip the tile stands in, times the levels' depth (32 on the game's maps).
    const double width = OrvintEngine::getDimension(0);
    const std::int32_t strip = width > 0 ? platform::core::floorTo<std::int32_t>(x / width) : 0;
    const std::int32_t depth = OrvintEngine::getTileDimension(2);
    write("Entrance Z", Dynamic(platform::core::truncTo<std::int32_t>(static_cast<double>(strip) * depth)));
    for (const char* v : {"Entrance xVel", "Entrance yVel", "Entrance zVel"}) write(v, Dynamic(0));
    write("Player State", Dynamic(std::string("idle")));
    write("Player Direction", Dynamic(std::string("1")));
    write("Load Bit", Dynamic(false));
    write("Saved Inventory List", Player::savableInventoryAsList());
    auto restore = std::make_shared<decltype(before)>(std::move(before));
    Script::saveGame("mySave", Dynamic::function([restore](DynamicArray& args) {
                         const bool ok = !args.empty() && args[0].asBoolean();
                         if (ok) {
                             stm_hudMessage("You feel safe here.");
                             stm_heldEffect(799);
                             return Dynamic();
                         }
                         stm_hudMessage("Huh? You don't feel a thing.");
                         com::quorbel::Engine* e = Script::engine();
                         auto map = e ? e->gameAttributes.getMap() : nullptr;
                         // Back to what the game held before: absent ones absent again.
                         for (auto it = restore->rbegin(); it != restore->rend(); ++it) {
                             if (it->second.isNull() && map) map->remove(it->first);
                             else Script::setGameAttribute(it->first, it->second);
                         }
                         return Dynamic();
                     }));
}

void Design_332_332_StarTileManager::_customEvent_HPHeal() {
    stm_heldEffect(793);
    Script::sayToScene(stm_HUD, "_customEvent_HPHeal", Dynamic());
}

// --- teleport ---

void Design_332_332_StarTileManager::_customEvent_Teleport() {
    if (!stm_flag("Has Wand")) {
        stm_hudMessage("It may be magical.");
        stm_laterMessage("If you only had a wand...");
        return;
    }
    stm_hudMessage("You wave the magic wand...");
    const auto player = stm_actorOf(_Player);
    if (player) StateManager::forceState(player, "item");
    else TRACE("Star Tile Manager.Teleport: no player");
    stm_lockPlayer(player);
    std::weak_ptr<Design_332_332_StarTileManager> weak =
        std::static_pointer_cast<Design_332_332_StarTileManager>(shared_from_this());
    // She is locked but still in the room for this half second, and a blow there can end her. Her
    // death then stands: its own reload, 2 s on, loads her from the save, and a teleport now would
    // drop it and bring her to the balcony a life fewer with no hit points.
    runLater(500, Dynamic::function([weak, player](DynamicArray&) {
                 if (player && !stm_live(player)) {
                     TRACE("Star Tile Manager.Teleport: the player died; no teleport");
                     return Dynamic();
                 }
                 if (auto me = weak.lock()) me->teleportAway();
                 return Dynamic();
             }));
}

void Design_332_332_StarTileManager::teleportAway() {
    stm_effect(798);
    Script::setGameAttribute("Current Scene", Dynamic(std::string(TELEPORT_ROOM)));
    Script::setGameAttribute("Entrance X", Dynamic(TELEPORT_X));
    Script::setGameAttribute("Entrance Y", Dynamic(TELEPORT_Y));
    Script::setGameAttribute("Entrance Z", Dynamic(TELEPORT_Z));
    for (const char* v : {"Entrance xVel", "Entrance yVel", "Entrance zVel"}) Script::setGameAttribute(v, Dynamic(0));
    Script::shoutToScene("_customEvent_PrepExitReload", Dynamic());
    // A target that is another registered map is entered through the rooms' change of map;
    // otherwise the game scene is built again on the map the world holds.
    if (stm_enterRoom(TELEPORT_ROOM)) return;
    Script::reloadCurrentScene(Script::createFadeOut(1, Dynamic(0xFFE0E0)), Script::createFadeIn(0.5, Dynamic(0x7E97A2)));
}

// --- generator and way out ---

void Design_332_332_StarTileManager::_customEvent_DestroyGenerator() {
    if (stm_flag("Generator Destroyed")) {
        stm_hudMessage("It's been destroyed. Make your escape!");
        return;
    }
    if (!stm_flag("Has Bomb")) {
        stm_hudMessage("It's the monster engine!");
        stm_laterMessage("You'll need a big boom to destroy it.");
        return;
    }
    stm_hudMessage("You light the fuse...");
    Script::setGameAttribute("Generator Destroyed", Dynamic(true));
    std::weak_ptr<Design_332_332_StarTileManager> weak =
        std::static_pointer_cast<Design_332_332_StarTileManager>(shared_from_this());
    runLater(1000, Dynamic::function([weak](DynamicArray&) {
                 if (auto me = weak.lock()) me->blowGenerator();
                 return Dynamic();
             }));
}

void Design_332_332_StarTileManager::blowGenerator() {
    stm_effect(785);
    Script::startShakingScreen(0.007, 2);
    showGeneratorsWrecked();
}

void Design_332_332_StarTileManager::_customEvent_Initialize() {
    // The wreck lives only in the attribute: the room built again (her way back in, the wand's
    // reload, a restore of a later save) makes its engine actor whole again, at odds with the
    // attribute and the switch that says it has been destroyed.
    if (stm_flag("Generator Destroyed")) showGeneratorsWrecked();
}

void Design_332_332_StarTileManager::showGeneratorsWrecked() {
    com::quorbel::Engine* e = Script::engine();
    const auto list = e && e->actorsOfType ? e->actorsOfType->get(GENERATOR_TYPE) : nullptr;
    if (!list) return;
    // A copy: a listener of the switch may create or recycle actors of the type.
    const std::vector<ActorPtr> generators = list->items;
    for (const auto& g : generators) {
        if (!stm_live(g)) continue;
        g->setAnimation("D");
        // An iso object drawn from a fixed image would keep looking whole: it takes the wrecked
        // animation's frame as its image.
        if (g->usesRawImage) {
            if (auto frame = g->getCurrentImage()) g->diffuse = frame;
        }
    }
}

void Design_332_332_StarTileManager::_customEvent_ExitGame() {
    TRACE("ExitGame");
    if (!stm_flag("Generator Destroyed")) {
        stm_hudMessage("The door won't budge!");
        stm_effect(782);
        stm_laterMessage("Find and destroy the monster engine.");
        return;
    }
    stm_hudMessage("Let's get out of here!");
    stm_effect(783);
    const auto player = stm_actorOf(_Player);
    stm_lockPlayer(player);
    if (player) OrvintEngine::setVisibility(player, false);
    else TRACE("Star Tile Manager.ExitGame: no player");
    Script::switchScene(ENDING_SCENE, Script::createFadeOut(3.5, Dynamic(0)), Script::createFadeIn(0.5, Dynamic(0)));
}

// --- doors ---

void Design_332_332_StarTileManager::_customEvent_OpenDoor() {
    if (stm_doorFlagOpen(Script::getGameAttribute(Value1))) {
        stm_hudMessage("The door is open.");
        return;
    }
    if (!Script::getGameAttribute(Value5).asBoolean()) {
        stm_hudMessage("You don't have the key.");
        return;
    }
    stm_hudMessage("You open the door.");
    TRACE(Value5);
    Script::setGameAttribute(Value1, Dynamic(0));
    const auto group = Script::engine() ? Script::getActorGroup(DOOR_GROUP) : nullptr;
    if (!group) return;
    // NaN, a text that spells no number, matches no cell.
    const double wantRow = platform::core::scriptNumber(Value2);
    const double wantCol = platform::core::scriptNumber(Value3);
    const double wantLevel = platform::core::scriptNumber(Value4);
    const std::vector<ActorPtr> doors = group->list;
    for (const auto& door : doors) {
        if (!stm_live(door)) continue;
        const double row = OrvintEngine::rowAtGridY(OrvintEngine::gridActorPosition(1, door));
        const double col = OrvintEngine::columnAtGridX(OrvintEngine::gridActorPosition(0, door));
        const double level = OrvintEngine::levelAtGridZ(OrvintEngine::gridActorPosition(2, door));
        if (row != wantRow || col != wantCol || level != wantLevel || !door->hasBehavior(stm_DOOR_BEHAVIOR)) continue;
        TRACE(door->toString());
        door->say(stm_DOOR_BEHAVIOR, "_customEvent_CheckOpen", Dynamic());
    }
}

// --- item finds ---

void Design_332_332_StarTileManager::_customEvent_GetItem() {
    const stm_Item* item = nullptr;
    for (const auto& row : stm_ITEMS) {
        if (Value1 == row.letter) {
            item = &row;
            break;
        }
    }
    if (item && stm_flag(item->attribute)) {
        stm_hudMessage("The chest is empty...");
        // The cobalt key alone still plays its find.
        if (std::string(item->letter) != "C") return;
    } else if (item) {
        const char* message = item->message;
        const char* followUp = item->followUp;
        const std::string letter = item->letter;
        if (letter == "F" && stm_flag("Has Arrows")) message = stm_BOW_WITH_ARROWS, followUp = nullptr;
        if (letter == "G" && stm_flag("Has Bow")) message = stm_ARROWS_WITH_BOW, followUp = nullptr;
        stm_hudMessage(message);
        if (followUp) stm_laterMessage(followUp);
        Script::setGameAttribute(item->attribute, Dynamic(true));
        if (letter == "D") stm_wieldFoundSword();
    }
    stm_effect(787);
    if (const auto player = stm_actorOf(_Player)) {
        player->say(stm_STATE_MANAGER, "_customBlock_sm_setstate", Dynamic::array({Dynamic(std::string("item"))}));
    } else {
        TRACE("Star Tile Manager.GetItem: no player");
    }
}

}  // namespace scripts

// --- registration ---

using scripts::Design_332_332_StarTileManager;

ORVINT_REGISTER_CLASS(Design_332_332_StarTileManager, "scripts.Design_332_332_StarTileManager",
                      com::quorbel::behavior::SceneScript) {
    using M = Design_332_332_StarTileManager;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<M>(); });
    c.field("Event", &M::Event)
        .field("Value1", &M::Value1)
        .field("_Star", &M::_Star)
        .field("_Player", &M::_Player)
        .field("_Ready", &M::_Ready)
        .field("Value2", &M::Value2)
        .field("Value3", &M::Value3)
        .field("Value4", &M::Value4)
        .field("Value5", &M::Value5)
        .method("_customEvent_DoStarTile", &M::_customEvent_DoStarTile)
        .method("_customEvent_SaveGame", &M::_customEvent_SaveGame)
        .method("_customEvent_HPHeal", &M::_customEvent_HPHeal)
        .method("_customEvent_Teleport", &M::_customEvent_Teleport)
        .method("_customEvent_DestroyGenerator", &M::_customEvent_DestroyGenerator)
        .method("_customEvent_ExitGame", &M::_customEvent_ExitGame)
        .method("_customEvent_OpenDoor", &M::_customEvent_OpenDoor)
        .method("_customEvent_GetItem", &M::_customEvent_GetItem)
        .method("_customEvent_Initialize", &M::_customEvent_Initialize);
}
