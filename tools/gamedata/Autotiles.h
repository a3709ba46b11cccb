// Autotile formats written as a rule instead of 256 hand-made flags. The engine wants, for every
// neighbour combination (a flag byte: a bit set where the neighbour differs), the corner set
// that composes the cell from quarter pieces of the tile's image; the rule derives that table.
#pragma once

#include "Content.h"

namespace gamedata {

// "quarters": the tile's image is a block of five tiles side by side, each drawn whole:
//   0 fill (no open side), 1 inner corners (sides closed, corners open), 2 open to the left and
//   right, 3 open to the top and bottom, 4 alone (open everywhere).
// Each quarter of a cell is the same quarter of one of the five, chosen from its two sides and
// its corner: both sides closed gives fill, or inner corner when the corner is open; one side
// open gives the edge of that side; both open gives the outer corner. 47 layouts are distinct.
constexpr int32_t kQuartersAcross = 5;
constexpr int32_t kQuartersDown = 1;

// Sets across, down, corners (the distinct layouts, in the order flag bytes 0, 1, 2 ... first use
// them) and the 256 flags of `format`.
void applyQuartersRule(AutotileFormat& format);

// Whether the format is exactly what the rule gives (so a dump may write the rule back).
bool isQuartersRule(const AutotileFormat& format);

}  // namespace gamedata
