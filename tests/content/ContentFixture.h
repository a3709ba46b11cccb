// Helpers of the content tests: scratch folders, copies of the fixture content with one file
// changed, running the gamedata tool, and reading a whole game directory into memory.
#pragma once

#include "../support/TempDir.h"

#include <filesystem>
#include <map>
#include <string>

namespace contenttest {

namespace fs = std::filesystem;

// A fresh empty folder under the system's temp folder, removed by the destructor.
class Scratch {
public:
    const fs::path& path() const { return dir_.path; }
    fs::path operator/(const std::string& p) const { return dir_ / p; }

private:
    testsupport::TempDir dir_{"gamedata-test"};
};

std::string fixtureDir();                 // tests/data/content/full
std::string readFile(const fs::path& p);
void writeFile(const fs::path& p, const std::string& text);
void copyTree(const fs::path& from, const fs::path& to);
// Replaces the first `find` in the file by `replace` (an empty `find` appends it; a missing file
// counts as empty); false when `find` is not there.
bool editFile(const fs::path& file, const std::string& find, const std::string& replace);

// Every file of a folder: relative path to bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir);

struct RunResult {
    int status = -1;
    std::string output;   // stdout and stderr together
};
RunResult runTool(const std::string& args);

}  // namespace contenttest
