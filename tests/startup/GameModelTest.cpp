// The game model, the scene model and the game data's atlases, on the engine's test game and on
// record files made in the test.
#include "com/quorbel/Data.h"
#include "com/quorbel/io/mbs/MbsActorType.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsScene.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/MbsSprite.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsWriter.h"
#include "platform/io/Files.h"
#include "StartupTestSupport.h"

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
    explicit TestGame(const std::string& name) : previous(platform::io::Files::gameDirectory()) {
        platform::io::Files::setGameDirectory(std::string(ORVINT_TESTGAMES_DIR) + "/" + name);
        Data::resetStatics();
        GameModel::resetStatics();
    }
    ~TestGame() {
        GameModel::resetStatics();
        Data::resetStatics();
        platform::io::Files::setGameDirectory(previous);
    }

private:
    std::filesystem::path previous;
};

TEST(GameModel, ReadsTheTestGameAndDropsTheReadersItUsed) {
    TestGame game("engine");
    GameModel& model = GameModel::get();
    ASSERT_EQ(model.atlases.size(), 3u);
    for (int id : {1, 2, 3}) {
        SCOPED_TRACE(id);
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
    EXPECT_TRUE(model.atlases.at(1)->allScenes);
    EXPECT_TRUE(model.atlases.at(1)->active);
    EXPECT_EQ(model.atlases.at(1)->members.size(), 3u);
    EXPECT_EQ(model.atlases.at(1)->members[0], 10);
    EXPECT_EQ(model.atlases.at(1)->members[1], 20);
    ASSERT_TRUE(model.atlases.count(2));
    EXPECT_FALSE(model.atlases.at(2)->active);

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
    const Case cases[] = {
        {900, 480, 432, 16, 16, false, {}},
        {901, 100, 40, 3, 2, false, {}},
        {902, 480, 432, 32, 32, false, {1, 2}},
        {903, 480, 432, 32, 32, false, {2, 3}},
        {904, 480, 432, 32, 32, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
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

std::vector<uint8_t> sceneFile(int tileWidth, int tileHeight, bool retain, std::vector<int> atlases) {
    mbs::io::MbsWriter w(Typedefs::get());
    auto scene = w.create<MbsScene>();
    scene->setWidth(64);
    scene->setHeight(48);
    scene->setTileWidth(tileWidth);
    scene->setTileHeight(tileHeight);
    scene->setGravityY(9.5);
    scene->setRetainAtlases(retain);
    auto& ids = scene->createAtlasMembers(static_cast<int>(atlases.size()));
    for (int id : atlases) ids.writeInt(id);
    w.setRoot(*scene);
    return w.getBytes();
}

std::vector<uint8_t> headerList() {
    mbs::io::MbsWriter w(Typedefs::get());
    auto list = w.createList<MbsSceneHeader>(1);
    list->getNextObject()->setId(7);
    w.setRoot(*list);
    return w.getBytes();
}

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
    EXPECT_TRUE(eight.atlases.empty());
}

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
            EXPECT_EQ(what.rfind("assets/data/scene-" + std::to_string(id) + ".mbs: ", 0), 0u) << what;
            EXPECT_GT(what.size(), std::string("assets/data/scene-1.mbs: ").size()) << what;
        }
        EXPECT_EQ(scene.layers, nullptr);
    }
}

// ---- Atlases ----

// Records what the loader asks of each built resource's graphics.
struct GraphicsLog {
    std::vector<std::string> calls;
};

template <class Base>
class Probe : public Base {
public:
    // Actor types take the atlas before the name, the resource base after it.
    Probe(int id, int atlas, const std::string& name, GraphicsLog* log)
        requires std::is_same_v<Base, com::quorbel::models::Resource>
        : Base(id, name, atlas), log(log) {}
    Probe(int id, int atlas, const std::string& name, GraphicsLog* log) : Base(id, atlas, name), log(log) {}
    void loadGraphics() override { log->calls.push_back("load " + std::to_string(this->ID)); }
    void unloadGraphics() override { log->calls.push_back("unload " + std::to_string(this->ID)); }
    void reloadGraphics(int frame) override {
        log->calls.push_back("reload " + std::to_string(this->ID) + " " + std::to_string(frame));
    }
    GraphicsLog* log;
};

class ProbeReader : public com::quorbel::io::AbstractReader {
public:
    explicit ProbeReader(GraphicsLog* log) : log(log) {}
    bool accepts(const std::string& name) const override { return name == "MbsActorType" || name == "MbsSprite"; }
    com::quorbel::models::ResourcePtr read(mbs::core::MbsObject& record) override {
        auto& r = static_cast<MbsResource&>(record);
        if (record.getMbsType()->getName() == "MbsActorType") {
            return std::make_shared<Probe<com::quorbel::models::actor::ActorType>>(r.getId(), r.getAtlasID(), r.getName(), log);
        }
        return std::make_shared<Probe<com::quorbel::models::Resource>>(r.getId(), r.getAtlasID(), r.getName(), log);
    }
    GraphicsLog* log;
};

// Atlas 1: sprites 10 and 11 and the missing id 99; atlas 2 (every scene): sprite 12 and actor
// type 13; atlas 3: sprite 14.
class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        Data::resetStatics();
        GameModel::resetStatics();
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto g = w.create<MbsGame>();
            auto& atlases = g->createAtlases(3);
            const std::tuple<int, bool, std::vector<int>> defs[] = {{1, false, {10, 11, 99}}, {2, true, {12, 13}}, {3, false, {14}}};
            for (const auto& [id, all, members] : defs) {
                auto* a = atlases.getNextObject();
                a->setId(id);
                a->setAllScenes(all);
                auto& m = a->createMembers(static_cast<int>(members.size()));
                for (int member : members) m.writeInt(member);
            }
            w.setRoot(*g);
            writeBytes(dir, Data::GAME_FILE, w.getBytes());
        }
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto list = w.createList<mbs::io::MbsDynamicList>(5);
            const std::pair<int, int> sprites[] = {{10, 1}, {11, 1}, {12, 2}, {14, 3}};
            for (const auto& [id, atlas] : sprites) {
                auto s = w.create<MbsSprite>();
                s->setId(id), s->setAtlasID(atlas), s->setName("S" + std::to_string(id));
                list->writeObject(*s);
            }
            auto type = w.create<MbsActorType>();
            type->setId(13), type->setAtlasID(2), type->setName("T13");
            list->writeObject(*type);
            w.setRoot(*list);
            writeBytes(dir, Data::RESOURCES_FILE, w.getBytes());
        }
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto list = w.createList<MbsSceneHeader>(0);
            w.setRoot(*list);
            writeBytes(dir, Data::SCENES_FILE, w.getBytes());
        }
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto list = w.createList<MbsSnippetDef>(0);
            w.setRoot(*list);
            writeBytes(dir, Data::BEHAVIORS_FILE, w.getBytes());
        }
        Data::state().readerFactory = [this] {
            return std::vector<std::shared_ptr<com::quorbel::io::AbstractReader>>{std::make_shared<ProbeReader>(&log)};
        };
    }
    void TearDown() override {
        GameModel::resetStatics();
        Data::resetStatics();
        Data::state().readerFactory = {};
    }
    startup_test::TempGameDir dir;
    GraphicsLog log;
};

TEST_F(AtlasTest, LoadAndUnloadSwitchTheAtlasOnceAndBuildTheMembers) {
    Data& data = Data::get();
    auto& atlas = *GameModel::get().atlases.at(1);
    startup_test::TraceRecorder trace;
    data.loadAtlas(1);
    EXPECT_TRUE(atlas.active);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"load 10", "load 11"}));
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_EQ(trace.lines.front(), "Load Atlas: 1");
    EXPECT_TRUE(trace.has("Error: resource with id 99 doesn't exist."));

    // Already active: the line alone.
    log.calls.clear();
    trace.lines.clear();
    data.loadAtlas(1);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Load Atlas: 1"});

    trace.lines.clear();
    data.unloadAtlas(1);
    EXPECT_FALSE(atlas.active);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"unload 10", "unload 11"}));
    EXPECT_EQ(trace.lines.front(), "Unload Atlas: 1");

    log.calls.clear();
    trace.lines.clear();
    data.unloadAtlas(1);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Unload Atlas: 1"});

    // An atlas the game lacks: the line alone.
    trace.lines.clear();
    data.loadAtlas(42);
    data.unloadAtlas(42);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"Load Atlas: 42", "Unload Atlas: 42"}));
}

// A member never built is built to be unloaded.
TEST_F(AtlasTest, UnloadingAnAtlasActiveFromTheStartBuildsItsMembers) {
    Data& data = Data::get();
    data.unloadAtlas(2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"unload 12", "unload 13"}));
    EXPECT_FALSE(GameModel::get().atlases.at(2)->active);
}

// Only built resources of active atlases reload, all frames; actor types never.
TEST_F(AtlasTest, ReloadScaledResourcesTouchesBuiltImagesOfActiveAtlases) {
    Data& data = Data::get();
    for (int id : {10, 12, 13, 14}) ASSERT_NE(data.resources.get(id), nullptr) << id;
    EXPECT_FALSE(data.resources.get(10)->isAtlasActive());
    EXPECT_TRUE(data.resources.get(12)->isAtlasActive());
    data.reloadScaledResources();
    EXPECT_EQ(log.calls, std::vector<std::string>{"reload 12 -1"});

    log.calls.clear();
    data.loadAtlas(1);
    log.calls.clear();
    data.reloadScaledResources();
    // Ascending id; 11 is built by the atlas load.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"reload 10 -1", "reload 11 -1", "reload 12 -1"}));
}

TEST_F(AtlasTest, AResourceOfAnAtlasTheGameLacksIsNotActive) {
    com::quorbel::models::Resource orphan(1, "Orphan", 77);
    EXPECT_FALSE(orphan.isAtlasActive());
}

}  // namespace
