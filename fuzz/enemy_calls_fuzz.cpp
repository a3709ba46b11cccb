// libFuzzer target for the enemy area said by name: a monster, a wisp, a spikeball, a wall, a shot
// and the recyclers on a bare engine, then a sequence of every event and block with fuzzed
// argument values, field writes by name, contacts between the actors, game attributes and logic
// steps between them. Nothing may crash, hang or trip a sanitizer. Kept inputs live in
// tests/data/fuzz/enemy_calls/.
#include "CharFuzzInput.h"
#include "EnemyFuzzKit.h"

#include "com/quorbel/models/actor/Collision.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"

#include <cstddef>
#include <cstdint>

#ifndef LLVMFuzzerTestOneInput
// Builds a fresh room for each input, gives ten actors one behaviour from a table each, and then
// reads the input as a byte script of at most 96 operations. Each operation takes one byte for its
// kind and one for a target actor, then whatever its own branch needs, so a byte's meaning depends
// on all the bytes before it. The name tables above the entry points are indexed by a byte modulo
// their length. Static state is reset before the room exists, and the room is destroyed before the
// entry point returns, so an input starts without the previous one's actors. The loop makes no
// checks of its own: a failure shows only as a crash, a hang or a sanitizer report.
extern "C" int __lsan_is_turned_off() { return 1; }
#endif

namespace {

using enemyfuzz::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// Order and length are part of the input format. With 33 entries, byte 34 selects 34 % 33 = 1,
// "_customEvent_CheckPlayerSector"; adding, removing or moving an entry makes kept inputs send
// other messages.
const char* const MESSAGES[] = {"_customEvent_awaken",
                                "_customEvent_CheckPlayerSector",
                                "_customBlock_em_nearplayer",
                                "_customBlock_em_canseeplayer",
                                "_customEvent_doWalk",
                                "_customEvent_doWisp",
                                "_customEvent_initwalk",
                                "_customEvent_initwispwalk",
                                "_customEvent_doStop",
                                "_customEvent_getMovin",
                                "_customEvent_updateWaypoint",
                                "_customEvent_faceWaypoint",
                                "_customEvent_facePlayer",
                                "_customBlock_em_facepoint",
                                "_customBlock_em_nearwaypoint",
                                "_customEvent_checkattack",
                                "_customEvent_checkwispattack",
                                "_customEvent_setSwordAttack",
                                "_customEvent_initattack",
                                "_customEvent_initwispattack",
                                "_customEvent_doStrike",
                                "_customEvent_doShoot",
                                "_customBlock_em_computedmgvsplayer",
                                "_customBlock_em_damage",
                                "_customEvent_initdmg",
                                "_customEvent_dodmg",
                                "_customEvent_activate",
                                "_customEvent_deactivate",
                                "_customEvent_Initialize",
                                "_customEvent_InitFire",
                                "_customEvent_explode",
                                "_customEvent_killMe",
                                "_customEvent_nothing"};

// Names from several script classes share this one table. A pick that the chosen behaviour's class
// lacks is passed over by the hasField test, so a name need not fit every behaviour.
const char* const FIELDS[] = {"_HP",
                              "_WalkSpeed",
                              "_RunSpeed",
                              "_SlowingFactor",
                              "_PathfindingSteps",
                              "_UpdatePath",
                              "_PathtoPlayer",
                              "_WaypointX",
                              "_WaypointY",
                              "_StrikeTime",
                              "_StrikeAnimationTime",
                              "_WaitDelay",
                              "_StrikeDamageMean",
                              "_StrikeDamageSTD",
                              "_StrikeDamagevsArmor",
                              "_ProjectileType",
                              "_WanderTime",
                              "_WanderTimer",
                              "_StunResistance",
                              "_StunTimer",
                              "_PVar",
                              "_InitialDirection",
                              "_DecisionProgram",
                              "_WalkProgram",
                              "_ActivateSFX",
                              "CenterX",
                              "CenterY",
                              "Speed",
                              "Speed1",
                              "Speed2",
                              "TrapDistance",
                              "TrapProbability",
                              "_FixedRadius",
                              "_Distance",
                              "_Direction",
                              "Post",
                              "_KillPost",
                              "FireRate",
                              "FireDelay",
                              "TimingData",
                              "ProgrammedTiming",
                              "_TimingArray",
                              "_TimingIndex",
                              "_xVel",
                              "_yVel",
                              "_DamagePoints",
                              "_DamagePlayer",
                              "_DamageEnemy",
                              "_ExpireTime",
                              "_Ready",
                              "_x"};

const char* const ATTRIBUTES[] = {"Lab Mode", "Has Shield", "skill_parry", "Wielded Mean",       "Wielded STD",
                                  "Armor",    "Stun Boost", "Game Timer",  "Generator Destroyed"};

// Each row pairs the behaviour name used to address messages with the script class to attach. Row
// positions matter: the room set-up treats rows 0 and 3 specially, so a row inserted before them
// shifts that treatment to another behaviour.
const char* const NAMES[][2] = {
    {"Enemy Manager", "scripts.Design_423_423_EnemyManager"},
    {"Rotate Around Point", "scripts.Design_39_39_RotateAroundPoint"},
    {"Projectile Wall", "scripts.Design_415_415_ProjectileWall"},
    {"Projectile Behavior", "scripts.Design_407_407_ProjectileBehavior"},
    {"Spike Floor", "scripts.Design_417_417_SpikefloorBehavior"},
    {"Die on Leave Scene", "scripts.Design_415_415_DieonLeaveScene"},
    {"Expires", "scripts.Design_409_409_Expires"},
    {"Die in Pit", "scripts.Design_378_378_DieinPit"},
    {"Enemy Handler", "scripts.Design_36_36_EnemyHandler"},
    {"Explode Debris", "scripts.Design_408_408_ExplodeDebris"},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // An empty handler discards trace output, which scripts could otherwise print on every run.
    platform::core::Trace::setHandler([](const Dynamic&, const platform::core::TracePosition&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Must come before the room is built: done later, it would wipe statics the new room may
    // already rely on.
    platform::core::StaticStates::resetAll();
    charfuzz::Bytes in{data, size};
    {
        enemyfuzz::Room room;
        room.actor(0, 60, 60);  // the player
        // Six places serve ten actors, so they wrap: row 6 stands at (40, 40) with row 0, and row
        // 9 at (120, 60) with row 3. Some actors therefore start on top of each other.
        const double spots[][2] = {{40, 40}, {80, 40}, {100, 100}, {120, 60}, {60, 120}, {140, 140}};
        for (std::size_t i = 0; i < std::size(NAMES); ++i) {
            // Row 3, "Projectile Behavior", is created with 2 as its first argument and the others
            // with 1; the player above has 0.
            auto a = room.actor(i == 3 ? 2 : 1, spots[i % std::size(spots)][0], spots[i % std::size(spots)][1]);
            room.attach(a, NAMES[i][0], NAMES[i][1]);
            // The first actor carries two behaviours, so messages to "Enemy Manager" and "Enemy
            // Handler" can both find a receiver on the same actor.
            if (i == 0) room.attach(a, "Enemy Handler", "scripts.Design_36_36_EnemyHandler");
        }
        room.scene("Enemy Placement", "scripts.Design_423_423_EnemyPlacement");
        // The cap bounds the work of a long input: 96 operations of at most 40 logic steps make
        // 3840 steps. A shorter input ends the loop as soon as its bytes run out.
        for (int step = 0; step < 96 && !in.empty(); ++step) {
            const std::uint8_t op = in.next();
            const auto& actors = room.actors;
            // Drawn before the branch, so this byte is spent even by field writes, attributes and
            // logic steps, which ignore the target. The list must hold at least one actor for the
            // modulo; the set-up above ensures that at the start.
            const auto& target = actors[in.next() % actors.size()];
            switch (op % 5) {
                case 0: {
                    DynamicArray args;
                    const std::uint8_t n = in.next() % 3;
                    for (std::uint8_t a = 0; a < n; ++a) args.push_back(charfuzz::value(in, 2));
                    // Chosen independently of the target, so many messages name a behaviour the
                    // actor does not have; that path is exercised too.
                    const char* behaviour = NAMES[in.next() % std::size(NAMES)][0];
                    target->say(behaviour, MESSAGES[in.next() % std::size(MESSAGES)], Dynamic::array(std::move(args)));
                    break;
                }
                case 1: {
                    const auto& b = room.behaviours[in.next() % room.behaviours.size()];
                    const char* field = FIELDS[in.next() % std::size(FIELDS)];
                    // Read before the checks below, so the value's bytes are consumed whether or
                    // not the write happens, and later operations decode the same either way.
                    const Dynamic v = charfuzz::value(in, 2);
                    // A behaviour may have no script or no class, and both are dereferenced here,
                    // so the null tests must come first.
                    if (b->script && b->cls && b->cls->hasField(field)) b->cls->setField(*b->script, field, v);
                    break;
                }
                case 2: {
                    auto record = std::make_shared<com::quorbel::models::actor::Collision>();
                    record->thisActor = target;
                    // The other actor may be the target itself, which gives a contact of an actor
                    // with itself. Only the two actors are filled in; the record's remaining
                    // members keep their defaults.
                    record->otherActor = actors[in.next() % actors.size()];
                    // Listeners are called directly, with no physical contact needed. An actor
                    // whose listener value is not an array is skipped.
                    if (target->collisionListeners.isArray()) {
                        com::quorbel::Engine::invokeListeners2(target->collisionListeners, Dynamic(record));
                    }
                    break;
                }
                case 3:
                    Script::setGameAttribute(ATTRIBUTES[in.next() % std::size(ATTRIBUTES)], charfuzz::value(in, 1));
                    break;
                default:
                    // Runs 1 to 40 steps, never zero: the bytes 4, 0, 9 select this branch, spend
                    // the target byte and run 1 + 9 = 10 steps.
                    room.steps(1 + in.next() % 40);
            }
        }
    }
    return 0;
}
