// The drawing context on a headless stage: outlines and fills, the scale rules, actor mode and
// the camera, polygons, and images plain, faded and turned.
#include "DrawingFixture.h"

#include "../support/TraceRecorder.h"

#include "com/quorbel/models/Actor.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using com::quorbel::Engine;
using com::quorbel::models::Actor;
using platform::display::BitmapData;
using platform::display::Graphics;

// Colours are set on the context without an alpha byte but read back opaque: a fillColor of
// 0xFF0000 shows up as RED.
constexpr std::uint32_t RED = 0xFFFF0000u, GREEN = 0xFF00FF00u, BLACK = 0xFF000000u;

class DrawingContext : public drawtest::DrawingFixture {
protected:
    // Sets the position through colX and colY, which the context uses for an actor whose
    // smoothMove is off.
    std::shared_ptr<Actor> actorAt(double colX, double colY, bool hud = false) {
        auto a = std::make_shared<Actor>();
        a->colX = colX;
        a->colY = colY;
        a->isHUD = hud;
        return a;
    }
    // An image of distinct opaque pixels, none black.
    static std::shared_ptr<BitmapData> image(int w, int h) {
        auto img = std::make_shared<BitmapData>(w, h, true, 0);
        for (int y = 0; y < h; ++y) {
            // Each pixel adds x * 16 + y to all three channels, so pixel (2, 1) adds 33. Colours
            // stay distinct up to a height of 16, and no channel carries into the next while the
            // step is at most 207 (0x30 + 207 = 255).
            for (int x = 0; x < w; ++x) img->setPixel32(x, y, 0xFF102030u + static_cast<std::uint32_t>(x * 16 + y) * 0x010101u);
        }
        return img;
    }
    // Counts the image's pixels whose exact colour appears anywhere on the stage, whatever the
    // position. This works for turned images because image() gives each pixel its own colour; a
    // blended or resampled pixel would not be found.
    int imagePixelsShown(const BitmapData& img) {
        auto s = shot();
        int found = 0;
        for (int y = 0; y < img.getHeight(); ++y) {
            for (int x = 0; x < img.getWidth(); ++x) {
                bool seen = false;
                for (int sy = 0; sy < H && !seen; ++sy) {
                    for (int sx = 0; sx < W && !seen; ++sx) seen = s->getPixel32(sx, sy) == img.getPixel32(x, y);
                }
                found += seen;
            }
        }
        return found;
    }
};

TEST_F(DrawingContext, OutlinesNeedAStrokeSizeAndFillsTakeTheirOutlineOnTheEdge) {
    g->fillColor = 0xFF0000;
    g->strokeColor = 0x00FF00;
    g->drawLine(0, 20, 39, 20);
    g->drawRect(1, 1, 10, 10);
    g->drawCircle(20, 20, 5);
    EXPECT_EQ(drawn(), 0) << "no outline at stroke size 0";

    // From 2 with a size of 6 the fill covers pixels 2 to 7, so (8, 8) is the first one outside.
    g->fillRect(2, 2, 6, 6);
    EXPECT_EQ(pixel(2, 2), RED) << "the fill reaches its edge, no outline";
    EXPECT_EQ(pixel(7, 7), RED);
    EXPECT_EQ(pixel(8, 8), BLACK);

    g->strokeSize = 2;
    g->fillRect(20, 20, 10, 10);
    // The left edge lies at x = 20 and the outline reaches one pixel to each side, covering
    // columns 19 and 20. Column 22 is already plain fill.
    EXPECT_EQ(pixel(20, 25), GREEN) << "a 2-pixel outline straddles the edge";
    EXPECT_EQ(pixel(19, 25), GREEN);
    EXPECT_EQ(pixel(25, 25), RED);
    EXPECT_EQ(pixel(22, 25), RED);
    // Each operation leaves the surface without a line style.
    ASSERT_FALSE(shape->getGraphics()->getCommands().empty());
    const auto& last = shape->getGraphics()->getCommands().back();
    EXPECT_EQ(last.op, Graphics::Op::LINE_STYLE);
    // NaN as the thickness means no line. Without this closing command, shapes drawn later on the
    // same surface would inherit the outline.
    EXPECT_TRUE(std::isnan(last.v[0]));
}

TEST_F(DrawingContext, ScaleRules) {
    // Round corners keep their arc in target pixels.
    g->scaleX = g->scaleY = 2;
    g->drawRoundRect(0, 0, 10, 10, 4);
    // The pointer leads into the surface's own command list, so its values must be read before
    // clear() below.
    const Graphics::Command* round = nullptr;
    for (const auto& c : shape->getGraphics()->getCommands()) {
        if (c.op == Graphics::Op::ROUND_RECT) round = &c;
    }
    ASSERT_NE(round, nullptr);
    // The size is scaled, 10 * 2 = 20, while the corner value stays 4.
    EXPECT_EQ(round->v[2], 20);
    EXPECT_EQ(round->v[3], 20);
    EXPECT_EQ(round->v[4], 4);
    EXPECT_EQ(round->v[5], 4);
    shape->getGraphics()->clear();

    // A logical pixel at the engine's scale, truncated: int(4.5) = 4, int(1.5) = 1.
    Engine::state().SCALE = 1.5;
    // The fixture made this context before the engine's scale changed, and a context takes that
    // scale when it is made, so its own scale is set by hand too.
    g->scaleX = g->scaleY = 1.5;
    g->fillColor = 0xFF0000;
    g->strokeSize = 3;
    g->strokeColor = 0x00FF00;
    g->fillPixel(3, 3);
    EXPECT_EQ(pixel(4, 4), RED);
    EXPECT_EQ(count(RED), 1);
    EXPECT_EQ(count(GREEN), 0) << "a pixel is never outlined";

    // translate and moveTo scale their arguments.
    g->moveTo(2, 4);
    // The origin becomes 2 * 1.5 = 3 and 4 * 1.5 = 6. The translate then adds 3 and -3 to it,
    // giving (6, 3).
    EXPECT_EQ(g->x, 3);
    EXPECT_EQ(g->y, 6);
    g->translate(2, -2);
    EXPECT_EQ(g->x, 6);
    EXPECT_EQ(g->y, 3);
}

TEST_F(DrawingContext, ActorModeTakesTheCameraOffWhileDrawingExceptOnTheHud) {
    Engine::state().cameraX = 100;
    Engine::state().cameraY = 50;
    g->fillColor = 0xFF0000;
    struct Case {
        bool hud;
        // The world actor at (110, 62) lands at 110 - 100 = 10 and 62 - 50 = 12. The HUD actor
        // stays at its own (5, 6), camera or not.
        int wantX, wantY;
    } cases[] = {{false, 10, 12}, {true, 5, 6}};
    for (const auto& c : cases) {
        shape->getGraphics()->clear();
        auto a = c.hud ? actorAt(5, 6, true) : actorAt(110, 62);
        g->translateToActor(a);
        // Drawing shifts the origin by the camera and must shift it back. A lost restore would
        // move each later shape by another camera offset.
        const double ox = g->x, oy = g->y;
        g->fillRect(0, 0, 1, 1);
        EXPECT_EQ(pixel(c.wantX, c.wantY), RED) << c.hud;
        EXPECT_EQ(count(RED), 1) << c.hud;
        EXPECT_EQ(g->x, ox) << "the origin is back on the actor";
        EXPECT_EQ(g->y, oy);
    }

    // moveTo is relative to the actor; translateToScreen ends actor mode at (0, 0).
    g->translateToActor(actorAt(110, 62));
    g->moveTo(3, 1);
    EXPECT_EQ(g->x, 113);
    EXPECT_EQ(g->y, 63);
    g->translateToScreen();
    EXPECT_FALSE(g->drawActor);
    EXPECT_EQ(g->actor, nullptr);
    EXPECT_EQ(g->x, 0);
    EXPECT_EQ(g->y, 0);
}

TEST_F(DrawingContext, ActorOriginOfASmoothlyMovingActor) {
    auto a = actorAt(1, 2);
    a->smoothMove = true;
    a->drawX = 30, a->drawY = 40;
    a->cacheWidth = 11, a->cacheHeight = 8;
    a->currOffset = {2, 3};
    g->scaleX = 2, g->scaleY = 3;
    g->translateToActor(a);
    // A smoothly moving actor is placed by drawX and drawY, less half its cached size and its
    // current offset, and then scaled. Half of 11 counts as 5, so x is (30 - 5 - 2) * 2 = 46 and y
    // is (40 - 4 - 3) * 3 = 99.
    EXPECT_EQ(g->x, (30 - 5 - 2) * 2);
    EXPECT_EQ(g->y, (40 - 4 - 3) * 3);
    a->smoothMove = false;
    g->translateToActor(a);
    // With smoothMove off, the draw position, cached size and offset are still set but play no
    // part: 1 * 2 = 2 and 2 * 3 = 6.
    EXPECT_EQ(g->x, 2);
    EXPECT_EQ(g->y, 6);
}

TEST_F(DrawingContext, Polygons) {
    g->fillColor = 0xFF0000;
    g->beginFillPolygon();
    g->addPointToPolygon(2, 2);
    g->addPointToPolygon(12, 2);
    g->addPointToPolygon(12, 12);
    g->addPointToPolygon(2, 12);
    g->endDrawingPolygon();
    EXPECT_EQ(pixel(7, 7), RED);
    // The square from 2 to 12 covers 10 x 10 pixels.
    EXPECT_EQ(count(RED), 100);

    // An outline polygon closes back to its first point.
    shape->getGraphics()->clear();
    g->strokeSize = 1;
    g->strokeColor = 0x00FF00;
    g->beginDrawPolygon();
    // The half coordinates centre the 1-pixel line on a pixel: around 20.5 it covers 20 to 21,
    // which is exactly column 20. On whole coordinates it would straddle two columns.
    g->addPointToPolygon(20.5, 20.5);
    g->addPointToPolygon(30.5, 20.5);
    g->addPointToPolygon(30.5, 30.5);
    g->addPointToPolygon(20.5, 30.5);
    g->endDrawingPolygon();
    EXPECT_EQ(pixel(25, 20), GREEN);
    EXPECT_EQ(pixel(20, 25), GREEN) << "the closing edge";
    EXPECT_EQ(pixel(25, 25), BLACK) << "not filled";
    // fillColor is still red from the first polygon, so an accidental fill would show here.
    EXPECT_EQ(count(RED), 0);
}

// Beginning a polygon takes the camera off the origin and ending it puts the camera back, so the
// two calls must pair up. One point is too few to draw, but the end still has to restore the
// origin, 10 back to 110, and drop the line style.
TEST_F(DrawingContext, AOnePointPolygonDrawsNothingAndGivesBackTheOriginAndTheLineStyle) {
    Engine::state().cameraX = 100;
    Engine::state().cameraY = 50;
    g->translateToActor(actorAt(110, 62));
    g->strokeSize = 2;
    g->strokeColor = 0x00FF00;
    for (bool filled : {true, false}) {
        shape->getGraphics()->clear();
        filled ? g->beginFillPolygon() : g->beginDrawPolygon();
        EXPECT_EQ(g->x, 10) << "the camera is off while the polygon is open";
        g->addPointToPolygon(1, 1);
        g->endDrawingPolygon();
        EXPECT_EQ(g->x, 110) << filled;
        EXPECT_EQ(g->y, 62) << filled;
        const auto& last = shape->getGraphics()->getCommands().back();
        EXPECT_EQ(last.op, Graphics::Op::LINE_STYLE) << filled;
        EXPECT_TRUE(std::isnan(last.v[0])) << filled;
        EXPECT_EQ(drawn(), 0) << filled;
        // A second end has no polygon to close.
        g->endDrawingPolygon();
        // Adding the camera a second time would give 210.
        EXPECT_EQ(g->x, 110) << filled;
    }
    // A polygon a listener left open is abandoned when the context is placed again: the next
    // one starts from the new origin.
    g->beginFillPolygon();
    g->addPointToPolygon(1, 1);
    // Placing the context sets the origin to 110 afresh and forgets the open polygon. The next
    // begin therefore goes to 10 and its end returns to 110, with the camera counted once.
    g->translateToActor(actorAt(110, 62));
    g->beginDrawPolygon();
    EXPECT_EQ(g->x, 10);
    g->endDrawingPolygon();
    EXPECT_EQ(g->x, 110);

    // Points without an open polygon draw nothing.
    shape->getGraphics()->clear();
    g->addPointToPolygon(1, 1);
    EXPECT_TRUE(shape->getGraphics()->isEmpty());
}

TEST_F(DrawingContext, ImagesAtFullAndHalfOpacity) {
    auto img = image(3, 2);
    g->drawImage(img, 4, 5);
    ASSERT_EQ(shape->getGraphics()->getBitmapFills().size(), 1u);
    // At full opacity the surface holds the caller's own bitmap, so no pixels are copied.
    EXPECT_EQ(shape->getGraphics()->getBitmapFills()[0].bitmap, img) << "no copy at opacity 1";
    EXPECT_EQ(pixel(4, 5), img->getPixel32(0, 0));
    EXPECT_EQ(pixel(6, 6), img->getPixel32(2, 1));
    EXPECT_EQ(pixel(7, 6), BLACK);
    EXPECT_EQ(g->point.x, 4);
    EXPECT_EQ(g->point.y, 5);

    shape->getGraphics()->clear();
    g->alpha = 0.5;
    g->drawImage(img, 0, 0);
    const auto& faded = shape->getGraphics()->getBitmapFills()[0].bitmap;
    ASSERT_NE(faded, img);
    // 255 * 0.5 = 127.5 is cut to 127. The fading happens in a separate bitmap because the source
    // may be drawn again at another opacity.
    EXPECT_EQ(faded->getPixel32(1, 1) >> 24, 127u);
    EXPECT_EQ(img->getPixel32(1, 1) >> 24, 255u) << "the image itself is left alone";
}

TEST_F(DrawingContext, TurnedImagesShowWhole) {
    const double pi = std::numbers::pi;
    struct Case {
        // Quarter and half turns map whole pixels onto whole pixels, so exact colours can be
        // expected.
        double angle;
        bool actorMode;
    } cases[] = {{pi / 2, false}, {pi, false}, {-pi / 2, false}, {pi / 2, true}, {pi, true}};
    auto img = image(6, 4);
    for (const auto& c : cases) {
        shape->getGraphics()->clear();
        // Leaves the actor mode of the case before, which would otherwise carry over into this
        // one.
        g->translateToScreen();
        if (c.actorMode) {
            Engine::state().cameraX = 100;
            Engine::state().cameraY = 50;
            // The actor appears at (110 - 100, 65 - 50) = (10, 15), and the image offset (10, 5)
            // brings it to (20, 20), the same spot as in the plain cases.
            g->translateToActor(actorAt(110, 65));
            g->drawImage(img, 10, 5, c.angle);
        } else {
            g->drawImage(img, 20, 20, c.angle);
        }
        // The 6 x 4 image has 24 colours. Finding them all while just 24 pixels are drawn means
        // that each shows once and nothing else does.
        EXPECT_EQ(imagePixelsShown(*img), 24) << c.angle << " " << c.actorMode;
        EXPECT_EQ(drawn(), 24) << "the transparent border shows nothing";
    }
}

TEST_F(DrawingContext, NonFiniteValuesAndMissingTargetsDrawNothing) {
    testsupport::TraceRecorder trace;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    g->fillColor = 0xFF0000;
    g->setFont(gameFont());
    g->fillRect(nan, 0, 1, 1);
    g->fillCircle(0, 0, inf);
    g->drawImage(image(2, 2), 0, 0, nan);
    g->drawImage(nullptr, 0, 0);
    g->drawString("A", inf, 0);
    EXPECT_TRUE(shape->getGraphics()->isEmpty());
    // Five calls are made but four lines are traced, so a refused call does not necessarily leave
    // a trace.
    EXPECT_EQ(trace.lines.size(), 4u);

    // The context holds a raw pointer to the surface, and null stands for having none. The polygon
    // calls must still leave the origin where it was.
    g->graphics = nullptr;
    g->fillRect(0, 0, 5, 5);
    g->beginFillPolygon();
    g->addPointToPolygon(1, 1);
    g->endDrawingPolygon();
    g->drawImage(image(2, 2), 0, 0);
    EXPECT_EQ(g->x, 0);
}

TEST_F(DrawingContext, SettingsAndFonts) {
    auto f = gameFont();
    g->strokeSize = 3, g->alpha = 0.2, g->fillColor = 5, g->strokeColor = 6;
    g->setFont(f);
    EXPECT_EQ(g->font, f);
    g->setFont(nullptr);
    EXPECT_EQ(g->font, f) << "no font is ignored";
    g->resetGraphicsSettings();
    EXPECT_EQ(g->strokeSize, 0);
    EXPECT_EQ(g->alpha, 1);
    EXPECT_EQ(g->fillColor, 0);
    EXPECT_EQ(g->strokeColor, 0);
    EXPECT_EQ(g->font, g->defaultFont);

    ASSERT_TRUE(g->defaultFont);
    EXPECT_EQ(g->defaultFont->ID, -1);
    EXPECT_EQ(g->defaultFont->atlasID, 0);
    EXPECT_TRUE(g->defaultFont->isDefault);
    Engine::state().SCALE = 3;
    g->font = f;
    // Besides selecting the default font, this sets its fontScale to the engine's current scale,
    // which was raised to 3 after the context was made.
    g->resetFont();
    EXPECT_EQ(g->font, g->defaultFont);
    EXPECT_EQ(g->defaultFont->fontScale, 3);
    com::quorbel::graphics::G atThree;
    EXPECT_EQ(atThree.scaleX, 3) << "a new context takes the engine's scale";
    EXPECT_EQ(atThree.scaleY, 3);

    EXPECT_EQ(com::quorbel::graphics::G::toARGB(0x123456, 0x80), static_cast<std::int32_t>(0x80123456u));
    // Just the low byte of the opacity counts: 0x1FF keeps 0xFF.
    EXPECT_EQ(com::quorbel::graphics::G::toARGB(0x10, 0x1FF), static_cast<std::int32_t>(0xFF000010u)) << "wraps";
    f->letterSpacing = 2;
    // The parts are the text, the font's ID 7, the number passed in, the letter spacing and the
    // engine's scale, still 3 from above. A change in any of them makes another key.
    EXPECT_EQ(com::quorbel::graphics::G::getCacheKey("Hi", f, 1.5), "Hi:7:1.5:2:3");
}

}  // namespace
