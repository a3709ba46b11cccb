// Line ends made uniform: every "\r\n", "\n\r" and lone "\r" becomes one "\n", so texts written on
// any system read alike.
#pragma once

#include <string>

namespace platform::core {

std::string uniformLineEnds(std::string text);

}  // namespace platform::core
