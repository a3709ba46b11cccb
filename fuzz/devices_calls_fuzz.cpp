// libFuzzer target for the world devices and the player's behaviours said by name on a small
// isometric map: fuzzed game attributes, then a sequence of events and blocks with fuzzed argument
// values, attribute writes by name, arrow and action presses and logic steps between them. Nothing
// may crash, hang or trip a sanitizer. Kept inputs live in tests/data/fuzz/devices_calls/.
//
// The table below lists each behaviour with its messages and attributes; add yours in a block of
// your own.
#include "../tests/isometric/map/IsoMapFixture.h"
#include "CharFuzzInput.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "isometric/character/Player.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#ifndef LLVMFuzzerTestOneInput
// Returning nonzero from this hook turns LeakSanitizer's leak check off for the process. The guard
// drops the definition when LLVMFuzzerTestOneInput is itself a macro, so a build that renames the
// entry point does not get this setting or a second copy of the symbol.
extern "C" int __lsan_is_turned_off() { return 1; }
#endif

namespace {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// One behaviour under test. The name has to match in three places: it is given to the Behavior
// when it is built, and events and attribute writes later look the behaviour up by it.
struct Target {
    const char* name;
    const char* cls;
    bool onPlayer;  // attached to the player's actor, else to the scene
    // Keep at least one entry here and in fields: an index is a byte modulo the list's size, and
    // an empty list would divide by zero.
    std::vector<const char*> messages;
    std::vector<const char*> fields;  // by field name, as attribute writes name them
};

// Built once, on the first call, and then shared by every run. A byte modulo the size picks an
// entry, so adding, removing or moving one changes what kept inputs reach: with 16 entries byte 18
// picks index 2, "General Game Manager", but with 17 it picks index 1, "Camera Follow".
const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        // --- player ---
        {"State Manager",
         "scripts.Design_321_321_StateManager",
         true,
         {"_customEvent_Ready", "_customEvent_Lock", "_customEvent_jump1", "_customEvent_motion1",
          "_customEvent_motion2", "_customEvent_sword1", "_customEvent_bow1", "_customEvent_initattack",
          "_customEvent_swordAttack", "_customEvent_inititem", "_customEvent_initdmg", "_customEvent_motiondmg",
          "_customEvent_stunnedmsg", "_customBlock_sm_setstate", "_customBlock_sm_setdir", "_customBlock_compute_dmg"},
         {"_JumpPower", "_WalkSpeed", "_SlowingFactor", "_Direction", "_Lock", "_Ready", "_AttackNumber", "_dmgX",
          "_dmgY", "_DamageTimer", "_xDir", "_yDir", "_PVar", "_InAir", "_WalkingTemp"}},
        {"Camera Follow",
         "scripts.Design_644_644_CameraFollow",
         true,
         {"_customEvent_setCamera", "_customEvent_focusCamera", "_customEvent_CameraInitialize"},
         {"_sector", "_CameraMotionStarted"}},
        {"General Game Manager",
         "scripts.Design_651_651_GeneralGameManager",
         false,
         {"_customEvent_UpdatePlayerSector", "_customBlock_GMM_Sector"},
         {"_Player", "_GraphName", "_row", "_col", "_level"}},
        // --- end player ---
        // --- triggers --- (not SaveGame, Teleport, ExitGame: a store on disk and a change of scene)
        {"Star Tile Manager",
         "scripts.Design_332_332_StarTileManager",
         false,
         {"_customEvent_DoStarTile", "_customEvent_HPHeal", "_customEvent_DestroyGenerator", "_customEvent_OpenDoor",
          "_customEvent_GetItem"},
         {"Event", "Value1", "_Star", "_Player", "_Ready", "Value2", "Value3", "Value4", "Value5"}},
        {"Star Tile Behavior",
         "scripts.Design_332_332_StarTileBehavior",
         true,
         {"_customEvent_DoAction"},
         {"Event", "Value1", "Value2", "Value3", "Value4", "Value5", "Message", "_CanPressEnter", "_CanPressEnterTemp",
          "_Player"}},
        {"Action Trigger",
         "scripts.Design_657_657_ActionTrigger",
         true,
         {"_customEvent_DoAction", "_customBlock_rte_didenter", "_customBlock_rte_setflag"},
         {"TriggerEvent", "SceneEvent", "_PromptString", "_CanPressEnter", "_CanPressEnterTemp", "_DidSomething"}},
        {"Door Behavior",
         "scripts.Design_557_557_DoorBehavior",
         true,
         {"_customEvent_Initialize", "_customEvent_CheckOpen"},
         {"DoorName", "_OpenType", "_NA"}},
        // --- end triggers ---
        // --- devices ---
        {"Illuminate",
         "scripts.Design_59_59_Illuminate",
         true,
         {"_customEvent_Initialize"},
         {"Mode", "Specularity", "FloodAngle", "Dx", "Dy", "Dz", "xOffset", "Radius", "Power", "_FlagName"}},
        {"Wall Lighting",
         "scripts.Design_56_56_WallLighting",
         true,
         {"_customEvent_Initialize"},
         {"Left", "Right", "UseLeft", "UseRightShadow", "LeftShadow", "_UseTop", "_Top", "_32LightLevelStatic",
          "_XZOnly", "_YZOnly", "_XYOnly", "DefaultAmbient"}},
        {"Floor Lighting",
         "scripts.Design_66_66_FloorLighting",
         true,
         {"_customEvent_Initialize"},
         {"Ambient", "Shadow", "UseAmbient", "UseShadow", "_32LightLevelStatic", "ShadowStrength"}},
        {"Enemy Spawn Point",
         "scripts.Design_673_673_EnemySpawnPoint",
         true,
         {"_customEvent_Initialize", "_customEvent_findCoordinates", "_customEvent_doSpawn", "_customEvent_awaken",
          "_customEvent_CheckPlayerSector"},
         {"_SpawnThis", "_CoordinateList", "_Coordinate", "_SpawnProbability", "_MinNumberofSpawns",
          "_MaxNumberofSpawns", "_TempCoordinateList", "_NVar", "_SpawnPollResolution", "_awake", "_SpawnWait"}},
        {"Spikeball Post",
         "scripts.Design_652_652_SpikeballPostBehavior",
         true,
         {"_customEvent_CheckPlayerSector"},
         {"_Spikeball", "_Distance", "_SpikeballType", "Speed", "TrapDistance", "TrapProbability"}},
        {"4 Way Movement",
         "scripts.Design_27_27_4WayMovement",
         true,
         {"_customEvent_MoveUp", "_customEvent_MoveDown", "_customEvent_MoveLeft", "_customEvent_MoveRight",
          "_customEvent_Ready"},
         {"_UpControl", "_DownControl", "_LeftControl", "_RightControl", "_MoveX", "_MoveY", "_Speed",
          "_DiagonalStop", "_UseControls", "_Ready", "_StopTurning"}},
        {"Isometric Jump", "scripts.Design_28_28_IsometricJump", true, {"_customEvent_Initialize"}, {"_JumpPower"}},
        // --- end devices ---
        // --- rooms --- (not doExit, ExitReload: a change of scene; devices_entry takes exits)
        {"Grid Scene Exit",
         "scripts.Design_325_325_GridSceneExit",
         false,
         {"_customBlock_gse_register", "_customBlock_do_exit3", "_customEvent_PrepExitReload"},
         {"NorthExit", "EastDoorNumber", "SouthDoorNumber", "WestExit", "ExitDataString", "_Ready", "_Closing", "_dir",
          "_RegisteredExit", "_EnterTemp", "_Exits", "_ExitData"}},
        {"Exit Tile Behavior",
         "scripts.Design_323_323_ExitTileBehavior",
         true,
         {"_customBlock_none"},
         {"_Direction", "_KeyExit"}},
        // --- end rooms ---
    };
    return all;
}

// Game attributes written before the first step. The index is a byte modulo the 19 names, so byte
// 20 gives index 1, "Player Direction"; the order matters to kept inputs here too.
const char* const ATTRIBUTES[] = {"Player State",         "Player Direction",
                                  "Entrance X",           "Entrance Y",
                                  "Entrance Z",           "Entrance xVel",
                                  "Entrance yVel",        "Entrance zVel",
                                  "Weapon Equipped",      "Has Bow",
                                  "Has Arrows",           "Attack Time",
                                  "Move Points Required", "MV",
                                  "Wielded Mean",         "Wielded STD",
                                  "Wielded DMG vs Armor", "skill_2ndattack",
                                  "skill_3rdattack"};

// These names serve twice: each is defined in Input during set-up, and the press and release steps
// pick from the same list, so a simulated key has a definition behind it.
const char* const CONTROLS[] = {"up", "right", "down", "left", "action1", "action2", "action3", "enter"};

}  // namespace

// libFuzzer calls this once, before the first input. The empty handler discards traced lines,
// which would otherwise be written again for each input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::core::Trace::setHandler([](const Dynamic&, const platform::core::TracePosition&) {});
    return 0;
}

// The input is read front to back as a small program: one byte for the number of attributes, the
// attributes, then steps that each begin with an operation byte and a target byte. Changing the
// order or number of reads gives every kept input another meaning.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Many inputs run in one process, so statics left by the last one must go first. Otherwise a
    // crash could depend on earlier inputs and not come back when its own input is replayed alone.
    platform::core::StaticStates::resetAll();
    charfuzz::Bytes in{data, size};
    {
        com::quorbel::models::GameModel::makeEmpty();
        isotest::IsoMapFixture f{30, 4, 3, {10, 20}};
        auto& engine = *f.bare.engine;
        // The manager and the group table have to be in place before the loop below adds scene
        // behaviours to the one and the player joins a group in the other.
        engine.behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        engine.groups = std::make_shared<com::quorbel::utils::IntTable<com::quorbel::GroupPtr>>();
        // Id 9 must stay in this list: the player is added to that group further down, through a
        // pointer that is not tested.
        for (int id : {0, 6, 9, 15, 18, 19})
            engine.groups->set(id, std::make_shared<com::quorbel::models::actor::Group>(id, "G"));
        engine.keyPollOccurred = true;
        // The list passed with each name is empty; presses in this target come by control name,
        // from the steps.
        for (const char* c : CONTROLS) com::quorbel::Input::define(c, {});
        charfuzz::defineKit();
        Player::initialize();
        // A failed spawn is a broken set-up and not a result of the input, so it stops at once.
        // The next line relies on it, taking the last owner as the player.
        if (!f.spawn(48, 48, 0)) std::abort();
        const auto player = f.owners.back();
        // The player needs a manager of its own before the loop, which puts the behaviours marked
        // onPlayer there and the rest in the engine's.
        player->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        engine.groups->get(9)->addChild(player);
        std::vector<std::shared_ptr<Script>> scripts;
        // Every behaviour in the table is attached for every input, whichever ones the steps pick,
        // so an event said to one can also act on the others through the shared player, scene and
        // game attributes.
        for (const auto& t : targets()) {
            // The parent and the manager chosen below must agree: the player goes with the
            // player's manager, the engine with the scene's.
            const Dynamic parent = t.onPlayer ? Dynamic(player) : Dynamic(f.bare.engine);
            auto b = std::make_shared<Behavior>(parent, &engine, 1, t.name, t.cls, true, false, Behavior::Attributes{},
                                                t.onPlayer ? "actor" : "scene", false);
            (t.onPlayer ? player->behaviors : engine.behaviors)->add(b);
            b->initScript(false);
            // The list holds a reference to each script until the run ends, whatever the steps do
            // to the player or the managers.
            scripts.push_back(std::dynamic_pointer_cast<Script>(b->script));
            // A table entry whose class gives no Script stops here, on the first input, so a
            // misspelt class name cannot pass unnoticed as a behaviour that does nothing.
            if (!scripts.back()) std::abort();
        }
        // Gives 0 to 11 writes: byte 27 asks for 3. The loop also ends when the input runs out.
        // The scripts are already initialised, so these values change the attributes under running
        // behaviours.
        const std::uint8_t attributes = in.next() % 12;
        for (std::uint8_t i = 0; i < attributes && !in.empty(); ++i) {
            Script::setGameAttribute(ATTRIBUTES[in.next() % std::size(ATTRIBUTES)], charfuzz::value(in, 3));
        }
        // The cap of 64 bounds the time a long input can take. Emptiness is tested only between
        // steps, so a step may start on the last byte and ask for more; it relies on
        // charfuzz::Bytes to answer such reads.
        for (int step = 0; step < 64 && !in.empty(); ++step) {
            const std::uint8_t op = in.next();
            // Read for every operation, although only messages and field writes use it, so each
            // step has the same two-byte head.
            const auto& t = targets()[in.next() % targets().size()];
            // For example, bytes 2, 0, 12, 1 make one step: 2 % 5 selects the control case, 0
            // names a target that goes unused, 12 % 8 is index 4, "action1", and the odd last byte
            // makes it a press.
            switch (op % 5) {
                case 0: {
                    DynamicArray args;
                    // Zero to two arguments, drawn without regard to what the message takes, so a
                    // handler can be given fewer than it reads or values of another kind.
                    const std::uint8_t n = in.next() % 3;
                    for (std::uint8_t a = 0; a < n; ++a) {
                        // An actor now and then, the player or none.
                        args.push_back(in.next() % 3 == 0 ? Dynamic(player) : charfuzz::value(in, 2));
                    }
                    const char* message = t.messages[in.next() % t.messages.size()];
                    // A behaviour is reached only through the manager it was added to, so the
                    // route follows the same flag as the set-up. The field writes below split the
                    // same way.
                    if (t.onPlayer) {
                        player->say(t.name, message, Dynamic::array(std::move(args)));
                    } else {
                        Script::sayToScene(t.name, message, Dynamic::array(std::move(args)));
                    }
                    break;
                }
                case 1: {
                    const char* field = t.fields[in.next() % t.fields.size()];
                    // Read into a local after the field, which fixes the order of the bytes. The
                    // value's kind is not matched to the field.
                    const Dynamic v = charfuzz::value(in, 2);
                    if (t.onPlayer) {
                        player->setValue(t.name, field, v);
                    } else {
                        Script::setValueForScene(t.name, field, v);
                    }
                    break;
                }
                case 2: {
                    const char* control = CONTROLS[in.next() % std::size(CONTROLS)];
                    // Nothing records which controls are down, so an input can release one it
                    // never pressed, press one twice or leave it held through later logic steps.
                    if (in.next() % 2) {
                        Script::simulateKeyPress(control);
                    } else {
                        Script::simulateKeyRelease(control);
                    }
                    break;
                }
                case 3:
                    // Set directly, without a fall or a landing, so scripts can meet either state
                    // at any point of a sequence.
                    player->onFloorBit = in.next() % 2;
                    break;
                default: {
                    // From 1 to 40 updates, so the 64 steps together make at most 2560. Timers and
                    // delayed actions started by earlier messages get their chance to run here.
                    const int steps = 1 + in.next() % 40;
                    for (int s = 0; s < steps; ++s) {
                        engine.update(10);
                        // The actors' phase: the player's listeners, as the engine runs them.
                        const Dynamic listeners = player->whenUpdatedListeners;
                        // The list is read again on each pass, after the engine's update, and the
                        // listeners get the same 10 that the update got.
                        com::quorbel::Engine::invokeListeners2(listeners, Dynamic(10.0));
                    }
                }
            }
        }
    }
    return 0;
}
