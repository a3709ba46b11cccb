/*
 * Unloads once two things hold: the load is complete and no ad is playing. Whichever of onLoaded
 * and adFinished comes last makes the call, through the shared flags ready and adPlaying.
 */
#include "scripts/boot/QuorbelPreloader.h"

#include "platform/display/Stage.h"
#include "scripts/boot/SplashBox.h"

namespace scripts {

std::shared_ptr<QuorbelPreloader> QuorbelPreloader::create(platform::display::DisplayObjectContainer& root) {
    auto preloader = std::shared_ptr<QuorbelPreloader>(new QuorbelPreloader());
    preloader->root = &root;
    root.addChild(preloader);
    return preloader;
}

void QuorbelPreloader::onUpdate(int loaded, int total) {
    loaderInfo.bytesLoaded = loaded;
    loaderInfo.bytesTotal = total;
}

void QuorbelPreloader::onLoaded() {
    loaderInfo.complete = true;
    ready = true;
    if (!adPlaying) unload();
}

void QuorbelPreloader::adFinished() {
    adPlaying = false;
    if (ready) unload();
}

void QuorbelPreloader::unload() {
    if (unloaded) return;
    unloaded = true;
    SplashBox splash;
    (void)splash;
    // Keeps this object alive while it leaves the display list and its listeners run.
    auto self = std::static_pointer_cast<QuorbelPreloader>(shared_from_this());
    // Read before the removal, while this object is still on the display list.
    platform::display::Stage* stage = getStage();
    if (root && getParent() == root) root->removeChild(self);
    if (stage) stage->setFocus(nullptr);
    // The listeners run from a copy, so one that changes onComplete cannot invalidate the loop.
    const auto listeners = onComplete;
    for (const auto& fn : listeners) {
        if (fn) fn();
    }
}

}  // namespace scripts
