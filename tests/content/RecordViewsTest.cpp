// The engine's own record reader and views read what the content build wrote.
#include "Build.h"
#include "ContentFixture.h"

#include "com/quorbel/io/mbs/MbsActorType.h"
#include "com/quorbel/io/mbs/MbsAttributeDef.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsImageBackground.h"
#include "com/quorbel/io/mbs/MbsInteractiveLayer.h"
#include "com/quorbel/io/mbs/MbsMapElement.h"
#include "com/quorbel/io/mbs/MbsResource.h"
#include "com/quorbel/io/mbs/MbsScene.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/MbsSprite.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsReader.h"

#include <gtest/gtest.h>

using namespace contenttest;
using namespace com::quorbel::io::mbs;

namespace {

// Checks that the record files of one content build can be read through the engine's views. The
// suite builds the fixture game once into a shared scratch folder; a test then opens a file with
// open, takes its top object with root, and walks the lists inside. Lists are read through a
// moving position, so the order of the calls decides which element is checked.
class RecordViews : public ::testing::Test {
protected:
    // Runs once before the suite's tests, which only read the built files and so can share them in
    // any order.
    static void SetUpTestSuite() {
        scratch_ = new Scratch;
        gamedata::build(fixtureDir(), (scratch_->path() / "game").string());
    }
    static void TearDownTestSuite() { delete scratch_; }

    // A reader over one record file, as the engine's data loader makes it.
    std::shared_ptr<::mbs::io::MbsReader> open(const std::string& name) {
        auto r = std::make_shared<::mbs::io::MbsReader>(Typedefs::get(), false, true);
        std::string bytes = readFile(scratch_->path() / "game/assets/data" / name);
        // The file's chars are copied into unsigned bytes, the form in which readData is given
        // them.
        r->readData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return r;
    }
    // The tests keep the reader in a local variable while they use the view, and assert that the
    // pointer is set before following it.
    template <class T>
    static std::shared_ptr<T> root(::mbs::io::MbsReader& r) {
        return r.getRoot().getObjectAs<T>();
    }
    // Static because GoogleTest makes a new fixture object for each test, while the build has to
    // outlast them.
    static Scratch* scratch_;
};

Scratch* RecordViews::scratch_ = nullptr;

}  // namespace

TEST_F(RecordViews, GameSettings) {
    auto r = open("game.mbs");
    auto game = root<MbsGame>(*r);
    ASSERT_TRUE(game);
    auto& groups = game->getGroups();
    ASSERT_EQ(groups.length(), 2);
    EXPECT_EQ(groups.getNextObject()->getName(), "Heroes");
    auto& pairs = game->getCgroups();
    ASSERT_EQ(pairs.length(), 2);
    // Reads past the first pair, so the next call yields the second, which joins group 4 with
    // group 1.
    pairs.getNextObject();
    MbsCollisionPair* second = pairs.getNextObject();
    EXPECT_EQ(second->getGroup1(), 4);
    EXPECT_EQ(second->getGroup2(), 1);   // "Terrain", built in
    auto& atlases = game->getAtlases();
    ASSERT_EQ(atlases.length(), 2);
    MbsAtlas* main = atlases.getNextObject();
    EXPECT_TRUE(main->getAllScenes());
    auto& members = main->getMembers();
    ASSERT_EQ(members.length(), 3);
    // Each readInt moves on by one member, so these lines check the order 10, 20, 30 as well as
    // the values.
    EXPECT_EQ(members.readInt(), 10);
    EXPECT_EQ(members.readInt(), 20);
    EXPECT_EQ(members.readInt(), 30);
    auto& formats = game->getAutotileFormats();
    ASSERT_EQ(formats.length(), 1);
    EXPECT_EQ(formats.getNextObject()->getFlags().length(), 256);
    auto& attrs = game->getGameAttributes();
    EXPECT_EQ(attrs.length(), 6);
}

TEST_F(RecordViews, SceneListAndScene) {
    auto r = open("scenes.mbs");
    auto list = root<::mbs::io::MbsList>(*r);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->length(), 2);
    // static_cast checks nothing at run time, so this rests on scenes.mbs listing MbsSceneHeader
    // records.
    auto* first = static_cast<MbsSceneHeader*>(list->getNextObject());
    EXPECT_EQ(first->getId(), 1);
    EXPECT_EQ(first->getName(), "Start");

    auto sr = open("scene-1.mbs");
    auto scene = root<MbsScene>(*sr);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getWidth(), 64);
    EXPECT_EQ(scene->getTileWidth(), 16);
    EXPECT_EQ(scene->getDepth(), 2);
    // Compared as floats, within four units in the last place, because 9.8 has no exact binary
    // form.
    EXPECT_FLOAT_EQ(static_cast<float>(scene->getGravityY()), 9.8f);
    EXPECT_EQ(scene->getEventSnippetID(), 9);
    EXPECT_EQ(scene->getActorInstances().length(), 3);
    auto& layers = scene->getLayers();
    ASSERT_EQ(layers.length(), 4);
    layers.readObject();   // the gradient
    auto image = layers.readObject().getObjectAs<::mbs::core::MbsObject>();
    // dynamic_cast gives null for another layer type, so the assertion below also proves the
    // second layer's kind. The image pointer shares ownership of the object and must outlive bg.
    auto* bg = dynamic_cast<MbsImageBackground*>(image.get());
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->getResourceID(), 40);
    EXPECT_EQ(bg->getOpacity(), 50);
    EXPECT_EQ(bg->getBlendmode(), "multiply");
    auto tiles = layers.readObject().getObjectAs<::mbs::core::MbsObject>();
    EXPECT_TRUE(dynamic_cast<MbsInteractiveLayer*>(tiles.get()));
    EXPECT_EQ(scene->getRegions().length(), 2);
    EXPECT_EQ(scene->getTerrainRegions().length(), 1);
    EXPECT_EQ(scene->getJoints().length(), 3);
    EXPECT_EQ(scene->getSnippets().length(), 1);
}

TEST_F(RecordViews, ResourcesAndBehaviours) {
    auto r = open("resources.mbs");
    auto list = root<::mbs::io::MbsDynamicList>(*r);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->length(), 11);
    auto firstValue = list->readObject();
    auto sprite = firstValue.getObjectAs<MbsSprite>();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getId(), 10);
    EXPECT_EQ(sprite->getDefaultAnimation(), 3);
    auto& anims = sprite->getAnimations();
    ASSERT_EQ(anims.length(), 2);
    // Skips the first animation; the second has 3 frames and must have 3 durations to match.
    anims.getNextObject();
    MbsAnimation* walk = anims.getNextObject();
    EXPECT_EQ(walk->getNumFrames(), 3);
    EXPECT_EQ(walk->getWidth(), 32);
    EXPECT_EQ(walk->getDurations().length(), 3);

    auto br = open("behaviors.mbs");
    auto defs = root<::mbs::io::MbsList>(*br);
    ASSERT_TRUE(defs);
    ASSERT_EQ(defs->length(), 3);
    auto* hud = static_cast<MbsSnippetDef*>(defs->getNextObject());
    EXPECT_EQ(hud->getId(), 319);
    EXPECT_EQ(hud->getClassname(), "scripts.Design_319_319_HUDBehavior");
    EXPECT_EQ(hud->getAttributes().length(), 6);
}
