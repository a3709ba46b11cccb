// The builders of tile graphs from the scene's tile collisions, and the drawing of a graph, for
// the registry's autoGraph calls.
#pragma once

#include "isometric/nav/HashGraph.h"

#include <cstdint>
#include <memory>
#include <string>

class AutoGraph {
public:
    static constexpr double DIAGONAL_COST = 1.414213562;

    static bool isCollisionAt(std::int32_t row, std::int32_t column);
    static void generateGraph(const std::string& name, bool diagonal);
    static void generateGraph2(const std::string& name, double reach);
    static void drawGraph(const std::shared_ptr<HashGraph>& graph, bool screenRelative);
};
