// The program's entry and start-up: reads the switches, installs the trace handler, loads the
// configuration and the input controls, waits for the authoring-tool link, opens the window,
// puts the root display object (Universal) on the stage, marks the preload list, runs the
// preloader and then the frame loop until the window closes. It also owns the game reload.
#pragma once

#include "Universal.h"
#include "platform/time/Clock.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::app {
class Application;
class InputScript;
}
namespace platform::assets {
class AssetLibrary;
}
namespace platform::audio {
class FrameMix;
class WavCapture;
}
namespace platform::display {
class Stage;
}
namespace platform::gl {
class GLPresenter;
}

class ApplicationMain {
public:
    static constexpr const char* VERSION = "0.1.0";
    static constexpr const char* TITLE = "Orvint";
    static constexpr const char* PRELOAD_LIST = "config/preloadPaths.txt";

    // The process entry: switches, then main(). Returns the exit status: the loop's status, 2 for
    // bad switches, -1 for an error that escaped (printed as "Error : " and its message).
    static int run(int argc, char** argv);

    // The order a game reload resets the engine's classes in (the state registry's names). Names
    // of classes not built yet stay: the registry skips them until they register state.
    // The scripts' state goes first (the probe's maps hold isometric objects), then the isometric
    // engine's classes: their state holds engine actors, which must go before the engine's own.
    static constexpr std::array<std::string_view, 68> RELOAD_ORDER = {
        "scripts.Design_207_207_LoadMetaScene", "scripts.Design_704_704_SectorViewerBehavior", "scripts.enginetest.IsoProbe", "scripts.enginetest.IsoLightProbe", "scripts.enginetest.MapProbe", "World", "OrvintIsometric", "IsometricActor", "IsometricUtils", "IsometricFloor", "IsometricPhysics",
        "IsometricLight", "VLight",      "Wall", "WallFace",  "DrawStack",   "IsoErrors",   "MapSpecial",  "MapNode",       "VCamera",      "VActor",         "VActorType",
        "VAStateLibrary", "Player",      "Consts",        "InterfaceManager", "InterfaceReader", "VLabel",       "VPrompt",       "TextUtils",       "BitmapDrawingUtilities", "InterfaceMGraph",       "ResourceHandler", "MobileIndexData", "AIHandler", "VThreadPool",
        "OrvintEngine", "VJukebox", "VSEdit", "MapEditor", "StateManager", "ClipManager", "PolyDraw", "GAStar", "VGraphTools", "AITools", "AStar", "PrimCopy", "MapDrawStack", "WallFaceLighting",
        "Script",     "G",         "Actor",         "Font",        "GameModel",        "Joystick",
        "SoundChannel", "Animation", "Collision",   "CollisionPoint", "CollisionInfo", "TileLayer",
        "TweenManager", "Utils",   "ToolsetInterface", "Data",     "Input",            "Engine"};

    // Start-up proper; returns the event loop's exit status.
    static int main();
    // The routes from live settings changes and the authoring-tool link to the start-up classes
    // and, once it exists, the root's engine.
    static void installActions();
    // The start-up sequence of docs/startup.md, then the event loop; returns its exit status.
    static int create();
    // Reloads the game now, or, asked for inside one of the engine's handlers (a behaviour, the
    // link's hold), once that frame has returned: the engine must not be freed under its feet.
    static void reloadGame();
    // The reload reloadGame queued, if any; the frame pumps call it before anything else runs.
    static void runQueuedReload();

    // Installs the platform's image and sound decoders, then pumps the link until it is ready:
    // gives up 2 s after the start without a connection, and a connected tool that never reports its assets ready after Config.toolsetInterfaceSyncTimeout.
    static void waitForToolset(platform::time::Clock& clock);
    // Marks every listed asset (IMG_BASE replaced by `imgBase`) for preloading in each library.
    static void markPreloads(const std::string& listText, const std::string& imgBase,
                             const std::vector<std::shared_ptr<platform::assets::AssetLibrary>>& libraries);

    // Lives as long as the process: a reload replaces only `universal`.
    struct State {
        // First, so that it is destroyed last: the stage and presenter draw into its window.
        std::unique_ptr<platform::app::Application> app;
        std::shared_ptr<platform::display::Stage> stage;
        std::unique_ptr<platform::gl::GLPresenter> presenter;
        // --audio-out, headless: the frame pumps pull the mixer into it.
        std::unique_ptr<platform::audio::WavCapture> capture;
        // Headless with --frames, or paced by a driver (--lockstep): frames last one period each
        // whatever their work takes, and each waits for the worker threads' reads, so a run is the
        // same on every machine.
        bool frameClock = false;
        // On the frame clock and with no capture: the frame pumps pull the mixer, a frame's share
        // each frame, in place of a device, so sounds end by the frames too.
        std::unique_ptr<platform::audio::FrameMix> frameMix;
        // --input: its events go into SDL's queue before each frame's pump.
        std::shared_ptr<platform::app::InputScript> input;
        std::shared_ptr<Universal> universal;
        std::vector<std::function<void()>> reloadListeners;
        // reloadGame was called inside a frame; the next frame's pumps reload first.
        bool reloadQueued = false;
        // What Universal.am points at.
        Universal::StartupClass startupClass;
        State();
        ~State();
        State(State&&) noexcept;
        State& operator=(State&&) noexcept;
    };
    static State& state();
    static void resetStatics();

private:
    struct Libraries;
    static void openWindow(bool headless);
    static void openStageAndSound(bool headless);
    // The --audio-out file of a headless run; false (said on standard error) when it cannot be
    // made.
    static bool startCapture(bool headless);
    static void installFramePumps();
    static void startPreloading(const Libraries& libraries);
    static void closeDown();
    static void reloadNow();
};
