/*
 * Keeps one pointer per thread to the list now taking its reports; guards nest by restoring the
 * previous pointer.
 */
#include "isometric/core/DeferredReports.h"

#include "isometric/core/IsoErrors.h"

namespace {
DeferredReports*& openReports() {
    thread_local DeferredReports* open = nullptr;
    return open;
}
}  // namespace

DeferredReports::Open::Open(DeferredReports& into) : previous(openReports()) { openReports() = &into; }
DeferredReports::Open::~Open() { openReports() = previous; }
DeferredReports* DeferredReports::current() { return openReports(); }

void DeferredReports::replay() {
    // Emptied before reporting, so a report landing in this same list cannot disturb the loop.
    auto kept = std::move(reports);
    reports.clear();
    for (const auto& [code, message] : kept) IsoErrors::report(code, message);
}
