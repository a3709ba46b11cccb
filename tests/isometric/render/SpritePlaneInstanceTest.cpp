// Placed sprite planes: the anchor and pixel sizes, the sprite wall, and the turn toward a light
// about the anchor on a floor host.
#include "../light/IsoWallFixture.h"

#include "com/quorbel/graphics/BitmapWrapper.h"
#include "isometric/light/WallFace.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/map/Subsector.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using isotest::WallWorld;

// A plane sized in grid units. The instance turns length into pixels by the tile size of 32 and
// height by the level height of 16, so (1, 3) becomes 32 by 48.
std::shared_ptr<SpritePlane> plane(double length, double height) {
    auto p = std::make_shared<SpritePlane>("s");
    p->gridLength = length;
    p->gridHeight = height;
    return p;
}

TEST(SpritePlaneInstance, AnchorAndPixelSizesFromTheCellsMap) {
    WallWorld w;
    auto sp = std::make_shared<SpritePlaneInstance>(plane(1.5, 2.7));
    // Row 2, column 3, level 1: the column gives x and the row gives y. The anchor is the middle
    // of the cell's floor: x = 3 * 32 + 16 = 112, y = 2 * 32 + 16 = 80, z = 1 * 16 = 16.
    sp->setNode(w.cell(2, 3, 1, VGraphNode::NODE_TYPE_STATUE));
    EXPECT_EQ((std::array<double, 3>{sp->gx, sp->gy, sp->gz}), (std::array<double, 3>{112, 80, 16}));
    EXPECT_EQ(sp->gridLength, 48);
    // 2.7 levels of 16 make 43.2, held as 43 whole pixels.
    EXPECT_EQ(sp->gridHeight, 43);
}

// An instance is pushed onto its host before it makes its wall, which goes to the end of the
// sector's list. The id is -10000 less the host's id, so two sprites on one host share -10007 and
// the id alone can't tell them apart.
TEST(SpritePlaneInstance, SpriteWallsAreAppendedWithTheirHostsId) {
    WallWorld w;
    auto host = w.wall({}, {0, 0, 1});
    host->id = 7;
    std::shared_ptr<Wall> made[2];
    for (auto& m : made) {
        auto sp = std::make_shared<SpritePlaneInstance>(plane(1, 1));
        host->pushSpritePlane(sp);
        sp->makeWall(w.sector);
        m = sp->spwall.lock();
        ASSERT_TRUE(m);
        EXPECT_EQ(w.sector->walls.back(), m);
        EXPECT_EQ(m->spritePlane, sp);
        EXPECT_TRUE(m->isSPWall);
        EXPECT_FALSE(m->solid_wall);
    }
    EXPECT_EQ(made[0]->id, -10007);
    EXPECT_EQ(made[1]->id, -10007);
}

// A floor host (0, 0, 0), (64, 0, 0), (64, 64, 0), (0, 64, 0) with the anchor at its centre, the
// plane 32 wide and 48 high.
struct Turn : ::testing::Test {
    // The coordinates not named here stay zero, which completes the 64 by 64 square. makeWall
    // comes last, so the turns in the tests have a sprite wall to carry along.
    Turn() {
        host = w.wall({}, {0, 0, 1});
        host->v1_x = 64, host->v2_x = 64, host->v2_y = 64, host->v3_y = 64;
        sp = std::make_shared<SpritePlaneInstance>(plane(1, 3));
        host->pushSpritePlane(sp);
        sp->gx = 32, sp->gy = 32, sp->gz = 0;
        sp->makeWall(w.sector);
    }
    // Three numbers for each corner, v0 to v3. In the expected values v0 and v1 are the top edge,
    // and v2 and v3 the bottom edge with v3 beneath v0.
    std::array<double, 12> corners() const {
        return {sp->v0_x, sp->v0_y, sp->v0_z, sp->v1_x, sp->v1_y, sp->v1_z,
                sp->v2_x, sp->v2_y, sp->v2_z, sp->v3_x, sp->v3_y, sp->v3_z};
    }
    WallWorld w;
    std::shared_ptr<Wall> host;
    std::shared_ptr<SpritePlaneInstance> sp;
};

// The plane stands upright through the anchor. A light at (32, 0) lies along y from it, so the
// base runs along x from 32 - 16 to 32 + 16. A light at (32, 64) gives the same corners, while (0,
// 32) and (64, 32) give results with the ends swapped and the normal reversed.
TEST_F(Turn, FacesAroundTheAnchorAtARightAngleToTheLightsFoot) {
    // Half the width is 16, so on the diagonal each coordinate moves by 16 * sqrt(0.5) = 8 *
    // sqrt(2), about 11.31, and the ends lie near 20.69 and 43.31.
    const double h = 8 * std::sqrt(2.0), r = std::sqrt(0.5);
    struct Case {
        double lx, ly;
        std::array<double, 12> corners;
        std::array<double, 3> normal;
    };
    const Case cases[] = {
        {32, 0, {16, 32, 48, 48, 32, 48, 48, 32, 0, 16, 32, 0}, {0, 1, 0}},
        {32, 64, {16, 32, 48, 48, 32, 48, 48, 32, 0, 16, 32, 0}, {0, 1, 0}},
        {0, 32, {32, 48, 48, 32, 16, 48, 32, 16, 0, 32, 48, 0}, {1, 0, 0}},
        {64, 32, {32, 16, 48, 32, 48, 48, 32, 48, 0, 32, 16, 0}, {-1, 0, 0}},
        {0, 0, {32 - h, 32 + h, 48, 32 + h, 32 - h, 48, 32 + h, 32 - h, 0, 32 - h, 32 + h, 0}, {r, r, 0}},
    };
    // One instance goes through the whole table, so a turn that built on the corners left by the
    // one before, and not on the anchor, would fail.
    for (const auto& c : cases) {
        sp->pointTo(c.lx, c.ly, 100);
        const auto got = corners();
        for (std::size_t k = 0; k < 12; ++k) EXPECT_NEAR(got[k], c.corners[k], 1e-9) << c.lx << "," << c.ly << " " << k;
        EXPECT_NEAR(sp->nx, c.normal[0], 1e-9);
        EXPECT_NEAR(sp->ny, c.normal[1], 1e-9);
        EXPECT_NEAR(sp->nz, c.normal[2], 1e-9);
        // The sprite wall follows, outlined as a sprite wall.
        auto wall = sp->spwall.lock();
        EXPECT_NEAR(wall->v2_x, c.corners[6], 1e-9);
        EXPECT_NEAR(wall->ny, c.normal[1], 1e-9);
        EXPECT_FALSE(wall->visible);
        EXPECT_TRUE(wall->no_redraw);
    }
}

TEST_F(Turn, LightStraightAboveTheAnchorKeepsThePreviousCorners) {
    sp->pointTo(32, 0, 100);
    const auto before = corners();
    // The light's foot is the anchor itself, so the direction has length zero and gives no angle.
    // The corners must stay exactly as they were, and this doesn't count as an error.
    sp->pointTo(32, 32, 100);
    EXPECT_EQ(corners(), before);
    EXPECT_TRUE(isotest::errorCodes().empty());
}

TEST(SpritePlaneInstance, TurningWithoutAHostIsReported) {
    WallWorld w;
    // Never pushed onto a wall, so there is no host to turn on. The corners stay unwritten, with
    // v0_x at 0.
    SpritePlaneInstance sp(plane(1, 1));
    sp.pointTo(1, 2, 3);
    EXPECT_EQ(isotest::errorCodes(), std::vector<std::string>{"SI00"});
    EXPECT_EQ(isotest::lastError(), "SI00: Cannot point( ) SpritePlaneInstance; no owner wall.");
    EXPECT_EQ(sp.v0_x, 0);
}

// The diffuse image copied into a map bitmap, alpha merged, its top-left corner one tile left of
// and one level above the cell's half-height centre in the wall map's sector-bitmap frame.
TEST(SpritePlaneInstanceRender, DiffuseImageAtTheCellsPlace) {
    // Alpha is the high byte. A is opaque and replaces what lies under it; B, at about half alpha,
    // must blend with the green of BACK.
    constexpr std::uint32_t A = 0xFF102030u, B = 0x80FFFFFFu, BACK = 0xFF00FF00u;
    struct Case {
        const char* what;
        bool setNode;
        std::array<int, 2> at;  // where the image's top-left lands; unused when nothing is drawn
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        // x' 112, y' 80, z' 24: trunc(320 + 112 - 80) - 32 = 320, trunc(112 + 96 - 24) - 16 = 168.
        {"cell (2, 3, 1)", true, {320, 168}, {}},
        {"no cell", false, {0, 0}, {"SI01"}},
    };
    for (const auto& c : cases) {
        WallWorld w;
        auto p = plane(1, 1);
        p->lightModel = 17;
        auto diffuse = std::make_shared<ImageResource>();
        diffuse->fileName = "d.png";
        diffuse->image = WallWorld::bitmap(2, 1, A);
        diffuse->image->setPixel32(1, 0, B);
        p->images = {diffuse};
        auto sp = std::make_shared<SpritePlaneInstance>(p);
        if (c.setNode) sp->setNode(w.cell(2, 3, 1, VGraphNode::NODE_TYPE_STATUE));
        auto host = w.wall({}, {0, 0, 1});
        auto target = WallWorld::bitmap(340, 180, BACK);
        sp->render(target, host);
        EXPECT_EQ(isotest::errorCodes(), c.codes) << c.what;
        if (!c.codes.empty()) {
            EXPECT_EQ(isotest::lastError(), "SI01: Cannot render( ) SpritePlaneInstance; no owner node.");
            EXPECT_EQ(target->getPixel32(320, 168), BACK) << c.what << ": the bitmap is unchanged";
            continue;
        }
        const int x = c.at[0], y = c.at[1];
        EXPECT_EQ(target->getPixel32(x, y), A) << c.what;
        const std::uint32_t merged = target->getPixel32(x + 1, y);
        // The blend is checked by what it must not equal, which leaves its exact rounding free.
        EXPECT_EQ(merged >> 24, 0xFFu) << c.what << ": half-transparent over opaque stays opaque";
        EXPECT_NE(merged, BACK) << c.what;
        EXPECT_NE(merged, B) << c.what;
        EXPECT_EQ(target->getPixel32(x - 1, y), BACK) << c.what;
        EXPECT_EQ(target->getPixel32(x, y + 1), BACK) << c.what;
        EXPECT_EQ(target->getPixel32(x + 2, y), BACK) << c.what;
    }
}

// The statue cell at row 2, column 3 (x 96..128, y 64..96, tile 32) among sub-floors of level 0:
// its picture goes on the layer of the highest-ranked one that touches the cell.
TEST(SpritePlaneInstance, ThePictureStandsOnTheLayerOfTheFloorsRoundTheStatue) {
    struct Floor {
        double x0, y0, x1, y1, z;
        std::int32_t rank, layer;
    };
    struct Case {
        const char* what;
        std::vector<Floor> floors;
        std::int32_t layer;
    };
    // The floors behind and in front share just an edge with the cell, at y 64 and y 96, and that
    // counts as touching. Rank decides whatever the list order: 6 beats 4, giving layer 14. In the
    // last two cases the floor of rank 8 loses, because x 160 lies past the cell's edge at 128, or
    // because z 16 is another level.
    const Case cases[] = {
        {"no floor: the host's", {}, 9},
        {"behind and in front: the later", {{96, 0, 128, 64, 0, 4, 11}, {96, 96, 128, 160, 0, 6, 14}}, 14},
        {"the later listed first", {{96, 96, 128, 160, 0, 6, 14}, {96, 0, 128, 64, 0, 4, 11}}, 14},
        {"one beyond the cell's edge", {{96, 0, 128, 64, 0, 4, 11}, {160, 64, 192, 96, 0, 8, 20}}, 11},
        {"one a level up", {{96, 0, 128, 64, 0, 4, 11}, {96, 96, 128, 160, 16, 8, 20}}, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WallWorld w;
        auto sp = std::make_shared<SpritePlaneInstance>(plane(1, 1));
        sp->setNode(w.cell(2, 3, 0, VGraphNode::NODE_TYPE_STATUE));
        for (const auto& f : c.floors) {
            auto floor = w.wall({}, {0, 0, 1});
            floor->v0_x = f.x0, floor->v0_y = f.y0, floor->v0_z = f.z;
            floor->v2_x = f.x1, floor->v2_y = f.y1, floor->v2_z = f.z;
            floor->drawStackPosition = f.rank;
            auto sub = std::make_shared<Subsector>();
            sub->layerIndex = f.layer;
            floor->subsector = sub;
            w.sector->subsectors.push_back(sub);
            w.sector->subFloors.push_back(floor);
        }
        EXPECT_EQ(sp->standingLayer(*w.sector, 9), c.layer);
    }
}

// The face image of the statue's floor at (100, 40) on its layer; the anchor projects to the
// face image's point (origin + x - y - face x, origin + x/2 + y/2 - z - face y) = (24, 12).
TEST(SpritePlaneInstance, ThePictureStandsWithItsBottomCentreOnTheAnchor) {
    WallWorld w;
    auto p = plane(1, 1);
    p->lightModel = 17;
    auto diffuse = std::make_shared<ImageResource>();
    diffuse->image = WallWorld::bitmap(10, 30, 0xFF808080u);
    p->images = {diffuse};
    auto sp = std::make_shared<SpritePlaneInstance>(p);
    // With the face values below, the anchor's point is x = 10 + 40 - 20 - 6 = 24 and y = 4 + 20 +
    // 10 - 0 - 22 = 12.
    sp->gx = 40, sp->gy = 20, sp->gz = 0;
    WallFace face(nullptr, 0, nullptr);
    face.origin_x = 10, face.origin_y = 4, face.x = 6, face.y = 22;
    auto layer = std::make_shared<platform::display::Sprite>();
    EXPECT_EQ(sp->showOn(face, *layer), nullptr) << "a face without its image";
    face.setWrapper(WallWorld::bitmap(64, 32, 0xFF000000u));
    face.instance->setX(100);
    face.instance->setY(40);
    const auto picture = sp->showOn(face, *layer);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getParent(), layer.get());
    // Half the width of 10 comes off x and the full height of 30 off y, which puts the top-left
    // corner at (119, 22).
    EXPECT_EQ(picture->getX(), 100 + 24 - 5);
    EXPECT_EQ(picture->getY(), 40 + 12 - 30);
    // The face has its image by now, so the null can come from the missing plane images alone.
    EXPECT_EQ(std::make_shared<SpritePlaneInstance>(plane(1, 1))->showOn(face, *layer), nullptr)
        << "a plane without images";
}

}  // namespace
