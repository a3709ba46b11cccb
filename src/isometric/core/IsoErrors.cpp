/*
 * Collects coded errors in one static log, or hands them to the list open on the calling thread.
 */
#include "isometric/core/IsoErrors.h"

#include "isometric/core/DeferredReports.h"

#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

IsoErrors::State& IsoErrors::state() {
    static State s;
    return s;
}

void IsoErrors::resetStatics() { state() = State{}; }

void IsoErrors::report(const std::string& code, const std::string& message) {
    // A deferred report returns before the trace and the shared state, so it counts only once
    // replayed.
    if (auto* deferred = DeferredReports::current()) {
        deferred->reports.emplace_back(code, message);
        return;
    }
    TRACE_CLASS("OrvintIsometric", "OrvintEngine Error " + code + ": " + message);
    record(code, code + ": " + message);
}

void IsoErrors::record(const std::string& code, const std::string& text) {
    auto& s = state();
    // Later errors leave errorString alone, so it keeps the first one until reset.
    if (!s.errorState) {
        s.errorState = true;
        s.errorString = text;
    }
    // Both lists grow together, so equal indexes belong to one error and either size gives the
    // kept count.
    if (s.errorCodes.size() < MAX_ERRORS) {
        s.errorStrings.push_back(text);
        s.errorCodes.push_back(code);
    } else {
        ++s.dropped;
    }
}

std::size_t IsoErrors::reportCount() {
    const auto& s = state();
    return s.errorCodes.size() + s.dropped;
}

void IsoErrors::reset() {
    auto& s = state();
    s.errorState = false;
    s.errorString.clear();
    s.errorStrings = {};
    s.errorCodes = {};
    s.dropped = 0;
}

ORVINT_STATIC_STATE(IsoErrors, "IsoErrors");
