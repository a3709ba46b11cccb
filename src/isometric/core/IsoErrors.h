// The isometric engine's error log: every coded fault of the engine ("DS06", "MS03": two letters
// naming the reporting class, two characters numbering the case) is traced and kept here, where
// the draw stack's error screen and the scripts read it. Static state only; main thread. Called by
// every isometric class that reports a fault; `OrvintIsometric.orvintError` forwards here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class IsoErrors {
public:
    // A fault repeated every step must not grow memory for ever: past this many entries the
    // reports are traced and counted, not kept.
    static constexpr std::size_t MAX_ERRORS = 1000;

    struct State {
        // Set by the first error since the last reset, with that error's text.
        bool errorState = false;
        std::string errorString;
        // Code + ": " + message, and the code alone, of every kept error in report order.
        std::vector<std::string> errorStrings;
        std::vector<std::string> errorCodes;
        // Errors reported past the cap (traced, not kept).
        std::size_t dropped = 0;
    };
    static State& state();
    static void resetStatics();

    // Every error since the last reset, the kept ones and those past the cap.
    static std::size_t reportCount();

    // Traces "OrvintEngine Error " + code + ": " + message and keeps code + ": " + message. The
    // caller goes on with its own neutral result.
    static void report(const std::string& code, const std::string& message);
    // Keeps one entry without tracing it.
    static void record(const std::string& code, const std::string& text);
    // `errorState` false, `errorString` "", both lists empty.
    static void reset();
};
