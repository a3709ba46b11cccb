// Non-player character types: the defaults before the reader fills them, the registry in order of
// creation with a second type of a known name appended, the exact lookup, and MD01.
#include "isometric/character/MobileIndexData.h"
#include "../assets/AssetReaderFixture.h"

#include <gtest/gtest.h>

namespace {

using assettest::AssetReaders;
using Strings = std::vector<std::string>;

// Makes character types through MobileIndexData::create, which takes a name and the name of a
// template, and checks the new entry, the registry and the lookup. The AssetReaders fixture
// supplies the templates in `types` and the collected error strings. The tests share one static
// registry, and the exact sizes they expect hold only if each test starts with it empty.
TEST_F(AssetReaders, ANewTypeHasTheDefaults) {
    auto k = MobileIndexData::create("Grunt", "Guard");
    EXPECT_EQ(k->name, "Grunt");
    EXPECT_EQ(k->displayName, "Grunt");
    EXPECT_EQ(k->template_, types[0]);
    EXPECT_EQ(k->maxHP, 20);
    EXPECT_EQ(k->maxEN, 20);
    EXPECT_EQ(k->armor, 2);
    EXPECT_EQ(k->walk_speed, 0.375);
    EXPECT_EQ(k->angle_hfov, 80);
    EXPECT_EQ(k->angle_vfov, 60);
    EXPECT_EQ(k->stunResist, 3.0);
    EXPECT_EQ(k->hearingRange, 2.0);
    EXPECT_EQ(k->soundDelay, 500);
    EXPECT_EQ(k->level, 1);
    EXPECT_EQ(k->difficulty, 0);
    EXPECT_EQ(k->defaultstate, "idle");
    EXPECT_EQ(k->defaultdir, 1);
    EXPECT_TRUE(k->gravity);
    EXPECT_TRUE(k->movable);
    EXPECT_FALSE(k->shooter);
    EXPECT_FALSE(k->flag_sector_guard);
    EXPECT_EQ(k->soundMap.size(), 0u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(AssetReaders, TheRegistryKeepsEveryTypeAndTheLookupFindsTheFirstOfAName) {
    auto a = MobileIndexData::create("Grunt", "Guard");
    auto b = MobileIndexData::create("Grunt", "Bolt");
    auto c = MobileIndexData::create("", "Item");
    const auto& registry = MobileIndexData::state().registry;
    ASSERT_EQ(registry.size(), 3u);
    EXPECT_EQ(registry[1], b);
    // "Grunt" was created twice and both entries stay registered, but the lookup answers with the
    // earlier one, `a`.
    EXPECT_EQ(MobileIndexData::getMobileIndexData("Grunt"), a);
    EXPECT_EQ(MobileIndexData::getMobileIndexData("grunt"), nullptr);
    EXPECT_EQ(MobileIndexData::getMobileIndexData("Eye"), nullptr);
    // An empty name is an ordinary key here: it finds the type created with "", not a null result.
    EXPECT_EQ(MobileIndexData::getMobileIndexData(""), c);
    EXPECT_TRUE(errors().empty());
}

TEST_F(AssetReaders, ATypeWithoutItsTemplateIsReportedAndNotRegistered) {
    auto k = MobileIndexData::create("Ghost", "Nobody");
    EXPECT_EQ(errors(), Strings{"MD01: MobIndexData Ghost cannot find template \"Nobody\""});
    EXPECT_EQ(k->template_, nullptr);
    // The failed type comes back as an object without the name it was asked for, so a caller has
    // to look at the template or the errors to tell.
    EXPECT_EQ(k->name, "");
    EXPECT_TRUE(MobileIndexData::state().registry.empty());
    EXPECT_EQ(MobileIndexData::getMobileIndexData("Ghost"), nullptr);
    // The returned object's name is empty, so this shows that it did not slip into the registry
    // under "".
    EXPECT_EQ(MobileIndexData::getMobileIndexData(""), nullptr);
}

}  // namespace
