// Sections: names · construction and init · start-up and the wander countdown · the state
// machine's set-up · shared helpers · registration
#include "scripts/enemies/Design_423_423_EnemyManager.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/StateManager.h"
#include "isometric/actor/VActor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using EM = Design_423_423_EnemyManager;

// --- names ---

namespace {

// Display names to field names, copied into each monster's nameMap by the constructor. The field
// cannot be worked out from the display name by rule, since "P" stands for _PVar and "Actor" for a
// field without an underscore, so a renamed field has to be changed here as well as in the
// registration.
constexpr std::pair<const char*, const char*> NAMES[] = {
    {"Actor", "actor"},
    {"HP", "_HP"},
    {"Max HP", "_MaxHP"},
    {"Monster Name", "_MonsterName"},
    {"Image", "_Image"},
    {"Initial Direction", "_InitialDirection"},
    {"Begins Awake", "_BeginsAwake"},
    {"Armor", "_Armor"},
    {"awake", "_awake"},
    {"Initialized", "_Initialized"},
    {"Follows Player", "_FollowsPlayer"},
    {"Give up Distance", "_GiveupDistance"},
    {"Current Sector", "_CurrentSector"},
    {"P", "_PVar"},
    {"Near Player Factor", "_NearPlayerFactor"},
    {"Activate SFX", "_ActivateSFX"},
    {"Walk to Player", "_WalktoPlayer"},
    {"Walk Speed", "_WalkSpeed"},
    {"Run Speed", "_RunSpeed"},
    {"Is Running", "_IsRunning"},
    {"Slowing Factor", "_SlowingFactor"},
    {"Pathfinding Steps", "_PathfindingSteps"},
    {"Update Path", "_UpdatePath"},
    {"Path to Player", "_PathtoPlayer"},
    {"Waypoint X", "_WaypointX"},
    {"Waypoint Y", "_WaypointY"},
    {"Walk SFX", "_WalkSFX"},
    {"Spot Player SFX", "_SpotPlayerSFX"},
    {"Walk to Waypoint", "_WalktoWaypoint"},
    {"Current PF Step", "_CurrentPFStep"},
    {"Walk Time", "_WalkTime"},
    {"Walk Acceleration", "_WalkAcceleration"},
    {"Face Player", "_FacePlayer"},
    {"Strikes", "_Strikes"},
    {"Shoots", "_Shoots"},
    {"Shoot Probability", "_ShootProbability"},
    {"Charge Probability", "_ChargeProbability"},
    {"No Attack", "_NoAttack"},
    {"Attack Number", "_AttackNumber"},
    {"Strike Time", "_StrikeTime"},
    {"Strike Animation Time", "_StrikeAnimationTime"},
    {"Wait Delay", "_WaitDelay"},
    {"Strike Damage Mean", "_StrikeDamageMean"},
    {"Strike Damage STD", "_StrikeDamageSTD"},
    {"Strike Damage vs Armor", "_StrikeDamagevsArmor"},
    {"Projectile Type", "_ProjectileType"},
    {"Touching Player", "_TouchingPlayer"},
    {"Wander Time", "_WanderTime"},
    {"Wander Timer", "_WanderTimer"},
    {"Attack SFX", "_AttackSFX"},
    {"Shoot SFX", "_ShootSFX"},
    {"Stun Resistance", "_StunResistance"},
    {"Stun Timer", "_StunTimer"},
    {"Just Hit", "_JustHit"},
    {"Just Hit Timer", "_JustHitTimer"},
    {"Die SFX", "_DieSFX"},
    {"Hurt SFX", "_HurtSFX"},
    {"Floating Text", "_FloatingText"},
    {"Floating Text Item", "_FloatingTextItem"},
    {"Decision Program", "_DecisionProgram"},
    {"Attack Program", "_AttackProgram"},
    {"Stop Program", "_StopProgram"},
    {"Walk Program", "_WalkProgram"},
    {"Walk Init Program", "_WalkInitProgram"},
    {"x", "_x"},
    {"y", "_y"},
    {"A", "_A"},
    {"dir2", "_dir2"},
    {"d", "_d"},
    {"Future X", "_FutureX"},
    {"Future Y", "_FutureY"},
    {"lv", "_lv"},
    {"x2", "_x2"},
    {"xVel", "_xVel"},
    {"yVel", "_yVel"},
    {"dmg", "_dmg"},
    {"n", "_n"},
    {"Touching Player Temp", "_TouchingPlayerTemp"},
    {"xDir", "_xDir"},
    {"yDir", "_yDir"},
    {"gx", "_gx"},
    {"gy", "_gy"},
    {"gz", "_gz"},
    {"sx", "_sx"},
    {"sy", "_sy"},
    {"m", "_m"},
};

// An actor's VActor, when an isometric actor type moves it.
std::shared_ptr<VActor> vactorOf(const std::shared_ptr<com::quorbel::models::Actor>& a) {
    // Null for no actor, for an actor without isometric data and for data of another kind. The
    // walk helpers below take null to mean that the engine's own position and velocity apply.
    return a ? std::dynamic_pointer_cast<VActor>(a->orvintData) : nullptr;
}

// Makes a callback that holds the monster weakly and hands on the arguments it is called with. The
// timers and listeners set in init all go through it, so one that fires after the behaviour is
// gone does nothing, and none of them keeps the behaviour alive.
template <class F>
Dynamic bound(const std::shared_ptr<EM>& self, F body) {
    std::weak_ptr<EM> weak = self;
    return Dynamic::function([weak, body](DynamicArray& args) {
        if (auto me = weak.lock()) body(*me, args);
        return Dynamic();
    });
}

}  // namespace

// --- construction and init ---

Design_423_423_EnemyManager::Design_423_423_EnemyManager(std::int32_t unused, const ActorPtr& actor,
                                                         com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
    // Presets: a projectile type, if the lookup finds one, and an empty list of the monster's own
    // for its floating texts.
    _ProjectileType = Dynamic(Script::getActorType(DEFAULT_PROJECTILE));
    _FloatingText = Dynamic::array();
}

// Sets up everything that later drives the monster: a single delayed start, the repeating wander
// countdown, the collision listener and the update listener. None of these looks at the wrapper
// here; startUp and wanderTick ask for themselves when they run, so enabling or disabling the
// behaviour later still counts.
void Design_423_423_EnemyManager::init() {
    auto actor = getActor();
    auto self = std::static_pointer_cast<EM>(shared_from_this());
    runLater(STARTUP_MS, bound(self, [](EM& me, DynamicArray&) { me.startUp(); }), actor);
    runPeriodically(WANDER_TICK_MS, bound(self, [](EM& me, DynamicArray&) { me.wanderTick(); }), actor);
    addCollisionListener(
        actor, bound(self, [](EM& me, DynamicArray& args) { me.contact(args.empty() ? Dynamic() : args[0]); }));
    // The world steps the player, its mobiles, shots and objects, not a monster's VActor: the
    // monster steps its own, which moves it by its velocity and shows it where it stands.
    addWhenUpdatedListener(actor, bound(self, [](EM& me, DynamicArray&) {
                               // The actor is looked up anew at each update, and a dead one is no
                               // longer stepped, so its VActor stays where it was.
                               auto a = me.getActor();
                               if (!a || !a->isAlive()) return;
                               if (auto va = vactorOf(a)) va->update();
                           }));
}

void Design_423_423_EnemyManager::forwardMessage(const std::string&) {}

// --- start-up and the wander countdown ---

void Design_423_423_EnemyManager::startUp() {
    // A behaviour disabled before the start-up delay is over gets no second start from here,
    // because the timer runs once.
    if (!wrapperEnabled()) return;
    if (_BeginsAwake) {
        sayOwn("awaken");
        // Taken after the awaken event has been sent, so the maximum is whatever _HP holds at that
        // moment. A monster that does not begin awake keeps its preset _MaxHP here.
        _MaxHP = _HP;
    }
    // Comes last, so in Lab Mode a monster that begins awake is still sent its awaken event before
    // the behaviour is turned off.
    if (Script::getGameAttribute("Lab Mode").asInt() != 0) disableThisBehavior();
}

void Design_423_423_EnemyManager::wanderTick() {
    // Counts in ticks of WANDER_TICK_MS: a timer of 3 is used up after three ticks and then stays
    // at 0. While the behaviour is disabled the countdown stands still.
    if (wrapperEnabled() && _WanderTimer > 0) _WanderTimer -= 1;
}

// --- the state machine's set-up ---

void Design_423_423_EnemyManager::setUpStateMachine() {
    auto actor = getActor();
    if (!actor) return;
    // Set once an actor is known to exist; without one the method returns above and the monster
    // still counts as not initialized.
    _Initialized = true;
    StateManager::initStateManager2(actor);
    StateManager::initControlContinuous(actor);
    // The programs are event names held in fields, so each monster can bring its own. Idle and
    // walk share the decision program on their frame events, which lets a monster choose anew in
    // either state; idle and attack share the stop program.
    StateManager::addControlEvent(actor, "idle", "FrameEvent", _DecisionProgram);
    StateManager::addControlEvent(actor, "idle", "ContinuousEvent", _StopProgram);
    StateManager::addControlEvent(actor, "attack", "InitEvent", _AttackProgram);
    StateManager::addControlEvent(actor, "attack", "ContinuousEvent", _StopProgram);
    // Unlike the other states, damage uses fixed events, so every monster reacts to a hit through
    // the same two handlers.
    StateManager::addControlEvent(actor, "dmg", "InitEvent", "initdmg");
    StateManager::addControlEvent(actor, "dmg", "FrameEvent", "dodmg");
    // Read once, here: turning _WalktoPlayer on after the set-up does not give the walk state its
    // programs.
    if (_WalktoPlayer) {
        StateManager::addControlEvent(actor, "walk", "InitEvent", _WalkInitProgram);
        StateManager::addControlEvent(actor, "walk", "FrameEvent", _DecisionProgram);
        StateManager::addControlEvent(actor, "walk", "ContinuousEvent", _WalkProgram);
    }
    // Forced after the events are registered, so that idle is entered with its programs already in
    // place.
    StateManager::forceState(actor, "idle");
    StateManager::setDirection(actor, _InitialDirection);
}

// --- shared helpers ---

Design_423_423_EnemyManager::ActorPtr Design_423_423_EnemyManager::player() const {
    // May be null, as when _PVar has not been filled or holds something other than an actor, so
    // callers have to check.
    return _PVar.getObjectAs<com::quorbel::models::Actor>();
}

// Asks the scene's manager which sector the monster is in. The question's argument list is made on
// the first call and used again afterwards, so repeated calls build no new array; this is why a
// const method changes sectorArgs_.
double Design_423_423_EnemyManager::askSector() const {
    static const std::string manager = "General Game Manager", question = "_customBlock_GMM_Sector";
    if (!sectorArgs_.isArray()) sectorArgs_ = Dynamic::array(DynamicArray{Dynamic()});
    // The slot is filled for this one call and emptied after it. A receiver that kept the list
    // would no longer find the monster in it.
    sectorArgs_.set(std::size_t{0}, Dynamic(getActor()));
    const Dynamic reply = Script::sayToScene(manager, question, sectorArgs_);
    sectorArgs_.set(std::size_t{0}, Dynamic());  // the monster is not held by its own list
    // No reply, or one that is no number, becomes sector 0, so callers can compare the result
    // without a NaN check.
    const double s = reply.isNull() ? 0 : platform::core::scriptNumber(reply);
    return std::isnan(s) ? 0 : s;
}

// No state at all reads as an empty text, so callers can compare the result with a state name
// directly.
std::string Design_423_423_EnemyManager::state() const { return StateManager::getState(getActor()).value_or(""); }

std::string Design_423_423_EnemyManager::direction() const {
    return StateManager::getDirection(getActor()).value_or("");
}

void Design_423_423_EnemyManager::force(const std::string& s) {
    if (auto actor = getActor()) StateManager::forceState(actor, s);
}

// Addresses the event to this behaviour by name; shoutOwn sends the same event without naming a
// receiver.
void Design_423_423_EnemyManager::sayOwn(const std::string& event) { sendOwn(event, false); }

void Design_423_423_EnemyManager::shoutOwn(const std::string& event) { sendOwn(event, true); }

void Design_423_423_EnemyManager::sendOwn(const std::string& event, bool toAll) {
    auto actor = getActor();
    if (!actor) return;
    // The buffer is moved out of the member for the length of the send. If a handler sends another
    // event in turn, that nested call builds its name in a string of its own and cannot overwrite
    // the one still in use here. Moving it back at the end keeps its memory for the next event.
    std::string name = std::move(eventName_);
    // "awaken" becomes "_customEvent_awaken", the form under which the events are registered at
    // the end.
    name.assign("_customEvent_").append(event);
    if (toAll) {
        actor->shout(name, Dynamic());
    } else {
        actor->say(NAME, name, Dynamic());
    }
    eventName_ = std::move(name);
}

// One trace for the monster's whole life, whatever the value was: a later skip for a different
// reason stays silent, which keeps a fault that returns at each step from flooding the log.
void Design_423_423_EnemyManager::traceSkip(const std::string& what) {
    if (skipTraced_) return;
    skipTraced_ = true;
    auto actor = getActor();
    TRACE(std::string(NAME) + ": non-finite " + what + " for " + (actor ? actor->toString() : "no actor") +
          "; step skipped.");
}

void Design_423_423_EnemyManager::hudMessage(const std::string& text) {
    Script::sayToScene("HUD Behavior", "_customBlock_hud_setmessage", Dynamic::array(DynamicArray{Dynamic(text)}));
}

void Design_423_423_EnemyManager::playSfx(const Dyn& sound) {
    // A monster with no such sound set sends nothing.
    if (sound.hasValue())
        Script::sayToScene("Jukebox", "_customBlock_jb2_playsfx", Dynamic::array(DynamicArray{sound}));
}

// Gives a position on one flat plane where the levels lie side by side as strips, so that two
// actors can be compared with plain x and y. With strips 192 wide and levels 32 high, a VActor at
// gx 50 and gz 70 is on level 2, and its x is 384 + 50 = 434; gy is used as it is.
void Design_423_423_EnemyManager::walkPoint(const ActorPtr& a, double& x, double& y) {
    // Cleared first, so a missing actor gives 0, 0 rather than whatever the caller's variables
    // held.
    x = y = 0;
    if (!a) return;
    if (const auto va = vactorOf(a)) {
        const double depth = OrvintEngine::getTileDimension(2);
        // Without a level height every actor counts as on level 0, which avoids a division by
        // zero. floor rounds downwards, so a gz just below 0 is level -1, not 0.
        const double level = depth > 0 ? std::floor(va->gz / depth) : 0;
        x = OrvintEngine::getDimension(0) * level + va->gx;
        y = va->gy;
        return;
    }
    // An engine actor's own coordinates are used as plane coordinates, with no strip added.
    x = a->getX();
    y = a->getY();
}

// A VActor and an engine actor move alike: a tenth of their velocity a ten-millisecond step (the
// VActor divides by the step in milliseconds, the actor takes a hundredth of it a millisecond), so
// a monster's velocity goes to its VActor as it is, and "Walk Speed" 6 walks as fast as the
// player's 6.
void Design_423_423_EnemyManager::walkVelocity(const ActorPtr& a, double& vx, double& vy) {
    vx = vy = 0;
    if (!a) return;
    if (const auto va = vactorOf(a)) {
        vx = va->vx;
        vy = va->vy;
        return;
    }
    vx = a->getXVelocity();
    vy = a->getYVelocity();
}

void Design_423_423_EnemyManager::setWalkVelocity(const ActorPtr& a, double vx, double vy) {
    // A velocity that is no number would carry a VActor's grid point nowhere for good.
    if (!a || !std::isfinite(vx) || !std::isfinite(vy)) return;
    // Each actor has one place where its velocity belongs: the VActor if there is one, otherwise
    // the engine actor. walkVelocity reads from the same place, so a value set here is the one
    // read back.
    if (const auto va = vactorOf(a)) {
        va->vx = vx;
        va->vy = vy;
        return;
    }
    a->setXVelocity(vx);
    a->setYVelocity(vy);
}

// The way back from walkPoint, except for the level: gz is left alone, so a VActor stays on its
// own level even when x lies in another strip. A point that is not finite leaves the actor where
// it stands.
void Design_423_423_EnemyManager::setWalkPoint(const ActorPtr& a, double x, double y) {
    if (!a || !std::isfinite(x) || !std::isfinite(y)) return;
    if (const auto va = vactorOf(a)) {
        const double width = OrvintEngine::getDimension(0);
        // Takes the strip off x. With a width of 192, 434 becomes 434 - 384 = 50, and -10 becomes
        // -10 + 192 = 182, since floor gives -1 there; the result stays within one strip. Without
        // a width, x is taken as it is.
        va->set_gx(width > 0 ? x - width * std::floor(x / width) : x);
        va->set_gy(y);
        return;
    }
    a->setX(x, true, true);
    a->setY(y, true, true);
}

// A VActor's grid point serves as its centre, with no half width added; an engine actor has its
// centre asked for separately. A missing actor gives 0, 0.
void Design_423_423_EnemyManager::walkCentre(const ActorPtr& a, double& x, double& y) {
    if (vactorOf(a)) return walkPoint(a, x, y);
    x = a ? a->getXCenter() : 0;
    y = a ? a->getYCenter() : 0;
}

// An attribute that is no number reads as 0, so sums built on it do not turn into NaN. An infinite
// value passes through unchanged.
double Design_423_423_EnemyManager::gameNumber(const char* name) {
    const double v = platform::core::scriptNumber(Script::getGameAttribute(name));
    return std::isnan(v) ? 0 : v;
}

}  // namespace scripts

// --- registration ---

ORVINT_REGISTER_CLASS(scripts::Design_423_423_EnemyManager, "scripts.Design_423_423_EnemyManager",
                      com::quorbel::behavior::ActorScript) {
    using E = scripts::Design_423_423_EnemyManager;
    // The second argument is the actor; with fewer arguments an empty Dynamic is converted
    // instead, and the engine is left null.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<E>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // The field strings have to match the right-hand side of NAMES, and the event strings have to
    // match what sendOwn builds. A new event sent with sayOwn therefore needs its own entry here,
    // under the full name with the prefix.
    c.field("_HP", &E::_HP)
        .field("_MaxHP", &E::_MaxHP)
        .field("_MonsterName", &E::_MonsterName)
        .field("_Image", &E::_Image)
        .field("_InitialDirection", &E::_InitialDirection)
        .field("_BeginsAwake", &E::_BeginsAwake)
        .field("_Armor", &E::_Armor)
        .field("_awake", &E::_awake)
        .field("_Initialized", &E::_Initialized)
        .field("_FollowsPlayer", &E::_FollowsPlayer)
        .field("_GiveupDistance", &E::_GiveupDistance)
        .field("_CurrentSector", &E::_CurrentSector)
        .field("_PVar", &E::_PVar)
        .field("_NearPlayerFactor", &E::_NearPlayerFactor)
        .field("_ActivateSFX", &E::_ActivateSFX)
        .field("_WalktoPlayer", &E::_WalktoPlayer)
        .field("_WalkSpeed", &E::_WalkSpeed)
        .field("_RunSpeed", &E::_RunSpeed)
        .field("_IsRunning", &E::_IsRunning)
        .field("_SlowingFactor", &E::_SlowingFactor)
        .field("_PathfindingSteps", &E::_PathfindingSteps)
        .field("_UpdatePath", &E::_UpdatePath)
        .field("_PathtoPlayer", &E::_PathtoPlayer)
        .field("_WaypointX", &E::_WaypointX)
        .field("_WaypointY", &E::_WaypointY)
        .field("_WalkSFX", &E::_WalkSFX)
        .field("_SpotPlayerSFX", &E::_SpotPlayerSFX)
        .field("_WalktoWaypoint", &E::_WalktoWaypoint)
        .field("_CurrentPFStep", &E::_CurrentPFStep)
        .field("_WalkTime", &E::_WalkTime)
        .field("_WalkAcceleration", &E::_WalkAcceleration)
        .field("_FacePlayer", &E::_FacePlayer)
        .field("_Strikes", &E::_Strikes)
        .field("_Shoots", &E::_Shoots)
        .field("_ShootProbability", &E::_ShootProbability)
        .field("_ChargeProbability", &E::_ChargeProbability)
        .field("_NoAttack", &E::_NoAttack)
        .field("_AttackNumber", &E::_AttackNumber)
        .field("_StrikeTime", &E::_StrikeTime)
        .field("_StrikeAnimationTime", &E::_StrikeAnimationTime)
        .field("_WaitDelay", &E::_WaitDelay)
        .field("_StrikeDamageMean", &E::_StrikeDamageMean)
        .field("_StrikeDamageSTD", &E::_StrikeDamageSTD)
        .field("_StrikeDamagevsArmor", &E::_StrikeDamagevsArmor)
        .field("_ProjectileType", &E::_ProjectileType)
        .field("_TouchingPlayer", &E::_TouchingPlayer)
        .field("_WanderTime", &E::_WanderTime)
        .field("_WanderTimer", &E::_WanderTimer)
        .field("_AttackSFX", &E::_AttackSFX)
        .field("_ShootSFX", &E::_ShootSFX)
        .field("_StunResistance", &E::_StunResistance)
        .field("_StunTimer", &E::_StunTimer)
        .field("_JustHit", &E::_JustHit)
        .field("_JustHitTimer", &E::_JustHitTimer)
        .field("_DieSFX", &E::_DieSFX)
        .field("_HurtSFX", &E::_HurtSFX)
        .field("_FloatingText", &E::_FloatingText)
        .field("_FloatingTextItem", &E::_FloatingTextItem)
        .field("_DecisionProgram", &E::_DecisionProgram)
        .field("_AttackProgram", &E::_AttackProgram)
        .field("_StopProgram", &E::_StopProgram)
        .field("_WalkProgram", &E::_WalkProgram)
        .field("_WalkInitProgram", &E::_WalkInitProgram)
        .field("_x", &E::_x)
        .field("_y", &E::_y)
        .field("_A", &E::_A)
        .field("_dir2", &E::_dir2)
        .field("_d", &E::_d)
        .field("_FutureX", &E::_FutureX)
        .field("_FutureY", &E::_FutureY)
        .field("_lv", &E::_lv)
        .field("_x2", &E::_x2)
        .field("_xVel", &E::_xVel)
        .field("_yVel", &E::_yVel)
        .field("_dmg", &E::_dmg)
        .field("_n", &E::_n)
        .field("_TouchingPlayerTemp", &E::_TouchingPlayerTemp)
        .field("_xDir", &E::_xDir)
        .field("_yDir", &E::_yDir)
        .field("_gx", &E::_gx)
        .field("_gy", &E::_gy)
        .field("_gz", &E::_gz)
        .field("_sx", &E::_sx)
        .field("_sy", &E::_sy)
        .field("_m", &E::_m)
        .method("_customEvent_awaken", &E::_customEvent_awaken)
        .method("_customEvent_CheckPlayerSector", &E::_customEvent_CheckPlayerSector)
        .method("_customBlock_em_nearplayer", &E::_customBlock_em_nearplayer)
        .method("_customBlock_em_canseeplayer", &E::_customBlock_em_canseeplayer)
        .method("_customEvent_doWalk", &E::_customEvent_doWalk)
        .method("_customEvent_doWisp", &E::_customEvent_doWisp)
        .method("_customEvent_initwalk", &E::_customEvent_initwalk)
        .method("_customEvent_initwispwalk", &E::_customEvent_initwispwalk)
        .method("_customEvent_doStop", &E::_customEvent_doStop)
        .method("_customEvent_getMovin", &E::_customEvent_getMovin)
        .method("_customEvent_updateWaypoint", &E::_customEvent_updateWaypoint)
        .method("_customEvent_faceWaypoint", &E::_customEvent_faceWaypoint)
        .method("_customEvent_facePlayer", &E::_customEvent_facePlayer)
        .method("_customBlock_em_facepoint", &E::_customBlock_em_facepoint)
        .method("_customBlock_em_nearwaypoint", &E::_customBlock_em_nearwaypoint)
        .method("_customEvent_checkattack", &E::_customEvent_checkattack)
        .method("_customEvent_checkwispattack", &E::_customEvent_checkwispattack)
        .method("_customEvent_setSwordAttack", &E::_customEvent_setSwordAttack)
        .method("_customEvent_initattack", &E::_customEvent_initattack)
        .method("_customEvent_initwispattack", &E::_customEvent_initwispattack)
        .method("_customEvent_doStrike", &E::_customEvent_doStrike)
        .method("_customEvent_doShoot", &E::_customEvent_doShoot)
        .method("_customBlock_em_computedmgvsplayer", &E::_customBlock_em_computedmgvsplayer)
        .method("_customBlock_em_damage", &E::_customBlock_em_damage)
        .method("_customEvent_initdmg", &E::_customEvent_initdmg)
        .method("_customEvent_dodmg", &E::_customEvent_dodmg);
}
