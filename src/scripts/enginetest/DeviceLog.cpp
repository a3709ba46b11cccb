/*
 * Keeps a single list of text lines for the whole process and echoes each new line to the trace.
 * The two add functions build their text through the same helper, then trace it and append it.
 * Readers get the list itself by reference, or a filtered copy for one sender.
 */
#include "scripts/enginetest/DeviceLog.h"

#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "scripts/enginetest/ProbeText.h"

namespace scripts::enginetest {

DeviceLog::State& DeviceLog::state() {
    // Being local to the function, the list is built on first use, whatever order other static
    // objects start in.
    static State s;
    return s;
}

void DeviceLog::resetStatics() { state() = State{}; }

namespace {
std::string lineOf(const std::string& who, const std::string& message, const platform::core::DynamicArray& args) {
    std::string line = who + ": " + message + "(";
    // The separator goes before every argument but the first: two arguments give "who: message(a,
    // b)", none gives "who: message()".
    for (std::size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + describe(args[i]);
    return line + ")";
}
}  // namespace

void DeviceLog::add(const std::string& who, const std::string& message, const platform::core::DynamicArray& args) {
    std::string line = lineOf(who, message, args);
    TRACE(line);
    state().lines.push_back(std::move(line));
}

void DeviceLog::addOn(const std::string& who, const std::string& actor, const std::string& message,
                      const platform::core::DynamicArray& args) {
    std::string line = lineOf(who, message, args) + " on " + actor;
    TRACE(line);
    state().lines.push_back(std::move(line));
}

const std::vector<std::string>& DeviceLog::lines() { return state().lines; }

std::vector<std::string> DeviceLog::linesOf(const std::string& who) {
    std::vector<std::string> out;
    // The colon and space belong to the match, so asking for "HUD" does not return lines of "HUD
    // Behavior".
    const std::string head = who + ": ";
    for (const auto& line : state().lines) {
        if (line.compare(0, head.size(), head) == 0) out.push_back(line);
    }
    return out;
}

void DeviceLog::clear() { state().lines.clear(); }

}  // namespace scripts::enginetest

// A transcript spans scene changes and reloads: only a test's reset clears it.
ORVINT_STATIC_STATE_PROCESS(scripts::enginetest::DeviceLog, "scripts.enginetest.DeviceLog");
