// The source form round-trips: content read from the fixture, written back as sources by the
// dump's writer and read again, is the same content.
#include "Build.h"
#include "ContentFixture.h"
#include "Fields.h"
#include "SourceWriter.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

using namespace contenttest;

namespace {

gamedata::Content rewrite(const gamedata::Content& c, const Scratch& dir) {
    for (auto& [path, text] : gamedata::writeSources(c)) writeFile(dir / path, text);
    return gamedata::loadContent(dir.path().string());
}

}  // namespace

TEST(SourceRoundTrip, EveryKindOfObjectSurvivesWritingAndReading) {
    gamedata::Content original = gamedata::loadContent(fixtureDir());
    Scratch dir;
    gamedata::Content again = rewrite(original, dir);
    // Compare part by part first, so that a failure names the kind of object.
    EXPECT_EQ(original.config, again.config);
    EXPECT_EQ(original.preload, again.preload);
    EXPECT_EQ(original.game, again.game);
    EXPECT_EQ(original.behaviors, again.behaviors);
    EXPECT_EQ(original.sprites, again.sprites);
    EXPECT_EQ(original.actorTypes, again.actorTypes);
    EXPECT_EQ(original.tilesets, again.tilesets);
    EXPECT_EQ(original.backgrounds, again.backgrounds);
    EXPECT_EQ(original.fonts, again.fonts);
    EXPECT_EQ(original.defaultFont, again.defaultFont);
    EXPECT_EQ(original.sounds, again.sounds);
    EXPECT_EQ(original.files, again.files);
    ASSERT_EQ(original.scenes.size(), again.scenes.size());
    for (size_t k = 0; k < original.scenes.size(); ++k) EXPECT_EQ(original.scenes[k], again.scenes[k]) << k;
    EXPECT_TRUE(original == again);
}

TEST(SourceRoundTrip, WrittenSourcesAreAFixedPoint) {
    gamedata::Content original = gamedata::loadContent(fixtureDir());
    Scratch a, b;
    gamedata::Content once = rewrite(original, a);
    rewrite(once, b);
    EXPECT_EQ(snapshot(a.path()), snapshot(b.path()));
}

TEST(SourceRoundTrip, TheGamesOwnContentRoundTrips) {
    gamedata::Content original = gamedata::loadContent(std::string(ORVINT_SOURCE_DIR) + "/content");
    Scratch dir;
    EXPECT_TRUE(original == rewrite(original, dir));
}
