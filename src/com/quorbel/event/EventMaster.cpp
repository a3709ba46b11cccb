/*
 * Keeps the waiting service events in one int-keyed table and exposes it to scripts. The
 * constructor makes a list for every kind, which lets add push without checking for a missing key.
 * Clearing leaves the keys in place, so adding works again straight afterwards.
 */
#include "com/quorbel/event/EventMaster.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::event {

EventMaster::EventMaster() : eventTable(platform::core::Dynamic::intMap()) {
    // A new kind constant needs its list created here too, since add pushes straight onto whatever
    // the lookup returns.
    for (const std::int32_t kind : {TYPE_ADS, TYPE_GAMECENTER, TYPE_KEYBOARD}) {
        eventTable.setKey(kind, platform::core::Dynamic::array());
    }
}

void EventMaster::add(std::int32_t kind, const QuorbelEventPtr& e) {
    // A null event would only be skipped by every listener: keep the lists to real events.
    if (e) eventTable.getKey(kind).push(platform::core::Dynamic(e));
}

void EventMaster::clear() {
    if (const auto table = eventTable.getIntMap()) {
        for (auto& entry : *table) {
            // An entry that holds no array is passed over.
            if (const auto list = entry.second.getArray()) list->clear();
        }
    }
}

ORVINT_REGISTER_CLASS(EventMaster, "com.quorbel.event.EventMaster", platform::core::Object) {
    c.readOnly("eventTable", &EventMaster::eventTable)
        .method("addAdEvent", &EventMaster::addAdEvent)
        .method("addGameCenterEvent", &EventMaster::addGameCenterEvent)
        .method("addKeyboardEvent", &EventMaster::addKeyboardEvent)
        .method("clear", &EventMaster::clear)
        .staticReadOnly("TYPE_ADS", &EventMaster::TYPE_ADS)
        .staticReadOnly("TYPE_GAMECENTER", &EventMaster::TYPE_GAMECENTER)
        .staticReadOnly("TYPE_KEYBOARD", &EventMaster::TYPE_KEYBOARD);
}

}  // namespace com::quorbel::event
