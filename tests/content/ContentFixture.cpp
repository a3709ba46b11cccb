/*
 * Copies, edits and reads back content and game folders for the tests, and runs the gamedata tool
 * on them. Texts pass through readFile and writeFile in binary mode, so two snapshots can be
 * compared byte for byte. Edits rewrite the whole file, and file-system errors are thrown as
 * exceptions.
 */
#include "ContentFixture.h"
#include "../support/TreePaths.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace contenttest {

std::string fixtureDir() { return std::string(ORVINT_TEST_DATA_DIR) + "/content/full"; }

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    // Lets a test write to a path such as mine/game.toml before its folder exists.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

void copyTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

bool editFile(const fs::path& file, const std::string& find, const std::string& replace) {
    std::string text = fs::exists(file) ? readFile(file) : "";
    if (find.empty()) {
        text += replace;
    } else {
        auto at = text.find(find);
        if (at == std::string::npos) return false;
        text.replace(at, find.size(), replace);
    }
    writeFile(file, text);
    return true;
}

std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    // Keys are relative to the folder, so snapshots of two different folders compare equal when
    // their files do.
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).generic_string()] = readFile(e.path());
    return out;
}

RunResult runTool(const std::string& args) {
    std::string command = std::string(ORVINT_BIN_DIR) + "/gamedata " + args + " 2>&1";
    RunResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    int status = pclose(pipe);
    // Only a normal exit has an exit code; a command ended by a signal gives -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace contenttest
