/*
 * Answers whether a resource's atlas is active in the game model, and registers the class with its
 * fields and media methods for access by name, without a factory.
 */
#include "com/quorbel/models/Resource.h"

#include "com/quorbel/models/GameModel.h"
#include "platform/core/ClassBuilder.h"

namespace com::quorbel::models {

bool Resource::isAtlasActive() const {
    const auto& atlases = GameModel::get().atlases;
    auto it = atlases.find(atlasID);
    // An unknown atlas ID or a null entry counts as inactive.
    return it != atlases.end() && it->second && it->second->active;
}

}  // namespace com::quorbel::models

using com::quorbel::models::Resource;

ORVINT_REGISTER_CLASS(Resource, "com.quorbel.models.Resource", platform::core::Object) {
    c.noFactory()
        .field("ID", &Resource::ID)
        .field("atlasID", &Resource::atlasID)
        .field("name", &Resource::name)
        .field("sID", &Resource::sID)
        .method("loadGraphics", &Resource::loadGraphics)
        .method("unloadGraphics", &Resource::unloadGraphics)
        .method("reloadGraphics", &Resource::reloadGraphics)
        .method("isAtlasActive", &Resource::isAtlasActive);
}
