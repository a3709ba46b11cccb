// The socket's and the URL loader's "ioError" event.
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

}  // namespace platform::net
