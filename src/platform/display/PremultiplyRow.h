// Straight to premultiplied over a row of pixels, as a bitmap's premultiplied copy is made
// (premultiply of each pixel, four at a time): for a writer that keeps that copy current itself.
#pragma once

#include <cstdint>

namespace platform::display {

void premultiplyRow(const uint32_t* src, uint32_t* dst, int n);

}  // namespace platform::display
