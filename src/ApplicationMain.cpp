#include "ApplicationMain.h"

#include "Universal.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/Key.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/utils/ToolsetInterface.h"
#include "com/quorbel/utils/Utils.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/app/Application.h"
#include "platform/app/FrameGate.h"
#include "platform/app/InputScript.h"
#include "platform/app/ProgramOptions.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetPreloader.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/assets/ProgressEvent.h"
#include "platform/audio/FrameMix.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavCapture.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Random.h"
#include "platform/core/Error.h"
#include "platform/core/Process.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLPresenter.h"
#include "platform/io/Files.h"
#include "platform/io/MainThreadQueue.h"
#include "platform/io/WorkerPool.h"
#include "platform/time/Clock.h"
#include "platform/time/ManualClock.h"
#include "scripts/boot/QuorbelPreloader.h"
#include "scripts/editor/Design_712_712_MapEditorBehavior.h"
#include "scripts/editor/Design_732_732_VSoundEditorBehavior.h"


#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <unistd.h>

using com::quorbel::Config;
using com::quorbel::Engine;
using com::quorbel::Input;
using com::quorbel::utils::ToolsetInterface;
using platform::app::Application;
using platform::app::ProgramOptions;

namespace {

constexpr const char* APPLICATION_MAIN_CLASS = "ApplicationMain";

// The stage as it stands, to the file --screenshot names.
void writeScreenshot() {
    const auto& shot = ProgramOptions::current().screenshot;
    auto& st = ApplicationMain::state();
    if (!st.stage) return;
    st.stage->render();
    st.stage->writePng(shot);
    TRACE_CLASS(APPLICATION_MAIN_CLASS, "screenshot written to " + shot);
}

// Set by SIGUSR1 while --screenshot is given: the next frame writes the file, so whoever drives
// the program from outside can keep the picture of a moment and go on (the exit writes it again).
volatile std::sig_atomic_t screenshotAsked = 0;
struct sigaction previousScreenshotAction;

void onScreenshotSignal(int) { screenshotAsked = 1; }

void catchScreenshotSignal(bool on) {
    if (on) {
        struct sigaction action {};
        action.sa_handler = onScreenshotSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGUSR1, &action, &previousScreenshotAction);
    } else {
        ::sigaction(SIGUSR1, &previousScreenshotAction, nullptr);
    }
    screenshotAsked = 0;
}

bool dummyVideoRequested() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "dummy") == 0;
}

double seconds(double ms) { return ms < 1 ? 0 : ms / 1000; }

// The engine of the current root, when it made one.
Engine* currentEngine() {
    const auto& root = ApplicationMain::state().universal;
    return root ? root->engine.get() : nullptr;
}

}  // namespace

ApplicationMain::State::State() = default;
ApplicationMain::State::~State() = default;
ApplicationMain::State::State(State&&) noexcept = default;
ApplicationMain::State& ApplicationMain::State::operator=(State&&) noexcept = default;

ApplicationMain::State& ApplicationMain::state() {
    static State s;
    return s;
}

void ApplicationMain::resetStatics() { state() = State{}; }

// The asset manifest's libraries: the ones registered already (preloaded as they are, with the
// preload marks) and the names the preloader reads with their manifest's own marks.
struct ApplicationMain::Libraries {
    std::vector<std::shared_ptr<platform::assets::AssetLibrary>> objects;
    std::vector<std::string> names;
};

void ApplicationMain::waitForToolset(platform::time::Clock& clock) {
    // Images and sounds the authoring tool sends during the wait are decoded as they arrive.
    platform::assets::installPlatformDecoders();
    auto& link = ToolsetInterface::state();
    const double t0 = seconds(clock.now());
    double connectedAt = -1;
    while (!link.ready) {
        ToolsetInterface::preloadedUpdate();
        if (link.ready) break;
        const double now = seconds(clock.now());
        auto* tool = link.instance.get();
        if (!link.connected) {
            if (now - t0 > 2.0 || (tool && tool->isClosed())) ToolsetInterface::cancelConnection();
        } else {
            if (connectedAt < 0) connectedAt = now;
            if (now - connectedAt > Config::state().toolsetInterfaceSyncTimeout || (tool && tool->isClosed())) {
                TRACE_CLASS(APPLICATION_MAIN_CLASS,
                            "The authoring tool connected but did not report its assets ready within " +
                                platform::core::numberToString(Config::state().toolsetInterfaceSyncTimeout) +
                                " s; starting without it.");
                ToolsetInterface::cancelConnection();
                if (tool) tool->getSocket()->close();
            }
        }
        // Pumping is all there is to do meanwhile: give the processor up between polls.
        if (!link.ready) clock.sleepUntil(clock.now() + 1);
    }
}

void ApplicationMain::markPreloads(const std::string& text, const std::string& imgBase,
                                   const std::vector<std::shared_ptr<platform::assets::AssetLibrary>>& libraries) {
    for (const auto& library : libraries) {
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            if (!line.empty()) {
                for (std::size_t at = line.find("IMG_BASE"); at != std::string::npos;
                     at = line.find("IMG_BASE", at + imgBase.size())) {
                    line.replace(at, 8, imgBase);
                }
                // The line is the id as it stands (a CR before the line feed stays part of it);
                // one that cannot name an asset of this library is still marked, and said.
                if (!platform::io::Files::isSafeRelativeId(line)) {
                    TRACE_CLASS(APPLICATION_MAIN_CLASS,
                                std::string(PRELOAD_LIST) + ": \"" + line +
                                    "\" is not an asset id (absolute, \"..\" or a backslash); it preloads nothing.");
                } else if (!library->exists(line)) {
                    TRACE_CLASS(APPLICATION_MAIN_CLASS,
                                std::string(PRELOAD_LIST) + ": no asset \"" + line +
                                    "\" in the library; check the id (a CR line end stays part of it).");
                }
                library->setPreload(line, true);
            }
            if (end == text.size()) break;
        }
    }
}

int ApplicationMain::main() {
    State& s = state();
    s.startupClass.reloadGame = &ApplicationMain::reloadGame;
    s.startupClass.reloadListeners = &s.reloadListeners;
    Universal::state().am = &s.startupClass;
    Universal::setupTracing(true);
    Config::load();
    Input::loadInputConfig();
    Universal::setupTracing(std::nullopt);
    installActions();
    ToolsetInterface::create();
    return create();
}

void ApplicationMain::installActions() {
    Config::state().actions.reloadGame = &Universal::reloadGame;
    Config::state().actions.setupTracing = [](bool enable) { Universal::setupTracing(enable); };
    Config::state().actions.keysChanged = &Input::loadInputConfig;
    // A live settings change goes to the engine; before there is one (or when making it
    // failed), a screen reload re-runs the root's screen set-up.
    Config::state().actions.reloadScreen = [] {
        if (Engine* engine = currentEngine()) {
            engine->reloadScreen();
        } else if (auto& root = state().universal) {
            platform::app::Window* window = Universal::state().window;
            root->initScreen(window && window->getFullscreen());
        }
    };
    Config::state().actions.setStatsVisible = [](bool visible) {
        if (Engine* engine = currentEngine()) engine->setStatsVisible(visible);
    };
    Config::state().actions.debugDrawChanged = [](bool on) { Engine::state().DEBUG_DRAW = on; };
    ToolsetInterface::state().hooks.reloadGame = &Universal::reloadGame;
    ToolsetInterface::state().hooks.switchScene = [](int sceneId) {
        if (Engine* engine = currentEngine()) engine->switchScene(sceneId);
    };
    ToolsetInterface::state().hooks.reloadPending = [] { return state().reloadQueued; };
    ToolsetInterface::state().hooks.checkAsset = [](const std::string& id,
                                                    const platform::io::ByteArray& body) -> std::optional<std::string> {
        // The isometric engine's data files, which it reads as "assets/data/" + their name.
        const std::string folder = "assets/data/";
        if (!id.starts_with(folder) || !id.ends_with(".xml")) return std::nullopt;
        return ResourceHandler::checkAssetText(id.substr(folder.size()), body.toString());
    };
    ToolsetInterface::state().hooks.currentSceneId = []() -> std::optional<int> {
        Engine* engine = currentEngine();
        if (!engine || !engine->scene) return std::nullopt;
        return engine->scene->ID;
    };
}

int ApplicationMain::create() {
    const ProgramOptions& options = ProgramOptions::current();
    const bool headless = options.headless || dummyVideoRequested();
    // Caught before the start's first line, so a driver that waits for that line may signal.
    if (!options.screenshot.empty()) catchScreenshotSignal(true);
    waitForToolset(platform::time::Clock::system());

    TRACE_CLASS(APPLICATION_MAIN_CLASS,
                std::string(TITLE) + " " + VERSION + " starting" + (headless ? " (headless)" : ""));
    platform::core::debugFrom(APPLICATION_MAIN_CLASS,
                              "random seed " + std::to_string(platform::core::Random::currentSeed()) +
                                  (options.seed ? "" : " (the system's)"));
    Libraries libraries;
    if (auto library = platform::assets::AssetLibrary::getLibrary("default")) {
        libraries.objects.push_back(library);
    } else {
        libraries.names.push_back("default");
    }
    openWindow(headless);
    if (!startCapture(headless)) {
        state().app.reset();
        return 2;
    }
    openStageAndSound(headless);
    installFramePumps();

    State& s = state();
    s.universal = std::make_shared<Universal>();
    s.stage->addChild(s.universal);
    const std::string preloadList = com::quorbel::utils::Utils::getConfigText(PRELOAD_LIST);
    markPreloads(preloadList, Engine::state().IMG_BASE, libraries.objects);
    // A library the preloader reads by name keeps its manifest's own marks; the list's lines are
    // still checked against its folder, so that a bad line is said on a first start too.
    for (const auto& name : libraries.names) {
        markPreloads(preloadList, Engine::state().IMG_BASE,
                     {std::make_shared<platform::assets::AssetLibrary>(name, platform::io::Files::gameDirectory())});
    }
    startPreloading(libraries);
    // A game that ends itself (a probe's exitGame) leaves without returning here: the asked-for
    // screenshot is taken on the way out all the same.
    if (!options.screenshot.empty()) {
        platform::core::Process::setExitHook([](int) { writeScreenshot(); });
    }

    platform::app::Window& window = *s.app->getWindow();
    const int status = s.app->exec(*s.stage, [&window] {
        State& st = state();
        st.stage->render();
        if (st.presenter) {
            const auto placement = platform::gl::GLPresenter::letterbox(
                st.stage->getStageWidth(), st.stage->getStageHeight(), window.getDrawableWidth(),
                window.getDrawableHeight());
            st.presenter->present(*st.stage, placement);
            // The next clicks are on this picture: read through the same bars and scale.
            st.app->getInput().setPlacement(placement.offsetX, placement.offsetY, placement.scaleX);
        }
        if (screenshotAsked) {
            screenshotAsked = 0;
            writeScreenshot();
        }
    });
    TRACE_CLASS(APPLICATION_MAIN_CLASS, "event loop ended after " + std::to_string(s.app->getFrameCount()) +
                                            " frames, exit status " + std::to_string(status));
    // Closing the window in an editor must not lose the map or the sound edits being made.
    scripts::Design_712_712_MapEditorBehavior::keepUnsavedWorkOnExit();
    scripts::Design_732_732_VSoundEditorBehavior::keepUnexportedWorkOnExit();
    if (!options.screenshot.empty()) {
        writeScreenshot();
        catchScreenshotSignal(false);
    }
    platform::core::Process::setExitHook(nullptr);
    closeDown();
    return status;
}

// The application, its metadata and its one 480 x 432 window.
void ApplicationMain::openWindow(bool headless) {
    State& s = state();
    s.app = std::make_unique<Application>(headless);
    s.app->meta = {{"build", "1"},
                   {"company", "Quorbel"},
                   {"file", TITLE},
                   {"name", TITLE},
                   {"packageName", "com.quorbel.orvint"},
                   {"version", "1.0.0"}};
    platform::app::WindowAttributes attributes;
    attributes.title = TITLE;
    attributes.context.antialiasing = Config::state().antialias ? 2 : 0;
    platform::app::Window& window = s.app->createWindow(attributes);
    const ProgramOptions& options = ProgramOptions::current();
    s.app->setFrameLimit(options.frames);
    // The driver's word comes before the frame's scripted events: it may stop before any frame.
    auto gate = options.lockstep ? std::make_shared<platform::app::FrameGate>(STDIN_FILENO, stdout) : nullptr;
    if (auto script = s.input; gate || script) {
        s.app->setBeforePump([gate, script, app = s.app.get()](int frame) {
            if (gate) {
                try {
                    if (!gate->reach(frame)) {
                        app->quit(0);
                        return;
                    }
                } catch (const platform::core::Error& e) {
                    // A driver that says nonsense is gone all the same: the run ends, and says why.
                    TRACE_CLASS(APPLICATION_MAIN_CLASS, e.what());
                    app->quit(2);
                    return;
                }
            }
            if (script) script->pushUpTo(frame);
        });
    }
    // A headless run of a fixed number of frames is a simulation: each frame lasts exactly one
    // frame period however long its work takes, so its logic steps, its transcript and its
    // screenshot are the same on every machine and under every build. A run its driver paces is
    // one too, windowed or not: the driver's waits must cost the game no time.
    if ((headless && options.frames > 0) || options.lockstep) {
        static platform::time::ManualClock frameClock;
        s.app->setClock(&frameClock);
        s.frameClock = true;
    }
    Universal::initWindow(&window);
}

// The stage at the window's drawing size, the GL presenter (windowed), the mixer.
void ApplicationMain::openStageAndSound(bool headless) {
    State& s = state();
    platform::app::Window& window = *s.app->getWindow();
    // Headless, no sound is heard: on the frame clock the frame pumps pull the mix, a frame's
    // share each frame, and drop it; otherwise the dummy driver keeps time, so no device is
    // probed (or complains). Windowed without a usable device the mixer says so in one line and
    // keeps time silently, so sounds still complete.
    // A capture pulls the mix itself, a frame's share each frame: a device would take it first.
    if (s.capture) {
    } else if (s.frameClock) {
        s.frameMix = std::make_unique<platform::audio::FrameMix>(platform::audio::Mixer::shared().rate(),
                                                                 s.app->getFrameRate());
    } else {
        platform::audio::Mixer::shared().open(headless ? platform::audio::Mixer::Device::Dummy
                                                       : platform::audio::Mixer::Device::System);
    }
    s.stage = std::make_shared<platform::display::Stage>(window.getDrawableWidth(), window.getDrawableHeight(),
                                                         platform::app::WindowAttributes{}.context.background);
    if (!headless) {
        s.presenter = std::make_unique<platform::gl::GLPresenter>(window.getSDLWindow());
        s.presenter->attach(*s.stage);
    }
}

bool ApplicationMain::startCapture(bool headless) {
    const std::string& file = ProgramOptions::current().audioOut;
    if (file.empty()) return true;
    if (!headless) {
        // In a window the device plays, and what it takes cannot be written as well.
        TRACE_CLASS(APPLICATION_MAIN_CLASS,
                    "--audio-out is for headless runs; the sound device plays and " + file + " is not written");
        return true;
    }
    State& s = state();
    try {
        s.capture = std::make_unique<platform::audio::WavCapture>(file, platform::audio::Mixer::shared().rate(),
                                                                   s.app->getFrameRate());
    } catch (const platform::core::Error& e) {
        const auto& arguments = ProgramOptions::current().arguments;
        std::fprintf(stderr, "%s: %s\n", arguments.empty() ? "orvint" : arguments.front().c_str(), e.what());
        return false;
    }
    return true;
}

// Each frame, before the engine: results of worker threads, finished sounds, the link; and the
// stage follows the window's drawing size.
void ApplicationMain::installFramePumps() {
    State& s = state();
    auto pumps = platform::events::makeListener([](platform::events::Event&) {
        runQueuedReload();
        // On the frame clock the preloader's and the asset loads' reads end in the frame that
        // asked for them: a slower machine would otherwise finish them some frames later, and
        // the --input events would meet a different game.
        if (state().frameClock) platform::io::WorkerPool::waitIdle();
        platform::io::MainThreadQueue::drain();
        // The frame's share of the mix first, so that what ended in it completes in this pump.
        if (auto& capture = state().capture) {
            capture->frame(platform::audio::Mixer::shared());
        } else if (auto& frameMix = state().frameMix) {
            frameMix->frame(platform::audio::Mixer::shared());
        }
        platform::audio::Mixer::shared().pump();
        ToolsetInterface::preloadedUpdate();
    });
    s.stage->addEventListener(platform::events::Event::ENTER_FRAME, pumps, false, 1000);
    platform::app::Window& window = *s.app->getWindow();
    auto resized = platform::events::makeListener([&window](platform::events::Event&) {
        if (window.getDrawableWidth() > 0 && window.getDrawableHeight() > 0) {
            state().stage->setSize(window.getDrawableWidth(), window.getDrawableHeight());
        }
    });
    window.addEventListener(platform::app::Window::RESIZE, resized);
}

// The preloader on the stage, wired to the asset preloader, which starts loading.
void ApplicationMain::startPreloading(const Libraries& libraries) {
    State& s = state();
    auto preloader = scripts::QuorbelPreloader::create(*s.stage);
    std::weak_ptr<Universal> root = s.universal;
    preloader->onComplete.push_back([root] {
        if (auto u = root.lock()) u->preloaderComplete();
    });
    auto assetPreloader = std::make_shared<platform::assets::AssetPreloader>();
    assetPreloader->setReadOnCaller(s.frameClock);
    std::weak_ptr<scripts::QuorbelPreloader> weakPreloader = preloader;
    auto progress = platform::events::makeListener([weakPreloader](platform::events::Event& e) {
        auto& p = static_cast<platform::assets::ProgressEvent&>(e);
        if (auto q = weakPreloader.lock()) q->onUpdate(p.loaded, p.total);
    });
    auto complete = platform::events::makeListener([weakPreloader](platform::events::Event&) {
        if (auto q = weakPreloader.lock()) q->onLoaded();
    });
    assetPreloader->addEventListener(platform::assets::ProgressEvent::PROGRESS, progress);
    assetPreloader->addEventListener(platform::events::Event::COMPLETE, complete);
    for (const auto& library : libraries.objects) assetPreloader->addLibrary(library);
    for (const auto& name : libraries.names) assetPreloader->addLibraryName(name);
    assetPreloader->load();
}

// After the loop: listeners off, the display tree, mixer, presenter, stage and window go.
void ApplicationMain::closeDown() {
    State& s = state();
    s.app->getWindow()->removeAllEventListeners();
    s.stage->removeAllEventListeners();
    s.stage->removeChildren();
    s.universal.reset();
    if (s.capture) {
        TRACE_CLASS(APPLICATION_MAIN_CLASS, "audio written to " + s.capture->path() + " (" +
                                                std::to_string(s.capture->framesWritten()) + " frames)");
        s.capture.reset();
    }
    s.frameMix.reset();
    platform::audio::Mixer::shared().close();
    s.presenter.reset();
    s.stage.reset();
    Universal::initWindow(nullptr);
    s.app.reset();
}

void ApplicationMain::reloadGame() {
    State& s = state();
    if (const Engine* engine = currentEngine(); engine && engine->isHandling()) {
        s.reloadQueued = true;
        return;
    }
    reloadNow();
}

void ApplicationMain::runQueuedReload() {
    State& s = state();
    if (!s.reloadQueued) return;
    s.reloadQueued = false;
    reloadNow();
}

void ApplicationMain::reloadNow() {
    State& s = state();
    s.reloadQueued = false;
    // A copy: a listener may add listeners. A null entry is skipped rather than aborting the
    // reload half-way through.
    const auto listeners = s.reloadListeners;
    for (const auto& fn : listeners) {
        if (!fn) {
            TRACE_CLASS(APPLICATION_MAIN_CLASS, "reloadGame: skipped a null reload listener");
            continue;
        }
        fn();
    }
    // The old engine's world, actors and sounds end here: nothing of the old game runs on.
    if (s.universal && s.universal->engine) s.universal->engine->shutdown();
    platform::core::StaticStates::resetForReload(RELOAD_ORDER);
    if (s.universal && s.universal->getParent()) s.universal->getParent()->removeChild(s.universal);
    Input::loadInputConfig();
    s.universal = std::make_shared<Universal>();
    if (s.stage) s.stage->addChild(s.universal);
    s.universal->preloaderComplete();
}

int ApplicationMain::run(int argc, char** argv) {
    const std::string program = argc > 0 && argv[0] ? argv[0] : "orvint";
    ProgramOptions options;
    try {
        options = ProgramOptions::parse(argc, argv);
    } catch (const ProgramOptions::UsageError& e) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.c_str(), e.what(), program.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s %s: the game.\n%s", TITLE, VERSION, ProgramOptions::usage(program).c_str());
        return 0;
    }
    if (options.version) {
        std::printf("orvint %s\n", VERSION);
        return 0;
    }
    // The input script is named from where the program was started, so it is read before the
    // game directory is entered; a line it cannot read stops the start.
    if (!options.input.empty()) {
        try {
            state().input = std::make_shared<platform::app::InputScript>(
                platform::app::InputScript::load(options.input, &com::quorbel::Key::keyFromName));
        } catch (const platform::core::Error& e) {
            std::printf("Error : %s\n", e.what());
            std::fflush(stdout);
            return -1;
        }
    }
    if (options.seed) platform::core::Random::seed(*options.seed);
    // The files the run writes are named from where the program was started, like the input
    // script: a relative name would otherwise land inside the game directory entered below.
    if (!options.dataDir.empty()) {
        std::error_code ec;
        for (std::string* out : {&options.screenshot, &options.audioOut}) {
            if (out->empty()) continue;
            const auto whole = std::filesystem::absolute(*out, ec);
            if (!ec) *out = whole.string();
        }
    }
    // Every relative path of the game (config/, assets/) is read from the game directory.
    if (!options.dataDir.empty() && chdir(options.dataDir.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot enter the game directory \"%s\": %s\n", program.c_str(),
                     options.dataDir.c_str(), std::strerror(errno));
        return 2;
    }
    // A folder that is no game is a usage error, said in one line before anything starts.
    const auto config = platform::io::Files::gameDirectory() / Config::FILE;
    if (!platform::io::Files::isFile(config)) {
        std::fprintf(stderr,
                     "%s: %s holds no game (there is no %s in it); run it in a game directory or give one with "
                     "--data-dir: build/game, or a test game in build/testgames/\n",
                     program.c_str(), platform::io::Files::gameDirectory().c_str(), Config::FILE);
        return 2;
    }
    ProgramOptions::setCurrent(options);
    platform::core::Trace::setDebugShown(options.debugTrace);
    try {
        // Duplicate class names are a build fault: refuse to start rather than pick one.
        platform::core::ClassRegistry::checkClasses();
        return main();
    } catch (const std::exception& e) {
        platform::core::Process::reportEscapedError(e);
        return -1;
    }
}

ORVINT_STATIC_STATE_PROCESS(ApplicationMain, "ApplicationMain");

// Universal reaches the start-up class by name for the reload.
ORVINT_REGISTER_STATICS(ApplicationMain, "ApplicationMain") {
    c.staticMethod("reloadGame", &ApplicationMain::reloadGame);
}
