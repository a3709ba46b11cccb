// The map test game's compiled assets read by the loader, as the boot reads a game: the index,
// every library in its order, then every map prepared. What the content build writes must load
// without a single error, since the first error puts the engine in its error state.
#include "MapsGameFixture.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using isotest::allErrors;

// Tests name this fixture.
class MapsGameLoad : public isotest::MapsGame {};

TEST_F(MapsGameLoad, EveryLibraryAndMapReadsWithoutAnError) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty()) << allErrors();

    auto maps = ResourceHandler::listMaps();
    std::sort(maps.begin(), maps.end());
    EXPECT_EQ(maps, (std::vector<std::string>{"MapA", "MapB", "Sprawl"}));
    auto a = ResourceHandler::getMapData("MapA");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 12);
    EXPECT_EQ(a->height, 12);
    EXPECT_EQ(a->depth, 2);
    EXPECT_EQ(a->sectors.size(), 2u);
    EXPECT_FALSE(a->mapExits.empty());
}

TEST_F(MapsGameLoad, EveryMapIsPreparedOnceWithoutAnError) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    ResourceHandler::startMapProcessing();
    int steps = 0;
    while (!ResourceHandler::processNextMap() && steps < 10) ++steps;
    EXPECT_EQ(steps, 3) << "one step a map";
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty()) << allErrors();
    for (const char* name : {"MapA", "MapB", "Sprawl"}) {
        auto m = ResourceHandler::getMapData(name);
        ASSERT_NE(m, nullptr) << name;
        std::size_t walls = 0;
        for (const auto& s : m->sectors) walls += s ? s->walls.size() : 0;
        EXPECT_GT(walls, 0u) << name;
    }
}

}  // namespace
