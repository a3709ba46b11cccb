// The scripting API's two whole-bitmap roads: drawImageOnImage in normal mode (the pixel copy
// that composites by alpha, opaque and half-transparent sources) and the image text both ways,
// each beside a memcpy of the same bytes.
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "platform/display/BitmapData.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::display::BitmapData;

namespace {

// Shared body of the two draw benchmarks, which differ only in source colour. Both bitmaps are
// made once, outside the timed loop, and dest is never reset, so each draw composites onto the
// result of the one before.
void drawNormal(benchmark::State& state, std::uint32_t sourceColour) {
    const int side = static_cast<int>(state.range(0));
    // This state is shared by the whole program, so the scale is set here and not left to whatever
    // ran earlier.
    com::quorbel::Engine::state().SCALE = 1;
    auto source = std::make_shared<BitmapData>(side, side, true, sourceColour);
    auto dest = std::make_shared<BitmapData>(side, side, true, 0xFF204060);
    const Dynamic normal(10);
    for (auto _ : state) {
        Script::drawImageOnImage(source, dest, 0, 0, normal);
        benchmark::DoNotOptimize(dest->getPixelBuffer());
    }
    // Counts one bitmap's pixels at 4 bytes each, so side 512 gives 1,048,576 bytes an iteration.
    // The cast comes first to keep the product in 64 bits: an int would overflow at 2048 such
    // iterations.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * side * side * 4);
}

void BM_DrawImageOnImageNormalOpaque(benchmark::State& state) { drawNormal(state, 0xFF806040); }
BENCHMARK(BM_DrawImageOnImageNormalOpaque)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

// Alpha 0x80 is 128 of 255, over the same RGB as the opaque case.
void BM_DrawImageOnImageNormalHalfTransparent(benchmark::State& state) { drawNormal(state, 0x80806040); }
BENCHMARK(BM_DrawImageOnImageNormalHalfTransparent)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_ImageToText(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    auto img = std::make_shared<BitmapData>(side, side, true, 0x80806040);
    for (auto _ : state) {
        // The string is built and freed inside the loop, so its allocation is part of the time.
        std::string text = Script::imageToText(img);
        benchmark::DoNotOptimize(text.data());
    }
    // The rate is in pixel bytes, not text length, which keeps it comparable with the memcpy
    // figure.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * side * side * 4);
}
BENCHMARK(BM_ImageToText)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_ImageFromText(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    // Encoded once before timing, so the loop measures decoding alone.
    const std::string text = Script::imageToText(std::make_shared<BitmapData>(side, side, true, 0x80806040));
    for (auto _ : state) {
        auto img = Script::imageFromText(text);
        benchmark::DoNotOptimize(img->getPixelBuffer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * side * side * 4);
}
BENCHMARK(BM_ImageFromText)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

// The floor: the pixel bytes of one bitmap copied once.
void BM_MemcpySameBytes(benchmark::State& state) {
    const auto side = static_cast<std::size_t>(state.range(0));
    // b takes its size from a, so a must be declared first.
    std::vector<std::uint32_t> a(side * side, 0x80806040), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        // Makes the copied bytes count as observed; without it the compiler could drop the
        // repeated copies.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(side * side) * 4);
}
BENCHMARK(BM_MemcpySameBytes)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace
