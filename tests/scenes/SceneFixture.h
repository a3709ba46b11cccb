// Scenes read from record files made in the test and served from memory (the link's replacement
// cache): a game with atlases 1 (for all scenes), 2 and 3, no stored resources, and resources put
// straight into the game data's cache. Scene files are written with MbsWriter, tile-layer files
// with the content build's encoder.
#pragma once

#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/io/mbs/MbsActorInstance.h"
#include "com/quorbel/io/mbs/MbsAtlas.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsScene.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsIntList.h"
#include "mbs/io/MbsWriter.h"
#include "platform/assets/Assets.h"
#include "platform/io/ByteArray.h"
#include "ScnFile.h"
#include "../support/TempDir.h"
#include "platform/io/Files.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scene_test {

using com::quorbel::Data;
using com::quorbel::models::GameModel;
using com::quorbel::models::Scene;
using com::quorbel::models::scene::Tile;
using com::quorbel::models::scene::TilePtr;
using com::quorbel::models::scene::Tileset;
using SceneFill = std::function<void(com::quorbel::io::mbs::MbsScene&, mbs::io::MbsWriter&)>;

// Registers the bytes under an asset id as binary data; the empty callback means nothing here
// waits for the update. The entry stays until TearDown clears the replacements.
inline void serve(const std::string& id, const std::vector<std::uint8_t>& bytes) {
    platform::assets::Assets::updateAsset(id, "BINARY", platform::io::ByteArray::fromBytes(bytes), [] {});
}

// Copies the string from begin to end rather than up to a terminator, so record bytes of value
// zero inside it survive.
inline void serve(const std::string& id, const std::string& bytes) {
    serve(id, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// A gamedata scene whose tile layers hold the given cells (row by row), for encodeScn.
struct ScnLayer {
    std::int32_t id;
    std::vector<gamedata::Layer::Cell> cells;
};

// Layers keep the order given. Cells are passed on as they are, with no padding or check against a
// scene size, so the caller must supply width times height of them. Setting hasGrid marks the
// layer as having cells even when the list is empty.
inline std::string scnFile(const std::vector<ScnLayer>& layers) {
    gamedata::Scene s;
    for (const auto& l : layers) {
        gamedata::Layer layer;
        layer.kind = gamedata::Layer::Kind::Tiles;
        layer.id = l.id;
        layer.cells = l.cells;
        layer.hasGrid = true;
        s.layers.push_back(std::move(layer));
    }
    return gamedata::encodeScn(s);
}

// Googletest builds a new fixture object for each test, so each one gets its own empty directory
// and its own set of served files. What is global, namely the game directory, the asset
// replacements and the engine state, has to be set in SetUp, and the first two are put back in
// TearDown.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace com::quorbel::io::mbs;
        // An empty game directory: every asset comes from memory.
        previousDir = platform::io::Files::gameDirectory();
        // The old directory is read just before this line, because TearDown needs it and this call
        // overwrites it.
        platform::io::Files::setGameDirectory(dir.path);
        com::quorbel::Engine::state().NO_PHYSICS = false;
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto g = w.create<MbsGame>();
            // The count given here is the number of getNextObject calls that follow, one for each
            // id in the loop. Only atlas 1 is marked for all scenes; 2 and 3 leave a test
            // something that is not.
            auto& atlases = g->createAtlases(3);
            for (int id : {1, 2, 3}) {
                auto* a = atlases.getNextObject();
                a->setId(id), a->setName("A" + std::to_string(id)), a->setAllScenes(id == 1);
                a->createMembers(0);
            }
            w.setRoot(*g);
            serve(Data::GAME_FILE, w.getBytes());
        }
        {
            mbs::io::MbsWriter w(Typedefs::get());
            // A list of length zero still has to be written and served: the file exists and says
            // that no resources are stored. Tests then add theirs through addResource.
            auto list = w.createList<mbs::io::MbsDynamicList>(0);
            w.setRoot(*list);
            serve(Data::RESOURCES_FILE, w.getBytes());
        }
        // A default list with one scene, 7. A test that needs other scenes calls writeSceneList
        // again, which serves a new list under the same file id.
        writeSceneList({{7, "Seven"}});
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto list = w.createList<MbsSnippetDef>(0);
            w.setRoot(*list);
            serve(Data::BEHAVIORS_FILE, w.getBytes());
        }
    }
    void TearDown() override {
        // Replacements belong to the whole process, so without this the next test would still find
        // the scenes and tiles of this one.
        platform::assets::Assets::clearReplacements();
        platform::io::Files::setGameDirectory(previousDir);
    }

    testsupport::TempDir dir{"orvint-scenes"};
    std::filesystem::path previousDir;

    static void writeSceneList(const std::vector<std::pair<int, std::string>>& headers) {
        mbs::io::MbsWriter w(com::quorbel::io::mbs::Typedefs::get());
        // The list is created at its full length first, then filled by one getNextObject per
        // header, so the two counts must stay equal. An empty vector writes an empty list.
        auto list = w.createList<com::quorbel::io::mbs::MbsSceneHeader>(static_cast<int>(headers.size()));
        for (const auto& [id, name] : headers) {
            auto* h = list->getNextObject();
            h->setId(id), h->setName(name);
        }
        w.setRoot(*list);
        serve(Data::SCENES_FILE, w.getBytes());
    }

    // Scene `id` of width x height px in tiles of tile x tile, with `depth` tile layers, filled
    // further by `fill`.
    static std::vector<std::uint8_t> sceneBytes(int width, int height, int tileW, int tileH, int depth,
                                                const SceneFill& fill = {}) {
        using namespace com::quorbel::io::mbs;
        mbs::io::MbsWriter w(Typedefs::get());
        auto s = w.create<MbsScene>();
        s->setWidth(width), s->setHeight(height), s->setTileWidth(tileW), s->setTileHeight(tileH);
        s->setDepth(depth), s->setEventSnippetID(-1);
        // Each list is created empty, so that a scene made without `fill` has them all present
        // with no entries.
        s->createActorInstances(0), s->createRegions(0), s->createTerrainRegions(0), s->createTerrain(0);
        s->createJoints(0), s->createLayers(0), s->createSnippets(0), s->createAtlasMembers(0);
        // Runs after the defaults, so it can set fields anew, and before the root is set and the
        // bytes are taken, so what it adds is still written. It gets the writer too, for creating
        // further objects.
        if (fill) fill(*s, w);
        w.setRoot(*s);
        return w.getBytes();
    }
    // Both files of a scene take their names from the id: 7 gives scene-7.mbs and scene-7.scn. The
    // scene list is not touched; writeSceneList does that.
    static void serveScene(int id, const std::vector<std::uint8_t>& mbs, const std::string& scn) {
        serve("assets/data/scene-" + std::to_string(id) + ".mbs", mbs);
        serve("assets/data/scene-" + std::to_string(id) + ".scn", scn);
    }

    // A resource put in the game data's cache under its ID, as if its reader had built it.
    template <class R>
    static std::shared_ptr<R> addResource(std::shared_ptr<R> resource) {
        // The ID is the key, so a second resource with the same ID takes the place of the first in
        // the map.
        Data::get().resources.map[resource->ID] = resource;
        return resource;
    }
    // Tiles of a tileset by tile ID; a null entry leaves a hole.
    struct TileSpec {
        // By default a tile has one frame and collision ID -1; SceneGameTest expects the collision
        // grid to be filled only from 0 upwards.
        std::int32_t collisionID = -1;
        std::vector<std::int32_t> durations = {100};
    };
    static std::shared_ptr<Tileset> addTileset(int id, const std::vector<std::optional<TileSpec>>& specs) {
        // The vector is handed to the tileset while still empty and filled afterwards through the
        // shared pointer, because each tile needs the tileset's address as its parent. That
        // address is a plain pointer and keeps nothing alive; the cache entry made at the end
        // does.
        auto tiles = std::make_shared<std::vector<TilePtr>>();
        auto tileset = std::make_shared<Tileset>(id, 0, "TS" + std::to_string(id), 4, 4, 16, 16, false, tiles);
        // The index is the tile ID, so a hole must still take its place: {spec, nullopt, spec}
        // gives tiles 0 and 2 with null at 1.
        for (std::size_t i = 0; i < specs.size(); ++i) {
            tiles->push_back(specs[i] ? std::make_shared<Tile>(static_cast<std::int32_t>(i), specs[i]->collisionID, "",
                                                               static_cast<std::int32_t>(i), specs[i]->durations,
                                                               nullptr, nullptr, tileset.get())
                                      : nullptr);
        }
        return addResource(tileset);
    }
    static std::shared_ptr<com::quorbel::models::actor::ActorType> addActorType(int id, int groupID) {
        auto type = std::make_shared<com::quorbel::models::actor::ActorType>(id, 0, "T" + std::to_string(id));
        // Set before the type goes into the cache, so nobody can look it up there without its
        // group.
        type->groupID = groupID;
        return addResource(type);
    }
};

}  // namespace scene_test
