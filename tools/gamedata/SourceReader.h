// Reads the content folder (the TOML sources) into the content model, checking every key.
// References stay as written (names or ids); Resolver gives them their ids. Called by the build.
#pragma once

#include "Content.h"

#include <string>

namespace gamedata {

class Fields;

// Throws SourceError naming the file, the line and the key of the first fault.
Content readSources(const std::string& contentDir);

// The source files the build depends on, relative to the content folder, for CMake and tests.
std::vector<std::string> sourceFiles(const std::string& contentDir);

// The `draw` steps of an image under `key` (an array of tables), each step's keys kept for the
// painter to check.
std::vector<DrawOp> readDraw(Fields& f, const std::string& key);

}  // namespace gamedata
