// `gamedata dump`: reads a compiled game directory through the engine's record views and writes
// it back in the source form, one file per source file. Used by the round-trip tests.
#pragma once

#include "Content.h"

#include <ostream>
#include <string>

namespace gamedata {

// Reads a game directory into the content model, resolved as loadContent() gives it. A missing
// or damaged file throws std::runtime_error "<path>: <what is wrong>".
Content readGame(const std::string& gameDir);

// Writes the sources of `gameDir` into `outDir`, which must be new or empty, or all of them to
// `out` when outDir is empty (each file after a "# file: <path>" line).
void dump(const std::string& gameDir, const std::string& outDir, std::ostream& out);

}  // namespace gamedata
