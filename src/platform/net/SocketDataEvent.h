// The socket's "socketData" event: bytes arrived.
#pragma once

#include "platform/events/Event.h"

#include <cstddef>

namespace platform::net {

// "socketData": bytes arrived; `bytesLoaded` is how many this pump read.
class SocketDataEvent : public events::Event {
public:
    explicit SocketDataEvent(std::size_t bytesLoaded) : Event(SOCKET_DATA), bytesLoaded(bytesLoaded) {}
    std::size_t bytesLoaded;
    static constexpr const char* SOCKET_DATA = "socketData";
};

}  // namespace platform::net
