// The renderer's own row of "source over target" against the library's composite of the same
// pixels with the same solid mask: every byte the same, for every width around the eight-pixel
// step, every kind of pixel (clear, opaque, translucent, colour above its alpha) and the alpha
// levels at the ends of the range.
#include "platform/display/CompositeRow.h"

#include <gtest/gtest.h>

#include <pixman.h>
#include <vector>

using platform::display::compositeOverRow;

namespace {

uint32_t next(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

// Premultiplied pixels of every kind, mixed so that runs of eight are sometimes all clear or all
// opaque (the row's shortcuts) and sometimes not.
std::vector<uint32_t> pixels(int n, uint32_t seed, bool runs) {
    std::vector<uint32_t> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const uint32_t r = next(seed);
        const uint32_t kind = runs ? (static_cast<uint32_t>(i) / 8 + seed % 3) % 4 : r >> 30;
        const uint32_t a = (r >> 8) & 0xFF;
        switch (kind) {
            case 0: out[static_cast<std::size_t>(i)] = 0; break;
            case 1: out[static_cast<std::size_t>(i)] = 0xFF000000u | (r & 0xFFFFFF); break;
            case 2: {
                const uint32_t c = a ? (r & 0xFF) % (a + 1) : 0;
                out[static_cast<std::size_t>(i)] = a << 24 | c << 16 | (c / 2) << 8 | c;
                break;
            }
            default: out[static_cast<std::size_t>(i)] = r;  // colour may exceed alpha: sums saturate
        }
    }
    return out;
}

std::vector<uint32_t> byLibrary(const std::vector<uint32_t>& src, std::vector<uint32_t> dst, uint32_t alpha) {
    const int n = static_cast<int>(src.size());
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1, const_cast<uint32_t*>(src.data()), n * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1, dst.data(), n * 4);
    const pixman_color_t c{0, 0, 0, static_cast<uint16_t>(alpha << 8 | alpha)};
    pixman_image_t* m = alpha == 255 ? nullptr : pixman_image_create_solid_fill(&c);
    pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, n, 1);
    if (m) pixman_image_unref(m);
    pixman_image_unref(d);
    pixman_image_unref(s);
    return dst;
}

}  // namespace

TEST(CompositeRowTest, EveryByteAsTheLibraryComposites) {
    const int widths[] = {1, 2, 7, 8, 9, 15, 16, 17, 26, 33, 64, 101};
    const uint32_t alphas[] = {0, 1, 2, 127, 128, 129, 191, 254, 255};
    for (const bool runs : {false, true}) {
        for (const int n : widths) {
            for (const uint32_t alpha : alphas) {
                SCOPED_TRACE(::testing::Message() << "width " << n << ", alpha " << alpha << (runs ? ", in runs" : ""));
                const auto src = pixels(n, static_cast<uint32_t>(n * 31 + alpha), runs);
                const auto dst = pixels(n, static_cast<uint32_t>(n * 17 + alpha + 5), runs);
                auto mine = dst;
                compositeOverRow(src.data(), mine.data(), n, alpha);
                ASSERT_EQ(mine, byLibrary(src, dst, alpha));
            }
        }
    }
}

TEST(CompositeRowTest, TouchesNothingPastTheRow) {
    // The last few pixels go through masked loads and stores: the pixels after them stay.
    for (int n = 1; n < 8; ++n) {
        std::vector<uint32_t> src(16, 0x80402010), dst(16, 0xFF112233);
        compositeOverRow(src.data(), dst.data(), n, 200);
        for (int i = n; i < 16; ++i) EXPECT_EQ(dst[static_cast<std::size_t>(i)], 0xFF112233u) << "width " << n << ", pixel " << i;
    }
}
