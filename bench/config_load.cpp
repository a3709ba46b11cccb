// Loading the engine configuration, by member count: our JSON reader and Config's load beside
// nlohmann's std::map-based json on the same text (n log n, the bound to stay near) and
// nlohmann's own ordered_json reader, the road the loader left (a linear search per member).
#include "com/quorbel/Config.h"
#include "platform/core/Trace.h"
#include "platform/io/Json.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using com::quorbel::Config;

// A loadable configuration with `n` members the table does not name.
std::string configText(int n) {
    std::string text = R"({"stageWidth": 480, "stageHeight": 432, "gameScale": 1, "scales": ["1x"])";
    for (int i = 0; i < n; ++i) text += ", \"member" + std::to_string(i) + "\": " + std::to_string(i);
    return text + "}";
}

void ConfigLoad(benchmark::State& state) {
    platform::core::Trace::silence();
    const std::string text = configText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Config::resetStatics();
        Config::loadFromString(text, false);
    }
    state.SetComplexityN(state.range(0));
    Config::resetStatics();
    platform::core::Trace::restoreDefault();
}
BENCHMARK(ConfigLoad)->RangeMultiplier(4)->Range(625, 40000)->Complexity()->Unit(benchmark::kMillisecond);

// A live reload of the same text: every old member is compared with the new one.
void ConfigReload(benchmark::State& state) {
    platform::core::Trace::silence();
    const std::string text = configText(static_cast<int>(state.range(0)));
    Config::resetStatics();
    Config::loadFromString(text, false);
    for (auto _ : state) Config::loadFromString(text, true);
    state.SetComplexityN(state.range(0));
    Config::resetStatics();
    platform::core::Trace::restoreDefault();
}
BENCHMARK(ConfigReload)->RangeMultiplier(4)->Range(625, 40000)->Complexity()->Unit(benchmark::kMillisecond);

void JsonParse(benchmark::State& state) {
    const std::string text = configText(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(platform::io::Json::parse(text, true));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(JsonParse)->RangeMultiplier(4)->Range(625, 40000)->Complexity()->Unit(benchmark::kMillisecond);

// Baseline: the same text into std::map members.
void NlohmannMapParse(benchmark::State& state) {
    const std::string text = configText(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(NlohmannMapParse)->RangeMultiplier(4)->Range(625, 40000)->Complexity()->Unit(benchmark::kMillisecond);

// The earlier road, quadratic: stopped at 10,000 members.
void NlohmannOrderedParse(benchmark::State& state) {
    const std::string text = configText(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(NlohmannOrderedParse)->RangeMultiplier(4)->Range(625, 10000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
