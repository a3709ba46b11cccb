// The actor behaviour "Enemy Manager" that every monster carries. What a monster is comes from its
// attribute values; which programs drive it, from five text attributes naming its own events. Once
// awake it hands those programs to the actor's state machine, which shouts them by name: the
// decision every 100 ms tick, the walk or damping every logic step, the attack or stun on entry.
//
// Parts: Design_423_423_EnemyManager.cpp (attributes, start-up, timers, the state machine's set-up,
// registration), ...Awareness.cpp (waking, sleep, sectors, sight), ...Movement.cpp (walking, the
// wisp's hover, waypoints, facing), ...Attacks.cpp (decisions, strikes, shots, contact),
// ...Damage.cpp (hits, stun, death).
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"
#include "scripts/enemies/SectorShots.h"

#include <cstdint>
#include <memory>
#include <string>

namespace scripts {

class Design_423_423_EnemyManager : public com::quorbel::behavior::ActorScript {
public:
    using Dyn = platform::core::Dynamic;
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;

    static constexpr const char* NAME = "Enemy Manager";
    static constexpr std::int32_t PLAYER_GROUP = 0;
    static constexpr std::int32_t DEFAULT_PROJECTILE = 747;
    static constexpr double STARTUP_MS = 50;
    static constexpr double WANDER_TICK_MS = 125;
    static constexpr double JUST_HIT_MS = 1000;
    static constexpr double STRIKE_REACH = 16;
    static constexpr double SHOT_SPEED = 2.625;

    Design_423_423_EnemyManager(std::int32_t unused, const ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    // ---- start-up and timers ----
    void startUp();
    void wanderTick();
    void setUpStateMachine();

    // ---- awareness ----
    void _customEvent_awaken();
    void _customEvent_CheckPlayerSector();
    bool _customBlock_em_nearplayer();
    bool _customBlock_em_canseeplayer();

    // ---- movement ----
    void _customEvent_doWalk();
    void _customEvent_doWisp();
    void _customEvent_initwalk();
    void _customEvent_initwispwalk();
    void _customEvent_doStop();
    void _customEvent_getMovin();
    void _customEvent_updateWaypoint();
    void _customEvent_faceWaypoint();
    void _customEvent_facePlayer();
    void _customBlock_em_facepoint(double x, double y);
    bool _customBlock_em_nearwaypoint();

    // ---- attacks ----
    void _customEvent_checkattack();
    void _customEvent_checkwispattack();
    void _customEvent_setSwordAttack();
    void _customEvent_initattack();
    void _customEvent_initwispattack();
    void _customEvent_doStrike();
    void _customEvent_doShoot();
    double _customBlock_em_computedmgvsplayer(const Dyn& player);
    void contact(const Dyn& record);

    // ---- damage ----
    void _customBlock_em_damage(const Dyn& amount);
    void _customEvent_initdmg();
    void _customEvent_dodmg();

    // Identity, hit points, start-up.
    double _HP = 6;
    double _MaxHP = 1;
    std::string _MonsterName;
    Dyn _Image;
    std::string _InitialDirection;
    bool _BeginsAwake = false;
    double _Armor = 0;
    // Awareness.
    bool _awake = false;
    bool _Initialized = false;
    bool _FollowsPlayer = false;
    double _GiveupDistance = 384;
    double _CurrentSector = 0;
    Dyn _PVar;
    double _NearPlayerFactor = 6;
    Dyn _ActivateSFX;
    // Movement.
    bool _WalktoPlayer = false;
    double _WalkSpeed = 6;
    double _RunSpeed = 12;
    bool _IsRunning = false;
    double _SlowingFactor = 0.7;
    double _PathfindingSteps = 0;
    bool _UpdatePath = false;
    Dyn _PathtoPlayer;
    double _WaypointX = 0;
    double _WaypointY = 0;
    Dyn _WalkSFX;
    Dyn _SpotPlayerSFX;
    bool _WalktoWaypoint = false;
    double _CurrentPFStep = 0;
    double _WalkTime = 0.4;
    double _WalkAcceleration = 0;
    bool _FacePlayer = false;
    // Attacks and the wisp.
    bool _Strikes = true;
    bool _Shoots = false;
    double _ShootProbability = 0.7;
    double _ChargeProbability = 0.7;
    bool _NoAttack = false;
    double _AttackNumber = 0;
    double _StrikeTime = 0.5;
    double _StrikeAnimationTime = 0.7;
    double _WaitDelay = 0.5;
    double _StrikeDamageMean = 3;
    double _StrikeDamageSTD = 3;
    double _StrikeDamagevsArmor = 0;
    Dyn _ProjectileType;
    bool _TouchingPlayer = false;
    double _WanderTime = 3;
    double _WanderTimer = 0;
    Dyn _AttackSFX;
    Dyn _ShootSFX;
    // Damage.
    double _StunResistance = 10;
    double _StunTimer = 0;
    bool _JustHit = false;
    double _JustHitTimer = 0;
    Dyn _DieSFX;
    Dyn _HurtSFX;
    Dyn _FloatingText;
    Dyn _FloatingTextItem;
    // Programs.
    std::string _DecisionProgram = "checkattack";
    std::string _AttackProgram = "initattack";
    std::string _StopProgram = "doStop";
    std::string _WalkProgram = "doWalk";
    std::string _WalkInitProgram = "initwalk";
    // Working values.
    double _x = 0;
    double _y = 0;
    double _A = 0;
    std::string _dir2;
    double _d = 0;
    double _FutureX = 0;
    double _FutureY = 0;
    double _lv = 0;
    double _x2 = 0;
    double _xVel = 8;
    double _yVel = 8;
    double _dmg = 0;
    double _n = 0;
    bool _TouchingPlayerTemp = false;
    double _xDir = 0, _yDir = 0, _gx = 0, _gy = 0, _gz = 0, _sx = 0, _sy = 0;
    std::string _m;

    // Shared by the families.
    ActorPtr player() const;
    // The monster's sector as the game manager answers; no answer 0.
    double askSector() const;
    std::string state() const;
    std::string direction() const;
    void force(const std::string& state);
    void sayOwn(const std::string& event);
    void shoutOwn(const std::string& event);
    // The live players, copied (a message said on the way may recycle one of them) into the
    // monster's kept list, which givePlayers hands back.
    std::vector<ActorPtr> takePlayers();
    void givePlayers(std::vector<ActorPtr> players);
    // One trace line per instance and kind of skipped step.
    void traceSkip(const std::string& what);
    // A walk step of a sleeping monster: the velocity damped, nothing else (true while asleep).
    bool restsAsleep();
    // The monster's facing as an offset of about 8 pixels; false off the table.
    static bool facingOffset(const std::string& dir, double& x, double& y);
    // Where an actor stands for walking: its top-left corner, or for an actor an isometric actor
    // type moves (a VActor) its grid point, x counted along the level strips as placed actors are.
    static void walkPoint(const ActorPtr& a, double& x, double& y);
    // The actor's velocity in actor units, read from or written to its VActor when it has one
    // (a VActor ignores its owner's velocity and moves its owner itself).
    static void walkVelocity(const ActorPtr& a, double& vx, double& vy);
    static void setWalkVelocity(const ActorPtr& a, double vx, double vy);
    // Moves the actor's walking point onto (x, y).
    static void setWalkPoint(const ActorPtr& a, double x, double y);
    // The actor's centre in walking space: its VActor's grid point, or its own centre.
    static void walkCentre(const ActorPtr& a, double& x, double& y);
    static std::string codeOfAngle(double degrees);
    static void hudMessage(const std::string& text);
    static void playSfx(const Dyn& sound);
    // A game attribute as a number: absent 0, a flag 1 or 0, a text the number it spells.
    static double gameNumber(const char* name);

private:
    // Kept between calls so that a step's messages and sector questions allocate nothing: the
    // sector question's argument list, and the buffers of shoutOwn's and sayOwn's event names
    // and of the live players (taken while in use, so a call within a call makes its own).
    mutable Dyn sectorArgs_;
    std::string eventName_;
    std::vector<ActorPtr> playersScratch_;
    void sendOwn(const std::string& event, bool toAll);
    bool skipTraced_ = false;
    bool shotTypeTraced_ = false;
    // Its shots fly on the room's layer, outside its sector's drawing: hidden while it sleeps
    // with the sector out of sight.
    SectorShots shots_;
    // Faces (tx, ty) from the centre; `sound` plays the spot sound on a change.
    void facePoint(double tx, double ty, bool sound);
};

}  // namespace scripts
