// Checks of the enemy behaviours' values against the content, each as an actor type or a scene
// gives them (the behaviour's defaults, then the attachment's values): a monster's program names an
// event of "Enemy Manager", a monster on the wisp's programs walks ("Walk to Player"), a projectile
// wall fires at a rate above 0 and has a "Timing Data" when its timing is programmed, and the room
// set-up's "Data Array" texts are whole records of numbers with monster codes 1 to 6, facings that
// are direction codes and shooter rates above 0.
#pragma once

#include "Content.h"

namespace gamedata {

// After the resolver; a fault names the file, the line and the key.
void checkEnemies(const Content& content);

}  // namespace gamedata
