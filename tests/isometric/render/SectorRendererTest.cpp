// The sector renderer's members the walls need: the projection into the sector-bitmap frame, the
// visible walls, their faces and source images, and the ambient level.
#include "../light/IsoWallFixture.h"

#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/render/SortableCanvas.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using isotest::WallWorld;

// Horizontal is origin + x - yy, vertical is origin + (x + yy) / 2 - z. The fraction is dropped
// toward zero, not floored, so results on either side of the origin round differently.
TEST(SectorRendererFrame, ProjectionTruncatesTowardZero) {
    struct Case {
        bool y;
        double origin, x, yy, z;
        int expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 1.2 - 3.7 = -2.5 gives -2 where a floor would give -3, and 10 - 12.5 does the same
    // vertically. The z of 99 in the first row must not affect the horizontal result. NaN becomes
    // 0 and 1e300 saturates at the largest int, so neither reaches an undefined double to int
    // conversion.
    const Case cases[] = {{false, 0, 3.7, 1.2, 99, 2},  {false, 0, 1.2, 3.7, 0, -2}, {true, 0, 1, 2, 0, 1},
                          {true, 10, 0, 0, 12.5, -2},   {false, 0, nan, 0, 0, 0},    {true, 0, 1e300, 0, 0, 2147483647}};
    for (const auto& c : cases) {
        const int got = c.y ? SectorRenderer::bitmapY(c.origin, c.x, c.yy, c.z) : SectorRenderer::bitmapX(c.origin, c.x, c.yy, c.z);
        EXPECT_EQ(got, c.expected) << c.x << "," << c.yy;
    }
}

TEST(SectorRendererFrame, OriginsFromTheViewBoxPutTheCameraCellThere) {
    WallWorld w({32, 32, 0}, 10, 4);
    // cameraX is the column and cameraY the row, while cell() takes row, column, level; hence
    // cell(2, 3, 1) is the camera's cell.
    w.sector->cameraX = 3, w.sector->cameraY = 2, w.sector->cameraZ = 1;
    auto camera = w.cell(2, 3, 1), next = w.cell(2, 4, 1), above = w.cell(2, 3, 2);
    auto& r = *w.sector->renderer;
    r.setDrawCoordinates();
    EXPECT_EQ((std::pair{r.originX, r.originY}), (std::pair{288, 48}));
    // The camera's cell lands exactly on the origin, so the other cells are checked by their
    // offset from it.
    EXPECT_EQ((std::pair{camera->drawX, camera->drawY}), (std::pair{288, 48}));
    EXPECT_EQ((std::pair{next->drawX, next->drawY}), (std::pair{320, 64}));  // one column: (32, 16)
    // One level up moves the cell 16 pixels up the screen and leaves x alone: 48 - 16 = 32.
    EXPECT_EQ((std::pair{above->drawX, above->drawY}), (std::pair{288, 32}));
}

// Each light takes its share of the darkness that is left, so the result is 1 minus the product of
// the remainders and the order of lights does not matter.
TEST(SectorRendererAmbient, BaseAndLightsFoldedInWithinZeroToOne) {
    struct Case {
        double base;
        std::vector<double> lights;
        double ambient;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // First row: 1 - 0.8 * 0.9 * 0.9 = 0.352, where a plain sum would give 0.4. A base of -0.5
    // must be raised to 0 before folding: 1 - 1 * 0.5 = 0.5, whereas the raw value would give 1 -
    // 1.5 * 0.5 = 0.25. NaN counts as 0 for both base and light.
    const Case cases[] = {{0.2, {0.1, 0.1}, 0.352}, {1.5, {0.3}, 1}, {-0.5, {0.5}, 0.5}, {nan, {nan}, 0}, {0.2, {}, 0.2}};
    for (const auto& c : cases) {
        WallWorld w;
        w.sector->baseAmbient = c.base;
        for (double a : c.lights) {
            auto l = std::make_shared<VLight>();
            l->sectorAmbient = a;
            w.sector->myLights.push_back(l);
        }
        w.sector->renderer->computeAmbient();
        EXPECT_NEAR(w.sector->renderer->ambient, c.ambient, 1e-12) << c.base;
    }
}

TEST(SectorRendererWalls, OnlyVisibleWallsAreListedResetAndComposed) {
    WallWorld w;
    // A 32-pixel floor square in column c of row 0. Every plane gets the same two one-pixel
    // bitmaps, so differences between the composed faces come from the model number alone.
    auto plane = [&](int c, int model) {
        const double x = c * 32.0;
        return w.plane(w.cell(0, c, 0), {{{x, 0, 0}, {x + 32, 0, 0}, {x + 32, 32, 0}, {x, 32, 0}}},
                       WallWorld::tilePlane(model, {WallWorld::bitmap(1, 1, 0xFF000000u), WallWorld::bitmap(1, 1, 0xFF000000u)}));
    };
    auto hidden = w.wall({plane(0, 11)}, {0, 0, 1});
    auto banded = w.wall({plane(1, 11)}, {0, 0, 1});
    auto other = w.wall({plane(2, 32)}, {0, 0, 1});
    // The first wall keeps its initial visible state, which the test relies on being false.
    banded->visible = other->visible = true;
    auto& r = *w.sector->renderer;
    r.makeVisibleWalls();
    // The list keeps the order in which the walls were made, and the comparison is by pointer.
    EXPECT_EQ(r.visibleWalls, (std::vector<std::shared_ptr<Wall>>{banded, other}));
    // Faces are built for the walls just listed, so makeVisibleWalls has to run first.
    r.constructWallFaces();
    EXPECT_FALSE(hidden->wallFaces.has_value());
    ASSERT_TRUE(banded->wallFaces.has_value());
    // Model 11 hands both of its bitmaps to the face as sources; model 32, given the same two,
    // leaves the list empty.
    EXPECT_EQ(banded->wallFaces->front()->image_source_pixels.size(), 2u);
    ASSERT_TRUE(other->wallFaces.has_value());
    EXPECT_TRUE(other->wallFaces->front()->image_source_pixels.empty());

    // Faces a hidden wall still holds are not listed.
    hidden->wallFaces = banded->wallFaces;
    r.makeVisibleWallFaces();
    // Each visible wall contributes one face. Had the hidden wall been walked too, the face it
    // shares with banded would appear twice.
    EXPECT_EQ(r.visibleWallFaces, (std::vector<std::shared_ptr<WallFace>>{banded->wallFaces->front(),
                                                                         other->wallFaces->front()}));
}

TEST(SectorRendererOrderFields, ReachableByNameAndThePolygonSelfTestTraces) {
    WallWorld w;
    auto& r = *w.sector->renderer;
    const platform::core::Dynamic d(w.sector->renderer);
    using platform::core::getMember;
    const auto* info = platform::core::ClassRegistry::find("SectorRenderer");
    EXPECT_DOUBLE_EQ(info->getStatic("SR_TINY").asNumber(), SectorRenderer::SR_TINY);
    // A new renderer exposes these as empty arrays, not nulls; the assertion guards the
    // dereference that follows.
    for (const char* list : {"sTriangles", "wallFaces", "wallGraphNodes", "canvases"}) {
        ASSERT_TRUE(getMember(d, list).getArray()) << list;
        EXPECT_TRUE(getMember(d, list).getArray()->empty()) << list;
    }
    EXPECT_TRUE(getMember(d, "rootCanvas").isNull());
    EXPECT_TRUE(getMember(d, "wallsGraph").isNull());
    r.wallsGraph = std::make_shared<GenGraph>();
    // Set through the typed field and read back by name, the graph must be the same object.
    EXPECT_EQ(getMember(d, "wallsGraph").getObjectAs<GenGraph>(), r.wallsGraph);

    // The recorder has to exist before the call, since it collects the lines traced during its
    // lifetime.
    testsupport::TraceRecorder trace;
    platform::core::DynamicArray none;
    info->callStatic("polygonFunctionsTest", none);
    // The figures fit a unit square: area 1, centroid (0.5, 0.5). The match is exact, including
    // the double space before "should" and whole numbers printed without decimals.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"Area of The Polygon is 1  should be 1",
                                                     "Cx of The Polygon is 0.5  should be 0.5",
                                                     "Cy of The Polygon is 0.5  should be 0.5"}));
}

TEST(SectorRendererConstruction, BothFormsByName) {
    const auto* info = platform::core::ClassRegistry::find("SectorRenderer");
    auto sector = std::make_shared<Sector>(2);
    // Full form: the third value becomes nLevels and the last is the sector. Both leading values
    // are 10, so the nColumns check cannot tell them apart.
    platform::core::DynamicArray full{10, 10, 7, platform::core::Dynamic(sector)};
    auto r = platform::core::Dynamic(info->create(full)).getObjectAs<SectorRenderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->nColumns, 10);
    EXPECT_EQ(r->nLevels, 7);
    // The renderer's link to its sector is weak, so the local shared pointer is what keeps lock()
    // from returning null.
    EXPECT_EQ(r->sector.lock(), sector);
    EXPECT_EQ(r->ambient, 0);
    EXPECT_EQ(platform::core::getMember(platform::core::Dynamic(r), "owner").getObjectAs<Sector>(), sector);
    // The short form takes the sector alone and must link it just the same.
    platform::core::DynamicArray bare{platform::core::Dynamic(sector)};
    EXPECT_EQ(platform::core::Dynamic(info->create(bare)).getObjectAs<SectorRenderer>()->sector.lock(), sector);
}

}  // namespace
