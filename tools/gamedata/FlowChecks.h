// Checks of the game's flow screens against the content: every scene a screen switches to is in
// the game, the manual's "Pages Count" is the number of its page files, and no two simple
// buttons of a scene share a menu position.
#pragma once

#include "Content.h"

namespace gamedata {

// After the resolver; a fault names the file, the line and the key.
void checkFlow(const Content& content);

}  // namespace gamedata
