// libFuzzer target for a damaged save entering a room: a fuzzed attribute map (the entrance, the
// carried state and facing, "Lab Mode", "Current Scene", the keys, values of any kind) as the
// game attributes a restored save brings, and fuzzed room values of "Grid Scene Exit" (neighbour
// rooms, doors, exit records) as map texts give them; then the start flag's "PlacePlayer", a
// second flag's "Discard", "Ready", and 300 logic steps of fixed input (Enter every 10 steps, an
// exit tile of each side touched in turn, the exit records asked). Nothing may crash, hang or trip
// a sanitizer. Kept inputs live in tests/data/fuzz/devices_entry/.
#include "../tests/support/EngineTestSupport.h"
#include "CharFuzzInput.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "isometric/character/Player.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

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
        testsupport::BareEngine bare;
        auto* engine = bare.engine.get();
        engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        Player::initialize();
        const std::uint8_t entries = in.next() % 16;
        for (std::uint8_t i = 0; i < entries && !in.empty(); ++i) {
            Script::setGameAttribute(ENTRY_SAVED[in.next() % std::size(ENTRY_SAVED)], charfuzz::value(in, 2));
        }
        auto b = std::make_shared<Behavior>(Dynamic(bare.engine), engine, 325, "Grid Scene Exit",
                                            "scripts.Design_325_325_GridSceneExit", true, false,
                                            Behavior::Attributes{}, "scene", false);
        engine->behaviors->add(b);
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

        auto flag = entryActorWith(engine, "Player Start Flag", "scripts.Design_647_647_PlayerStartFlag");
        auto spare = entryActorWith(engine, "Player Start Flag", "scripts.Design_647_647_PlayerStartFlag");
        flag->shout("_customEvent_PlacePlayer", Dynamic::array());
        spare->shout("_customEvent_Discard", Dynamic::array());
        Script::shoutToScene("_customEvent_Ready", Dynamic::array());

        std::shared_ptr<com::quorbel::models::Actor> tiles[4];
        const double sides[] = {8, 6, 2, 4};
        for (int i = 0; i < 4; ++i) {
            tiles[i] = entryActorWith(engine, "Exit Tile Behavior", "scripts.Design_323_323_ExitTileBehavior");
            tiles[i]->setValue("Exit Tile Behavior", "_Direction", Dynamic(sides[i]));
        }
        const auto scene = engine->scene;
        for (int step = 0; step < 300 && engine->scene == scene; ++step) {
            const auto& tile = tiles[(step / 25) % 4];
            Script::sayToScene("Grid Scene Exit", "_customBlock_gse_register", Dynamic::array({Dynamic(tile)}));
            Script::setValueForScene("Grid Scene Exit", "_EnterTemp", Dynamic(true));
            if (step % 10 == 0) {
                const Dynamic list = engine->whenKeyPressedListeners.get("enter");
                com::quorbel::Engine::invokeListeners3(list, Dynamic(true), Dynamic(false));
                com::quorbel::Engine::invokeListeners3(list, Dynamic(false), Dynamic(true));
            }
            if (step % 50 == 25) {
                Script::sayToScene("Grid Scene Exit", "_customBlock_do_exit3",
                                   Dynamic::array({Dynamic(sides[(step / 50) % 4]), Dynamic(), Dynamic()}));
            }
            engine->update(10);
        }
    }
    return 0;
}
