// Writes the engine's record files of a game directory from resolved content: game.mbs,
// scenes.mbs, resources.mbs, behaviors.mbs and one scene-<id>.mbs per scene, all through the
// record format's own writer and record classes. Called by the build.
#pragma once

#include "Content.h"

#include <string>

namespace gamedata {

void writeRecords(const Content& content, const std::string& dataDir);

}  // namespace gamedata
