// The smoke program's main and registration: ORVINT_BENCH_SMOKE=<file> runs that benchmark file's
// benchmarks alone, as the file's own program would; unset, every file's run. Two files may name
// a benchmark alike (each has its own memcpy floor), so the choice is by file, not by a filter.
#include "SmokeRegister.h"

// The allocation hooks, once for the program: the files that count allocations define them in
// their own programs.
#define ORVINT_ALLOC_COUNTER_DEFINE
#include "../../tests/support/AllocCounter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const char* chosenFile() {
    static const char* const chosen = [] {
        const char* value = std::getenv("ORVINT_BENCH_SMOKE");
        return value && *value ? value : nullptr;
    }();
    return chosen;
}

// Function statics: the wrappers register from their units' static initialisers, in any order.
std::set<std::string>& files() {
    static std::set<std::string> seen;
    return seen;
}

std::vector<std::unique_ptr<benchmark::internal::Benchmark>>& held() {
    static std::vector<std::unique_ptr<benchmark::internal::Benchmark>> unregistered;
    return unregistered;
}

}  // namespace

benchmark::internal::Benchmark* benchmark::internal::OrvintSmokeRegister(Benchmark* b, const char* file) {
    files().insert(file);
    const char* chosen = chosenFile();
    if (chosen == nullptr || std::strcmp(chosen, file) == 0) {
        return RegisterBenchmarkInternal(b);
    }
    held().emplace_back(b);
    return b;
}

int main(int argc, char** argv) {
    if (const char* chosen = chosenFile(); chosen != nullptr && files().count(chosen) == 0) {
        std::string known;
        for (const std::string& file : files()) {
            known += (known.empty() ? "" : ", ") + file;
        }
        std::fprintf(stderr, "bench_smoke: ORVINT_BENCH_SMOKE names \"%s\", which is none of its files (%s)\n",
                     chosen, known.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
