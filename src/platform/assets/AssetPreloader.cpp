/*
 * Turns library names into registered libraries, flattens their preload marks into one job list
 * and has the bytes read by pool workers or, on request, by the caller. Each finished read posts
 * finishOne() to the main thread, so the counters and events need no lock. Libraries must be added
 * before load(), since a second call returns at once.
 */
#include "platform/assets/AssetPreloader.h"

#include "platform/assets/ProgressEvent.h"
#include "platform/io/Files.h"
#include "platform/io/IoLog.h"
#include "platform/io/MainThreadQueue.h"
#include "platform/io/WorkerPool.h"

#include <exception>

namespace platform::assets {

namespace {
constexpr int WORKERS = 4;
}

// The work list shared by the workers: each takes the next index until none is left.
struct AssetPreloader::Job {
    std::vector<std::pair<std::shared_ptr<AssetLibrary>, std::string>> items;
    // fetch_add gives each index to one worker. The items are complete before the first worker
    // starts and stay unchanged, so they need no lock.
    std::atomic<std::size_t> next{0};
};

void AssetPreloader::addLibrary(std::shared_ptr<AssetLibrary> library) {
    if (library) libraries_.push_back(std::move(library));
}

void AssetPreloader::addLibraryName(std::string name) { names_.push_back(std::move(name)); }

void AssetPreloader::load() {
    if (started_) return;
    started_ = true;
    auto root = root_.empty() ? io::Files::gameDirectory() : root_;
    for (auto& name : names_) {
        std::shared_ptr<AssetLibrary> library;
        try {
            library = AssetLibrary::loadByName(root, name);
        } catch (const std::exception& e) {
            io::ioLog("Assets: library \"" + name + "\" has no usable manifest (" + e.what() +
                      "); serving the game directory as it is");
            library = std::make_shared<AssetLibrary>(name, root);
        }
        AssetLibrary::registerLibrary(library);
        libraries_.push_back(library);
    }

    auto job = std::make_shared<Job>();
    for (auto& library : libraries_) {
        for (auto& id : library->preloadIds()) job->items.emplace_back(library, id);
    }
    total_ = static_cast<int>(job->items.size());
    auto self = std::static_pointer_cast<AssetPreloader>(shared_from_this());
    // With nothing to read, one posted call still brings "complete", and still after load() has
    // returned.
    if (total_ == 0) {
        io::MainThreadQueue::post([self] { self->finishOne(); });
        return;
    }
    if (readOnCaller_) {
        for (auto& [library, id] : job->items) {
            library->preloadBytes(id);
            io::MainThreadQueue::post([self] { self->finishOne(); });
        }
        return;
    }
    // No more workers than items: 2 items start 2 workers, 9 start 4.
    int workers = std::min<int>(WORKERS, total_);
    for (int w = 0; w < workers; ++w) {
        io::WorkerPool::submit([job, self] {
            for (;;) {
                std::size_t i = job->next.fetch_add(1);
                if (i >= job->items.size()) return;
                auto& [library, id] = job->items[i];
                library->preloadBytes(id);
                io::MainThreadQueue::post([self] { self->finishOne(); });
            }
        });
    }
}

// With a total of 3, the third call dispatches progress 3 of 3, then "complete". A total of 0
// skips progress and completes at once. complete_ is set before the dispatch, so listeners already
// see isComplete() as true.
void AssetPreloader::finishOne() {
    if (complete_) return;
    if (total_ > 0) {
        ++loaded_;
        ProgressEvent progress(loaded_, total_);
        dispatchEvent(progress);
    }
    if (loaded_ >= total_) {
        complete_ = true;
        events::Event done(events::Event::COMPLETE);
        dispatchEvent(done);
    }
}

}  // namespace platform::assets
