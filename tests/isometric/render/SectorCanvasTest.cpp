// Sector canvases: the pixel records and their addressing, the bitmap, and the depth canvas a
// sector fills from the faces of its visible walls.
#include "../../support/TraceRecorder.h"

#include "isometric/map/MapNode.h"
#include "isometric/render/SCPixel.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorCanvas.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

TEST(SectorCanvas, RecordsRowByRowEachStampedWithItsColumnAndRow) {
    // A record's index is y * width + x. Only the finished index is checked against the list, not
    // x against the width, so (3, 0) is index 3, the record stamped (0, 1).
    auto c = SectorCanvas::make(nullptr, 3, 2);
    ASSERT_EQ(c->pixels.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(c->pixels[i]);
        EXPECT_EQ(c->pixels[i]->sx, int(i % 3));
        EXPECT_EQ(c->pixels[i]->sy, int(i / 3));
        EXPECT_EQ(c->pixels[i]->owner.lock(), c);
        EXPECT_EQ((std::array<double, 3>{c->pixels[i]->gx, c->pixels[i]->gy, c->pixels[i]->gz}),
                  (std::array<double, 3>{0, 0, 0}));
        EXPECT_TRUE(c->pixels[i]->wall.expired());
    }
    struct Case {
        const char* what;
        int x, y;
        int index;  // -1: null
    };
    const Case cases[] = {
        {"last", 2, 1, 5},
        {"an x beyond the width reaches into the next row", 3, 0, 3},
        {"past the end", 0, 2, -1},
        {"negative", -1, 0, -1},
        {"far away", 2147483647, 2147483647, -1},
    };
    // For the far point the index is 2147483647 * 3 + 2147483647 = 8589934588, more than an int
    // holds, so it has to be formed in a wider type to count as past the end.
    for (const auto& k : cases) {
        const auto p = c->scPixelAt(k.x, k.y);
        EXPECT_EQ(p, k.index < 0 ? nullptr : c->pixels[std::size_t(k.index)]) << k.what;
    }
    // A fresh canvas's bitmap is fully transparent, and its buffer is the bitmap itself.
    ASSERT_TRUE(c->stageImage && c->stage);
    EXPECT_EQ((std::array<int, 2>{c->stageImage->getWidth(), c->stageImage->getHeight()}), (std::array<int, 2>{3, 2}));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(c->stageImage->getPixel32(x, y), 0u);
    }
    EXPECT_EQ(c->stageData, c->stageImage);
    EXPECT_EQ(c->stage->getParent(), nullptr);
}

TEST(SectorCanvas, SetLengthensTheListAndSetCoordNeedsARecord) {
    struct Case {
        const char* what;
        int x, y;
        std::size_t length;  // after the set
    };
    const Case cases[] = {
        {"(1, 2) is index 7: index 6 stays null", 1, 2, 8},
        {"inside: replaced", 1, 0, 6},
        {"negative: nothing", 0, -1, 6},
        {"beyond the largest canvas: nothing", 0, 2147483647, 6},
    };
    for (const auto& k : cases) {
        auto c = SectorCanvas::make(nullptr, 3, 2);
        auto p = std::make_shared<SCPixel>(c);
        // Setting may lengthen the list, unlike reading. The row at y = 2147483647 has index
        // 6442450941 and must be refused before any resize, or the list would ask for billions of
        // entries.
        c->scPixelSet(k.x, k.y, p);
        ASSERT_EQ(c->pixels.size(), k.length) << k.what;
        if (k.length == 8) {
            EXPECT_EQ(c->pixels[6], nullptr);
            EXPECT_EQ(c->pixels[7], p);
            // Index 6 holds no record: writing its grid point does nothing.
            c->scPixelSetCoord(0, 2, 1, 2, 3);
            EXPECT_EQ(c->pixels[6], nullptr);
            c->scPixelSetCoord(1, 2, 1, 2, 3);
            EXPECT_EQ((std::array<double, 3>{p->gx, p->gy, p->gz}), (std::array<double, 3>{1, 2, 3}));
        } else if (k.what[0] == 'i') {
            // The row is picked by the first letter of its label, so rewording "inside" would
            // silently drop this check.
            EXPECT_EQ(c->pixels[1], p);
        }
        c->scPixelSetCoord(9, 9, 1, 1, 1);  // outside the list: nothing, no crash
        c->scPixelSetCoord(-1, 0, 1, 1, 1);
    }
}

TEST(SectorCanvas, AFlatOrOversizedCanvasHoldsNoRecords) {
    struct Case {
        const char* what;
        int w, h;
        int width, height;
    };
    const Case cases[] = {
        {"zero", 0, 5, 0, 5},
        {"negative counts 0", -4, 3, 0, 3},
        {"over the limit", 65536, 65536, 0, 0},
    };
    for (const auto& k : cases) {
        testsupport::TraceRecorder trace;
        // 65536 * 65536 is 2 to the 32nd, which wraps to 0 in 32 bits and would pass for an empty
        // canvas, so the product needs a wider type before it meets the limit. An oversized canvas
        // loses both sides, while a negative side alone becomes 0 and the other keeps its value.
        auto c = SectorCanvas::make(nullptr, k.w, k.h);
        EXPECT_TRUE(c->pixels.empty()) << k.what;
        EXPECT_EQ((std::array<int, 2>{c->width, c->height}), (std::array<int, 2>{k.width, k.height})) << k.what;
        EXPECT_EQ(c->scPixelAt(0, 0), nullptr);
        // Just the oversized row is held to its trace line; the flat rows are checked for size and
        // records alone.
        if (k.w > 60000) {
            EXPECT_EQ(trace.lines, std::vector<std::string>{
                                       "SectorCanvas: 65536 x 65536 pixels are over 2097152; the canvas is made 0 x 0"});
        }
    }
}

TEST(SectorCanvasByName, ConstructedStoredAndRefused) {
    const auto* info = ClassRegistry::find("SectorCanvas");
    ASSERT_TRUE(info);
    auto sector = std::make_shared<Sector>(4);
    // The arguments are the owner, the width and the height. A height of NaN is taken as 0, so the
    // object is still built, as 2 x 0.
    DynamicArray args{Dynamic(sector), Dynamic(2), Dynamic(std::numeric_limits<double>::quiet_NaN())};
    auto c = std::dynamic_pointer_cast<SectorCanvas>(info->create(args));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->owner.lock(), sector);
    EXPECT_EQ((std::array<int, 2>{c->width, c->height}), (std::array<int, 2>{2, 0}));

    auto d = SectorCanvas::make(sector, 2, 2);
    testsupport::TraceRecorder trace;
    // An object of another class in third place is refused with a trace and leaves the record at
    // (0, 0) alone. An empty value, passed further down, counts as null and is stored, which
    // clears (1, 0).
    DynamicArray wrong{Dynamic(0), Dynamic(0), Dynamic(sector)};
    info->callMethod(*d, "scPixelSet", wrong);
    EXPECT_NE(d->pixels[0], nullptr);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"scPixelSet: argument 3 is not an SCPixel; nothing stored"});
    DynamicArray none{Dynamic(1), Dynamic(0), Dynamic()};
    info->callMethod(*d, "scPixelSet", none);
    EXPECT_EQ(d->pixels[1], nullptr);
}

// A map of 2-pixel tiles and 1-pixel levels with a view box of 2 x 1 x 1: the canvas is
// 2 x (2 + 1) = 6 wide and 2 x 2 + 1 = 5 high. One visible wall holds the faces.
struct DepthWorld {
    DepthWorld() {
        map = std::make_shared<MapNode>("D");
        map->tileSize = 2;
        map->tileDepth = 1;
        map->viewboxWidth = 2;
        map->viewboxHeight = 1;
        map->viewboxDepth = 1;
        sector = std::make_shared<Sector>(0);
        // The canvas size is reached through the sector's owner and the faces through its
        // renderer's visible walls, so both links must be set. The wall's face list starts unset
        // and has to be created before face() can add to it.
        sector->owner = map;
        sector->renderer = std::make_shared<SectorRenderer>(sector);
        wall = std::make_shared<Wall>(sector);
        wall->wallFaces.emplace();
        sector->renderer->visibleWalls.push_back(wall);
    }
    // A face over the screen box (x, y, w, h) where s grows by 1/4 per column and t by 1/4 per row
    // from the box's corner: grid point (100, 50, 20) + (32, 0, 0) s + (0, 0, -16) t.
    std::shared_ptr<WallFace> face(int x, int y, int w, int h) {
        auto f = std::make_shared<WallFace>(sector->renderer, 0, wall);
        f->x = x, f->y = y, f->width = w, f->height = h;
        f->b0_x = 4, f->b0_y = 0, f->b1_x = 0, f->b1_y = 4;
        // With these edges q1 is 4x, q2 is 4y and d is -16. At a screen column px, s is then (4x -
        // 4px) / -16 = (px - x) / 4, and t follows the same way from the rows.
        f->q1 = double(x * f->b1_y - y * f->b1_x);
        f->q2 = double(y * f->b0_x - x * f->b0_y);
        f->d = double(f->b0_y * f->b1_x - f->b0_x * f->b1_y);
        f->v0_x = 100, f->v0_y = 50, f->v0_z = 20;
        f->gb1_x = 32, f->gb2_z = -16;
        wall->wallFaces->push_back(f);
        return f;
    }
    // A missing record reads as (-1, -1, -1), which keeps it apart from a record no face has
    // touched, whose grid point is (0, 0, 0).
    std::array<double, 3> at(int x, int y) const {
        const auto p = sector->canvas->scPixelAt(x, y);
        return p ? std::array<double, 3>{p->gx, p->gy, p->gz} : std::array<double, 3>{-1, -1, -1};
    }
    std::shared_ptr<MapNode> map;
    std::shared_ptr<Sector> sector;
    std::shared_ptr<Wall> wall;
};

TEST(SectorDepthCanvas, EveryFacePixelTakesItsGridPointAndALaterFaceWins) {
    DepthWorld w;
    w.face(1, 1, 2, 2);
    w.face(2, 2, 2, 1);  // overlaps (2, 2)
    testsupport::TraceRecorder trace;
    // Faces are filled in list order. At (2, 2) the first face writes s = t = 1/4, which is (108,
    // 50, 16), and the second then replaces it with its own corner (100, 50, 20). No depth is
    // compared.
    w.sector->setDepthCanvas();
    ASSERT_TRUE(w.sector->canvas);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ((std::array<int, 2>{w.sector->canvas->width, w.sector->canvas->height}), (std::array<int, 2>{6, 5}));
    EXPECT_EQ(w.sector->canvas->owner.lock(), w.sector);
    struct Case {
        int x, y;
        std::array<double, 3> g;
    };
    const Case cases[] = {
        {1, 1, {100, 50, 20}},  // the first face's corner: s = t = 0
        {2, 1, {108, 50, 20}},  // s = 1/4
        {1, 2, {100, 50, 16}},  // t = 1/4
        {2, 2, {100, 50, 20}},  // the second face's own corner
        {3, 2, {108, 50, 20}},
        {0, 0, {0, 0, 0}},      // no face: untouched
        {3, 1, {0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(w.at(c.x, c.y), c.g) << c.x << "," << c.y;
}

TEST(SectorDepthCanvas, APixelOutsideTheCanvasIsTracedAndEndsTheFill) {
    struct Case {
        const char* what;
        std::array<int, 4> box;
        const char* line;
        std::array<int, 2> lastFilled;  // column by column: the last pixel written before the stop
    };
    const Case cases[] = {
        {"past the right side", {4, 1, 3, 2}, "!!! 6,1,6,5", {5, 2}},
        {"past the bottom", {0, 3, 1, 3}, "!!! 0,5,6,5", {0, 4}},
        {"left of the canvas", {-1, 0, 2, 1}, "!!! -1,0,6,5", {-1, -1}},
    };
    for (const auto& c : cases) {
        DepthWorld w;
        w.face(c.box[0], c.box[1], c.box[2], c.box[3]);
        w.face(0, 0, 1, 1);  // never reached
        testsupport::TraceRecorder trace;
        // The first box covers columns 4 to 6. Columns 4 and 5 are filled, and the stop comes at
        // (6, 1). The fill has to check x itself, since index 1 * 6 + 6 = 12 is inside the list
        // and belongs to (0, 2). The trace gives the pixel, then the canvas size.
        w.sector->setDepthCanvas();
        EXPECT_EQ(trace.lines, std::vector<std::string>{c.line}) << c.what;
        ASSERT_TRUE(w.sector->canvas) << c.what << ": the canvas stays attached";
        // A last pixel of (-1, -1) marks the row whose very first pixel is already outside, so
        // nothing was written.
        if (c.lastFilled[0] >= 0) {
            EXPECT_NE(w.at(c.lastFilled[0], c.lastFilled[1]), (std::array<double, 3>{0, 0, 0})) << c.what;
        }
        if (c.box[0] != 0) {
            // Had the fill gone on to the second face, this record would hold (100, 50, 20).
            EXPECT_EQ(w.at(0, 0), (std::array<double, 3>{0, 0, 0})) << c.what;
        }
    }
}

TEST(SectorDepthCanvas, SizesFromTheMapsViewBox) {
    struct Case {
        const char* what;
        int tileSize, tileDepth, vw, vh, vd;
        std::array<int, 2> size;
    };
    // The width is tileSize * (vw + vh) and the height tileSize * max(vw, vh) + tileDepth * vd.
    // The second row gives 4 * (1 + 3) = 16 and 4 * 3 + 2 * 2 = 16. The last asks for 67108864
    // columns, so the limit makes it 0 x 0.
    const Case cases[] = {
        {"10 x 10 x 7 of 32 and 16", 32, 16, 10, 10, 7, {640, 432}},
        {"taller than wide", 4, 2, 1, 3, 2, {16, 16}},
        {"set by name beyond any canvas", 32, 16, 1 << 20, 1 << 20, 1, {0, 0}},
    };
    for (const auto& c : cases) {
        DepthWorld w;
        w.map->tileSize = c.tileSize, w.map->tileDepth = c.tileDepth;
        w.map->viewboxWidth = c.vw, w.map->viewboxHeight = c.vh, w.map->viewboxDepth = c.vd;
        testsupport::TraceRecorder trace;
        w.sector->setDepthCanvas();
        ASSERT_TRUE(w.sector->canvas);
        EXPECT_EQ((std::array<int, 2>{w.sector->canvas->width, w.sector->canvas->height}), c.size) << c.what;
        EXPECT_EQ(w.sector->canvas->pixels.size(), std::size_t(c.size[0]) * std::size_t(c.size[1])) << c.what;
    }
}

TEST(SectorDepthCanvas, WithoutAMapNothingIsMadeAndWithoutARendererNothingIsFilled) {
    DepthWorld w;
    w.sector->renderer = nullptr;
    w.sector->setDepthCanvas();
    ASSERT_TRUE(w.sector->canvas);
    // The canvas depends on the map alone, so all 6 * 5 = 30 records exist although there are no
    // walls to fill them from.
    EXPECT_EQ(w.sector->canvas->pixels.size(), 30u);
    auto lone = std::make_shared<Sector>(3);
    testsupport::TraceRecorder trace;
    lone->setDepthCanvas();
    EXPECT_EQ(lone->canvas, nullptr);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"setDepthCanvas: sector 3 belongs to no map; nothing done"});
    // Reached by name, and the canvas read back by name.
    const auto* info = ClassRegistry::find("Sector");
    DynamicArray none;
    // The call by name goes to the sector that has a map, and the member read back must be the
    // very canvas the field holds.
    info->callMethod(*w.sector, "setDepthCanvas", none);
    EXPECT_EQ(info->getMember(*w.sector, "canvas").getObjectAs<SectorCanvas>(), w.sector->canvas);
}

}  // namespace
