// The two depth sorts of the sector road. LayerDrawStack.sortActorsByStack over 20 actors whose
// screen boxes all overlap: one pass over the 190 pairs, once with the actors already in order (a
// frame in which something moved a little) and once with every depth negated each iteration, so
// that the pass must reverse the display order by swaps. The wall-entry sort of
// SectorDrawStack.update (walls flagged, the entries ranked in a shuffled order that alternates
// each iteration), with the image re-order it is followed by, and the sort alone through a stack
// whose entries are listed on no layer (their images have no parent to move in). Beside them,
// std::sort of the same keys copied into an array, and std::stable_sort of the entries by a
// comparator that reads each entry's rank.
#include "../tests/isometric/render/DrawStackFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

using isotest::DrawStackWorld;

namespace {

constexpr int ACTORS = 20;

// 20 actors on one layer, boxes of 40 x 40 a pixel apart, depths rising with their place.
struct Crowd {
    Crowd() {
        for (int i = 0; i < ACTORS; ++i) {
            auto a = w.actor(i, 0, 0, i, i, 40, 40);
            w.layer(0)->addActor(DrawStackWorld::entryOf(a));
            records.push_back(DrawStackWorld::vactorOf(a));
        }
    }
    void negate() {
        for (auto& v : records) v->gx = -v->gx;
    }
    DrawStackWorld w{0};
    std::vector<std::shared_ptr<VActor>> records;
};

void BM_SortActorsInOrder(benchmark::State& state) {
    Crowd c;
    auto layer = c.w.layer(0);
    for (auto _ : state) {
        layer->sortActorsByStack();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ACTORS * (ACTORS - 1) / 2);
}
BENCHMARK(BM_SortActorsInOrder);

void BM_SortActorsReversing(benchmark::State& state) {
    Crowd c;
    auto layer = c.w.layer(0);
    for (auto _ : state) {
        c.negate();
        layer->sortActorsByStack();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ACTORS * (ACTORS - 1) / 2);
}
BENCHMARK(BM_SortActorsReversing);

// The same 20 depth keys, copied and sorted; negated each iteration as above.
void BM_StdSortActorKeys(benchmark::State& state) {
    Crowd c;
    std::vector<double> keys(ACTORS);
    for (auto _ : state) {
        c.negate();
        for (int i = 0; i < ACTORS; ++i) {
            const auto& v = *c.records[std::size_t(i)];
            keys[std::size_t(i)] = (v.gx + v.gy) + v.gz;
        }
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * ACTORS * (ACTORS - 1) / 2);
}
BENCHMARK(BM_StdSortActorKeys);

// n wall entries on one layer whose ranks follow one of two shuffles of 0..n/2 - 1 (every rank
// twice, as the faces of one wall share it), the shuffle alternating each iteration.
struct Walls {
    explicit Walls(int n, bool images) {
        std::mt19937 random(7);
        for (auto& order : orders) {
            order.resize(std::size_t(n));
            for (int i = 0; i < n; ++i) order[std::size_t(i)] = i / 2;
            std::shuffle(order.begin(), order.end(), random);
        }
        for (int i = 0; i < n; ++i) {
            auto f = w.face(0, 0, i, 0, 1, 1);
            if (images) {
                w.stack->pushWallWrapper(DrawStackWorld::wallEntry(f));
            } else {
                w.stack->wallWrappers.push_back(DrawStackWorld::wallEntry(f));  // listed, on no layer
            }
            walls.push_back(DrawStackWorld::wallOf(f));
        }
        VCamera::state().currentSector = w.sector;
        w.stack->update();  // the walls drawn once and the actor flag spent: only the sort remains
    }
    ~Walls() { VCamera::state().currentSector = nullptr; }
    // Ranks by the next shuffle, given to the walls in the order they were made.
    void rerank() {
        const auto& order = orders[flip ^= 1];
        for (std::size_t k = 0; k < walls.size(); ++k) walls[k]->drawStackPosition = order[k];
    }
    DrawStackWorld w{0};
    std::vector<int> orders[2];
    std::vector<std::shared_ptr<Wall>> walls;
    int flip = 0;
};

void BM_WallSortInUpdate(benchmark::State& state) {
    Walls ws(int(state.range(0)), true);
    for (auto _ : state) {
        ws.rerank();
        ws.w.stack->sortWallsFlag();
        ws.w.stack->update();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WallSortInUpdate)->Arg(64)->Arg(512);

void BM_WallSortInUpdateNoImages(benchmark::State& state) {
    Walls ws(int(state.range(0)), false);
    for (auto _ : state) {
        ws.rerank();
        ws.w.stack->sortWallsFlag();
        ws.w.stack->update();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WallSortInUpdateNoImages)->Arg(64)->Arg(512);

void BM_StdSortWallKeys(benchmark::State& state) {
    Walls ws(int(state.range(0)), false);
    std::vector<int> keys(ws.walls.size());
    for (auto _ : state) {
        ws.rerank();
        for (std::size_t k = 0; k < keys.size(); ++k) keys[k] = ws.walls[k]->drawStackPosition;
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdSortWallKeys)->Arg(64)->Arg(512);

void BM_StdStableSortWallEntries(benchmark::State& state) {
    Walls ws(int(state.range(0)), false);
    auto entries = ws.w.stack->wallWrappers;
    auto rank = [](const std::shared_ptr<DrawStackWrapper>& e) {
        return e->wall.lock()->wall.lock()->drawStackPosition;
    };
    for (auto _ : state) {
        ws.rerank();
        std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdStableSortWallEntries)->Arg(64)->Arg(512);

}  // namespace
