// libFuzzer harness for the content build's recipe files in a game directory, as `gamedata dump`
// reads them: "assets/data/files.json" (the free-standing files and the recipes of the drawn
// ones) of the isometric test game and "assets/data/iso-sources.json" (the isometric sources) of
// the maps test game. The first byte picks the file, the rest are its bytes; the games are built
// once per process from the content tests' fixtures and the file is put back after every input.
// A refusal is the expected end for a bad file; a crash, a hang or a sanitizer report is a fault.
// Kept inputs live in tests/data/fuzz/gamedata_recipes/.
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

struct Target {
    const char* game;
    const char* file;
};
// The selector byte modulo the count picks one; kept inputs start with its index.
const Target kFiles[] = {
    {"isometric", "assets/data/files.json"},
    {"maps", "assets/data/iso-sources.json"},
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
    std::vector<std::string> originals;

    Fixture() {
        std::string dir = (fs::temp_directory_path() / "gamedata-recipes-fuzz-XXXXXX").string();
        if (!mkdtemp(dir.data())) {
            std::perror("gamedata_recipes_fuzz: mkdtemp");
            abort();
        }
        root = dir;
        for (const Target& t : kFiles) {
            try {
                gamedata::build((fs::path(ORVINT_TEST_DATA_DIR) / "content" / t.game).string(), (root / t.game).string());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "gamedata_recipes_fuzz: cannot build the %s fixture: %s\n", t.game, e.what());
                abort();
            }
            originals.push_back(readAll(root / t.game / t.file));
        }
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
    const fs::path game = f.root / kFiles[which].game;
    const fs::path file = game / kFiles[which].file;
    writeAll(file, reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        gamedata::Content c = gamedata::readGame(game.string());
        gamedata::writeSources(c);
    } catch (const std::exception&) {
        // A refusal is the expected outcome for most inputs; crashes, hangs and leaks are not.
    }
    writeAll(file, f.originals[which].data(), f.originals[which].size());
    return 0;
}
