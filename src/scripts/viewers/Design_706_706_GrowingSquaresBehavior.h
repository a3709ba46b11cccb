// The growing-squares test, the console's "stest": clicks toggle cells of the scene's tile grid;
// ENTER builds a navigation graph of the set cells, partitions it into rectangles with the
// engine's growing-squares partition and paints each rectangle with its colour tile.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_706_706_GrowingSquaresBehavior : public com::quorbel::behavior::SceneScript {
public:
    static constexpr const char* GRAPH = "graph";
    static constexpr std::int32_t SET_TILE = 11;
    static constexpr std::int32_t FONT = 1277;
    static constexpr std::int32_t CONSOLE_SCENE = 6;

    Design_706_706_GrowingSquaresBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void click();
    void partition();
    void restart();
    void escape();
    void draw(com::quorbel::graphics::G& g);

    double _r = 0, _c = 0;
    double _NumberofColors = 0;
    double _MaxColors = 10;
    double _Tileset = 1296;

private:
    bool tilesetKnown();
    bool tilesetTraced = false;
};

}  // namespace scripts
