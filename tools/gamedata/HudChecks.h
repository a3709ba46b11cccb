// Checks of the head-up display's actors against the content: the cards, buttons and highlight
// are interface actors (group 12, where the HUD finds and removes them), the bars and the weapon
// icon HUD actors (group 16, which it hides and shows), and a bar's "Update Bar Event" is one of
// its seven update events.
#pragma once

#include "Content.h"

namespace gamedata {

// After the resolver; a fault names the file, the line and the key.
void checkHud(const Content& content);

}  // namespace gamedata
