// Actor types: identity and their graphics, which are their sprite's, found in the game data.
#include "ActorsTestSupport.h"
#include "../support/TraceRecorder.h"
#include "com/quorbel/Data.h"

#include <gtest/gtest.h>

using actors_test::addAnim;
using actors_test::GameDir;
using actors_test::sheetId;
using com::quorbel::Data;
using com::quorbel::models::actor::ActorType;
using com::quorbel::models::actor::Sprite;

namespace {

// Sprite 20 with animations 1 and 2 on disk; types 30 and 31 share it, type 32 names the missing
// sprite 99 and type 33 names type 30, which is no sprite.
class ActorTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.writeSheet(sheetId(20, 1), 20, 10);
        dir.writeSheet(sheetId(20, 2), 20, 10);
        actors_test::writeGameData(dir, {20}, {{30, 20}, {31, 20}, {32, 99}, {33, 30}});
        sprite = std::dynamic_pointer_cast<Sprite>(Data::get().resources.get(20));
        ASSERT_NE(sprite, nullptr);
        a1 = addAnim(*sprite, 1, 2, 2, 1, 20, 10);
        a2 = addAnim(*sprite, 2, 2, 2, 1, 20, 10);
    }
    ActorType& type(int id) {
        auto t = std::dynamic_pointer_cast<ActorType>(Data::get().resources.get(id));
        if (!t) throw std::runtime_error("no type " + std::to_string(id));
        return *t;
    }
    GameDir dir;
    std::shared_ptr<Sprite> sprite;
    actors_test::AnimationPtr a1, a2;
};

}  // namespace

TEST(ActorTypeFields, ConstructorStoresWhatItIsGiven) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.linearDamping = 0.5f;
    ActorType t(30, 2, "Hero", 4, 20, {{"7", platform::core::Dynamic(1)}}, def, 1, true, false, false);
    EXPECT_EQ(t.toString(), "Hero");  // the name, not "30,Hero"
    EXPECT_EQ(t.sID, "30,Hero");
    EXPECT_EQ(t.atlasID, 2);
    EXPECT_EQ(t.groupID, 4);
    EXPECT_EQ(t.spriteID, 20);
    EXPECT_EQ(t.behaviorValues.count("7"), 1u);
    EXPECT_EQ(t.bodyDef.type, b2_staticBody);
    EXPECT_FLOAT_EQ(t.bodyDef.linearDamping, 0.5f);
    EXPECT_EQ(t.physicsMode, 1);
    EXPECT_TRUE(t.autoScale);
    EXPECT_FALSE(t.pausable);
    // A static body ignores gravity only when the reader says so: the type stores what it is given.
    EXPECT_FALSE(t.ignoreGravity);
}

TEST_F(ActorTypeTest, LoadAndUnloadForwardToTheSprite) {
    type(30).loadGraphics();
    EXPECT_TRUE(a1->graphicsLoaded && a2->graphicsLoaded);
    type(30).unloadGraphics();
    EXPECT_FALSE(a1->graphicsLoaded || a2->graphicsLoaded);
}

// Whatever the argument: the whole sprite, afresh.
TEST_F(ActorTypeTest, ReloadReloadsTheWholeSprite) {
    type(30).loadGraphics();
    const auto f1 = a1->frames[0], f2 = a2->frames[0];
    type(30).reloadGraphics(2);
    EXPECT_TRUE(a1->graphicsLoaded && a2->graphicsLoaded);
    EXPECT_NE(a1->frames[0], f1);
    EXPECT_NE(a2->frames[0], f2);
}

// Types share their sprite's frames: unloading one unloads what the other's actors show.
TEST_F(ActorTypeTest, TypesSharingASpriteShareItsGraphics) {
    type(30).loadGraphics();
    type(31).unloadGraphics();
    EXPECT_FALSE(a1->graphicsLoaded);
    type(31).loadGraphics();
    EXPECT_TRUE(a1->graphicsLoaded);
}

TEST_F(ActorTypeTest, MissingOrWrongSpriteLoadsNothingWithATrace) {
    struct Case {
        int type;
        std::string load, unload;
    } cases[] = {
        {32, "Actor type 32,T32 has no sprite 99 to load", "Actor type 32,T32 has no sprite 99 to unload"},
        {33, "Actor type 33,T33 has no sprite 30 to load", "Actor type 33,T33 has no sprite 30 to unload"},
    };
    for (const auto& c : cases) {
        testsupport::TraceRecorder trace;
        type(c.type).loadGraphics();
        type(c.type).unloadGraphics();
        type(c.type).reloadGraphics(-1);
        EXPECT_TRUE(trace.has(c.load)) << c.type;
        EXPECT_TRUE(trace.has(c.unload)) << c.type;
        EXPECT_FALSE(a1->graphicsLoaded);
    }
}
