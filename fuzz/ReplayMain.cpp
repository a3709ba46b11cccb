// The main of a fuzz target's replay test: runs the target's LLVMFuzzerTestOneInput once over each
// file in the folders (or files) it is given, so that the kept inputs run in every test build
// without libFuzzer. A missing or empty folder replays nothing and passes; a fault is the
// sanitizer's report or an escaped exception, after the name of the input that caused it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional in a target, as in libFuzzer.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsIn(const fs::path& where) {
    std::vector<fs::path> inputs;
    std::error_code ec;
    if (fs::is_regular_file(where, ec)) {
        inputs.push_back(where);
    } else if (fs::is_directory(where, ec)) {
        for (const auto& entry : fs::directory_iterator(where, ec)) {
            // Hidden files (.gitkeep) keep a folder in git; they are not inputs.
            if (entry.is_regular_file(ec) && entry.path().filename().string().front() != '.') {
                inputs.push_back(entry.path());
            }
        }
        std::sort(inputs.begin(), inputs.end());
    }
    return inputs;
}

bool replay(const fs::path& input) {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", input.c_str());
        return false;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Named first, so that a sanitizer report that ends the process follows its input's name.
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", input.c_str(), bytes.size());
    std::fflush(stderr);
    try {
        // An empty vector's data() may be null; libFuzzer passes a valid pointer for size 0.
        static const uint8_t none = 0;
        LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "replay: %s: the target let an exception escape: %s\n", input.c_str(), e.what());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const auto inputs = inputsIn(argv[i]);
        if (inputs.empty()) std::printf("replay: no kept input in %s\n", argv[i]);
        for (const auto& input : inputs) {
            ++replayed;
            if (!replay(input)) ++failed;
        }
    }
    std::printf("replay: %d input(s), %d failed\n", replayed, failed);
    return failed == 0 ? 0 : 1;
}
