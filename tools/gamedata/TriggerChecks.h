// Checks of the trigger tiles and doors against the content: a "Star Tile Behavior" comes with an
// "Action Trigger" (else its event never fires) and names an event "Star Tile Manager" has;
// "GetItem" names a letter "A" to "P", "OpenDoor" a flag and a key; a door names its flag and its
// open type.
#pragma once

#include "Content.h"

namespace gamedata {

// After the resolver; a fault names the file, the line and the key.
void checkTriggers(const Content& content);

}  // namespace gamedata
