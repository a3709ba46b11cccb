// libFuzzer target for "HUD Behavior" and its neighbours said by name: fuzzed game attributes (the
// vitals, the timer, "Saved Cards", "Lab Mode"), then a sequence of events and blocks with fuzzed
// argument values, its own fields set by name, key presses and logic steps between them. Nothing
// may crash, hang or trip a sanitizer. Kept inputs live in tests/data/fuzz/hud_calls/.
#include "../tests/support/EngineTestSupport.h"
#include "CharFuzzInput.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/GameModel.h"
#include "isometric/character/Player.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#ifndef LLVMFuzzerTestOneInput
// Builds a small scene of four named scripts for each input and plays the input's bytes against it
// as a little program. One byte cursor feeds everything: first some game attributes, then up to 64
// operations that send a message, set a field, press a key or advance the engine. The HUD script,
// its class info and the engine are set up before the first operation and shared by all of them,
// so each operation meets the state the earlier ones left. The hook here turns LeakSanitizer's
// leak check off unless the entry point's name is defined as a macro.
extern "C" int __lsan_is_turned_off() { return 1; }
#endif

namespace {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// Picked by a byte modulo the count, like the tables below, so adding, removing or moving an entry
// changes what kept inputs do. With 11 entries, byte 13 picks index 2, "MV".
const char* const ATTRIBUTES[] = {"HP",          "Max HP",        "MV",           "Lives",       "Has Shield",
                                  "Game Timer",  "Saved Cards",   "Lab Mode",     "Current Lamp",
                                  "Generator Destroyed", "Saved Inventory List"};

const char* const MESSAGES[] = {
    "_customEvent_Initialize",      "_customEvent_InitializeHUD",   "_customEvent_ShowHUD",
    "_customEvent_HideHUD",         "_customEvent_PromptHandler",   "_customEvent_HPHeal",
    "_customEvent_KillPlayer",      "_customEvent_UpdateHPBar",     "_customEvent_UpdateMVBar",
    "_customEvent_UpdateA2Icon",    "_customEvent_UpdateLightIcon", "_customEvent_OpenInventory",
    "_customEvent_CloseInventory",  "_customEvent_InventoryToggle", "_customEvent_MakeAllCards",
    "_customEvent_RefreshCards",    "_customEvent_DeleteAllCards",  "_customEvent_KillInventory",
    "_customEvent_NextCard",        "_customEvent_PreviousCard",    "_customEvent_InventorySelect",
    "_customEvent_ShowCard",        "_customEvent_CloseCard",       "_customEvent_SaveCards",
    "_customBlock_hud_setmessage",  "_customBlock_hud_msg2",        "_customBlock_hud_dmgplayer",
    "_customBlock_hud_healplayer",  "_customBlock_hud_reducemv",    "_customBlock_hud_createcard",
    "_customBlock_hud_add_action",  "_customEvent_nothing"};

// Set by name on the HUD script alone, between messages, so its handlers can meet values its own
// code did not put there.
const char* const FIELDS[] = {"_Inventory",      "_IconList",        "_VisibleIconList", "_SelectedCardIndex",
                              "_Card",           "_InventoryTypes",  "_ActionTriggerQueue", "_Messages",
                              "_MainInventory",  "_InventoryShowing", "_CardSelected",   "_CardsWidth",
                              "_HPBarX",         "_A2IconX",         "_InventoryTypeSelected", "_Player"};

const char* const CONTROLS[] = {"pause", "escape", "enter", "inventory", "up", "down", "left", "right"};

// Name and class of each behaviour. "HUD Behavior" must stay first, because the setup loop keeps
// the first script it gets as the target for field writes, and messages are addressed to that same
// name.
const char* const BEHAVIOURS[][2] = {{"HUD Behavior", "scripts.Design_319_319_HUDBehavior"},
                                     {"Inventory Manager", "scripts.Design_659_659_InventoryManager"},
                                     {"Debug Behavior", "scripts.Design_558_558_DebugBehavior"},
                                     {"Message Handler", "scripts.VMessageHandler"}};

}  // namespace

// libFuzzer calls this once, before the first input; the empty handler drops trace lines that
// would otherwise be handled for every input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::core::Trace::setHandler([](const Dynamic&, const platform::core::TracePosition&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Inputs share one process, so statics left by the previous one must go first; otherwise a
    // crash might not repeat from its input alone.
    platform::core::StaticStates::resetAll();
    charfuzz::Bytes in{data, size};
    {
        com::quorbel::models::GameModel::makeEmpty();
        testsupport::BareEngine bare;
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        charfuzz::defineKit();
        Player::initialize();
        std::shared_ptr<Script> hud;
        for (const auto& [name, cls] : BEHAVIOURS) {
            auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 1, name, cls, true, false,
                                                Behavior::Attributes{}, "scene", false);
            bare.engine->behaviors->add(b);
            // Must run before b->script is read below.
            b->initScript(false);
            if (!hud) hud = std::dynamic_pointer_cast<Script>(b->script);
        }
        if (!hud) std::abort();
        // typeid on the dereferenced pointer gives the script's concrete class, not Script, so the
        // fields found are the HUD's own.
        const auto* info = platform::core::ClassRegistry::findByType(typeid(*hud));
        if (!info) std::abort();
        // Gives 0 to 11 writes, fewer if the bytes run out: byte 25 asks for one.
        const std::uint8_t attributes = in.next() % 12;
        for (std::uint8_t i = 0; i < attributes && !in.empty(); ++i) {
            Script::setGameAttribute(ATTRIBUTES[in.next() % std::size(ATTRIBUTES)], charfuzz::value(in, 3));
        }
        // The cap bounds the time one input can take, however long it is.
        for (int step = 0; step < 64 && !in.empty(); ++step) {
            const std::uint8_t op = in.next();
            // Only the remainder counts: byte 7 leaves 3 and falls to the default, which runs the
            // engine.
            switch (op % 4) {
                case 0: {
                    DynamicArray args;
                    const std::uint8_t n = in.next() % 4;
                    // Zero to three arguments, whatever the chosen handler expects, so wrong
                    // counts are tried too.
                    for (std::uint8_t a = 0; a < n; ++a) args.push_back(charfuzz::value(in, 2));
                    Script::sayToScene("HUD Behavior", MESSAGES[in.next() % std::size(MESSAGES)],
                                       Dynamic::array(std::move(args)));
                    break;
                }
                case 1: info->setField(*hud, FIELDS[in.next() % std::size(FIELDS)], charfuzz::value(in, 2)); break;
                case 2: {
                    const Dynamic list = bare.engine->whenKeyPressedListeners.get(CONTROLS[in.next() % std::size(CONTROLS)]);
                    // Press, then release, with the two flags swapped, so a key is never left half
                    // way between operations.
                    com::quorbel::Engine::invokeListeners3(list, Dynamic(true), Dynamic(false));
                    com::quorbel::Engine::invokeListeners3(list, Dynamic(false), Dynamic(true));
                    break;
                }
                default: {
                    // One to 30 updates: byte 45 gives 16. Over 64 operations that is at most 1920
                    // updates.
                    const int steps = 1 + in.next() % 30;
                    for (int s = 0; s < steps; ++s) bare.engine->update(10);
                }
            }
        }
    }
    return 0;
}
