// Where the error log's reports go while work runs off the main thread: while one is open on a
// thread, that thread's `IsoErrors::report` calls are kept in it, in order, instead of traced and
// kept; `replay` then reports them on the main thread at the point the work stands for, so the
// log reads as if the work had run there. Open one per piece of work, not per thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

class DeferredReports {
public:
    DeferredReports() = default;
    DeferredReports(const DeferredReports&) = delete;
    DeferredReports& operator=(const DeferredReports&) = delete;

    // Open on the constructing thread for the guard's life; one opened inside another takes its
    // place until then.
    class Open {
    public:
        explicit Open(DeferredReports& into);
        ~Open();
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;

    private:
        DeferredReports* previous;
    };

    // The reports open on this thread, or null.
    static DeferredReports* current();
    // Each kept report made now through IsoErrors, in order; the list is emptied.
    void replay();

    std::vector<std::pair<std::string, std::string>> reports;  // code, message
};
