// libFuzzer target for the boot console's command line: the input's bytes typed into scene 6 of
// the console test game, one key each (8 is backspace, 10 and 13 Enter, the others their
// character, bytes from 0x80 up the Latin-1 ones), with frames between lines so that delayed
// launches and hand-overs run; the new-map dialogue, `bake`, `import` and `reboot` included. The
// game is a copy in a scratch folder: nothing may be written beside it, nothing may crash, hang or
// trip a sanitizer, and `exit` ends nothing. Kept inputs live in tests/data/fuzz/flow_console/.
#include "../tests/support/EngineTestSupport.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/models/Scene.h"
#include "isometric/OrvintEngine.h"
#include "platform/app/Application.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/core/Process.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/input/KeyCodes.h"
#include "platform/io/Files.h"
#include "platform/time/Clock.h"
#include "platform/time/ManualClock.h"
#include "platform/time/Timer.h"
#include "scripts/boot/Design_202_202_LoadGameBehavior.h"
#include "../tests/support/TreePaths.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using scripts::Design_202_202_LoadGameBehavior;

struct ExitAsked {};

struct Game {
    fs::path scratch;
    platform::time::ManualClock clock{1000};
    std::unique_ptr<platform::app::Application> app;
    std::shared_ptr<testsupport::TestRoot> root = std::make_shared<testsupport::TestRoot>();
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<com::quorbel::Engine> engine;
    platform::events::Event enterFrame{platform::events::Event::ENTER_FRAME};

    Game() {
        const char* tmp = std::getenv("TMPDIR");
        scratch = fs::path(tmp && *tmp ? tmp : "/tmp") / ("flow_console_fuzz-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        fs::copy(fs::path(ORVINT_TESTGAMES_DIR) / "console", scratch / "game", fs::copy_options::recursive);
        platform::assets::installPlatformDecoders();
        platform::io::Files::setGameDirectory(scratch / "game");
        platform::time::Timer::setClock(&clock);
        app = std::make_unique<platform::app::Application>(true);
        app->setClock(&clock);
        com::quorbel::Config::load();
        com::quorbel::Input::loadInputConfig();
        com::quorbel::Engine::state().SCALE = 1;
        com::quorbel::Engine::state().IMG_BASE = "1x";
        stage = std::make_shared<platform::display::Stage>(480, 432, 0x000000);
        stage->addChild(root);
        com::quorbel::Engine::state().stage = stage.get();
        engine = std::make_shared<com::quorbel::Engine>(root.get());
        platform::core::Process::setExitHook([](int) { throw ExitAsked{}; });
    }

    void frame() {
        app->pumpEvents();
        clock.advance(1000.0 / 60.0);
        engine->onUpdate(enterFrame);
    }

    std::shared_ptr<Design_202_202_LoadGameBehavior> console() {
        if (!engine->scene || engine->scene->ID != 6 || !engine->behaviors) return nullptr;
        const auto it = engine->behaviors->cache.find(Design_202_202_LoadGameBehavior::NAME);
        if (it == engine->behaviors->cache.end() || !it->second) return nullptr;
        return std::dynamic_pointer_cast<Design_202_202_LoadGameBehavior>(it->second->script);
    }

    // Back on the console with its prompt shown: from a tool scene, after a reboot, or at first.
    void toConsole() {
        for (int i = 0; i < 400; ++i) {
            const auto c = console();
            if (c && c->_Ready && !c->_Closing && !com::quorbel::behavior::Script::isTransitioning()) return;
            if (engine->scene && engine->scene->ID != 6 && !com::quorbel::behavior::Script::isTransitioning())
                engine->switchScene(6, nullptr, nullptr);
            frame();
        }
    }

    void wroteNothingBeside() const {
        for (const auto& entry : fs::directory_iterator(scratch)) {
            if (entry.path().filename() != "game") {
                std::fprintf(stderr, "flow_console_fuzz: %s was written outside the game folder\n",
                             entry.path().c_str());
                std::abort();
            }
        }
    }
};

Game& game() {
    static Game* g = [] {
        auto* made = new Game();  // lives to the end: the engine's statics point into it
        std::atexit([] { std::error_code ignored; fs::remove_all(game().scratch, ignored); });
        return made;
    }();
    return *g;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::core::Trace::silence();
    game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Game& g = game();
    g.toConsole();
    // A long input only types more of the same: the first lines are enough.
    const std::size_t n = size < 512 ? size : 512;
    try {
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = g.console();
            if (!c) {
                g.toConsole();
                continue;
            }
            const std::uint8_t b = data[i];
            if (b == '\n' || b == '\r') {
                c->enterPressed();
                for (int f = 0; f < 4; ++f) g.frame();
            } else {
                c->keyPressed(b == 8 ? platform::input::KeyCodes::BACKSPACE : 0, b);
            }
        }
    } catch (const ExitAsked&) {
        // `exit`: the program would end here.
    }
    // Delayed launches and hand-overs have their 500 ms.
    for (int f = 0; f < 60; ++f) g.frame();
    g.wroteNothingBeside();
    OrvintEngine::resetErrors();
    return 0;
}
