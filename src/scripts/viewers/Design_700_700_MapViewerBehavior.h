// "Map Viewer Behavior": the console's "vmap" tool. Over the isometric engine's own render it
// draws a loaded map's navigation graph in plan view (connections as lines, nodes as discs coloured
// by sector), filtered by node type, connection type and a typed sector number; the arrows scroll
// it, "visible" hands the sector to the sector viewer and escape returns to the console.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_700_700_MapViewerBehavior : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;
    static constexpr const char* NAME = "Map Viewer Behavior";
    static constexpr std::int32_t FONT = 1010;
    static constexpr std::int32_t CONSOLE_SCENE = 6;
    static constexpr std::int32_t SECTOR_SCENE = 21;
    // The header and legend bands, in pixels.
    static constexpr double BAND = 18;

    Design_700_700_MapViewerBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void _customEvent_Initialize();
    void update();
    void draw(com::quorbel::graphics::G& g);
    // The graph alone, as the filters choose: connections, then nodes over them.
    void drawGraph(com::quorbel::graphics::G& g);
    void typed(std::int32_t charCode);
    void filterKey(bool nodes);
    void openSector();
    void escape();

    // The legend's labels; the node label of mode 4 turns the mode into 2.
    std::string nodeLabel();
    std::string connectionLabel() const;

    bool _Ready = false;
    std::string _vgraphName;
    std::string _DataString;
    double _width = 0, _height = 0, _depth = 0;
    double _mode = 0;
    std::string _m;
    Dyn _VGraphData;
    Dyn _node;
    double _x = 0, _y = 0;
    double _NodeSpacing = 8;
    double _NodeRadius = 2;
    double _cx = 0, _cy = 0;
    Dyn _connection;
    double _x2 = 0, _y2 = 0;
    double _cmode = 0;
    Dyn _Connections;
    double _sector = -1;
    double _r = 0, _c = 0, _l = 0;
    std::string _Keypresses;
    double _s = 0;

private:
    bool onScreen(double x, double y) const;
    bool passesNodeFilter(const Dyn& node) const;
    bool passesSectorFilter(const Dyn& node) const;
    void connectionPass(com::quorbel::graphics::G& g);
    void nodePass(com::quorbel::graphics::G& g);
};

}  // namespace scripts
