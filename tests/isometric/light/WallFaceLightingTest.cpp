// The wall faces' light models, pixel by pixel: what each model writes for given sources, lights
// and shadows (the cases name the inputs and the expected pixel), the cases the models leave open,
// and the fast path against a direct transcription, byte for byte, on seeded scenes, on one thread
// and on several; each case under every packing of the loops the processor runs (plain, 256-bit and
// 512-bit lanes), so that a fault in any of them fails it.
#include "IsoWallFixture.h"
#include "LightTranscription.h"

#include "isometric/light/Shadow.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/actor/VActor.h"
#include "isometric/light/WallFaceLighting.h"
#include "platform/display/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace {

using isotest::WallWorld;
using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;

constexpr std::uint32_t WHITE = 0xFFFFFFFFu;

// A W x H face of tile plane tp on the floor z = 0 of a +z wall of w's sector, mapped so that pixel (i, j) is the
// grid point (i, j, 0) and the wall parameters (i / W, j / H).
struct FloorFace {
    std::shared_ptr<Wall> wall;
    std::shared_ptr<WallFace> face;
};

FloorFace floorFace(WallWorld& w, int W, int H, const std::shared_ptr<TilePlane>& tp) {
    FloorFace f;
    f.wall = std::make_shared<Wall>(w.sector);
    f.wall->nz = 1;
    f.wall->visible = true;
    w.sector->walls.push_back(f.wall);
    f.wall->wallPlanes = {w.plane(w.cell(0, 0, 0, VGraphNode::NODE_TYPE_FLOOR),
                                  {{{0, 0, 0}, {double(W), 0, 0}, {double(W), double(H), 0}, {0, double(H), 0}}},
                                  tp)};
    f.wall->nodeType = VGraphNode::NODE_TYPE_WALL;
    f.face = f.wall->addWallFace();
    f.face->width = W, f.face->height = H;
    f.face->b0_x = W, f.face->b1_y = H;
    f.face->d = -double(W) * H;
    f.face->gb1_x = W, f.face->gb2_y = H;
    f.face->pb1_x = 1, f.face->pb2_y = 1;
    return f;
}

// How many pixels of a face's lit image differ from the colour model's direct transcription.
std::size_t pixelsUnlikeTheTranscription(const WallFace& f) {
    auto expected = WallWorld::bitmap(f.width, f.height, 0);
    isotest::transcription::render17(f, *expected);
    const auto* got = f.image_light->getPixelBuffer();
    const auto* want = expected->getPixelBuffer();
    const std::size_t n = std::size_t(f.width) * std::size_t(f.height);
    std::size_t bad = 0;
    for (std::size_t k = 0; k < n; ++k) bad += got[k] != want[k];
    return bad;
}

// The renderer's premultiplied copy of a lit image holds its pixels premultiplied, with its
// opacity, as a copy made anew from them; `made` is the copy's stamp after the draw (0: not
// looked at), and the copy must not be made again when the renderer asks for it.
void expectCopyOfThePixels(const platform::display::BitmapData& image, std::uint64_t made, const std::string& what) {
    const platform::display::Surface* got = image.getSurface();
    ASSERT_NE(got, nullptr) << what;
    if (made != 0) {
        EXPECT_EQ(got->stamp, made) << what << ": the copy was made again";
    }
    const auto fresh = image.clone();
    const platform::display::Surface* want = fresh->getSurface();
    ASSERT_NE(want, nullptr) << what;
    std::size_t bad = 0;
    for (int y = 0; y < want->height; ++y) {
        for (int x = 0; x < want->width; ++x) bad += got->row(y)[x] != want->row(y)[x];
    }
    EXPECT_EQ(bad, 0u) << what;
    EXPECT_EQ(got->opaque, fresh->isOpaque()) << what;
    EXPECT_EQ(image.isOpaque(), fresh->isOpaque()) << what;
}

using Lanes = WallFaceLighting::Lanes;

// The loops' packing a case runs under, forced for the case (the statics' reset ends it).
struct UnderEachPacking : ::testing::TestWithParam<Lanes> {
    UnderEachPacking() { WallFaceLighting::state().lanes = GetParam(); }
};

// The packing given when the processor runs it; else none, and its suite has no cases.
std::vector<Lanes> ifTheProcessorHas(Lanes l) { return WallFaceLighting::hasLanes(l) ? std::vector{l} : std::vector<Lanes>{}; }

// An 8 x 8 face on the floor z = 0 of a +z wall, mapped so that pixel (i, j) is the grid point
// (i, j, 0) and the wall parameters (i / 8, j / 8).
struct Lit : UnderEachPacking {
    static constexpr int N = 8;
    Lit() {
        wall = std::make_shared<Wall>(w.sector);
        wall->nz = 1;
        wall->visible = true;
        w.sector->walls.push_back(wall);
        cell = w.cell(0, 0, 0, VGraphNode::NODE_TYPE_FLOOR);
        tp = WallWorld::tilePlane(17);
        wall->wallPlanes = {w.plane(cell, {{{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}}}, tp)};
        face = wall->addWallFace();
        face->width = face->height = N;
        face->b0_x = N, face->b1_y = N;
        face->d = -N * N;
        face->gb1_x = N, face->gb2_y = N;
        face->pb1_x = 1, face->pb2_y = 1;
        w.sector->renderer->ambient = 0;
    }
    ~Lit() override { w.sector->population.clear(); }

    void sources(std::vector<std::uint32_t> colours) {
        face->image_source_pixels.clear();
        for (auto c : colours) face->image_source_pixels.push_back(WallWorld::bitmap(N, N, c));
    }
    // Five banded images whose pixels name their index.
    void bands() { sources({0xFF000000u, 0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u}); }
    std::shared_ptr<VLight> light(double x, double y, double z, double power = 1, double fRadius = 1000) {
        auto l = std::make_shared<VLight>(x, y, z);
        l->power = power;
        l->fRadius = fRadius;
        wall->illuminatedBy.push_back(l);
        return l;
    }
    // A shadow of the light over the whole wall (no edge flagged).
    std::shared_ptr<Shadow> cover(const std::shared_ptr<VLight>& l, bool solid = true, bool temp = false) {
        auto s = std::make_shared<Shadow>(wall, l, -1, -1, 2, -1, 2, 2, -1, 2);
        s->solid = solid;
        (temp ? l->temp_shadows : l->shadows).push_back(s);
        return s;
    }
    std::uint32_t at(int i, int j) const { return face->image_light->getPixel32(i, j); }
    std::vector<std::uint32_t> image() const {
        const auto* p = face->image_light->getPixelBuffer();
        return {p, p + N * N};
    }
    void draw(int model) {
        tp->lightModel = model;
        face->drawWall();
    }
    // The colour model's draw: pixel (3, 3) as given, and every pixel as the transcription's.
    void expectColourDraw(std::uint32_t pixel, const char* what) {
        draw(17);
        EXPECT_EQ(at(3, 3), pixel) << what;
        auto expected = WallWorld::bitmap(N, N, 0);
        isotest::transcription::render17(*face, *expected);
        EXPECT_EQ(image(), std::vector<std::uint32_t>(expected->getPixelBuffer(), expected->getPixelBuffer() + N * N))
            << what;
    }

    WallWorld w;
    std::shared_ptr<Wall> wall;
    std::shared_ptr<VGraphNode> cell;
    std::shared_ptr<TilePlane> tp;
    std::shared_ptr<WallFace> face;
};

TEST_P(Lit, ColourModelPixelsForGivenSourcesAndLights) {
    struct Case {
        const char* what;
        double ambient;
        std::uint32_t a, b;
        double lz;      // light above pixel (3, 3) at this height; 0: no light
        double power;
        std::uint32_t pixel;  // at (3, 3)
    };
    const Case cases[] = {
        // (255 (1 - 0.2) + 255 0.2) 0.2 = 51; two opaque images stay opaque.
        {"no light: the ambient blend", 0.2, WHITE, WHITE, 0, 1, 0xFF333333u},
        // (0x80 0.75 + 0x40 0.25) 0.25 = 28; alpha (1 - 0.25) 0x80 + 0.25 0xFF = 159.
        {"no light, two images", 0.25, 0x80808080u, 0xFF404040u, 0, 1, 0x9F1C1C1Cu},
        // (1 64/100 64/100)^2 = 0.16777216: 255 x that = 42.
        {"100 away, full radius 64: about 0.168", 0, WHITE, WHITE, 100, 1, 0xFF2A2A2Au},
        {"behind the face: cosine -1", 0, WHITE, WHITE, -100, 1, 0xFF000000u},
        {"negative power squares to the same strength", 0, WHITE, WHITE, 100, -1, 0xFF2A2A2Au},
        {"image 1 empty: image 0 as it is", 0.5, 0x12345678u, 0, 100, 1, 0x12345678u},
        {"image 0 empty: not written", 0.5, 0, WHITE, 100, 1, 0},
    };
    for (const auto& c : cases) {
        wall->illuminatedBy.clear();
        face->image_light = nullptr;
        w.sector->renderer->ambient = c.ambient;
        sources({c.a, c.b});
        if (c.lz != 0) light(3, 3, c.lz, c.power, 64);
        draw(17);
        EXPECT_EQ(at(3, 3), c.pixel) << c.what;
    }
}

// The alpha mixes from image 0's towards image 1's with the mean level; the doubles' sum of the two
// shares falls one below an alpha both images hold at these means (all but powers of two), which
// would speckle an opaque wall translucent. Unequal alphas keep the doubles' bytes.
TEST_P(Lit, ColourModelAlphaOfEqualSourceAlphasIsThatAlpha) {
    struct Case {
        double ambient;
        std::uint32_t alphaA, alphaB, alpha;
    };
    const Case cases[] = {
        {0.2, 255, 255, 255},   {0.009, 255, 255, 255}, {0.021, 200, 200, 200}, {0.019, 77, 77, 77},
        {0.038, 254, 254, 254}, {0.2, 128, 128, 128},   {0.009, 1, 1, 1},       {0.5, 1, 1, 1},
        // Unequal: (1 - m) a + m b truncated, 250 where the exact value lies a hair below it.
        {0.004, 251, 1, 250},   {0.2, 254, 255, 254},   {0.25, 128, 255, 159},
    };
    for (const auto& c : cases) {
        wall->illuminatedBy.clear();
        face->image_light = nullptr;
        w.sector->renderer->ambient = c.ambient;
        sources({c.alphaA << 24 | 0x336699u, c.alphaB << 24 | 0x336699u});
        draw(17);
        EXPECT_EQ(at(3, 3) >> 24, c.alpha) << c.alphaA << "/" << c.alphaB << " at " << c.ambient;
    }
}

// A lit face whose images are opaque in one of them only: each lit pixel's alpha mixes between
// the two, as every other byte follows the transcription.
TEST_P(Lit, ALitPixelOpaqueInOneImageOnlyMixesItsAlpha) {
    struct Case {
        const char* what;
        std::uint32_t a, b;
    };
    const Case cases[] = {
        {"image 0 opaque", WHITE, 0x80FF8040u},
        {"image 1 opaque", 0x80FF8040u, WHITE},
    };
    for (const auto& c : cases) {
        wall->illuminatedBy.clear();
        face->image_light = nullptr;
        w.sector->renderer->ambient = 0.2;
        sources({c.a, c.b});
        light(3, 3, 20, 0.5);  // a level of 0.4 under it
        draw(17);
        const std::uint32_t alpha = at(3, 3) >> 24;
        EXPECT_GT(alpha, 0x80u) << c.what;
        EXPECT_LT(alpha, 0xFFu) << c.what;
        auto expected = WallWorld::bitmap(N, N, 0);
        isotest::transcription::render17(*face, *expected);
        EXPECT_EQ(image(), std::vector<std::uint32_t>(expected->getPixelBuffer(), expected->getPixelBuffer() + N * N))
            << c.what;
    }
}

// Levels a hair off 0.2 put 255 L (a colour byte over two white images) or 255 m (the alpha over
// alphas 0 and 255) a hair off 51: below it the byte is 50, though the level rounded to single
// precision (0.2f, above 0.2) gives 51. A light that adds nothing still takes the lanes through
// the lit road.
TEST_P(Lit, PixelsOnARoundingBoundaryKeepTheDoublesBytes) {
    struct Case {
        const char* what;
        double ambient;
        std::uint32_t a, pixel;  // image 1 white
    };
    const Case cases[] = {
        {"colour just below 51", 0.2 - 1e-10, WHITE, 0xFF323232u},
        {"colour just above 51", 0.2 + 1e-10, WHITE, 0xFF333333u},
        // The colour bytes (0.8 + 255 L) L, near 10.36, are sure: only the alpha is on the boundary.
        {"unequal alphas just below 51", 0.2 - 1e-10, 0x00010101u, 0x320A0A0Au},
        {"unequal alphas just above 51", 0.2 + 1e-10, 0x00010101u, 0x330A0A0Au},
    };
    for (const auto& c : cases) {
        wall->illuminatedBy.clear();
        face->image_light = nullptr;
        w.sector->renderer->ambient = c.ambient;
        sources({c.a, WHITE});
        light(3, 3, 20, 0);
        expectColourDraw(c.pixel, c.what);
    }
}

// A level held at 1 takes image 1's bytes; one a hair below 1 does not, though its single-precision
// value is 1. A level once held stays held, whatever the lights after it add.
TEST_P(Lit, LevelsAtOrAHairBelow1) {
    struct Case {
        const char* what;
        double ambient, power, redMultiplier;  // the light 10 above pixel (3, 3): strength power²
        std::uint32_t a, b, pixel;
        int lights = 1;  // that many such lights
    };
    const Case cases[] = {
        {"the light takes every level to 1", 0.5, 1, 1, WHITE, WHITE, WHITE},
        {"the light takes every level to 1, alphas unequal", 0.5, 1, 1, 0x00FFFFFFu, WHITE, WHITE},
        {"red stops 1e-9 below 1", 0.5, 1, 1 - 2e-9, WHITE, WHITE, 0xFFFEFFFFu},
        {"ambient 1: image 1 as it is", 1, 0, 1, 0x80808080u, 0x40404040u, 0x40404040u},
        {"ambient 1e-9 below 1", 1 - 1e-9, 0, 1, WHITE, WHITE, 0xFFFEFEFEu},
        {"two lights each past 1", 0.5, 2, 1, 0xFF204060u, WHITE, WHITE, 2},
        {"three lights each past 1", 0.5, 2, 1, 0xFF204060u, WHITE, WHITE, 3},
    };
    for (const auto& c : cases) {
        wall->illuminatedBy.clear();
        face->image_light = nullptr;
        w.sector->renderer->ambient = c.ambient;
        sources({c.a, c.b});
        for (int k = 0; k < c.lights; ++k) light(3, 3, 10, c.power)->redMultiplier = c.redMultiplier;
        expectColourDraw(c.pixel, c.what);
    }
}

TEST_P(Lit, BandedModelPicksTheImageOfTheLevelsStep) {
    struct Case {
        const char* what;
        double ambient;
        double power;  // of a light 5 above pixel (4, 4), within its full radius; 0: none
        std::uint32_t index;
    };
    const Case cases[] = {
        {"ambient 0.25: step 2", 0.25, 0, 1},
        {"ambient 0: step 0", 0, 0, 0},
        {"ambient 0.44: step 4", 0.44, 0, 2},
        {"a light of 0.94: step 8", 0, 0.94, 4},
        {"negative power adds nothing", 0.25, -1, 1},
    };
    for (const auto& c : cases) {
        wall->illuminatedBy.clear();
        w.sector->renderer->ambient = c.ambient;
        bands();
        if (c.power != 0) light(4, 4, 5, c.power);
        draw(11);
        EXPECT_EQ(at(4, 4), 0xFF000000u | c.index) << c.what;
        if (c.power == 0) {
            for (int i = 0; i < N; i += 3) EXPECT_EQ(at(i, 7 - i), 0xFF000000u | c.index) << c.what;
        }
    }
}

TEST_P(Lit, BandedModelStopsSummingAboveTheCap) {
    bands();
    light(4, 4, 5, 0.94);
    light(4, 4, 5, 0.5);
    WallFaceLighting::state().lightPixelEvaluations = 0;
    draw(11);
    EXPECT_EQ(at(4, 4), 0xFF000004u);
    // Below the light the first one reaches 0.94 and the second is not looked at.
    const auto cap = WallFaceLighting::state().lightPixelEvaluations;
    face->image_light = nullptr;
    wall->illuminatedBy.pop_back();
    WallFaceLighting::state().lightPixelEvaluations = 0;
    draw(11);
    const auto single = WallFaceLighting::state().lightPixelEvaluations;
    EXPECT_LT(cap, 2 * single);
    EXPECT_GT(cap, single);
}

TEST_P(Lit, OddStepsAreDitheredInBlocksOfTwo) {
    w.sector->renderer->ambient = 0.375;  // step 3: images 1 and 2
    bands();
    draw(11);
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            const bool across = (i % 4 >= 2) != (j % 4 >= 2);
            EXPECT_EQ(at(i, j), 0xFF000000u | (across ? 2u : 1u)) << i << "," << j;
        }
    }
}

TEST_P(Lit, SoftShadowBlocksEveryNthDiagonal) {
    bands();
    auto l = light(4, 4, 5);
    auto s = cover(l, true, true);
    s->solidBlur = true;
    s->blur_gx = 4, s->blur_gy = 4, s->blur_gz = 1000;
    s->blur_len = 5000 / 3.5;  // distance x 5 / length lies in [3, 4): n = 3
    draw(11);
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            if ((i + j) % 3 == 0) {
                EXPECT_EQ(at(i, j), 0xFF000000u) << i << "," << j;
            } else {
                EXPECT_NE(at(i, j), 0xFF000000u) << i << "," << j;
            }
        }
    }
}

TEST_P(Lit, ShadowsByKind) {
    struct Case {
        const char* what;
        int kind;
        bool lit;
    };
    // 0 solid cover, 1 non-solid cover without caster then a solid cover, 2 sprite alpha 31,
    // 3 sprite alpha 32, 4 cover by a plain wall that is not solid, 5 sprite wall without dark.
    const Case cases[] = {{"solid, no flags: everywhere", 0, false},
                          {"non-solid without caster reaches first", 1, true},
                          {"sprite pixel alpha 31 lets through", 2, true},
                          {"sprite pixel alpha 32 blocks", 3, false},
                          {"non-solid wall blocks", 4, false},
                          {"sprite without a dark image lets through", 5, true}};
    for (const auto& c : cases) {
        wall->illuminatedBy.clear();
        face->image_light = nullptr;
        sources({WHITE, WHITE});
        auto l = light(4, 4, 100, 1, 1000);
        auto s = cover(l, c.kind == 0);
        if (c.kind == 1) cover(l, true);
        auto caster = std::make_shared<Wall>(w.sector);
        if (c.kind >= 2) {
            // A sprite wall at z = 50 over the whole face, its dark image one pixel.
            caster->isSPWall = c.kind != 4;
            caster->v0_x = -100, caster->v0_y = -100, caster->v0_z = 50;
            caster->v1_x = 100, caster->v1_y = -100, caster->v1_z = 50;
            caster->v3_x = -100, caster->v3_y = 100, caster->v3_z = 50;
            caster->nz = 1;
            auto plane = std::make_shared<SpritePlane>("g");
            caster->spritePlane = std::make_shared<SpritePlaneInstance>(plane);
            if (c.kind == 2 || c.kind == 3) {
                caster->spritePlane->dark = WallWorld::bitmap(1, 1, c.kind == 2 ? 0x1F000000u : 0x20000000u);
                caster->spritePlane->dark_pixels = caster->spritePlane->dark;
            }
            s->caster = caster;
        }
        draw(17);
        EXPECT_EQ(at(4, 4) != 0xFF000000u, c.lit) << c.what;
    }
}

TEST_P(Lit, ShadowBlockerWindowsAndTheDarkSpot) {
    w.sector->renderer->ambient = 0.25;  // step 2: image 1
    bands();
    light(4, 4, 5);
    face->shadow_blocker = true;
    draw(11);
    EXPECT_EQ(at(4, 4), 0xFF000001u);  // the light is skipped

    auto player = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    player->isPlayer = true;
    player->gx = 2, player->gy = 2;
    auto bystander = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    bystander->gx = 6, bystander->gy = 6;
    w.sector->population = {bystander, player};
    face->shadow_blocker = false;
    wall->nodeType = VGraphNode::NODE_TYPE_FLOOR;
    draw(11);
    // Under the player the level above ambient is divided by 3: 0.90 gives step 2, 0.97 too.
    EXPECT_EQ(at(2, 2), 0xFF000001u);
    EXPECT_EQ(at(3, 3), 0xFF000001u);  // 2 pixels squared from the player
    EXPECT_EQ(at(4, 4), 0xFF000004u);  // 8 away: the full level, step 8
    EXPECT_EQ(at(6, 6), 0xFF000003u);  // a bystander makes no spot: 0.90 is step 7
    cell->nodeType = VGraphNode::NODE_TYPE_WINDOWXZ;
    draw(11);
    for (int i = 0; i < N; ++i) EXPECT_EQ(at(i, 7 - i), 0xFF000003u) << i;
}

TEST_P(Lit, OpenCasesMissingImagesAndALightAtThePoint) {
    sources({WHITE});  // no image 1: image 0 as it is
    light(3, 3, 0);    // at pixel (3, 3)'s grid point
    draw(17);
    EXPECT_EQ(at(3, 3), WHITE);
    sources({WHITE, WHITE});
    face->image_light = nullptr;
    draw(17);
    // At distance 0 the light adds nothing: the ambient 0 leaves it black; its neighbour is lit.
    EXPECT_EQ(at(3, 3), 0xFF000000u);
    EXPECT_NE(at(5, 3), 0xFF000000u);

    face->image_light = nullptr;
    sources({0xFF000000u, 0xFF000001u});  // steps up to 8 need five images
    wall->illuminatedBy.clear();
    light(4, 4, 1);
    draw(11);
    EXPECT_EQ(at(4, 4), 0u);  // image 4 missing: written 0
    face->image_source_pixels.clear();
    face->image_light = nullptr;
    draw(11);
    EXPECT_EQ(at(4, 4), 0u);  // nothing to light: not written
}

TEST_P(Lit, PerPixelLightListsTakeTheReachTest) {
    auto a = light(4, 4, 100), b = light(4, 4, 100);
    cover(b);
    std::vector<std::vector<std::shared_ptr<VLight>>> lists(N * N - 3);
    face->updateLights({a, b}, lists);
    for (const auto& l : lists) EXPECT_EQ(l, std::vector<std::shared_ptr<VLight>>{a});
}

// A face drawn again from exactly what its last lit draw read keeps its image without the pixel
// walk (no light-pixel evaluated), its version moving all the same; any change of what it reads
// lights it again, to the bytes of a draw that keeps nothing. The scene: two sources, ambient
// 0.1, a light above the middle whose shadow over the face's left half is cast by a sprite wall
// with a one-pixel dark image that lets light through, and a second light to the side.
TEST_P(Lit, ADrawFromUnchangedInputsKeepsItsImageAndAnyChangeLightsItAgain) {
    struct Scene {
        std::shared_ptr<VLight> light;
        std::shared_ptr<Shadow> shadow;
        std::shared_ptr<SpritePlaneInstance> sprite;
    };
    std::vector<std::shared_ptr<Wall>> casters;  // shadows hold their casters weakly
    auto build = [this, &casters] {
        wall->illuminatedBy.clear();
        face->image_light = nullptr;
        w.sector->renderer->ambient = 0.1;
        sources({0xFF806040u, 0xFF204060u});
        Scene s;
        s.light = light(4, 4, 20, 1, 4);
        light(12, 2, 10, 0.5, 2);
        s.shadow = std::make_shared<Shadow>(wall, s.light, -1, -1, 0.5, -1, 0.5, 2, -1, 2);
        s.shadow->optimize();
        s.shadow->solid = false;
        s.light->shadows.push_back(s.shadow);
        auto caster = std::make_shared<Wall>(w.sector);
        caster->isSPWall = true;
        caster->v0_x = -100, caster->v0_y = -100, caster->v0_z = 10;
        caster->v1_x = 100, caster->v1_y = -100, caster->v1_z = 10;
        caster->v3_x = -100, caster->v3_y = 100, caster->v3_z = 10;
        caster->nz = 1;
        s.sprite = std::make_shared<SpritePlaneInstance>(std::make_shared<SpritePlane>("g"));
        s.sprite->dark = WallWorld::bitmap(1, 1, 0x1F000000u);
        s.sprite->dark_pixels = s.sprite->dark;
        caster->spritePlane = s.sprite;
        s.shadow->caster = caster;
        casters.push_back(caster);
        return s;
    };
    struct Case {
        const char* what;
        std::function<void(Lit&, Scene&)> change;
        bool kept;
    };
    const Case cases[] = {
        {"nothing changed", [](Lit&, Scene&) {}, true},
        {"the light moved", [](Lit&, Scene& s) { s.light->x += 1; }, false},
        {"the light's power", [](Lit&, Scene& s) { s.light->power = 0.8; }, false},
        {"the light's colour", [](Lit&, Scene& s) { s.light->redMultiplier = 0.5; }, false},
        {"a third light", [](Lit& t, Scene&) { t.light(2, 6, 8); }, false},
        {"the shadow's corner", [](Lit&, Scene& s) { s.shadow->p1_x = 0.75; }, false},
        {"the shadow made solid", [](Lit&, Scene& s) { s.shadow->solid = true; }, false},
        {"the sprite's dark pixel", [](Lit&, Scene& s) { s.sprite->dark->setPixel32(0, 0, 0x20000000u); }, false},
        {"the ambient", [](Lit& t, Scene&) { t.w.sector->renderer->ambient = 0.2; }, false},
        {"a source pixel", [](Lit& t, Scene&) { t.face->image_source_pixels[1]->setPixel32(3, 3, WHITE); }, false},
        {"a source swapped for an equal one",
         [](Lit& t, Scene&) { t.face->image_source_pixels[0] = t.face->image_source_pixels[0]->clone(); }, false},
        {"the lit image painted over", [](Lit& t, Scene&) { t.face->image_light->setPixel32(2, 2, 0xFF00FF00u); }, false},
        {"the face's mapping", [](Lit& t, Scene&) { t.face->q1 += 1; }, false},
        {"the light model", [](Lit& t, Scene&) { t.tp->lightModel = 11; }, false},
        {"keeping turned off",
         [](Lit&, Scene&) { WallFaceLighting::state().keepUnchanged = false; }, false},
    };
    for (const auto& c : cases) {
        WallFaceLighting::state().keepUnchanged = true;
        Scene s = build();
        draw(17);
        c.change(*this, s);
        const auto version = face->image_light->getVersion();
        WallFaceLighting::state().lightPixelEvaluations = 0;
        face->drawWall();
        EXPECT_EQ(WallFaceLighting::state().lightPixelEvaluations == 0, c.kept) << c.what;
        EXPECT_EQ(face->image_light->getVersion(), version + 1) << c.what;
        const auto kept = image();
        WallFaceLighting::state().keepUnchanged = false;
        face->drawWall();
        EXPECT_EQ(kept, image()) << c.what;
    }
    WallFaceLighting::state().keepUnchanged = true;
}

// A relit image's premultiplied copy is rewritten as it is lit, so the renderer finds it current;
// when the image's opacity changes, or it was painted over between draws, it still reads the
// pixels premultiplied.
TEST_P(Lit, TheRenderersCopyOfARelitImageIsItsPixelsPremultiplied) {
    auto l = light(4, 4, 6);
    struct Step {
        const char* what;
        std::function<void(Lit&)> change;
        bool inPlace;  // the copy the last render left is still the one shown, rewritten
    };
    const Step steps[] = {
        {"opaque sources", [](Lit& t) { t.sources({WHITE, WHITE}); }, false},
        {"the light moved", [&](Lit&) { l->x += 1; }, true},
        {"translucent sources", [](Lit& t) { t.sources({0x80FF8040u, 0x40FFFFFFu}); }, false},
        {"the light moved again", [&](Lit&) { l->y += 1; }, true},
        {"opaque again", [](Lit& t) { t.sources({WHITE, 0xFF204080u}); }, false},
        {"painted over, then relit",
         [&](Lit& t) {
             t.face->image_light->setPixel32(0, 0, 0x10203040u);
             l->x -= 1;
         },
         false},
        {"nothing changed", [](Lit&) {}, true},
    };
    for (int model : {17, 11}) {
        face->image_light = nullptr;
        for (const auto& step : steps) {
            // The copy as the last render left it.
            const BitmapPtr shown = face->image_light;
            const platform::display::Surface* copy = shown ? shown->getSurface() : nullptr;
            step.change(*this);
            if (model == 11) bands();
            draw(model);
            const std::string what = std::string(step.what) + (model == 17 ? ", colour" : ", banded");
            ASSERT_EQ(face->image_light, shown ? shown : face->image_light) << what;
            // The copy made again where the opacity changed or the image was painted over.
            expectCopyOfThePixels(*face->image_light, copy && step.inPlace ? copy->stamp : 0, what);
        }
    }
}

// Inside one sector's redraw the faces are lit together: one drawn twice still moves its version
// once, kept or lit.
TEST_P(Lit, AFaceDrawnTwiceInABatchIsWrittenBackOnce) {
    sources({WHITE, WHITE});
    light(4, 4, 10);
    for (const bool again : {false, true}) {
        draw(17);
        if (!again) light(1, 1, 10);  // the first round lights (a new light), the second keeps
        const auto version = face->image_light->getVersion();
        WallFaceLighting::beginBatch();
        face->drawWall();
        face->drawWall();
        WallFaceLighting::endBatch();
        EXPECT_EQ(face->image_light->getVersion(), version + 1) << (again ? "kept" : "lit");
    }
}

// Lit pixels gathered across rows in a staircase: row j lit in columns 4 (j % 2) to 4 (j % 2) + 3
// only, so the run holds columns 0 to 7 in a row while they lie on two rows. Each goes to its own
// row, its premultiplied copy too.
TEST_P(Lit, PixelsOfTwoRowsThatFollowOnInColumnsGoToTheirOwnRows) {
    sources({WHITE, 0xFF406080u});
    for (int j = 0; j < N; ++j) {
        for (int i = 0; i < N; ++i) {
            if (i / 4 != j % 2) face->image_source_pixels[0]->setPixel32(i, j, 0);
        }
    }
    auto l = light(4, 4, 10);
    draw(17);
    // Lit again with the renderer's copy made, so the draw writes into it.
    face->image_light->getSurface();
    l->x += 1;
    draw(17);
    auto expected = WallWorld::bitmap(N, N, 0);
    isotest::transcription::render17(*face, *expected);
    EXPECT_EQ(image(), std::vector<std::uint32_t>(expected->getPixelBuffer(), expected->getPixelBuffer() + N * N));
    expectCopyOfThePixels(*face->image_light, 0, "staircase");
}

// ---- the fast path against the transcription ----

// A hall corner built from cells: a 4 x 4 floor, walls of two levels along x = 0 and y = 0, a crate
// and a grille sprite plane standing on a statue, lit by seeded lights and cast; each face's
// sources replaced by seeded noise with holes.
struct Scene {
    explicit Scene(unsigned seed) : rng(seed), w({0, 0, 0}) {
        auto t17 = WallWorld::tilePlane(17, {WallWorld::bitmap(1, 1, WHITE), WallWorld::bitmap(1, 1, WHITE),
                                             WallWorld::bitmap(1, 1, 0x80000000u)});
        std::vector<std::shared_ptr<WallPlane>> floor, north, west;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                const double x = c * 32.0, y = r * 32.0;
                floor.push_back(w.plane(w.cell(r, c, 0), {{{x, y, 0}, {x + 32, y, 0}, {x + 32, y + 32, 0}, {x, y + 32, 0}}}, t17));
            }
        }
        for (int l = 0; l < 2; ++l) {
            for (int k = 0; k < 4; ++k) {
                const double a = k * 32.0, z = l * 16.0;
                north.push_back(w.plane(w.cell(0, k, 1 + l, VGraphNode::NODE_TYPE_WALL),
                                        {{{a + 32, 0, z}, {a, 0, z}, {a, 0, z + 16}, {a + 32, 0, z + 16}}}, t17));
                west.push_back(w.plane(w.cell(k, 5, 1 + l, VGraphNode::NODE_TYPE_WALL),
                                       {{{0, a, z}, {0, a + 32, z}, {0, a + 32, z + 16}, {0, a, z + 16}}}, t17));
            }
        }
        walls.push_back(wall(floor, {0, 0, 1}, VGraphNode::NODE_TYPE_FLOOR));
        walls.push_back(wall(north, {0, 1, 0}, VGraphNode::NODE_TYPE_WALL));
        walls.push_back(wall(west, {1, 0, 0}, VGraphNode::NODE_TYPE_WALL));
        // The crate on cell (2, 1): its top and its +x and +y sides.
        auto crate = w.cell(2, 1, 3, VGraphNode::NODE_TYPE_WALL);
        walls.push_back(wall({w.plane(crate, {{{32, 64, 16}, {64, 64, 16}, {64, 96, 16}, {32, 96, 16}}}, t17)}, {0, 0, 1},
                             VGraphNode::NODE_TYPE_WALL));
        walls.push_back(wall({w.plane(crate, {{{64, 64, 0}, {64, 96, 0}, {64, 96, 16}, {64, 64, 16}}}, t17)}, {1, 0, 0},
                             VGraphNode::NODE_TYPE_WALL));
        walls.push_back(wall({w.plane(crate, {{{64, 96, 0}, {32, 96, 0}, {32, 96, 16}, {64, 96, 16}}}, t17)}, {0, 1, 0},
                             VGraphNode::NODE_TYPE_WALL));
        // The grille: a sprite plane on the floor wall at cell (1, 3), its dark image in bars.
        auto plane = std::make_shared<SpritePlane>("grille");
        plane->lightModel = 17;
        plane->gridLength = 1;
        plane->gridHeight = 2;
        auto dark = WallWorld::bitmap(8, 8, 0);
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) dark->setPixel32(x, y, std::uint32_t(x % 2 ? 32 + x : 31 * (x % 4 == 0)) << 24);
        }
        for (auto b : {WallWorld::bitmap(8, 8, WHITE), WallWorld::bitmap(8, 8, WHITE), dark}) {
            auto r = std::make_shared<ImageResource>();
            r->image = b;
            plane->images.push_back(r);
        }
        grille = std::make_shared<SpritePlaneInstance>(plane);
        grille->gx = 112, grille->gy = 48, grille->gz = 0;
        walls[0]->pushSpritePlane(grille);
        grille->makeWall(w.sector);
        std::uniform_real_distribution<double> u(0, 1);
        for (int k = 0; k < 3; ++k) {
            auto l = std::make_shared<VLight>(8 + 112 * u(rng), 8 + 112 * u(rng), 20 + 60 * u(rng));
            l->fRadius = 20 + 80 * u(rng);
            l->power = 0.5 + u(rng);
            l->redMultiplier = u(rng), l->greenMultiplier = u(rng), l->blueMultiplier = 0.5 + u(rng);
            if (k == 1) l->setSpot(0.6, 0.2, 0.3, -1);
            l->sector = w.sector;
            w.sector->myLights.push_back(l);
        }
        w.sector->renderer->ambient = 0.1 + 0.2 * u(rng);
        for (const auto& wl : walls) wl->setVertices();
        for (const auto& wl : walls) wl->reset();
        w.sector->castShadows();
        // Soft temporary shadows for the banded model: each light blurred by the crate's top.
        const auto& top = *walls[3];
        for (const auto& wl : walls) {
            for (const auto& l : wl->illuminatedBy) {
                wl->castLightAgainstWall(l, walls[3], false, top.v0_x, top.v0_y, top.v0_z, top.v1_x, top.v1_y,
                                         top.v1_z, top.v2_x, top.v2_y, top.v2_z, top.v3_x, top.v3_y, top.v3_z, true,
                                         48, 80, 0);
            }
        }
        std::uniform_int_distribution<std::uint32_t> px(0, 0xFFFFFFFFu);
        for (const auto& wl : walls) {
            for (const auto& f : *wl->wallFaces) {
                f->image_source_pixels.clear();
                for (int k = 0; k < 5; ++k) {
                    auto b = WallWorld::bitmap(f->width, f->height, 0);
                    for (int y = 0; y < f->height; ++y) {
                        for (int x = 0; x < f->width; ++x) b->setPixel32(x, y, px(rng) % 7 == 0 ? 0 : px(rng));
                    }
                    f->image_source_pixels.push_back(b);
                }
            }
        }
        t17->lightModel = 17;
        model = t17;
    }
    std::shared_ptr<Wall> wall(std::vector<std::shared_ptr<WallPlane>> planes, isotest::Corner n, int type) {
        auto wl = w.wall(planes, n);
        wl->nodeType = type;
        return wl;
    }

    std::mt19937 rng;
    WallWorld w;
    std::vector<std::shared_ptr<Wall>> walls;
    std::shared_ptr<SpritePlaneInstance> grille;
    std::shared_ptr<TilePlane> model;
};

// Each wall drawn on its own, or all of them in one batch (as a sector's redraw lights them; a
// wall drawn twice in it, and a nested pair that must not light anything when it closes).
void drawEachWall(const std::vector<std::shared_ptr<Wall>>& walls, bool batched) {
    for (const auto& wl : walls) {
        for (const auto& f : *wl->wallFaces) f->image_light = nullptr;
        if (!batched) wl->drawWall();
    }
    if (!batched) return;
    WallFaceLighting::beginBatch();
    for (const auto& wl : walls) wl->drawWall();
    WallFaceLighting::beginBatch();
    walls[0]->drawWall();
    WallFaceLighting::endBatch();
    for (const auto& f : *walls[0]->wallFaces) {
        if (!f->image_light) continue;
        const auto* p = f->image_light->getPixelBuffer();
        EXPECT_TRUE(std::all_of(p, p + std::size_t(f->width) * std::size_t(f->height),
                                [](std::uint32_t v) { return v == 0; }))
            << "lit before the batch ends";
    }
    WallFaceLighting::endBatch();
}

struct WallFaceLightingFastPath : UnderEachPacking {};

TEST_P(WallFaceLightingFastPath, EqualsTheTranscriptionByteForByte) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Scene scene(seed);
        std::size_t shadows = 0, lit = 0;
        for (int m : {17, 11}) {
            scene.model->lightModel = m;
            for (auto [threads, batched] : {std::pair{1, false}, {4, false}, {1, true}, {4, true}}) {
                WallFaceLighting::setThreads(threads);
                drawEachWall(scene.walls, batched);
                for (const auto& wl : scene.walls) {
                    for (const auto& l : wl->illuminatedBy) shadows += l->shadows.size();
                    for (const auto& f : *wl->wallFaces) {
                        if (!f->image_light) continue;
                        auto expected = WallWorld::bitmap(f->width, f->height, 0);
                        if (m == 17) {
                            isotest::transcription::render17(*f, *expected);
                        } else {
                            isotest::transcription::render11(*f, *expected);
                        }
                        const auto* got = f->image_light->getPixelBuffer();
                        const auto* want = expected->getPixelBuffer();
                        const std::size_t n = std::size_t(f->width) * std::size_t(f->height);
                        std::size_t bad = 0;
                        for (std::size_t k = 0; k < n; ++k) bad += got[k] != want[k];
                        for (std::size_t k = 0; k < n; ++k) lit += (got[k] >> 24) != 0;
                        EXPECT_EQ(bad, 0u) << "seed " << seed << " model " << m << " threads " << threads << " wall "
                                           << wl->id << (batched ? " batched" : "");
                    }
                }
            }
        }
        EXPECT_GT(shadows, 0u) << seed;
        EXPECT_GT(lit, 0u) << seed;
    }
}

// Lights that move from draw to draw while the others stay, as a carried lantern among a room's
// lamps: a face keeps the levels after the lights that stayed and redoes only the others. Every
// draw still equals the transcription, whichever light moved, and the kept levels save work.
TEST_P(WallFaceLightingFastPath, OnlyTheLightsThatMovedAreRedoneAndTheBytesStayTheTranscriptions) {
    struct Step {
        const char* what;
        std::size_t fromEnd;  // the light that moves, counted from the end of each wall's list; 0 none
    };
    const Step steps[] = {{"the first draw", 0},         {"the last light moved", 1}, {"again, from kept levels", 1},
                          {"and again", 1},              {"an earlier light moved", 2}, {"the last light again", 1},
                          {"nothing moved, a new image", 0}};
    for (unsigned seed : {4u, 5u}) {
        for (int threads : {1, 4}) {
            Scene scene(seed);
            scene.model->lightModel = 17;
            WallFaceLighting::setThreads(threads);
            std::int64_t firstMove = 0, again = 0;
            for (const auto& step : steps) {
                for (const auto& wl : scene.walls) {
                    auto& ls = wl->illuminatedBy;
                    if (step.fromEnd > 0 && ls.size() >= step.fromEnd) ls[ls.size() - step.fromEnd]->x += 3;
                }
                const std::int64_t before = WallFaceLighting::state().lightPixelEvaluations;
                drawEachWall(scene.walls, true);
                const std::int64_t evaluations = WallFaceLighting::state().lightPixelEvaluations - before;
                if (step.what == steps[1].what) firstMove = evaluations;
                if (step.what == steps[2].what) again = evaluations;
                for (const auto& wl : scene.walls) {
                    for (const auto& f : *wl->wallFaces) {
                        if (!f->image_light) continue;
                        EXPECT_EQ(pixelsUnlikeTheTranscription(*f), 0u) << "seed " << seed << " threads " << threads << " " << step.what << " wall "
                                           << wl->id;
                    }
                }
            }
            EXPECT_LT(again, firstMove) << "seed " << seed << " threads " << threads;
        }
    }
    WallFaceLighting::setThreads(WallFaceLighting::defaultThreads());
}

// The same, with the levels kept after the lights that stayed (the last light of each wall moving
// every draw) when something else changes as well: each change that reaches the kept levels must
// make the face light them anew, and the next draws keep them again. Every draw against the
// transcription, pixel for pixel.
TEST_P(WallFaceLightingFastPath, KeptLevelsGoWhenAnythingTheyHoldChanges) {
    using Lights = std::vector<std::shared_ptr<VLight>>;
    struct Case {
        const char* what;
        std::function<void(Scene&, Lights&)> change;  // one wall's lights (two at least)
    };
    auto firstShadow = [](Lights& ls) -> Shadow* {
        for (const auto& l : ls) {
            if (l != ls.back() && !l->shadows.empty()) return l->shadows.front().get();
        }
        return nullptr;
    };
    const Case cases[] = {
        {"the first light moved", [](Scene&, Lights& ls) { ls.front()->y += 2; }},
        {"the first light's power", [](Scene&, Lights& ls) { ls.front()->power *= 0.5; }},
        {"the first light's colour", [](Scene&, Lights& ls) { ls.front()->greenMultiplier = 0.25; }},
        {"the first light's spot", [](Scene&, Lights& ls) { ls.front()->setSpot(0.4, 0.3, 0.2, -1); }},
        {"a shadow of a light that stayed moved",
         [&](Scene&, Lights& ls) {
             if (auto* sh = firstShadow(ls)) sh->p1_x += 0.3, sh->p2_x += 0.3;
         }},
        {"a shadow of a light that stayed made solid",
         [&](Scene&, Lights& ls) {
             if (auto* sh = firstShadow(ls)) sh->solid = !sh->solid;
         }},
        {"a shadow of a light that stayed gone",
         [](Scene&, Lights& ls) {
             for (const auto& l : ls) {
                 if (l != ls.back() && !l->shadows.empty()) l->shadows.pop_back();
             }
         }},
        {"a light that stayed gone", [](Scene&, Lights& ls) { ls.erase(ls.begin()); }},
        {"a light put before the moving one",
         [](Scene&, Lights& ls) { ls.insert(ls.end() - 1, std::make_shared<VLight>(60, 60, 40)); }},
        {"the grille's dark image",
         [](Scene& s, Lights&) {
             auto& dark = s.grille->dark_pixels ? s.grille->dark_pixels : s.grille->dark;
             ASSERT_TRUE(dark);
             for (int x = 0; x < dark->getWidth(); ++x) dark->setPixel32(x, 1, 0xFF000000u);
         }},
        {"the ambient", [](Scene& s, Lights&) { s.w.sector->renderer->ambient += 0.05; }},
        {"a source pixel",
         [](Scene& s, Lights&) {
             for (const auto& wl : s.walls) {
                 for (const auto& f : *wl->wallFaces) f->image_source_pixels[1]->setPixel32(1, 1, 0xFF123456u);
             }
         }},
        {"a new lit image", [](Scene& s, Lights&) {
             for (const auto& wl : s.walls) {
                 for (const auto& f : *wl->wallFaces) f->image_light = nullptr;
             }
         }},
    };
    // Each lit image's copy as a render before the draw leaves it, to see that the draw keeps it
    // current (a new lit image makes its own).
    std::vector<std::pair<BitmapPtr, const platform::display::Surface*>> copies;
    auto shown = [&copies](Scene& scene) {
        copies.clear();
        for (const auto& wl : scene.walls) {
            for (const auto& f : *wl->wallFaces) {
                if (f->image_light) copies.emplace_back(f->image_light, f->image_light->getSurface());
            }
        }
    };
    auto check = [&copies](Scene& scene, const char* what, const char* when) {
        for (const auto& wl : scene.walls) {
            for (const auto& f : *wl->wallFaces) {
                if (!f->image_light) continue;
                EXPECT_EQ(pixelsUnlikeTheTranscription(*f), 0u) << what << ", " << when << ", wall " << wl->id;
                std::uint64_t made = 0;
                for (const auto& [image, copy] : copies) {
                    if (image == f->image_light && copy) made = copy->stamp;
                }
                expectCopyOfThePixels(*f->image_light, made, std::string(what) + ", " + when);
            }
        }
    };
    for (const auto& c : cases) {
        Scene scene(6);
        scene.model->lightModel = 17;
        WallFaceLighting::setThreads(3);
        auto moveLast = [&scene] {
            for (const auto& wl : scene.walls) {
                if (!wl->illuminatedBy.empty()) wl->illuminatedBy.back()->x += 3;
            }
        };
        auto drawAll = [&scene] {
            WallFaceLighting::beginBatch();
            for (const auto& wl : scene.walls) wl->drawWall();
            WallFaceLighting::endBatch();
        };
        drawAll();
        // Kept, then drawn from what was kept.
        for (int k = 0; k < 2; ++k) {
            moveLast();
            shown(scene);
            drawAll();
        }
        check(scene, c.what, "before");
        shown(scene);
        for (const auto& wl : scene.walls) {
            if (wl->illuminatedBy.size() >= 2) c.change(scene, wl->illuminatedBy);
        }
        moveLast();
        drawAll();
        check(scene, c.what, "with the change");
        for (int k = 0; k < 2; ++k) {
            moveLast();
            shown(scene);
            drawAll();
        }
        check(scene, c.what, "kept again after it");
    }
    WallFaceLighting::setThreads(WallFaceLighting::defaultThreads());
}

// A wide floor face lit by seeded lights whose shadows are placed by hand where the runs the light
// models gather cross them: one missing the face, one whose edge runs exactly through a column of
// lookup points (edge value 0: outside) and one along the face's first column, one over the whole face that is not solid and has no
// caster, one solid over the whole face (its light is blocked everywhere), soft ones for the
// banded model; sources with holes, some shorter, wider or narrower than the face. Each against
// the transcription.
TEST_P(WallFaceLightingFastPath, HandPlacedShadowsAndSourcesOfAnySizeEqualTheTranscription) {
    constexpr int W = 300, H = 41;
    WallWorld w;
    auto tp = WallWorld::tilePlane(17);
    const auto made = floorFace(w, W, H, tp);
    const auto& wall = made.wall;
    const auto& face = made.face;
    w.sector->renderer->ambient = 0.15;

    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<std::shared_ptr<VLight>> lights;
    for (int k = 0; k < 4; ++k) {
        auto l = std::make_shared<VLight>(W * u(rng), H * u(rng), 10 + 50 * u(rng));
        l->fRadius = 20 + 60 * u(rng);
        l->power = 0.5 + u(rng);
        l->redMultiplier = u(rng), l->greenMultiplier = u(rng), l->blueMultiplier = 0.5 + u(rng);
        if (k == 2) l->setSpot(0.5, 0.1, 0.2, -1);
        lights.push_back(l);
    }
    auto shadow = [&](int light, std::array<double, 8> c, bool solid, bool temp) {
        auto s = std::make_shared<Shadow>(wall, lights[std::size_t(light)], c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
        s->optimize(wall);
        s->solid = solid;
        (temp ? lights[std::size_t(light)]->temp_shadows : lights[std::size_t(light)]->shadows).push_back(s);
        return s;
    };
    shadow(0, {1.5, 0.2, 2.5, 0.2, 2.5, 0.8, 1.5, 0.8}, true, false);       // beside the face
    shadow(0, {0.5, -1, 2, -1, 2, 2, 0.5, 2}, true, false);                 // edge at s = 0.5 exactly
    shadow(2, {0, -1, 2, -1, 2, 2, 0, 2}, true, false);                     // edge along the first column
    shadow(1, {0.1, 0.1, 0.45, 0.3, 0.4, 0.9, 0.05, 0.6}, true, false);     // inside, all edges
    shadow(1, {-1, -1, 2, -1, 2, 2, -1, 2}, false, false);                  // whole face, reaches
    shadow(1, {-1, -1, 2, -1, 2, 2, -1, 2}, true, false);                   // not looked at
    shadow(3, {-1, -1, 2, -1, 2, 2, -1, 2}, true, false);                   // blocked everywhere
    auto soft = shadow(2, {0.2, -1, 0.9, -1, 0.9, 0.7, 0.2, 0.7}, true, true);
    soft->solidBlur = true;
    soft->blur_gx = 120, soft->blur_gy = 10, soft->blur_len = 150;
    wall->illuminatedBy = lights;

    // Sources the face's own drawing made are its size; one set by name or by the link may be
    // wider, narrower or shorter, and is read at (i, j) by its own width all the same. So is a
    // lit image given by name.
    struct Shape {
        const char* what;
        int widths[5];
        int rows[5];
        int lightWidth, lightHeight;  // 0: the face makes its own
    };
    const Shape shapes[] = {
        {"the face's size", {W, W, W, W, W}, {H, H, H, H, H}, 0, 0},
        {"two short", {W, W, W, W, W}, {H, H - 7, H, H - 7, H}, 0, 0},
        {"wider and narrower", {W + 13, W - 20, W + 1, W, W - 150}, {H, H + 3, H - 2, H, H}, 0, 0},
        {"a lit image narrower and taller", {W, W, W, W, W}, {H, H, H, H, H}, W - 31, H + 4},
    };
    std::uniform_int_distribution<std::uint32_t> px(0, 0xFFFFFFFFu);
    for (const auto& shape : shapes) {
        face->image_source_pixels.clear();
        for (int k = 0; k < 5; ++k) {
            auto b = WallWorld::bitmap(shape.widths[k], shape.rows[k], 0);
            for (int y = 0; y < shape.rows[k]; ++y) {
                for (int x = 0; x < shape.widths[k]; ++x) b->setPixel32(x, y, px(rng) % 5 == 0 ? 0 : px(rng));
            }
            face->image_source_pixels.push_back(b);
        }
        const int outW = shape.lightWidth ? shape.lightWidth : W, outH = shape.lightHeight ? shape.lightHeight : H;
        for (int m : {17, 11}) {
            tp->lightModel = m;
            for (int threads : {1, 3, 8}) {
                WallFaceLighting::setThreads(threads);
                face->image_light = shape.lightWidth ? WallWorld::bitmap(outW, outH, 0) : nullptr;
                face->image_light_pixels = face->image_light;
                face->drawWall();
                auto expected = WallWorld::bitmap(outW, outH, 0);
                if (m == 17) {
                    isotest::transcription::render17(*face, *expected);
                } else {
                    isotest::transcription::render11(*face, *expected);
                }
                ASSERT_EQ(face->image_light->getWidth(), outW) << shape.what;
                std::size_t bad = 0;
                for (int j = 0; j < outH; ++j) {
                    for (int i = 0; i < outW; ++i) bad += face->image_light->getPixel32(i, j) != expected->getPixel32(i, j);
                }
                EXPECT_EQ(bad, 0u) << shape.what << ", model " << m << ", threads " << threads;
            }
        }
    }
    WallFaceLighting::setThreads(WallFaceLighting::defaultThreads());
}

// Opaque sources, as the game's walls are: most groups of a row are lit and sure whole, and the
// colour loops store them into the lit image and the renderer's copy themselves. Rows of 61
// pixels, so that groups of eight and of sixteen also straddle two rows; a shadow over part of
// the face, so that some groups are reached by a light in part only.
TEST_P(WallFaceLightingFastPath, OpaqueRowsStoredWholeEqualTheTranscriptionAndTheirCopy) {
    constexpr int W = 61, H = 23;
    WallWorld w;
    auto tp = WallWorld::tilePlane(17);
    const auto made = floorFace(w, W, H, tp);
    const auto& wall = made.wall;
    const auto& face = made.face;
    w.sector->renderer->ambient = 0.2;
    std::mt19937 rng(5);
    std::uniform_int_distribution<std::uint32_t> px(0, 0xFFFFFFFFu);
    for (int k = 0; k < 2; ++k) {
        auto b = WallWorld::bitmap(W, H, 0);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) b->setPixel32(x, y, px(rng) | 0xFF000000u);
        }
        face->image_source_pixels.push_back(b);
    }
    auto near = std::make_shared<VLight>(20, 10, 30);
    near->fRadius = 40, near->power = 0.8;
    near->redMultiplier = 0.7, near->greenMultiplier = 0.4, near->blueMultiplier = 1.2;
    auto far = std::make_shared<VLight>(50, 5, 60);
    far->fRadius = 200, far->power = 1.1;
    auto s = std::make_shared<Shadow>(wall, far, 0.3, -1, 0.55, -1, 0.55, 2, 0.3, 2);
    s->optimize(wall);
    s->solid = true;
    far->shadows.push_back(s);
    wall->illuminatedBy = {near, far};
    for (int threads : {1, 3}) {
        WallFaceLighting::setThreads(threads);
        face->image_light = nullptr;
        face->drawWall();
        // Lit again with the renderer's copy made, so the draw writes into it.
        face->image_light->getSurface();
        near->x += 0.5;
        face->drawWall();
        EXPECT_EQ(pixelsUnlikeTheTranscription(*face), 0u) << "threads " << threads;
        expectCopyOfThePixels(*face->image_light, 0, "opaque rows");
    }
    WallFaceLighting::setThreads(WallFaceLighting::defaultThreads());
}

// The benchmarks' colour floor relights what it captured by the eight-lane loop's own steps: its
// stream holds the relight's bytes, pixel for pixel, or the floor it measures is of other work.
// Seeded scenes with shadows, a sprite's dark image, a spot and pixels left to the doubles.
TEST(ColourFloor, TheCapturedRunsLitAgainGiveTheRelightsBytes) {
    if (!WallFaceLighting::hasLanes(Lanes::AVX2)) GTEST_SKIP() << "no 256-bit lanes on this processor";
    WallFaceLighting::state().lanes = Lanes::AVX2;
    for (unsigned seed : {1u, 2u, 3u}) {
        Scene scene(seed);
        scene.model->lightModel = 17;
        WallFaceLighting::setThreads(4);
        WallFaceLighting::ColourFloor floor;
        floor.beginCapture();
        drawEachWall(scene.walls, true);
        floor.endCapture();
        EXPECT_TRUE(floor.complete()) << seed;
        EXPECT_GT(floor.lightPixels(), 0) << seed;
        // In two pieces, the first ending inside a run, as the threads take them.
        const std::size_t half = floor.groups() / 2 + 1;
        floor.light(half, floor.groups());
        floor.light(0, half);
        EXPECT_EQ(floor.mismatches(), 0u) << seed;
    }
    WallFaceLighting::setThreads(WallFaceLighting::defaultThreads());
    WallFaceLighting::state().lanes = Lanes::BEST;
}

// Lights and faces at the ends of the ranges the colour model's fast loops handle: a light at a
// pixel, a hair above one, very far, with powers and full radii tiny, huge or 0, a cosine of
// exactly 0, -1 or far below 2^-60, a spot, a wall's normal far longer than 1. Each beside a plain
// lamp, against the transcription.
TEST_P(Lit, LightsAtTheEndsOfTheirRangesEqualTheTranscription) {
    struct Case {
        const char* what;
        double x, y, z, power, fRadius;
        bool spot = false;
        double normal = 1;
    };
    const Case cases[] = {
        {"at a pixel", 3, 4, 0, 1, 1000},
        {"a hair above a pixel", 3, 4, 1e-25, 1, 1000},
        {"very far", 1e25, 0, 1e25, 1, 1000},
        {"beyond its full radius and 64", 70, -40, 50, 1.3, 2},
        {"power tiny", 2, 2, 5, 1e-30, 1},
        {"power huge", 2, 2, 5, 1e30, 1},
        {"power and full radius 0", 2, 2, 5, 0, 0},
        {"full radius tiny", 2, 2, 5, 1, 1e-30},
        {"in the wall's plane (cosine 0)", 20, 3, 0, 1, 1},
        {"under the wall (cosine -1 below it)", 3, 4, -10, 1, 1},
        {"cosine below 2^-60", 20, 3, 1e-20, 1, 1},
        {"a spot", 4, 4, 6, 1.2, 3, true},
        {"a long normal", 4, 4, 6, 0.7, 3, false, 1e5},
    };
    std::mt19937 rng(36);
    std::uniform_int_distribution<std::uint32_t> px(0, 0xFFFFFFFFu);
    for (const auto& c : cases) {
        face->image_source_pixels.clear();
        for (int k = 0; k < 2; ++k) {
            auto b = WallWorld::bitmap(N, N, 0);
            for (int y = 0; y < N; ++y) {
                for (int x = 0; x < N; ++x) b->setPixel32(x, y, px(rng) | 0x01000000u);
            }
            face->image_source_pixels.push_back(b);
        }
        wall->illuminatedBy.clear();
        wall->nz = c.normal;
        w.sector->renderer->ambient = 0.1;
        light(5, 1, 9, 0.9, 6)->redMultiplier = 0.5;
        auto l = light(c.x, c.y, c.z, c.power, c.fRadius);
        l->greenMultiplier = 0.7;
        if (c.spot) l->setSpot(0.6, 0.1, 0.2, -1);
        for (int threads : {1, 4}) {
            WallFaceLighting::setThreads(threads);
            face->image_light = nullptr;
            draw(17);
            auto expected = WallWorld::bitmap(N, N, 0);
            isotest::transcription::render17(*face, *expected);
            std::size_t bad = 0;
            for (int j = 0; j < N; ++j) {
                for (int i = 0; i < N; ++i) bad += at(i, j) != expected->getPixel32(i, j);
            }
            EXPECT_EQ(bad, 0u) << c.what << ", threads " << threads;
        }
    }
    WallFaceLighting::setThreads(WallFaceLighting::defaultThreads());
}

// Each packing its own suite: they run side by side.
INSTANTIATE_TEST_SUITE_P(Plain, Lit, ::testing::Values(Lanes::PLAIN));
INSTANTIATE_TEST_SUITE_P(Lanes256, Lit, ::testing::ValuesIn(ifTheProcessorHas(Lanes::AVX2)));
INSTANTIATE_TEST_SUITE_P(Lanes512, Lit, ::testing::ValuesIn(ifTheProcessorHas(Lanes::AVX512)));
INSTANTIATE_TEST_SUITE_P(Plain, WallFaceLightingFastPath, ::testing::Values(Lanes::PLAIN));
INSTANTIATE_TEST_SUITE_P(Lanes256, WallFaceLightingFastPath, ::testing::ValuesIn(ifTheProcessorHas(Lanes::AVX2)));
INSTANTIATE_TEST_SUITE_P(Lanes512, WallFaceLightingFastPath, ::testing::ValuesIn(ifTheProcessorHas(Lanes::AVX512)));

}  // namespace
