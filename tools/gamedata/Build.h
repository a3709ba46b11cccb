// The content build: sources in, a complete game directory out. The whole directory is made
// beside GAME_DIR and swapped in only when everything succeeded, so a fault leaves the previous
// game directory as it was. Called by main (`gamedata build`).
#pragma once

#include "Content.h"

#include <string>

namespace gamedata {

// Reads, checks and resolves the sources. Throws SourceError on the first fault.
Content loadContent(const std::string& contentDir);

// Builds the game directory. Throws SourceError or std::runtime_error; on any fault GAME_DIR is
// unchanged.
void build(const std::string& contentDir, const std::string& gameDir);

// Writes every file of the game directory for resolved content into an empty folder.
void writeGame(const Content& content, const std::string& dir);

}  // namespace gamedata
