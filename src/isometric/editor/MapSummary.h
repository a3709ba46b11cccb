// Everything of a map the editor and the game use, one line a thing, read from the model (not
// through the writer), so a map and its reload after a save compare line by line: the round-trip
// checks of the tests, the fuzz targets and the editor's test game.
#pragma once

#include <string>

class MapNode;

class MapSummary {
public:
    // Placements are listed sorted: the writer emits the tile-made ones with their tiles.
    static std::string text(const MapNode& m);
    // "" when equal, else "line N:" with the two lines ("(end)" past one's end).
    static std::string firstDifference(const std::string& a, const std::string& b);
};
