// A script's wish to hear one event type of one kind of host-platform service.
#pragma once

#include "com/quorbel/event/EventMaster.h"
#include "platform/core/Dynamic.h"

#include <cstdint>

namespace com::quorbel::event {

class NativeListener : public platform::core::Object {
public:
    NativeListener(std::int32_t metaType, std::int32_t type, platform::core::Dynamic fn)
        : metaType(metaType), type(type), fn(std::move(fn)) {}

    // Hands every waiting event of this kind and type to `fn` (no argument for ads, the event's
    // text otherwise); the events stay in the master.
    void checkEvents(const EventMasterPtr& master);

    std::int32_t metaType;
    std::int32_t type;
    platform::core::Dynamic fn;
};

}  // namespace com::quorbel::event
