// `OrvintEngine`: its player, inventory and object calls: making and marking the player's isometric
// actor and carrying it over a map change, the player's statistics and skills, the healing of
// objects, object actions and the object in reach (the inventory's forwarders are registered by
// name only, straight onto `Player`).
#include "isometric/OrvintEngine.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/CharacterSkill.h"
#include "isometric/character/Player.h"
#include "isometric/core/Consts.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/MapNode.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectAction.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>

using platform::core::Dynamic;

namespace {

// Scripts pass whatever they hold; a missing actor, object or map does nothing here rather than
// reach the services, with one line naming the facade member.
void playerCallSkipped(const char* member, const char* what) {
    TRACE_CLASS("OrvintEngine", std::string(member) + ": " + what + "; nothing done");
}

// The player's data for the seven statistic readers: none until an actor is marked as the
// player, so the HUD shows zeros before the map is loaded.
const CharacterData* markedPlayerData() {
    const auto& p = Player::state();
    return p.vactor ? p.charData.get() : nullptr;
}

// The object in reach during the last world step, or null.
const std::shared_ptr<VObject>& objectInReach() { return Player::state().nearObject; }

}  // namespace

// ---- player life cycle and position ----

void OrvintEngine::makeVActor(const ActorPtr& actor, double x, double y, double z, const std::string& typeName) {
    if (!actor) return playerCallSkipped("makeVActor", "an object argument is null or of another class");
    const auto type = ResourceHandler::getVActorTypeByName(typeName);
    if (!type) {
        OrvintIsometric::orvintError("FD05", "Could not makeVActor (" + actor->toString() + "," + typeName +
                                                 ") vat not found.");
        return;
    }
    VActor::makeVActor(actor, x, y, z, type);
}

void OrvintEngine::makeVActor2(const ActorPtr& actor, double sceneX, double sceneY, const std::string& typeName) {
    if (!actor) return playerCallSkipped("makeVActor2", "an object argument is null or of another class");
    if (actor->orvintData) return;
    const auto& map = MapNode::state().currentMap;
    if (!map) return playerCallSkipped("makeVActor2", "no map is loaded");
    // The scene x holds the level strip: level L spans L x gridWidth to (L + 1) x gridWidth.
    const double gridWidth = map->gridWidth(), tileDepth = map->tileDepth;
    const std::int32_t level = gridWidth > 0 ? platform::core::truncTo<std::int32_t>(sceneX / gridWidth) : 0;
    const double z = double(level) * tileDepth;
    const std::int32_t strip = tileDepth != 0 ? platform::core::truncTo<std::int32_t>(z / tileDepth) : 0;
    makeVActor(actor, sceneX - gridWidth * strip, sceneY, z, typeName);
}

void OrvintEngine::flagPlayer(const ActorPtr& actor) {
    if (!actor) return playerCallSkipped("flagPlayer", "an object argument is null or of another class");
    TRACE_CLASS("OrvintEngine", "Player Flagged");
    const auto va = std::dynamic_pointer_cast<VActor>(actor->orvintData);
    if (!va) return playerCallSkipped("flagPlayer", "the actor has no VActor");
    if (const auto& map = MapNode::state().currentMap) map->player = va;
    Player::state().vactor = va;
    // A player carried over a map change keeps its camera until playerRebirth re-homes it.
    if (!Player::state().save_state_transition) MapDrawStack::updatePlayerPosition(va->owner.lock(), true);
}

bool OrvintEngine::reloadPlayer() { return Player::state().save_state_transition; }

double OrvintEngine::reloadPlayerX() {
    const auto& p = Player::state();
    const auto& map = MapNode::state().currentMap;
    if (!map || map->tileDepth == 0) return p.save_gx;
    return p.save_gx + double(map->gridWidth()) * platform::core::truncTo<std::int32_t>(p.save_gz / map->tileDepth);
}

double OrvintEngine::reloadPlayerY() { return Player::state().save_gy; }

void OrvintEngine::playerRebirth(const ActorPtr&) {
    auto& p = Player::state();
    const auto va = p.vactor;
    if (!va) {
        OrvintIsometric::orvintError("FD07", "Could not playerRebirth null VActor.");
        return;
    }
    if (p.save_dir != va->direction) {
        va->direction = p.save_dir;
        std::string stateName = "idle";
        if (!va->stateQueue.empty() && va->stateQueue.front()) {
            stateName = va->stateQueue.front()->name;
        } else if (va->idleState) {
            stateName = va->idleState->name;
        }
        if (const auto owner = va->owner.lock()) owner->setAnimation(stateName + "-" + std::to_string(p.save_dir));
    }
    // Nothing kept (a map change of a player without states) is no state to report as invalid.
    if (p.save_state) {
        va->forceState(*p.save_state, 0, false);
    } else {
        playerCallSkipped("playerRebirth", "no state was kept");
    }
    MapDrawStack::updatePlayerPosition(va->owner.lock(), true);
    p.save_state_transition = false;
}

// ---- player statistics ----

std::int32_t OrvintEngine::player_hp() {
    const auto* pc = markedPlayerData();
    return pc ? std::max(pc->hp, 0) : 0;
}

std::int32_t OrvintEngine::player_max_hp() {
    const auto* pc = markedPlayerData();
    return pc ? pc->max_hp : 0;
}

std::int32_t OrvintEngine::player_mv() {
    const auto* pc = markedPlayerData();
    return pc ? std::max(pc->en, 0) : 0;
}

std::int32_t OrvintEngine::player_max_mv() {
    const auto* pc = markedPlayerData();
    return pc ? pc->max_en : 0;
}

std::int32_t OrvintEngine::player_armor() {
    const auto* pc = markedPlayerData();
    return pc ? pc->armor : 0;
}

std::int32_t OrvintEngine::player_experience() {
    const auto* pc = markedPlayerData();
    return pc ? pc->experience : 0;
}

std::int32_t OrvintEngine::player_earned_exp() {
    const auto* pc = markedPlayerData();
    return pc ? pc->earned_exp : 0;
}

std::int32_t OrvintEngine::player_gold() { return Player::state().gold; }

std::int32_t OrvintEngine::playerSkillLevel(const std::string& name) {
    const auto& pc = Player::state().charData;
    return pc ? pc->skillLevel(name) : 0;
}

std::vector<std::string> OrvintEngine::playerSkillList(const std::string&) {
    std::vector<std::string> names;
    if (const auto& pc = Player::state().charData) {
        for (const auto& skill : pc->skills) {
            if (skill) names.push_back(skill->name);
        }
    }
    return names;
}

std::string OrvintEngine::object_heal(std::int32_t n, double fraction) {
    const auto& pc = Player::state().charData;
    if (!Player::state().vactor || !pc) return {};
    const std::int32_t before = pc->hp;
    const std::int64_t amount = std::int64_t(n) + platform::core::truncTo<std::int32_t>(pc->max_hp * fraction);
    pc->increase_hp(static_cast<std::int32_t>(std::clamp<std::int64_t>(amount, INT32_MIN, INT32_MAX)));
    return Consts::state().CHAR_NAME + (pc->hp > before ? " feels warm inside." : " doesn't feel any different.");
}

// ---- objects ----

std::string OrvintEngine::objectAction(const ObjectPtr& object, const std::string& action) {
    if (!object) {
        playerCallSkipped("objectAction", "an object argument is null or of another class");
        return {};
    }
    return VObjectAction::objectAction(object, action);
}

void OrvintEngine::takeAllFrom(const ObjectPtr& object) {
    if (!object) return playerCallSkipped("takeAllFrom", "an object argument is null or of another class");
    const auto container = object->contained_in.lock();
    if (!container) return playerCallSkipped("takeAllFrom", "the object is in no container");
    VObjectAction::takeAllFrom(container);
}

Dynamic OrvintEngine::objectDataAsList(const std::string& name) { return ResourceHandler::objectDataAsList(name); }

std::optional<std::string> OrvintEngine::objectDisplayName(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    for (const auto& data : ResourceHandler::state().objects) {
        if (data && data->name == *name) return data->displayName;
    }
    return name;
}

// ---- the object within reach ----

bool OrvintEngine::isNearObject() { return objectInReach() != nullptr; }

std::string OrvintEngine::nearObjectType() {
    const auto& near = objectInReach();
    return near && near->index ? near->index->typename_ : std::string();
}

void OrvintEngine::nearObjectSwitch() {
    if (const auto& near = objectInReach()) near->useSwitch();
}

std::string OrvintEngine::nearObjectDisplayName() {
    const auto& near = objectInReach();
    return near ? near->displayName() : std::string();
}

std::string OrvintEngine::nearObjectName() {
    const auto& near = objectInReach();
    return near && near->index ? near->index->name : std::string();
}

Dynamic OrvintEngine::nearObjectAsList() {
    const auto& near = objectInReach();
    return near ? near->objectAsList() : Dynamic();
}

bool OrvintEngine::nearObjectEmpty() {
    const auto& near = objectInReach();
    return near && near->isEmpty();
}
