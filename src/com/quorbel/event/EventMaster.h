// The waiting reports of host-platform services, one list per kind of service, in arrival order.
// Nothing on this platform adds any; scripts' native listeners read them.
#pragma once

#include "com/quorbel/event/QuorbelEvent.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::event {

class EventMaster : public platform::core::Object {
public:
    static constexpr std::int32_t TYPE_ADS = 1;
    static constexpr std::int32_t TYPE_GAMECENTER = 3;
    static constexpr std::int32_t TYPE_KEYBOARD = 4;

    EventMaster();

    void addAdEvent(const QuorbelEventPtr& e) { add(TYPE_ADS, e); }
    void addGameCenterEvent(const QuorbelEventPtr& e) { add(TYPE_GAMECENTER, e); }
    void addKeyboardEvent(const QuorbelEventPtr& e) { add(TYPE_KEYBOARD, e); }
    // Empties every list; the list objects stay the same.
    void clear();

    // Int-keyed map from kind to a list of QuorbelEvent; a list under every kind constant, never
    // replaced (read-only by name).
    platform::core::Dynamic eventTable;

private:
    void add(std::int32_t kind, const QuorbelEventPtr& e);
};

using EventMasterPtr = std::shared_ptr<EventMaster>;

}  // namespace com::quorbel::event
