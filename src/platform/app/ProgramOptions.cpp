/*
 * Reads the command line into one options value, checking each switch's value on the way, and
 * keeps a single copy for the whole process. Parsing only returns its result; it reaches readers
 * of current() once setCurrent has stored it. The first bad switch or value throws, so no partly
 * filled options get out. A switch given twice keeps its last value.
 */
#include "platform/app/ProgramOptions.h"

#include <charconv>

namespace platform::app {

namespace {

// Built on first use, so a reader that comes before setCurrent gets the defaults.
ProgramOptions& stored() {
    static ProgramOptions options;
    return options;
}

}  // namespace

ProgramOptions ProgramOptions::parse(int argc, const char* const* argv) {
    ProgramOptions o;
    // A null entry becomes an empty string, which keeps the positions of the others. Entry 0 is
    // the program name, so switches are read from 1.
    for (int i = 0; i < argc; ++i) o.arguments.emplace_back(argv[i] ? argv[i] : "");
    for (std::size_t i = 1; i < o.arguments.size(); ++i) {
        std::string name = o.arguments[i];
        std::string value;
        bool inlineValue = false;
        // Only words starting with "--" are split, and at the first '=': "--input=a=b" gives the
        // value "a=b". "-h=1" stays whole and is reported as unknown.
        if (name.rfind("--", 0) == 0) {
            auto eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                inlineValue = true;
            }
        }
        // Without an inline value the next argument is taken, whatever it looks like: "--input
        // --seed" reads the file name "--seed". Moving `i` on keeps the loop from reading the
        // value as a switch. An inline value may be empty, as in "--input=", so the callers test
        // for that.
        auto takeValue = [&](const char* what) {
            if (inlineValue) return value;
            if (i + 1 >= o.arguments.size()) throw UsageError(name + " needs " + what);
            return o.arguments[++i];
        };
        // Tests the flag and not the text, so "--headless=" is refused too.
        auto noValue = [&] {
            if (inlineValue) throw UsageError(name + " takes no value");
        };
        if (name == "--headless") {
            noValue();
            o.headless = true;
        } else if (name == "--frames") {
            std::string n = takeValue("a number of frames");
            int frames = 0;
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), frames);
            // `ec` catches text that is no number or overflows int, and the end test catches
            // trailing characters as in "10x". 0 is refused because the field uses it for no
            // limit.
            if (n.empty() || ec != std::errc() || end != n.data() + n.size() || frames < 1) {
                throw UsageError("--frames needs a whole number of frames above 0, not \"" + n + "\"");
            }
            o.frames = frames;
        } else if (name == "--data-dir") {
            o.dataDir = takeValue("a directory");
            if (o.dataDir.empty()) throw UsageError("--data-dir needs a directory");
        } else if (name == "--screenshot") {
            o.screenshot = takeValue("a file name");
            if (o.screenshot.empty()) throw UsageError("--screenshot needs a file name");
        } else if (name == "--audio-out") {
            o.audioOut = takeValue("a file name");
            if (o.audioOut.empty()) throw UsageError("--audio-out needs a file name");
        } else if (name == "--scene") {
            std::string n = takeValue("a scene ID");
            int id = 0;
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), id);
            // 0 is a valid scene, which is why the field is optional: an empty one means the
            // switch was not given.
            if (n.empty() || ec != std::errc() || end != n.data() + n.size() || id < 0) {
                throw UsageError("--scene needs a scene ID, a whole number 0 or more, not \"" + n + "\"");
            }
            o.scene = id;
        } else if (name == "--input") {
            o.input = takeValue("a file name");
            if (o.input.empty()) throw UsageError("--input needs a file name");
        } else if (name == "--seed") {
            std::string n = takeValue("a seed");
            std::uint64_t seed = 0;
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), seed);
            // No sign test is needed: for an unsigned type from_chars does not accept a minus
            // sign, so "-1" fails instead of wrapping round.
            if (n.empty() || ec != std::errc() || end != n.data() + n.size()) {
                throw UsageError("--seed needs a whole number from 0 to 18446744073709551615, not \"" + n + "\"");
            }
            o.seed = seed;
        } else if (name == "--debug-trace") {
            noValue();
            o.debugTrace = true;
        } else if (name == "--lockstep") {
            noValue();
            o.lockstep = true;
        } else if (name == "--help" || name == "-h") {
            noValue();
            // Parsing goes on after this, so a bad switch later on the line still throws.
            o.help = true;
        } else if (name == "--version") {
            noValue();
            o.version = true;
        } else {
            // Names the argument as it was typed, with any "=value" that was split off above.
            throw UsageError("unknown switch \"" + o.arguments[i] + "\"");
        }
    }
    return o;
}

// This text is separate from the chain of names in parse, so a new switch needs an entry in both.
std::string ProgramOptions::usage(const std::string& program) {
    return "Usage: " + program +
           " [switches]\n"
           "  --headless         run without a display (no OpenGL; SDL's dummy video driver)\n"
           "  --frames N         quit after N frames\n"
           "  --data-dir DIR     run the game in directory DIR (default: the current directory)\n"
           "  --screenshot FILE  save the stage to FILE (PNG) at exit and on each SIGUSR1\n"
           "  --scene ID         start in scene ID instead of the configured first scene\n"
           "  --audio-out FILE   headless: write what the game plays to FILE (WAV, float stereo)\n"
           "  --input FILE       push the key, mouse and text events of FILE at their frames, one a\n"
           "                     line: F key NAME down|up, F mouse X Y move|down|up, F text STRING\n"
           "                     (F counts frames from 0; NAME as config.toml names keys; # comments)\n"
           "  --seed N           seed the random numbers with N (a whole number) for a repeatable run\n"
           "  --debug-trace      also print the debug trace lines (the screen set-up's figures,\n"
           "                     what the sound system said while it looked for a device)\n"
           "  --lockstep         let a driver pace the frames, for tests that type into the window:\n"
           "                     each frame lasts one frame period however long it takes; before\n"
           "                     frame 0, and before each frame the driver names, print \"frame N\"\n"
           "                     and read from standard input the next frame to stop before; the\n"
           "                     run ends when standard input does\n"
           "  --help             show this help and quit\n"
           "  --version          show the version and quit\n";
}

const ProgramOptions& ProgramOptions::current() { return stored(); }

// Assigns into the one stored object, so a reference obtained from current() earlier sees the new
// values.
void ProgramOptions::setCurrent(const ProgramOptions& options) { stored() = options; }

}  // namespace platform::app
