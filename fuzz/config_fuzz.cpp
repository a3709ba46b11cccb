// libFuzzer target for the engine configuration: the input is the text of
// "config/game-config.json", loaded the ways the program loads it (at start-up, as a live
// reload over settings in force, as a copy delivered before the game runs). Kept inputs live in
// tests/data/fuzz/config/, named by what they hit, and are replayed in every test run.
#include "com/quorbel/Config.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using com::quorbel::Config;

// Settings the live reload compares against, with the kinds that have actions.
const char* const BASE = R"({"stageWidth": 480, "stageHeight": 432, "gameScale": 1, "physicsMode": null,
    "scaleMode": "NO_SCALING", "keys": {"up": ["UP"]}, "scales": ["1x"], "showConsole": true,
    "config-linux": {"debugDraw": false}})";

// What every accepted load promises the screen set-up; a broken promise is a crash to keep.
void checkAccepted() {
    const auto& s = Config::state();
    const auto side = [](double n, int max) { return std::isfinite(n) && n >= 1 && n <= max; };
    if (!side(s.stageWidth, com::quorbel::CONFIG_MAX_STAGE_SIDE) || !side(s.stageHeight, com::quorbel::CONFIG_MAX_STAGE_SIDE) ||
        !side(std::trunc(s.stageWidth * s.gameScale), com::quorbel::CONFIG_MAX_WINDOW_SIDE) ||
        !side(std::trunc(s.stageHeight * s.gameScale), com::quorbel::CONFIG_MAX_WINDOW_SIDE) || !s.data.is_object()) {
        std::abort();
    }
}

void load(const std::string& text, bool reload) {
    try {
        Config::loadFromString(text, reload, "fuzz input");
        checkAccepted();
    } catch (const platform::core::Error&) {
        // A refusal is the expected outcome for bad input; any other exception escapes.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Traced lines (defaults, unknown members, changes) would cost more than the load.
    static const bool quiet = (platform::core::Trace::silence(), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);

    Config::resetStatics();
    load(text, false);  // start-up: the first load
    Config::resetStatics();
    load(BASE, false);
    load(text, true);   // a live reload over settings in force
    load(BASE, true);   // and back, the input's settings the old ones
    load(text, false);  // a copy delivered before the game runs
    Config::resetStatics();
    return 0;
}
