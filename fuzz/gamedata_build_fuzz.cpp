// libFuzzer harness for the content build (`gamedata build`) on mutated sources: a copy of the
// maps and the isometric test games' content (TOML, with the isometric sources and free files, and
// an interface library added to the maps game) with one source file replaced by the input. The first byte picks the file (see kFiles), the rest
// are its bytes; the file is put back after every input. A refusal (SourceError or any other
// exception, the game directory left as it was) is the expected end for a bad source; a crash, a
// hang or a sanitizer report is a fault. Kept inputs live in tests/data/fuzz/gamedata_build/.
#include "Build.h"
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
    "maps/game.toml",          "maps/config.toml",       "maps/scenes.toml",      "maps/scenes/70-probe.toml",
    "maps/actortypes.toml",    "maps/behaviors.toml",    "maps/sprites.toml",     "maps/tilesets.toml",
    "maps/iso/index.toml",     "maps/iso/game.toml",     "maps/iso/tiles.toml",   "maps/iso/planes.toml",
    "maps/iso/actors.toml",    "maps/iso/sounds.toml",   "maps/iso/maps/MapA.toml", "isometric/files.toml",
    "isometric/scenes/61-lit.toml",
    // Added last, so the kept inputs' selectors still pick the files they were made for.
    "maps/ui/probe.toml",
};
constexpr std::size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& p, const char* data, std::size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

struct Fixture {
    fs::path root;
    std::vector<std::string> originals;  // the bytes of each of kFiles

    Fixture() {
        std::string dir = (fs::temp_directory_path() / "gamedata-build-fuzz-XXXXXX").string();
        if (!mkdtemp(dir.data())) {
            std::perror("gamedata_build_fuzz: mkdtemp");
            abort();
        }
        root = dir;
        fs::create_directories(root / "content");
        for (const char* game : {"maps", "isometric"}) {
            fs::copy(fs::path(ORVINT_TEST_DATA_DIR) / "content" / game, root / "content" / game, fs::copy_options::recursive);
        }
        // No test game of these has an interface library; the reader's probe source stands in.
        fs::create_directories(root / "content/maps/ui");
        fs::copy_file(fs::path(ORVINT_TEST_DATA_DIR) / "ui_library/probe.toml", root / "content/maps/ui/probe.toml");
        for (const char* f : kFiles) originals.push_back(readAll(root / "content" / f));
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
    const std::size_t which = data[0] % kFileCount;
    const fs::path file = f.root / "content" / kFiles[which];
    const std::string game = std::string(kFiles[which]).substr(0, std::string(kFiles[which]).find('/'));
    writeAll(file, reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        gamedata::build((f.root / "content" / game).string(), (f.root / "game").string());
    } catch (const std::exception&) {
        // A refused source is the expected outcome for most inputs; crashes, hangs and leaks are not.
    }
    writeAll(file, f.originals[which].data(), f.originals[which].size());
    return 0;
}
