/*
 * Keeps a straight ARGB pixel array and edits it in place: fills, copies, blends, channel moves,
 * filters, byte import and export, PNG reading and writing. Rectangles are first cut to whole
 * pixels inside the bitmap, values pass through fix() where an opaque bitmap could lose its alpha
 * of 255, and then the version moves. That version drives two lazy caches, the premultiplied
 * surface and the opacity flag, each remade when asked for and its own recorded version differs.
 * Drawing with a matrix or blend mode goes to one shared renderer, which can use writeBackDrawn()
 * to keep the surface current.
 */
#include "platform/display/BitmapData.h"

#include "platform/core/Error.h"
#include "platform/display/BitmapDataChannel.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/ImageFormat.h"
#include "platform/display/PngCodec.h"
#include "platform/display/PremultiplyRow.h"
#include "platform/display/Renderer.h"
#include "platform/display/Surface.h"
#include "platform/io/Files.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>

namespace platform::display {

namespace {

// Straight source over straight destination, both ARGB.
inline uint32_t over(uint32_t s, uint32_t d) {
    // The two shortcuts leave only source alphas 1 to 254 for the division below, so the divisor
    // is never 0 there.
    const uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (sa == 0) return d;
    const uint32_t da = d >> 24;
    // Both weights are kept multiplied by 255, so rounding happens once, in the final division.
    // With red 255 at alpha 128 over opaque black, dw is 255 × 127 = 32385 and a255 is 32640 +
    // 32385 = 65025, which gives red 128 and alpha 255.
    const uint32_t dw = da * (255 - sa);  // destination weight × 255
    const uint32_t a255 = sa * 255 + dw;
    if (a255 == 0) return 0;
    auto ch = [&](int shift) {
        const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        return static_cast<uint32_t>((static_cast<uint64_t>(sc) * sa * 255 + static_cast<uint64_t>(dc) * dw + a255 / 2) / a255);
    };
    const uint32_t a = (a255 + 127) / 255;
    return a << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}

// Built at the first draw and then reused by both draw() overloads, so a draw does not pay for a
// new renderer.
Renderer& offscreenRenderer() {
    static Renderer renderer;
    return renderer;
}

}  // namespace

// premultiply over a row, four pixels at a time. Without its two shortcuts: alpha 255 keeps
// every byte (x·255/255 is x) and alpha 0 gives 0 all the same, so the lanes need no branch
// and the bytes are premultiply's.
// Cloned for the processors that multiply 32-bit lanes in one instruction; the baseline builds
// each product from two.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void premultiplyRow(const uint32_t* src, uint32_t* dst, int n) {
    using U4 = uint32_t __attribute__((vector_size(16)));
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        U4 p;
        // memcpy loads and stores the four pixels because the pointers are only sure to be aligned
        // for one uint32_t, not for a 16-byte vector.
        std::memcpy(&p, src + x, sizeof p);
        const U4 a = p >> 24;
        // Rounded division by 255 without a divide. For c = 200 and a = 128, t is 25728, t >> 8 is
        // 100, and 25828 >> 8 is 100, the rounded value of 25600 / 255. Intermediate values need
        // more than 8 bits, which is why each channel sits in its own 32-bit lane.
        auto mul = [&a](U4 c) {
            const U4 t = c * a + 128;
            return (t + (t >> 8)) >> 8;
        };
        const U4 out = a << 24 | mul((p >> 16) & 0xFF) << 16 | mul((p >> 8) & 0xFF) << 8 | mul(p & 0xFF);
        std::memcpy(dst + x, &out, sizeof out);
    }
    // The up to three pixels left when n is no multiple of four.
    for (; x < n; ++x) dst[x] = premultiply(src[x]);
}

// Must run before pixels are allocated. The area is taken from the members, which the constructors
// have already raised to at least 0, and in 64 bits so that the product cannot overflow. 16384 x
// 16384 is exactly the limit and passes; one more row throws.
void BitmapData::checkSize(int w, int h) const {
    if (w < 0 || h < 0 || static_cast<int64_t>(width) * height > (int64_t{1} << 28)) {
        throw core::Error("Invalid bitmap size " + std::to_string(w) + " x " + std::to_string(h) +
                          ": each side must be 0 or more and the area at most " + std::to_string(int64_t{1} << 28) +
                          " pixels; make it smaller");
    }
}

BitmapData::BitmapData(int w, int h, bool transparent, uint32_t fillColor)
    : width(std::max(w, 0)), height(std::max(h, 0)), transparent(transparent) {
    checkSize(w, h);
    const std::size_t n = static_cast<std::size_t>(width) * height;
    // fix() reads the transparent member, which is set by now. For an opaque bitmap a fill of 0
    // becomes 0xFF000000, so it takes the assign branch and not the zeroing one.
    const uint32_t fill = fix(fillColor);
    // A clear bitmap is zeroed as one block.
    if (fill == 0) {
        pixels.resize(n);
        // Needed because resize() with this allocator leaves new pixels uninitialised. The check
        // on n avoids handing memset a null pointer for an empty bitmap.
        if (n > 0) std::memset(pixels.data(), 0, n * sizeof(uint32_t));
    } else {
        pixels.assign(n, fill);
    }
}

// Skips the fill, so the caller must write each pixel before anything reads it, including
// isOpaque() and getSurface().
BitmapData::BitmapData(int w, int h, Unset) : width(std::max(w, 0)), height(std::max(h, 0)), transparent(true) {
    checkSize(w, h);
    pixels.resize(static_cast<std::size_t>(width) * height);
}

// Defined here and not in the header because destroying the unique_ptr needs the full Surface
// type, which the header only declares.
BitmapData::~BitmapData() = default;

// The version moves so that holders of an older number notice the change. The stale surfaceVersion
// does no harm, since getSurface() returns null for size 0 before looking at it. Calling this
// twice is harmless apart from another version step.
void BitmapData::dispose() {
    pixels.clear();
    pixels.shrink_to_fit();
    width = height = 0;
    readable = false;
    surface.reset();
    ++version;
}

// Floors both edges and not the width, then clamps them to the bitmap: x = 1.5 with width 2 gives
// the edges 1 and 3, so columns 1 and 2. The end is exclusive. A rectangle outside the bitmap or
// with a negative size ends up with x1 <= x0 or y1 <= y0, which callers test with empty().
BitmapData::Span BitmapData::clip(const geom::Rectangle& r) const {
    // Whole pixels whose corner lies in the rectangle; NaN counts as 0.
    auto toInt = [](double v) { return std::isfinite(v) ? static_cast<int64_t>(std::floor(v)) : 0; };
    int64_t x0 = toInt(r.x), y0 = toInt(r.y);
    int64_t x1 = toInt(r.x + r.width), y1 = toInt(r.y + r.height);
    Span s{static_cast<int>(std::clamp<int64_t>(x0, 0, width)), static_cast<int>(std::clamp<int64_t>(y0, 0, height)),
           static_cast<int>(std::clamp<int64_t>(x1, 0, width)), static_cast<int>(std::clamp<int64_t>(y1, 0, height))};
    return s;
}

void BitmapData::fillRect(const geom::Rectangle& rect, uint32_t argb) {
    const Span s = clip(rect);
    // Leaving before the version moves spares the next render a rebuild of the surface for
    // nothing.
    if (s.empty()) return;
    const uint32_t c = fix(argb);
    for (int y = s.y0; y < s.y1; ++y) {
        uint32_t* row = pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
        std::fill(row + s.x0, row + s.x1, c);
    }
    ++version;
}

void BitmapData::copyPixels(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                            const BitmapData* alphaBitmap, const geom::Point* alphaPoint, bool mergeAlpha) {
    // Work in integer pixels: source rect clipped to the source, then the destination.
    auto fl = [](double v) { return std::isfinite(v) ? static_cast<int64_t>(std::floor(v)) : 0; };
    int64_t sx = fl(sourceRect.x), sy = fl(sourceRect.y);
    int64_t sw = fl(sourceRect.x + sourceRect.width) - sx, sh = fl(sourceRect.y + sourceRect.height) - sy;
    int64_t dx = fl(destPoint.x), dy = fl(destPoint.y);
    const int64_t ax0 = alphaPoint ? fl(alphaPoint->x) : 0, ay0 = alphaPoint ? fl(alphaPoint->y) : 0;
    int64_t offX = 0, offY = 0;  // how far the copy's corner moved inside the source rectangle
    // Each step cuts what lies left of or above a bitmap and moves the other side by the same
    // amount, so source and destination stay paired. With sx = 0, sw = 5 and dx = -3, the result
    // is sx = 3, sw = 2, dx = 0 and offX = 3. The source must be cut first, because that raises dx
    // and may already bring it to 0 or more.
    if (sx < 0) { offX -= sx; sw += sx; dx -= sx; sx = 0; }
    if (sy < 0) { offY -= sy; sh += sy; dy -= sy; sy = 0; }
    if (dx < 0) { offX -= dx; sw += dx; sx -= dx; dx = 0; }
    if (dy < 0) { offY -= dy; sh += dy; sy -= dy; dy = 0; }
    // The far edges are cut last, once both corners are final. A corner past the far edge makes
    // the size negative, which the next test catches.
    sw = std::min({sw, static_cast<int64_t>(source.width) - sx, static_cast<int64_t>(width) - dx});
    sh = std::min({sh, static_cast<int64_t>(source.height) - sy, static_cast<int64_t>(height) - dy});
    if (sw <= 0 || sh <= 0) return;

    // A copy of a bitmap onto itself must read the old pixels.
    std::vector<uint32_t> selfCopy;
    const uint32_t* src = source.pixels.data();
    if (&source == this) {
        selfCopy.assign(pixels.begin(), pixels.end());
        src = selfCopy.data();
    }
    // Limited to transparent destinations because this path stores pixels without fix().
    if (mergeAlpha && !alphaBitmap && transparent) {
        // Composing tile images onto a clear bitmap: runs of opaque pixels are copied and runs
        // of clear ones skipped, eight at a time; the rest blend one by one. The same bytes.
        for (int64_t y = 0; y < sh; ++y) {
            const uint32_t* srow = src + (sy + y) * source.width + sx;
            uint32_t* drow = pixels.data() + (dy + y) * width + dx;
            int64_t x = 0;
            for (; x + 8 <= sw; x += 8) {
                uint32_t all = 0xFFFFFFFFu, any = 0;
                for (int k = 0; k < 8; ++k) {
                    all &= srow[x + k];
                    any |= srow[x + k];
                }
                // The AND of eight alphas is 255 only if each one is 255, and the OR is 0 only if
                // each one is 0. So one test settles a whole group, and a group of clear pixels
                // matches neither branch and leaves the destination alone.
                if ((all >> 24) == 255) {
                    std::memcpy(drow + x, srow + x, 8 * sizeof(uint32_t));
                } else if ((any >> 24) != 0) {
                    // A tile image's edge: clear and opaque pixels side by side, which over()
                    // gives as they are; only partly clear ones blend.
                    for (int k = 0; k < 8; ++k) {
                        const uint32_t a = srow[x + k] >> 24;
                        if (a == 255) drow[x + k] = srow[x + k];
                        else if (a != 0) drow[x + k] = over(srow[x + k], drow[x + k]);
                    }
                }
            }
            for (; x < sw; ++x) drow[x] = over(srow[x], drow[x]);
        }
        ++version;
        return;
    }
    for (int64_t y = 0; y < sh; ++y) {
        const uint32_t* srow = src + (sy + y) * source.width + sx;
        uint32_t* drow = pixels.data() + (dy + y) * width + dx;
        for (int64_t x = 0; x < sw; ++x) {
            uint32_t s = srow[x];
            if (alphaBitmap) {
                // offX and offY put back what clipping cut off, so the alpha pixel still belongs
                // to the same place in the source rectangle as the asked-for copy. With offX = 3,
                // the first copied pixel reads alpha column ax0 + 3.
                const int64_t ax = ax0 + offX + x, ay = ay0 + offY + y;
                uint32_t aa = 0;
                if (ax >= 0 && ay >= 0 && ax < alphaBitmap->width && ay < alphaBitmap->height) {
                    aa = alphaBitmap->pixels[static_cast<std::size_t>(ay * alphaBitmap->width + ax)] >> 24;
                }
                s = (s & 0xFFFFFF) | mul255(s >> 24, aa) << 24;
            }
            drow[x] = fix(mergeAlpha ? over(s, drow[x]) : s);
        }
    }
    ++version;
}

void BitmapData::copyChannel(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                             uint32_t sourceChannel, uint32_t destChannel) {
    auto shiftOf = [](uint32_t ch) -> int {
        switch (ch) {
            case BitmapDataChannel::RED: return 16;
            case BitmapDataChannel::GREEN: return 8;
            case BitmapDataChannel::BLUE: return 0;
            case BitmapDataChannel::ALPHA: return 24;
            default: return -1;
        }
    };
    const int ss = shiftOf(sourceChannel), ds = shiftOf(destChannel);
    if (ss < 0 || ds < 0) return;
    // Writing alpha into a bitmap that is not transparent would break its rule that each pixel
    // stays opaque. The other channels leave the alpha bits alone, so the loop needs no fix().
    if (ds == 24 && !transparent) return;
    const Span sspan = source.clip(sourceRect);
    if (sspan.empty()) return;
    const int ox = static_cast<int>(std::floor(destPoint.x)) - sspan.x0;
    const int oy = static_cast<int>(std::floor(destPoint.y)) - sspan.y0;
    std::vector<uint32_t> selfCopy;
    const uint32_t* src = source.pixels.data();
    // Without the copy, a shift to the right or down within one bitmap would read pixels this loop
    // had already overwritten.
    if (&source == this) {
        selfCopy.assign(pixels.begin(), pixels.end());
        src = selfCopy.data();
    }
    bool changed = false;
    for (int y = sspan.y0; y < sspan.y1; ++y) {
        const int ty = y + oy;
        if (ty < 0 || ty >= height) continue;
        for (int x = sspan.x0; x < sspan.x1; ++x) {
            const int tx = x + ox;
            if (tx < 0 || tx >= width) continue;
            const uint32_t v = (src[static_cast<std::size_t>(y) * source.width + x] >> ss) & 0xFF;
            uint32_t& d = pixels[static_cast<std::size_t>(ty) * width + tx];
            d = (d & ~(0xFFu << ds)) | v << ds;
            changed = true;
        }
    }
    // The span was clipped to the source only, so the whole copy can still miss this bitmap; then
    // the version stays put.
    if (changed) ++version;
}

void BitmapData::colorTransform(const geom::Rectangle& rect, const geom::ColorTransform& ct) {
    const Span s = clip(rect);
    if (s.empty()) return;
    for (int y = s.y0; y < s.y1; ++y) {
        uint32_t* row = pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
        // Remembers the last input and its result, so a run of equal pixels is transformed once.
        // Seeding it from the first pixel of the row means the cached pair is valid from the
        // start.
        uint32_t lastIn = row[s.x0], lastOut = fix(ct.apply(lastIn));
        for (int x = s.x0; x < s.x1; ++x) {
            if (row[x] != lastIn) {
                lastIn = row[x];
                lastOut = fix(ct.apply(lastIn));
            }
            row[x] = lastOut;
        }
    }
    ++version;
}

void BitmapData::applyFilter(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                             const BitmapFilter& filter) {
    const Span s = source.clip(sourceRect);
    if (s.empty()) return;
    const int w = s.x1 - s.x0;
    std::vector<uint32_t> row(static_cast<std::size_t>(w));
    // Filter the whole source area first: source and destination may be the same bitmap.
    std::vector<uint32_t> out(static_cast<std::size_t>(w) * (s.y1 - s.y0));
    for (int y = s.y0; y < s.y1; ++y) {
        std::memcpy(out.data() + static_cast<std::ptrdiff_t>(y - s.y0) * w,
                    source.pixels.data() + static_cast<std::ptrdiff_t>(y) * source.width + s.x0,
                    static_cast<std::size_t>(w) * 4);
    }
    // The filter gets a flat list of pixels with no row width, so it sees just the clipped area
    // and cannot tell where rows begin.
    filter.applyToPixels(out.data(), out.size());
    const int dx = static_cast<int>(std::floor(destPoint.x)), dy = static_cast<int>(std::floor(destPoint.y));
    bool changed = false;
    for (int y = 0; y < s.y1 - s.y0; ++y) {
        const int ty = dy + y;
        if (ty < 0 || ty >= height) continue;
        for (int x = 0; x < w; ++x) {
            const int tx = dx + x;
            if (tx < 0 || tx >= width) continue;
            pixels[static_cast<std::size_t>(ty) * width + tx] = fix(out[static_cast<std::size_t>(y) * w + x]);
            changed = true;
        }
    }
    if (changed) ++version;
}

// The cached answer holds while the version stands still; opaqueVersion starts at 0 and version at
// 1, so the first call scans. An empty transparent bitmap counts as opaque.
bool BitmapData::isOpaque() const {
    if (!transparent) return true;
    if (opaqueVersion != version) {
        // Alpha is the top byte, so one unsigned comparison tests for 255 whatever the colour.
        opaque = std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p >= 0xFF000000u; });
        opaqueVersion = version;
    }
    return opaque;
}

void BitmapData::writeBackDrawn(bool opaqueWrites) {
    // Has to be read before the version moves. If the surface was current at version 5, both
    // numbers become 6 and no rebuild follows; if it was older, surfaceVersion is left behind and
    // getSurface() makes the copy again.
    const bool copyCurrent = surface && surfaceVersion == version;
    // Opacity stays known when a pixel written is translucent, or when only opaque ones went
    // over a bitmap known opaque; opaque writes over translucent pixels may or may not cover them all.
    const bool opaqueKnown = !opaqueWrites || (opaqueVersion == version && opaque);
    ++version;
    if (opaqueKnown) {
        opaque = opaqueWrites;
        opaqueVersion = version;
    }
    if (copyCurrent) {
        surfaceVersion = version;
        // Scans the pixels only when the opacity could not be carried over above.
        surface->opaque = isOpaque();
    }
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<std::size_t>(y) * width + x];
}

void BitmapData::setPixel(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint32_t& p = pixels[static_cast<std::size_t>(y) * width + x];
    // The version moves even if the colour was the same. Many calls between two renders still cost
    // a single rebuild of the surface.
    p = fix((p & 0xFF000000u) | (rgb & 0xFFFFFF));
    ++version;
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<std::size_t>(y) * width + x] = fix(argb);
    ++version;
}

std::vector<uint8_t> BitmapData::getPixels(const geom::Rectangle& rect) const {
    const Span s = clip(rect);
    std::vector<uint8_t> out;
    if (s.empty()) return out;
    out.reserve(static_cast<std::size_t>(s.x1 - s.x0) * (s.y1 - s.y0) * 4);
    for (int y = s.y0; y < s.y1; ++y) {
        for (int x = s.x0; x < s.x1; ++x) {
            const uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            // Shifting out each byte fixes the order as A, R, G, B whatever the byte order of the
            // machine.
            out.push_back(static_cast<uint8_t>(p >> 24));
            out.push_back(static_cast<uint8_t>(p >> 16));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p));
        }
    }
    return out;
}

void BitmapData::setPixels(const geom::Rectangle& rect, const uint8_t* bytes, std::size_t size, std::size_t& position) {
    const Span s = clip(rect);
    if (s.empty()) return;
    bool changed = false;
    for (int y = s.y0; y < s.y1; ++y) {
        for (int x = s.x0; x < s.x1; ++x) {
            // The first test guards the subtraction, which would wrap around for a position past
            // the end. With 10 bytes, two pixels are written, position stops at 8, and the 2 bytes
            // left cause the throw.
            if (position > size || size - position < 4) {
                // Pixels written before the data ran out stay, so the version must move before the
                // throw or a cached surface would not show them.
                if (changed) ++version;
                throw core::Error(END_OF_DATA);
            }
            const uint8_t* b = bytes + position;
            position += 4;
            pixels[static_cast<std::size_t>(y) * width + x] =
                fix(uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | uint32_t{b[3]});
            changed = true;
        }
    }
    ++version;
}

// Reads from the first byte; bytes beyond what the clipped rectangle needs are ignored.
void BitmapData::setPixels(const geom::Rectangle& rect, const std::vector<uint8_t>& bytes) {
    std::size_t pos = 0;
    setPixels(rect, bytes.data(), bytes.size(), pos);
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    // Starts at 0 x 0 so that no pixels are filled just to be replaced. The clone has its own
    // version, starting at 1, no surface yet and no locks, but takes over the readable flag, so a
    // clone of a disposed bitmap is empty and unreadable too.
    auto c = std::make_shared<BitmapData>(0, 0, transparent, 0);
    c->width = width;
    c->height = height;
    c->pixels = pixels;
    c->readable = readable;
    return c;
}

// Const for callers, though it fills the mutable caches. The bitmap owns the result, and dispose()
// or destruction ends its life, so the pointer must not be kept beyond that.
const Surface* BitmapData::getSurface() const {
    if (width == 0 || height == 0) return nullptr;
    if (!surface) surface = std::make_unique<Surface>();
    if (surface->width != width || surface->height != height) {
        surface->create(width, height);
        // The version starts at 1 and only grows, so 0 never matches and the new surface is sure
        // to be filled below.
        surfaceVersion = 0;
    }
    if (surfaceVersion != version) {
        // cairo asks for this order when image memory is written directly: flush pending drawing,
        // change the pixels, then mark the surface dirty.
        surface->flush();
        for (int y = 0; y < height; ++y) {
            premultiplyRow(pixels.data() + static_cast<std::ptrdiff_t>(y) * width, surface->row(y), width);
        }
        surface->markDirty();
        surface->opaque = isOpaque();
        surfaceVersion = version;
    }
    return surface.get();
}

void BitmapData::draw(const DisplayObject& source, const geom::Matrix* matrix, const geom::ColorTransform* ct,
                      std::optional<BlendMode> blendMode, const geom::Rectangle* clipRect, bool smoothing) {
    if (width == 0 || height == 0) return;
    // Of the two source pointers exactly one is set, here the display object; the other overload
    // passes the bitmap. A missing matrix becomes a default-built one and a missing blend mode
    // NORMAL.
    offscreenRenderer().drawInto(*this, &source, nullptr, matrix ? *matrix : geom::Matrix(), ct,
                                 blendMode.value_or(BlendMode::NORMAL), clipRect, smoothing);
}

void BitmapData::draw(const BitmapData& source, const geom::Matrix* matrix, const geom::ColorTransform* ct,
                      std::optional<BlendMode> blendMode, const geom::Rectangle* clipRect, bool smoothing) {
    if (width == 0 || height == 0) return;
    // Drawing a bitmap onto itself would read pixels while they are being changed, so a clone
    // serves as the source. The inner call gets a different address and therefore does not come
    // back here.
    if (&source == this) {
        auto copy = clone();
        draw(*copy, matrix, ct, blendMode, clipRect, smoothing);
        return;
    }
    offscreenRenderer().drawInto(*this, nullptr, &source, matrix ? *matrix : geom::Matrix(), ct,
                                 blendMode.value_or(BlendMode::NORMAL), clipRect, smoothing);
}

std::vector<uint8_t> BitmapData::encodePng() const { return PngCodec::encode(pixels.data(), width, height); }

void BitmapData::savePng(const std::string& path) const { io::Files::writeBytes(path, encodePng()); }

std::shared_ptr<BitmapData> BitmapData::loadPng(const std::string& path) {
    const std::vector<uint8_t> bytes = io::Files::readBytes(path);
    // The path is passed along as the name used in decoding errors.
    return PngCodec::decode(bytes.data(), bytes.size(), path);
}


std::shared_ptr<BitmapData> BitmapData::decodeImage(const uint8_t* bytes, std::size_t size, const std::string& name) {
    // By the first bytes, whatever the name: only PNG is read, its size from its header before any
    // pixel memory is taken. Other formats are refused by name, never guessed at by a decoder.
    if (bytes && size > 0 && !PngCodec::isPng(bytes, size)) {
        throw core::Error("Cannot decode image " + name + ": it is " + ImageFormat::nameOf(bytes, size) + "; images must be " +
                          ImageFormat::READ + " files (convert others to PNG), whatever their name");
    }
    return PngCodec::decode(bytes, size, name);
}

}  // namespace platform::display
