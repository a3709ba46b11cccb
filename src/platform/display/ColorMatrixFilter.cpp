/*
 * Runs straight ARGB pixels through a 4 by 5 matrix whose numbers live in a list shared with the
 * caller. The list is read afresh at each use: load copies it into a fixed table, and the identity
 * test, the cache key and the pixel passes work from that copy. A list of the wrong length
 * therefore needs no handling beyond load.
 */
#include "platform/display/ColorMatrixFilter.h"

#include <algorithm>
#include <cmath>

namespace platform::display {

namespace {
constexpr double IDENTITY[ColorMatrixFilter::SIZE] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                                      0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

// Rounds to nearest: 99.5 becomes 100 and 99.4 becomes 99. The bounds are tested before the cast
// because converting an out-of-range double to an integer is undefined.
inline uint32_t clampByte(double v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 255) return 255;
    return static_cast<uint32_t>(v + 0.5);
}

// The four sums use the old channels, so no row sees another row's result. With an identity row
// plus an offset of 20, red 250 gives 270 and is clamped to 255.
inline uint32_t run(const double* m, uint32_t p) {
    const double a = (p >> 24) & 0xFF, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    const uint32_t nr = clampByte(m[0] * r + m[1] * g + m[2] * b + m[3] * a + m[4]);
    const uint32_t ng = clampByte(m[5] * r + m[6] * g + m[7] * b + m[8] * a + m[9]);
    const uint32_t nb = clampByte(m[10] * r + m[11] * g + m[12] * b + m[13] * a + m[14]);
    const uint32_t na = clampByte(m[15] * r + m[16] * g + m[17] * b + m[18] * a + m[19]);
    return na << 24 | nr << 16 | ng << 8 | nb;
}
}  // namespace

ColorMatrixFilter::ColorMatrixFilter()
    : values(std::make_shared<Values>(std::begin(IDENTITY), std::end(IDENTITY))) {}

ColorMatrixFilter::ColorMatrixFilter(std::shared_ptr<Values> v) : values(std::move(v)) {
    if (!values) values = std::make_shared<Values>(std::begin(IDENTITY), std::end(IDENTITY));
}

ColorMatrixFilter::ColorMatrixFilter(std::initializer_list<double> v) : values(std::make_shared<Values>(v)) {}

// Entries past the twentieth are ignored. A null list, possible after setMatrix, reads as twenty
// zeros, which turn each pixel into 0.
void ColorMatrixFilter::load(double m[SIZE]) const {
    for (std::size_t i = 0; i < SIZE; ++i) m[i] = (values && i < values->size()) ? (*values)[i] : 0.0;
}

bool ColorMatrixFilter::isIdentity() const {
    double m[SIZE];
    load(m);
    return std::equal(m, m + SIZE, IDENTITY);
}

// The key holds the numbers and not the list's address, so a change made inside the shared list
// shows up in it.
void ColorMatrixFilter::appendKey(std::vector<double>& key) const {
    double m[SIZE];
    load(m);
    key.insert(key.end(), m, m + SIZE);
}

uint32_t ColorMatrixFilter::apply(uint32_t argb) const {
    double m[SIZE];
    load(m);
    return run(m, argb);
}

void ColorMatrixFilter::applyToPixels(uint32_t* pixels, std::size_t count) const {
    double m[SIZE];
    load(m);
    // Runs of equal pixels are common (flat fills, transparent borders): reuse the last result.
    uint32_t lastIn = 0, lastOut = run(m, 0);
    // The remembered pair starts as pixel 0 with its computed result, not 0 to 0, because the
    // offsets can turn a clear pixel into a visible one.
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        if (p != lastIn) {
            lastIn = p;
            lastOut = run(m, p);
        }
        pixels[i] = lastOut;
    }
}

}  // namespace platform::display
