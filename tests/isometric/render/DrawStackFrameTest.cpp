// A drawn frame of the bucket road, read back from a headless stage: the error screen and the way
// back from it, culling by the view box and the screen, the leads of a camera move, the plane-2
// shift, raw pieces, the light overlays at their recorded opacities, a planned move played frame
// by frame, the frame mask, and the walk's own reports. Screen: 160 x 120, the grid origin at
// (40, 20), so a grid point (x, y, z) shows at (40 + x - y, 20 + (x + y) / 2 - z).
#include "BucketFixture.h"

#include "../../drawing/DrawingFixture.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/models/Font.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassRegistry.h"

#include <cstdlib>

using namespace isotest;
using platform::display::BitmapData;

namespace {

using D = DrawStack;

// Colours are ARGB, as getPixel32() returns them, so the alpha byte has to be FF for an exact
// comparison with a pixel of the opaque stage.
constexpr std::uint32_t BLACK = 0xFF000000u;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t RED = 0xFFFF0000u;
constexpr std::uint32_t ERROR_RED = 0xFFC43200u;

// Each channel within one step of the expected value (the stage composites premultiplied).
bool near(std::uint32_t pixel, std::uint32_t expected) {
    // The four passes, at shifts 0, 8, 16 and 24, cover blue, green, red and alpha. Each channel
    // is turned into an int before the subtraction, because an unsigned difference would wrap
    // instead of going below zero: 0x7F against 0x80 gives -1 and passes, 0x7F against 0x81 gives
    // -2 and fails.
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(int((pixel >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 1) return false;
    }
    return true;
}

// Multiplying by 0x010101 copies the level into red, green and blue: 127 gives 0xFF7F7F7F. The
// level must stay within 0 to 255, since 256 would carry into the neighbouring channels.
std::uint32_t grey(int level) { return 0xFF000000u | std::uint32_t(level) * 0x010101u; }

// The bucket fixture with a font for the context. Its frame() hides the base one rather than
// overriding it, so the tests below get the font, while a call through a BucketFixture reference
// would draw without it.
struct BucketFrame : BucketFixture {
    BucketFrame() {
        font = std::make_shared<com::quorbel::models::Font>(7, 1, "tiny", false);
        font->font = drawtest::tinyFont();
        font->fontScale = 1;
    }
    // The drawing listener's context, with a font of glyphs for the error screen.
    void frame() {
        // The command list is emptied first, so that what a test reads back, as pixels or as
        // counted fills, belongs to this frame alone and not to the ones before it.
        g->graphics->clear();
        g->translateToScreen();
        g->resetGraphicsSettings();
        g->setFont(font);
        DrawStack::doDrawStack();
    }
    // A light actor showing `bitmap` in the slot of the actor.
    ActorPtr lightIn(const ActorPtr& a, int plane, int dir, std::uint32_t argb, double opacity) {
        // The slot has to be filled before getLightActor() can hand back its actor to receive the
        // image. The opacity is recorded on the owner, per plane and direction, not on the light
        // actor.
        IsometricActor::setLightActor(a, lightType, plane, dir);
        auto light = IsometricActor::getLightActor(a, plane, dir);
        giveImage(light, 4, 4, argb);
        IsometricActor::setLightOpacity(a, plane, dir, opacity);
        return light;
    }
    com::quorbel::models::FontPtr font;
};

// ---- the error screen ----

TEST_F(BucketFrame, TheErrorScreenReplacesTheSceneUntilTheErrorsAreReset) {
    piece(2, 16, 16, 0, 4, 4, WHITE);  // at (40, 36)
    frame();
    EXPECT_EQ(pixel(41, 37), WHITE);
    // The three errors have different codes, while the first and third share the text "A". All
    // three must be kept and listed in the order they were reported.
    OrvintIsometric::orvintError("AB01", "A");
    OrvintIsometric::orvintError("AB02", "AB");
    OrvintIsometric::orvintError("AB03", "A");
    // Raised here to see that the error screen does not use the flag up; the first scene frame
    // after the reset has to find it still set and clear it.
    DrawStack::state().updateLights = true;
    frame();
    auto s = shot();
    // Each text starts "AB": a 3 x 4 white "A" at (6, 6 + 20 i), a gap column, then the 2 x 4 "B",
    // on the error colour over the whole stage.
    for (int line = 0; line < 3; ++line) {
        // The "A" fills x 6 to 8 and y 6 to 9 of its line, so these points are its top left and
        // bottom right corners, the gap column at x 9, the left edge of the "B" at x 10, and the
        // rows just above and below the text.
        EXPECT_EQ(s->getPixel32(6, 6 + 20 * line), WHITE) << line;
        EXPECT_EQ(s->getPixel32(8, 9 + 20 * line), WHITE) << line;
        EXPECT_EQ(s->getPixel32(9, 7 + 20 * line), ERROR_RED) << line;
        EXPECT_EQ(s->getPixel32(10, 6 + 20 * line), WHITE) << line;
        EXPECT_EQ(s->getPixel32(6, 5 + 20 * line), ERROR_RED) << line;
        EXPECT_EQ(s->getPixel32(6, 10 + 20 * line), ERROR_RED) << line;
    }
    EXPECT_EQ(IsoErrors::state().errorStrings,
              (std::vector<std::string>{"AB01: A", "AB02: AB", "AB03: A"}));
    EXPECT_EQ(s->getPixel32(0, 0), ERROR_RED);
    EXPECT_EQ(s->getPixel32(W - 1, H - 1), ERROR_RED);
    EXPECT_EQ(s->getPixel32(41, 37), ERROR_RED) << "nothing of the scene";
    EXPECT_EQ(DrawStack::state().population, 0);
    EXPECT_TRUE(DrawStack::state().updateLights) << "left for the first scene frame";

    // doDrawStack() is called directly, without the context setup in frame(), so that an alpha of
    // 1 afterwards can only come from the draw stack itself.
    g->alpha = 0.3;
    g->graphics->clear();
    DrawStack::doDrawStack();
    EXPECT_EQ(g->alpha, 1.0) << "the context's alpha is 1 afterwards";

    // Clearing the errors is enough to bring the scene back: the floor piece is still in its
    // bucket and is not filed again.
    DrawStack::resetErrors();
    frame();
    EXPECT_EQ(pixel(41, 37), WHITE);
    EXPECT_EQ(pixel(6, 6), BLACK);
    EXPECT_FALSE(DrawStack::state().updateLights);
}

// ---- culling and projection ----

TEST_F(BucketFrame, PiecesAreCulledByTheViewBoxAndTheScreen) {
    auto& s = DrawStack::state();
    // With the camera at (32, 16, 0) and a box of 96 x 64 x 32, the grid points inside run from x
    // 32 to 127, y 16 to 79 and z 0 to 31. The near edges belong to the box and the far ones do
    // not. The wide bucket range leaves the decision to the box and the screen.
    s.cameraX = 32, s.cameraY = 16, s.cameraZ = 0;
    s.viewWidth = 96, s.viewHeight = 64, s.viewDepth = 32;
    s.minBucket = 0, s.maxBucket = 100;
    struct Case {
        const char* what;
        double x, y, z;
        bool drawn;
        // Offsets are subtracted from the projected point. The point (40, 20, 0) lies at (8, 4, 0)
        // from the camera and so projects to (44, 26); an xOffset of -200 sends it to x 244, past
        // the 160 pixels of the screen, and one of 100 sends it to x -56.
        void (*change)(Actor&);
    } cases[] = {
        {"at the camera corner", 32, 16, 0, true, nullptr},
        {"just inside every far edge", 127, 79, 31, true, nullptr},
        {"rx = viewWidth", 128, 16, 0, false, nullptr},
        {"ry = viewHeight", 32, 80, 0, false, nullptr},
        {"rz = viewDepth", 32, 16, 32, false, nullptr},
        {"rx = -1", 31, 16, 0, false, nullptr},
        {"ry = -1", 32, 15, 0, false, nullptr},
        {"right of the screen", 40, 20, 0, false, [](Actor& o) { o.xOffset = -200; }},
        {"below the screen", 40, 20, 0, false, [](Actor& o) { o.yOffset = -200; }},
        {"left of the screen", 40, 20, 0, false, [](Actor& o) { o.xOffset = 100; }},
        {"above the screen", 40, 20, 0, false, [](Actor& o) { o.yOffset = 100; }},
        // The owner's width moves its left edge too; the offset puts it at sx = -10 and -11.
        {"left of the screen by its own width", 40, 20, 0, true, [](Actor& o) {
             // The width is set before getX() is read, because it moves the left edge that the
             // offset is worked out from. At sx = -10 with a width of 10 the right edge is at 0,
             // which still counts as on the screen.
             o.cacheWidth = 10;
             o.xOffset = 40 + (o.getX() - 32) - (o.getY() - 16) + 10;
         }},
        {"one pixel further left", 40, 20, 0, false, [](Actor& o) {
             // Here sx is -11, so the right edge is at -1 and the piece is culled.
             o.cacheWidth = 10;
             o.xOffset = 40 + (o.getX() - 32) - (o.getY() - 16) + 11;
         }},
        {"not visible", 40, 20, 0, false, [](Actor& o) { o.visibility = false; }},
        {"in a hidden sector", 40, 20, 0, false, [](Actor& o) { o.sectorVisible = false; }},
        {"of no drawable type", 40, 20, 0, false, [](Actor& o) { o.isometricType = 5; }},
    };
    for (const auto& c : cases) {
        auto a = piece(0, c.x, c.y, c.z);
        // The change has to follow piece(), which sets both offsets to 0 and files the actor. It
        // therefore alters the actor without moving it to another bucket.
        if (c.change) c.change(*a);
        frame();
        EXPECT_EQ(s.population, c.drawn ? 1 : 0) << c.what;
        // Removed before the next case, so that a population of 0 or 1 speaks for one piece only.
        a->die();
    }
    // Being culled is an ordinary outcome and must not be reported as an error.
    EXPECT_TRUE(errorCodes().empty());
}

TEST_F(BucketFrame, APieceIsDrawnWhereTheProjectionPutsItAndPlaneTwoOneTileRight) {
    auto floor = piece(2, 16, 0, 0, 2, 2, WHITE);   // (56, 28)
    auto face = piece(1, 16, 48, 0, 2, 2, RED);    // plane 2: (8 + 32, 52)
    // The plane is set on the image actor, not on the isometric actor that owns it. The grid point
    // projects to x 40 + 16 - 48 = 8, and the shift of 32 takes the image to x 40.
    face->imageActor.lock()->plane = 2;
    auto shifted = piece(0, 48, 0, 16, 2, 2, WHITE);  // (88, 28), moved by its offsets to (84, 34)
    shifted->xOffset = 4;
    shifted->yOffset = -6;
    frame();
    auto s = shot();
    EXPECT_EQ(s->getPixel32(56, 28), WHITE);
    EXPECT_EQ(s->getPixel32(57, 29), WHITE);
    EXPECT_EQ(s->getPixel32(58, 28), BLACK);
    EXPECT_EQ(s->getPixel32(40, 52), RED) << "tileSize to the right of the projected point";
    // Black at the unshifted point shows that the image was moved and not drawn twice.
    EXPECT_EQ(s->getPixel32(8, 52), BLACK);
    EXPECT_EQ(s->getPixel32(84, 34), WHITE);
    EXPECT_EQ(DrawStack::state().population, 3);
    // The projection scripts draw marks with.
    auto& st = DrawStack::state();
    // A camera away from zero shows that the projection works on camera-relative coordinates. For
    // (10, 52, 13) these are (0, 32, 8), which gives x = 40 + 0 - 32 = 8 and y = 20 + 16 - 8 = 28.
    st.cameraX = 10, st.cameraY = 20, st.cameraZ = 5;
    struct Case {
        double x, y, z, sx, sy;
    } cases[] = {{10, 20, 0, 40, 25}, {10, 20, 5, 40, 20}, {42, 20, 5, 72, 36}, {10, 52, 13, 8, 28}};
    for (const auto& c : cases) {
        EXPECT_EQ(D::drawActorX(c.x, c.y, c.z), c.sx) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(D::drawActorY(c.x, c.y, c.z), c.sy) << c.x << "," << c.y << "," << c.z;
    }
}

// A scene's end destroys its actors but leaves them in the buckets: the next scene that draws the
// bucket road (the map viewer after the light test) must not show them.
TEST_F(BucketFrame, APieceWhoseActorWentWithItsSceneIsNotDrawn) {
    auto kept = piece(2, 16, 0, 0, 2, 2, WHITE);  // (56, 28)
    auto gone = piece(2, 48, 0, 0, 2, 2, RED);    // (88, 44)
    gone->destroy();
    frame();
    auto s = shot();
    EXPECT_EQ(s->getPixel32(56, 28), WHITE);
    EXPECT_EQ(s->getPixel32(88, 44), BLACK);
    // The destroyed actor is passed over before the count, unlike a raw piece without a bitmap,
    // which is counted although it draws nothing.
    EXPECT_EQ(DrawStack::state().population, 1);
}

TEST_F(BucketFrame, ARawPieceFillsItsDiffuseBitmapAndWithoutOneDrawsNothing) {
    auto raw = actorAt(0, 0);
    // Without an image type the piece has no image actor, and its own diffuse bitmap is what gets
    // drawn. At grid x 32 it lands on (72, 36), so the 3 x 2 bitmap covers x 72 to 74 and y 36 to
    // 37.
    IsometricActor::makeIsometric(raw, 2, nullptr, false);
    IsometricActor::setGridActorX(raw, 32);
    raw->xOffset = raw->yOffset = 0;
    raw->diffuse = std::make_shared<BitmapData>(3, 2, true, RED);
    file(raw);
    auto bare = actorAt(0, 0);
    IsometricActor::makeIsometric(bare, 2, nullptr, false);
    IsometricActor::setGridActorX(bare, 64);
    file(bare);
    frame();
    auto s = shot();
    EXPECT_EQ(s->getPixel32(72, 36), RED);
    EXPECT_EQ(s->getPixel32(74, 37), RED);
    EXPECT_EQ(s->getPixel32(75, 36), BLACK);
    EXPECT_EQ(DrawStack::state().population, 2) << "both counted, one drawn";
    // The shared point and matrix hold the place of the one fill that was made, x = 40 + 32 = 72.
    EXPECT_DOUBLE_EQ(DrawStack::state().p.x, 72);
    EXPECT_DOUBLE_EQ(DrawStack::state().m.tx, 72);
}

TEST_F(BucketFrame, TheRegistryIsReBucketedBeforeTheWalk) {
    auto walker = piece(0, 16, 0, 0, 2, 2, WHITE);
    auto hidden = piece(0, 16, 16, 0, 2, 2, WHITE);
    DrawStack::state().drawRegistry = {walker, hidden};
    DrawStack::state().maxBucket = 20;
    // Setting a grid coordinate does not refile an actor: the walker stays in bucket 2 until the
    // frame goes through the registry. Its new bucket is 100 / 8, cut to 12, which is below the
    // maxBucket of 20 and so is reached by the walk that follows.
    IsometricActor::setGridActorX(walker, 100);  // bucket 12, (140, 70), not yet filed there
    IsometricActor::setGridActorX(hidden, 100);
    hidden->sectorVisible = false;
    EXPECT_EQ(walker->bucket, 2);
    frame();
    EXPECT_EQ(walker->bucket, 12);
    EXPECT_EQ(hidden->bucket, 4) << "a hidden actor keeps its bucket";
    EXPECT_EQ(pixel(140, 70), WHITE);
    EXPECT_EQ(pixel(56, 28), BLACK);
    // The hidden actor's old bucket 4 is inside the range too, but its sector flag keeps it from
    // being drawn or counted.
    EXPECT_EQ(DrawStack::state().population, 1);
}

TEST_F(BucketFrame, AnActorMadeOnTheFirstCellIsDrawnAndOneOffTheGridIsCulled) {
    // Filed only by the registry pass, as the scenes file their actors.
    struct Case {
        const char* what;
        double x, y, z;
        int bucket;
        bool drawn;
    } cases[] = {
        {"on the first cell", 0, 0, 0, 0, true},
        {"in front of the grid", 0, -8, 0, 0, false},
        {"below level 0", 0, 0, -16, 0, false},
        {"parked far beyond the grid", 0, 1000000, 0, DrawStack::MBSL - 1, false},
    };
    // The bucket index is clamped while the position is not. A y of -8 or a z of -16 goes to
    // bucket 0 and a far y to the last bucket, so the index stays inside the array, and the view
    // box then culls the piece by its real position.
    for (const auto& c : cases) {
        auto a = actorAt(0, 0);
        IsometricActor::makeIsometric(a, 0, imageType, false);
        IsometricActor::setGridActorZ(a, c.z);
        IsometricActor::setGridActorX(a, c.x);
        IsometricActor::setGridActorY(a, c.y);
        a->xOffset = a->yOffset = 0;
        giveImage(a->imageActor.lock(), 2, 2, WHITE);
        // The registry is replaced for each case, so the actor of the case before, which has died,
        // is not refiled.
        DrawStack::state().drawRegistry = {a};
        frame();
        EXPECT_EQ(a->bucket, c.bucket) << c.what;
        EXPECT_EQ(DrawStack::state().population, c.drawn ? 1 : 0) << c.what;
        if (c.drawn) {
            EXPECT_EQ(pixel(40, 20), WHITE) << c.what;
        }
        a->die();
    }
    EXPECT_TRUE(errorCodes().empty());
}

// ---- camera moves ----

TEST_F(BucketFrame, APlannedMovePlaysOneStepPerFrameAndEndsClampedAtItsTarget) {
    D::setViewWidth(64);
    D::setViewHeight(64);
    D::setViewDepth(16);
    iso.startY = 20;
    D::moveCameraToXYZ(200, 500, 50, 1.0);
    // One second is planned as 60 steps, one for each drawn frame.
    ASSERT_EQ(DrawStack::state().frames, 60);
    frame();
    EXPECT_EQ(DrawStack::state().cameraX, 11) << "(1/60)^0.7 of 200";
    // Together with the frame above this makes 59, one short of the end, so the camera must still
    // be moving and short of its target.
    for (int n = 2; n < 60; ++n) frame();
    EXPECT_TRUE(DrawStack::state().movingCamera) << "after 59 frames";
    EXPECT_LT(DrawStack::state().cameraX, 200);
    frame();
    EXPECT_FALSE(DrawStack::state().movingCamera) << "after 60";
    EXPECT_EQ(DrawStack::state().frame, 60);
    EXPECT_EQ(DrawStack::state().cameraX, 200);
    // The requested y of 500 is held back to where the view still ends within the grid, while x
    // and z arrive as asked.
    EXPECT_EQ(DrawStack::state().cameraY, 256) << "gridHeight 320 - viewHeight 64";
    EXPECT_EQ(DrawStack::state().cameraZ, 50);
    // The first bucket to walk follows the camera: it is the bucket of the box's near corner at
    // the new position.
    EXPECT_EQ(DrawStack::state().minBucket, D::bucketIndex(200, 256, 50, 0));
    frame();
    EXPECT_EQ(DrawStack::state().cameraX, 200) << "idle";
    // A move at once during a planned one ends it: the next frame keeps the camera there.
    D::moveCameraToXYZ(0, 20, 0, 1.0);
    frame();
    ASSERT_TRUE(DrawStack::state().movingCamera);
    // A duration of 0 moves the camera at once. The steps left over from the planned move must not
    // pull it away again in the next frame.
    D::moveCameraToXYZ(40, 100, 10, 0);
    frame();
    EXPECT_FALSE(DrawStack::state().movingCamera);
    EXPECT_EQ(DrawStack::state().cameraX, 40);
    EXPECT_EQ(DrawStack::state().cameraY, 100);
    EXPECT_EQ(DrawStack::state().cameraZ, 10);
    // A move whose next step lies past its positions just stops.
    DrawStack::state().movingCamera = true;
    DrawStack::state().frame = 99;
    frame();
    EXPECT_FALSE(DrawStack::state().movingCamera);
}

TEST_F(BucketFrame, WhileTheCameraMovesDownAnAxisTheViewLeadsByATile) {
    D::setViewWidth(64);
    D::setViewHeight(64);
    D::setViewDepth(48);
    iso.startX = 80;
    iso.startY = 20;
    struct Case {
        const char* what;
        double x, y, z;
        int toX, toY, toZ;
        double seconds;
        bool drawn;
    } cases[] = {
        // From (64, 64, 32), the first step of a 1 s move down an axis goes 4 down it (3 for z).
        {"moving down x, rx -10", 50, 100, 40, 0, 64, 32, 1.0, true},
        {"moving down x, rx -33", 27, 100, 40, 0, 64, 32, 1.0, false},
        {"still, rx -10", 50, 100, 40, 60, 64, 32, 0, false},
        {"moving up x, rx -13", 54, 100, 40, 128, 64, 32, 1.0, false},
        {"moving down y, ry -10", 100, 50, 40, 64, 0, 32, 1.0, true},
        {"moving down z, rz -10", 100, 100, 20, 64, 64, 0, 1.0, true},
        {"moving down z, rz -17", 100, 100, 13, 64, 64, 0, 1.0, false},
    };
    for (const auto& c : cases) {
        // Each case starts from the same resting camera. The piece is made before the move under
        // test, so the frame that follows plays the first step. Moving down x, that step takes the
        // camera from 64 to 60, which puts a piece at x 50 at -10, inside the leading tile of 32,
        // and one at x 27 at -33, just outside it. The still case has the same -10 but no lead, so
        // its piece is culled.
        D::moveCameraToXYZ(64, 64, 32, 0);
        DrawStack::state().movingCamera = false;
        auto a = piece(0, c.x, c.y, c.z);
        D::moveCameraToXYZ(c.toX, c.toY, c.toZ, c.seconds);
        frame();
        EXPECT_EQ(DrawStack::state().population, c.drawn ? 1 : 0) << c.what;
        a->die();
    }
}

// ---- light overlays ----

TEST_F(BucketFrame, LightOverlaysAreDrawnAtTheirRecordedOpacityFromTheThreshold) {
    struct Case {
        const char* what;
        double opacity;
        int population;
        int level;  // the overlay's white over the black piece
    } cases[] = {
        {"0.04: skipped", 0.04, 1, 0},
        {"0.05: drawn", 0.05, 2, 12},
        {"0.5", 0.5, 2, 127},
        {"1", 1.0, 2, 255},
        {"above 1 draws as 1", 1.7, 2, 255},
    };
    // White at opacity o over black gives about 255 * o: 0.05 gives 12.75 and 0.5 gives 127.5, and
    // near() accepts either rounding. The population counts the crate and, from 0.05 up, its
    // overlay.
    for (const auto& c : cases) {
        auto crate = piece(0, 32, 32, 0, 4, 4, BLACK);  // (40, 52)
        IsometricActor::registerIlluminableK(crate);
        lightIn(crate, IsometricLight::PLANE_XY, IsometricLight::DIR_F, WHITE, c.opacity);
        frame();
        EXPECT_EQ(DrawStack::state().population, c.population) << c.what;
        EXPECT_TRUE(near(pixel(41, 53), grey(c.level))) << c.what << ": " << std::hex << pixel(41, 53);
        // The overlay's opacity must not stay behind in the context, or whatever is drawn next
        // would be faded as well.
        EXPECT_EQ(g->alpha, 1.0);
        crate->die();
    }
}

TEST_F(BucketFrame, OnlyLitPlanesShowTheirSlotsAndRawOverlaysFadeTheirImages) {
    auto crate = piece(0, 32, 32, 0, 4, 4, BLACK);
    IsometricActor::registerIlluminableK(crate);
    lightIn(crate, IsometricLight::PLANE_XZ, IsometricLight::DIR_F, WHITE, 1.0);
    // Cleared after the slot is filled at full opacity, so the flag is the one thing that can keep
    // the overlay from being drawn.
    crate->XZLit = false;  // the plane's flag decides, not the slot
    frame();
    EXPECT_EQ(DrawStack::state().population, 1);

    auto raw = actorAt(0, 0);
    IsometricActor::makeIsometric(raw, 2, nullptr, false);
    IsometricActor::setGridActorX(raw, 64);  // (104, 52)
    IsometricActor::setGridActorY(raw, 0);
    raw->xOffset = raw->yOffset = 0;
    raw->diffuse = std::make_shared<BitmapData>(4, 4, true, BLACK);
    (*raw->lightImage)[12] = std::make_shared<BitmapData>(4, 4, true, WHITE);  // plane 2, DIR_U
    (*raw->lightImage)[16] = std::make_shared<BitmapData>(4, 4, true, RED);   // plane 2, DIR_K
    IsometricActor::setLightBooleans(raw);
    IsometricActor::registerIlluminable(raw);
    // White at 0.5 over the black diffuse gives the grey of 127. The red slot at 0 is below the
    // drawing threshold, so it neither tints the pixel nor makes a faded copy.
    IsometricActor::setLightOpacity(raw, 2, IsometricLight::DIR_U, 0.5);
    IsometricActor::setLightOpacity(raw, 2, IsometricLight::DIR_K, 0);
    file(raw);
    frame();
    EXPECT_TRUE(near(pixel(105, 53), grey(127))) << std::hex << pixel(105, 53);
    const auto fades = DrawStack::state().fades.size();
    EXPECT_EQ(fades, 1u) << "the dark slot at 0 is not drawn";
    frame();
    EXPECT_TRUE(near(pixel(105, 53), grey(127)));
    EXPECT_EQ(DrawStack::state().fades.size(), fades) << "a steady frame draws from the kept copy";
    // A changed image is faded anew.
    (*raw->lightImage)[12]->fillRect({0, 0, 4, 4}, RED);
    // The slot still holds the same BitmapData object with other pixels in it. A kept copy matched
    // by the object alone would go on showing grey here; red at 0.5 over black gives 0x7F in the
    // red channel.
    frame();
    EXPECT_TRUE(near(pixel(105, 53), 0xFF7F0000u)) << std::hex << pixel(105, 53);
}

TEST_F(BucketFrame, PendingLightUpdatesRunForDrawnLitActorsOnly) {
    auto lamp = piece(0, 100, 60, 0);
    IsometricActor::registerLightF(lamp);
    // The long reach lets the lamp light the crate at full level, so the crate's dark slot goes
    // from 0.5 to 1 - 1 = 0 and falls below the drawing threshold.
    lamp->lightReach = 1000;
    // Mode 1 with its dark slot filled: the update writes it.
    auto crate = piece(0, 32, 32, 0);
    IsometricActor::registerIlluminableK(crate);
    lightIn(crate, IsometricLight::PLANE_XY, IsometricLight::DIR_K, WHITE, 0.5);
    // Mode 3: updated, never overlaid.
    auto floorTile = piece(2, 48, 32, 0);
    IsometricActor::registerIlluminable32(floorTile);
    lightIn(floorTile, IsometricLight::PLANE_XY, IsometricLight::DIR_F, WHITE, 1.0);
    // Lit, but outside the view: its flag waits for a pass that draws it.
    auto away = piece(0, 300, 32, 0);
    IsometricActor::registerIlluminableK(away);
    lightIn(away, IsometricLight::PLANE_XY, IsometricLight::DIR_K, WHITE, 0.5);

    // This only marks the lit actors and the draw stack; the opacities are written during the
    // frame, as each marked actor is drawn.
    IsometricLight::updateAllLights();
    frame();
    EXPECT_FALSE(crate->lightUpdateFlag);
    EXPECT_EQ(IsometricActor::getLightOpacity(crate, 2, IsometricLight::DIR_K), 0) << "1 - the level 1";
    EXPECT_FALSE(floorTile->lightUpdateFlag);
    // The actor outside the view keeps its own flag although the draw stack's flag is cleared by
    // the end of the frame. As the last part of this test shows, its update then waits until the
    // draw stack's flag is raised again.
    EXPECT_TRUE(away->lightUpdateFlag);
    EXPECT_EQ(IsometricActor::getLightOpacity(away, 2, IsometricLight::DIR_K), 0.5);
    EXPECT_FALSE(DrawStack::state().updateLights);
    // crate: itself (its K slot now at 0 is skipped); floorTile: itself only; lamp: itself.
    EXPECT_EQ(DrawStack::state().population, 3);

    // Without the draw stack's flag an actor's own flag waits.
    crate->lightUpdateFlag = true;
    IsometricActor::setLightOpacity(crate, 2, IsometricLight::DIR_K, 0.5);
    frame();
    EXPECT_TRUE(crate->lightUpdateFlag);
    EXPECT_EQ(IsometricActor::getLightOpacity(crate, 2, IsometricLight::DIR_K), 0.5);
}

// ---- the frame mask ----

TEST_F(BucketFrame, TheFrameMaskCoversTheScreenOutsideTheViewBoxInTheFrameColour) {
    auto& s = DrawStack::state();
    iso.startX = 64;
    iso.startY = 20;
    // The box of 64 x 64 x 16 projects to the hexagon listed below. Its top corner is the grid
    // point (0, 0, 16), at y 20 - 16 = 4, and its right corners are (64, 0, 16) and (64, 0, 0), at
    // x 64 + 64 = 128 and y 52 - 16 = 36 and y 52.
    s.viewWidth = s.viewHeight = 64;
    s.viewDepth = 16;
    s.drawFrame = true;
    s.frameColor = 0x00FF00;
    piece(2, 8, 8, 0, 2, 2, WHITE);  // (64, 28): inside
    frame();
    auto shotNow = shot();
    // The hexagon (64, 4), (128, 36), (128, 52), (64, 84), (0, 52), (0, 36).
    struct Case {
        int x, y;
        bool masked;
    } cases[] = {
        {64, 28, false}, {64, 40, false}, {100, 40, false}, {20, 45, false}, {64, 80, false},
        {64, 1, true},   {100, 10, true}, {150, 40, true},  {150, 100, true}, {64, 110, true},
        {10, 10, true},  {5, 70, true},   {120, 70, true},
    };
    // The points lie on both sides of the slanted edges. At x 100 the upper edge is at y 22, so
    // (100, 10) is masked and (100, 40) is not; at x 120 the lower edge is at y 56, so (120, 70)
    // is masked.
    for (const auto& c : cases) {
        const std::uint32_t p = shotNow->getPixel32(c.x, c.y);
        if (c.masked) {
            EXPECT_EQ(p, 0xFF00FF00u) << c.x << "," << c.y;
        } else {
            EXPECT_NE(p, 0xFF00FF00u) << c.x << "," << c.y;
        }
    }
    EXPECT_EQ(shotNow->getPixel32(64, 28), WHITE) << "inside untouched";
    EXPECT_EQ(shotNow->getPixel32(64, 40), BLACK);

    // With the grid origin at screen y 0 the band above the box is left out.
    auto countFills = [&] {
        // Reads the commands recorded by the latest frame; frame() clears the list first, so the
        // fills of two frames are never added together.
        int n = 0;
        for (const auto& c : g->graphics->getCommands()) n += c.op == platform::display::Graphics::Op::BEGIN_FILL;
        return n;
    };
    // Equal bounds make the bucket range empty, so no piece adds a fill and the count is that of
    // the mask alone.
    s.minBucket = s.maxBucket = 0;
    frame();
    EXPECT_EQ(countFills(), 8);
    iso.startY = 0;
    frame();
    EXPECT_EQ(countFills(), 7);
}

TEST_F(BucketFrame, AnEmptyBucketRangeDrawsNothingButStillEndsTheFrame) {
    auto& s = DrawStack::state();
    iso.startX = 64;
    s.viewWidth = s.viewHeight = 64;
    s.viewDepth = 16;
    piece(2, 8, 8, 0, 2, 2, WHITE);
    // The piece is in bucket 2, (8 + 8) / 8, and maxBucket is exclusive, so a range from 2 to 2
    // leaves it out.
    s.minBucket = s.maxBucket = 2;
    s.updateLights = true;
    s.drawFrame = true;
    s.frameColor = 0x0000FF;
    frame();
    EXPECT_EQ(s.population, 0);
    EXPECT_FALSE(s.updateLights);
    EXPECT_EQ(pixel(0, H - 1), 0xFF0000FFu) << "the frame mask";
}

// ---- the walk's reports ----

TEST_F(BucketFrame, TheWalkReportsAnOverflowAndAMissingEntryAndEndsTheFrame) {
    testsupport::TraceRecorder trace;
    auto& s = DrawStack::state();
    auto a = piece(2, 8, 8, 0);
    s.drawFrame = true;
    s.updateLights = true;
    // The null entry goes in behind the piece of the same bucket, so the walk has counted that
    // piece before it stops; hence the population of 1 below.
    s.buckets[2].push_back(nullptr);
    frame();
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"DS01"});
    EXPECT_EQ(lastError(), "DS01: Null pointers are dull pointers. [2,2]");
    EXPECT_TRUE(trace.has(":" + a->imageActor.lock()->toString()));
    EXPECT_TRUE(trace.has(":null"));
    EXPECT_TRUE(s.updateLights) << "the frame ended before its last steps";
    EXPECT_EQ(s.population, 1);

    // Both the entry and the error have to go before the next frame: the entry would stop the walk
    // again, and a standing error would show the error screen instead of walking.
    s.buckets[2].pop_back();
    D::resetErrors();
    // A range written by name past the array.
    const auto* info = platform::core::ClassRegistry::find("DrawStack");
    // Writing by name puts the raw values into the statics, so the walk itself has to cope with
    // them. It starts at 13998 and reports the overflow at index 14000, the size of the array,
    // before reading past its end.
    info->setStatic("minBucket", platform::core::Dynamic(13998));
    info->setStatic("maxBucket", platform::core::Dynamic(14005));
    frame();
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"DS00"});
    EXPECT_EQ(lastError(), "DS00: Draw Stack Overflow. 14000/14000 [13998,14005]");
    EXPECT_TRUE(s.updateLights);
    // A first bucket below 0 starts at bucket 0.
    D::resetErrors();
    info->setStatic("minBucket", platform::core::Dynamic(-40));
    info->setStatic("maxBucket", platform::core::Dynamic(10));
    frame();
    EXPECT_TRUE(errorCodes().empty());
    // The piece in bucket 2 is found again, so the walk ran from bucket 0 and did not give up on
    // the negative bound.
    EXPECT_EQ(s.population, 1);
}

TEST_F(BucketFrame, ByNameAMissingOrWrongClassActorDrawsNothingAndTraces) {
    testsupport::TraceRecorder trace;
    const auto* info = platform::core::ClassRegistry::find("DrawStack");
    platform::core::DynamicArray args{platform::core::Dynamic(), platform::core::Dynamic(1), platform::core::Dynamic(2)};
    // A call by name passes untyped arguments, so a null or an object of another class, here a
    // font, can arrive where an actor is expected. Both calls have to return after a trace
    // message, with nothing counted and no drawing command recorded.
    info->callStatic("drawActor", args);
    platform::core::DynamicArray wrong{platform::core::Dynamic(font), platform::core::Dynamic(1), platform::core::Dynamic(2),
                                       platform::core::Dynamic(0), platform::core::Dynamic(17)};
    info->callStatic("drawLight", wrong);
    EXPECT_TRUE(trace.has("drawActor: no image actor; nothing drawn"));
    EXPECT_TRUE(trace.has("drawLight: no actor; nothing drawn"));
    EXPECT_EQ(DrawStack::state().population, 0);
    EXPECT_TRUE(g->graphics->isEmpty());
}

}  // namespace
