#include "isometric/core/VThreadPool.h"

#include "isometric/core/IsoErrors.h"
#include "isometric/core/VThread.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

struct VThreadPool::Gate {
    // The idle workers sleep on it together: a run wakes its helpers in one system call.
    VThread::Bell bell;
    std::atomic<std::uint64_t> open{0};
    std::atomic<std::int32_t> inside{0};
    // Helpers the open run still takes: a worker beyond them leaves it without calling the work.
    std::atomic<std::int32_t> seats{0};
    const std::function<void()>* work = nullptr;
    std::mutex failedMutex;
    std::vector<std::string> failed;
};

namespace {
std::string describe(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

// What an idle worker does at each ring: it joins the open run, once. Entering counts before the
// run is looked at, and closing comes before the count is read: a worker either saw the run open
// and is counted, or saw it closed and touches nothing. The gate is held here, so a worker that a
// script keeps past its pool finds it, closed.
std::function<void()> helperOf(std::shared_ptr<VThreadPool::Gate> gate) {
    return [g = std::move(gate), last = std::uint64_t{0}]() mutable {
        const std::uint64_t run = g->open.load();
        // A worker woken again while the run is open has already had its share.
        if (run == 0 || run == last) return;
        last = run;
        g->inside.fetch_add(1);
        if (g->open.load() == run && g->seats.fetch_sub(1) > 0) {
            try {
                (*g->work)();
            } catch (...) {
                const std::string what = describe(std::current_exception());
                std::lock_guard<std::mutex> lock(g->failedMutex);
                g->failed.push_back(what);
            }
        }
        g->inside.fetch_sub(1);
    };
}
}  // namespace

VThreadPool::VThreadPool(std::int32_t n) : maxThreads(std::clamp(n, 1, MAX_THREADS)), gate(std::make_shared<Gate>()) {
    threads.reserve(static_cast<std::size_t>(maxThreads));
    const std::shared_ptr<VThread::Bell> bell(gate, &gate->bell);
    for (std::int32_t i = 0; i < maxThreads; ++i) {
        auto t = std::make_shared<VThread>();
        t->listen(bell, i, helperOf(gate));
        threads.push_back(std::move(t));
    }
}

VThreadPool::~VThreadPool() {
    for (const auto& t : threads) {
        if (t) t->join();
    }
}

void VThreadPool::addTask(std::function<void()> task) {
    if (task) tasks.push_back(std::move(task));
}

void VThreadPool::runAllTasks() { runAllTasks({}); }

void VThreadPool::runAllTasks(const std::function<void()>& alongside) {
    // Taken first, so a task queued while these run waits for the next call. A task may run
    // another pool, never this one: its lists are in use.
    if (tasks.empty() && !alongside) return;
    std::vector<std::function<void()>> queued = std::move(running);
    queued.clear();
    queued.swap(tasks);

    std::mutex wakeMutex;
    std::condition_variable wake;
    auto finished = [&] {
        std::lock_guard<std::mutex> lock(wakeMutex);
        wake.notify_all();
    };
    // Reported in queue order, whichever worker ran the task.
    failures.clear();
    taskOf.assign(threads.size(), 0);
    auto collect = [&](std::size_t t) {
        threads[t]->join();
        if (auto e = threads[t]->takeError()) failures.emplace_back(taskOf[t], describe(e));
    };

    for (std::size_t i = 0; i < queued.size(); ++i) {
        std::size_t free = 0;
        {
            std::unique_lock<std::mutex> lock(wakeMutex);
            wake.wait(lock, [&] {
                for (std::size_t t = 0; t < threads.size(); ++t) {
                    if (!threads[t]->isRunning()) {
                        free = t;
                        return true;
                    }
                }
                return false;
            });
        }
        collect(free);
        taskOf[free] = i;
        threads[free]->start(std::move(queued[i]), finished);
    }
    if (alongside) {
        try {
            alongside();
        } catch (...) {
            failures.emplace_back(queued.size(), describe(std::current_exception()));
        }
    }
    for (std::size_t t = 0; t < threads.size(); ++t) collect(t);
    // The emptied list goes back for the next run (its tasks were moved to the workers, which
    // drop them when they finish).
    queued.clear();
    running = std::move(queued);

    // Reported here, on the caller's thread: the error report is engine state.
    std::sort(failures.begin(), failures.end());
    const auto reported = std::move(failures);
    failures.clear();
    for (const auto& [task, what] : reported) {
        IsoErrors::report("TP00", "runAllTasks: task " + std::to_string(task) + " failed: " + what);
    }
}

void VThreadPool::runShared(const std::function<void()>& work, std::int32_t helpers) {
    if (!work) return;
    if (!prepared) {
        // Every worker's thread now: which ones are free to help differs from run to run on a
        // busy machine, and a worker first used in a later run would make its thread then.
        prepared = true;
        for (const auto& t : threads) t->prepare();
    }
    const std::uint64_t run = ++sharedRuns;
    const std::int32_t seats = std::clamp(helpers, 0, maxThreads);
    gate->work = &work;
    gate->seats.store(seats);
    gate->open.store(run);
    // One system call for all the helpers, the pool's first ones as a wake-up each took them: the
    // caller starts its own share with its processor, where a wake-up each gave it up, often to
    // the worker it had just woken.
    gate->bell.ring(VThread::Bell::first(seats));
    std::string own;
    try {
        work();
    } catch (...) {
        own = describe(std::current_exception());
    }
    gate->open.store(0);
    // Those inside finish the slice they hold; one put off by the system gets the processor back
    // sooner when the caller gives its own up.
    for (int spins = 0; gate->inside.load() != 0; ++spins) {
        if (spins >= 256) {
            std::this_thread::yield();
            continue;
        }
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    gate->work = nullptr;
    std::vector<std::string> reported;
    {
        std::lock_guard<std::mutex> lock(gate->failedMutex);
        reported.swap(gate->failed);
    }
    if (!own.empty()) reported.push_back(own);
    for (const auto& what : reported) IsoErrors::report("TP00", "runShared: work failed: " + what);
}

ORVINT_REGISTER_CLASS(VThreadPool, "VThreadPool", platform::core::Object) {
    c.factory([](platform::core::DynamicArray& args) {
        std::int32_t n = args.empty() || args[0].isNull() ? 8 : platform::core::fromDynamic<std::int32_t>(args[0]);
        return std::make_shared<VThreadPool>(n);
    });
    c.readOnly("maxThreads", &VThreadPool::maxThreads)
        .readOnly("threads", &VThreadPool::threads)
        .property(
            "tasks", [](VThreadPool& p) { return static_cast<std::int32_t>(p.tasks.size()); }, nullptr)
        .method("runAllTasks", static_cast<void (VThreadPool::*)()>(&VThreadPool::runAllTasks));
}
