#include "ApplicationMain.h"

#include "Universal.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/utils/ToolsetInterface.h"
#include "com/quorbel/utils/Utils.h"
#include "platform/app/Application.h"
#include "platform/app/ProgramOptions.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetPreloader.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/assets/ProgressEvent.h"
#include "platform/audio/Mixer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Process.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLPresenter.h"
#include "platform/io/MainThreadQueue.h"
#include "scripts/QuorbelPreloader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <unistd.h>

using com::quorbel::Config;
using com::quorbel::Engine;
using com::quorbel::Input;
using com::quorbel::utils::ToolsetInterface;
using platform::app::Application;
using platform::app::ProgramOptions;

std::unique_ptr<Application> ApplicationMain::app;

namespace {

constexpr const char* CLASS = "ApplicationMain";

Universal::StartupClass startupClass;
std::shared_ptr<platform::display::Stage> stage;
std::unique_ptr<platform::gl::GLPresenter> presenter;

bool dummyVideoRequested() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "dummy") == 0;
}

double seconds(double ms) { return ms < 1 ? 0 : ms / 1000; }

}  // namespace

void ApplicationMain::waitForToolset(platform::time::Clock& clock) {
    const double t0 = seconds(clock.now());
    double connectedAt = -1;
    while (!ToolsetInterface::ready) {
        ToolsetInterface::preloadedUpdate();
        if (ToolsetInterface::ready) break;
        const double now = seconds(clock.now());
        auto* link = ToolsetInterface::instance.get();
        if (!ToolsetInterface::connected) {
            if (now - t0 > 2.0 || (link && link->isClosed())) ToolsetInterface::cancelConnection();
        } else {
            if (connectedAt < 0) connectedAt = now;
            if (now - connectedAt > Config::state().toolsetInterfaceSyncTimeout || (link && link->isClosed())) {
                TRACE_CLASS(CLASS, "The authoring tool connected but did not report its assets ready within " +
                                       Universal::numberText(Config::state().toolsetInterfaceSyncTimeout) +
                                       " s; starting without it.");
                ToolsetInterface::cancelConnection();
                if (link) link->getSocket()->close();
            }
        }
        // Pumping is all there is to do meanwhile: give the processor up between polls.
        if (!ToolsetInterface::ready) clock.sleepUntil(clock.now() + 1);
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
                library->setPreload(line, true);
            }
            if (end == text.size()) break;
        }
    }
}

int ApplicationMain::main() {
    startupClass.reloadGame = &ApplicationMain::reloadGame;
    startupClass.reloadListeners = &reloadListeners;
    Universal::am = &startupClass;
    Universal::setupTracing(true);
    Config::load();
    Input::loadInputConfig();
    Universal::setupTracing(std::nullopt);
    Config::state().actions.reloadGame = &Universal::reloadGame;
    Config::state().actions.setupTracing = [](bool enable) { Universal::setupTracing(enable); };
    Config::state().actions.keysChanged = &Input::loadInputConfig;
    // Until the engine object exists, a screen reload re-runs the root's screen set-up.
    Config::state().actions.reloadScreen = [] {
        if (universal) universal->initScreen(Universal::window && Universal::window->getFullscreen());
    };
    ToolsetInterface::hooks.reloadGame = &Universal::reloadGame;
    ToolsetInterface::create();
    return create();
}

int ApplicationMain::create() {
    waitForToolset(platform::time::Clock::system());

    const ProgramOptions& options = ProgramOptions::current();
    const bool headless = options.headless || dummyVideoRequested();
    TRACE_CLASS(CLASS, std::string(TITLE) + " " + VERSION + " starting" + (headless ? " (headless)" : ""));
    app = std::make_unique<Application>(headless);

    // The asset manifest: a "default" library already registered is preloaded as it is (and gets
    // the preload marks); otherwise the preloader reads it by name with its manifest's marks.
    std::vector<std::shared_ptr<platform::assets::AssetLibrary>> libraries;
    std::vector<std::string> libraryNames;
    if (auto library = platform::assets::AssetLibrary::getLibrary("default")) {
        libraries.push_back(library);
    } else {
        libraryNames.push_back("default");
    }

    app->meta = {{"build", "1"},
                 {"company", "Quorbel"},
                 {"file", TITLE},
                 {"name", TITLE},
                 {"packageName", "com.quorbel.orvint"},
                 {"version", "1.0.0"}};
    platform::app::WindowAttributes attributes;
    attributes.title = TITLE;
    attributes.context.antialiasing = Config::state().antialias ? 2 : 0;
    platform::app::Window& window = app->createWindow(attributes);
    app->setFrameLimit(options.frames);
    Universal::initWindow(&window);

    platform::assets::installPlatformDecoders();
    // Without a usable device the mixer keeps time silently, so sounds still complete.
    platform::audio::Mixer::shared().open();
    stage = std::make_shared<platform::display::Stage>(window.getDrawableWidth(), window.getDrawableHeight(),
                                                       attributes.context.background);
    if (!headless) {
        presenter = std::make_unique<platform::gl::GLPresenter>(window.getSDLWindow());
        presenter->attach(*stage);
    }
    // Each frame, before the engine: results of worker threads, finished sounds, the link.
    auto pumps = platform::events::makeListener([](platform::events::Event&) {
        platform::io::MainThreadQueue::drain();
        platform::audio::Mixer::shared().pump();
        ToolsetInterface::preloadedUpdate();
    });
    stage->addEventListener(platform::events::Event::ENTER_FRAME, pumps, false, 1000);
    auto resized = platform::events::makeListener([&window](platform::events::Event&) {
        if (window.getDrawableWidth() > 0 && window.getDrawableHeight() > 0) {
            stage->setSize(window.getDrawableWidth(), window.getDrawableHeight());
        }
    });
    window.addEventListener(platform::app::Window::RESIZE, resized);

    universal = std::make_shared<Universal>();
    stage->addChild(universal);

    markPreloads(com::quorbel::utils::Utils::getConfigText(PRELOAD_LIST), Engine::IMG_BASE, libraries);

    auto preloader = scripts::QuorbelPreloader::create(*stage);
    std::weak_ptr<Universal> root = universal;
    preloader->onComplete.push_back([root] {
        if (auto u = root.lock()) u->preloaderComplete();
    });
    auto assetPreloader = std::make_shared<platform::assets::AssetPreloader>();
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
    for (const auto& library : libraries) assetPreloader->addLibrary(library);
    for (const auto& name : libraryNames) assetPreloader->addLibraryName(name);
    assetPreloader->load();

    const int status = app->exec(*stage, [&window] {
        stage->render();
        if (presenter) presenter->present(*stage, platform::gl::GLPresenter::letterbox(
                                                      stage->getStageWidth(), stage->getStageHeight(),
                                                      window.getDrawableWidth(), window.getDrawableHeight()));
    });
    TRACE_CLASS(CLASS, "event loop ended after " + std::to_string(app->getFrameCount()) + " frames, exit status " +
                           std::to_string(status));
    if (!options.screenshot.empty()) {
        stage->render();
        stage->writePng(options.screenshot);
        TRACE_CLASS(CLASS, "screenshot written to " + options.screenshot);
    }
    window.removeEventListener(platform::app::Window::RESIZE, resized);
    stage->removeAllEventListeners();
    stage->removeChildren();
    universal.reset();
    platform::audio::Mixer::shared().close();
    presenter.reset();
    stage.reset();
    Universal::initWindow(nullptr);
    app.reset();
    return status;
}

void ApplicationMain::reloadGame() {
    // A copy: a listener may add listeners. A null entry is skipped rather than aborting the
    // reload half-way through.
    const auto listeners = reloadListeners;
    for (const auto& fn : listeners) {
        if (!fn) {
            TRACE_CLASS(CLASS, "reloadGame: skipped a null reload listener");
            continue;
        }
        fn();
    }
    com::quorbel::utils::Utils::resetStatics();
    ToolsetInterface::resetStatics();
    com::quorbel::Data::resetStatics();
    Input::resetStatics();
    if (universal && universal->getParent()) universal->getParent()->removeChild(universal);
    Input::loadInputConfig();
    universal = std::make_shared<Universal>();
    if (stage) stage->addChild(universal);
    universal->preloaderComplete();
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
    // Every relative path of the game (config/, assets/) is read from the game directory.
    if (!options.dataDir.empty() && chdir(options.dataDir.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot enter the game directory \"%s\": %s\n", program.c_str(),
                     options.dataDir.c_str(), std::strerror(errno));
        return 2;
    }
    ProgramOptions::setCurrent(options);
    try {
        // Duplicate class names are a build fault: refuse to start rather than pick one.
        platform::core::ClassRegistry::check();
        return main();
    } catch (const std::exception& e) {
        std::printf("%s", platform::core::Process::escapedErrorReport(e).c_str());
        std::fflush(stdout);
        return -1;
    }
}
