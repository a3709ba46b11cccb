// The cover-list test, the console's "bresenham": two clicks choose a start and an end cell of
// 32-pixel cells; the cells the engine's supercover walk reports between them are painted and the
// line between the cell centres is drawn over them; a third click clears the grid.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_694_694_BresenhamTestBehavior : public com::quorbel::behavior::SceneScript {
public:
    static constexpr std::int32_t TILESET = 4;
    static constexpr std::int32_t EMPTY = 0, WALK = 2, START = 3, END = 4;
    static constexpr std::int32_t CONSOLE_SCENE = 6;

    Design_694_694_BresenhamTestBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void _customEvent_reset();
    void _customEvent_bresenham();

    void click();
    void draw(com::quorbel::graphics::G& g);
    void escape();

    double _r1 = 0, _c1 = 0, _r2 = 0, _c2 = 0;
    platform::core::Dynamic _PathList;

private:
    // Paints a cell of layer 0 with a tile of the cells' tileset; a game without that tileset
    // places nothing, traced once rather than once a cell.
    void paint(std::int32_t row, std::int32_t column, std::int32_t tile);
    bool tilesetChecked = false;
    bool tilesetFound = false;
};

}  // namespace scripts
