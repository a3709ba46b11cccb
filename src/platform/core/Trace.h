// The trace log: every trace line of the system goes through one replaceable handler with the
// caller's position. The default handler prints "File.cpp:123: message" to standard output; the
// root display object installs its own at start-up (it also sends lines to the authoring-tool
// link), a release build silences it. The multimedia layer's own log lines pass a level 1-5 and
// show only up to the configured log level (0 none ... 5 all). Debug lines (figures that matter
// when something is wrong: the screen set-up's sizes, what the sound system said while it looked
// for a device) reach every handler marked as such; the default handler prints them only when
// debug lines are shown, which they are not unless a caller turns them on (`--debug-trace`).
//
//   TRACE("Loaded scene " + std::to_string(id));        // position captured automatically
//   TRACE_CLASS("Engine", "Could not load scene: " + name);
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/SourceLocation.h"
#include "platform/core/TracePosition.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform::core {

using TraceHandler = std::function<void(const Dynamic& value, const TracePosition& position)>;

class Trace {
public:
    // Replaces the handler; an empty function silences every trace line.
    static void setHandler(TraceHandler handler);
    static void silence();
    static void restoreDefault();
    // The handler installed now (empty when silenced), to put back later.
    static TraceHandler handler();
    // The handler that prints to standard output (debug lines only while they are shown).
    static void defaultHandler(const Dynamic& value, const TracePosition& position);
    // Off by default.
    static void setDebugShown(bool shown);
    static bool debugShown();
    // "File.cpp:123: message", the default handler's line without its line feed.
    static std::string format(const Dynamic& value, const TracePosition& position);

    // 0 none ... 5 all; the default is 3.
    static void setLogLevel(int level);
    static int logLevel();

    static void write(const Dynamic& value, const TracePosition& position);
};

// One trace line with the caller's position.
void trace(const Dynamic& value, SourceLocation where = SourceLocation::current());
// One trace line naming the caller's class.
void traceFrom(std::string_view className, const Dynamic& value,
               SourceLocation where = SourceLocation::current());
// A log line of the multimedia layer: traced when level (1 most important ... 5 most detailed)
// is at most the log level.
void log(int level, const Dynamic& value, SourceLocation where = SourceLocation::current());
// A debug line naming the caller's class.
void debugFrom(std::string_view className, const Dynamic& value, SourceLocation where = SourceLocation::current());
// A log line of the multimedia layer that is a debug line too.
void debugLog(int level, const Dynamic& value, SourceLocation where = SourceLocation::current());

}  // namespace platform::core

#define TRACE(...) ::platform::core::trace(__VA_ARGS__)
#define TRACE_CLASS(className, value) ::platform::core::traceFrom((className), (value))
#define TRACE_DEBUG(className, value) ::platform::core::debugFrom((className), (value))
