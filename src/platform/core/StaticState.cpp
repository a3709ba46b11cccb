/*
 * Keeps one table of reset functions, filled through add and walked in two ways: resetAll takes
 * every entry in name order, while resetForReload follows the caller's list and looks up each
 * name. missingFrom compares the two and reports the Reload entries that the list leaves out.
 */
#include "platform/core/StaticState.h"

#include "platform/core/Error.h"

#include <algorithm>

namespace platform::core {

namespace {

// Function-local so that registration from any static initialiser finds it constructed.
std::vector<StaticStates::Entry>& table() {
    static std::vector<StaticStates::Entry> entries;
    return entries;
}

}  // namespace

bool StaticStates::add(Entry entry) {
    // resetAll calls `all` without testing it, so a null one is refused here.
    if (entry.all == nullptr) throw Error("StaticStates::add: \"" + std::string(entry.name) + "\" has no reset");
    if (find(entry.name)) {
        throw Error("StaticStates::add: state \"" + std::string(entry.name) +
                    "\" is registered twice; register each class once, in its own .cpp");
    }
    auto& t = table();
    // Kept sorted by name so that the test reset walks in one fixed order whatever the link order.
    auto at = std::lower_bound(t.begin(), t.end(), entry.name,
                               [](const Entry& e, std::string_view n) { return e.name < n; });
    // An insertion can move the entries, so a pointer got from find holds only until the next add.
    t.insert(at, entry);
    return true;
}

const std::vector<StaticStates::Entry>& StaticStates::entries() { return table(); }

const StaticStates::Entry* StaticStates::find(std::string_view name) {
    for (const Entry& e : table()) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

void StaticStates::resetAll() {
    for (const Entry& e : table()) e.all();
}

void StaticStates::resetForReload(std::span<const std::string_view> order) {
    for (std::string_view name : order) {
        const Entry* e = find(name);
        // A Process entry is skipped even when the order names it.
        if (e && e->lifetime == Lifetime::Reload && e->reload) e->reload();
    }
}

std::vector<std::string> StaticStates::missingFrom(std::span<const std::string_view> order) {
    std::vector<std::string> missing;
    for (const Entry& e : table()) {
        if (e.lifetime != Lifetime::Reload) continue;
        if (std::find(order.begin(), order.end(), e.name) == order.end()) missing.emplace_back(e.name);
    }
    return missing;
}

}  // namespace platform::core
