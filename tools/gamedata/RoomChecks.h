// Checks of the room exits against the content: an exit tile's "Direction" is a side the exits
// know (8, 6, 2, 4), and each record of a "Grid Scene Exit"'s "Exit Data String" has six fields:
// a side, a column or row, a level, a room, and two whole offsets.
#pragma once

#include "Content.h"

#include <string>

namespace gamedata {

// After the resolver; a fault names the file, the line and the key.
void checkRooms(const Content& content);

// The same checks on one value given as text (a map's text or a placement's value): `behavior` is
// the display name of a behaviour of the content, `attribute` its field.
void checkRoomText(const Content& content, const std::string& behavior, const std::string& attribute,
                   const std::string& text, const Where& where);

}  // namespace gamedata
