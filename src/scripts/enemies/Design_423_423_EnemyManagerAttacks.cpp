// The monster's attacks: the melee and the wisp decisions, the attack state's timers, the strike
// with its shield, armour and parry, the shot, and contact with the player turned into a strike.
#include "scripts/enemies/Design_423_423_EnemyManager.h"

#include "com/quorbel/Engine.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/StateManager.h"
#include "isometric/actor/VActor.h"
#include "isometric/render/RoomLayer.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <vector>

namespace scripts {

using com::quorbel::behavior::Script;
using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::truncTo;
using EM = Design_423_423_EnemyManager;

namespace {

// Each row pairs a facing code with a step of about 8 pixels. The diagonals use 5.66, since
// hypot(5.66, 5.66) is about 8, so reach and shot speed do not depend on the facing. There is no
// row for "5".
struct Offset {
    const char* code;
    double x, y;
};

constexpr Offset OFFSETS[] = {
    {"1", 0, 8},        {"2", 5.66, 5.66}, {"3", 8, 0},         {"4", -5.66, 5.66},
    {"6", 5.66, -5.66}, {"7", -8, 0},      {"8", -5.66, -5.66}, {"9", 0, -8},
};

// The number is truncated towards zero, so 0.5 counts as off and an absent attribute reads as off.
bool gameFlag(const char* name) { return truncTo<std::int64_t>(EM::gameNumber(name)) != 0; }

}  // namespace

std::vector<std::shared_ptr<Actor>> EM::takePlayers() {
    // Moving the buffer out leaves the member empty, so a nested call builds its own list instead
    // of overwriting the one being walked. The shared pointers keep each listed actor's object in
    // existence through the loop.
    std::vector<std::shared_ptr<Actor>> out = std::move(playersScratch_);
    out.clear();
    if (auto group = Script::getActorGroup(EM::PLAYER_GROUP)) {
        for (const auto& a : group->list) {
            if (a && a->isAlive()) out.push_back(a);
        }
    }
    return out;
}

void EM::givePlayers(std::vector<std::shared_ptr<Actor>> players) {
    // Clearing releases the actors now but keeps the capacity for the next loop. After nested use,
    // the outer list comes back last and is the one kept.
    players.clear();
    playersScratch_ = std::move(players);
}

namespace {

// The live players for one loop, handed back to the monster's list however the loop ends.
struct LivePlayers {
    EM& me;
    std::vector<std::shared_ptr<Actor>> list;
    explicit LivePlayers(EM& m) : me(m), list(m.takePlayers()) {}
    ~LivePlayers() { me.givePlayers(std::move(list)); }
    // A copy would hand a list back twice, so copying is ruled out.
    LivePlayers(const LivePlayers&) = delete;
    LivePlayers& operator=(const LivePlayers&) = delete;
};

// Seconds as a timer's delay: whole milliseconds, saturated.
double delayOf(double seconds) { return static_cast<double>(truncTo<std::int32_t>(seconds * 1000)); }

// Wraps a timer body so that a pending timer neither keeps the monster alive nor touches it once
// it is gone. The monster must already be owned by a shared_ptr, so this cannot be used from its
// constructor.
template <class F>
Dynamic boundTask(EM& self, F body) {
    std::weak_ptr<EM> weak = std::static_pointer_cast<EM>(self.shared_from_this());
    return Dynamic::function([weak, body](DynamicArray&) {
        if (auto me = weak.lock()) body(*me);
        return Dynamic();
    });
}

// Sector refresh: a monster that has moved on registers with its new sector.
void refreshSector(EM& me, const std::shared_ptr<Actor>& actor) {
    const double s = me.askSector();
    if (s == me._CurrentSector) return;
    // Removal needs the old sector number, so it comes before _CurrentSector is overwritten. The
    // update follows once the actor is registered under the new one.
    OrvintEngine::deleteSector(actor, me._CurrentSector);
    me._CurrentSector = me.askSector();
    OrvintEngine::addSector(actor, me._CurrentSector);
    OrvintEngine::updateSector();
}

}  // namespace

bool Design_423_423_EnemyManager::facingOffset(const std::string& dir, double& x, double& y) {
    for (const auto& o : OFFSETS) {
        if (dir == o.code) {
            x = o.x;
            y = o.y;
            return true;
        }
    }
    // An unknown code still writes zeros, so a caller that ignores the result works from the
    // monster's own centre.
    x = y = 0;
    return false;
}

// For each player the choices run in order: strike, shoot, walk. The first attack chosen ends the
// tick. With a tile width of 32, a strike needs a distance below 32 and a shot one above 64;
// between them the monster can only keep walking.
void Design_423_423_EnemyManager::_customEvent_checkattack() {
    auto actor = getActor();
    if (!actor || _JustHit || !_awake || _StunTimer > 0) return;
    // Reach is taken between grid points (strip points), where the tile width and the facing
    // offsets are laid out: between the sprites' centres on screen a monster screen-north of her
    // struck from two cells away, one screen-south had to touch her.
    walkCentre(actor, _x, _y);
    refreshSector(*this, actor);
    const double tile = Script::getTileWidth();
    const LivePlayers players(*this);
    for (const auto& a : players.list) {
        // Tested again because events sent for an earlier player have already run by now.
        if (!a->isAlive()) continue;
        if (!_NoAttack) {
            double px = 0, py = 0;
            walkCentre(a, px, py);
            const double d = std::hypot(_x - px, _y - py);
            if (_Strikes && d < tile) {
                sayOwn("setSwordAttack");
                return;
            }
            if (_Shoots) {
                // The roll is repeated on each decision, so the chance builds up: at 0.7, two
                // eligible ticks give 1 - 0.3 * 0.3 = 0.91.
                const double r = Script::randomFloat();
                if (r < _ShootProbability && d > 2 * tile) {
                    _AttackNumber = 2;
                    force("attack");
                    return;
                }
            }
        }
        // Also reached while _NoAttack is set, so the monster keeps following between attacks. A
        // reached waypoint is replaced before the monster turns to face it.
        if (_WalktoPlayer && !_TouchingPlayer) {
            if (_customBlock_em_nearwaypoint()) sayOwn("updateWaypoint");
            shoutOwn("faceWaypoint");
            if (state() != "walk") shoutOwn("getMovin");
        }
    }
}

void Design_423_423_EnemyManager::_customEvent_setSwordAttack() {
    if (_StunTimer > 0) return;
    // Set before the state changes, because the timer started by initattack reads it to choose
    // between strike and shot.
    _AttackNumber = 1;
    force("attack");
}

// Starts three timers, all counted from entry. With the defaults the blow falls at 500 ms, the
// state returns to idle at 700 ms and attacks are allowed again at 1200 ms.
void Design_423_423_EnemyManager::_customEvent_initattack() {
    auto actor = getActor();
    if (!actor) return;
    shoutOwn("facePlayer");
    runLater(delayOf(_StrikeTime),
             boundTask(*this,
                       [](EM& me) {
                           // A monster that has left the attack state loses its blow. The stun
                           // test lets a remainder below 1 through, while the decisions demand
                           // that none is left.
                           if (me.state() != "attack" || !(me._StunTimer < 1)) return;
                           me.shoutOwn("facePlayer");
                           if (me._AttackNumber == 1) {
                               playSfx(me._AttackSFX);
                               me.sayOwn("doStrike");
                           } else {
                               playSfx(me._ShootSFX);
                               me.sayOwn("doShoot");
                           }
                       }),
             actor);
    runLater(delayOf(_StrikeAnimationTime),
             boundTask(*this,
                       [](EM& me) {
                           // The pause begins even if the attack was broken off. Only the return
                           // to idle depends on the state, so another state entered meanwhile is
                           // not overridden.
                           me._NoAttack = true;
                           if (me.state() == "attack") me.force("idle");
                       }),
             actor);
    runLater(delayOf(_StrikeAnimationTime + _WaitDelay), boundTask(*this, [](EM& me) { me._NoAttack = false; }), actor);
}

// Unlike initattack, the shot leaves at once and nothing turns the monster here: it flies along
// the facing that checkwispattack set just before.
void Design_423_423_EnemyManager::_customEvent_initwispattack() {
    auto actor = getActor();
    if (!actor) return;
    playSfx(_ShootSFX);
    sayOwn("doShoot");
    runLater(delayOf(_StrikeAnimationTime),
             boundTask(*this,
                       [](EM& me) {
                           me._NoAttack = true;
                           if (me.state() == "attack") me.force("idle");
                       }),
             actor);
    runLater(delayOf(_StrikeAnimationTime + _WaitDelay), boundTask(*this, [](EM& me) { me._NoAttack = false; }), actor);
}

// Reach is measured from a point about 8 pixels ahead, not from the centre, so it covers roughly
// 24 pixels in front and 8 behind. Facing "3", a player 20 to the right is 12 from that point and
// is hit; one 10 to the left is 18 away and is missed.
void Design_423_423_EnemyManager::_customEvent_doStrike() {
    auto actor = getActor();
    if (!actor) return;
    // While the scene leaves she has gone from the room (the HUD takes no blow then): a strike
    // there finds no one, and says nothing of a shield, a parry or a blow too weak to hurt.
    if (const auto* engine = com::quorbel::Engine::get(); engine && engine->isTransitioningOut()) return;
    double ox = 0, oy = 0;
    facingOffset(direction(), ox, oy);
    walkCentre(actor, _x, _y);
    _x += ox;
    _y += oy;
    const LivePlayers players(*this);
    for (const auto& a : players.list) {
        if (!a->isAlive()) continue;
        double px = 0, py = 0;
        walkCentre(a, px, py);
        if (!(std::hypot(_x - px, _y - py) < STRIKE_REACH)) continue;
        // Shield and parry both count only while the player is in the attack state.
        const bool attacking = StateManager::getState(a).value_or("") == "attack";
        if (gameFlag("Has Shield") && attacking) {
            hudMessage("You block with your shield!");
            continue;
        }
        const Dynamic target(a);
        _dmg = _customBlock_em_computedmgvsplayer(target);
        // Written as a negation so that a NaN also counts as no damage.
        if (!(_dmg >= 1)) {
            hudMessage(_MonsterName + "'s strike fails to damage.");
            return;
        }
        const double parry = gameNumber("skill_parry");
        if (attacking && parry > 0) {
            const double roll = OrvintEngine::randomNormal(gameNumber("Wielded Mean"), gameNumber("Wielded STD"));
            // Example: parry skill 3 gives a factor of 1.1, so a roll of 4 becomes 4.4, rounds to
            // 4 and cuts a blow of 7 to 3. A negative roll parries nothing, and an infinite one is
            // ignored below.
            const double parried = std::max(0.0, std::floor(roll * (0.8 + 0.1 * parry) + 0.5));
            if (std::isfinite(parried)) _dmg -= parried;
        }
        if (!(_dmg >= 1)) {
            hudMessage("You parry " + _MonsterName + "'s attack.");
            return;
        }
        Script::sayToScene("HUD Behavior", "_customBlock_hud_dmgplayer", Dynamic::array(DynamicArray{Dynamic(_dmg)}));
    }
}

double Design_423_423_EnemyManager::_customBlock_em_computedmgvsplayer(const Dyn&) {
    const double n = OrvintEngine::randomNormal(_StrikeDamageMean, _StrikeDamageSTD);
    const double raw = std::isfinite(n) ? std::max(0.0, std::floor(n + 0.5)) : 0;
    const std::int32_t a = Script::randomInt(0, truncTo<std::int32_t>(gameNumber("Armor")));
    const std::int32_t b = Script::randomInt(0, truncTo<std::int32_t>(_StrikeDamagevsArmor));
    _dmg = raw - std::max<double>(0, static_cast<double>(a) - static_cast<double>(b));
    return _dmg;
}

void Design_423_423_EnemyManager::_customEvent_doShoot() {
    auto actor = getActor();
    if (!actor) return;
    double ox = 0, oy = 0;
    const std::string dir = direction();
    if (facingOffset(dir, ox, oy)) _dir2 = dir;
    _x = ox;
    _y = oy;
    // A monster on the isometric grid faces her there (its facing is taken between grid points),
    // but its shot flies where both are drawn, in the scene: the grid offset is turned into the
    // scene's direction of that facing, at the same length. Taken as it stands, a shot at a
    // player grid-north of the monster flew straight up the screen and passed beside her.
    if (std::dynamic_pointer_cast<VActor>(actor->orvintData)) {
        // Example: grid offset (8, 0) becomes (8, 4), of length 8.94, and is scaled back to about
        // (7.16, 3.58), of length 8. The length test avoids dividing by zero when there is no
        // facing offset.
        const double sx0 = ox - oy, sy0 = 0.5 * (ox + oy), length = std::hypot(sx0, sy0);
        _x = length > 0 ? sx0 * std::hypot(ox, oy) / length : 0;
        _y = length > 0 ? sy0 * std::hypot(ox, oy) / length : 0;
    }
    auto type = _ProjectileType.getObjectAs<com::quorbel::models::actor::ActorType>();
    const double sx = actor->getXCenter() + _x;
    const double sy = actor->getYCenter() + _y;
    if (!std::isfinite(sx) || !std::isfinite(sy)) return traceSkip("shot position");
    if (type) room_layer::createRecycledActor(type, sx, sy);
    // The same offset sets both start and speed: 8 pixels ahead, then 2.625 * 8 = 21 along the
    // facing.
    _xVel = SHOT_SPEED * _x;
    _yVel = SHOT_SPEED * _y;
    auto last = type ? Script::getLastCreatedActor() : nullptr;
    if (!last) {
        // Traced once per monster, since the same failure could recur with every shot.
        if (!shotTypeTraced_) {
            shotTypeTraced_ = true;
            TRACE(std::string(NAME) + ": no actor made of type " + (type ? std::to_string(type->ID) : "none") +
                  "; shot skipped.");
        }
        return;
    }
    shots_.add(last);
    last->setXVelocity(_xVel);
    last->setYVelocity(_yVel);
}

// Decides nothing while _WanderTimer runs, so a wander or charge is not cut short by the next
// tick.
void Design_423_423_EnemyManager::_customEvent_checkwispattack() {
    auto actor = getActor();
    if (!actor || _JustHit || !_awake || _StunTimer > 0 || _WanderTimer > 0) return;
    _x = actor->getXCenter();
    _y = actor->getYCenter();
    refreshSector(*this, actor);
    if (!_customBlock_em_nearplayer()) {
        _IsRunning = false;
        // Eight wander ticks of 125 ms make a second, hence the factor: the default of 3 seconds
        // gives 24.
        _WanderTimer = 8 * _WanderTime;
        auto p = player();
        const double u = Script::randomFloatBetween(-10, 10);
        const double v = Script::randomFloatBetween(-10, 10);
        if (p) {
            double px = 0, py = 0;
            walkCentre(p, px, py);
            // Heads for a point up to 10 off the player on each axis, so the wisp drifts her way
            // without homing exactly.
            _customBlock_em_facepoint(px + u, py + v);
        }
        if (state() != "walk") force("walk");
        return;
    }
    if (auto p = player()) {
        double px = 0, py = 0;
        walkCentre(p, px, py);
        // Turning comes before the attack choice because a shot takes its direction from the
        // facing.
        _customBlock_em_facepoint(px, py);
    }
    if (!_customBlock_em_canseeplayer() || _NoAttack) {
        force("idle");
        return;
    }
    if (_Shoots && Script::randomFloat() < _ShootProbability) {
        force("attack");
        return;
    }
    // A second, separate roll. With both attacks enabled at 0.7, a shot comes 70% of the time, a
    // charge 0.3 * 0.7 = 21%, and in the remaining 9% the state stays as it was.
    if (_Strikes && Script::randomFloat() < _ChargeProbability) {
        _IsRunning = true;
        _WanderTimer = 8 * _StrikeTime;
        force("walk");
    }
}

// Turns a collision with a member of the player group into the usual sword attack, so the blow
// still waits for initattack's timer and its reach test.
void Design_423_423_EnemyManager::contact(const Dyn& value) {
    if (!wrapperEnabled()) return;
    auto record = value.getObjectAs<com::quorbel::models::actor::Collision>();
    auto other = record ? record->otherActor.lock() : nullptr;
    if (!other) return;
    const auto players = Script::getActorGroup(PLAYER_GROUP);
    if (!players || other->getGroup() != players) return;
    if (_StunTimer > 0) return;
    // Stops the walk even when _NoAttack forbids the strike that would follow.
    if (!_TouchingPlayer && state() == "walk") force("idle");
    if (!_NoAttack) sayOwn("setSwordAttack");
}

}  // namespace scripts
