// Writes resolved content back in the source form: one TOML text per source file, keys that hold
// their default left out, references written by name wherever the target has one. Used by
// `gamedata dump`; reading its output gives the same content again.
#pragma once

#include "Content.h"

#include <map>
#include <string>

namespace gamedata {

// Source path (relative to the content folder) to file text.
std::map<std::string, std::string> writeSources(const Content& content);

}  // namespace gamedata
