// The asset loader's look-ups: 5,000 names asked of a 5,000-record registry (meta actors, the
// registry every placement and tile names), through ResourceHandler.getMetaActor and its name
// index, beside the floor that bounds it, a std::unordered_map from the same names to the same
// records, and beside the first-match scan over the list that the index replaces. A second pair
// times a reader's pattern, a miss and then the append, against the same on the map. Counter:
// look-ups per second.
#include "isometric/map/MetaActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/core/StaticState.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int RECORDS = 5000;

struct Names {
    std::vector<std::string> names;
    std::vector<std::shared_ptr<MetaActor>> records;

    Names() {
        for (int i = 0; i < RECORDS; ++i) {
            names.push_back("meta-actor-" + std::to_string(i * 7919 % RECORDS));
            records.push_back(std::make_shared<MetaActor>(names.back()));
        }
    }
};

const Names& names() {
    static const Names n;
    return n;
}

void fill() {
    platform::core::StaticStates::resetAll();
    ResourceHandler::state().metaActors = names().records;
}

void BM_getMetaActor(benchmark::State& state) {
    fill();
    const auto& n = names().names;
    for (auto _ : state) {
        for (const auto& name : n) benchmark::DoNotOptimize(ResourceHandler::getMetaActor(name).get());
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_getMetaActor);

void BM_unorderedMapFloor(benchmark::State& state) {
    std::unordered_map<std::string, std::shared_ptr<MetaActor>> map;
    for (const auto& r : names().records) map.emplace(r->name, r);
    const auto& n = names().names;
    for (auto _ : state) {
        for (const auto& name : n) benchmark::DoNotOptimize(map.find(name)->second.get());
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_unorderedMapFloor);

// What every look-up cost without the index: a walk from the first record.
void BM_firstMatchScan(benchmark::State& state) {
    const auto& list = names().records;
    const auto& n = names().names;
    for (auto _ : state) {
        for (const auto& name : n) {
            for (const auto& r : list) {
                if (r->name == name) {
                    benchmark::DoNotOptimize(r.get());
                    break;
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_firstMatchScan)->Unit(benchmark::kMillisecond);

// A reader's pattern: look the name up (a miss), then register it.
void BM_missThenAppend(benchmark::State& state) {
    const auto& records = names().records;
    for (auto _ : state) {
        state.PauseTiming();
        platform::core::StaticStates::resetAll();
        state.ResumeTiming();
        for (const auto& r : records) {
            benchmark::DoNotOptimize(ResourceHandler::getMetaActor(r->name).get());
            ResourceHandler::state().metaActors.push_back(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_missThenAppend);

void BM_missThenAppendUnorderedMapFloor(benchmark::State& state) {
    const auto& records = names().records;
    for (auto _ : state) {
        std::unordered_map<std::string, std::shared_ptr<MetaActor>> map;
        std::vector<std::shared_ptr<MetaActor>> list;
        for (const auto& r : records) {
            benchmark::DoNotOptimize(map.find(r->name) == map.end());
            map.emplace(r->name, r);
            list.push_back(r);
        }
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_missThenAppendUnorderedMapFloor);

}  // namespace
