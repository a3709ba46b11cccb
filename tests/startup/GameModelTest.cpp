// The game model and the scene model, on the engine's test game and on record files made in the
// test. The atlas switching is tested with the rest of the game model (tests/scenes).
#include "com/quorbel/Data.h"
#include "com/quorbel/io/mbs/MbsScene.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/SceneLoadError.h"
#include "mbs/io/MbsWriter.h"
#include "platform/io/Files.h"
#include "StartupTestSupport.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

using com::quorbel::Data;
using com::quorbel::models::GameModel;
using com::quorbel::models::Scene;
using com::quorbel::models::SceneLoadError;
using platform::core::Dynamic;
using namespace com::quorbel::io::mbs;

namespace {

// Makes a built test game (<build>/testgames/<name>) the game directory while it lives, with a
// fresh game data loader and game model.
class TestGame {
public:
    // The initialiser list reads the current directory before the body replaces it, so the
    // destructor has the right one to put back. Make this object before anything is loaded, since
    // the game's files are looked up under the directory set here.
    explicit TestGame(const std::string& name) : previous(platform::io::Files::gameDirectory()) {
        platform::io::Files::setGameDirectory(std::string(ORVINT_TESTGAMES_DIR) + "/" + name);
    }
    // Runs on every way out of the test body, an early return from an ASSERT included, so the next
    // test does not inherit this directory.
    ~TestGame() {
        platform::io::Files::setGameDirectory(previous);
    }

private:
    std::filesystem::path previous;
};

// The game is read in two steps. GameModel::get() fills the atlases and attributes and leaves
// gameMbs null; loadScenes() then fills the scene map and leaves sceneListMbs null.
TEST(GameModel, ReadsTheTestGameAndDropsTheReadersItUsed) {
    TestGame game("engine");
    GameModel& model = GameModel::get();
    ASSERT_EQ(model.atlases.size(), 3u);
    for (int id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        // Asserted before at(), which would throw on a missing id and end the test without the
        // plain failure message.
        ASSERT_TRUE(model.atlases.count(id));
        const auto& atlas = *model.atlases.at(id);
        EXPECT_EQ(atlas.ID, id);
        EXPECT_FALSE(atlas.allScenes);
        EXPECT_FALSE(atlas.active);
        EXPECT_TRUE(atlas.members.empty());
    }
    EXPECT_EQ(model.gameAttributes.size(), 1u);
    EXPECT_TRUE(model.gameAttributes.get("HP").isInt());
    EXPECT_EQ(model.gameAttributes.get("HP").getInt(), 10);
    EXPECT_EQ(Data::get().gameMbs, nullptr);

    model.loadScenes();
    EXPECT_EQ(Data::get().sceneListMbs, nullptr);
    const std::pair<int, const char*> scenes[] = {
        {900, "Start"}, {901, "Small Tiles"}, {902, "Atlases 1 and 2"}, {903, "Atlases 2 and 3"}, {904, "Retained"}};
    // The equal count completes the check below: five different ids found in a map of five entries
    // leave no room for an unexpected scene.
    ASSERT_EQ(model.scenes.size(), std::size(scenes));
    for (const auto& [id, name] : scenes) {
        ASSERT_TRUE(model.scenes.count(id)) << id;
        EXPECT_EQ(model.scenes.at(id)->ID, id);
        EXPECT_EQ(model.scenes.at(id)->name, name);
        // Made unloaded.
        EXPECT_EQ(model.scenes.at(id)->layers, nullptr);
    }
    // Both readers are spent: a second model cannot be read from them, and says so.
    GameModel::resetStatics();
    EXPECT_THROW(GameModel::get(), platform::core::Error);
}

// Lists and maps come out as plain values, whole after the game file's reader is gone.
TEST(GameModel, NestedAttributesAtlasMembersAndGroupsOfTheFullGame) {
    TestGame game("full");
    GameModel& model = GameModel::get();
    ASSERT_EQ(Data::get().gameMbs, nullptr);
    const Dynamic& a = model.gameAttributes;
    EXPECT_EQ(a.get("Game").getString(), "BEX");
    EXPECT_EQ(a.get("Lives").getInt(), 3);
    EXPECT_DOUBLE_EQ(a.get("Speed").getFloat(), 1.25);
    EXPECT_TRUE(a.get("Debug").isBool());
    EXPECT_FALSE(a.get("Debug").getBool());
    const Dynamic items = a.get("Items");
    ASSERT_TRUE(items.isArray());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items.get(0).getString(), "key");
    EXPECT_EQ(items.get(1).getInt(), 2);
    EXPECT_DOUBLE_EQ(items.get(2).getFloat(), 0.5);
    const Dynamic stats = a.get("Stats");
    ASSERT_TRUE(stats.isMap());
    EXPECT_EQ(stats.get("hp").getInt(), 10);
    EXPECT_EQ(stats.get("name").getString(), "hero");
    ASSERT_TRUE(stats.get("nested").isMap());
    EXPECT_TRUE(stats.get("nested").get("deep").getBool());

    ASSERT_TRUE(model.atlases.count(1));
    // Atlas 1 is marked for all scenes and is already active once the model is read, while atlas 2
    // is not active. In the engine game no atlas has the mark, and none is active at this point.
    EXPECT_TRUE(model.atlases.at(1)->allScenes);
    EXPECT_TRUE(model.atlases.at(1)->active);
    EXPECT_EQ(model.atlases.at(1)->members.size(), 3u);
    EXPECT_EQ(model.atlases.at(1)->members[0], 10);
    EXPECT_EQ(model.atlases.at(1)->members[1], 20);
    ASSERT_TRUE(model.atlases.count(2));
    EXPECT_FALSE(model.atlases.at(2)->active);

    // Keyed by ID, the check does not depend on the order of the groups. A missing group yields an
    // empty name through operator[], so it fails the comparison instead of stopping the test.
    std::map<int, std::string> groups;
    for (const auto& g : model.groups) groups[g.ID] = g.name;
    EXPECT_EQ(groups[4], "Heroes");
    EXPECT_EQ(groups[5], "Walls");
}

TEST(SceneModel, LoadsEachSceneOfTheTestGame) {
    TestGame game("engine");
    GameModel::get().loadScenes();
    struct Case {
        int id;
        int width, height, tileWidth, tileHeight;
        bool retains;
        std::vector<std::int32_t> atlases;
    };
    // Scene 901 has a width that is no multiple of its tile width: 33 tiles of 3 make 99, leaving
    // 1 of the 100 over. The size must come back unrounded. Scene 904 is the one that retains
    // atlases, and it lists none.
    const Case cases[] = {
        {900, 480, 432, 16, 16, false, {}},
        {901, 100, 40, 3, 2, false, {}},
        {902, 480, 432, 32, 32, false, {1, 2}},
        {903, 480, 432, 32, 32, false, {2, 3}},
        {904, 480, 432, 32, 32, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A reference to the scene the model holds, so that load, unload and the second load all
        // act on the same object.
        Scene& scene = *GameModel::get().scenes.at(c.id);
        ASSERT_NO_THROW(scene.load());
        EXPECT_EQ(scene.sceneWidth, c.width);
        EXPECT_EQ(scene.sceneHeight, c.height);
        EXPECT_EQ(scene.tileWidth, c.tileWidth);
        EXPECT_EQ(scene.tileHeight, c.tileHeight);
        EXPECT_EQ(scene.gravityX, 0);
        EXPECT_EQ(scene.gravityY, 0);
        EXPECT_EQ(scene.retainsAtlases, c.retains);
        EXPECT_EQ(scene.atlases, c.atlases);
        // A loaded scene without layers has an empty container; null means not loaded. This has to
        // be an ASSERT because the next line dereferences the pointer.
        ASSERT_NE(scene.layers, nullptr);
        EXPECT_EQ(scene.layers->size(), 0u);
        EXPECT_NE(scene.actors, nullptr);
        EXPECT_NE(scene.behaviorValues, nullptr);

        scene.unload();
        EXPECT_EQ(scene.layers, nullptr);
        EXPECT_EQ(scene.colorBackground, nullptr);
        EXPECT_EQ(scene.actors, nullptr);
        EXPECT_EQ(scene.behaviorValues, nullptr);
        EXPECT_EQ(scene.animatedTiles, nullptr);
        EXPECT_TRUE(scene.joints.isNull());
        EXPECT_TRUE(scene.regions.isNull());
        EXPECT_TRUE(scene.terrainRegions.isNull());
        EXPECT_TRUE(scene.wireframes.isNull());
        // It stays in the model and loads again.
        ASSERT_NO_THROW(scene.load());
        EXPECT_NE(scene.layers, nullptr);
        EXPECT_EQ(scene.sceneWidth, c.width);
    }
}

// Builds a scene record in memory. The 64 by 48 size and the gravity of 9.5 are fixed, and the
// tests compare against them. Atlas ids are written even when retain is set, so a file can carry
// both and show which one the scene follows.
std::vector<uint8_t> sceneFile(int tileWidth, int tileHeight, bool retain, std::vector<int> atlases) {
    mbs::io::MbsWriter w(Typedefs::get());
    auto scene = w.create<MbsScene>();
    scene->setWidth(64);
    scene->setHeight(48);
    scene->setTileWidth(tileWidth);
    scene->setTileHeight(tileHeight);
    scene->setGravityY(9.5);
    scene->setRetainAtlases(retain);
    // The list is created with its length up front, so the loop must write exactly that many ids.
    auto& ids = scene->createAtlasMembers(static_cast<int>(atlases.size()));
    for (int id : atlases) ids.writeInt(id);
    w.setRoot(*scene);
    return w.getBytes();
}

// A well-formed file with the wrong root: a list of scene headers where a scene record is
// expected. It gets past any check that only asks whether the bytes are a record file.
std::vector<uint8_t> headerList() {
    mbs::io::MbsWriter w(Typedefs::get());
    auto list = w.createList<MbsSceneHeader>(1);
    list->getNextObject()->setId(7);
    w.setRoot(*list);
    return w.getBytes();
}

// The id is a path relative to the game directory, such as assets/data/scene-7.mbs. Its parent
// folders are made first; making them again for a second file does no harm.
void writeBytes(const startup_test::TempGameDir& dir, const std::string& id, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories((dir.path / id).parent_path());
    platform::io::Files::writeBytes(dir.path / id, bytes);
}

// Tile sizes of 0 or less are the layer set-up's to handle: the scene takes them as they are.
// Atlas ids are dropped when the scene keeps the atlases of the scene before.
TEST(SceneModel, TakesFilesGamedataRefuses) {
    startup_test::TempGameDir dir;
    writeBytes(dir, "assets/data/scene-7.mbs", sceneFile(0, -4, false, {5}));
    writeBytes(dir, "assets/data/scene-8.mbs", sceneFile(8, 8, true, {5, 6}));
    // A scene lists only the atlases the game model knows.
    GameModel::makeEmpty().atlases[5] = std::make_shared<com::quorbel::models::Atlas>(5, false, std::vector<std::int32_t>{});
    // Made directly instead of through loadScenes(), so the file is found from the scene's id
    // alone and no scene list is needed.
    Scene seven(7, "Seven");
    ASSERT_NO_THROW(seven.load());
    EXPECT_EQ(seven.tileWidth, 0);
    EXPECT_EQ(seven.tileHeight, -4);
    EXPECT_EQ(seven.sceneWidth, 64);
    EXPECT_DOUBLE_EQ(seven.gravityY, 9.5);
    EXPECT_EQ(seven.atlases, std::vector<std::int32_t>{5});
    Scene eight(8, "Eight");
    ASSERT_NO_THROW(eight.load());
    EXPECT_TRUE(eight.retainsAtlases);
    // Atlas 5 is known to the model and would be listed for a scene that does not retain, as scene
    // seven shows. The empty list therefore comes from the retain flag, not from unknown ids.
    EXPECT_TRUE(eight.atlases.empty());
}

// Four ways to fail, one per id: 1 has no file, 2 holds eight bytes that are no record file, 3 has
// a header list as its root, and 4 is a valid scene cut to half its length.
TEST(SceneModel, AMissingOrUnreadableFileNamesTheSceneAndTheFile) {
    startup_test::TempGameDir dir;
    writeBytes(dir, "assets/data/scene-2.mbs", {1, 2, 3, 4, 5, 6, 7, 8});
    writeBytes(dir, "assets/data/scene-3.mbs", headerList());
    auto valid = sceneFile(16, 16, false, {});
    valid.resize(valid.size() / 2);
    writeBytes(dir, "assets/data/scene-4.mbs", valid);
    for (int id : {1, 2, 3, 4}) {
        SCOPED_TRACE(id);
        Scene scene(id, "S");
        try {
            scene.load();
            ADD_FAILURE() << "loaded";
        } catch (const SceneLoadError& e) {
            const std::string what = e.what();
            EXPECT_EQ(e.sceneID, id);
            // With a start position of 0, rfind can match only at the very beginning, so a result
            // of 0 means the message starts with the file's name.
            EXPECT_EQ(what.rfind("assets/data/scene-" + std::to_string(id) + ".mbs: ", 0), 0u) << what;
            // The ids all have one digit, so the prefix for scene 1 is as long as the others, 25
            // characters. Anything longer means that a reason follows the name.
            EXPECT_GT(what.size(), std::string("assets/data/scene-1.mbs: ").size()) << what;
        }
        // A failed load must leave the scene looking unloaded, since null layers are the mark of
        // that state.
        EXPECT_EQ(scene.layers, nullptr);
    }
}

}  // namespace
