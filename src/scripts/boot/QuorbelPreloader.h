// The object between the asset preloader and the engine: ApplicationMain creates it once the
// window and the root display object exist; the preloader's progress and completion reach it, and
// on completion it takes itself off the display list, clears the keyboard focus and dispatches
// onComplete (wired to Universal.preloaderComplete). It draws nothing.
#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <memory>
#include <vector>

namespace scripts {

class QuorbelPreloader : public platform::display::Sprite {
public:
    // The display root's record of the load; it announces nothing.
    struct LoaderInfo {
        int bytesLoaded = 0;
        int bytesTotal = 0;
        bool complete = false;
    };

    // Adds the preloader as the last child of `root`, the display root (the stage here).
    static std::shared_ptr<QuorbelPreloader> create(platform::display::DisplayObjectContainer& root);

    // Listeners called in order by unload().
    std::vector<std::function<void()>> onComplete;
    bool adPlaying = false;
    bool ready = false;
    LoaderInfo loaderInfo;

    void onUpdate(int loaded, int total);
    void onLoaded();
    void adFinished();
    // Once only: a second call does nothing.
    void unload();

private:
    QuorbelPreloader() = default;
    platform::display::DisplayObjectContainer* root = nullptr;
    bool unloaded = false;
};

}  // namespace scripts
