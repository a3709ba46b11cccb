// Opening and flushing a persistent store of n entries, beside parsing the same file body into a
// plain nlohmann::json (a std::map tree, n log n): the bound for a load that is linear. The store
// once read and wrote through ordered_json's searched insertion; OrderedJsonParse shows that road.
#include "platform/io/Files.h"
#include "platform/storage/SharedObject.h"
#include "platform/storage/StoreFile.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

using platform::core::Dynamic;
using platform::storage::SharedObject;

namespace {

struct Scratch {
    std::filesystem::path path;
    Scratch() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "orvint-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path = tmpl;
        SharedObject::setDirectory(path);
    }
    ~Scratch() {
        SharedObject::resetStatics();
        SharedObject::setDirectory({});
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A store of n entries, half ints and half small maps, as a save of many objects would be.
std::shared_ptr<SharedObject> filled(std::int64_t n) {
    SharedObject::resetStatics();
    auto store = SharedObject::getLocal("bench");
    for (std::int64_t i = 0; i < n; ++i) {
        const std::string key = "entry" + std::to_string(i);
        store->set(key, i % 2 ? Dynamic(static_cast<int>(i)) : Dynamic::map({{"x", 1.5}, {"seen", true}}));
    }
    return store;
}

std::string bodyOf(const Scratch& dir) {
    std::string text = platform::io::Files::readText(dir.path / "bench.save");
    return text.substr(text.find('\n') + 1);
}

void StoreOpen(benchmark::State& state) {
    Scratch dir;
    filled(state.range(0))->flush();
    for (auto _ : state) {
        SharedObject::resetStatics();
        benchmark::DoNotOptimize(SharedObject::getLocal("bench")->size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(StoreOpen)->RangeMultiplier(4)->Range(625, 40000)->Unit(benchmark::kMillisecond)->Complexity();

void StoreFlush(benchmark::State& state) {
    Scratch dir;
    auto store = filled(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(store->flush().written);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(StoreFlush)->RangeMultiplier(4)->Range(625, 40000)->Unit(benchmark::kMillisecond)->Complexity();

void PlainJsonParse(benchmark::State& state) {
    Scratch dir;
    filled(state.range(0))->flush();
    const std::string body = bodyOf(dir);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(body).size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PlainJsonParse)->RangeMultiplier(4)->Range(625, 40000)->Unit(benchmark::kMillisecond)->Complexity();

// Quadratic: kept short so the run stays short.
void OrderedJsonParse(benchmark::State& state) {
    Scratch dir;
    filled(state.range(0))->flush();
    const std::string body = bodyOf(dir);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(body).size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(OrderedJsonParse)->RangeMultiplier(4)->Range(625, 10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
