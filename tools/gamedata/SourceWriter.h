// Writes resolved content back in the source form: one TOML text per source file, keys that hold
// their default left out, references written by name wherever the target has one. Used by
// `gamedata dump`; reading its output gives the same content again.
#pragma once

#include "Content.h"

#include <toml++/toml.h>

#include <map>
#include <string>

namespace gamedata {

// Source path (relative to the content folder) to file text.
std::map<std::string, std::string> writeSources(const Content& content);

// Puts a value under `key` as TOML: maps as tables, lists as arrays; a null value puts nothing.
void putValue(toml::table& t, const std::string& key, const Value& v);

}  // namespace gamedata
