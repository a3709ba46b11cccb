/*
 * Keeps one listener list per event type and runs it in priority order. While a list is being
 * dispatched its entries must keep their positions, so additions wait in pending and removals only
 * set a flag; settle applies both once the outermost dispatch of that type has ended. The
 * dispatching count belongs to a single list, so a listener that edits another, idle type changes
 * that one at once.
 */
#include "platform/events/EventDispatcher.h"

#include <algorithm>

namespace platform::events {

EventDispatcher::TypeList* EventDispatcher::find(const std::string& type) {
    for (auto& list : lists) {
        if (list->type == type) return list.get();
    }
    return nullptr;
}

const EventDispatcher::TypeList* EventDispatcher::find(const std::string& type) const {
    for (const auto& list : lists) {
        if (list->type == type) return list.get();
    }
    return nullptr;
}

void EventDispatcher::insertSorted(std::vector<Entry>& entries, Entry entry) {
    // After every entry of equal or higher priority: equal priorities keep the order of adding.
    auto at = std::find_if(entries.begin(), entries.end(),
                           [&](const Entry& e) { return e.priority < entry.priority; });
    // With priorities 5, 0, 0 held, a new 3 lands before the first 0 and a new 0 lands at the end.
    entries.insert(at, std::move(entry));
}

void EventDispatcher::addEventListener(const std::string& type, const Listener& listener, bool useCapture,
                                       int priority, bool /*weak*/) {
    if (!listener) return;
    TypeList* list = find(type);
    if (!list) {
        lists.push_back(std::make_unique<TypeList>());
        list = lists.back().get();
        list->type = type;
    }
    // Priority is not compared, so adding a listener again with another priority keeps the old
    // one. Flagged entries are skipped, so a listener removed and re-added during a dispatch gets
    // a fresh pending entry.
    auto same = [&](const Entry& e) { return !e.removed && e.listener == listener && e.capture == useCapture; };
    if (std::any_of(list->entries.begin(), list->entries.end(), same)) return;
    if (std::any_of(list->pending.begin(), list->pending.end(), same)) return;
    Entry entry{listener, priority, useCapture, false};
    if (list->dispatching > 0) {
        list->pending.push_back(std::move(entry));
    } else {
        insertSorted(list->entries, std::move(entry));
    }
}

void EventDispatcher::removeEventListener(const std::string& type, const Listener& listener, bool useCapture) {
    TypeList* list = find(type);
    if (!list) return;
    auto same = [&](const Entry& e) { return !e.removed && e.listener == listener && e.capture == useCapture; };
    auto erasePending = std::find_if(list->pending.begin(), list->pending.end(), same);
    if (erasePending != list->pending.end()) {
        // The dispatch loop never walks pending, so erasing from it is fine even in mid-dispatch.
        list->pending.erase(erasePending);
        return;
    }
    auto it = std::find_if(list->entries.begin(), list->entries.end(), same);
    if (it == list->entries.end()) return;
    if (list->dispatching > 0) {
        // The dispatch loop walks by index: mark now, compact when it ends.
        it->removed = true;
        list->needsCompaction = true;
    } else {
        list->entries.erase(it);
    }
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    const TypeList* list = find(type);
    if (!list) return false;
    for (const auto& e : list->entries) {
        if (!e.removed) return true;
    }
    return !list->pending.empty();
}

// The type lists themselves stay, because a running dispatch still holds a pointer to its list.
void EventDispatcher::removeAllEventListeners() {
    for (auto& list : lists) {
        if (list->dispatching > 0) {
            for (auto& e : list->entries) e.removed = true;
            list->pending.clear();
            list->needsCompaction = true;
        } else {
            list->entries.clear();
            list->pending.clear();
        }
    }
}

void EventDispatcher::settle(TypeList& list) {
    if (list.needsCompaction) {
        std::erase_if(list.entries, [](const Entry& e) { return e.removed; });
        list.needsCompaction = false;
    }
    if (!list.pending.empty()) {
        // Merged in order of adding, which keeps equal priorities in that order.
        for (auto& e : list.pending) insertSorted(list.entries, std::move(e));
        list.pending.clear();
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.target = this;
    event.currentTarget = this;
    TypeList* list = find(event.type);
    if (!list) return true;
    ++list->dispatching;
    struct Guard {
        TypeList* list;
        // Runs on a listener's exception too. A nested dispatch of the same type raises the count
        // to 2 and leaves it at 1, so the outer loop's indices are not disturbed.
        ~Guard() {
            if (--list->dispatching == 0) settle(*list);
        }
    } guard{list};
    // Entries only grow at the end while dispatching (into `pending`), so indices stay valid.
    const std::size_t count = list->entries.size();
    // An event that arrives already stopped reaches no listener here.
    for (std::size_t i = 0; i < count && !event.isStopped(); ++i) {
        if (list->entries[i].removed) continue;
        // Hold the listener: it may remove itself (and drop the last reference) while running.
        Listener keep = list->entries[i].listener;
        (*keep)(event);
    }
    return !event.isStopped();
}

}  // namespace platform::events
