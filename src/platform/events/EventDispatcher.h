// Listener lists by event type and priority. Listeners have identity: adding the same listener
// twice for one type is a no-op, and removal finds it by identity. A listener may remove itself
// or any other listener while an event is dispatched; removed listeners are not called again,
// listeners added during a dispatch are first called by the next one.
#pragma once

#include "platform/core/Object.h"
#include "platform/events/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::events {

using EventHandler = std::function<void(Event&)>;
// The handle whose identity the lists compare. Keep it to remove the listener later.
using Listener = std::shared_ptr<EventHandler>;

inline Listener makeListener(EventHandler fn) { return std::make_shared<EventHandler>(std::move(fn)); }

// Every dispatcher is an Object, so display objects, sounds and sockets can travel in a Dynamic.
class EventDispatcher : public core::Object {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // Higher priority runs first; equal priorities run in order of adding. `weak` is accepted for
    // callers that pass it and has no effect: lists always hold their listeners.
    void addEventListener(const std::string& type, const Listener& listener, bool useCapture = false,
                          int priority = 0, bool weak = false);
    void removeEventListener(const std::string& type, const Listener& listener, bool useCapture = false);
    bool hasEventListener(const std::string& type) const;
    // Removes every listener of every type (a reloaded game drops the old engine's listeners).
    void removeAllEventListeners();

    // Calls the listeners of event.type with target set to this. Returns false when a listener
    // stopped the event.
    virtual bool dispatchEvent(Event& event);

private:
    struct Entry {
        Listener listener;
        int priority;
        bool capture;
        bool removed;
    };
    struct TypeList {
        std::string type;
        std::vector<Entry> entries;
        // Entries added while this list is being dispatched; merged when the dispatch ends.
        std::vector<Entry> pending;
        int dispatching = 0;
        bool needsCompaction = false;
    };

    TypeList* find(const std::string& type);
    const TypeList* find(const std::string& type) const;
    static void insertSorted(std::vector<Entry>& entries, Entry entry);
    static void settle(TypeList& list);

    // Few types per dispatcher, so a flat list beats a hash map. unique_ptr keeps a list's address
    // stable while another type is added during its dispatch.
    std::vector<std::unique_ptr<TypeList>> lists;
};

}  // namespace platform::events
