/*
 * Picks out the waiting events that match one listener and calls its script callable for each. The
 * list comes from the master's table by metaType and is then filtered by type. Nothing is marked
 * as delivered, so a second check before the master is cleared hands over the same events again.
 */
#include "com/quorbel/event/NativeListener.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"

namespace com::quorbel::event {

void NativeListener::checkEvents(const EventMasterPtr& master) {
    if (!master) return;
    const platform::core::Dynamic list = master->eventTable.getKey(metaType);
    if (!list.isArray()) return;
    // A list stored under another key of the table is ignored.
    if (metaType != EventMaster::TYPE_ADS && metaType != EventMaster::TYPE_GAMECENTER &&
        metaType != EventMaster::TYPE_KEYBOARD) {
        return;
    }
    // By index, the length read afresh: an event a callable appends is seen in this walk.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto e = list.get(i).getObjectAs<QuorbelEvent>();
        if (!e || e->type != type) continue;
        // Tested only after a match, so a listener without a callable raises nothing while no
        // event of its type waits.
        if (!fn.isFunction()) {
            throw platform::core::ScriptError::text("NativeListener.checkEvents: the listener of type " +
                                                    std::to_string(type) + " has no callable");
        }
        if (metaType == EventMaster::TYPE_ADS) {
            fn();
        } else {
            fn(e->data1);
        }
    }
}

ORVINT_REGISTER_CLASS(NativeListener, "com.quorbel.event.NativeListener", platform::core::Object) {
    c.constructor<std::int32_t, std::int32_t, platform::core::Dynamic>()
        .field("metaType", &NativeListener::metaType)
        .field("type", &NativeListener::type)
        .field("fn", &NativeListener::fn)
        .method("checkEvents", &NativeListener::checkEvents);
}

}  // namespace com::quorbel::event
