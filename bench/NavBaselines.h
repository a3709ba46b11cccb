// The baselines the path-search benchmarks set beside the project's searches: a textbook A* whose
// working values sit in flat arrays indexed by node number (reset by a stamp, not by a walk), run
// over the project's own nodes or over a compact copy of the graph, and Boost Graph's
// `astar_search` over that copy, stopped at the goal. Each benchmark checks in its set-up that they
// return the path costs of the search they stand beside (`CostCheck`), and times each search
// against them in turns for the ratio (`Sitting`).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#ifdef ORVINT_HAVE_BOOST_GRAPH
#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/property_map/property_map.hpp>
#endif

namespace navbase {

// A graph as arrays: node n's edges are [first[n], first[n + 1]), in the order of its connection
// list, each an int target and a cost. Nodes are numbered by the benchmark (holes allowed).
struct CompactGraph {
    std::vector<std::uint32_t> first{0};
    std::vector<std::int32_t> target;
    std::vector<double> cost;

    std::size_t nodes() const { return first.size() - 1; }
    void addEdge(std::int32_t to, double c) {
        target.push_back(to);
        cost.push_back(c);
    }
    void endNode() { first.push_back(std::uint32_t(target.size())); }
    template <class F>
    void edges(std::int32_t n, F&& f) const {
        for (std::uint32_t e = first[std::size_t(n)], end = first[std::size_t(n) + 1]; e < end; ++e) f(target[e], cost[e]);
    }
};

struct SearchResult {
    double cost = -1;  // -1: no path
    std::size_t cells = 0;
    std::size_t expansions = 0;
};

// The textbook A*: a binary heap with lazy deletion, a closed flag, g and the parent in arrays by
// node number. Ties of f go to the node found first, so that on an estimate that can overshoot
// (where the order decides the path) it expands what the project's searches expand.
class FlatAStar {
public:
    explicit FlatAStar(std::size_t nodes) : g(nodes), parent(nodes), order(nodes), stamp(nodes, 0), closed(nodes) {}

    // `edges(n, f)` calls f(target, cost) for each edge of n (target -1: none); `h(n)` is the
    // estimate to the goal. A goal of -1 is never reached: the search runs dry.
    template <class Edges, class Estimate>
    SearchResult run(std::int32_t start, std::int32_t goal, Edges&& edges, Estimate&& h) {
        SearchResult out;
        if (start < 0) return out;
        ++now;
        heap.clear();
        std::uint32_t found = 0;
        auto enter = [&](std::int32_t n, double cost, std::int32_t from) {
            const auto i = std::size_t(n);
            if (stamp[i] != now) {
                stamp[i] = now;
                closed[i] = 0;
                order[i] = found++;
            }
            g[i] = cost;
            parent[i] = from;
            heap.push_back({cost + h(n), order[i], n});
            std::push_heap(heap.begin(), heap.end(), later);
        };
        enter(start, 0, -1);
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), later);
            const std::int32_t cur = heap.back().node;
            heap.pop_back();
            if (closed[std::size_t(cur)]) continue;
            if (cur == goal) {
                out.cost = g[std::size_t(cur)];
                for (std::int32_t n = cur; n >= 0; n = parent[std::size_t(n)]) ++out.cells;
                return out;
            }
            closed[std::size_t(cur)] = 1;
            ++out.expansions;
            const double base = g[std::size_t(cur)];
            edges(cur, [&](std::int32_t to, double cost) {
                if (to < 0) return;
                const auto i = std::size_t(to);
                const bool seen = stamp[i] == now;
                if (seen && closed[i]) return;
                const double t = base + cost;
                if (std::isnan(t) || (seen && t >= g[i])) return;
                enter(to, t, cur);
            });
        }
        return out;
    }

private:
    struct Open {
        double f;
        std::uint32_t order;
        std::int32_t node;
    };
    static bool later(const Open& a, const Open& b) { return a.f > b.f || (a.f == b.f && a.order > b.order); }

    std::vector<double> g;
    std::vector<std::int32_t> parent;
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> stamp;
    std::vector<char> closed;
    std::vector<Open> heap;
    std::uint32_t now = 0;
};

#ifdef ORVINT_HAVE_BOOST_GRAPH
// Boost Graph's astar_search on a compressed-sparse-row copy, its maps in vectors made once; the
// goal's examination ends the search by the found-goal exception.
class BoostAStar {
public:
    static constexpr bool available = true;

    explicit BoostAStar(const CompactGraph& from) {
        std::vector<std::pair<std::size_t, std::size_t>> list;
        std::vector<Weight> weights;
        for (std::size_t n = 0; n < from.nodes(); ++n)
            from.edges(std::int32_t(n), [&](std::int32_t to, double cost) {
                if (to < 0 || std::isnan(cost)) return;
                list.emplace_back(n, std::size_t(to));
                weights.push_back({cost});
            });
        graph = Graph(boost::edges_are_sorted, list.begin(), list.end(), weights.begin(), from.nodes());
        distance.resize(from.nodes());
        rank.resize(from.nodes());
        pred.resize(from.nodes());
        color.resize(from.nodes());
    }

    // The cost to the goal (-1 without a path); `h(n)` estimates from node n. A goal of -1 is
    // never reached.
    template <class Estimate>
    double run(std::int32_t start, std::int32_t goal, const Estimate& h) {
        if (start < 0) return -1;
        const auto index = boost::get(boost::vertex_index, graph);
        try {
            boost::astar_search(graph, Vertex(start), Heuristic<Estimate>(h),
                                boost::weight_map(boost::get(&Weight::w, graph))
                                    .distance_map(boost::make_iterator_property_map(distance.begin(), index))
                                    .rank_map(boost::make_iterator_property_map(rank.begin(), index))
                                    .predecessor_map(boost::make_iterator_property_map(pred.begin(), index))
                                    .color_map(boost::make_iterator_property_map(color.begin(), index))
                                    .visitor(StopAt{goal < 0 ? Vertex(-1) : Vertex(goal)}));
        } catch (const Found&) {
            return distance[std::size_t(goal)];
        }
        return -1;
    }

private:
    struct Weight {
        double w;
    };
    using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Weight>;
    using Vertex = boost::graph_traits<Graph>::vertex_descriptor;
    struct Found {};
    struct StopAt : boost::default_astar_visitor {
        Vertex goal;
        explicit StopAt(Vertex goal) : goal(goal) {}
        void examine_vertex(Vertex u, const Graph&) const {
            if (u == goal) throw Found{};
        }
    };
    template <class Estimate>
    struct Heuristic : boost::astar_heuristic<Graph, double> {
        const Estimate* h;
        explicit Heuristic(const Estimate& h) : h(&h) {}
        double operator()(Vertex v) const { return (*h)(std::int32_t(v)); }
    };

    Graph graph;
    std::vector<double> distance, rank;
    std::vector<Vertex> pred;
    std::vector<boost::default_color_type> color;
};
#else
// Without Boost Graph's headers the benchmarks leave its baseline out.
class BoostAStar {
public:
    static constexpr bool available = false;
    explicit BoostAStar(const CompactGraph&) {}
    template <class Estimate>
    double run(std::int32_t, std::int32_t, const Estimate&) {
        return -1;
    }
};
#endif

// Set-up check of the baselines against the project's search, pair by pair. A textbook that
// expands in the project's order must give its cost on every pair, or the run stops; Boost's
// search (which reopens closed nodes) and the exact cost may differ where the estimate
// overshoots, and the summary says on how many pairs.
class CostCheck {
public:
    // Every pair in an optimised build; every eighth in an unoptimised one, whose only run is the
    // test suite's brief pass, which keeps the set-ups working within its time.
#ifdef NDEBUG
    static constexpr std::size_t STRIDE = 1;
#else
    static constexpr std::size_t STRIDE = 8;
#endif

    explicit CostCheck(std::string what) : what(std::move(what)) {}

    static bool same(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); }

    // ours: the project's cost; textbooks: the flat ones; boost: Boost's (ignored when absent);
    // exact: the cheapest cost (Dijkstra), -1 for none.
    void pair(std::size_t index, double ours, std::initializer_list<double> textbooks, double boost, double exact) {
        ++pairs;
        for (double t : textbooks) {
            if (!same(t, ours)) {
                std::fprintf(stderr, "%s: pair %zu: the project's search costs %.15g, a flat textbook %.15g\n",
                             what.c_str(), index, ours, t);
                std::exit(1);
            }
        }
        if (BoostAStar::available && !same(boost, ours)) ++boostDiffers;
        if (!same(exact, ours)) {
            ++oursInexact;
            if ((ours < 0) != (exact < 0)) {
                std::fprintf(stderr, "%s: pair %zu: the project's search costs %.15g, the exact answer %.15g\n",
                             what.c_str(), index, ours, exact);
                std::exit(1);
            }
        }
        if (BoostAStar::available && !same(exact, boost)) ++boostInexact;
    }

    void print() const {
        std::fprintf(stderr, "%s: %zu pairs checked%s; the flat textbooks give the project's cost on every one",
                     what.c_str(), pairs, STRIDE > 1 ? " (every eighth)" : "");
        if (BoostAStar::available)
            std::fprintf(stderr, "; Boost's astar_search differs on %zu (dearer than exact on %zu)", boostDiffers,
                         boostInexact);
        else
            std::fprintf(stderr, "; Boost Graph's headers were not found: no Boost baseline");
        std::fprintf(stderr, "; the project's search is dearer than the exact cost on %zu%s\n", oursInexact,
                     oursInexact ? " (its estimate overshoots and a closed node is never reopened)" : "");
    }

private:
    std::string what;
    std::size_t pairs = 0, boostDiffers = 0, boostInexact = 0, oursInexact = 0;
};

// A search and its baselines timed in turns on one set of pairs, for their ratio. Timed one
// benchmark after the other, a search and its baseline ran seconds to minutes apart, and on a
// shared virtual machine the host's steal and the neighbours' load move every figure by a third
// from one minute to the next. Here each round runs every contender's whole pass once, in a seeded
// order drawn afresh each round, after a first round that warms them all. A fixed rotation would
// set each contender always after the same one, and one that follows a pass over the same data (the
// search, then the search with its fields read) runs warm: drawn, each follows each in turn, and
// none follows itself. A pass is timed in the thread's own processor time, which leaves out what
// the host and the other processes take. A search's ratio (`x_fastest`) is the median over the
// rounds of its pass over the fastest baseline's pass of the same round; each contender's median
// pass is given in milliseconds beside it.
class Sitting {
public:
    // One round per iteration of the benchmark, each pass over every STRIDE-th pair; an
    // unoptimised build's only run is the test suite's brief pass, which one round over a few
    // pairs keeps working.
#ifdef NDEBUG
    static constexpr int ROUNDS = 15;
    static constexpr std::size_t STRIDE = 1;
#else
    static constexpr int ROUNDS = 1;
    static constexpr std::size_t STRIDE = 64;
#endif

    // `key` names the contender's counters (`<key>_ms`, and a search's `x_fastest_<key>`; the first
    // search's ratio is `x_fastest`).
    void search(std::string key, std::function<void()> pass) { add(std::move(key), std::move(pass), true); }
    void baseline(std::string key, std::function<void()> pass) { add(std::move(key), std::move(pass), false); }

    // The two fastest baselines every search stands beside: the textbook over a compact copy, and
    // Boost's where its headers were found. `b` and `chosen` outlive the sitting's run.
    template <class Bench, class Pairs>
    void fastestBaselines(Bench& b, const Pairs& chosen) {
        baseline("compact", [&b, &chosen] {
            for (const auto& p : chosen) benchmark::DoNotOptimize(b.overCompact(p));
        });
        if (BoostAStar::available)
            baseline("boost", [&b, &chosen] {
                for (const auto& p : chosen) benchmark::DoNotOptimize(b.overBoost(p));
            });
    }

    // The pairs a pass takes.
    template <class P>
    static std::vector<P> every(const std::vector<P>& pairs) {
        std::vector<P> out;
        for (std::size_t i = 0; i < pairs.size(); i += STRIDE) out.push_back(pairs[i]);
        return out;
    }

    void run(benchmark::State& state) {
        if (ROUNDS > 1)
            for (auto& c : contenders) c.pass();
        std::size_t round = 0;
        std::vector<std::size_t> order(contenders.size());
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::mt19937 draw(36);
        for (auto _ : state) {
            const std::size_t last = order.back();
            std::shuffle(order.begin(), order.end(), draw);
            if (order.size() > 1 && order.front() == last) std::swap(order.front(), order.back());
            for (std::size_t k : order) {
                Contender& c = contenders[k];
                const double begin = threadSeconds();
                c.pass();
                c.seconds.push_back(threadSeconds() - begin);
            }
            state.SetIterationTime(contenders.front().seconds.back());
            ++round;
        }
        std::vector<double> best(round, HUGE_VAL);
        bool baselines = false;
        for (auto& c : contenders) {
            if (c.search) continue;
            baselines = true;
            for (std::size_t r = 0; r < round; ++r) best[r] = std::min(best[r], c.seconds[r]);
        }
        bool first = true;
        for (auto& c : contenders) {
            state.counters[c.key + "_ms"] = median(c.seconds) * 1e3;
            if (!c.search || !baselines) continue;
            std::vector<double> ratio(round);
            for (std::size_t r = 0; r < round; ++r) ratio[r] = c.seconds[r] / best[r];
            state.counters[first ? std::string("x_fastest") : "x_fastest_" + c.key] = median(ratio);
            first = false;
        }
    }

private:
    struct Contender {
        std::string key;
        std::function<void()> pass;
        bool search = false;
        std::vector<double> seconds;
    };

    void add(std::string key, std::function<void()> pass, bool search) {
        // Searches first: the benchmark's own time is the first search's pass.
        Contender c{std::move(key), std::move(pass), search, {}};
        if (search) {
            auto at = std::find_if(contenders.begin(), contenders.end(), [](const Contender& o) { return !o.search; });
            contenders.insert(at, std::move(c));
        } else {
            contenders.push_back(std::move(c));
        }
    }
    static double threadSeconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    static double median(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        const std::size_t h = v.size() / 2;
        return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
    }

    std::vector<Contender> contenders;
};

}  // namespace navbase
