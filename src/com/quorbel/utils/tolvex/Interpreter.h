// The remote-script language's interpreter: runs a parsed Program against a table of named
// values that outlives each run. TolvexRunner owns one; the fuzz target drives it alone.
//
//   names        a `var` of the running program, else the table; assigning an unknown name
//                writes the table (it persists), `var`s end with the run
//   values       platform::core::Dynamic as they are: lists and maps by reference, objects by
//                identity; `.name` and calls on objects and classes go through the class registry
//   arithmetic   + joins texts when either side is one; otherwise ints stay ints while the result
//                fits, bools count 1 and 0, anything else converts as asNumber (null 0); `/` gives
//                a float, `%` by an int 0 gives NaN
//   truth        asBoolean (true, a number equal to 1, the text "true"); == is value equality;
//                < <= > >= order two texts by bytes, anything else by number
//   errors       a text platform::core::ScriptError "line N: ...", N the line of the statement
//                running; what the program did before stays done
#pragma once

#include "com/quorbel/utils/tolvex/Parser.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstddef>
#include <string>
#include <unordered_map>

namespace com::quorbel::utils::tolvex {

class Interpreter : public platform::core::Object {
public:
    // A text longer than this is refused: nothing that large can go to the tool anyway.
    static constexpr std::size_t MAX_TEXT_BYTES = 64u << 20;
    // Runs nested through a script calling back into a runner; deeper is an error, not a stack
    // overflow.
    static constexpr int MAX_RUN_DEPTH = 8;

    struct Limits {
        std::size_t maxSteps = 0;  // statements and loop turns per run; 0: no limit
        std::size_t maxTextBytes = MAX_TEXT_BYTES;
    };

    void setVar(const std::string& name, const platform::core::Dynamic& value);
    // The table's value; null when absent.
    platform::core::Dynamic getVar(const std::string& name) const;
    bool hasVar(const std::string& name) const { return table.count(name) != 0; }

    // Runs the program with no vars of its own; the result is the value of the last expression
    // statement run (null for none).
    platform::core::Dynamic execute(const Program& program);

    // The line of the statement running (0 when none is).
    int line() const noexcept { return currentLine; }

    void setLimits(const Limits& l) { limits = l; }

private:
    class Run;  // one execute: its vars, its step count
    std::unordered_map<std::string, platform::core::Dynamic> table;
    Limits limits;
    int currentLine = 0;
    int runDepth = 0;
};

}  // namespace com::quorbel::utils::tolvex
