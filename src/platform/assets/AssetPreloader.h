// The application's asset preloader: given libraries (objects, or names to load from their
// manifests and register), it reads every asset marked for preloading on worker threads and
// dispatches "progress" (ProgressEvent: loaded, total) after each and "complete" once all are in,
// always on the main thread from io::MainThreadQueue::drain(), which the frame loop calls each
// frame (so never inside load() itself). Assets that fail to read are traced and still counted,
// so "complete" always comes. Create it with std::make_shared: pending events keep it alive.
#pragma once

#include "platform/assets/AssetLibrary.h"
#include "platform/events/EventDispatcher.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::assets {

class AssetPreloader : public events::EventDispatcher {
public:
    // Libraries given by name are read from root/manifest/<name>.json (the game directory when
    // no root is set).
    void setRootPath(std::filesystem::path root) { root_ = std::move(root); }
    void addLibrary(std::shared_ptr<AssetLibrary> library);
    void addLibraryName(std::string name);
    // Reads the assets in load() itself, on the calling thread, instead of on workers; the events
    // still come from the next drain(). For a run on the frame clock, which waits for the workers
    // in its first frame anyway: it spends more on starting and waking them than on its few reads.
    void setReadOnCaller(bool on) { readOnCaller_ = on; }
    // Main thread, once. A library name without a readable manifest is traced and registered as
    // the bare game directory, so the game can still run from its files.
    void load();

    int loaded() const { return loaded_; }
    int total() const { return total_; }
    bool isComplete() const { return complete_; }

private:
    struct Job;
    void finishOne();

    std::filesystem::path root_;
    std::vector<std::shared_ptr<AssetLibrary>> libraries_;
    std::vector<std::string> names_;
    bool started_ = false;
    bool readOnCaller_ = false;
    int loaded_ = 0;
    int total_ = 0;
    bool complete_ = false;
};

}  // namespace platform::assets
