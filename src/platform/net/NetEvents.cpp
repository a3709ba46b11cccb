/*
 * Formats an event as one bracketed line, choosing the layout by its dynamic class and falling
 * back to the type alone.
 */
#include "platform/net/NetEvents.h"
#include "platform/net/IOErrorEvent.h"
#include "platform/net/SocketDataEvent.h"

namespace platform::net {

std::string eventText(const events::Event& event) {
    if (auto* io = dynamic_cast<const IOErrorEvent*>(&event)) {
        return "[IOErrorEvent type=\"" + io->type + "\" text=\"" + io->text + "\"]";
    }
    // Socket data is printed under the name ProgressEvent.
    if (auto* data = dynamic_cast<const SocketDataEvent*>(&event)) {
        return "[ProgressEvent type=\"" + data->type + "\" bytesLoaded=" + std::to_string(data->bytesLoaded) + "]";
    }
    return "[Event type=\"" + event.type + "\"]";
}

}  // namespace platform::net
