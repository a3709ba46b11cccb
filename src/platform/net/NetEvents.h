// Events of the socket and the URL loader, and the text form that handlers print
// ("ioErrorHandler: " + text).
#pragma once

#include "platform/events/Event.h"

#include <string>

namespace platform::net {

inline constexpr const char* CONNECT = "connect";
inline constexpr const char* CLOSE = "close";
inline constexpr const char* SECURITY_ERROR = "securityError";

// [Event type="connect"], [IOErrorEvent type="ioError" text="Connection refused"], ...
std::string eventText(const events::Event& event);

}  // namespace platform::net
