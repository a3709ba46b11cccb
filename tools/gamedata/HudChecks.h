// Checks of the head-up display's actors against the content: the cards, buttons and highlight
// are interface actors (group 12, where the HUD finds and removes them), the bars and the weapon
// icon HUD actors (group 16, which it hides and shows), a bar's "Update Bar Event" is one of
// its seven update events, and a "Chest Manager" names a chest flag the game sets up.
#pragma once

#include "Content.h"

namespace gamedata {

// After the resolver; a fault names the file, the line and the key.
void checkHud(const Content& content);

// After the isometric libraries are read: a "Chest Manager" "Chest Flag" must be a chest or
// general flag of a game definition, or a game attribute; any other is unset when the chest is
// inspected, which reports "Chest flag uninitialized" and ends play.
void checkHudChests(const Content& content);

}  // namespace gamedata
