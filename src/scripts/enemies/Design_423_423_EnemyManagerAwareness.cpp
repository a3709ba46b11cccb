// The monster's waking and sleep: the awakening, the sector check the game manager shouts when the
// camera rests, and the two questions the wisp asks about the player.
#include "scripts/enemies/Design_423_423_EnemyManager.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/StripPoint.h"
#include "platform/core/Trace.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Taken between grid points' strip points, as the fights are: between the sprites' centres on
// screen "near" and the give-up distance stretched and shrank with the direction she stood in.
double centreDistance(const std::shared_ptr<com::quorbel::models::Actor>& a,
                      const std::shared_ptr<com::quorbel::models::Actor>& b) {
    return strip_point::between(*a, *b);
}

}  // namespace

void Design_423_423_EnemyManager::_customEvent_awaken() {
    auto actor = getActor();
    if (!actor) return;
    _awake = true;
    _CurrentSector = askSector();
    // The last live player of the group; none leaves the one known before.
    if (auto group = Script::getActorGroup(PLAYER_GROUP)) {
        const auto members = group->list;
        for (const auto& a : members) {
            if (a && a->isAlive()) _PVar = Dynamic(a);
        }
    }
    if (_PathfindingSteps > 0) _UpdatePath = true;
    if (!_Initialized) setUpStateMachine();
    if (_ActivateSFX.hasValue()) {
        Script::sayToScene(
            "Jukebox", "_customBlock_jb_distancesfx3",
            Dynamic::array(DynamicArray{_ActivateSFX, Dynamic(3), Dynamic(OrvintEngine::gridActorPosition(0, actor)),
                                        Dynamic(OrvintEngine::gridActorPosition(1, actor)),
                                        Dynamic(OrvintEngine::gridActorPosition(2, actor))}));
    }
}

void Design_423_423_EnemyManager::_customEvent_CheckPlayerSector() {
    auto actor = getActor();
    if (!actor) return;
    const double s = askSector();
    const double c = OrvintEngine::getCameraSector();
    if (s != c) {
        if (_FollowsPlayer) {
            auto p = player();
            if (!p) return;
            if (!(centreDistance(actor, p) > _GiveupDistance)) return;
        }
        TRACE(actor->toString() + " sleepy time...");
        _awake = false;
        shots_.setShown(false);
        return;
    }
    shots_.setShown(true);
    if (!_awake) {
        TRACE(actor->toString() + " rises!");
        sayOwn("awaken");
    }
}

bool Design_423_423_EnemyManager::_customBlock_em_nearplayer() {
    auto actor = getActor();
    auto p = player();
    if (!actor || !p) return false;
    return Script::getTileWidth() * _NearPlayerFactor > centreDistance(actor, p);
}

bool Design_423_423_EnemyManager::_customBlock_em_canseeplayer() {
    auto actor = getActor();
    auto p = player();
    if (!actor || !p) return false;
    return OrvintEngine::aCanSeeb(actor, p);
}

}  // namespace scripts
