// Free-standing files of the game directory: images drawn at a path of their own (a variant per
// scale beside the plain 1x name) and text files copied from the content folder. SourceReader
// reads them from files.toml and checks them with these rules, the build writes them with their
// recipe list (kFilesRecipe), and GameReader reads that list back for `gamedata dump`.
#pragma once

#include "Content.h"

#include <string>
#include <vector>

namespace gamedata {

// The recipe list: what each free-standing file is made from, read by nothing in the engine.
extern const char* const kFilesRecipe;

// The largest text file copied; a game's shaders and data texts are far smaller.
constexpr size_t kMaxCopiedBytes = 16u << 20;

// "assets/data/ring.png" at "2x" is "assets/data/ring@2x.png"; at "1x" the path itself.
std::string variantPath(const std::string& path, const std::string& scale);

// Every name the file takes in the game directory.
std::vector<std::string> freeFileNames(const FreeFile& f);

// A relative path that stays inside its folder, in one spelling: no "..", ".", empty segments,
// leading "/", backslash or control characters.
bool isPlainRelativePath(const std::string& path);

// Why `path` cannot name a free-standing file, or "" when it can: it leaves the game directory
// (absolute, "..", ".", empty segments, backslash, control characters) or is a name the build
// writes itself.
std::string refusedGamePath(const std::string& path);

// Why `bytes` is not a text file (NUL, not UTF-8, too large), or "" when it is.
std::string refusedText(const std::string& bytes);

// A scale name such as "1x", "1.5x" or "4x", with its factor above 0 up to 16.
bool isFileScale(const std::string& scale);

std::string filesRecipe(const std::vector<FreeFile>& files);
// Reads the recipe list back; the texts of copied files stay empty. Throws RecipeError.
std::vector<FreeFile> readFilesRecipe(const std::string& text);

// Writes every free-standing file and the recipe list; a name already written is a fault.
void writeFreeFiles(const Content& c, const std::string& dir);

}  // namespace gamedata
