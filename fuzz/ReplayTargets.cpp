// The fuzz targets of one replay program, chosen by its first argument (`fuzz_replay_engine
// config_fuzz DIR...`): ReplayMain.cpp replays the inputs through the chosen one. Each target's
// source is compiled with its entry points renamed to <target>_TestOneInput and
// <target>_Initialize, and the program's list of targets is the generated file
// ORVINT_REPLAY_TARGETS (fuzz/CMakeLists.txt), one ORVINT_REPLAY_TARGET(name) a line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define ORVINT_REPLAY_TARGET(name)                                            \
    extern "C" int name##_TestOneInput(const uint8_t* data, size_t size); \
    extern "C" __attribute__((weak)) int name##_Initialize(int* argc, char*** argv);
#include ORVINT_REPLAY_TARGETS
#undef ORVINT_REPLAY_TARGET

namespace {

struct Target {
    const char* name;
    int (*testOneInput)(const uint8_t*, size_t);
    int (*initialize)(int*, char***);  // null when the target defines none
};

const Target TARGETS[] = {
#define ORVINT_REPLAY_TARGET(name) {#name, name##_TestOneInput, name##_Initialize},
#include ORVINT_REPLAY_TARGETS
#undef ORVINT_REPLAY_TARGET
};

const Target* chosen = nullptr;

}  // namespace

// ReplayMain calls this first: the target's name is taken off the arguments, so the target's own
// initialisation and the replay see only the inputs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const char* name = *argc > 1 ? (*argv)[1] : "";
    for (const Target& target : TARGETS) {
        if (std::strcmp(target.name, name) == 0) chosen = &target;
    }
    if (!chosen) {
        std::fprintf(stderr, "replay: '%s' is not a target of this program; name one of:", name);
        for (const Target& target : TARGETS) std::fprintf(stderr, " %s", target.name);
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    (*argv)[1] = (*argv)[0];
    ++*argv;
    --*argc;
    return chosen->initialize ? chosen->initialize(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return chosen->testOneInput(data, size); }
