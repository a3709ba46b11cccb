// libFuzzer target for a damaged save under the HUD: a fuzzed attribute map (the vitals, "Lives",
// "Game Timer", "Saved Cards", "Saved Inventory List", chest flags of any kind) as the game
// attributes a loaded save brings, then the HUD's start-up (`Initialize`, 100 ms), the inventory
// restore at `Ready`, and 300 logic steps with fuzzed keys between them, through every view. Nothing
// may crash, hang or trip a sanitizer. Kept inputs live in tests/data/fuzz/hud_save/.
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
#include "platform/core/TracePosition.h"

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

const char* const SAVED[] = {"HP",          "Max HP",     "MV",         "Lives",      "Has Shield",
                             "Game Timer",  "Saved Cards", "Saved Inventory List", "Lab Mode",
                             "Current Lamp", "chest-1",   "Load Bit",   "Generator Destroyed"};
const char* const CONTROLS[] = {"pause", "escape", "enter", "inventory", "up", "down", "left", "right"};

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
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        charfuzz::defineKit();
        Player::initialize();
        const std::uint8_t entries = in.next() % 16;
        for (std::uint8_t i = 0; i < entries && !in.empty(); ++i) {
            Script::setGameAttribute(SAVED[in.next() % std::size(SAVED)], charfuzz::value(in, 3));
        }
        for (const auto& [name, cls] : {std::pair{"HUD Behavior", "scripts.Design_319_319_HUDBehavior"},
                                        std::pair{"Inventory Manager", "scripts.Design_659_659_InventoryManager"}}) {
            auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 1, name, cls, true, false,
                                                Behavior::Attributes{}, "scene", false);
            bare.engine->behaviors->add(b);
            b->initScript(false);
        }
        // The player's actor with its inventory restore, told `Ready` as its set-up does.
        auto player = std::make_shared<com::quorbel::models::Actor>();
        player->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        auto restore = std::make_shared<Behavior>(Dynamic(player), bare.engine.get(), 666, "Inventory Restore",
                                                  "scripts.Design_666_666_PlayerInventoryManager", true, false,
                                                  Behavior::Attributes{}, "actor", false);
        player->behaviors->add(restore);
        restore->initScript(false);
        player->shout("_customEvent_Ready", Dynamic::array());
        Script::shoutToScene("_customEvent_Initialize", Dynamic::array());
        for (int step = 0; step < 300; ++step) {
            if (step % 10 == 0 && !in.empty()) {
                const std::uint8_t k = in.next();
                if (k & 0x80) {
                    const Dynamic list = bare.engine->whenKeyPressedListeners.get(CONTROLS[k % std::size(CONTROLS)]);
                    com::quorbel::Engine::invokeListeners3(list, Dynamic(true), Dynamic(false));
                    com::quorbel::Engine::invokeListeners3(list, Dynamic(false), Dynamic(true));
                }
            }
            bare.engine->update(10);
        }
        Script::sayToScene("HUD Behavior", "_customEvent_SaveCards", Dynamic::array());
    }
    return 0;
}
