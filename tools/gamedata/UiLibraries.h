// Interface libraries: ui/<name>.toml (a root element name and [[ui]] entries of element
// settings) compiled to assets/data/<name>.xml, the files the interface reader takes its entries
// from. Every key is checked here, since the reader converts whatever it finds without a word.
// Called by the build (loadContent, writeGame), readGame and writeSources.
#pragma once

#include "Content.h"

#include <map>
#include <string>

namespace gamedata {

// The list of the libraries the build wrote, read by nothing in the engine: the dump's way to
// tell them from other XML files of assets/data/.
extern const char* const kUiRecipe;

// Reads every ui/*.toml; needs the fonts of `c` resolved and the isometric libraries and free
// files read (their names are taken). Throws SourceError "file:line: key: message".
void readUiSources(const std::string& contentDir, Content& c);

// Writes the libraries and their list (nothing when there are none).
void writeUiGame(const Content& c, const std::string& dir);

// Reads them back from a game directory (nothing when there is no list). Throws
// std::runtime_error "<path>: damaged: ..." on anything the build would not have written.
void readUiGame(const std::string& gameDir, Content& c);

// One source per library, fonts by name where the name is unique.
void writeUiSources(const Content& c, std::map<std::string, std::string>& files);

}  // namespace gamedata
