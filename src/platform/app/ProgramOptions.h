// The program's command-line switches, parsed once by ApplicationMain and kept here so that the
// start-up and the display code (the screenshot) can read them. Also keeps argc/argv.
#pragma once

#include "platform/core/Error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::app {

struct ProgramOptions {
    // A switch the program does not know, or a missing or bad value.
    class UsageError : public core::Error {
    public:
        using core::Error::Error;
    };

    // --headless: SDL's dummy video driver, no GL context.
    bool headless = false;
    // --frames N: quit after N frames; 0 runs until the window closes.
    int frames = 0;
    // --data-dir DIR: the game directory, entered before anything else.
    std::string dataDir;
    // --screenshot FILE: where the stage is to be saved at exit, and at the next frame after each
    // SIGUSR1 (the display code takes it).
    std::string screenshot;
    // --audio-out FILE: headless, the loop pulls the mixer itself and writes what it played to
    // FILE (WAV, 32-bit float stereo); a relative name is taken in the game directory.
    std::string audioOut;
    // --scene ID: the first scene, in place of the configured one (initSceneID).
    std::optional<int> scene;
    // --input FILE: key, mouse and text events at fixed frames (InputScript), read before the
    // game directory is entered, so a relative name is taken where the program was started.
    std::string input;
    // --seed N: the random source's seed, set before the engine starts; else a system seed.
    std::optional<std::uint64_t> seed;
    // --debug-trace: the debug trace lines are printed too (core::Trace::setDebugShown).
    bool debugTrace = false;
    // --lockstep: a driver on standard input and output paces the frames (FrameGate), which run
    // on the frame clock, windowed too.
    bool lockstep = false;
    bool help = false;
    bool version = false;
    // The whole command line, program name first.
    std::vector<std::string> arguments;

    // Accepts "--name value" and "--name=value". Throws UsageError naming the bad switch.
    static ProgramOptions parse(int argc, const char* const* argv);
    static std::string usage(const std::string& program);

    // The options of this run; defaults until ApplicationMain sets them.
    static const ProgramOptions& current();
    static void setCurrent(const ProgramOptions& options);
};

}  // namespace platform::app
