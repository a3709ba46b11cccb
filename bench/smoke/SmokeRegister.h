// The smoke program of the test build: every smoke benchmark file in one program, each file's
// benchmarks registered only when its own test runs it (bench/CMakeLists.txt, SmokeMain.cpp).
// A generated wrapper around each file names it here before including it.
#pragma once

#include <benchmark/benchmark.h>

namespace benchmark::internal {
// Takes b for the run when `file` is the one ORVINT_BENCH_SMOKE names (or none is named), and
// otherwise holds it unregistered till exit; returns b either way, for the file's ->Arg() chains.
// Declared beside the library's own registration so that the wrapper's macro can stand for it.
Benchmark* OrvintSmokeRegister(Benchmark* b, const char* file);
}  // namespace benchmark::internal
