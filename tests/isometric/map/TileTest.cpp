// Tile declarations and tilesets: the type tests, the name look-ups of the setters with their
// reports (TI00..TI09), the "omit" keyword, the stairs direction and segment, the plane images,
// and the tileset's look-up by id (TS01).
#include "../actor/IsoActorFixture.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/map/MetaActor.h"
#include "isometric/character/Mobile.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Tile.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/Tileset.h"
#include "isometric/world/VObjectData.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using isotest::errorCodes;
using isotest::lastError;

namespace {

// Each test starts with an empty error list and a registry of just two planes, so any name other
// than "brick" or "stone" is a miss. The tile's ID, 7, appears in the expected messages.
struct TileTest : ::testing::Test {
    TileTest() {
        DrawStack::resetErrors();
        brick = std::make_shared<TilePlane>("brick", 1, TilePlane::MODEL_VG);
        stone = std::make_shared<TilePlane>("stone", 1, TilePlane::MODEL_VG);
        ResourceHandler::state().tileplanes = {brick, stone};
    }
    std::shared_ptr<TilePlane> brick;
    std::shared_ptr<TilePlane> stone;
    Tile tile{7};
};

TEST_F(TileTest, TypeTests) {
    for (int st : {8, 9}) {
        tile.setStructureType(st);
        EXPECT_TRUE(tile.isWindow()) << st;
    }
    // 7 and 10 are the direct neighbours of the window types 8 and 9.
    for (int st : {0, 7, 10, 16}) {
        tile.setStructureType(st);
        EXPECT_FALSE(tile.isWindow()) << st;
    }
    for (int tt : {0, 1}) {
        tile.tileType = tt;
        EXPECT_TRUE(tile.makesGraphNode()) << tt;
    }
    // Only types 0 and 1 make a graph node. The negative value shows that the test is not a plain
    // upper bound.
    for (int tt : {-1, 2, 3, 4, 5}) {
        tile.tileType = tt;
        EXPECT_FALSE(tile.makesGraphNode()) << tt;
    }
    tile.makeVtile();
    EXPECT_EQ(tile.tileType, Tile::TILE_TYPE_VTILE);
    tile.makeTile();
    EXPECT_EQ(tile.tileType, Tile::TILE_TYPE_TILE);
}

TEST_F(TileTest, EachPlaneSetterLooksTheNameUpAndKeepsItsFieldOnAMiss) {
    using Setter = void (Tile::*)(const std::string&);
    // Pairs each setter with the field it fills and its code through member pointers, so one loop
    // covers all six and a setter writing to the wrong field fails.
    struct Case {
        Setter set;
        std::shared_ptr<TilePlane> Tile::*field;
        const char* code;
    } cases[] = {
        {&Tile::setXYPlane, &Tile::xyPlane, "TI02"},   {&Tile::setXZPlane, &Tile::xzPlane, "TI03"},
        {&Tile::setYZPlane, &Tile::yzPlane, "TI04"},   {&Tile::setXY2Plane, &Tile::xy2Plane, "TI05"},
        {&Tile::setXZ2Plane, &Tile::xz2Plane, "TI06"}, {&Tile::setYZ2Plane, &Tile::yz2Plane, "TI07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        DrawStack::resetErrors();
        Tile t(3);
        (t.*c.set)("brick");
        EXPECT_EQ(t.*c.field, brick);
        (t.*c.set)("marble");
        // A miss leaves the plane from the earlier call in place.
        EXPECT_EQ(t.*c.field, brick);
        // Exactly one code also shows that the successful look-up of "brick" reported nothing.
        EXPECT_EQ(errorCodes(), std::vector<std::string>{c.code});
        EXPECT_EQ(lastError(), std::string(c.code) + ": No tile plane with name \"marble\".");
        (t.*c.set)("stone");
        EXPECT_EQ(t.*c.field, stone);
    }
}

TEST_F(TileTest, OmitClearsAVisiblePlaneButIsAPlainNameForTheBackPlanes) {
    tile.setXYPlane("brick");
    // A plane was set first, so this shows that the keyword clears it as well as raising the flag.
    tile.setXYPlane("omit");
    EXPECT_EQ(tile.xyPlane, nullptr);
    EXPECT_TRUE(tile.xyPlaneOmit);
    EXPECT_TRUE(errorCodes().empty());
    // A later plane is set; the omit flag stays.
    tile.setXYPlane("stone");
    EXPECT_EQ(tile.xyPlane, stone);
    // The flag can therefore be true while a plane is present, and code reading the tile must not
    // take one as ruling out the other.
    EXPECT_TRUE(tile.xyPlaneOmit);

    tile.setXZPlane("omit");
    tile.setYZPlane("omit");
    EXPECT_TRUE(tile.xzPlaneOmit && tile.yzPlaneOmit);
    // Case-sensitive and whole: "Omit" is a name.
    tile.setYZPlane("Omit");
    // Only "Omit" was looked up and missed. The earlier "omit" calls left no report.
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"TI04"});

    DrawStack::resetErrors();
    // The second planes do not know the keyword: it goes through the normal look-up, misses, and
    // leaves the flag false.
    tile.setXY2Plane("omit");
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"TI05"});
    EXPECT_EQ(lastError(), "TI05: No tile plane with name \"omit\".");
    EXPECT_FALSE(tile.xy2PlaneOmit);
}

TEST_F(TileTest, AssetLookUp) {
    auto crate = std::make_shared<MetaActor>("crate");
    ResourceHandler::state().metaActors = {crate};
    tile.setAsset("crate");
    EXPECT_EQ(tile.asset, crate);
    EXPECT_TRUE(errorCodes().empty());

    // No name: reported, the asset kept.
    tile.setAsset("");
    // The empty name is caught before the look-up, so it does not clear the asset as an unknown
    // name does.
    EXPECT_EQ(tile.asset, crate);
    EXPECT_EQ(lastError(), "TI01: No or null assetname in tile declaration ID=7.");

    // An unknown name: reported, and the asset is cleared.
    tile.setAsset("barrel");
    EXPECT_EQ(tile.asset, nullptr);
    // The order shows which call reported what: the empty name gave TI01, then the unknown name
    // gave TI00.
    EXPECT_EQ(errorCodes(), (std::vector<std::string>{"TI01", "TI00"}));
    EXPECT_EQ(lastError(), "TI00: No asset with name \"barrel\" in tile declaration ID=7.");
}

TEST_F(TileTest, CharacterAndObjectTypesKeepTheirFieldOnAMiss) {
    auto rat = std::make_shared<MobileIndexData>();
    rat->name = "rat";
    // Character types are looked up in a registry of their own, object types in ResourceHandler.
    MobileIndexData::state().registry = {rat};
    auto key = std::make_shared<VObjectData>("key");
    ResourceHandler::state().objects = {key};

    tile.setMobileIndexData("rat");
    tile.setObjectIndexData("key");
    EXPECT_EQ(tile.mobileIndexData, rat);
    EXPECT_EQ(tile.objectIndexData, key);
    EXPECT_TRUE(errorCodes().empty());

    tile.setMobileIndexData("bat");
    tile.setObjectIndexData("lock");
    // Unlike setAsset, these two setters keep the old value when the name is unknown.
    EXPECT_EQ(tile.mobileIndexData, rat);
    EXPECT_EQ(tile.objectIndexData, key);
    EXPECT_EQ(errorCodes(), (std::vector<std::string>{"TI08", "TI09"}));
    // The first entry is read directly, since lastError shows only the second of the two reports.
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "TI08: No mobile index data with name \"bat\" in tile declaration ID=7.");
    EXPECT_EQ(lastError(), "TI09: No object index data with name \"lock\" in tile declaration ID=7.");
}

TEST_F(TileTest, StairsDirectionAndSegment) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The direction comes from the sign of the slope: 6 and 4 for rising and falling x, 2 and 8
    // for rising and falling y, 0 for none. The segment is the intercept of that axis times 4,
    // truncated, less 1 when the slope falls: 0.5 * 4 = 2 for slope 0.25, but 2 - 1 = 1 for slope
    // -0.25. Without a slope it is -1.
    struct Case {
        double slopeX, interceptX, slopeY, interceptY;
        int direction, segment;
    } cases[] = {
        {0.25, 0.5, 0, 0, 6, 2},
        {-0.25, 0.5, 0, 0, 4, 1},
        {0.25, -0.1, 0, 0, 6, 0},  // -0.4 truncates toward zero
        {0, 0, 0, 0, 0, -1},
        {0, 0, -1, 0.5, 8, 1},
        {0, 0, 0.25, 0.75, 2, 3},
        {0.25, 0.25, -1, 0.75, 6, 1},  // a slope along x wins
        {nan, 0.5, 0.25, 0.25, 2, 1},  // a NaN slope counts as none
        {0.25, 1e300, 0, 0, 6, std::numeric_limits<std::int32_t>::max()},  // saturates
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slopeX << " " << c.interceptX << " " << c.slopeY << " " << c.interceptY);
        // A new tile for each row, so no slope is left over from the row before.
        Tile t;
        t.setSlopeX(c.slopeX);
        t.setInterceptX(c.interceptX);
        t.setSlopeY(c.slopeY);
        t.setInterceptY(c.interceptY);
        EXPECT_EQ(t.stairsDirection(), c.direction);
        EXPECT_EQ(t.stairsSegment(), c.segment);
    }
}

TEST_F(TileTest, PlaneImagesInsideTheListOnly) {
    auto image = std::make_shared<ImageResource>();
    image->image = std::make_shared<platform::display::BitmapData>(1, 1, true, 0);
    // The tile shares this plane with the registry, so the list given here is the one it reads
    // after setXZPlane.
    brick->images = {image, nullptr};
    tile.setXZPlane("brick");
    EXPECT_EQ(tile.renderXZPlane(0), image->image);
    // Index 1 is inside the list but holds a null entry. Like the indices outside it, it gives
    // null without a report.
    EXPECT_EQ(tile.renderXZPlane(1), nullptr);
    EXPECT_EQ(tile.renderXZPlane(2), nullptr);
    EXPECT_EQ(tile.renderXZPlane(-1), nullptr);
    EXPECT_EQ(tile.renderXYPlane(0), nullptr);  // no plane
    EXPECT_TRUE(errorCodes().empty());
}

TEST(Tileset, LooksTilesUpByIdInTheOrderAdded) {
    // This test has no fixture, so it clears the shared error list itself before counting.
    DrawStack::resetErrors();
    // Held by a shared pointer because each tile keeps only a weak link to its set, which is
    // locked and compared below.
    auto set = std::make_shared<Tileset>("cellar");
    auto first = std::make_shared<Tile>(5);
    auto second = std::make_shared<Tile>(5);
    set->addTile(first);
    set->addTile(second);
    set->addTile(nullptr);  // traced, not added
    EXPECT_EQ(set->tiles.size(), 2u);
    EXPECT_EQ(first->owner.lock(), set);
    // Both tiles have ID 5. A duplicate is accepted, but the look-up returns the one added first.
    EXPECT_EQ(set->getTileID(5), first);
    EXPECT_TRUE(errorCodes().empty());

    EXPECT_EQ(set->getTileID(12), nullptr);
    EXPECT_EQ(lastError(), "TS01: getTileID: No tile with ID=12.");
    Tileset empty("none");
    EXPECT_EQ(empty.getTileID(0), nullptr);
    // One report for the missing ID 12 and one for the empty set, where even ID 0 is a miss.
    EXPECT_EQ(errorCodes().size(), 2u);
}

}  // namespace
