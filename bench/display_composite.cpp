// A full 480 × 432 frame of a few hundred sprites (tile layer or a full-cover picture, actor
// bitmaps, a vector HUD) beside two bounds: the same sprites composited by hand straight
// through pixman into the same pixels (what the renderer's own per-object work costs on top),
// and a plain memcpy of the frame's bytes (the floor a software frame cannot beat). The direct
// composite is checked pixel for pixel against the renderer once before timing.
#include "../tests/support/CompositeScene.h"

#include "platform/display/Surface.h"

#include <benchmark/benchmark.h>
#include <array>
#include <cmath>
#include <cstring>
#include <pixman.h>
#include <vector>

using namespace platform::display;
using orvint::test::CompositeScene;

namespace {

constexpr int W = CompositeScene::W, H = CompositeScene::H;

// The scene drawn by hand: every source made into a pixman image once, then per frame one
// composite per tile and per actor, with the same masks and rounding as the renderer.
class DirectComposite {
public:
    explicit DirectComposite(const CompositeScene& scene) : scene(scene) {
        // pixman draws straight into the vector's memory and keeps only the pointer, so pixels
        // must not be resized while target exists. The row stride is given in bytes here.
        target = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, pixels.data(), W * 4);
        for (const auto& f : scene.frames) {
            // These pointers are borrowed from the surfaces, so the destructor does not unref
            // them.
            images.push_back(f->getSurface()->pixman);
            // A second image header over the same pixels, owned by this class. Mirrored draws set
            // a transform on it, which would otherwise also affect the upright draws that share
            // the surface's own image.
            mirrored.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, f->getWidth(), f->getHeight(), f->getSurface()->data,
                                                        f->getSurface()->stride * 4));
        }
        // pixman expects premultiplied colour, so each channel is multiplied by the 0.7 alpha
        // first: 0x20 becomes 8224 in 16 bits, and 5757 after the multiplication.
        const pixman_color_t hudColour{q(0x20 / 255.0 * 0.7), q(0x20 / 255.0 * 0.7), q(0x20 / 255.0 * 0.7), q(0.7)};
        hud = pixman_image_create_solid_fill(&hudColour);
    }
    ~DirectComposite() {
        // Masks are made on demand, so levels that were not used are still null.
        for (auto* m : masks) {
            if (m) pixman_image_unref(m);
        }
        for (auto* m : mirrored) pixman_image_unref(m);
        pixman_image_unref(hud);
        pixman_image_unref(target);
    }

    void frame() {
        if (scene.map) {
            // The tiles are blended with OVER, so each frame starts from opaque black, or the last
            // frame would show through clear pixels. Unlike the image's stride, this one counts
            // 32-bit words.
            pixman_fill(pixels.data(), W, 32, 0, 0, W, H, 0xFF000000u);
            pixman_image_t* sheet = scene.tileset->getBitmapData()->getSurface()->pixman;
            for (const Tile& t : scene.map->getTiles()) {
                const auto* r = scene.tileset->getRect(t.id);
                pixman_image_composite32(PIXMAN_OP_OVER, sheet, nullptr, target, static_cast<int>(r->x), static_cast<int>(r->y), 0, 0,
                                         static_cast<int>(t.x), static_cast<int>(t.y), static_cast<int>(r->width),
                                         static_cast<int>(r->height));
            }
        } else {
            // SRC replaces all W x H pixels, alpha included, so this branch needs no clearing
            // first.
            pixman_image_composite32(PIXMAN_OP_SRC, scene.picture->getSurface()->pixman, nullptr, target, 0, 0, 0, 0, 0, 0, W, H);
        }
        for (const auto& a : scene.actors) {
            const BitmapData& f = *scene.frames[static_cast<std::size_t>(a.frame)];
            const int x = static_cast<int>(a.sprite->getX()), y = static_cast<int>(a.sprite->getY());
            const double alpha = a.sprite->getAlpha();
            // An opaque sprite goes without a mask, which spares pixman a multiplication per
            // pixel.
            pixman_image_t* mask = alpha >= 1 ? nullptr : maskFor(alpha);
            if (a.sprite->getScaleX() < 0) {
                // Device x shows source x' = x - 1 - device x.
                pixman_transform_t t;
                pixman_transform_init_identity(&t);
                // The matrix maps device pixels back to source pixels. With x = 100 and a frame 32
                // wide, the sprite covers device columns 68 to 99: column 68 shows source column
                // 31 and column 99 shows source column 0. The row offset -y brings device row y to
                // source row 0.
                t.matrix[0][0] = pixman_int_to_fixed(-1);
                t.matrix[0][2] = pixman_int_to_fixed(x);
                t.matrix[1][2] = pixman_int_to_fixed(-y);
                pixman_image_t* src = mirrored[static_cast<std::size_t>(a.frame)];
                pixman_image_set_transform(src, &t);
                // Source and target start at the same x0 because the transform takes device
                // coordinates. Clamping it to 0 therefore cuts off the hidden left part without
                // shifting the rest: x = 20 with width 32 draws 20 columns, from source column 19
                // down to 0.
                const int x0 = std::max(0, x - f.getWidth());
                pixman_image_composite32(PIXMAN_OP_OVER, src, mask, target, x0, y, 0, 0, x0, y, x - x0, f.getHeight());
            } else {
                pixman_image_composite32(PIXMAN_OP_OVER, images[static_cast<std::size_t>(a.frame)], mask, target, 0, 0, 0, 0, x, y,
                                         f.getWidth(), f.getHeight());
            }
        }
        // Drawn last so that it lies over the actors.
        pixman_image_composite32(PIXMAN_OP_OVER, hud, nullptr, target, 0, 0, 0, 0, 8, 8, 200, 24);
    }

    // Compares row by row, because the stage's stride may differ from W; alpha bytes count too.
    bool sameAs(const Stage& stage) const {
        const Stage::Buffer b = stage.getBuffer();
        for (int y = 0; y < H; ++y) {
            if (std::memcmp(b.pixels + static_cast<std::ptrdiff_t>(y) * b.stride, pixels.data() + static_cast<std::ptrdiff_t>(y) * W, W * 4) != 0) {
                return false;
            }
        }
        return true;
    }
    const uint32_t* data() const { return pixels.data(); }

private:
    // Rounds a channel in 0..1 to 16 bits; nothing is clamped.
    static uint16_t q(double v) { return static_cast<uint16_t>(v * 65535.0 + 0.5); }
    // Reduces alpha to one of 256 levels and keeps one solid mask for each. Alpha 0.5 rounds to
    // 32768, which gives level 128, widened again to 0x8080. Alpha must lie in 0..1, as the level
    // indexes the array.
    pixman_image_t* maskFor(double alpha) {
        const auto level = static_cast<std::size_t>(std::lround(alpha * 65535)) >> 8;
        if (!masks[level]) {
            const pixman_color_t c{0, 0, 0, static_cast<uint16_t>(level << 8 | level)};
            masks[level] = pixman_image_create_solid_fill(&c);
        }
        return masks[level];
    }

    // Held by reference, so the scene must outlive this object.
    const CompositeScene& scene;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<std::size_t>(W) * H);
    pixman_image_t* target = nullptr;
    std::vector<pixman_image_t*> images, mirrored;
    std::array<pixman_image_t*, 256> masks{};
    pixman_image_t* hud = nullptr;
};

CompositeScene::Backdrop backdropOf(const benchmark::State& state) {
    return state.range(1) ? CompositeScene::Backdrop::PICTURE : CompositeScene::Backdrop::TILES;
}

void BM_FullFrame(benchmark::State& state) {
    CompositeScene scene(static_cast<int>(state.range(0)), backdropOf(state));
    int n = 0;
    // Frame 0 is drawn before timing starts, so first-use work stays out of the loop, which begins
    // at 1.
    scene.frame(n++);
    for (auto _ : state) {
        scene.frame(n++);
        benchmark::DoNotOptimize(scene.stage->getBuffer().pixels);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_FullFrame)->ArgNames({"sprites", "picture"})->Args({100, 0})->Args({300, 0})->Args({300, 1})->Unit(benchmark::kMicrosecond);

void BM_DirectPixmanFrame(benchmark::State& state) {
    CompositeScene scene(static_cast<int>(state.range(0)), backdropOf(state));
    DirectComposite direct(scene);
    int n = 0;
    scene.frame(n);
    direct.frame();
    // Both pictures show the scene at step 0. A mismatch ends the benchmark before timing, since
    // the two times would not describe the same work.
    if (!direct.sameAs(*scene.stage)) {
        state.SkipWithError("the direct composite is not pixel-identical to the renderer's frame");
        return;
    }
    for (auto _ : state) {
        // The same per-frame scene changes as BM_FullFrame, so only the drawing differs.
        scene.step(++n);
        direct.frame();
        benchmark::DoNotOptimize(direct.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_DirectPixmanFrame)->ArgNames({"sprites", "picture"})->Args({100, 0})->Args({300, 0})->Args({300, 1})->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint32_t> a(W * H, 0xFF102030), b(W * H);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        // Together with the clobber below, this keeps the compiler from dropping a copy whose
        // result is not read.
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
