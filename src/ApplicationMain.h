// The program's entry and start-up: reads the switches, installs the trace handler, loads the
// configuration and the input controls, waits for the authoring-tool link, opens the window,
// puts the root display object (Universal) on the stage, marks the preload list, runs the
// preloader and then the frame loop until the window closes. It also owns the game reload.
#pragma once

#include "platform/time/Clock.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::app {
class Application;
}
namespace platform::assets {
class AssetLibrary;
}
class Universal;

class ApplicationMain {
public:
    static constexpr const char* VERSION = "0.1.0";
    static constexpr const char* TITLE = "Orvint";
    static constexpr const char* PRELOAD_LIST = "config/preloadPaths.txt";

    // The process entry: switches, then main(). Returns the exit status: the loop's status, 2 for
    // bad switches, -1 for an error that escaped (printed as "Error : " and its message).
    static int run(int argc, char** argv);

    // Start-up proper; returns the event loop's exit status.
    static int main();
    // config: window and context attributes to override; the entry passes none.
    static int create();
    static void reloadGame();

    // Pumps the link until it is ready: gives up 2 s after the start without a connection, and a
    // connected tool that never reports its assets ready after Config.toolsetInterfaceSyncTimeout.
    static void waitForToolset(platform::time::Clock& clock);
    // Marks every listed asset (IMG_BASE replaced by `imgBase`) for preloading in each library.
    static void markPreloads(const std::string& listText, const std::string& imgBase,
                             const std::vector<std::shared_ptr<platform::assets::AssetLibrary>>& libraries);

    static std::unique_ptr<platform::app::Application> app;
    static inline std::shared_ptr<Universal> universal;
    static inline std::vector<std::function<void()>> reloadListeners;
};
