// Scene 91's driver, "Tile Path Probe": builds the tile graph "Maze" from the scene's PathTiles
// (AITools.autoGraph, diagonals on), draws it every frame, and moves the chaser one tile along
// AITools.findPath toward the target every few steps, as the enemy manager does. The graph is
// drawn once into a kept picture and that is shown each frame; the picture is drawn again when
// the graph, the colours or the view change. The arrows move
// the target a tile, "D" rebuilds the graph with or without diagonals, "T" draws the graph's
// spanning tree (AITools.primCopy into "MazeTree"), "X" deletes "Maze" and rebuilds it a few
// frames later. Headless a fixed input plays the same and the game ends itself.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models {
class Actor;
}
namespace platform::display {
class BitmapData;
}
class HashGraph;

namespace scripts::enginetest {

class TilePathProbe : public com::quorbel::behavior::SceneScript {
public:
    TilePathProbe(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;

    static constexpr const char* GRAPH = "Maze";
    static constexpr const char* TREE = "MazeTree";
    static constexpr int TILE = 16;
    // Logic steps between two moves of the chaser.
    static constexpr int CHASE_EVERY = 4;
    // Frames "Maze" stays deleted after "X".
    static constexpr int REBUILD_AFTER = 5;

private:
    void step();
    void draw();
    void runScript();
    void readKeys();
    void build();
    void chase();
    void moveTarget(int dr, int dc);
    void drawTree();
    void rebuild();
    // Draws the graph into `picture` when what it shows changed since it was drawn.
    void keepPicture(const std::shared_ptr<HashGraph>& graph);

    bool headless = false;
    bool diagonal = true;
    bool showTree = false;
    bool caught = false;
    int steps = 0;
    int deletedAt = -1;
    std::shared_ptr<com::quorbel::models::Actor> chaser, target;
    // The graph as last drawn, its top-left on the drawing, and what it was drawn from: the
    // graph (held weakly, so a new one made where an old one was is not taken for it), a
    // rebuild since, the colours and the view.
    std::shared_ptr<platform::display::BitmapData> picture;
    double pictureX = 0, pictureY = 0;
    std::weak_ptr<HashGraph> pictureGraph;
    bool graphChanged = true;
    std::vector<double> pictureView, viewScratch;
};

}  // namespace scripts::enginetest
