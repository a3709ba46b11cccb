// Start-up: the game run headless for one frame and for two, beside a program that only starts
// and stops SDL (startup_bare_sdl, the floor) and the game's own `--version` (the dynamic loader
// and the static initialisers, with no SDL). Each iteration is one process, started and waited
// for. Counters: `child_cpu_ms`, the process's own user and system time (steadier than the wall
// time on a busy machine), and `libraries`, the shared objects it maps.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program with its output to /dev/null and adds its CPU time to `cpuMs`; the exit
// status, or -1 when it cannot start.
int run(const std::vector<std::string>& argv, const char* cwd, double& cpuMs) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (cwd) posix_spawn_file_actions_addchdir_np(&actions, cwd);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    cpuMs += ms(usage.ru_utime) + ms(usage.ru_stime);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

void measure(benchmark::State& state, const std::vector<std::string>& argv, const char* cwd) {
    double cpuMs = 0;
    if (run(argv, cwd, cpuMs) != 0) {
        state.SkipWithError((argv[0] + " failed; build the game (make build) first").c_str());
        return;
    }
    cpuMs = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(argv, cwd, cpuMs));
    }
    state.counters["child_cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["libraries"] = librariesOf(argv[0]);
}

// ORVINT_STARTUP_BIN_DIR names another folder holding orvint and startup_bare_sdl (a copy of an
// earlier build), so that two builds are measured by the same benchmark, one after the other.
std::string binDir() {
    const char* other = std::getenv("ORVINT_STARTUP_BIN_DIR");
    return other && *other ? other : ORVINT_BIN_DIR;
}
const std::string BIN = binDir();

void BM_BareSdl(benchmark::State& state) { measure(state, {BIN + "/startup_bare_sdl"}, nullptr); }
void BM_OrvintVersion(benchmark::State& state) { measure(state, {BIN + "/orvint", "--version"}, nullptr); }
void BM_OrvintHeadlessOneFrame(benchmark::State& state) {
    measure(state, {BIN + "/orvint", "--headless", "--frames", "1"}, ORVINT_GAME_DIR);
}
void BM_OrvintHeadlessTwoFrames(benchmark::State& state) {
    measure(state, {BIN + "/orvint", "--headless", "--frames", "2"}, ORVINT_GAME_DIR);
}

}  // namespace

BENCHMARK(BM_BareSdl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OrvintVersion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OrvintHeadlessOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OrvintHeadlessTwoFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
