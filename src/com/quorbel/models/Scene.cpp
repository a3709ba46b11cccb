#include "com/quorbel/models/Scene.h"

#include "com/quorbel/io/mbs/MbsScene.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/ActorInstance.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/layers/RegularLayer.h"
#include "com/quorbel/utils/Assets.h"
#include "mbs/io/MbsReader.h"
#include "platform/core/Error.h"

namespace com::quorbel::models {

std::string Scene::fileId() const { return "assets/data/scene-" + std::to_string(ID) + ".mbs"; }

void Scene::load() {
    const std::string file = fileId();
    auto failLoad = [&](const std::string& why) { throw SceneLoadError(ID, file, why); };
    std::shared_ptr<const platform::io::ByteArray> bytes;
    try {
        bytes = utils::Assets::getBytes(file);
    } catch (const std::exception& e) {
        failLoad(e.what());
    }
    if (!bytes) failLoad("the scene file is missing");

    ::mbs::io::MbsReader reader(io::mbs::Typedefs::get(), false, true);
    try {
        reader.readData(bytes->data());
        auto record = reader.getRoot().getObjectAs<io::mbs::MbsScene>();
        if (!record) failLoad("the root is not a scene record");
        sceneWidth = record->getWidth();
        sceneHeight = record->getHeight();
        // A tile size of 0 is kept as it is: the layer set-up makes a layer of no columns or rows.
        tileWidth = record->getTileWidth();
        tileHeight = record->getTileHeight();
        gravityX = record->getGravityX();
        gravityY = record->getGravityY();
        retainsAtlases = record->getRetainAtlases();
        atlases.clear();
        if (!retainsAtlases) {
            auto& ids = record->getAtlasMembers();
            for (int i = 0, n = ids.length(); i < n; ++i) atlases.push_back(ids.readInt());
        }
    } catch (const SceneLoadError&) {
        throw;
    } catch (const std::exception& e) {
        failLoad(e.what());
    }

    colorBackground = nullptr;
    layers = std::make_shared<utils::IntTable<RegularLayerPtr>>();
    animatedTiles = std::make_shared<utils::ObjectList<TilePtr>>();
    actors = std::make_shared<utils::IntTable<ActorInstancePtr>>();
    behaviorValues = std::make_shared<platform::core::StringMap>();
    wireframes = platform::core::Dynamic::array();
    regions = platform::core::Dynamic::intMap();
    terrainRegions = platform::core::Dynamic::intMap();
    joints = platform::core::Dynamic::intMap();
}

void Scene::unload() {
    layers = nullptr;
    colorBackground = nullptr;
    actors = nullptr;
    behaviorValues = nullptr;
    wireframes = platform::core::Dynamic();
    joints = platform::core::Dynamic();
    regions = platform::core::Dynamic();
    terrainRegions = platform::core::Dynamic();
    animatedTiles = nullptr;
}

}  // namespace com::quorbel::models
