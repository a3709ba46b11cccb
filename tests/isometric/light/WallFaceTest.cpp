// Wall faces: the face a wall's reset assembles (corners, screen box, mappings, place in the wall,
// member boxes), the one-plane variant with its per-pixel steps, the composition of the source
// images from the members' tile planes, the dispatch by light model and the faces that draw
// nothing.
#include "IsoWallFixture.h"

#include "com/quorbel/Engine.h"
#include "isometric/light/WallFaceLighting.h"
#include "isometric/light/WallFaceSharing.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/DynamicConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using isotest::WallWorld;

// A wall with its origin at (100, 50) and corners (10, 20, 0) .. (10, 20, 32), facing +y.
struct FaceWall : ::testing::Test {
    FaceWall() {
        wall = std::make_shared<Wall>(w.sector);
        wall->id = 7;
        wall->origin_x = 100;
        wall->origin_y = 50;
        // Corners run 0 to 1 along the bottom edge, with 2 above 1 and 3 above 0. Parameter s is
        // measured along 0 to 1 and t along 0 to 3, so the expected values in the tests depend on
        // this winding.
        wall->v0_x = 10, wall->v0_y = 20, wall->v0_z = 0;
        wall->v1_x = 74, wall->v1_y = 20, wall->v1_z = 0;
        wall->v2_x = 74, wall->v2_y = 20, wall->v2_z = 32;
        wall->v3_x = 10, wall->v3_y = 20, wall->v3_z = 32;
        wall->ny = 1;
        w.sector->walls.push_back(wall);
    }
    // Covers the wall's left half, x 10 to 42, at heights 3 to 19. It meets planeQ along the edge
    // x = 42, so the two together form one rectangle of 64 by 16 that stays clear of the wall's
    // bottom and top.
    std::shared_ptr<WallPlane> planeP(const std::shared_ptr<TilePlane>& t) {
        return w.plane(w.cell(0, 0, 0), {{{10, 20, 3}, {42, 20, 3}, {42, 20, 19}, {10, 20, 19}}}, t);
    }
    std::shared_ptr<WallPlane> planeQ(const std::shared_ptr<TilePlane>& t) {
        return w.plane(w.cell(0, 1, 0), {{{42, 20, 3}, {74, 20, 3}, {74, 20, 19}, {42, 20, 19}}}, t);
    }
    std::shared_ptr<WallFace> face() { return wall->wallFaces->front(); }

    WallWorld w;
    std::shared_ptr<TilePlane> tp = WallWorld::darkPlane();
    std::shared_ptr<Wall> wall;
};

// Assembles the face from the two planes in either order and expects identical results, so neither
// the corners nor the mappings may depend on which member comes first.
TEST_F(FaceWall, ResetAssemblesOneFaceOverEveryPlane) {
    for (bool swapped : {false, true}) {
        auto P = planeP(tp), Q = planeQ(tp);
        wall->wallPlanes = swapped ? std::vector{Q, P} : std::vector{P, Q};
        wall->reset();
        ASSERT_EQ(wall->wallFaces->size(), 1u);
        const WallFace& f = *face();
        EXPECT_EQ((std::array<double, 12>{f.v0_x, f.v0_y, f.v0_z, f.v1_x, f.v1_y, f.v1_z, f.v2_x, f.v2_y, f.v2_z,
                                          f.v3_x, f.v3_y, f.v3_z}),
                  (std::array<double, 12>{10, 20, 3, 74, 20, 3, 74, 20, 19, 10, 20, 19}))
            << swapped;
        // Screen x is gx - gy + origin_x and screen y is (gx + gy) / 2 - z + origin_y. Corner 0 at
        // (10, 20, 3) gives 10 - 20 + 100 = 90 and 15 - 3 + 50 = 62; corner 2 at (74, 20, 19)
        // gives 154 and 47 - 19 + 50 = 78.
        EXPECT_EQ((std::array<int, 8>{f.s0_x, f.s0_y, f.s1_x, f.s1_y, f.s2_x, f.s2_y, f.s3_x, f.s3_y}),
                  (std::array<int, 8>{90, 62, 154, 94, 154, 78, 90, 46}));
        // The box spans the extremes of the four screen corners: 154 - 90 = 64 wide and 94 - 46 =
        // 48 high. The face is a slanted parallelogram, so its box is higher than the 16 units of
        // its upright edge.
        EXPECT_EQ((std::array<int, 6>{f.x, f.y, f.maxX, f.maxY, f.width, f.height}),
                  (std::array<int, 6>{90, 46, 154, 94, 64, 48}));
        // b0 is screen corner 1 minus corner 0, and b1 is corner 3 minus corner 0.
        EXPECT_EQ((std::array<int, 4>{f.b0_x, f.b0_y, f.b1_x, f.b1_y}), (std::array<int, 4>{64, 32, 0, -16}));
        // These are the constants of the inverse mapping from screen to (s, t). With the values
        // above, q1 = b1_y * s0_x - b1_x * s0_y = -16 * 90 = -1440, q2 = b0_x * s0_y - b0_y * s0_x
        // = 3968 - 2880 = 1088, and d = b0_y * b1_x - b0_x * b1_y = 1024.
        EXPECT_EQ((std::array<double, 3>{f.q1, f.q2, f.d}), (std::array<double, 3>{-1440, 1088, 1024}));
        EXPECT_EQ((std::array<double, 6>{f.gb1_x, f.gb1_y, f.gb1_z, f.gb2_x, f.gb2_y, f.gb2_z}),
                  (std::array<double, 6>{64, 0, 0, 0, 0, 16}));
        // The place in the wall is a fraction of the wall's own edges. The planes fill the full
        // length, hence 0 and 1, while heights 3 and 19 of 32 become 0.09375 and 0.59375.
        EXPECT_EQ((std::array<double, 8>{f.px0, f.py0, f.px1, f.py1, f.px2, f.py2, f.px3, f.py3}),
                  (std::array<double, 8>{0, 0.09375, 1, 0.09375, 1, 0.59375, 0, 0.59375}));
        EXPECT_EQ((std::array<double, 4>{f.pb1_x, f.pb1_y, f.pb2_x, f.pb2_y}), (std::array<double, 4>{1, 0, 0, 0.5}));
        EXPECT_EQ((std::array<int, 8>{P->s0_x, P->s0_y, P->s1_x, P->s1_y, P->s2_x, P->s2_y, P->s3_x, P->s3_y}),
                  (std::array<int, 8>{90, 62, 122, 78, 122, 62, 90, 46}));
        // Member boxes are relative to the corner of the face's box, not to the screen. P covers
        // screen x 90 to 122 and y 46 to 78, and subtracting (90, 46) leaves 0 to 32 both ways.
        EXPECT_EQ((std::array<int, 4>{P->xmin, P->xmax, P->ymin, P->ymax}), (std::array<int, 4>{0, 32, 0, 32}));
        EXPECT_EQ((std::array<int, 8>{Q->s0_x, Q->s0_y, Q->s1_x, Q->s1_y, Q->s2_x, Q->s2_y, Q->s3_x, Q->s3_y}),
                  (std::array<int, 8>{122, 78, 154, 94, 154, 78, 122, 62}));
        // Q starts 32 pixels to the right and, because the bottom edge falls one pixel for every
        // two across, 16 pixels lower. The two boxes therefore overlap in y although the planes
        // only touch.
        EXPECT_EQ((std::array<int, 4>{Q->xmin, Q->xmax, Q->ymin, Q->ymax}), (std::array<int, 4>{32, 64, 16, 48}));
        EXPECT_EQ(f.ds, 0);  // finalizeWallFace leaves the steps alone
        EXPECT_FALSE(f.solid_dark);
        EXPECT_EQ(f.origin_x, 100);
    }
}

// Runs the assembly by hand instead of through reset, because the finishing step differs:
// finalizeWallFace2 takes the shape from the first plane alone and fills in ds and dt. Both planes
// must already have been added when it runs.
TEST_F(FaceWall, OnePlaneVariantPlacesTheFirstPlaneInTheWallsFrameWithItsSteps) {
    auto P = planeP(tp), Q = planeQ(tp);
    wall->wallPlanes = {P, Q};
    auto f = wall->addWallFace();
    wall->addWallPlanetoWallFace(f, P);
    wall->addWallPlanetoWallFace(f, Q);
    wall->finalizeWallFace2(f);
    // Only P counts here, so s ends at (42 - 10) / 64 = 0.5 instead of the 1 that both planes
    // reach together.
    EXPECT_EQ((std::array<double, 8>{f->px0, f->py0, f->px1, f->py1, f->px2, f->py2, f->px3, f->py3}),
              (std::array<double, 8>{0, 0.09375, 0.5, 0.09375, 0.5, 0.59375, 0, 0.59375}));
    EXPECT_EQ((std::array<double, 12>{f->v0_x, f->v0_y, f->v0_z, f->v1_x, f->v1_y, f->v1_z, f->v2_x, f->v2_y, f->v2_z,
                                      f->v3_x, f->v3_y, f->v3_z}),
              (std::array<double, 12>{10, 20, 3, 42, 20, 3, 42, 20, 19, 10, 20, 19}));
    EXPECT_EQ((std::array<int, 6>{f->x, f->y, f->maxX, f->maxY, f->width, f->height}),
              (std::array<int, 6>{90, 46, 122, 78, 32, 32}));
    EXPECT_EQ((std::array<int, 4>{f->b0_x, f->b0_y, f->b1_x, f->b1_y}), (std::array<int, 4>{32, 16, 0, -16}));
    // With b0 = (32, 16) and b1 = (0, -16) the determinant is 32 * 16 = 512, half that of the
    // two-plane face.
    EXPECT_EQ(f->d, 512);
    // One pixel to the right adds -b1_y / d = 16 / 512 to s, and one pixel down changes t by b0_x
    // / d = 32 / 512 in size. A scan can add these steps instead of solving the mapping for each
    // pixel, and q1 and q2 stay 0 in this variant.
    EXPECT_EQ(f->ds, 0.03125);
    EXPECT_EQ(f->dt, 0.0625);
    EXPECT_EQ((std::array<double, 2>{f->q1, f->q2}), (std::array<double, 2>{0, 0}));
    // Q's box lies outside the face's bitmap.
    EXPECT_EQ((std::array<int, 4>{Q->xmin, Q->xmax, Q->ymin, Q->ymax}), (std::array<int, 4>{32, 64, 16, 48}));
}

// Every corner of this wall has x = 0 and corner 0 is the origin itself, so a system built
// directly from the corner coordinates has a zero determinant. The place in the wall must still
// come out right for such a wall.
TEST(WallFaceAssembly, WallInThePlaneXZeroIsSolvedThroughTheShift) {
    WallWorld w;
    auto wall = std::make_shared<Wall>(w.sector);
    wall->v1_y = 64, wall->v2_y = 64, wall->v2_z = 32, wall->v3_z = 32;
    wall->nx = 1;
    w.sector->walls.push_back(wall);
    wall->wallPlanes = {w.plane(w.cell(0, 0, 0), {{{0, 32, 0}, {0, 64, 0}, {0, 64, 16}, {0, 32, 16}}},
                                WallWorld::darkPlane())};
    wall->reset();
    const WallFace& f = *wall->wallFaces->front();
    EXPECT_EQ((std::array<double, 12>{f.v0_x, f.v0_y, f.v0_z, f.v1_x, f.v1_y, f.v1_z, f.v2_x, f.v2_y, f.v2_z, f.v3_x,
                                      f.v3_y, f.v3_z}),
              (std::array<double, 12>{0, 32, 0, 0, 64, 0, 0, 64, 16, 0, 32, 16}));
    // The plane covers y 32 to 64 of 64 and z 0 to 16 of 32, which gives 0.5 to 1 along the wall
    // and 0 to 0.5 up it.
    EXPECT_EQ((std::array<double, 8>{f.px0, f.py0, f.px1, f.py1, f.px2, f.py2, f.px3, f.py3}),
              (std::array<double, 8>{0.5, 0, 1, 0, 1, 0.5, 0.5, 0.5}));
}

TEST_F(FaceWall, PlaneWithoutTilePlaneReportsOncePerResetAndStillShapesTheFace) {
    auto P = planeP(nullptr), Q = planeQ(tp);
    wall->wallPlanes = {P, Q};
    // Clearing the errors before each round counts each reset by itself: the second one must
    // report the plane again, and exactly once.
    for (int run = 0; run < 2; ++run) {
        DrawStack::resetErrors();
        wall->reset();
        EXPECT_EQ(isotest::errorCodes(), std::vector<std::string>{"WA02"});
        EXPECT_EQ(isotest::lastError(), "WA02: tilePlane expected but not found.");
        // P has no tile plane, yet its corners still count. Without them the face would be only
        // the 32 pixels of Q.
        EXPECT_EQ(face()->width, 64);
        EXPECT_EQ(face()->memberWallPlanes.size(), 2u);
        EXPECT_EQ(face()->nodeRCLSum, 32);  // Q's cell: row 0, column 1
    }
    P->tilePlane = nullptr;
    Q->tilePlane = nullptr;
    wall->reset();
    // With no tile plane on either member, no cell contributes a value and the sum stays at
    // infinity. Code that orders or compares faces by it has to cope with that value.
    EXPECT_EQ(face()->nodeRCLSum, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(face()->solid_dark);
}

TEST_F(FaceWall, ResetTwiceKeepsOneFaceAndDrawingANeverResetWallChangesNothing) {
    wall->wallPlanes = {planeP(tp)};
    // wallFaces is an optional that is empty until the first reset, so drawing has to check it
    // before going over the faces. The wall must not be marked current either, as nothing was
    // drawn.
    wall->drawWall();
    EXPECT_FALSE(wall->isCurrent);
    EXPECT_FALSE(wall->wallFaces.has_value());
    wall->reset();
    wall->reset();
    ASSERT_EQ(wall->wallFaces->size(), 1u);
    EXPECT_EQ(face()->id, 0);
}

TEST_F(FaceWall, SpritePlaneHungTwiceIsPlacedOnce) {
    auto plane = std::make_shared<SpritePlane>("s");
    plane->gridLength = 1;
    auto sp = std::make_shared<SpritePlaneInstance>(plane);
    wall->pushSpritePlane(sp);
    EXPECT_EQ(sp->wall.lock(), wall);
    EXPECT_EQ(sp->gridLength, 32);
    // The 5 is a marker: placing the sprite plane a second time would overwrite it, as the first
    // push turned a length of 1 into 32.
    sp->gridLength = 5;
    wall->pushSpritePlane(sp);
    EXPECT_EQ(wall->spritePlanes.size(), 1u);
    EXPECT_EQ(sp->gridLength, 5);  // not placed again
}

// ---- composition and dispatch ----

// A face of 4 x 4 pixels on a floor at level 0, its one plane's image at the plane's first corner.
struct SmallFace : ::testing::Test {
    SmallFace() {
        wall = std::make_shared<Wall>(w.sector);
        w.sector->walls.push_back(wall);
    }
    // A face whose box starts at (0, 0) and whose member planes are `planes`.
    std::shared_ptr<WallFace> face(std::vector<std::shared_ptr<WallPlane>> planes, int width = 4, int height = 4) {
        // Each call replaces the wall's planes but adds another face, so faces made earlier stay
        // on the wall. The sizes are written directly and no finalize step runs, which leaves d
        // and the mappings for a test to set where it needs them.
        wall->wallPlanes = planes;
        auto f = wall->addWallFace();
        f->memberWallPlanes = planes;
        f->width = width;
        f->height = height;
        f->origin_x = 0;
        f->origin_y = 0;
        return f;
    }
    // A plane whose first corner lands at screen (x, y) with origin (0, 0): x = gx - gy,
    // y = (gx + gy) / 2.
    std::shared_ptr<WallPlane> planeAt(int x, int y, const std::shared_ptr<TilePlane>& t) {
        // Solves the projection backwards. For (2, 1) this gives gx = 2 and gy = 0, and indeed gx
        // - gy = 2 and (gx + gy) / 2 = 1.
        const double gx = y + x / 2.0, gy = y - x / 2.0;
        return w.plane(w.cell(0, int(w.sector->myNodes.size()), 0),
                       {{{gx, gy, 0}, {gx + 1, gy, 0}, {gx + 1, gy + 1, 0}, {gx, gy + 1, 0}}}, t);
    }
    WallWorld w;
    std::shared_ptr<Wall> wall;
};

TEST_F(SmallFace, EverySourceImageIsComposedAndAShortPlaneIsMissingOnlyWhereItHasNoImage) {
    auto three = WallWorld::tilePlane(11, {WallWorld::bitmap(1, 1, 0xFF000001u), WallWorld::bitmap(1, 1, 0xFF000002u),
                                           WallWorld::bitmap(1, 1, 0xFF000003u)});
    auto two = WallWorld::tilePlane(11, {WallWorld::bitmap(1, 1, 0xFF000011u), WallWorld::bitmap(1, 1, 0xFF000012u)});
    auto f = face({planeAt(0, 0, three), planeAt(2, 1, two)});
    f->drawGeneralTP();
    ASSERT_EQ(f->image_source_pixels.size(), 3u);
    // The rows are source images and the columns are the two planes. The 0 marks the third image,
    // which the second plane lacks: its pixel stays fully transparent while the first plane's
    // pixel is still drawn.
    const std::uint32_t expected[3][2] = {{1, 0x11}, {2, 0x12}, {3, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f->image_source_pixels[i]->getPixel32(0, 0), 0xFF000000u | expected[i][0]) << i;
        EXPECT_EQ(f->image_source_pixels[i]->getPixel32(2, 1), expected[i][1] ? 0xFF000000u | expected[i][1] : 0u) << i;
    }
    f->drawGeneralTP();
    // Composing is not idempotent. A face that is to have one set of images must go through
    // drawGeneralTP once.
    EXPECT_EQ(f->image_source_pixels.size(), 6u);  // appended, not replaced
}

TEST_F(SmallFace, LaterPlanesCoverEarlierOnesAndHalfTransparentPixelsMerge) {
    auto blue = WallWorld::tilePlane(11, {WallWorld::bitmap(2, 1, 0xFF0000FFu)});
    auto red = WallWorld::tilePlane(11, {WallWorld::bitmap(1, 1, 0xFFFF0000u)});
    auto glass = WallWorld::tilePlane(11, {WallWorld::bitmap(1, 1, 0x80FF0000u)});
    // Planes are painted in list order. Pixel 0 gets blue and then opaque red, pixel 1 keeps blue,
    // and pixel 3 gets blue from the third plane and then the half-transparent red.
    auto f = face({planeAt(0, 0, blue), planeAt(0, 0, red), planeAt(2, 0, blue), planeAt(3, 0, glass)});
    auto img = f->drawTPImage(0);
    EXPECT_EQ(img->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(img->getPixel32(1, 0), 0xFF0000FFu);
    // Alpha 0x80 over opaque blue leaves roughly half of each colour and full opacity. The bounds
    // are loose so that the rounding of the blend does not matter.
    const std::uint32_t mixed = img->getPixel32(3, 0);
    EXPECT_EQ(mixed >> 24, 0xFFu);
    EXPECT_GT((mixed >> 16) & 255, 0u);
    EXPECT_GT(mixed & 255, 0u);
    EXPECT_LT(mixed & 255, 255u);
}

TEST_F(SmallFace, ImagesGoToTheNormalOffsetUnscaledAtEveryEngineScale) {
    auto t = WallWorld::tilePlane(11, {WallWorld::bitmap(1, 1, 0xFF00FF00u)});
    auto p = planeAt(0, 1, t);
    p->tilePlane->normalXOffset = 3;
    p->tilePlane->xOffset = 10;
    // The face is 16 wide so that a wrong shift could still land inside it: xOffset would put the
    // pixel at 10, and scaling normalXOffset by 2 would put it at 6. The expected place is x = 0 +
    // 3 at both scales.
    auto f = face({p}, 16, 4);
    for (double scale : {1.0, 2.0}) {
        com::quorbel::Engine::state().SCALE = scale;
        auto img = f->drawTPImage(0);
        EXPECT_EQ(img->getPixel32(3, 1), 0xFF00FF00u) << scale;
        EXPECT_EQ(img->getPixel32(0, 1), 0u) << scale;
    }
    // The engine state is shared by the whole process, so a scale left at 2 would leak into the
    // tests that run afterwards.
    com::quorbel::Engine::state().SCALE = 1.0;
}

// Inside the load's scope, faces made of the same images at the same places and of the same size
// take one composed bitmap; a different place, size or image makes its own, and so does
// everything outside the scope.
TEST_F(SmallFace, FacesComposedAlikeShareTheirImagesOnlyInsideTheScope) {
    auto t = WallWorld::tilePlane(17, {WallWorld::bitmap(1, 1, 0xFF123456u), WallWorld::bitmap(1, 1, 0xFF654321u)});
    // Holds the same pixels as t but in separate bitmap objects. Sharing goes by which bitmap is
    // used, not by its content, so a face made from these gets images of its own.
    auto other = WallWorld::tilePlane(17, {WallWorld::bitmap(1, 1, 0xFF123456u), WallWorld::bitmap(1, 1, 0xFF654321u)});
    // Declared outside the block because the faces outlive the scope: ending it empties the table
    // of shared images, while each face goes on holding what it uses.
    std::shared_ptr<WallFace> first, alike, moved, wider, otherImage, outside;
    {
        const WallFaceSharing sharing;
        first = face({planeAt(0, 0, t)});
        first->drawGeneralTP();
        alike = face({planeAt(0, 0, t)});
        alike->drawGeneralTP();
        moved = face({planeAt(2, 0, t)});
        moved->drawGeneralTP();
        wider = face({planeAt(0, 0, t)}, 5, 4);
        wider->drawGeneralTP();
        otherImage = face({planeAt(0, 0, other)});
        otherImage->drawGeneralTP();
    }
    EXPECT_TRUE(WallFace::state().composed.empty());  // the scope let the images go
    outside = face({planeAt(0, 0, t)});
    outside->drawGeneralTP();
    for (std::size_t i = 0; i < 2; ++i) {
        // sourceImages composes whatever is still pending and then returns the list. The direct
        // reads of image_source_pixels further down rely on these calls having come first.
        EXPECT_EQ(alike->sourceImages()[i], first->sourceImages()[i]) << i;
        for (const auto& f : {moved, wider, otherImage, outside}) {
            EXPECT_NE(f->sourceImages()[i], first->sourceImages()[i]) << i;
        }
        EXPECT_EQ(first->image_source_pixels[i]->getPixel32(0, 0), i == 0 ? 0xFF123456u : 0xFF654321u);
        EXPECT_EQ(moved->image_source_pixels[i]->getPixel32(2, 0), i == 0 ? 0xFF123456u : 0xFF654321u);
    }
}

// Inside the load's scope the images are only written down; the first need composes them, once
// for every face that shares one, with the same pixels as an image composed at once. An entry set
// in the meantime is kept, and a list set by name replaces what was still to come.
TEST_F(SmallFace, ImagesInsideTheScopeAreComposedOnFirstNeedOnceForAllWhoShareThem) {
    auto t = WallWorld::tilePlane(17, {WallWorld::bitmap(1, 1, 0xFF123456u), WallWorld::bitmap(2, 1, 0x80654321u)});
    // Makes new planes on every call, so faces can share only through equal images, places and
    // sizes, not through common plane objects. The second image is half-transparent and two pixels
    // wide, so the planes overlap at x = 1 and the result depends on blending.
    const auto planes = [&] { return std::vector{planeAt(0, 0, t), planeAt(1, 0, t)}; };
    // Composed outside any scope and therefore at once, which makes it the reference for the
    // pixels of the deferred faces.
    auto now = face(planes());
    now->drawGeneralTP();
    std::shared_ptr<WallFace> first, alike, keeps, byName;
    {
        const WallFaceSharing sharing;
        for (auto* f : {&first, &alike, &keeps, &byName}) {
            *f = face(planes());
            (*f)->drawGeneralTP();
            EXPECT_TRUE((*f)->sourcesPending());
            // The list already has its final length while its entries are null. Code that reads
            // image_source_pixels directly has to check sourcesPending or go through sourceImages.
            ASSERT_EQ((*f)->image_source_pixels.size(), 2u);
            EXPECT_EQ((*f)->image_source_pixels[0], nullptr);
        }
    }
    const auto set = WallWorld::bitmap(1, 1, 0xFF00FF00u);
    // Fills one slot while the face is still pending. The later composition may write only to
    // slots that are still null, so slot 0 gets the shared image and slot 1 keeps this bitmap.
    keeps->image_source_pixels[1] = set;
    const auto& images = first->sourceImages();
    EXPECT_FALSE(first->sourcesPending());
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_NE(images[i], nullptr) << i;
        EXPECT_EQ(images[i]->getPixels(images[i]->getRect()), now->image_source_pixels[i]->getPixels(now->image_source_pixels[i]->getRect())) << i;
        EXPECT_EQ(alike->sourceImages()[i], images[i]) << i;  // composed once
    }
    EXPECT_EQ(keeps->sourceImages()[0], images[0]);
    EXPECT_EQ(keeps->sourceImages()[1], set);

    const auto& info = platform::core::ClassRegistry::of<WallFace>();
    // Replaces two pending entries by a list of one. The pending work has to be dropped along with
    // the old list, or it would later be applied to slots it was not meant for.
    info.setField(*byName, "image_source_pixels", platform::core::toDynamic(std::vector<WallFace::BitmapPtr>{set}));
    EXPECT_FALSE(byName->sourcesPending());
    EXPECT_EQ(byName->sourceImages(), std::vector<WallFace::BitmapPtr>{set});
    auto read = face(planes());
    {
        const WallFaceSharing sharing;
        read->drawGeneralTP();
    }
    // Reading the member by name has to compose first, otherwise the caller would receive a list
    // of nulls. The face keeps the same bitmaps it hands out.
    const auto list = platform::core::fromDynamic<std::vector<WallFace::BitmapPtr>>(info.getMember(*read, "image_source_pixels"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list[1], nullptr);
    EXPECT_EQ(list[1], read->image_source_pixels[1]);

    // The light model, called by name without the draw, composes before it reads them.
    auto lit = face(planes());
    {
        const WallFaceSharing sharing;
        lit->drawGeneralTP();
    }
    // face() runs no finalize step, so d is set by hand. A zero d means an edge-on face, which
    // gets no light image.
    lit->d = 1;
    lit->render17();
    EXPECT_FALSE(lit->sourcesPending());
    EXPECT_NE(lit->image_light, nullptr);
}

// Before a sector is lit, its walls' faces are composed over the lighting's pool, each image
// once however many faces and walls share it, with the pixels of an image composed at once.
TEST_F(SmallFace, TheWallsFacesAreComposedOverThePoolAsTheyWouldBeAtOnce) {
    WallFaceLighting::setThreads(4);
    auto t = WallWorld::tilePlane(17, {WallWorld::bitmap(1, 1, 0xFF123456u), WallWorld::bitmap(2, 1, 0x80654321u)});
    std::vector<std::shared_ptr<WallFace>> now, later;
    for (int k = 0; k < 9; ++k) {
        // The places repeat with period 6 in k, so nine faces have only six different layouts and
        // their 18 entries need just 12 bitmaps.
        now.push_back(face({planeAt(k % 3, k % 2, t), planeAt(1, 1, t)}));
        now.back()->drawGeneralTP();
    }
    {
        const WallFaceSharing sharing;
        for (int k = 0; k < 9; ++k) {
            later.push_back(face({planeAt(k % 3, k % 2, t), planeAt(1, 1, t)}));
            later.back()->drawGeneralTP();
        }
    }
    // A null wall is skipped and a wall listed twice does no harm. The wall also carries the faces
    // from the first loop, which are complete already and have nothing to compose.
    WallFace::composeSources({wall, nullptr, wall});
    for (std::size_t k = 0; k < later.size(); ++k) {
        const auto& f = *later[k];
        // Asked before the list is read directly, since reading the field does not compose
        // anything. The pool must have finished all its work by the time composeSources returns.
        EXPECT_FALSE(f.sourcesPending()) << k;
        ASSERT_EQ(f.image_source_pixels.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            const auto& got = f.image_source_pixels[i];
            const auto& want = now[k]->image_source_pixels[i];
            ASSERT_NE(got, nullptr) << k << " " << i;
            EXPECT_EQ(got->getPixels(got->getRect()), want->getPixels(want->getRect())) << k << " " << i;
            // Faces 0 and 6 are made alike, as are 1 and 7 and 2 and 8.
            if (k >= 6) {
                EXPECT_EQ(got, later[k - 6]->image_source_pixels[i]) << k << " " << i;
            }
        }
    }
}

TEST_F(SmallFace, DispatchByTheFirstPlanesLightModel) {
    struct Case {
        int model;
        bool composed;
        bool lightImage;
    };
    // The same whether the images were composed at once or written down in the load's scope.
    for (const bool inScope : {false, true}) {
        // Models 32 and 5 make no light image even when composed. Model 0 makes one only if there
        // is a composed image to show, so the same model appears twice.
        for (const Case c : {Case{32, true, false}, Case{5, true, false}, Case{0, false, false}, Case{0, true, true}}) {
            auto t = WallWorld::tilePlane(c.model, {WallWorld::bitmap(1, 1, 0xFF123456u)});
            auto f = face({planeAt(0, 0, t)});
            if (c.composed) {
                // The optional lets the scope be entered on a condition, and it ends with this
                // block. In that case drawWall meets faces whose images are still pending and has
                // to compose them itself, for models 32 and 5 too.
                std::optional<WallFaceSharing> sharing;
                if (inScope) sharing.emplace();
                f->drawGeneralTP();
            }
            f->drawWall();
            EXPECT_TRUE(f->isCurrent) << c.model;
            EXPECT_EQ(f->image_light != nullptr, c.lightImage) << c.model << " " << c.composed << " " << inScope;
            EXPECT_FALSE(f->sourcesPending()) << c.model << " " << inScope;
            if (c.lightImage && c.model == 0) {
                // A plain-image face shows its composed first image.
                EXPECT_EQ(f->image_light, f->image_0);
                EXPECT_EQ(f->image_light->getPixel32(0, 0), 0xFF123456u) << inScope;
            }
        }
    }
}

TEST_F(SmallFace, WallWithoutPlanesComposesAndDrawsNothing) {
    auto f = face({});
    f->drawGeneralTP();
    EXPECT_TRUE(f->image_source_pixels.empty());
    f->drawWall();
    // A face without member planes has no first plane to take a light model from, so drawing
    // returns before the face is marked current. Going through the wall gives the same result.
    EXPECT_FALSE(f->isCurrent);
    wall->drawWall();
    EXPECT_FALSE(f->isCurrent);
}

TEST_F(SmallFace, EdgeOnAndOversizedFacesGetNoBitmap) {
    auto t = WallWorld::tilePlane(17, {WallWorld::bitmap(1, 1, 0xFF123456u), WallWorld::bitmap(1, 1, 0xFF654321u)});
    auto edgeOn = face({planeAt(0, 0, t)});
    edgeOn->drawGeneralTP();
    // d is the divisor of the screen mapping, so a face seen edge-on cannot be mapped back. It is
    // still marked current, just without a bitmap.
    edgeOn->d = 0;
    edgeOn->drawWall();
    EXPECT_EQ(edgeOn->image_light, nullptr);
    EXPECT_TRUE(edgeOn->isCurrent);

    wall->id = 7;
    // 8192 by 4096 is 33554432 pixels, more than a face may have. drawTPImage answers with null,
    // which callers must expect, and the two refused calls leave a single WA03 naming the wall's
    // id.
    auto huge = face({planeAt(0, 0, t)}, 8192, 4096);
    huge->d = 1;
    EXPECT_EQ(huge->drawTPImage(0), nullptr);
    huge->drawWall();
    EXPECT_EQ(huge->image_light, nullptr);
    EXPECT_EQ(isotest::errorCodes(), std::vector<std::string>{"WA03"});
    EXPECT_EQ(isotest::lastError(), "WA03: Wall face too large 7.");
}

TEST(WallFaceBadInput, CornersBeyondTheIntegerRangeSaturateAndTheFaceGetsNoBitmap) {
    WallWorld w;
    auto tp = WallWorld::tilePlane(17, {WallWorld::bitmap(1, 1, 0xFF000000u), WallWorld::bitmap(1, 1, 0xFF000000u),
                                        WallWorld::bitmap(1, 1, 0x80000000u)});
    // Converting a double outside the int range is undefined behaviour in C++, so corners this far
    // out must be clamped first. The width needs clamping as well: the distance between the two
    // int limits is 4294967295, which no longer fits.
    auto p = w.plane(w.cell(0, 0, 0), {{{-1e12, 64, 0}, {1e12, 64, 0}, {1e12, 64, 16}, {-1e12, 64, 16}}}, tp);
    auto wall = w.wall({p}, {0, 1, 0});
    wall->id = 3;
    wall->setVertices();
    EXPECT_EQ(wall->width, INT32_MAX);
    wall->reset();
    const auto& f = *wall->wallFaces->front();
    EXPECT_EQ(f.width, INT32_MAX);
    EXPECT_EQ(p->xmax, INT32_MAX);
    // Composing and drawing both meet the oversized face, yet one WA03 is all that is reported.
    wall->drawGeneralTP();
    wall->drawWall();
    EXPECT_EQ(f.image_light, nullptr);
    EXPECT_EQ(isotest::errorCodes(), std::vector<std::string>{"WA03"});
    EXPECT_EQ(isotest::lastError(), "WA03: Wall face too large 3.");
}

TEST(WallFaceMapping, ReverseGivesTheCornersParameters) {
    WallFace f;
    f.s0_x = 90, f.s0_y = 62;
    f.b0_x = 64, f.b0_y = 32, f.b1_x = 0, f.b1_y = -16;
    // The same numbers as the two-plane face in the first test. For (154, 94), s = (q1 - b1_y * sx
    // + b1_x * sy) / d = (-1440 + 2464) / 1024 = 1, and for (90, 46), t = (q2 + b0_y * sx - b0_x *
    // sy) / d = (1088 + 2880 - 2944) / 1024 = 1.
    f.q1 = -1440, f.q2 = 1088, f.d = 1024;
    struct Case {
        double sx, sy, s, t;
    };
    for (const Case c : {Case{90, 62, 0, 0}, Case{154, 94, 1, 0}, Case{90, 46, 0, 1}}) {
        EXPECT_EQ(f.reverse_s(c.sx, c.sy), c.s) << c.sx;
        EXPECT_EQ(f.reverse_t(c.sx, c.sy), c.t) << c.sx;
        // The static forms take the constants as arguments and must agree exactly with the
        // members. Note the crossing: s uses q1 with b1, while t uses q2 with b0.
        EXPECT_EQ(WallFace::reverse_s2(c.sx, c.sy, f.q1, f.b1_x, f.b1_y, f.d), c.s);
        EXPECT_EQ(WallFace::reverse_t2(c.sx, c.sy, f.q2, f.b0_x, f.b0_y, f.d), c.t);
    }
}

}  // namespace
