// `Error`: the low-level fault with the call stack of the place that raised it, and `fail`.
#include "platform/core/Error.h"

#include "platform/core/Process.h"

#include <string>

namespace platform::core {

Error::Error(const std::string& message) : std::runtime_error(message), frames(Process::captureStack(1)) {}

std::string Error::stackText() const { return Process::formatStack(frames); }

void fail(const std::string& message) { throw Error(message); }

}  // namespace platform::core
