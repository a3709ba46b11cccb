// Renderer pixels, exact on tiny stages, each case with its formula beside the expected value.
// Sections: blend modes (one table, into a bitmap and on the stage); painter's order, opacity,
// colour transforms and filters down the tree; scroll rectangles and tile maps; vector drawing;
// draw, the overlay split, fractional clips, screenshots; the pixman roads against Cairo's; the
// stage colour under a full cover; trees deeper than the walk goes.
#include "../support/TraceRecorder.h"
#include "platform/display/Bitmap.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/CustomDisplayObject.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"

#include <gtest/gtest.h>

#include <functional>
#include <pthread.h>
#include <string>

using namespace platform::display;
using platform::geom::ColorTransform;
using platform::geom::Matrix;
using platform::geom::Rectangle;

namespace {

// The true flag makes the bitmap keep its alpha, so translucent colours can be passed as well.
std::shared_ptr<BitmapData> solid(int w, int h, uint32_t argb) { return std::make_shared<BitmapData>(w, h, true, argb); }

// Rows are stepped by the buffer's stride, counted in pixels, because the stride need not equal
// the width.
uint32_t stagePixel(const Stage& s, int x, int y) { return s.getBuffer().pixels[y * s.getBuffer().stride + x]; }

// Reads one row at the stage's current width, so a resized stage is read at its new size once it
// has been rendered.
std::vector<uint32_t> stageRow(const Stage& s, int y = 0) {
    std::vector<uint32_t> out;
    for (int x = 0; x < s.getStageWidth(); ++x) out.push_back(stagePixel(s, x, y));
    return out;
}

constexpr uint32_t D = 0xFF4080C0;  // backdrop
constexpr uint32_t S = 0xFF80C040;  // source

// Colours are plain ARGB with the colour not multiplied by its alpha, as getPixel32 returns them.
struct BlendCase {
    BlendMode mode;
    uint32_t src, dst, expect;
};

// Expected values from the mode's formula per channel (src s, backdrop d, both opaque):
const BlendCase BLEND_CASES[] = {
    {BlendMode::NORMAL, S, D, S},
    {BlendMode::ADD, S, D, 0xFFC0FFFF},         // min(255, s + d)
    {BlendMode::DARKEN, S, D, 0xFF408040},      // min
    {BlendMode::LIGHTEN, S, D, 0xFF80C0C0},     // max
    {BlendMode::DIFFERENCE, S, D, 0xFF404080},  // |s − d|
    {BlendMode::MULTIPLY, S, D, 0xFF206030},    // s·d/255
    {BlendMode::SCREEN, S, D, 0xFFA0E0D0},      // s + d − s·d/255
    {BlendMode::OVERLAY, S, D, 0xFF40C0A1},     // d < 128: 2sd/255, else 255 − 2(255−s)(255−d)/255
    {BlendMode::HARDLIGHT, S, D, 0xFF41C060},   // overlay with s and d swapped
    {BlendMode::SUBTRACT, S, D, 0xFF000080},    // max(0, d − s)
    {BlendMode::INVERT, S, D, 0xFFBF7F3F},      // 255 − d
    {BlendMode::ERASE, 0x80000000, 0xFF00FF00, 0x7F00FF00},  // d alpha · (1 − s alpha)
    {BlendMode::ALPHA, 0x80000000, 0xFF00FF00, 0x8000FF00},  // d alpha · s alpha
    {BlendMode::LAYER, S, D, S},
};

}  // namespace

TEST(RendererBlendTest, EveryModeDrawingABitmapIntoABitmap) {
    for (const auto& c : BLEND_CASES) {
        SCOPED_TRACE(blendModeName(c.mode));
        auto src = solid(1, 1, c.src);
        BitmapData dst(1, 1, true, c.dst);
        // Null matrix and colour transform mean the source lands at the origin unchanged, so the
        // mode alone decides the result.
        dst.draw(*src, nullptr, nullptr, c.mode);
        EXPECT_EQ(dst.getPixel32(0, 0), c.expect) << std::hex << dst.getPixel32(0, 0);
    }
}

TEST(RendererBlendTest, EveryOpaqueModeOnABitmapOnTheStage) {
    for (const auto& c : BLEND_CASES) {
        // The stage test keeps to opaque pairs; the ERASE and ALPHA rows have a source with alpha
        // 0x80 and are left to the bitmap test above.
        if ((c.dst >> 24) != 0xFF || (c.src >> 24) != 0xFF) continue;
        SCOPED_TRACE(blendModeName(c.mode));
        auto stage = std::make_shared<Stage>(2, 1, c.dst);
        auto bmp = std::make_shared<Bitmap>(solid(1, 1, c.src));
        bmp->setBlendMode(c.mode);
        // Standing at x = 1, the bitmap leaves pixel 0 as bare backdrop, so a mode that spilled
        // outside the bitmap would show there.
        bmp->setX(1);
        stage->addChild(bmp);
        stage->render();
        EXPECT_EQ(stageRow(*stage), (std::vector<uint32_t>{c.dst, c.expect}));
    }
}

TEST(RendererBlendTest, ANonNormalContainerCompositesAsOneGroup) {
    // Two identical children: as a group they are one layer of 0x808080, so difference gives
    // |0x80 − d| once. Blended one by one they would cancel out.
    auto stage = std::make_shared<Stage>(1, 1, 0xFF4080C0);
    // The mode is on the container and the children stay NORMAL. Against 0x4080C0 the grey layer
    // gives 0x40, 0 and 0x40, hence 0x400040.
    auto group = std::make_shared<Sprite>();
    group->setBlendMode(BlendMode::DIFFERENCE);
    for (int i = 0; i < 2; ++i) group->addChild(std::make_shared<Bitmap>(solid(1, 1, 0xFF808080)));
    stage->addChild(group);
    stage->render();
    EXPECT_EQ(stagePixel(*stage, 0, 0), 0xFF400040u);
}

TEST(RendererTest, PaintersOrderDepthFirstInIndexOrder) {
    auto stage = std::make_shared<Stage>(3, 1, 0x000000);
    auto red = std::make_shared<Bitmap>(solid(3, 1, 0xFFFF0000));
    auto box = std::make_shared<Sprite>();
    auto green = std::make_shared<Bitmap>(solid(2, 1, 0xFF00FF00));
    auto blue = std::make_shared<Bitmap>(solid(1, 1, 0xFF0000FF));
    box->addChild(green);
    box->addChild(blue);
    stage->addChild(red);
    stage->addChild(box);
    // Moves the whole box, so green covers columns 1 and 2 and blue column 1 on top of it.
    box->setX(1);
    stage->render();
    EXPECT_EQ(stageRow(*stage), (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF, 0xFF00FF00}));
    // With the box at the bottom, red covers all three columns and hides both of its children.
    stage->setChildIndex(box, 0);
    stage->render();
    EXPECT_EQ(stageRow(*stage), (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFFFF0000}));
}

TEST(RendererTest, AlphaMultipliesDownTheTree) {
    auto stage = std::make_shared<Stage>(2, 1, 0x000000);
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    auto white = std::make_shared<Bitmap>(solid(1, 1, 0xFFFFFFFF));
    auto other = std::make_shared<Bitmap>(solid(1, 1, 0xFFFFFFFF));
    other->setX(1);
    other->setAlpha(0.5);
    inner->addChild(white);
    outer->addChild(inner);
    outer->addChild(other);
    stage->addChild(outer);
    // Opacities multiply along the path from the stage. The first pixel gets outer times inner,
    // the second outer times its own, 0.5 * 0.5 in both cases, and 255 * 0.25 = 63.75 rounds to
    // 0x40.
    outer->setAlpha(0.5);
    inner->setAlpha(0.5);
    stage->render();
    // 0.25 and 0.25 of white over black.
    EXPECT_EQ(stageRow(*stage), (std::vector<uint32_t>{0xFF404040, 0xFF404040}));
    // Hiding a container hides what is inside it, though the child itself is still marked visible.
    inner->setVisible(false);
    stage->render();
    EXPECT_EQ(stagePixel(*stage, 0, 0), 0xFF000000u);
}

TEST(RendererTest, ColorTransformsOnObjectsAndContainers) {
    struct Case {
        const char* name;
        ColorTransform own, parent;
        uint32_t expect;
    };
    // In the last case red 0x80 is halved to 64 and then gets 10, giving 74 = 0x4A; the other
    // order would give (128 + 10) / 2 = 69. In the third case 128 + 200 stops at 255 and 128 - 200
    // stops at 0.
    const Case cases[] = {
        {"identity", ColorTransform(), ColorTransform(), 0xFF808080},
        {"tint by multipliers", ColorTransform(1, 0.5, 0, 1), ColorTransform(), 0xFF804000},
        {"offsets clamp", ColorTransform(1, 1, 1, 1, 200, -200, 0, 0), ColorTransform(), 0xFFFF0080},
        {"the parent's applies after the child's", ColorTransform(0.5, 1, 1, 1), ColorTransform(1, 1, 1, 1, 10, 0, 0, 0), 0xFF4A8080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int kind = 0; kind < 2; ++kind) {  // a bitmap and a shape take different roads
            auto stage = std::make_shared<Stage>(1, 1, 0);
            auto parent = std::make_shared<Sprite>();
            DisplayObjectPtr leaf;
            if (kind == 0) {
                leaf = std::make_shared<Bitmap>(solid(1, 1, 0xFF808080));
            } else {
                auto sh = std::make_shared<Shape>();
                sh->getGraphics()->beginFill(0x808080);
                sh->getGraphics()->drawRect(0, 0, 1, 1);
                leaf = sh;
            }
            leaf->setColorTransform(c.own);
            parent->setColorTransform(c.parent);
            parent->addChild(leaf);
            stage->addChild(parent);
            stage->render();
            EXPECT_EQ(stagePixel(*stage, 0, 0), c.expect) << (kind ? "shape " : "bitmap ") << std::hex << stagePixel(*stage, 0, 0);
        }
    }
}

TEST(RendererTest, ColorMatrixFiltersOnBitmapsAndTilemapsFollowTheSharedArray) {
    // Four rows of five values, one row per output channel: weights for red, green, blue and
    // alpha, then an offset. Each colour row takes half of all three, so 0x10, 0x20 and 0x30
    // become (16 + 32 + 48) / 2 = 48 = 0x30 in each channel.
    auto values = std::make_shared<std::vector<double>>(std::vector<double>{
        0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 1, 0});
    auto filter = std::make_shared<ColorMatrixFilter>(values);
    auto stage = std::make_shared<Stage>(2, 1, 0);
    auto sheet = solid(1, 1, 0xFF102030);
    auto bmp = std::make_shared<Bitmap>(sheet);
    // The bitmap and the tile map share one filter, and the filter shares the test's array, so one
    // edit must reach both.
    bmp->setFilters({filter});
    auto ts = std::make_shared<Tileset>(sheet);
    ts->addRect({0, 0, 1, 1});
    auto map = std::make_shared<Tilemap>(1, 1, ts, false);
    map->addTile(Tile(0));
    map->setX(1);
    map->setFilters({filter});
    stage->addChild(bmp);
    stage->addChild(map);
    stage->render();
    EXPECT_EQ(stageRow(*stage), (std::vector<uint32_t>{0xFF303030, 0xFF303030}));
    // Changing the array in place shows at the next render.
    (*values)[4] = 255;
    // Index 4 is the offset of the red row, so red becomes 48 + 255 and stops at 0xFF, while green
    // and blue stay at 0x30. No setter was called, so the renderer has to notice the new values by
    // itself.
    stage->render();
    EXPECT_EQ(stageRow(*stage), (std::vector<uint32_t>{0xFFFF3030, 0xFFFF3030}));
}

TEST(RendererTest, PixelChangesAndSwappedBitmapDataShowWithoutInvalidation) {
    auto stage = std::make_shared<Stage>(1, 1, 0);
    auto data = solid(1, 1, 0xFFFF0000);
    auto bmp = std::make_shared<Bitmap>(data);
    // The empty sprite puts the bitmap at index 1, so the last check can tell that swapping its
    // data kept its place in the list.
    stage->addChild(std::make_shared<Sprite>());
    stage->addChild(bmp);
    stage->render();
    EXPECT_EQ(stagePixel(*stage, 0, 0), 0xFFFF0000u);
    data->setPixel32(0, 0, 0xFF00FF00);
    stage->render();
    EXPECT_EQ(stagePixel(*stage, 0, 0), 0xFF00FF00u);
    data->getPixelBuffer()[0] = 0xFF0000FF;
    // Writes through the raw pointer go unnoticed until writeBack announces them; setPixel32 above
    // needs no such call.
    data->writeBack();
    stage->render();
    EXPECT_EQ(stagePixel(*stage, 0, 0), 0xFF0000FFu);
    bmp->setBitmapData(solid(1, 1, 0xFFFFFFFF));
    stage->render();
    EXPECT_EQ(stagePixel(*stage, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(stage->getChildIndex(bmp), 1);
}

// writeBackUnchanged vouches that the buffer holds what the renderer's copy was made from: the
// copy is kept only when it was current. A buffer changed behind its back shows the proof.
TEST(RendererTest, AWriteBackOfUnchangedPixelsKeepsACurrentCopyOnly) {
    auto stage = std::make_shared<Stage>(1, 1, 0);
    auto data = solid(1, 1, 0xFFFF0000);
    stage->addChild(std::make_shared<Bitmap>(data));
    stage->render();
    data->getPixelBuffer()[0] = 0xFF00FF00;  // not what the copy holds: only this test lies
    auto v = data->getVersion();
    data->writeBackUnchanged();
    // The version moves on even though the pixels are declared unchanged, so comparing versions
    // alone cannot tell whether the pixels differ.
    EXPECT_EQ(data->getVersion(), v + 1);
    stage->render();
    EXPECT_EQ(stagePixel(*stage, 0, 0), 0xFFFF0000u) << "the current copy is kept";
    // An ordinary write-back puts the renderer's copy out of date, and the unchanged one after it
    // must not make that stale copy count as current again.
    data->writeBack();
    data->writeBackUnchanged();  // the copy is out of date already: it is made again
    stage->render();
    EXPECT_EQ(stagePixel(*stage, 0, 0), 0xFF00FF00u);
}

TEST(RendererTest, ScrollRectClipsAndOffsets) {
    // A 4-pixel strip 0,1,2,3 seen through the window (1, 0, 2, 1) placed at x = 1.
    auto strip = std::make_shared<BitmapData>(4, 1, true, 0);
    // Each pixel holds its own column plus one in the blue channel, so the expected row shows
    // which columns came through: values 2 and 3 are columns 1 and 2.
    for (int x = 0; x < 4; ++x) strip->setPixel32(x, 0, 0xFF000000u | static_cast<uint32_t>(x + 1));
    auto stage = std::make_shared<Stage>(4, 1, 0xFFFFFF);
    auto view = std::make_shared<Sprite>();
    view->addChild(std::make_shared<Bitmap>(strip));
    // The window both clips and shifts: column 1 of the content lands at the sprite's origin,
    // which is stage x = 1.
    view->setScrollRect(Rectangle(1, 0, 2, 1));
    view->setX(1);
    stage->addChild(view);
    stage->render();
    EXPECT_EQ(stageRow(*stage), (std::vector<uint32_t>{0xFFFFFFFF, 0xFF000002, 0xFF000003, 0xFFFFFFFF}));
}

TEST(RendererTest, TilemapDrawsInOrderClippedToItsSize) {
    auto sheet = std::make_shared<BitmapData>(2, 1, true, 0);
    sheet->setPixel32(0, 0, 0xFFFF0000);
    sheet->setPixel32(1, 0, 0xFF0000FF);
    auto ts = std::make_shared<Tileset>(sheet);
    const int red = ts->addRect({0, 0, 1, 1}), blue = ts->addRect({1, 0, 1, 1});
    auto stage = std::make_shared<Stage>(4, 1, 0);
    auto map = std::make_shared<Tilemap>(3, 1, ts, false);
    // Traced per column: 0 ends blue over red, 1 is red at half opacity over black, so 0x80, 2
    // holds the left half of the stretched blue tile, and 3 stays black since both tiles that
    // reach it lie past the map's width.
    map->addTile(Tile(red, 0, 0));
    map->addTile(Tile(blue, 0, 0));  // later on top
    map->addTile(Tile(red, 1, 0, 1, 1, 0.5));
    map->addTile(Tile(red, 3, 0));  // outside the map's width
    map->addTile(Tile(blue, 2, 0, 2, 1));  // scaled, clipped at x = 3
    map->addTile(Tile(99, 0, 0));  // unknown id: nothing
    stage->addChild(map);
    stage->render();
    EXPECT_EQ(stageRow(*stage), (std::vector<uint32_t>{0xFF0000FF, 0xFF800000, 0xFF0000FF, 0xFF000000}));
    // Emptying the map has to remove the old tiles from the next frame as well, leaving only the
    // stage colour.
    map->removeTiles();
    stage->render();
    EXPECT_EQ(stageRow(*stage), (std::vector<uint32_t>(4, 0xFF000000)));
}

// The stage's first tile map is kept composited over the stage colour and copied on the next
// frame: every change that could alter those pixels must show in the frame after a kept one,
// exactly as a renderer that never saw the scene draws it.
TEST(RendererTest, TheKeptBaseTileMapRedrawsAfterEveryChangeThatAltersIt) {
    // Builds the same picture every time, so a kept scene and a new one start equal. The map sits
    // inside a holder, which lets the cases change an ancestor as well as the map itself.
    struct Scene {
        std::shared_ptr<Stage> stage = std::make_shared<Stage>(4, 2, 0x0000FF);
        std::shared_ptr<BitmapData> sheet = std::make_shared<BitmapData>(2, 1, true, 0);
        std::shared_ptr<Tileset> tileset;
        std::shared_ptr<Tilemap> map;
        std::shared_ptr<Sprite> holder = std::make_shared<Sprite>();
        int red = 0, clear = 0;
        Scene() {
            sheet->setPixel32(0, 0, 0xFFFF0000);
            sheet->setPixel32(1, 0, 0x80FFFFFF);  // the stage colour shows through
            tileset = std::make_shared<Tileset>(sheet);
            red = tileset->addRect({0, 0, 1, 1});
            clear = tileset->addRect({1, 0, 1, 1});
            // The map is 3 wide on a stage of 4, so column 3 shows the stage colour alone. The
            // tile that one case adds at x = 3 is therefore clipped away and must leave the
            // picture as it was.
            map = std::make_shared<Tilemap>(3, 2, tileset, false);
            map->addTile(Tile(red, 0, 0));
            map->addTile(Tile(clear, 1, 0));
            map->addTile(Tile(red, 2, 1));
            holder->addChild(map);
            stage->addChild(holder);
            stage->addChild(std::make_shared<Bitmap>(solid(1, 1, 0xFF00FF00)));  // drawn over the base
        }
        // Reads rows at the stage's current size, which lets the resize case compare frames of 5
        // by 3 against each other.
        std::vector<uint32_t> pixels() const {
            std::vector<uint32_t> out;
            for (int y = 0; y < stage->getStageHeight(); ++y) {
                for (int x = 0; x < stage->getStageWidth(); ++x) out.push_back(stagePixel(*stage, x, y));
            }
            return out;
        }
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    };
    // Each change runs on a scene of its own, so the cases are independent and may stand in any
    // order.
    const Case cases[] = {
        {"nothing", [](Scene&) {}},
        {"a tile's id", [](Scene& s) { s.map->getTileAt(0)->id = s.clear; }},
        {"a tile moved", [](Scene& s) { s.map->getTileAt(2)->x = 1; }},
        {"a tile's opacity", [](Scene& s) { s.map->getTileAt(0)->alpha = 0.5; }},
        {"a tile hidden", [](Scene& s) { s.map->getTileAt(0)->visible = false; }},
        {"a tile scaled", [](Scene& s) { s.map->getTileAt(0)->scaleX = 2; }},
        {"a tile added", [](Scene& s) { s.map->addTile(Tile(s.red, 3, 0)); }},
        {"the tiles removed", [](Scene& s) { s.map->removeTiles(); }},
        {"a new rectangle used", [](Scene& s) { s.map->getTileAt(1)->id = s.tileset->addRect({0, 0, 2, 1}); }},
        {"the sheet's pixels", [](Scene& s) { s.sheet->setPixel32(0, 0, 0xFF00FFFF); }},
        {"another sheet", [](Scene& s) { s.tileset->setBitmapData(solid(2, 1, 0xFFFFFF00)); }},
        {"another tileset", [](Scene& s) { s.map->setTileset(std::make_shared<Tileset>(solid(2, 1, 0xFF808080), std::vector<Rectangle>{{0, 0, 1, 1}, {1, 0, 1, 1}})); }},
        {"the map moved", [](Scene& s) { s.map->setX(1); }},
        {"the layer moved", [](Scene& s) { s.holder->setY(1); }},
        {"the layer scrolled", [](Scene& s) { s.holder->setScrollRect(Rectangle{1, 0, 3, 2}); }},
        {"the layer scaled", [](Scene& s) { s.holder->setScaleX(2); }},
        {"the map's opacity", [](Scene& s) { s.map->setAlpha(0.5); }},
        {"the layer's opacity", [](Scene& s) { s.holder->setAlpha(0.25); }},
        {"the map hidden", [](Scene& s) { s.map->setVisible(false); }},
        {"the layer hidden", [](Scene& s) { s.holder->setVisible(false); }},
        {"a child before the map", [](Scene& s) { s.holder->addChildAt(std::make_shared<Bitmap>(solid(1, 1, 0xFF00FF00)), 0); }},
        {"the map removed", [](Scene& s) { s.holder->removeChild(s.map); }},
        {"the map's clip", [](Scene& s) { s.map->setWidth(2); }},
        {"the map smoothed and turned", [](Scene& s) { s.map->setSmoothing(true); s.map->setRotation(10); }},
        {"a colour transform", [](Scene& s) { s.holder->setColorTransform(ColorTransform(0.5, 1, 1, 1, 0, 0, 0, 0)); }},
        {"a blend mode", [](Scene& s) { s.map->setBlendMode(BlendMode::MULTIPLY); }},
        {"a filter", [](Scene& s) { s.map->setFilters({std::make_shared<ColorMatrixFilter>()}); }},
        {"the stage colour", [](Scene& s) { s.stage->setColor(0x00FF00); }},
        {"the target resized", [](Scene& s) { s.stage->setSize(5, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene kept;
        kept.stage->render();
        const auto first = kept.pixels();
        // The second render has nothing new to draw, so it can take the kept base; it must equal
        // the frame that was drawn in full.
        kept.stage->render();
        ASSERT_EQ(kept.pixels(), first) << "a kept frame differs from the one it was kept from";
        c.change(kept);
        kept.stage->render();
        // The reference gets the change before its first render, so it has no earlier frame to
        // reuse and shows the true picture.
        Scene fresh;
        c.change(fresh);
        fresh.stage->render();
        EXPECT_EQ(kept.pixels(), fresh.pixels());
        // And the frame after the redraw, kept again.
        kept.stage->render();
        EXPECT_EQ(kept.pixels(), fresh.pixels());
    }
}

// A frame drawn wholly through pixman is drawn again only where its operations differ from the
// last frame's, over the pixels the buffer kept: after every change, each frame must equal what
// a renderer that never saw the scene draws, on each kind of backdrop.
TEST(RendererTest, AFrameRedrawnWhereItChangedEqualsOneDrawnWhole) {
    // What lies under the sprites: nothing but the stage colour, a full tile map, an opaque
    // picture, or a solid shape that a step can turn translucent.
    enum class Backdrop { NONE, TILES, PICTURE, SHAPE };
    // Holds three small sprites in a layer with a translucent panel above them. The overlaps
    // matter: changing something below must also redraw what lies on top of it.
    struct Scene {
        std::shared_ptr<Stage> stage = std::make_shared<Stage>(6, 4, 0x0000FF);
        std::shared_ptr<Bitmap> a, b, c;
        std::shared_ptr<Shape> panel = std::make_shared<Shape>();
        std::shared_ptr<Sprite> layer = std::make_shared<Sprite>();
        std::shared_ptr<Bitmap> turned;
        std::shared_ptr<Shape> backdropShape = std::make_shared<Shape>();
        explicit Scene(Backdrop backdrop) {
            if (backdrop == Backdrop::SHAPE) {
                // A solid over the stage colour: opaque it hides what lies under it, translucent not.
                fillBackdrop(1.0);
                stage->addChild(backdropShape);
            }
            if (backdrop == Backdrop::TILES) {
                auto sheet = std::make_shared<BitmapData>(2, 1, true, 0);
                sheet->setPixel32(0, 0, 0xFFFF0000);
                sheet->setPixel32(1, 0, 0x80FFFFFF);
                auto ts = std::make_shared<Tileset>(sheet, std::vector<Rectangle>{{0, 0, 1, 1}, {1, 0, 1, 1}});
                auto map = std::make_shared<Tilemap>(6, 4, ts, false);
                // Fills the 6 by 4 map completely: column is i % 6 and row is i / 6. A third of
                // the tiles are opaque red and the others translucent white, so a change of stage
                // colour shows through part of the backdrop.
                for (int i = 0; i < 24; ++i) map->addTile(Tile(i % 3 == 0 ? 0 : 1, i % 6, i / 6));
                stage->addChild(map);
            } else if (backdrop == Backdrop::PICTURE) {
                auto picture = std::make_shared<BitmapData>(6, 4, false, 0);
                // Gives each pixel its own colour, so a region copied from the wrong place cannot
                // match by chance. The largest product, 23 * 0x0A0B0C = 0xE6FE14, still fits in 24
                // bits and leaves the alpha byte alone.
                for (int i = 0; i < 24; ++i) picture->setPixel32(i % 6, i / 6, 0xFF000000u | static_cast<uint32_t>(i * 0x0A0B0C));
                stage->addChild(std::make_shared<Bitmap>(picture));
            }
            auto sprite = [](uint32_t body) {
                auto bd = std::make_shared<BitmapData>(2, 2, true, body);
                // The corner lets what is underneath show, so pixels redrawn twice without
                // clearing would come out too strong.
                bd->setPixel32(1, 1, 0x80FFFF00);  // a translucent corner
                return bd;
            };
            a = std::make_shared<Bitmap>(sprite(0xFF00FF00));
            b = std::make_shared<Bitmap>(sprite(0xFFFF00FF));
            c = std::make_shared<Bitmap>(sprite(0xFF00FFFF));
            b->setX(1);
            b->setY(1);
            b->setAlpha(0.5);
            // With its x scale at -1 and two columns of art, this one covers columns 3 and 4 in
            // rows 2 and 3. Undoing the mirror moves it to columns 5 and 6, partly off the stage.
            c->setX(5);
            c->setY(2);
            c->setScaleX(-1);  // mirrored about x = 5
            layer->addChild(a);
            layer->addChild(b);
            layer->addChild(c);
            stage->addChild(layer);
            fillPanel(0x202020);
            stage->addChild(panel);
        }
        void fillBackdrop(double alpha) {
            auto& g = *backdropShape->getGraphics();
            // Drawing commands add up, so the old rectangle is cleared first; otherwise two
            // overlapping fills would be kept. The backdrops without the shape call this too, on
            // an object that is not on the stage, which must change nothing.
            g.clear();
            g.beginFill(0x102030, alpha);
            g.drawRect(0, 0, 6, 4);
            g.endFill();
        }
        void fillPanel(uint32_t rgb) {
            auto& g = *panel->getGraphics();
            g.clear();
            // At opacity 0.7 the sprites below still count, so the panel has to be blended again
            // whenever one of them changes.
            g.beginFill(rgb, 0.7);
            g.drawRect(2, 0, 3, 2);
            g.endFill();
        }
        std::vector<uint32_t> pixels() const {
            std::vector<uint32_t> out;
            for (int y = 0; y < stage->getStageHeight(); ++y) {
                for (int x = 0; x < stage->getStageWidth(); ++x) out.push_back(stagePixel(*stage, x, y));
            }
            return out;
        }
    };
    struct Step {
        const char* name;
        std::function<void(Scene&)> change;
    };
    // The steps build on each other and their order is fixed: the bitmap has to be removed before
    // it is added back at the bottom, and the turned one must exist before it can be taken off.
    // The repeated and empty steps check frames in which little or nothing differs.
    const Step steps[] = {
        {"nothing", [](Scene&) {}},
        {"a bitmap moved", [](Scene& s) { s.a->setX(1); }},
        {"an opacity", [](Scene& s) { s.b->setAlpha(0.25); }},
        {"a bitmap's pixel", [](Scene& s) { s.a->getBitmapData()->setPixel32(0, 0, 0xFFFFFFFF); }},
        {"another bitmap", [](Scene& s) { s.b->setBitmapData(std::make_shared<BitmapData>(3, 1, true, 0xC0FF8000)); }},
        {"a mirror undone", [](Scene& s) { s.c->setScaleX(1); }},
        {"the panel's colour", [](Scene& s) { s.fillPanel(0x808000); }},
        {"the panel redrawn the same", [](Scene& s) { s.fillPanel(0x808000); }},
        {"a bitmap removed", [](Scene& s) { s.layer->removeChild(s.a); }},
        {"a bitmap added under the rest", [](Scene& s) { s.layer->addChildAt(s.a, 0); }},
        {"the order changed", [](Scene& s) { s.layer->setChildIndex(s.a, 2); }},
        {"the stage colour", [](Scene& s) { s.stage->setColor(0x00FF00); }},
        {"the backdrop translucent", [](Scene& s) { s.fillBackdrop(0.5); }},
        {"the stage colour under it", [](Scene& s) { s.stage->setColor(0xFF0000); }},
        {"the backdrop opaque again", [](Scene& s) { s.fillBackdrop(1.0); }},
        {"a turned bitmap, drawn by Cairo", [](Scene& s) {
             // The pointer is stored in the scene so that a later step can remove it. A new scene
             // that replays the steps makes its own bitmap and never shares this one.
             s.turned = std::make_shared<Bitmap>(std::make_shared<BitmapData>(2, 2, true, 0xFFFFFFFF));
             // Thirty degrees is not a plain copy or mirror, so this frame leaves the pixman road,
             // and the next ones must not trust operations remembered from before it.
             s.turned->setRotation(30);
             s.layer->addChild(s.turned);
         }},
        {"nothing after Cairo", [](Scene&) {}},
        {"the turned bitmap removed", [](Scene& s) { s.layer->removeChild(s.turned); }},
        {"nothing again", [](Scene&) {}},
        {"the layer moved", [](Scene& s) { s.layer->setY(-1); }},
        {"a bitmap hidden", [](Scene& s) { s.c->setVisible(false); }},
        {"the stage resized", [](Scene& s) { s.stage->setSize(7, 5); }},
        {"nothing at the new size", [](Scene&) {}},
    };
    for (const Backdrop backdrop : {Backdrop::NONE, Backdrop::TILES, Backdrop::PICTURE, Backdrop::SHAPE}) {
        Scene kept(backdrop);
        kept.stage->render();
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            SCOPED_TRACE(std::string("backdrop ") + std::to_string(static_cast<int>(backdrop)) + ", " + steps[i].name);
            steps[i].change(kept);
            kept.stage->render();
            Scene fresh(backdrop);
            // The reference replays every step up to this one without rendering in between and
            // then draws once, so it holds the same tree with no earlier frame behind it.
            for (std::size_t j = 0; j <= i; ++j) steps[j].change(fresh);
            fresh.stage->render();
            // Stops at the first difference, because the kept scene carries its state into the
            // later steps and one wrong frame could make those fail as well.
            ASSERT_EQ(kept.pixels(), fresh.pixels());
        }
    }
}

TEST(GraphicsTest, FillsAreEvenOddAndStrokesDraw) {
    auto stage = std::make_shared<Stage>(5, 5, 0);
    auto shape = std::make_shared<Shape>();
    auto& g = *shape->getGraphics();
    g.beginFill(0xFF0000);
    g.drawRect(0, 0, 5, 5);
    g.drawRect(1, 1, 3, 3);  // the inner rectangle is a hole
    g.endFill();
    stage->addChild(shape);
    stage->render();
    EXPECT_EQ(stagePixel(*stage, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(stagePixel(*stage, 2, 2), 0xFF000000u);
    g.clear();
    stage->render();
    EXPECT_EQ(stagePixel(*stage, 0, 0), 0xFF000000u);
    // A line one pixel thick centred on y = 2.5 covers y from 2 to 3, exactly row 2, so that row
    // is fully green and row 0 is untouched.
    g.lineStyle(1, 0x00FF00);
    g.moveTo(0, 2.5);
    g.lineTo(5, 2.5);
    stage->render();
    EXPECT_EQ(stagePixel(*stage, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(stagePixel(*stage, 2, 0), 0xFF000000u);
    g.clear();
    g.lineStyle();  // cleared: nothing drawn
    g.moveTo(0, 2.5);
    g.lineTo(5, 2.5);
    stage->render();
    EXPECT_EQ(stagePixel(*stage, 2, 2), 0xFF000000u);
}

TEST(GraphicsTest, ShapesCoverTheirArea) {
    // One pixel that must be filled and one that must stay black. Both are chosen away from the
    // outline, so edge smoothing cannot affect them.
    struct Case {
        const char* name;
        void (*draw)(Graphics&);
        int inX, inY, outX, outY;
    };
    // The ellipse spans y from 3 to 7, so (5, 1) is above it. The curve's control point is at y =
    // -10, but the curve itself peaks at 10 / 4 - 10 / 2 + 10 / 4 = 0, so (5, 6) lies inside and
    // the corner (0, 0) outside.
    const Case cases[] = {
        {"circle", [](Graphics& g) { g.drawCircle(5, 5, 4); }, 5, 5, 0, 0},
        {"ellipse", [](Graphics& g) { g.drawEllipse(0, 3, 10, 4); }, 5, 5, 5, 1},
        {"round rect corners are cut", [](Graphics& g) { g.drawRoundRect(0, 0, 10, 10, 8); }, 5, 5, 0, 0},
        {"curve", [](Graphics& g) { g.moveTo(0, 10); g.curveTo(5, -10, 10, 10); g.lineTo(0, 10); }, 5, 6, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stage = std::make_shared<Stage>(10, 10, 0);
        auto shape = std::make_shared<Shape>();
        shape->getGraphics()->beginFill(0xFFFFFF);
        c.draw(*shape->getGraphics());
        shape->getGraphics()->endFill();
        stage->addChild(shape);
        stage->render();
        EXPECT_EQ(stagePixel(*stage, c.inX, c.inY), 0xFFFFFFFFu);
        EXPECT_EQ(stagePixel(*stage, c.outX, c.outY), 0xFF000000u);
    }
}

TEST(GraphicsTest, LinearGradientRunsAlongTheBox) {
    auto stage = std::make_shared<Stage>(256, 1, 0);
    auto shape = std::make_shared<Shape>();
    Matrix box;
    // The gradient box of 256 pixels: scale 256/1638.4 about the centre, centred at x = 128.
    box.createBox(256 / 1638.4, 1, 0, 128, 0);
    // Black stands at position 0 and white at 255 of the box, both fully opaque, and the box maps
    // that range onto the 256 columns.
    shape->getGraphics()->beginGradientFill(Graphics::GradientType::LINEAR, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, &box);
    shape->getGraphics()->drawRect(0, 0, 256, 1);
    stage->addChild(shape);
    stage->render();
    // The ends and the middle get a tolerance of 2, since a pixel centre does not fall exactly on
    // a stop and the interpolation rounds.
    EXPECT_LE(stagePixel(*stage, 0, 0) & 0xFF, 2u);
    EXPECT_GE(stagePixel(*stage, 255, 0) & 0xFF, 253u);
    const uint32_t mid = stagePixel(*stage, 128, 0) & 0xFF;
    EXPECT_NEAR(static_cast<int>(mid), 128, 2);
}

TEST(GraphicsTest, TranslatedBitmapFillBlitMatchesTheGeneralPath) {
    auto sheet = std::make_shared<BitmapData>(4, 4, true, 0);
    // A ramp in green with constant blue makes each opaque pixel different, so a fill shifted by a
    // pixel is caught. Pixel 0 is 0xFF000080, the value checked further down.
    for (int i = 0; i < 16; ++i) sheet->setPixel32(i % 4, i / 4, 0xFF000000u | static_cast<uint32_t>(i * 16) << 8 | 0x80u);
    sheet->setPixel32(1, 1, 0x80FF0000);  // translucent pixel over the backdrop
    auto render = [&](bool asPath, double alpha) {
        auto stage = std::make_shared<Stage>(6, 6, 0x204060);
        auto shape = std::make_shared<Shape>();
        // The matrix moves the picture by (1, 1), the same corner the rectangle starts from, so
        // sheet pixel (0, 0) lands on stage pixel (1, 1) and no pixel is repeated.
        Matrix m(1, 0, 0, 1, 1, 1);
        auto& g = *shape->getGraphics();
        g.beginBitmapFill(sheet, &m, false, false);
        if (asPath) {  // the same rectangle as a path takes Cairo's road
            g.moveTo(1, 1);
            g.lineTo(5, 1);
            g.lineTo(5, 5);
            g.lineTo(1, 5);
        } else {
            g.drawRect(1, 1, 4, 4);
        }
        g.endFill();
        shape->setAlpha(alpha);
        stage->addChild(shape);
        stage->render();
        // Copies 36 values in one go, which holds for this 6 by 6 stage only if its rows follow
        // one another without padding.
        return std::vector<uint32_t>(stage->getBuffer().pixels, stage->getBuffer().pixels + 36);
    };
    const auto blit = render(false, 1);
    EXPECT_EQ(blit, render(true, 1));
    EXPECT_EQ(blit[1 * 6 + 1], 0xFF000080u);
    // Red is 128 + 32 * 127 / 255, about 144 = 0x90; green 64 and blue 96 shrink by the same
    // factor to 0x20 and 0x30.
    EXPECT_EQ(blit[2 * 6 + 2], 0xFF902030u);  // 0x80FF0000 over 0x204060
    EXPECT_EQ(blit[0], 0xFF204060u);
    const auto faded = render(false, 0.5);
    EXPECT_EQ(faded, render(true, 0.5));
    // At half opacity the opaque 0x000080 meets 0x204060 halfway: 0x10, 0x20 and (0x80 + 0x60) / 2
    // = 0x70.
    EXPECT_EQ(faded[1 * 6 + 1], 0xFF102070u);
}

TEST(RendererTest, DrawingADisplayObjectIgnoresItsOwnTransform) {
    auto sprite = std::make_shared<Sprite>();
    sprite->getGraphics()->beginFill(0xFF0000);
    sprite->getGraphics()->drawRect(0, 0, 1, 1);
    // The position, opacity and blend mode set here would move the drawing off the target, fade it
    // or erase with it, so each one would show if it were applied.
    sprite->setX(50);
    sprite->setAlpha(0.1);
    sprite->setBlendMode(BlendMode::ERASE);
    auto child = std::make_shared<Bitmap>(solid(1, 1, 0xFF00FF00));
    child->setX(1);
    sprite->addChild(child);
    BitmapData target(3, 1, true, 0);
    Matrix m(1, 0, 0, 1, 1, 0);
    // Only the matrix places the drawing: the sprite's own square lands at x = 1. The child's x
    // still counts, since it lies below the drawn object, and puts the green pixel at 1 + 1 = 2.
    target.draw(*sprite, &m);
    EXPECT_EQ(target.getPixel32(0, 0), 0u);
    EXPECT_EQ(target.getPixel32(1, 0), 0xFFFF0000u);
    EXPECT_EQ(target.getPixel32(2, 0), 0xFF00FF00u);
}

namespace {
// Keeps the default renderGL and counts frames, so these tests need no GL context.
struct Pass : CustomDisplayObject {
    int frames = 0;
    void onFrame() override { ++frames; }
};
}  // namespace

TEST(RendererTest, SplitAtCustomObjectsSendsTheRestToTheOverlay) {
    auto stage = std::make_shared<Stage>(2, 1, 0x000000);
    auto below = std::make_shared<Bitmap>(solid(1, 1, 0xFFFF0000));
    auto pass = std::make_shared<Pass>();
    auto above = std::make_shared<Bitmap>(solid(1, 1, 0xFF0000FF));
    above->setX(1);
    stage->addChild(below);
    stage->addChild(pass);
    stage->addChild(above);

    stage->render();  // headless: one buffer, the pass draws nothing
    EXPECT_EQ(stageRow(*stage), (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF}));
    EXPECT_FALSE(stage->hasOverlay());
    EXPECT_EQ(pass->frames, 1);
    ASSERT_EQ(stage->getCustomObjects().size(), 1u);

    // From here what follows the pass in child order goes to a separate overlay. The main buffer
    // then shows the bare stage colour in column 1, and the overlay is fully clear in column 0 so
    // that the pass can show through.
    stage->setSplitAtCustomObjects(true);
    stage->render();
    EXPECT_EQ(stageRow(*stage), (std::vector<uint32_t>{0xFFFF0000, 0xFF000000}));
    ASSERT_TRUE(stage->hasOverlay());
    EXPECT_EQ(stage->getOverlay().pixels[0], 0u);
    EXPECT_EQ(stage->getOverlay().pixels[1], 0xFF0000FFu);
    // The bitmap copy joins the two buffers again: the blue pixel exists in the overlay only and
    // still appears.
    auto shot = stage->toBitmapData();
    EXPECT_EQ(shot->getPixel32(1, 0), 0xFF0000FFu);
}

TEST(RendererTest, FractionalClipEdgeCoversPartly) {
    auto ts = std::make_shared<Tileset>(solid(1, 1, 0xFFFFFFFF));
    ts->addRect({0, 0, 1, 1});
    auto stage = std::make_shared<Stage>(3, 1, 0);
    // The clip ends at 2.5, halfway through the third tile, so white over black should come near
    // 0x80. The bounds of 0x60 and 0xA0 leave room for rounding while ruling out an edge that
    // snaps to a whole pixel.
    auto map = std::make_shared<Tilemap>(2.5, 1, ts, false);
    for (int x = 0; x < 3; ++x) map->addTile(Tile(0, x, 0));
    stage->addChild(map);
    stage->render();
    EXPECT_EQ(stagePixel(*stage, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(stagePixel(*stage, 1, 0), 0xFFFFFFFFu);
    const uint32_t edge = stagePixel(*stage, 2, 0) & 0xFF;
    EXPECT_GT(edge, 0x60u);
    EXPECT_LT(edge, 0xA0u);
}

// A draw into a bitmap changes only a box worked out before it draws; the stage draws the
// whole buffer. Over an opaque backdrop both must give the same pixels, so any pixel the box
// leaves out shows as a difference.
constexpr int REACH_W = 24, REACH_H = 16;
// Opaque on purpose: the stage takes only the RGB part as its colour, and both sides then begin
// from the same pixels.
constexpr uint32_t REACH_BACK = 0xFF336699;

// Draws the holder on a new stage and takes it off again, so the caller can draw the same object
// into a bitmap without it still having a parent.
std::vector<uint32_t> stagePixels(const DisplayObjectPtr& holder) {
    auto stage = std::make_shared<Stage>(REACH_W, REACH_H, REACH_BACK & 0xFFFFFF);
    stage->addChild(holder);
    stage->render();
    std::vector<uint32_t> out;
    for (int y = 0; y < REACH_H; ++y) {
        auto r = stageRow(*stage, y);
        out.insert(out.end(), r.begin(), r.end());
    }
    stage->removeChild(holder);
    return out;
}

// Copies width times height values as one block, so it takes the rows of the bitmap's buffer to be
// contiguous.
std::vector<uint32_t> bitmapPixels(const BitmapData& b) {
    return std::vector<uint32_t>(b.getPixelBuffer(), b.getPixelBuffer() + b.getWidth() * b.getHeight());
}

TEST(RendererTest, ADrawIntoABitmapChangesEveryPixelTheStageWould) {
    struct Case {
        const char* name;
        Matrix m;  // the draw's matrix, and the holder's transform on the stage
        std::function<DisplayObjectPtr()> make;
    };
    const Matrix none;
    // Built by a lambda that is called on the spot, so the matrix can stay const: a turn of 0.35
    // radians followed by a fractional move that pushes part of the drawing past the top edge.
    const Matrix turned = [] {
        Matrix m;
        m.rotate(0.35);
        m.translate(6.5, -1.25);
        return m;
    }();
    const Case cases[] = {
        {"a thick stroke from a pen placed before its line style", none, [] {
             // The pen is placed before any style is set, so the start point must still count once
             // the stroke begins. The line is 7 wide and reaches 3.5 beyond its points on either
             // side.
             auto s = std::make_shared<Shape>();
             s->getGraphics()->moveTo(3, 3);
             s->getGraphics()->lineStyle(7, 0xFF0000);
             s->getGraphics()->lineTo(20, 12);
             return s;
         }},
        {"a stroke from the origin, no move first", none, [] {
             auto s = std::make_shared<Shape>();
             // With no move the line starts at (0, 0), so the origin has to be part of the
             // measured box although no command names it.
             s->getGraphics()->lineStyle(3, 0x00FF00);
             s->getGraphics()->lineTo(12, 8);
             s->setX(5);
             s->setY(4);
             return s;
         }},
        {"a curve bulging past its anchors", none, [] {
             auto s = std::make_shared<Shape>();
             s->getGraphics()->lineStyle(2, 0xFFFFFF);
             s->getGraphics()->moveTo(2, 15);
             // The anchors are both at y = 15, but the curve rises to 15 / 4 - 10 / 2 + 15 / 4 =
             // 2.5. A box made from the anchors alone would miss nearly all of it.
             s->getGraphics()->curveTo(12, -10, 22, 15);
             return s;
         }},
        {"a rotated smoothed bitmap", none, [] {
             auto b = std::make_shared<Bitmap>(solid(8, 5, 0xFFFFCC00), Bitmap::PixelSnapping::AUTO, true);
             b->setRotation(33);
             b->setX(12.4);
             b->setY(1.3);
             return b;
         }},
        {"a scaled bitmap at a fraction under a fractional draw", Matrix(1, 0, 0, 1, 0.5, 0.25), [] {
             // The width of 3 * 2.5 = 7.5 begins at 4.3 + 0.5 = 4.8 and ends at 12.3, so both
             // edges fall inside pixels and smoothing spreads them a little further.
             auto b = std::make_shared<Bitmap>(solid(3, 3, 0xC0FF00FF), Bitmap::PixelSnapping::NEVER, true);
             b->setScaleX(2.5);
             b->setScaleY(1.7);
             b->setX(4.3);
             b->setY(2.6);
             return b;
         }},
        {"a tinted glyph drawn at a fraction", none, [] {
             auto glyph = std::make_shared<BitmapData>(3, 4, true, 0);
             const uint32_t cover[] = {0x00, 0x80, 0xFF, 0x40, 0xFF, 0x10, 0xFF, 0xC0, 0x20, 0x08, 0xFF, 0x01};
             // The table goes into the alpha byte over white, the form of a glyph mask, so the
             // colour multipliers set below decide the visible tint.
             for (int i = 0; i < 12; ++i) glyph->setPixel32(i % 3, i / 3, cover[i] << 24 | 0xFFFFFF);
             auto b = std::make_shared<Bitmap>(glyph, Bitmap::PixelSnapping::NEVER, true);
             b->setColorTransform(ColorTransform(0.2, 0.9, 0.4, 1));
             b->setX(9.6);
             b->setY(5.5);
             return b;
         }},
        {"a filter whose alpha offset colours the empty pixels of its group", none, [] {
             auto s = std::make_shared<Sprite>();
             s->getGraphics()->beginFill(0x00FF00);
             s->getGraphics()->drawRect(8, 5, 4, 3);
             // The last row adds 128 to alpha, so even an empty pixel of the group turns into
             // half-opaque black. The changed area is then the whole group and not just the 4 by 3
             // square.
             s->setFilters({std::make_shared<ColorMatrixFilter>(std::initializer_list<double>{
                 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 128})});
             return s;
         }},
        {"a filter over a scroll rectangle wider than what it shows", none, [] {
             auto outer = std::make_shared<Sprite>();
             auto view = std::make_shared<Sprite>();
             auto dot = std::make_shared<Shape>();
             dot->getGraphics()->beginFill(0xFFFFFF);
             dot->getGraphics()->drawRect(2, 2, 3, 3);
             view->addChild(dot);
             // Placed at (3, 2), the window covers x from 3 to 19 and y from 2 to 12, while the
             // square inside shows only at (7, 5) with a size of 3 by 3. The filter's alpha offset
             // can colour the rest, so the box must follow the window and not its content.
             view->setScrollRect(Rectangle(-2, -1, 16, 10));
             view->setX(3);
             view->setY(2);
             outer->addChild(view);
             outer->setFilters({std::make_shared<ColorMatrixFilter>(std::initializer_list<double>{
                 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 90})});
             return outer;
         }},
        {"an alpha-mode container keeping the target only under its scroll view's content", none, [] {
             auto outer = std::make_shared<Sprite>();
             auto view = std::make_shared<Sprite>();
             auto dot = std::make_shared<Shape>();
             dot->getGraphics()->beginFill(0xFFFFFF);
             dot->getGraphics()->drawRect(2, 2, 3, 3);
             view->addChild(dot);
             view->setScrollRect(Rectangle(-2, -1, 16, 10));
             view->setX(3);
             view->setY(2);
             outer->addChild(view);
             // This mode also acts where the container is empty, since the target is multiplied by
             // the source's alpha. A box drawn tightly around the visible square would leave out
             // pixels that the stage changes.
             outer->setBlendMode(BlendMode::ALPHA);
             return outer;
         }},
        {"tinted glyph tiles in a map the size of the target", none, [] {
             auto sheet = std::make_shared<BitmapData>(4, 3, true, 0);
             // The product binds before the mask, so alpha climbs in steps of 23 from 0 to 253 and
             // never wraps. The rows hold no two equal alphas, which exposes any shift.
             for (int i = 0; i < 12; ++i) sheet->setPixel32(i % 4, i / 4, (i * 23u & 0xFF) << 24 | 0xFFFFFF);
             auto ts = std::make_shared<Tileset>(sheet);
             ts->addRect({0, 0, 2, 3});
             ts->addRect({2, 0, 2, 3});
             auto map = std::make_shared<Tilemap>(REACH_W, REACH_H, ts, false);
             map->addTile(Tile(0, 5, 6));
             // The half pixel offset, the doubled size and the opacity of 0.7 keep this tile from
             // being a plain copy, beside a first tile that is one.
             map->addTile(Tile(1, 7.5, 6, 2, 2, 0.7));
             map->setColorTransform(ColorTransform(0.9, 0.3, 0.1, 1));
             return map;
         }},
        {"a colour transform adding alpha to a container of strokes", none, [] {
             auto outer = std::make_shared<Sprite>();
             auto s = std::make_shared<Shape>();
             s->getGraphics()->lineStyle(4, 0x0000FF);
             s->getGraphics()->drawRoundRect(4, 4, 12, 6, 5);
             outer->addChild(s);
             // The offset of 40 adds alpha to the whole container, so pixels without any stroke
             // may change as well.
             outer->setColorTransform(ColorTransform(1, 1, 1, 1, 0, 0, 0, 40));
             return outer;
         }},
        {"an added container over its scroll rectangle", none, [] {
             auto view = std::make_shared<Sprite>();
             auto big = std::make_shared<Shape>();
             big->getGraphics()->beginFill(0x808080);
             big->getGraphics()->drawEllipse(-10, -10, 40, 30);
             view->addChild(big);
             // Seen from the stage the window runs from x = 6 to 16.5 and from y = 3.5 to 11.5, so
             // its right, top and bottom edges cover pixels only partly. The ellipse is larger
             // than the window, which makes those edges the edges of the drawing.
             view->setScrollRect(Rectangle(2, 2, 10.5, 8));
             view->setX(6);
             view->setY(3.5);
             view->setBlendMode(BlendMode::ADD);
             return view;
         }},
        {"a tile map with tiles past its size, scaled", none, [] {
             auto ts = std::make_shared<Tileset>(solid(4, 4, 0xFF20E0A0));
             ts->addRect({0, 0, 4, 4});
             auto map = std::make_shared<Tilemap>(10, 6, ts, true);
             // The positions go from (-2, -1) to (10, 7) in a map of 10 by 6: the first tile
             // crosses the top left corner and the last lies wholly outside.
             for (int i = 0; i < 5; ++i) map->addTile(Tile(0, i * 3.0 - 2, i * 2.0 - 1));
             map->setScaleX(1.5);
             map->setX(7.3);
             map->setY(5);
             return map;
         }},
        {"strokes, a subtracted and an inverting bitmap under a turned draw", turned, [] {
             auto outer = std::make_shared<Sprite>();
             auto s = std::make_shared<Shape>();
             // Three kinds of drawing share one turned matrix: a translucent stroke 5 wide and two
             // blend modes that read the target. Each child's box has to be turned and then
             // widened for its own edges.
             s->getGraphics()->lineStyle(5, 0xFFFF00, 0.6);
             s->getGraphics()->drawCircle(4, 6, 5);
             auto b = std::make_shared<Bitmap>(solid(5, 5, 0xFF404040));
             b->setX(9);
             b->setBlendMode(BlendMode::SUBTRACT);
             auto e = std::make_shared<Bitmap>(solid(3, 3, 0x80000000));
             e->setX(2);
             e->setY(9);
             e->setBlendMode(BlendMode::INVERT);
             outer->addChild(s);
             outer->addChild(b);
             outer->addChild(e);
             return outer;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto holder = std::make_shared<Sprite>();
        holder->addChild(c.make());
        // The stage uses the holder's own transform, while drawing an object into a bitmap ignores
        // it, so the same matrix is passed to draw as well. Without both, the two pictures would
        // stand in different places.
        holder->setTransformMatrix(c.m);
        const std::vector<uint32_t> expect = stagePixels(holder);
        BitmapData target(REACH_W, REACH_H, true, REACH_BACK);
        target.draw(*holder, &c.m);
        EXPECT_EQ(bitmapPixels(target), expect);
        // Guards the comparison itself: two untouched backdrops would be equal too.
        EXPECT_NE(expect, std::vector<uint32_t>(expect.size(), REACH_BACK)) << "the case draws nothing";
    }
}

TEST(RendererTest, ADrawnBitmapDataReachesAsFarAsTheSameBitmapOnTheStage) {
    auto art = std::make_shared<BitmapData>(5, 3, true, 0xFFE04010);
    art->setPixel32(0, 0, 0x40FFFFFF);
    Matrix spun;
    spun.scale(1.6, 2.2);
    spun.rotate(-0.6);
    spun.translate(7.7, 9.1);
    // The first matrix puts the art at a half pixel across the bottom edge, since 13.5 + 3 passes
    // 16. The second mirrors it across the left edge, from x = 3 down to -2. The third scales,
    // turns and moves it together.
    const Matrix cases[] = {Matrix(1, 0, 0, 1, 18.5, 13.5), Matrix(-1, 0, 0, 1, 3, 2), spun};
    for (const Matrix& m : cases) {
        for (bool smooth : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "tx " << m.tx << " smooth " << smooth);
            auto holder = std::make_shared<Sprite>();
            holder->addChild(std::make_shared<Bitmap>(art, Bitmap::PixelSnapping::NEVER, smooth));
            holder->setTransformMatrix(m);
            const std::vector<uint32_t> expect = stagePixels(holder);
            BitmapData target(REACH_W, REACH_H, true, REACH_BACK);
            // The same art is drawn directly, with no display object around it, so the box is
            // worked out from the bitmap's size and the matrix. The empty arguments leave out
            // colour transform, blend mode and clip.
            target.draw(*art, &m, nullptr, std::nullopt, nullptr, smooth);
            EXPECT_EQ(bitmapPixels(target), expect);
        }
    }
}

TEST(RendererTest, AClippedDrawChangesOnlyWhatLiesInsideItsClip) {
    auto s = std::make_shared<Shape>();
    s->getGraphics()->moveTo(3, 3);
    s->getGraphics()->lineStyle(7, 0xFF0000);
    s->getGraphics()->lineTo(20, 12);
    auto holder = std::make_shared<Sprite>();
    holder->addChild(s);
    BitmapData whole(REACH_W, REACH_H, true, REACH_BACK);
    whole.draw(*holder);
    // The clip is given as a corner and a size, so it covers columns 1 to 9 and rows 2 to 8. The
    // thick line crosses its border, which makes a leak visible.
    const Rectangle clip(1, 2, 9, 7);
    BitmapData clipped(REACH_W, REACH_H, true, REACH_BACK);
    clipped.draw(*holder, nullptr, nullptr, std::nullopt, &clip);
    for (int y = 0; y < REACH_H; ++y) {
        for (int x = 0; x < REACH_W; ++x) {
            const bool inside = x >= 1 && x < 10 && y >= 2 && y < 9;
            // Inside the clip the pixels must equal the unclipped drawing, smoothed edges
            // included; outside they must be the untouched backdrop.
            EXPECT_EQ(clipped.getPixel32(x, y), inside ? whole.getPixel32(x, y) : REACH_BACK) << x << "," << y;
        }
    }
}

TEST(RendererTest, DrawsInARowSeeWhatTheFirstWroteAndOpacityStaysTrue) {
    // The second draw goes over the first's pixels: the same as when a write elsewhere makes the
    // premultiplied copy again between them. Translucent pixels outside both stay exact.
    auto dot = std::make_shared<BitmapData>(2, 2, true, 0x30FF2080);
    std::vector<uint32_t> runs[2];
    for (int fresh = 0; fresh < 2; ++fresh) {
        // With alpha 2 the colour cannot survive premultiplying: 0x81 * 2 / 255 is about 1, and
        // turning that back gives something other than 0x81. Untouched pixels therefore show
        // whether they went through the round trip.
        BitmapData t(6, 4, true, 0x02818283);
        Matrix at(1, 0, 0, 1, 1, 1);
        t.draw(*dot, &at);
        // Writes a pixel's own value back to it: the picture stays the same, but the next draw has
        // to start from a copy made again.
        if (fresh) t.setPixel32(5, 3, t.getPixel32(5, 3));
        // Half a pixel to the right, so the second draw blends with pixels that the first one
        // wrote.
        at.tx = 1.5;
        t.draw(*dot, &at, nullptr, std::nullopt, nullptr, true);
        runs[fresh] = bitmapPixels(t);
        EXPECT_EQ(t.getPixel32(0, 0), 0x02818283u);
        EXPECT_EQ(t.getPixel32(5, 3), 0x02818283u);
        EXPECT_FALSE(t.isOpaque());
    }
    EXPECT_EQ(runs[0], runs[1]);

    struct Case {
        const char* name;
        uint32_t backdrop, hole, paint;
        BlendMode mode;
        bool opaque;
    };
    // The paint covers the 2 by 2 corner at the origin, and the odd pixel at (1, 1) is inside it.
    // In the third case that is the only translucent pixel and it gets covered; in the last the
    // whole backdrop is translucent, so covering one corner is not enough.
    const Case cases[] = {
        {"an opaque bitmap stays opaque under opaque paint", 0xFF000000, 0xFF000000, 0xFFFFFFFF, BlendMode::NORMAL, true},
        {"an erase makes it translucent", 0xFF000000, 0xFF000000, 0x80FFFFFF, BlendMode::ERASE, false},
        {"opaque paint over its one translucent pixel makes it opaque", 0xFF000000, 0x10000000, 0xFFFFFFFF, BlendMode::NORMAL, true},
        {"opaque paint beside a translucent pixel leaves it translucent", 0x10000000, 0x10000000, 0xFFFFFFFF, BlendMode::NORMAL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapData t(6, 4, true, c.backdrop);
        t.setPixel32(1, 1, c.hole);
        // The answer is thrown away: asking before the draw means that any remembered answer has
        // to be brought up to date by it.
        t.isOpaque();
        auto paint = std::make_shared<BitmapData>(2, 2, true, c.paint);
        t.draw(*paint, nullptr, nullptr, c.mode);
        EXPECT_EQ(t.isOpaque(), c.opaque);
    }
}

TEST(StageTest, ScreenshotWritesTheBufferAsPng) {
    auto stage = std::make_shared<Stage>(3, 2, 0x336699);
    auto dot = std::make_shared<Bitmap>(solid(1, 1, 0xFFFF0000));
    stage->addChild(dot);
    stage->render();
    const std::string path = ::testing::TempDir() + "orvint_screenshot.png";
    // Writes what the last render left in the buffer, so the render has to come first.
    stage->writePng(path);
    auto back = BitmapData::loadPng(path);
    ASSERT_EQ(back->getWidth(), 3);
    EXPECT_EQ(back->getPixel32(0, 0), 0xFFFF0000u);
    // The corner is far from the red dot and shows the stage colour with full alpha, so the file
    // kept the rows and columns in place.
    EXPECT_EQ(back->getPixel32(2, 1), 0xFF336699u);
    std::remove(path.c_str());
}

TEST(RendererTest, PixmanRoadsDrawWhatCairoDraws) {
    // Each fast road beside a drawing Cairo takes for the same pixels: a solid rectangle beside
    // the same outline as a path, a mirrored bitmap beside the same mirror with smoothing
    // (exact at pixel centres), over a translucent backdrop.
    const uint32_t colours[] = {0x000000, 0xFFFFFF, 0x202020, 0x80FF01, 0x123456};
    // Besides plain values, the list sits close to rounding limits: 0.0039 is just under 1 / 255,
    // and 0.996 and 0.9961 lie on either side of 254 / 255. Two roads that round opacity
    // differently would part there.
    const double alphas[] = {0, 0.001, 0.0039, 0.1, 0.25, 0.5, 0.7, 0.996, 0.9961, 1};
    for (uint32_t rgb : colours) {
        for (double a : alphas) {
            SCOPED_TRACE(::testing::Message() << std::hex << rgb << " alpha " << a);
            std::vector<uint32_t> rows[2];
            for (int road = 0; road < 2; ++road) {
                auto stage = std::make_shared<Stage>(4, 3, 0x336699);
                auto back = std::make_shared<Bitmap>(solid(4, 3, 0x80C08040));
                auto shape = std::make_shared<Shape>();
                auto& g = *shape->getGraphics();
                g.beginFill(rgb, a);
                // Both roads cover columns 1 and 2 of rows 0 and 1. The path is closed by its
                // fifth point, so it encloses exactly the rectangle.
                if (road == 0) {
                    g.drawRect(1, 0, 2, 2);
                } else {
                    g.moveTo(1, 0);
                    g.lineTo(3, 0);
                    g.lineTo(3, 2);
                    g.lineTo(1, 2);
                    g.lineTo(1, 0);
                }
                g.endFill();
                auto art = std::make_shared<BitmapData>(2, 1, true, 0);
                art->setPixel32(0, 0, 0xC0FF0000);
                art->setPixel32(1, 0, 0xFF00FF00);
                auto mirrored = std::make_shared<Bitmap>(art, Bitmap::PixelSnapping::AUTO, road == 1);
                // Mirrored about x = 4, the two pixels fall on columns 2 and 3 of row 2 with green
                // on the left. That row is clear of the rectangle, so each result can be told
                // apart.
                mirrored->setScaleX(-1);
                mirrored->setX(4);
                mirrored->setY(2);
                mirrored->setAlpha(a);
                stage->addChild(back);
                stage->addChild(shape);
                stage->addChild(mirrored);
                stage->render();
                for (int y = 0; y < 3; ++y) {
                    auto r = stageRow(*stage, y);
                    rows[road].insert(rows[road].end(), r.begin(), r.end());
                }
            }
            EXPECT_EQ(rows[0], rows[1]);
        }
    }
}

TEST(RendererTest, AClearBorderDrawsNothingPlainOrMirroredAtAnyOpacity) {
    // A bitmap whose ink is one pixel inside a clear border, beside that pixel alone placed where
    // the bitmap shows it: the same frame, over a translucent backdrop, plain and mirrored each
    // way. A bitmap wholly clear leaves the backdrop as it was.
    const double alphas[] = {1, 0.5, 0.01};
    // The signs of the two scales: -1 mirrors the bitmap along that axis about the point where it
    // is placed.
    struct Way {
        double sx, sy;
    };
    const Way ways[] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    // Translucent ink is blended; opaque ink at full opacity is copied.
    for (const uint32_t inkColour : {0xC0FF2000u, 0xFF00A0FFu}) {
        for (double a : alphas) {
            for (const Way& way : ways) {
                SCOPED_TRACE(::testing::Message() << std::hex << inkColour << std::dec << ", alpha " << a << ", scale " << way.sx
                                                  << " x " << way.sy);
                std::vector<uint32_t> frames[3];
                // Variant 0 is the bitmap with its border, 1 is the ink pixel alone, and 2 is the
                // same size with no ink at all.
                for (int variant = 0; variant < 3; ++variant) {
                    auto stage = std::make_shared<Stage>(8, 7, 0x336699);
                    stage->addChild(std::make_shared<Bitmap>(solid(8, 7, 0x80C08040)));
                    // Ink at (1, 2) of a 4 × 5 bitmap: at x + 1 plain, x - 2 mirrored; y + 2 or y - 3.
                    std::shared_ptr<BitmapData> art;
                    double x = 4, y = 3;
                    if (variant == 0) {
                        art = std::make_shared<BitmapData>(4, 5, true, 0);
                        art->setPixel32(1, 2, inkColour);
                    } else if (variant == 1) {
                        art = std::make_shared<BitmapData>(1, 1, true, inkColour);
                        // The lone pixel must land where the bordered one shows its ink. Plain
                        // that is 4 + 1 = 5. Mirrored, column 1 covers 4 - 2 = 2, and a single
                        // pixel placed at 4 - 1 and mirrored covers column 2 as well. Rows work
                        // the same way with 2 in place of 1.
                        x += way.sx > 0 ? 1 : -1;
                        y += way.sy > 0 ? 2 : -2;
                    } else {
                        art = std::make_shared<BitmapData>(4, 5, true, 0);
                    }
                    auto b = std::make_shared<Bitmap>(art);
                    b->setScaleX(way.sx);
                    b->setScaleY(way.sy);
                    b->setX(x);
                    b->setY(y);
                    b->setAlpha(a);
                    stage->addChild(b);
                    // The second frame draws only the ink: the first sight of a bitmap draws it whole.
                    stage->render();
                    stage->render();
                    for (int r = 0; r < 7; ++r) {
                        auto row = stageRow(*stage, r);
                        frames[variant].insert(frames[variant].end(), row.begin(), row.end());
                    }
                    if (variant == 2) {
                        // With the clear bitmap taken off, the frame must not change, which shows
                        // that it added nothing even at full opacity.
                        stage->removeChild(b);
                        stage->render();
                        std::vector<uint32_t> bare;
                        for (int r = 0; r < 7; ++r) {
                            auto row = stageRow(*stage, r);
                            bare.insert(bare.end(), row.begin(), row.end());
                        }
                        EXPECT_EQ(frames[2], bare);
                    }
                }
                EXPECT_EQ(frames[0], frames[1]);
                // Keeps the equality above from passing when neither variant draws its ink: the
                // ink must still show at opacity 0.01.
                EXPECT_NE(frames[0], frames[2]);
            }
        }
    }
}

TEST(RendererTest, TheStageColourIsLeftOutOnlyUnderAnOpaqueFullCover) {
    // The buffer keeps the last frame: a colour fill skipped wrongly shows the red of frame one.
    constexpr uint32_t BLUE = 0xFF0000FF, RED = 0xFFFF0000, GREEN = 0xFF00FF00;
    // The change gets both the object and its pixels, because either can stop the cover from
    // hiding the stage colour.
    struct Case {
        const char* name;
        std::function<void(Bitmap&, BitmapData&)> change;
        std::vector<uint32_t> expect;
    };
    // In the second case the move to x = 1 uncovers column 0, and in the third the clear pixel
    // uncovers column 2. Both must show blue there, which means the colour fill has to run again.
    const Case cases[] = {
        {"opaque and covering", [](Bitmap&, BitmapData& bd) { bd.fillRect(bd.getRect(), GREEN); }, {GREEN, GREEN, GREEN}},
        {"one pixel short", [](Bitmap& b, BitmapData& bd) { bd.fillRect(bd.getRect(), GREEN); b.setX(1); }, {BLUE, GREEN, GREEN}},
        {"one clear pixel", [](Bitmap&, BitmapData& bd) { bd.fillRect(bd.getRect(), GREEN); bd.setPixel32(2, 0, 0); }, {GREEN, GREEN, BLUE}},
        {"translucent object", [](Bitmap& b, BitmapData& bd) { bd.fillRect(bd.getRect(), GREEN); b.setAlpha(0.5); },
         {0xFF00807F, 0xFF00807F, 0xFF00807F}},  // green 255·128/255, blue 255·(255 − 128)/255
        {"hidden", [](Bitmap& b, BitmapData&) { b.setVisible(false); }, {BLUE, BLUE, BLUE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stage = std::make_shared<Stage>(3, 1, 0x0000FF);
        auto bd = solid(3, 1, RED);
        auto b = std::make_shared<Bitmap>(bd);
        auto holder = std::make_shared<Sprite>();
        holder->addChild(b);
        stage->addChild(holder);
        stage->render();
        // The first frame has to be red all over, otherwise a leftover pixel in the second could
        // not be recognised.
        ASSERT_EQ(stageRow(*stage), (std::vector<uint32_t>{RED, RED, RED}));
        c.change(*b, *bd);
        stage->render();
        EXPECT_EQ(stageRow(*stage), c.expect);
    }
}

// ---- deep trees ----

namespace {

// `links` containers one inside the other with `leaf` at the bottom, built from the bottom up so
// that no add walks the chain; the top one is named "deep".
std::shared_ptr<DisplayObjectContainer> chain(int links, const DisplayObjectPtr& leaf) {
    // Starts from the leaf and wraps it in one new container per round. At least one link is
    // needed: with none the loop does not run and the result is null.
    DisplayObjectPtr inner = leaf;
    std::shared_ptr<DisplayObjectContainer> top;
    for (int i = 0; i < links; ++i) {
        top = std::make_shared<DisplayObjectContainer>();
        top->addChild(inner);
        inner = top;
    }
    return top;
}

// `run` on a thread of its own with a stack of `bytes`, so that a walk costing a frame a level
// fails the same way on every machine.
void onStackOf(std::size_t bytes, const std::function<void()>& run) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    // Captures nothing, so it converts to the plain function pointer that pthread_create takes;
    // the work to run travels as the untyped argument.
    auto body = [](void* fn) -> void* {
        (*static_cast<const std::function<void()>*>(fn))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&run)), 0);
    // The thread uses the caller's function object by address, so the call must not return before
    // the thread has finished.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

}  // namespace

// A red pixel at the bottom of a chain under the stage: drawn as deep as the bound (the stage's
// children are the first level), left out one level deeper, which is said once however many
// frames draw it, naming the object; bounds count what is drawn.
TEST(RendererTest, ADisplayTreeIsDrawnAsDeepAsItsBoundAndWhatLiesDeeperIsSaid) {
    constexpr int MAX = DisplayObjectContainer::MAX_DEPTH;
    struct Case {
        int links;  // the red bitmap is one level below the last link
        uint32_t expect;
        double width;
        int traced;
    };
    // The chain's top is level 1, so with MAX - 1 links the bitmap is on level MAX and is drawn.
    // With MAX links it falls on MAX + 1: the pixel stays black, the width is 0 and one message is
    // expected.
    const Case cases[] = {{MAX - 1, 0xFFFF0000u, 1, 0}, {MAX, 0xFF000000u, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.links);
        auto stage = std::make_shared<Stage>(1, 1, 0x000000);
        auto red = std::make_shared<Bitmap>(solid(1, 1, 0xFFFF0000));
        red->setName("red");
        auto top = chain(c.links, red);
        stage->addChild(top);
        testsupport::TraceRecorder trace;
        stage->render();
        // The second frame meets the same object again and must not repeat the message.
        stage->render();
        EXPECT_EQ(stagePixel(*stage, 0, 0), c.expect);
        EXPECT_EQ(top->getWidth(), c.width);
        EXPECT_EQ(trace.count("Renderer: the display object \"red\" is nested deeper than " + std::to_string(MAX) +
                              " levels; it and its children are not drawn. Add it to a container nearer the stage."),
                  c.traced);
    }
}

// Two chains too deep, side by side: each is said once over many frames, however the walk meets
// them in turn; a chain made after the first is gone is said again.
TEST(RendererTest, EachObjectLeftOutForItsDepthIsSaidOnceWhileItLives) {
    constexpr int MAX = DisplayObjectContainer::MAX_DEPTH;
    const std::string said = " is nested deeper than " + std::to_string(MAX) + " levels";
    auto stage = std::make_shared<Stage>(1, 1, 0x000000);
    auto leaf = [](const char* name) {
        auto b = std::make_shared<Bitmap>(solid(1, 1, 0xFFFF0000));
        b->setName(name);
        return b;
    };
    auto a = chain(MAX, leaf("a"));
    stage->addChild(a);
    // Both chains are met in every frame, so remembering just the last object reported would make
    // the two messages alternate.
    stage->addChild(chain(MAX, leaf("b")));
    testsupport::TraceRecorder trace;
    for (int frame = 0; frame < 4; ++frame) stage->render();
    EXPECT_EQ(trace.count("Renderer: the display object \"a\"" + said +
                          "; it and its children are not drawn. Add it to a container nearer the stage."),
              1);
    EXPECT_EQ(trace.count("Renderer: the display object \"b\"" + said +
                          "; it and its children are not drawn. Add it to a container nearer the stage."),
              1);
    stage->removeChild(a);
    // Drops the last owner, so the first chain is freed before its successor is built. The new
    // leaf has the same name and might even get a freed address, yet it is a different object and
    // must be reported again, which brings the count to 2.
    a.reset();
    stage->addChild(chain(MAX, leaf("a")));
    for (int frame = 0; frame < 2; ++frame) stage->render();
    EXPECT_EQ(trace.count("Renderer: the display object \"a\"" + said +
                          "; it and its children are not drawn. Add it to a container nearer the stage."),
              2);
}

// A chain a script could build, far deeper than the bound, on a stack that recursion a level
// deep would overflow many times over: drawn (as far as the bound), measured and freed.
TEST(RendererTest, AChainOfAnyDepthIsDrawnAndFreedInBoundedStack) {
    // 64 MiB shared among 200000 levels is about 335 bytes a level, less than a drawing or
    // measuring call is likely to need for its frame.
    onStackOf(std::size_t(64) << 20, [] {
        auto stage = std::make_shared<Stage>(1, 1, 0x0000FF);
        auto top = chain(200000, std::make_shared<Bitmap>(solid(1, 1, 0xFFFF0000)));
        stage->addChild(top);
        testsupport::TraceRecorder trace;
        stage->render();
        // The red pixel lies far below the bound, so the blue stage colour is what remains, and
        // the width of the chain is 0 for the same reason.
        EXPECT_EQ(stagePixel(*stage, 0, 0), 0xFF0000FFu);
        EXPECT_EQ(top->getWidth(), 0);
        EXPECT_EQ(trace.lines.size(), 1u);
        // The local pointer still owns the chain after this, so it is freed when the function
        // ends, on this same thread.
        stage->removeChildren();
    });
    // Freeing takes no more stack than a shallow tree: a small thread stack is enough.
    auto top = chain(200000, std::make_shared<Bitmap>(solid(1, 1, 0xFFFF0000)));
    // The chain is built on the test's own stack and only its release runs here. The captured
    // pointer is the last owner, so the reset frees all the levels: 256 KiB over 200000 is little
    // more than one byte a level, so any recursion per level would overflow.
    onStackOf(std::size_t(256) << 10, [&top] { top.reset(); });
    EXPECT_EQ(top, nullptr);
}
