// Costs of the scripting world's values and of access by name, each beside the direct C++ call
// or copy that bounds it.
#include "platform/core/ClassBuilder.h"
#include "platform/core/Dynamic.h"

#include <benchmark/benchmark.h>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace benchcore {
class Mover : public platform::core::Object {
public:
    double x = 0;
    // The sum stays in `x` as a double and only the returned value is cut toward zero: from x =
    // 2.5, step(1) leaves 3.5 and returns 3.
    int step(int by) { return static_cast<int>(x += by); }
};
}  // namespace benchcore

// The strings given here are the keys that CallByName and FieldByName pass, so a name changed here
// must change there too.
ORVINT_REGISTER_CLASS(benchcore::Mover, "bench.Mover", platform::core::Object) {
    c.field("x", &benchcore::Mover::x).method("step", &benchcore::Mover::step);
}

namespace {

// The bound for CallByName: the body of `step` is visible here, so the compiler may inline it.
void DirectCall(benchmark::State& state) {
    auto m = std::make_shared<benchcore::Mover>();
    for (auto _ : state) benchmark::DoNotOptimize(m->step(1));
}
BENCHMARK(DirectCall);

void CallByName(benchmark::State& state) {
    Dynamic m(std::make_shared<benchcore::Mover>());
    // Built once before the loop, so the figure leaves out making the argument list.
    DynamicArray args{Dynamic(1)};
    for (auto _ : state) benchmark::DoNotOptimize(callMember(m, "step", args));
}
BENCHMARK(CallByName);

void FieldByName(benchmark::State& state) {
    Dynamic m(std::make_shared<benchcore::Mover>());
    for (auto _ : state) {
        // Each iteration is one write plus one read, so the figure covers the pair.
        setMember(m, "x", Dynamic(2.5));
        benchmark::DoNotOptimize(getMember(m, "x"));
    }
}
BENCHMARK(FieldByName);

void CopyScalarDynamic(benchmark::State& state) {
    Dynamic d(42);
    for (auto _ : state) {
        Dynamic copy = d;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(CopyScalarDynamic);

void DeepCopyList(benchmark::State& state) {
    DynamicArray items;
    // Even indices become one-entry maps and odd ones plain numbers, 50 of each: {"k": 0}, 1,
    // {"k": 2}, 3.
    for (int i = 0; i < 100; ++i) items.push_back(i % 2 ? Dynamic(i) : Dynamic::map({{"k", i}}));
    Dynamic list = Dynamic::array(std::move(items));
    for (auto _ : state) benchmark::DoNotOptimize(list.deepCopy());
}
BENCHMARK(DeepCopyList);

// The bound for DeepCopyList: the same 100 elements, but flat ints in a single block.
void CopyVectorOfInts(benchmark::State& state) {
    std::vector<int> items(100, 7);
    for (auto _ : state) {
        std::vector<int> copy = items;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(CopyVectorOfInts);

void AsNumberOfText(benchmark::State& state) {
    Dynamic d("123.5px");
    for (auto _ : state) benchmark::DoNotOptimize(d.asNumber());
}
BENCHMARK(AsNumberOfText);

}  // namespace
