/*
 * Keeps weak links to an actor's shots and switches their drawing together, dropping stale ones
 * whenever a shot is added or the visibility changes.
 */
#include "scripts/enemies/SectorShots.h"

#include <algorithm>

namespace scripts {

void SectorShots::add(const std::shared_ptr<com::quorbel::models::Actor>& shot) {
    if (!shot) return;
    if (hidden_) shot->disableActorDrawing();
    forgetLanded();
    shots_.emplace_back(shot, shot->createTime);
}

void SectorShots::setShown(bool shown) {
    hidden_ = !shown;
    forgetLanded();
    for (const auto& entry : shots_) {
        const auto shot = entry.first.lock();
        if (shown) {
            // No null test is needed: forgetLanded has just removed the expired links.
            shot->enableActorDrawing();
        } else {
            shot->disableActorDrawing();
        }
    }
}

void SectorShots::forgetLanded() {
    std::erase_if(shots_, [](const auto& entry) {
        const auto live = entry.first.lock();
        return !live || !live->isAlive() || live->createTime != entry.second;
    });
}

}  // namespace scripts
