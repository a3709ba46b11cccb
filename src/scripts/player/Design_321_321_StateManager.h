// The actor behaviour "State Manager" of the player: on "Ready" it builds the player's state
// machine, binds the three action controls and the per-step slot, and restores state, facing and
// velocity from the game attributes; each step it lets the player slide to a halt, hears the
// landing and keeps the camera on the player's sector. Its events walk ("motion1"), steer in the
// air ("motion2"), jump, swing the sword, draw the bow, knock a hurt player back and hold it
// still while it takes an item; "compute_dmg" rolls one sword hit's damage.
//
// A state's timers act only while the state entry that started them is current, so a late attack
// timer never ends a later "dmg" and a hurt player never strikes.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_321_321_StateManager : public com::quorbel::behavior::ActorScript {
public:
    using Dyn = platform::core::Dynamic;

    static constexpr const char* NAME = "State Manager";
    static constexpr std::int32_t WALK_SOUND = 801;
    static constexpr std::int32_t LAND_SOUND = 796;
    static constexpr std::int32_t MONSTERS = 9;
    static constexpr std::int32_t PROJECTILE_TYPE = 745;
    static constexpr double STOP_SPEED = 0.3;
    static constexpr double REACH = 16;
    static constexpr double ITEM_MS = 1500;
    static constexpr double STRIKE_MS = 200;

    Design_321_321_StateManager(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    // ---- events ----
    void _customEvent_Ready();
    void _customEvent_Lock();
    void _customEvent_jump1();
    void _customEvent_motion1();
    void _customEvent_motion2();
    void _customEvent_sword1();
    void _customEvent_bow1();
    void _customEvent_initattack();
    void _customEvent_swordAttack();
    void _customEvent_inititem();
    void _customEvent_initdmg();
    void _customEvent_motiondmg();
    void _customEvent_stunnedmsg();

    // ---- blocks ----
    void _customBlock_sm_setstate(const Dyn& state);
    void _customBlock_sm_setdir(const Dyn& direction);
    double _customBlock_compute_dmg(const Dyn& target);

    // The per-step listener's body.
    void step();

    // ---- attributes (display names in the constructor's name map) ----
    double _JumpPower = 32;
    double _WalkSpeed = 6;
    double _SlowingFactor = 0.7;
    double _MotionCode = 0;
    double _Direction = 0;
    double _xDir = 0;
    double _yDir = 0;
    bool _WalkingTemp = false;
    bool _Walking = false;
    bool _InAir = false;
    bool _InAirTemp = false;
    bool _Lock = false;
    bool _Ready = false;
    double _AttackNumber = 0;
    double _x = 0;
    double _y = 0;
    double _DamageTimer = 0;
    double _dmgX = 0;
    double _dmgY = 0;
    double _dmg = 0;
    Dyn _Image;
    double _PushForce = 9;
    double _Timer = 0;
    Dyn _ProjectileType;
    double _xVel = 8;
    double _yVel = 8;
    std::string _dir2;
    Dyn _PVar;

private:
    // The player's actor with its isometric actor; otherwise null after one trace per operation.
    com::quorbel::ActorPtr isometricActor(const char* operation);
    // The floor contact (`OrvintEngine.isOnFloor`, the one rule) and the grid velocity of the
    // player: the isometric z physics' own for an actor made isometric, else its VActor's (whose
    // world step moves and lands it).
    static bool onFloor(const com::quorbel::ActorPtr& actor);
    static void setVelocity(std::int32_t axis, const com::quorbel::ActorPtr& actor, double value);
    // Reads the arrows into the motion code, direction and key vector.
    void readArrows();
    // Counts the entry when the state differs, then lets the state machine change it (which fires
    // the new state's "InitEvent").
    void enterState(const std::string& state);
    // A one-shot task bound to the player that runs fn only while the entry it was started in is
    // still the current one.
    void whileCurrent(double ms, void (Design_321_321_StateManager::*fn)());
    void say(const char* block, const Dyn& text);
    void endTimedState();
    void strikeAndSpend();

    bool setUp_ = false;
    std::uint64_t entry_ = 0;     // bumped by each state change
    std::uint64_t dmgEntry_ = 0;  // bumped by each entry into "dmg"
    std::uint32_t traced_ = 0;    // operations that have traced a missing actor
};

}  // namespace scripts
