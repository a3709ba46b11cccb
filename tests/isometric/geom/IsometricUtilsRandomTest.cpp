// IsometricUtils: the normal draws and their shared cached deviate, colour channels, distances
// between actors and points, the shared-sector tests and listener registration.
#include "isometric/geom/IsometricUtils.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/light/Wall.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Random.h"
#include "scripts/enginetest/IsoTestMap.h"
#include "../../support/StateReset.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::Random;
using U = IsometricUtils;

namespace {

Dynamic callByName(const char* name, DynamicArray args) {
    const auto* info = platform::core::ClassRegistry::find("IsometricUtils");
    EXPECT_NE(info, nullptr);
    return info ? info->callStatic(name, args) : Dynamic();
}

// One accepted pair of the polar method from the seeded source, and the next uniform after it.
struct PolarPair {
    double z, z2, nextUniform;
};
PolarPair polarPairFromSeed(std::uint64_t seed) {
    Random::seed(seed);
    double u, v, s;
    do {
        u = 2 * Random::next() - 1;
        v = 2 * Random::next() - 1;
        s = u * u + v * v;
    } while (!(s > 0 && s < 1));
    const double f = std::sqrt(-2 * std::log(s) / s);
    return {u * f, v * f, Random::next()};
}

// Puts the deviate z in the cache, so the next draw uses it.
void cacheDeviate(double z) {
    U::state().generated = true;
    U::state().z2 = z;
}

// ==== Random draws ====

TEST(IsometricUtilsRandom, BothDrawsShareOneCachedPair) {
    const PolarPair pair = polarPairFromSeed(7);
    Random::seed(7);
    EXPECT_DOUBLE_EQ(U::randomNormal(0, 1), pair.z);
    EXPECT_TRUE(U::state().generated);
    EXPECT_DOUBLE_EQ(U::state().last_z, pair.z);
    // The skewed draw finishes the pair without drawing a uniform.
    const double skewed = U::pnSkewRandomNormal(10, 2, 5);
    EXPECT_DOUBLE_EQ(skewed, 10 + pair.z2 * (pair.z2 > 0 ? 2 : 5));
    EXPECT_DOUBLE_EQ(U::state().last_z, pair.z2);
    EXPECT_FALSE(U::state().generated);
    EXPECT_DOUBLE_EQ(Random::next(), pair.nextUniform);
}

TEST(IsometricUtilsRandom, SpreadZeroGivesTheMeanAndKeepsTheDeviate) {
    Random::seed(11);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(U::randomNormal(4.5, 0), 4.5);
        EXPECT_NE(U::state().last_z, 0);
    }
}

TEST(IsometricUtilsRandom, SkewPicksTheSpreadByTheDeviateAlone) {
    struct Case {
        const char* what;
        double z, mean, positive, negative, shift, want;
    };
    const Case cases[] = {
        {"z < 0, shift + z > 0: still the negative spread", -0.5, 10, 2, 5, 1, 12.5},
        {"z > 0 with a negative shift", 0.5, 10, 2, 5, -1, 9},
        {"z = 0 takes the negative spread", 0, 10, 2, 5, 1, 15},
        {"no shift, z > 0", 1.5, 10, 2, 5, 0, 13},
        {"no shift, z < 0", -1, 10, 2, 5, 0, 5},
    };
    for (const auto& c : cases) {
        cacheDeviate(c.z);
        EXPECT_DOUBLE_EQ(U::pnSkewRandomNormal(c.mean, c.positive, c.negative, c.shift), c.want) << c.what;
        EXPECT_EQ(U::state().last_z, c.z) << c.what;
    }
    // By name, a null or missing shift counts 0.
    cacheDeviate(-0.5);
    EXPECT_DOUBLE_EQ(callByName("pnSkewRandomNormal", {10, 2, 5, Dynamic()}).numberOrZero(), 7.5);
    cacheDeviate(-0.5);
    EXPECT_DOUBLE_EQ(callByName("pnSkewRandomNormal", {10, 2, 5}).numberOrZero(), 7.5);
}

// ==== Colours ====

TEST(IsometricUtilsColours, ChannelsPackUnmaskedAndUnpackAsBytes) {
    EXPECT_EQ(U::getColorRGBA(255, 0, 0, 255), -65536);
    EXPECT_EQ(U::getAlpha(-65536), 255);
    EXPECT_EQ(U::getRed(-65536), 255);
    EXPECT_EQ(U::getGreen(-65536), 0);
    // An out-of-range component spills into the next channel.
    EXPECT_EQ(U::getColorRGBA(0, 0, 256, 0), 256);
    EXPECT_EQ(U::getGreen(256), 1);
    EXPECT_EQ(U::getBlue(256), 0);
    for (auto channel : {&U::getRed, &U::getGreen, &U::getBlue, &U::getAlpha}) EXPECT_EQ(channel(-1), 255);
    EXPECT_EQ(U::getColorRGBA(0x12, 0x34, 0x56, 0x78), 0x78123456);
}

// ==== Distances ====

std::shared_ptr<Actor> actorAt(double engineX, double engineY, double gridZ) {
    auto a = std::make_shared<Actor>();
    a->setXY(engineX, engineY);
    a->gridZ = gridZ;
    return a;
}

TEST(IsometricUtilsDistances, PointsAndStackedActors) {
    EXPECT_EQ(U::XYZDistanceBetweenPoints(0, 0, 0, 3, 4, 12), 13);
    // The same grid position on levels 0 and 2 of the stacked layout: two strips apart.
    auto low = actorAt(40, 8, 0);
    auto high = actorAt(40 + 2 * 320, 8, 32);
    EXPECT_EQ(U::XYDistanceBetweenActors(low, high), 0);
    EXPECT_EQ(U::XYZDistanceBetweenActors(low, high), 32);
    // The origin counts, the engine position to the nearest whole pixel.
    auto other = actorAt(43.4, 8, 0);
    other->ioriginY = 4;
    EXPECT_EQ(U::XYDistanceBetweenActors(low, other), 5);
}

TEST(IsometricUtilsDistances, AMissingActorTracesAndGivesZero) {
    testsupport::TraceRecorder trace;
    auto a = actorAt(0, 0, 0);
    EXPECT_EQ(U::XYDistanceBetweenActors(a, nullptr), 0);
    EXPECT_EQ(callByName("XYZDistanceBetweenActors", {Dynamic(), Dynamic(a)}).numberOrZero(), 0);
    // An object of another class is no actor.
    EXPECT_EQ(callByName("XYDistanceBetweenActors", {Dynamic(a), Dynamic(std::make_shared<Wall>())})
                  .numberOrZero(),
              0);
    EXPECT_EQ(trace.count("XYDistanceBetweenActors: null actor"), 2);
    EXPECT_EQ(trace.count("XYZDistanceBetweenActors: null actor"), 1);
}

// ==== Sector tests ====

TEST(IsometricUtilsSectors, SameSectorReadsTheSectorMapUpToTheLoadedMaximum) {
    DrawStack::setSectorArray(1, 2, 0, {3});
    DrawStack::setSectorArray(4, 4, 1, {1, 3});
    DrawStack::setSectorArray(5, 5, 0, {7});
    DrawStack::state().MAX_SECTOR_LOADED = 5;
    EXPECT_TRUE(U::sameSector(1, 2, 0, 4, 4, 1));
    EXPECT_FALSE(U::sameSector(1, 2, 0, 5, 5, 0));
    EXPECT_FALSE(U::sameSector(1, 2, 0, 9, 9, 9));  // a cell the map never marked
    EXPECT_FALSE(U::sameSector(-1, 2, 0, 1, 2, 0));
    DrawStack::setSectorArray(6, 6, 0, {7});
    EXPECT_FALSE(U::sameSector(5, 5, 0, 6, 6, 0));  // sector 7 lies above the loaded maximum
    DrawStack::state().MAX_SECTOR_LOADED = 7;
    EXPECT_TRUE(U::sameSector(5, 5, 0, 6, 6, 0));
    // Over a sector map nothing filled, no two cells share a sector.
    testsupport::resetAllStates();
    EXPECT_FALSE(U::sameSector(1, 2, 0, 1, 2, 0));
}

// Nothing in the game marks the sector map: the current map's own sectors answer, and marks
// made by name add to them.
TEST(IsometricUtilsSectors, SameSectorAnswersFromTheCurrentMapsSectors) {
    // Two levels of a sector 0 to the west and a sector 1 to the east; one cell of no sector.
    auto map = scripts::enginetest::IsoTestMap::build("Sectors", {{".0 .0 .1 .-", ".0 .1 .1 .1"},
                                                                   {"_0 _0 _1 _1", "_0 _1 _1 _1"}});
    auto& ds = DrawStack::state();
    ds.currentMap = map;
    ds.MAX_SECTOR_LOADED = 1;
    const struct {
        const char* what;
        std::int32_t a[3], b[3];
        bool same;
    } cases[] = {
        {"neighbours in the west room", {0, 0, 0}, {1, 0, 0}, true},
        {"across the rooms' border", {0, 1, 0}, {0, 2, 0}, false},
        {"the east room on two levels", {1, 1, 0}, {0, 3, 1}, true},
        {"a cell of no sector", {0, 3, 0}, {0, 3, 0}, false},
        {"a cell outside the map", {0, 0, 0}, {0, 9, 0}, false},
        {"a negative row", {-1, 0, 0}, {0, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U::sameSector(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]), c.same) << c.what;
    // A mark joins a cell of no sector to the east room.
    DrawStack::setSectorArray(0, 3, 0, {1});
    EXPECT_TRUE(U::sameSector(0, 3, 0, 1, 3, 0));
    EXPECT_FALSE(U::sameSector(0, 3, 0, 0, 0, 0));
    // Sectors above the loaded maximum are not looked at.
    ds.MAX_SECTOR_LOADED = 0;
    EXPECT_FALSE(U::sameSector(1, 1, 0, 0, 3, 1));
    EXPECT_TRUE(U::sameSector(0, 0, 0, 1, 0, 0));
}

TEST(IsometricUtilsSectors, SameSectorAsComparesTheSectorLists) {
    struct Case {
        const char* what;
        std::optional<std::vector<std::int32_t>> a, b;
        bool same;
    };
    const Case cases[] = {
        {"empty and [3]", std::vector<std::int32_t>{}, std::vector<std::int32_t>{3}, false},
        {"[1, 3] and [3]", std::vector<std::int32_t>{1, 3}, std::vector<std::int32_t>{3}, true},
        {"[3] and [1, 3]", std::vector<std::int32_t>{3}, std::vector<std::int32_t>{1, 3}, true},
        {"[1] and [2]", std::vector<std::int32_t>{1}, std::vector<std::int32_t>{2}, false},
        {"null list first", std::nullopt, std::vector<std::int32_t>{3}, false},
        {"null list second", std::vector<std::int32_t>{3}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        auto a = std::make_shared<Actor>(), b = std::make_shared<Actor>();
        a->sectorData = c.a;
        b->sectorData = c.b;
        EXPECT_EQ(U::sameSectorAs(a, b), c.same) << c.what;
    }
    testsupport::TraceRecorder trace;
    EXPECT_FALSE(U::sameSectorAs(nullptr, std::make_shared<Actor>()));
    EXPECT_EQ(trace.count("sameSectorAs: null actor"), 1);
}

// ==== Listener registration ====

TEST(IsometricUtilsListeners, AddedListenersJoinTheActorsLists) {
    auto a = std::make_shared<Actor>();
    int killed = 0;
    const Dynamic onKill = Dynamic::function([&](DynamicArray&) {
        ++killed;
        return Dynamic();
    });
    U::addWhenKilledListener(a, onKill);
    callByName("addWhenKilledListener", {Dynamic(a), onKill});
    ASSERT_TRUE(a->whenKilledListeners.isArray());
    EXPECT_EQ(a->whenKilledListeners.getArray()->size(), 2u);

    U::addCollisionListener(a, onKill);
    U::addCollisionListener(a, onKill);
    EXPECT_EQ(a->collisionListeners.getArray()->size(), 2u);
    EXPECT_EQ(a->collisionListenerCount, 2);
}

TEST(IsometricUtilsListeners, AMissingOrDestroyedActorTakesNothing) {
    testsupport::TraceRecorder trace;
    const Dynamic fn = Dynamic::function([](DynamicArray&) { return Dynamic(); });
    U::addWhenKilledListener(nullptr, fn);
    callByName("addCollisionListener", {Dynamic(), fn});
    EXPECT_EQ(trace.count("addWhenKilledListener: null actor"), 1);
    EXPECT_EQ(trace.count("addCollisionListener: null actor"), 1);
    // A destroyed actor's lists are gone: nothing to join, nothing counted.
    auto gone = std::make_shared<Actor>();
    gone->whenKilledListeners = Dynamic();
    gone->collisionListeners = Dynamic();
    U::addWhenKilledListener(gone, fn);
    U::addCollisionListener(gone, fn);
    EXPECT_TRUE(gone->whenKilledListeners.isNull());
    EXPECT_EQ(gone->collisionListenerCount, 0);
}

}  // namespace
