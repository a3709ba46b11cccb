// A row of premultiplied source pixels composited over a row of the target, scaled by a solid
// alpha first, with pixman's byte rule exactly (x·y/255 rounded as mul255, the sum saturating per
// byte): what the renderer's plain blits draw without a call into the library per rectangle.
#pragma once

#include <cstdint>

namespace platform::display {

// dst[i] = src[i]·alpha/255 over dst[i], for i < n; alpha 255 leaves the source as it is.
void compositeOverRow(const uint32_t* src, uint32_t* dst, int n, uint32_t alpha);

}  // namespace platform::display
