// The shots an actor has in flight on the room's layer, outside its sector's drawing: while the
// camera does not show that sector they are hidden with it (those in flight and those made
// meanwhile), and shown again when it does. A shot that landed is forgotten, one the pool made
// again for another shooter too.
#pragma once

#include "com/quorbel/models/Actor.h"

#include <memory>
#include <utility>
#include <vector>

namespace scripts {

class SectorShots {
public:
    // Kept while it flies; hidden at once while the sector is not shown.
    void add(const std::shared_ptr<com::quorbel::models::Actor>& shot);
    void setShown(bool shown);

private:
    void forgetLanded();
    bool hidden_ = false;
    // Each with its creation time: a pooled actor is made again later.
    std::vector<std::pair<std::weak_ptr<com::quorbel::models::Actor>, double>> shots_;
};

}  // namespace scripts
