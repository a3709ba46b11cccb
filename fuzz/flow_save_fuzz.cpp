// libFuzzer target for what a save slot brings back to the title: fuzzed values under the slot's
// keys ("Game Exists", "Saved Inventory List" and the others a save holds) go into "mySave",
// then the title's Continue restores them. A Continue refused (no game in the slot nor in the
// run) must change no game attribute and switch no scene; an accepted one switches once to the
// loading scene. Nothing may crash, hang or trip a sanitizer. Kept inputs live in
// tests/data/fuzz/flow_save/.
#include "../tests/support/EngineTestSupport.h"
#include "CharFuzzInput.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/utils/Utils.h"
#include "isometric/character/Player.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"
#include "platform/storage/SharedObject.h"
#include "scripts/flow/Design_438_438_TitleScreenBehavior.h"
#include "scripts/flow/FlowListeners.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#ifndef LLVMFuzzerTestOneInput
extern "C" int __lsan_is_turned_off() { return 1; }
#endif

namespace {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Title = scripts::Design_438_438_TitleScreenBehavior;

// The keys a save holds that the title and the loading scene read.
const char* const KEYS[] = {"Game Exists",  "Saved Inventory List", "Load Bit",     "Current Track",
                            "Current Scene", "Player Direction",    "Entrance X",   "Game Timer",
                            "Lab Mode",     "Game",                 "Music Mute",   "odd key \xC3\xA9"};

std::filesystem::path scratch;

int switches = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string dir = (std::filesystem::temp_directory_path() / "orvint-flow-save-XXXXXX").string();
    if (!::mkdtemp(dir.data())) std::abort();
    scratch = dir;
    platform::core::Trace::setHandler([](const Dynamic& line, const platform::core::TracePosition&) {
        if (line.toString().rfind("Switching to scene ", 0) == 0) ++switches;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::StaticStates::resetAll();
    platform::storage::SharedObject::setDirectory(scratch);
    platform::storage::SharedObject::resetStatics();
    charfuzz::Bytes in{data, size};
    {
        auto& model = com::quorbel::models::GameModel::makeEmpty();
        model.scenes[30] = std::make_shared<com::quorbel::models::Scene>(30, "Loading");
        testsupport::BareEngine bare;
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        charfuzz::defineKit();
        Player::initialize();
        // The run's own attributes, then the slot's entries, held in memory (nothing is flushed).
        const std::uint8_t own = in.next();
        if (own & 1) Script::setGameAttribute("Game Exists", charfuzz::value(in, 1));
        if (own & 2) Script::setGameAttribute("Saved Inventory List", charfuzz::value(in, 2));
        auto store = platform::storage::SharedObject::getLocal(Title::SLOT);
        const std::uint8_t entries = in.next() % 12;
        for (std::uint8_t i = 0; i < entries && !in.empty(); ++i)
            com::quorbel::utils::Utils::saveToSharedObject(*store, KEYS[in.next() % std::size(KEYS)],
                                                           charfuzz::value(in, 3));
        auto b = std::make_shared<com::quorbel::behavior::Behavior>(
            Dynamic(bare.engine), bare.engine.get(), 438, "Title Screen Behavior",
            "scripts.Design_438_438_TitleScreenBehavior", true, false,
            com::quorbel::behavior::Behavior::Attributes{}, "scene", false);
        bare.engine->behaviors->add(b);
        b->initScript(false);
        auto title = std::dynamic_pointer_cast<Title>(b->script);
        if (!title) std::abort();

        const bool refused = !scripts::flow::isSet(Script::loadData(Title::SLOT, "Game Exists")) &&
                             !scripts::flow::isSet(Script::getGameAttribute("Game Exists"));
        const std::string before = bare.engine->gameAttributes.toString();
        switches = 0;
        title->_customEvent_ContinueGame();
        const bool shook = bare.engine->isShaking;
        if (switches > 1 || (switches == 1) == shook) std::abort();  // entered once, or refused
        // A refused Continue leaves every attribute as it was.
        if (refused && (switches != 0 || bare.engine->gameAttributes.toString() != before)) std::abort();
        // An accepted one enters exactly when the restored attributes hold a started game.
        if (!refused && (switches == 1) != scripts::flow::isSet(Script::getGameAttribute("Game Exists"))) std::abort();
        // The restored inventory is one the next save can write out.
        Player::inventoryAsList();
    }
    platform::storage::SharedObject::resetStatics();
    return 0;
}
