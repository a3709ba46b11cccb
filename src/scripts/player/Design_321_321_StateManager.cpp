// Sections: helpers · construction and init · set-up on "Ready" · the per-step listener ·
// walking and jumping · blocks · registration
// (The attacks, the damage and the item state are in Design_321_321_StateManagerActions.cpp.)
#include "scripts/player/Design_321_321_StateManager.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/StateManager.h"
#include "isometric/actor/VActor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "scripts/player/Macros.h"

#include <array>
#include <cmath>
#include <utility>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using SM = Design_321_321_StateManager;

// --- helpers ---

namespace {

// NaN is the one value not equal to itself, so the comparison turns an attribute that is no number
// into 0 and keeps NaN out of the entrance velocities.
double gameNumber(const char* name) {
    const double v = Script::asNumber(Script::getGameAttribute(name));
    return v == v ? v : 0;
}

// A record's missing text is "".
std::string asText(const Dynamic& v) {
    return v.isString() ? v.getString() : v.isNull() ? std::string() : v.toString();
}

// Null when there is no actor or when its attached data is not a VActor; the callers take either
// case as "not isometric".
std::shared_ptr<VActor> vactorOf(const com::quorbel::ActorPtr& actor) {
    return actor ? std::dynamic_pointer_cast<VActor>(actor->orvintData) : nullptr;
}

// A sound that is not found is still passed, as a null value, so that the hold stays the second
// argument. Without a hold the block gets one argument only.
void jukebox(const char* block, std::int32_t id, const Dynamic* hold = nullptr) {
    const auto sound = Script::getSound(id);
    DynamicArray args{sound ? Dynamic(sound) : Dynamic()};
    if (hold) args.push_back(*hold);
    Script::sayToScene("Jukebox", block, Dynamic::array(std::move(args)));
}

// One rule of the control table: while the player is in "state", the control "slot" raises
// "event". Each event named in the table has a registered method with "_customEvent_" in front, so
// "jump1" leads to _customEvent_jump1().
struct ControlEntry {
    const char* state;
    const char* slot;
    const char* event;
};

// The table decides what the player can do in each state. "jump" has only the continuous motion,
// so no action starts in the air; "item" and "attack" have no action slots at all; "dmg" answers
// all three actions with the stunned message. The size must match the rows: a larger one would
// leave null names that _customEvent_Ready() passes on.
constexpr std::array<ControlEntry, 16> CONTROL_EVENTS = {{
    {"idle", "Action1Event", "jump1"},
    {"idle", "Action2Event", "sword1"},
    {"idle", "Action3Event", "bow1"},
    {"idle", "ContinuousEvent", "motion1"},
    {"walk", "Action1Event", "jump1"},
    {"walk", "Action2Event", "sword1"},
    {"walk", "Action3Event", "bow1"},
    {"walk", "ContinuousEvent", "motion1"},
    {"jump", "ContinuousEvent", "motion2"},
    {"item", "InitEvent", "inititem"},
    {"attack", "InitEvent", "initattack"},
    {"dmg", "InitEvent", "initdmg"},
    {"dmg", "ContinuousEvent", "motiondmg"},
    {"dmg", "Action1Event", "stunnedmsg"},
    {"dmg", "Action2Event", "stunnedmsg"},
    {"dmg", "Action3Event", "stunnedmsg"},
}};

}  // namespace

// --- construction and init ---

SM::Design_321_321_StateManager(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    // Display name to field name. The right-hand side must match the registered names, also where
    // the two differ more, as with "P" and "_PVar".
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Jump Power", "_JumpPower"},
        {"Walk Speed", "_WalkSpeed"},
        {"Slowing Factor", "_SlowingFactor"},
        {"Motion Code", "_MotionCode"},
        {"Direction", "_Direction"},
        {"xDir", "_xDir"},
        {"yDir", "_yDir"},
        {"Walking Temp", "_WalkingTemp"},
        {"Walking", "_Walking"},
        {"In Air", "_InAir"},
        {"In Air Temp", "_InAirTemp"},
        {"Lock", "_Lock"},
        {"Ready", "_Ready"},
        {"Attack Number", "_AttackNumber"},
        {"x", "_x"},
        {"y", "_y"},
        {"Damage Timer", "_DamageTimer"},
        {"dmgX", "_dmgX"},
        {"dmgY", "_dmgY"},
        {"dmg", "_dmg"},
        {"Image", "_Image"},
        {"Push Force", "_PushForce"},
        {"Timer", "_Timer"},
        {"Projectile Type", "_ProjectileType"},
        {"xVel", "_xVel"},
        {"yVel", "_yVel"},
        {"dir2", "_dir2"},
        {"P", "_PVar"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
    // Without game data (a bare engine) there is no type to name.
    if (Script::engine() && com::quorbel::Data::exists()) {
        // When the lookup finds no type the field keeps its default.
        if (auto type = Script::getActorType(PROJECTILE_TYPE)) _ProjectileType = Dynamic(type);
    }
}

void SM::init() {
    // The weak pointer lets the behaviour be destroyed while its listener is still held; step() is
    // then no longer called. shared_from_this() works only once a shared pointer owns the object,
    // so this belongs here and not in the constructor.
    std::weak_ptr<SM> weak = std::static_pointer_cast<SM>(shared_from_this());
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->step();
                               return Dynamic();
                           }));
}

void SM::forwardMessage(const std::string&) {}

// Gate for the methods that need a VActor: a non-null result means vactorOf() on it is non-null
// too, which is why motion1 and motion2 use that pointer without a test.
com::quorbel::ActorPtr SM::isometricActor(const char* operation) {
    auto actor = getActor();
    if (vactorOf(actor)) return actor;
    // One line per operation, not one per step.
    static constexpr const char* OPS[] = {"Ready", "step", "motion1", "motion2", "jump1", "swordAttack", "motiondmg"};
    // Each operation owns the bit of its position in the list: "motion1" is at index 2 and uses
    // the value 4. The first failure sets the bit and goes on to the trace; later ones return
    // without a line. A name missing from the list is traced on each failure, so add new
    // operations here.
    for (std::uint32_t i = 0; i < std::size(OPS); ++i) {
        if (std::string(OPS[i]) != operation) continue;
        if (traced_ & (1u << i)) return nullptr;
        traced_ |= 1u << i;
    }
    TRACE(std::string("State Manager.") + operation + ": the player has no isometric actor");
    return nullptr;
}

// --- set-up on "Ready" ---

void SM::_customEvent_Ready() {
    // Keeps a repeated "Ready" from setting the entrance velocities and adding the control events
    // a second time.
    if (setUp_) {
        TRACE("State Manager.Ready: already set up");
        return;
    }
    auto actor = isometricActor("Ready");
    if (!actor) return;
    // Set only once an isometric actor is found, so a "Ready" that came too early can be sent
    // again.
    setUp_ = true;
    Script::setValueForScene("General Game Manager", "_Player", Dynamic(actor));
    // The axes are 0 for x, 1 for y and 2 for z; an entrance velocity that is no number counts as
    // 0.
    setVelocity(0, actor, gameNumber("Entrance xVel"));
    setVelocity(1, actor, gameNumber("Entrance yVel"));
    setVelocity(2, actor, gameNumber("Entrance zVel"));
    // The state manager is set up first; the three keys, the continuous control and the event
    // table are then added to it, before any state is entered.
    StateManager::initStateManager2(actor);
    StateManager::initControlAction1(actor, "action1");
    StateManager::initControlAction2(actor, "action2");
    StateManager::initControlAction3(actor, "action3");
    StateManager::initControlContinuous(actor);
    for (const auto& e : CONTROL_EVENTS) StateManager::addControlEvent(actor, e.state, e.slot, e.event);
    // A room entered mid-attack, mid-item or hurt starts idle: those states' timers and costs
    // belong to the room they began in.
    std::string state = asText(Script::getGameAttribute("Player State"));
    if (state == "attack" || state == "item" || state == "dmg") {
        state = "idle";
        // Written back so that the attribute and the state entered below agree; step() reads the
        // attribute in its landing test.
        Script::setGameAttribute("Player State", Dynamic(state));
    }
    // enterState() is enough here, since the attribute already holds this state.
    enterState(state);
    StateManager::setDirection(actor, asText(Script::getGameAttribute("Player Direction")));
    const auto joined = [](const char* a, const char* b, const char* c) {
        return asText(Script::getGameAttribute(a)) + "," + asText(Script::getGameAttribute(b)) + "," +
               asText(Script::getGameAttribute(c));
    };
    TRACE("Enter room with state positions: " + joined("Entrance X", "Entrance Y", "Entrance Z"));
    TRACE("Enter room with state velocities: " + joined("Entrance xVel", "Entrance yVel", "Entrance zVel"));
    OrvintEngine::updatePlayerPosition(actor, true);
    // Set late on purpose: until then step() leaves the player position alone, and the first
    // update is the one made just above.
    _Ready = true;
    // The camera now rests on the player's sector; without this announcement the sector's
    // monsters, spawn points and posts would wait for the first sector crossing to wake.
    actor->say("Camera Follow", "_customEvent_CameraInitialize", Dynamic());
}

// While the lock is set, motion1, motion2 and jump1 return at once. step() keeps running, so a
// locked player still slows down and lands.
void SM::_customEvent_Lock() { _Lock = true; }

// --- the per-step listener ---

void SM::step() {
    if (!wrapperEnabled()) return;
    // The motion events set _WalkingTemp between steps. Moving it into _Walking and clearing it
    // here makes _Walking tell whether the player was accelerated since the previous step. It
    // comes before the actor test, so the flag does not stay set when there is no isometric actor.
    _Walking = _WalkingTemp;
    _WalkingTemp = false;
    auto actor = isometricActor("step");
    if (!actor) return;
    if (_Ready) OrvintEngine::updatePlayerPosition(actor, false);
    if (!_Walking) {
        if (auto va = vactorOf(actor)) {
            // In the air the square root of the factor is used, which for a factor between 0 and 1
            // lies closer to 1: 0.64 on the floor becomes 0.8 in the air.
            va->XYDecelerate(onFloor(actor) ? _SlowingFactor : std::sqrt(_SlowingFactor));
        }
    }
    // A landing is being on the floor after having been in the air. The state test also catches a
    // jump too short for _InAir to have become true.
    if (onFloor(actor) && (_InAir || asText(Script::getGameAttribute("Player State")) == "jump")) {
        jukebox("_customBlock_jb2_playsfx", LAND_SOUND);
        // Also sets the "Player State" attribute to "idle", so the state half of the landing test
        // is false on the next step.
        _customBlock_sm_setstate(Dynamic("idle"));
    }
    // The older flag takes over the newer one before that is refreshed; the other way round both
    // would hold the result of this step. In the landing test _InAir therefore tells what the
    // floor test found two steps earlier.
    _InAir = _InAirTemp;
    _InAirTemp = !onFloor(actor);
}

// --- walking and jumping ---

bool SM::onFloor(const com::quorbel::ActorPtr& actor) { return actor && OrvintEngine::isOnFloor(actor); }

// Sets one velocity component: 0 is x, 1 is y and any other axis is z. For an actor that the
// engine does not count as isometric, the value is also written straight into its VActor, if it
// has one.
void SM::setVelocity(std::int32_t axis, const com::quorbel::ActorPtr& actor, double value) {
    OrvintEngine::setActorVelocity(axis, actor, value);
    if (OrvintEngine::isIsometric(actor)) return;
    if (const auto va = vactorOf(actor)) (axis == 0 ? va->vx : axis == 1 ? va->vy : va->vz) = value;
}

void SM::readArrows() {
    // The keys are read once and all three results come from that one code, so direction, x and y
    // agree with each other.
    const std::int32_t code = Macros::motionCode();
    _MotionCode = code;
    _Direction = Macros::directionCode(code);
    _xDir = Macros::xDirKey(code);
    _yDir = Macros::yDirKey(code);
}

// Continuous event of the idle and walk states: it accelerates the player while an arrow direction
// is held and goes back to idle once the player has nearly stopped.
void SM::_customEvent_motion1() {
    if (_Lock) return;
    auto actor = isometricActor("motion1");
    if (!actor) return;
    auto va = vactorOf(actor);
    readArrows();
    // Direction 0 stands for no walking direction.
    if (_Direction != 0) {
        va->XYAccelerate(_xDir, _yDir, _WalkSpeed, 1, 1.25);
        const Dynamic hold(0.5);
        jukebox("_customBlock_play_sfx2", WALK_SOUND, &hold);
        // The state is set only when it differs, so the block does not run on each event while
        // walking. An actor without a state counts as different.
        if (StateManager::getState(actor).value_or("") != "walk") _customBlock_sm_setstate(Dynamic("walk"));
        // The state manager keeps directions as text, so the number is converted before comparing:
        // 7 becomes "7".
        const std::string dir = platform::core::numberToString(_Direction);
        if (StateManager::getDirection(actor).value_or("") != dir) _customBlock_sm_setdir(Dynamic(dir));
        // Tells the next step() not to slow the player down.
        _WalkingTemp = true;
        return;
    }
    // Above this speed the state is left as it is while step() slows the player; only below it is
    // the remaining motion cut and idle entered.
    if (va->velocity() < STOP_SPEED) {
        va->XYDecelerate(0);
        Script::setGameAttribute("Player State", Dynamic("idle"));
        // Reached again on each event while the player stands still; enterState() does not count
        // these as new entries because the state is already "idle".
        enterState("idle");
    }
}

// Continuous event of the jump state. It steers the jump but changes neither state nor direction.
void SM::_customEvent_motion2() {
    if (_Lock) return;
    auto actor = isometricActor("motion2");
    if (!actor) return;
    readArrows();
    // Only arrows that match the direction already faced push the player: facing "7", direction 7
    // accelerates, while 9, or 0 for no arrow, does nothing. A player cannot turn in the air this
    // way.
    if (platform::core::numberToString(_Direction) != StateManager::getDirection(actor).value_or("")) return;
    vactorOf(actor)->XYAccelerate(_xDir, _yDir, _WalkSpeed, 1, 1.25);
    _WalkingTemp = true;
}

void SM::_customEvent_jump1() {
    if (_Lock) return;
    auto actor = isometricActor("jump1");
    // Without the floor test a jump could start while the player is falling in the idle or walk
    // state.
    if (!actor || !onFloor(actor)) return;
    // The z velocity is set before the state changes to "jump".
    setVelocity(2, actor, _JumpPower);
    if (StateManager::getState(actor).value_or("") != "jump") _customBlock_sm_setstate(Dynamic("jump"));
}

// --- blocks ---

void SM::enterState(const std::string& state) {
    // Without an actor nothing is counted or forced; a caller that has written the attribute keeps
    // that change.
    auto actor = getActor();
    if (!actor) return;
    const auto current = StateManager::getState(actor);
    // Counts real changes of state only. Going from "idle" to "dmg" raises both counters by one,
    // while "dmg" entered again raises neither; a missing state counts as a change.
    if (!current || *current != state) {
        // Raised before forceState() is called, so code that runs from that call reads the new
        // count.
        ++entry_;
        if (state == "dmg") ++dmgEntry_;
    }
    StateManager::forceState(actor, state);
}

void SM::_customBlock_sm_setstate(const Dyn& state) {
    const std::string name = asText(state);
    // The attribute carries the state from room to room: _customEvent_Ready() reads it on entry.
    // Change the state through this block, or write both as motion1 does, so that the two do not
    // drift apart.
    Script::setGameAttribute("Player State", Dynamic(name));
    enterState(name);
}

void SM::_customBlock_sm_setdir(const Dyn& direction) {
    // Numbers go through the same conversion that the motion events use for their comparison, so 7
    // is stored as "7" and matches there.
    const std::string dir =
        direction.isNumber() ? platform::core::numberToString(direction.asNumber()) : asText(direction);
    // Stored even when there is no actor, and read back by _customEvent_Ready().
    Script::setGameAttribute("Player Direction", Dynamic(dir));
    if (auto actor = getActor()) StateManager::setDirection(actor, dir);
}

}  // namespace scripts

// --- registration ---

using scripts::Design_321_321_StateManager;

ORVINT_REGISTER_CLASS(Design_321_321_StateManager, "scripts.Design_321_321_StateManager",
                      com::quorbel::behavior::ActorScript) {
    using S = Design_321_321_StateManager;
    // The actor is the second argument and the first is ignored; with fewer than two a null value
    // is converted. The engine is passed as null.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<S>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // Names here must match the right-hand side of NAMES in the constructor and the events of
    // CONTROL_EVENTS. An event added to that table needs its method registered here to be callable
    // by name.
    c.field("_JumpPower", &S::_JumpPower)
        .field("_WalkSpeed", &S::_WalkSpeed)
        .field("_SlowingFactor", &S::_SlowingFactor)
        .field("_MotionCode", &S::_MotionCode)
        .field("_Direction", &S::_Direction)
        .field("_xDir", &S::_xDir)
        .field("_yDir", &S::_yDir)
        .field("_WalkingTemp", &S::_WalkingTemp)
        .field("_Walking", &S::_Walking)
        .field("_InAir", &S::_InAir)
        .field("_InAirTemp", &S::_InAirTemp)
        .field("_Lock", &S::_Lock)
        .field("_Ready", &S::_Ready)
        .field("_AttackNumber", &S::_AttackNumber)
        .field("_x", &S::_x)
        .field("_y", &S::_y)
        .field("_DamageTimer", &S::_DamageTimer)
        .field("_dmgX", &S::_dmgX)
        .field("_dmgY", &S::_dmgY)
        .field("_dmg", &S::_dmg)
        .field("_Image", &S::_Image)
        .field("_PushForce", &S::_PushForce)
        .field("_Timer", &S::_Timer)
        .field("_ProjectileType", &S::_ProjectileType)
        .field("_xVel", &S::_xVel)
        .field("_yVel", &S::_yVel)
        .field("_dir2", &S::_dir2)
        .field("_PVar", &S::_PVar)
        .method("_customEvent_Ready", &S::_customEvent_Ready)
        .method("_customEvent_Lock", &S::_customEvent_Lock)
        .method("_customEvent_jump1", &S::_customEvent_jump1)
        .method("_customEvent_motion1", &S::_customEvent_motion1)
        .method("_customEvent_motion2", &S::_customEvent_motion2)
        .method("_customEvent_sword1", &S::_customEvent_sword1)
        .method("_customEvent_bow1", &S::_customEvent_bow1)
        .method("_customEvent_initattack", &S::_customEvent_initattack)
        .method("_customEvent_swordAttack", &S::_customEvent_swordAttack)
        .method("_customEvent_inititem", &S::_customEvent_inititem)
        .method("_customEvent_initdmg", &S::_customEvent_initdmg)
        .method("_customEvent_motiondmg", &S::_customEvent_motiondmg)
        .method("_customEvent_stunnedmsg", &S::_customEvent_stunnedmsg)
        .method("_customBlock_sm_setstate", &S::_customBlock_sm_setstate)
        .method("_customBlock_sm_setdir", &S::_customBlock_sm_setdir)
        .method("_customBlock_compute_dmg", &S::_customBlock_compute_dmg);
}
