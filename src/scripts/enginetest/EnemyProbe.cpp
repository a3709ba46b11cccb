/*
 * Records the messages an enemy receives and keeps a small sleeping or waking state for it. Each
 * handler first or finally writes to the shared DeviceLog, with the actor's text added. A sector
 * check compares the enemy's sector, asked of the scene's game manager, with the camera's, and
 * wakes the enemy by sending it the awaken message.
 */
#include "scripts/enginetest/EnemyProbe.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "scripts/enginetest/DeviceLog.h"

namespace scripts::enginetest {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;

namespace {
double enemySectorOf(const com::quorbel::ActorPtr& actor) {
    const Dynamic answer = Script::sayToScene("General Game Manager", "_customBlock_GMM_Sector",
                                              Dynamic::array({actor ? Dynamic(actor) : Dynamic()}));
    // A reply that is not a number becomes -1, so callers can compare the result without checking
    // it.
    return answer.isNumber() ? answer.asNumber() : -1;
}
}  // namespace

EnemyProbe::EnemyProbe(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Armor"] = "_Armor";
}

void EnemyProbe::log(const std::string& message, const platform::core::DynamicArray& args) {
    const auto a = getActor();
    DeviceLog::addOn(NAME, a ? a->toString() : std::string("no actor"), message, args);
}

void EnemyProbe::forwardMessage(const std::string& message) { log(message, {}); }

void EnemyProbe::_customEvent_awaken() {
    _Awake = true;
    _Sector = enemySectorOf(getActor());
    log("_customEvent_awaken", {});
}

void EnemyProbe::_customBlock_em_damage(const Dyn& damage) {
    log("_customBlock_em_damage", {damage});
    // Damage is only summed, and a value that is not a number adds zero; the log line above still
    // shows it as received.
    _Damage += damage.isNumber() ? damage.asNumber() : 0;
}

void EnemyProbe::_customEvent_CheckPlayerSector() {
    log("_customEvent_CheckPlayerSector", {});
    const auto a = getActor();
    if (!a) return;
    // Only a change of state acts. If the camera goes from sector 3 to 4, an awake enemy in 3
    // falls asleep and a sleeping one in 4 rises; a repeated check just adds its log line.
    if (enemySectorOf(a) != OrvintEngine::getCameraSector()) {
        if (_Awake) TRACE(a->toString() + " sleepy time...");
        _Awake = false;
    } else if (!_Awake) {
        TRACE(a->toString() + " rises!");
        // Waking goes through the message by name, so it is handled and logged like an awaken sent
        // from elsewhere.
        a->say(NAME, "_customEvent_awaken", Dynamic::array());
    }
}

}  // namespace scripts::enginetest

using scripts::enginetest::EnemyProbe;
ORVINT_REGISTER_CLASS(EnemyProbe, "scripts.enginetest.EnemyProbe", com::quorbel::behavior::ActorScript) {
    c.factory([](platform::core::DynamicArray& args) {
        // The actor is taken from the second argument; with fewer arguments an empty value is
        // converted instead.
        return std::make_shared<EnemyProbe>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_Armor", &EnemyProbe::_Armor)
        .field("_Awake", &EnemyProbe::_Awake)
        .field("_Sector", &EnemyProbe::_Sector)
        .field("_Damage", &EnemyProbe::_Damage)
        .method("_customEvent_awaken", &EnemyProbe::_customEvent_awaken)
        .method("_customBlock_em_damage", &EnemyProbe::_customBlock_em_damage)
        .method("_customEvent_CheckPlayerSector", &EnemyProbe::_customEvent_CheckPlayerSector);
}
