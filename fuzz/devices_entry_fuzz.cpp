// libFuzzer target for a damaged save entering a room: a fuzzed attribute map (the entrance, the
// carried state and facing, "Lab Mode", "Current Scene", the keys, values of any kind) as the
// game attributes a restored save brings, and fuzzed room values of "Grid Scene Exit" (neighbour
// rooms, doors, exit records) as map texts give them; then, on a small isometric map, the start
// flag's "PlacePlayer", a second flag's "Discard", "Ready" to the player (its "State Manager" and
// death hook), and 300 logic steps of fixed input (the arrows in turn, Enter every 10 steps, an
// exit tile of each side under the player in turn, the exit records asked, the player killed at
// the end). Nothing may crash, hang or trip a sanitizer. Kept inputs: tests/data/fuzz/devices_entry/.
#include "../tests/isometric/map/IsoMapFixture.h"
#include "CharFuzzInput.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "isometric/character/Player.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"
#include "scripts/player/Design_323_323_ExitTileBehavior.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#ifndef LLVMFuzzerTestOneInput
extern "C" int __lsan_is_turned_off() { return 1; }
#endif

namespace {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;

const char* const ENTRY_SAVED[] = {"Entrance X",    "Entrance Y",    "Entrance Z",    "Entrance xVel", "Entrance yVel",
                             "Entrance zVel", "Player State",  "Player Direction", "Lab Mode",  "Current Scene",
                             "Has Key 1",     "Has Key 2",     "Has Key 3"};
// By field name, as the exit tiles reach them.
const char* const ENTRY_ROOM[] = {"NorthExit",       "EastExit",        "SouthExit",       "WestExit",
                                  "NorthDoorNumber", "EastDoorNumber",  "SouthDoorNumber", "WestDoorNumber",
                                  "ExitDataString",  "_Ready",          "_Closing",        "_RegisteredExit"};
const char ENTRY_RECORD_CHARS[] = "0123456789,|-.e ";
const char* const ENTRY_CONTROLS[] = {"up", "right", "down", "left", "action1", "action2", "action3", "enter"};

std::shared_ptr<com::quorbel::models::Actor> entryActorWith(com::quorbel::Engine* engine, const char* name,
                                                       const char* cls) {
    auto actor = std::make_shared<com::quorbel::models::Actor>();
    actor->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    auto b = std::make_shared<Behavior>(Dynamic(actor), engine, 1, name, cls, true, false, Behavior::Attributes{},
                                        "actor", false);
    actor->behaviors->add(b);
    b->initScript(false);
    return actor;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::core::Trace::setHandler([](const Dynamic&, const platform::core::TracePosition&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::StaticStates::resetAll();
    charfuzz::Bytes in{data, size};
    {
        com::quorbel::models::GameModel::makeEmpty();
        isotest::IsoMapFixture f{12, 12, 2, {6}};
        auto& engine = *f.bare.engine;
        engine.behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        engine.groups = std::make_shared<com::quorbel::utils::IntTable<com::quorbel::GroupPtr>>();
        for (int id : {0, 6, 9, 15, 18, 19})
            engine.groups->set(id, std::make_shared<com::quorbel::models::actor::Group>(id, "G"));
        engine.keyPollOccurred = true;
        for (const char* c : ENTRY_CONTROLS) com::quorbel::Input::define(c, {});
        Player::initialize();
        const std::uint8_t entries = in.next() % 16;
        for (std::uint8_t i = 0; i < entries && !in.empty(); ++i) {
            Script::setGameAttribute(ENTRY_SAVED[in.next() % std::size(ENTRY_SAVED)], charfuzz::value(in, 2));
        }
        auto b = std::make_shared<Behavior>(Dynamic(f.bare.engine), &engine, 325, "Grid Scene Exit",
                                            "scripts.Design_325_325_GridSceneExit", true, false,
                                            Behavior::Attributes{}, "scene", false);
        engine.behaviors->add(b);
        b->initScript(false);
        const std::uint8_t values = in.next() % 8;
        for (std::uint8_t i = 0; i < values && !in.empty(); ++i) {
            const char* name = ENTRY_ROOM[in.next() % std::size(ENTRY_ROOM)];
            Script::setValueForScene("Grid Scene Exit", name, charfuzz::value(in, 2));
        }
        std::string records;
        for (std::uint8_t n = in.next() % 48; n > 0 && !in.empty(); --n) {
            records += ENTRY_RECORD_CHARS[in.next() % (sizeof(ENTRY_RECORD_CHARS) - 1)];
        }
        Script::setValueForScene("Grid Scene Exit", "ExitDataString", Dynamic(records));

        auto flag = entryActorWith(&engine, "Player Start Flag", "scripts.Design_647_647_PlayerStartFlag");
        auto spare = entryActorWith(&engine, "Player Start Flag", "scripts.Design_647_647_PlayerStartFlag");
        flag->shout("_customEvent_PlacePlayer", Dynamic::array());
        spare->shout("_customEvent_Discard", Dynamic::array());

        // The player the flag would make: an isometric actor in the players' group.
        if (!f.spawn(48, 48, 0)) std::abort();
        const auto player = f.owners.back();
        player->engine = &engine;
        player->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        for (const auto& [name, cls] : {std::pair{"State Manager", "scripts.Design_321_321_StateManager"},
                                        std::pair{"When Killed", "scripts.Design_379_379_WhenKilled"}}) {
            auto pb = std::make_shared<Behavior>(Dynamic(player), &engine, 1, name, cls, true, false,
                                                 Behavior::Attributes{}, "actor", false);
            player->behaviors->add(pb);
            pb->initScript(false);
        }
        Script::setValueForScene("HUD Behavior", "_Player", Dynamic(player));
        player->shout("_customEvent_Ready", Dynamic::array());

        std::shared_ptr<scripts::Design_323_323_ExitTileBehavior> tiles[4];
        const double sides[] = {8, 6, 2, 4};
        for (int i = 0; i < 4; ++i) {
            auto tile = entryActorWith(&engine, "Exit Tile Behavior", "scripts.Design_323_323_ExitTileBehavior");
            tile->engine = &engine;
            tiles[i] = std::dynamic_pointer_cast<scripts::Design_323_323_ExitTileBehavior>(
                tile->behaviors->cache.find("Exit Tile Behavior")->second->script);
            if (!tiles[i]) std::abort();
            tiles[i]->_Direction = sides[i];
        }
        const auto scene = engine.scene;
        const char* held = nullptr;
        for (int step = 0; step < 300; ++step) {
            const char* arrow = ENTRY_CONTROLS[(step / 40) % 4];
            if (arrow != held) {
                if (held) Script::simulateKeyRelease(held);
                Script::simulateKeyPress(arrow);
                held = arrow;
            }
            if (step % 10 == 0) Script::simulateKeyPress("enter");
            if (step % 10 == 1) Script::simulateKeyRelease("enter");
            tiles[(step / 25) % 4]->touched(player);
            if (step % 50 == 25) {
                Script::sayToScene("Grid Scene Exit", "_customBlock_do_exit3",
                                   Dynamic::array({Dynamic(sides[(step / 50) % 4]), Dynamic(), Dynamic()}));
            }
            engine.update(10);
            // A reload leaves this hand-made scene: what it held is gone.
            if (engine.scene != scene) break;
            const Dynamic listeners = player->whenUpdatedListeners;
            com::quorbel::Engine::invokeListeners2(listeners, Dynamic(10.0));
        }
        if (engine.scene == scene) player->die();
    }
    return 0;
}
