#include "ApplicationMain.h"

#include "platform/app/Application.h"
#include "platform/app/ProgramOptions.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/events/EventDispatcher.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <unistd.h>

using platform::app::Application;
using platform::app::ProgramOptions;

namespace {

bool dummyVideoRequested() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "dummy") == 0;
}

int runGame(const ProgramOptions& options) {
    const bool headless = options.headless || dummyVideoRequested();
    TRACE_CLASS("ApplicationMain", std::string(ApplicationMain::TITLE) + " " + ApplicationMain::VERSION + " starting" +
              (headless ? " (headless)" : ""));
    Application app(headless);
    app.meta = {{"build", "1"},
                {"company", "Quorbel"},
                {"file", ApplicationMain::TITLE},
                {"name", ApplicationMain::TITLE},
                {"packageName", "com.quorbel.orvint"},
                {"version", "1.0.0"}};
    platform::app::WindowAttributes attributes;
    attributes.title = ApplicationMain::TITLE;
    app.createWindow(attributes);
    app.setFrameLimit(options.frames);
    platform::events::EventDispatcher stage;
    const int status = app.exec(stage);
    TRACE_CLASS("ApplicationMain", "event loop ended after " + std::to_string(app.getFrameCount()) + " frames, exit status " +
              std::to_string(status));
    return status;
}

}  // namespace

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
        return runGame(options);
    } catch (const platform::core::Error& e) {
        std::printf("%sError : %s\n", e.stackText().c_str(), e.what());
        std::fflush(stdout);
        return -1;
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
        std::fflush(stdout);
        return -1;
    }
}
