// `gamedata dump`: reads a compiled game directory (GameReader) and writes it back in the source
// form, one file per source file, once the build has accepted those sources. Used by main.
#pragma once

#include "Content.h"
#include "GameReader.h"

#include <ostream>
#include <string>

namespace gamedata {

// Writes the sources of `gameDir` into `outDir`, which must be new or empty, or all of them to
// `out` when outDir is empty (each file after a "# file: <path>" line). Sources the build would
// refuse are a damaged game directory: nothing is written and std::runtime_error names it.
void dump(const std::string& gameDir, const std::string& outDir, std::ostream& out);

}  // namespace gamedata
