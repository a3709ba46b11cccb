// Events of the socket and the URL loader, and the text form that handlers print
// ("ioErrorHandler: " + text).
#pragma once

#include "platform/events/Event.h"

#include <string>

namespace platform::net {

// "ioError": the connection failed or broke; `text` is the system's reason.
class IOErrorEvent : public events::Event {
public:
    explicit IOErrorEvent(std::string text) : Event(IO_ERROR), text(std::move(text)) {}
    std::string text;
    static constexpr const char* IO_ERROR = "ioError";
};

// "socketData": bytes arrived; `bytesLoaded` is how many this pump read.
class SocketDataEvent : public events::Event {
public:
    explicit SocketDataEvent(std::size_t bytesLoaded) : Event(SOCKET_DATA), bytesLoaded(bytesLoaded) {}
    std::size_t bytesLoaded;
    static constexpr const char* SOCKET_DATA = "socketData";
};

inline constexpr const char* CONNECT = "connect";
inline constexpr const char* CLOSE = "close";
inline constexpr const char* SECURITY_ERROR = "securityError";

// [Event type="connect"], [IOErrorEvent type="ioError" text="Connection refused"], ...
std::string eventText(const events::Event& event);

}  // namespace platform::net
