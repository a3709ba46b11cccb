// Start-up: the game run headless for one frame and for two, and its own `--version` (the
// dynamic loader and the static initialisers, with no SDL), each beside a program that only
// starts and stops SDL (startup_bare_sdl, the floor). Each iteration is one process, started and
// waited for.
//
// The floor's own time moves by half between sittings on a shared machine, and a ratio of two
// figures taken minutes apart moves with it. So each of the game's cases runs the floor too, in
// the same iteration, their order swapped every iteration, and reports the ratio of the two
// medians (`x_bare`, and `x_bare_cpu` for the user and system time): both met the same load. The
// time reported is the game's own mean wall time (the floor's runs are left out of it); `game_ms`
// is its median, `bare_ms` the floor's median beside it, `child_cpu_ms` the game's median CPU
// time, `libraries` the shared objects it maps.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "../tests/support/TreePaths.h"

extern char** environ;

namespace {

// Pairs of runs in one repetition: enough that the medians of two sittings minutes apart agree to
// a few per cent on a loaded machine.
constexpr int PAIRS = 41;

struct Run {
    int status = -1;  // the exit status, or -1 when it cannot start
    double wallMs = 0;
    double cpuMs = 0;  // user and system time of the process
};

// Runs the program with its output to /dev/null, timed from the spawn to the end of its wait.
Run run(const std::vector<std::string>& argv, const char* cwd) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (cwd) posix_spawn_file_actions_addchdir_np(&actions, cwd);
    Run result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return result;
    result.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    result.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The shared objects the loader maps for the program, counted from its trace mode (what ldd does).
int librariesOf(const std::string& program) {
    std::string command = "LD_TRACE_LOADED_OBJECTS=1 '" + program + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    int lines = 0;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, out)) {
        if (std::string(buffer).find(".so") != std::string::npos) ++lines;
    }
    pclose(out);
    return lines;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    return values[mid];
}

// ORVINT_STARTUP_BIN_DIR names another folder holding orvint and startup_bare_sdl (a copy of an
// earlier build), so that two builds are measured by the same benchmark, one after the other.
std::string binDir() {
    const char* other = std::getenv("ORVINT_STARTUP_BIN_DIR");
    return other && *other ? other : ORVINT_BIN_DIR;
}
const std::string BIN = binDir();
const std::vector<std::string> BARE{BIN + "/startup_bare_sdl"};

// A first run of each warms the page cache and says whether the program runs at all.
bool startsCleanly(benchmark::State& state, const std::vector<std::string>& argv, const char* cwd) {
    if (run(argv, cwd).status == 0) return true;
    state.SkipWithError((argv[0] + " failed; build the game (make build) first").c_str());
    return false;
}

void BM_BareSdl(benchmark::State& state) {
    if (!startsCleanly(state, BARE, nullptr)) return;
    std::vector<double> cpu;
    for (auto _ : state) {
        const Run bare = run(BARE, nullptr);
        state.SetIterationTime(bare.wallMs / 1e3);
        cpu.push_back(bare.cpuMs);
    }
    state.counters["child_cpu_ms"] = median(cpu);
    state.counters["libraries"] = librariesOf(BARE[0]);
}

// The game's run and the floor's in every iteration, the one that goes first swapped each time,
// so that neither always meets the other's after-effects (a warm cache, a freed processor).
void measureBesideBare(benchmark::State& state, const std::vector<std::string>& argv, const char* cwd) {
    if (!startsCleanly(state, BARE, nullptr) || !startsCleanly(state, argv, cwd)) return;
    std::vector<double> wall, cpu, bareWall, bareCpu;
    bool gameFirst = false;
    for (auto _ : state) {
        Run game, bare;
        if (gameFirst) {
            game = run(argv, cwd);
            bare = run(BARE, nullptr);
        } else {
            bare = run(BARE, nullptr);
            game = run(argv, cwd);
        }
        gameFirst = !gameFirst;
        if (game.status != 0 || bare.status != 0) {
            state.SkipWithError((argv[0] + " or the bare SDL program failed during the run").c_str());
            break;
        }
        state.SetIterationTime(game.wallMs / 1e3);
        wall.push_back(game.wallMs);
        cpu.push_back(game.cpuMs);
        bareWall.push_back(bare.wallMs);
        bareCpu.push_back(bare.cpuMs);
    }
    if (wall.empty()) return;
    state.counters["child_cpu_ms"] = median(cpu);
    state.counters["game_ms"] = median(wall);
    state.counters["bare_ms"] = median(bareWall);
    state.counters["x_bare"] = median(wall) / median(bareWall);
    state.counters["x_bare_cpu"] = median(cpu) / median(bareCpu);
    state.counters["libraries"] = librariesOf(argv[0]);
}

void BM_OrvintVersion(benchmark::State& state) { measureBesideBare(state, {BIN + "/orvint", "--version"}, nullptr); }
void BM_OrvintHeadlessOneFrame(benchmark::State& state) {
    measureBesideBare(state, {BIN + "/orvint", "--headless", "--frames", "1"}, ORVINT_GAME_DIR);
}
void BM_OrvintHeadlessTwoFrames(benchmark::State& state) {
    measureBesideBare(state, {BIN + "/orvint", "--headless", "--frames", "2"}, ORVINT_GAME_DIR);
}

}  // namespace

BENCHMARK(BM_BareSdl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(PAIRS);
BENCHMARK(BM_OrvintVersion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(PAIRS);
BENCHMARK(BM_OrvintHeadlessOneFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(PAIRS);
BENCHMARK(BM_OrvintHeadlessTwoFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(PAIRS);
