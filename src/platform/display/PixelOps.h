// Byte arithmetic on ARGB32 pixels shared by the bitmap operations, the renderer and the stage:
// the one rounding rule for x·y/255, and straight ↔ premultiplied conversion built on it.
#pragma once

#include <algorithm>
#include <cstdint>

namespace platform::display {

// x·y/255 rounded to nearest, exact for bytes.
inline uint32_t mul255(uint32_t x, uint32_t y) {
    const uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Each byte of a premultiplied pixel scaled by k/255 (alpha included).
inline uint32_t scalePixel(uint32_t p, uint32_t k) {
    return mul255(p >> 24, k) << 24 | mul255((p >> 16) & 0xFF, k) << 16 | mul255((p >> 8) & 0xFF, k) << 8 |
           mul255(p & 0xFF, k);
}

// Straight to premultiplied, rounded to nearest.
inline uint32_t premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    return a << 24 | mul255((p >> 16) & 0xFF, a) << 16 | mul255((p >> 8) & 0xFF, a) << 8 | mul255(p & 0xFF, a);
}

// Premultiplied to straight, rounded to nearest; a colour byte above alpha saturates at 255.
inline uint32_t unpremultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto ch = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a); };
    return a << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}

// Premultiplied source over premultiplied destination, per byte, saturating.
inline uint32_t overPremultiplied(uint32_t s, uint32_t d) {
    const uint32_t ia = 255 - (s >> 24);
    auto ch = [&](int sh) { return std::min<uint32_t>(255, ((s >> sh) & 0xFF) + mul255((d >> sh) & 0xFF, ia)); };
    return ch(24) << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}

}  // namespace platform::display
