// A brain's task queue put in priority order: AITask.sortByPriority on seeded queues of 4, 16 and
// 64 tasks rich in ties (scores from a few priorities, some tasks still waiting), each sort from the
// queue's order before it, beside "baseline": std::stable_sort of the same scores, descending, over
// the queue reversed (the sort's rule for equal scores). Set-up checks that both give the same
// order for every queue. The AITask figure includes calling each task's scoring function once.
#include "isometric/character/AIHandler.h"
#include "isometric/character/AITask.h"
#include "platform/core/Dynamic.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int QUEUES = 64;  // different queues of each length, walked in turn

struct Queues {
    std::shared_ptr<AIHandler> brain;  // none: sorting asks nothing of the owner
    std::vector<std::vector<std::shared_ptr<AITask>>> tasks;
    std::vector<std::vector<double>> scores;  // the same queues as plain scores
};

Queues make(int n) {
    static const double PRIORITIES[] = {0, 10, 50, 100, 200, 1000};
    std::mt19937 rng(37u + unsigned(n));
    Queues q;
    for (int k = 0; k < QUEUES; ++k) {
        std::vector<std::shared_ptr<AITask>> tasks;
        std::vector<double> scores;
        for (int i = 0; i < n; ++i) {
            const double p = PRIORITIES[rng() % std::size(PRIORITIES)];
            const int delay = rng() % 4 == 0 ? 5 : 0;
            auto t = std::make_shared<AITask>(q.brain, "t", delay, AIHandler::priorityFunction(std::int32_t(p)),
                                              platform::core::Dynamic(), platform::core::Dynamic(),
                                              platform::core::Dynamic());
            scores.push_back(t->scorePriority());
            tasks.push_back(std::move(t));
        }
        q.tasks.push_back(std::move(tasks));
        q.scores.push_back(std::move(scores));
    }
    return q;
}

// Descending, ties in the reverse of their order before: a stable sort of the reversed queue.
std::vector<std::pair<double, int>> textbook(const std::vector<double>& scores) {
    std::vector<std::pair<double, int>> keyed;
    for (int i = int(scores.size()) - 1; i >= 0; --i) keyed.emplace_back(scores[std::size_t(i)], i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return keyed;
}

void check(const Queues& q) {
    for (std::size_t k = 0; k < q.tasks.size(); ++k) {
        auto sorted = q.tasks[k];
        AITask::sortByPriority(sorted);
        const auto expected = textbook(q.scores[k]);
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (sorted[i] != q.tasks[k][std::size_t(expected[i].second)]) {
                std::fprintf(stderr, "char_ai_task_sort: queue %zu of %zu differs at %zu\n", k, sorted.size(), i);
                std::exit(1);
            }
        }
    }
}

void BM_SortByPriority(benchmark::State& state) {
    const Queues q = make(int(state.range(0)));
    check(q);
    std::vector<std::shared_ptr<AITask>> queue;
    queue.reserve(std::size_t(state.range(0)));
    std::size_t k = 0;
    for (auto _ : state) {
        queue.assign(q.tasks[k].begin(), q.tasks[k].end());
        AITask::sortByPriority(queue);
        benchmark::DoNotOptimize(queue.data());
        k = (k + 1) % q.tasks.size();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
}

void BM_StableSortBaseline(benchmark::State& state) {
    const Queues q = make(int(state.range(0)));
    std::vector<std::pair<double, int>> keyed;
    keyed.reserve(std::size_t(state.range(0)));
    std::size_t k = 0;
    for (auto _ : state) {
        const auto& scores = q.scores[k];
        keyed.clear();
        for (int i = int(scores.size()) - 1; i >= 0; --i) keyed.emplace_back(scores[std::size_t(i)], i);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        benchmark::DoNotOptimize(keyed.data());
        k = (k + 1) % q.scores.size();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(BM_SortByPriority)->Name("AITask.sortByPriority")->Arg(4)->Arg(16)->Arg(64);
BENCHMARK(BM_StableSortBaseline)->Name("baseline")->Arg(4)->Arg(16)->Arg(64);

}  // namespace
