// libFuzzer harness for `gamedata dump`'s reader: the game-directory reader and the source writer
// over a game directory with one file replaced by the input. The first byte picks the file (see
// kFiles), the rest are its bytes. The directory is built once per process from the content
// tests' fixture (or from $GAMEDATA_FUZZ_CONTENT) with an interface library added, and restored
// after every input.
#include "Build.h"
#include "GameReader.h"
#include "SourceWriter.h"
#include "../tests/support/TreePaths.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The selector byte modulo the count picks one; kept inputs start with its index.
const char* const kFiles[] = {
    "assets/data/game.mbs",        "assets/data/scenes.mbs",     "assets/data/resources.mbs",
    "assets/data/behaviors.mbs",   "assets/data/scene-1.mbs",    "assets/data/scene-1.scn",
    "config/game-config.json",     "config/preloadPaths.txt",    "assets/graphics/default-font.fnt",
    // Added last, so the kept inputs' selectors still pick the files they were made for.
    "assets/data/probe.xml",       "assets/data/ui-sources.json",
};
constexpr size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& p, const char* data, size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

struct Fixture {
    fs::path root, game;
    std::vector<std::string> originals;   // the bytes of each of kFiles as built

    Fixture() {
        const char* env = getenv("GAMEDATA_FUZZ_CONTENT");
        fs::path content = env ? fs::path(env) : fs::path(ORVINT_TEST_DATA_DIR) / "content/full";
        std::string dir = (fs::temp_directory_path() / "gamedata-dump-fuzz-XXXXXX").string();
        if (!mkdtemp(dir.data())) {
            std::perror("gamedata_dump_fuzz: mkdtemp");
            abort();
        }
        root = dir;
        game = root / "game";
        // The fixture has no interface library; the reader's probe source is added to a copy.
        const fs::path copy = root / "content";
        fs::copy(content, copy, fs::copy_options::recursive);
        fs::create_directories(copy / "ui");
        fs::copy_file(fs::path(ORVINT_TEST_DATA_DIR) / "ui_library/probe.toml", copy / "ui/probe.toml");
        try {
            gamedata::build(copy.string(), game.string());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "gamedata_dump_fuzz: cannot build the fixture from %s: %s\n", copy.c_str(), e.what());
            abort();
        }
        for (const char* f : kFiles) originals.push_back(readAll(game / f));
    }
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Fixture& f = fixture();
    size_t which = data[0] % kFileCount;
    fs::path file = f.game / kFiles[which];
    writeAll(file, reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        gamedata::Content c = gamedata::readGame(f.game.string());
        gamedata::writeSources(c);
    } catch (const std::exception&) {
        // A refusal is the expected outcome for most inputs; crashes, hangs and leaks are not.
    }
    writeAll(file, f.originals[which].data(), f.originals[which].size());
    return 0;
}
