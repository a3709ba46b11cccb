#include "com/quorbel/models/Resource.h"

#include "com/quorbel/models/GameModel.h"

namespace com::quorbel::models {

bool Resource::isAtlasActive() const {
    const auto& atlases = GameModel::get().atlases;
    auto it = atlases.find(atlasID);
    return it != atlases.end() && it->second && it->second->active;
}

}  // namespace com::quorbel::models
