// The game-directory reader: a compiled game directory back into the content model, through the
// engine's record reader and views. Used by `gamedata dump`, the round-trip tests and the fuzzer.
#pragma once

#include "Content.h"

#include <string>

namespace gamedata {

// Reads a game directory into the content model, resolved as loadContent() gives it. A missing
// or damaged file throws std::runtime_error "<path>: <what is wrong>"; every record file is
// walked whole first, so a fault anywhere in it is found even where the model reads nothing.
Content readGame(const std::string& gameDir);

}  // namespace gamedata
