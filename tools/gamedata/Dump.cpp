#include "Dump.h"

#include "Build.h"
#include "Fields.h"
#include "GameReader.h"
#include "SourceWriter.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace gamedata {

namespace {

namespace fs = std::filesystem;

void writeFiles(const std::map<std::string, std::string>& files, const fs::path& dir) {
    for (auto& [path, text] : files) {
        fs::path p = dir / path;
        fs::create_directories(p.parent_path());
        std::ofstream o(p, std::ios::binary);
        o << text;
        o.close();
        if (!o) throw std::runtime_error("cannot write " + p.string());
    }
}

// The dump's promise is sources the build takes back: a game directory whose records read but
// give sources the build refuses (a name that is not TOML text, a value out of range) is damaged,
// and nothing is written for it.
void checkTheBuildTakes(const std::map<std::string, std::string>& files, const std::string& gameDir, const Content& original) {
    std::string scratch = (fs::temp_directory_path() / "gamedata-dump-XXXXXX").string();
    if (!mkdtemp(scratch.data())) throw std::runtime_error("cannot make a scratch folder in " + fs::temp_directory_path().string());
    try {
        writeFiles(files, scratch);
        Content again = loadContent(scratch);
        // A map's source is a recipe: it must compile to the very file that is there.
        for (size_t k = 0; k < original.iso.libraries.size(); ++k)
            if (k >= again.iso.libraries.size() || again.iso.libraries[k].xml != original.iso.libraries[k].xml)
                throw std::runtime_error(gameDir + ": damaged: assets/data/" + original.iso.libraries[k].name +
                                         ".xml is not what its source compiles to");
        for (size_t k = 0; k < original.ui.size(); ++k)
            if (k >= again.ui.size() || again.ui[k].xml != original.ui[k].xml)
                throw std::runtime_error(gameDir + ": damaged: assets/data/" + original.ui[k].name +
                                         ".xml is not what its source compiles to");
    } catch (const SourceError& e) {
        fs::remove_all(scratch);
        throw std::runtime_error(gameDir + ": damaged: its sources would not build (" + e.what() + ")");
    } catch (...) {
        fs::remove_all(scratch);
        throw;
    }
    fs::remove_all(scratch);
}

}  // namespace

void dump(const std::string& gameDir, const std::string& outDir, std::ostream& out) {
    // Sources are the user's work: never write over a folder that holds any.
    if (!outDir.empty() && fs::exists(outDir) && (!fs::is_directory(outDir) || !fs::is_empty(outDir)))
        throw std::runtime_error(outDir + ": not an empty folder; dump writes only into a new or empty one");
    Content c = readGame(gameDir);
    std::map<std::string, std::string> files = writeSources(c);
    checkTheBuildTakes(files, gameDir, c);
    if (outDir.empty()) {
        for (auto& [path, text] : files) out << "# file: " << path << "\n" << text;
        return;
    }
    writeFiles(files, outDir);
}

}  // namespace gamedata
