// Where the file, asset, store and network code reports faults it recovers from (a missing asset,
// a corrupt save, a failed request). By default every line goes to the core trace
// (core::Trace) with the reporting caller's position, so the one trace handler the root display
// object installs sees these lines too; tests replace the sink to read the lines.
#pragma once

#include "platform/core/Trace.h"
#include "platform/core/SourceLocation.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform::io {

using LogSink = std::function<void(const std::string& message, const core::SourceLocation& where)>;

// Thread-safe; the sink is called on whichever thread reports (workers report through the main
// thread queue where the order matters).
void ioLog(std::string_view message, core::SourceLocation where = core::SourceLocation::current());

// Replaces the sink; an empty function restores the default (the core trace). Returns the
// previous sink, empty when it was the default.
LogSink setLogSink(LogSink sink);

}  // namespace platform::io
