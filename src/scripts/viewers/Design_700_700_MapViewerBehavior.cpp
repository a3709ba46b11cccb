/*
 * Draws a navigation graph as a flat plan and keeps the filters and scroll position that decide
 * which part is seen. init registers the listeners and sends a delayed message to
 * _customEvent_Initialize, which exports the graph and raises _Ready; until then draw shows only
 * the requested map name. Key handlers and update change _mode, _cmode, _sector, _cx and _cy, and
 * the next draw reads them. Each draw renders the isometric scene first, then the header and
 * legend, then connections, then nodes. Graph entries are untyped lists read by index, with row at
 * 0 and column at 1.
 */
#include "scripts/viewers/Design_700_700_MapViewerBehavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "isometric/OrvintEngine.h"
#include "isometric/ui/ColorConvert.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "scripts/viewers/Design_704_704_SectorViewerBehavior.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::numberToString;
using MapViewer = Design_700_700_MapViewerBehavior;

namespace {

// Entry i of a list value; null past its end or for a value that is no list. A reference into the
// list, which the caller holds: copying every entry read was most of a pass over a large graph.
const Dynamic& at(const Dynamic& list, std::size_t i) {
    // Static because the function returns a reference: a local empty value would be gone before
    // the caller could read it.
    static const Dynamic none;
    const auto v = list.getArray();
    return v && i < v->size() ? (*v)[i] : none;
}

double num(const Dynamic& list, std::size_t i) { return Script::asNumber(at(list, i)); }

// A filter value: a missing one never matches.
bool equalsNumber(const Dynamic& list, std::size_t i, double wanted) {
    // The null test comes before the conversion, so a missing entry cannot pass for a wanted 0.
    const Dynamic& v = at(list, i);
    return !v.isNull() && Script::asNumber(v) == wanted;
}

// Characters, not bytes: a typed letter outside ASCII counts once.
std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. For an e with an acute
    // accent, bytes C3 A9, C3 counts and A9 does not, giving 1.
    for (const unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return n;
}

// Twelve hues 30 degrees apart; the remainder keeps the dividend's sign (sector -1 is hue -30).
std::int32_t hueColour(double n) { return ColorConvert::getColorHSL(std::fmod(n, 12) * 30, 120, 160); }

void fade(std::int32_t scene) {
    Script::fadeToScene(scene, 0.25, Dynamic(0));
}

// A quotient by an attribute the game data may set to 0 is 0.
double over(double a, double b) { return b == 0 ? 0 : a / b; }

}  // namespace

MapViewer::Design_700_700_MapViewerBehavior(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    // Maps display names to field names. The second column must match the names registered at the
    // end of the file.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Ready", "_Ready"},       {"vgraph Name", "_vgraphName"}, {"Data String", "_DataString"},
        {"width", "_width"},       {"height", "_height"},          {"depth", "_depth"},
        {"mode", "_mode"},         {"m", "_m"},                    {"VGraph Data", "_VGraphData"},
        {"node", "_node"},         {"x", "_x"},                    {"y", "_y"},
        {"Node Spacing", "_NodeSpacing"}, {"Node Radius", "_NodeRadius"}, {"cx", "_cx"},
        {"cy", "_cy"},             {"connection", "_connection"},  {"x2", "_x2"},
        {"y2", "_y2"},             {"cmode", "_cmode"},            {"Connections", "_Connections"},
        {"sector", "_sector"},     {"r", "_r"},                    {"c", "_c"},
        {"l", "_l"},               {"Keypresses", "_Keypresses"},  {"s", "_s"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void MapViewer::init() {
    _cx = 0;
    _cy = 0;
    // The callbacks below hold only this weak pointer, so none of them keeps the script alive, and
    // one that fires after it is gone does nothing.
    std::weak_ptr<MapViewer> weak = std::static_pointer_cast<MapViewer>(shared_from_this());
    // Sent to itself once the scene is set up.
    Script::runLater(10, Dynamic::function([weak](DynamicArray&) {
                         auto me = weak.lock();
                         if (me && me->wrapperEnabled())
                             Script::sayToScene(NAME, "_customEvent_Initialize", Dynamic::array());
                         return Dynamic();
                     }));
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->update();
                               return Dynamic();
                           }));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               auto* g = args.empty() ? nullptr
                                                      : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
                               if (me && g) me->draw(*g);
                               return Dynamic();
                           }));
    addAnyKeyPressedListener(Dynamic::function([weak](DynamicArray& args) {
        auto me = weak.lock();
        const auto* k =
            args.empty() ? nullptr : dynamic_cast<com::quorbel::Input::KeyEvent*>(args[0].getObject().get());
        if (me && k) me->typed(k->event.charCode);
        return Dynamic();
    }));
    // A null action marks the two filter keys, which share filterKey and are told apart by name;
    // the others call their member function directly.
    const std::pair<const char*, void (MapViewer::*)()> keys[] = {
        {"1", nullptr}, {"2", nullptr}, {"visible", &MapViewer::openSector}, {"escape", &MapViewer::escape}};
    for (const auto& [control, action] : keys) {
        const std::string name = control;
        // The name is copied into a string and the action captured by initializer, since both must
        // outlive this loop and C++17 does not allow a structured binding to be captured by name.
        addKeyStateListener(control, Dynamic::function([weak, name, action = action](DynamicArray& args) {
                                auto me = weak.lock();
                                if (!me || !me->wrapperEnabled() || args.empty() || !args[0].asBoolean()) return Dynamic();
                                if (action) {
                                    (me.get()->*action)();
                                } else {
                                    me->filterKey(name == "1");
                                }
                                return Dynamic();
                            }));
    }
}

void MapViewer::_customEvent_Initialize() {
    TRACE("Map Viewer Behavior.Initialize");
    _vgraphName = Script::getGameAttribute("maptoload").toString();
    const std::string graph = "VG" + _vgraphName;
    // An unknown graph leaves by this branch with _Ready untouched, so draw keeps to its short
    // message and never reaches the passes.
    if (!OrvintEngine::graphDefined(graph)) {
        Script::setColorBackground(0x660000);
        return;
    }
    _cx = 0;
    _cy = 0;
    _VGraphData = OrvintEngine::exportGraph(graph);
    // Starts with walkable nodes and walk connections, in the numbering that nodeLabel and
    // connectionLabel spell out.
    _mode = 2;
    _cmode = 1;
    _width = OrvintEngine::getMapWidth(_vgraphName);
    _height = OrvintEngine::getMapHeight(_vgraphName);
    _depth = OrvintEngine::getMapDepth(_vgraphName);
    // Raised after the graph and sizes are filled in, as draw takes it as leave to use them.
    _Ready = true;
    _DataString = _vgraphName;
}

// Moves the view by 4 pixels per update for each arrow held. The offsets are subtracted from every
// plotted position and added back to the mouse position in draw.
void MapViewer::update() {
    if (!wrapperEnabled()) return;
    const double sw = Script::getScreenWidth();
    const double sh = Script::getScreenHeight();
    if (Script::isKeyDown("left")) _cx = std::max(0.0, _cx - 4);
    // Room for four levels side by side, whatever the map's depth.
    if (Script::isKeyDown("right")) _cx = std::max(0.0, std::min(_cx + 4, 4 * _width * _NodeSpacing - sw));
    if (Script::isKeyDown("up")) _cy = std::max(0.0, _cy - 4);
    // The outer max must stay outermost: a map shorter than the view gives a negative limit. With
    // 40 rows at spacing 8 and a screen height of 600, the limit is 320 - 582 = -262, and _cy
    // stays 0.
    if (Script::isKeyDown("down")) _cy = std::max(0.0, std::min(_cy + 4, _height * _NodeSpacing - (sh - BAND)));
}

// Shift is required because plain digits are the input for the sector number collected by typed.
void MapViewer::filterKey(bool nodes) {
    if (!Script::isShiftDown()) return;
    if (nodes) {
        _mode += 1;
        // Cycles 0, 1, 2, 3 and back to 0; type 4 has no step of its own, as mode 2 covers it.
        if (_mode >= 4) _mode = 0;
    } else {
        _cmode += 1;
        // Cycles from 3 to -1, the draw stack view, and then on to 0.
        if (_cmode > 3) _cmode = -1;
    }
}

// Collects a two-character sector number across calls. "07" selects sector 7 and "12" selects 12,
// while a "-" typed first selects -1, which lifts the sector filter. While one character is
// waiting, draw shows it in place of the legend.
void MapViewer::typed(std::int32_t charCode) {
    if (!wrapperEnabled()) return;
    _Keypresses += Script::charFromCharCode(charCode);
    if (_Keypresses == "-") {
        _Keypresses.clear();
        _sector = -1;
        return;
    }
    if (characters(_Keypresses) != 2) return;
    const std::string digits = _Keypresses[0] == '0' ? _Keypresses.substr(1) : _Keypresses;
    _s = Script::asNumber(Dynamic(digits));
    // 99 and above are refused and the former sector stays. A NaN fails both comparisons and is
    // refused too; the buffer is emptied in either case.
    if (_s >= 0 && _s < 99) _sector = _s;
    _Keypresses.clear();
}

// With no sector chosen this hands over -1 unchanged.
void MapViewer::openSector() {
    Script::setGameAttribute("sectortoload", Dynamic(_sector));
    fade(SECTOR_SCENE);
}

// The sector viewer's test lights went into the loaded map itself, the one the game plays and the
// editor saves: back at the console the assets are read again, as the console's reboot reads them.
void MapViewer::escape() {
    if (Design_704_704_SectorViewerBehavior::takeTestLightsAdded()) {
        Script::setGameAttribute("did_load_editor", Dynamic(false));
        Script::setGameAttribute("Game Initialized", Dynamic(false));
        OrvintEngine::restart();
    }
    fade(CONSOLE_SCENE);
}

// Not const, because it may rewrite _mode. filterKey never produces 4, but _mode is also
// registered as a field by name and can be set that way.
std::string MapViewer::nodeLabel() {
    if (_mode == 0) return "none (0)";
    if (_mode == 1) return "wall (1)";
    if (_mode == 2) return "walkable (2,4)";
    if (_mode == 3) return "air (3)";
    if (_mode == 4) {
        _mode = 2;
        return "walkable (2,4)";
    }
    return "---";
}

std::string MapViewer::connectionLabel() const {
    if (_cmode == -1) return "drawstack (/)";
    if (_cmode == 0) return "none (0)";
    if (_cmode == 1) return "walk (1)";
    if (_cmode == 2) return "fall (2)";
    if (_cmode == 3) return "fly (3)";
    return " (---)";
}

// Keeps the graph out of the header and legend bands. At a screen height of 600, y runs from 18 up
// to but not including 582.
bool MapViewer::onScreen(double x, double y) const {
    return x >= 0 && x < Script::getScreenWidth() && y >= BAND && y < Script::getScreenHeight() - BAND;
}

// Entry 3 is the node's type. Mode 2 takes types 2 and 4 alike, as its label says.
bool MapViewer::passesNodeFilter(const Dynamic& node) const {
    return equalsNumber(node, 3, _mode) || (_mode == 2 && equalsNumber(node, 3, 4));
}

// Entry 4 is the node's sector. A negative _sector lets every node through, even one without a
// sector entry; otherwise a missing entry fails.
bool MapViewer::passesSectorFilter(const Dynamic& node) const { return _sector < 0 || equalsNumber(node, 4, _sector); }

void MapViewer::draw(com::quorbel::graphics::G& g) {
    if (!wrapperEnabled()) return;
    auto* engine = Script::engine();
    if (engine) Script::setDrawingLayer(engine->getLayerById(0));
    // Dropping _Ready makes this last: later draws show the short message even if the error state
    // clears, until _customEvent_Initialize succeeds again.
    if (OrvintEngine::errorState()) {
        _Ready = false;
        return;
    }
    // Sets the font only when it was found and differs from the one already in the context.
    const auto useFont = [&g] {
        const auto f = Script::getFont(FONT);
        if (f && f != g.font) g.setFont(f);
    };
    if (!_Ready) {
        useFont();
        g.drawString("/!\\  " + Script::getGameAttribute("maptoload").toString(), 3, 3);
        g.drawString("__", 3, 3);
        return;
    }
    // Comes before all text and graph drawing so that those land on top of the scene.
    OrvintEngine::renderScene();
    // The isometric scene's draw leaves the context's origin at the last piece it drew.
    g.translateToScreen();
    useFont();
    const double scale = com::quorbel::Engine::state().SCALE;
    const double sw = Script::getScreenWidth();
    const double sh = Script::getScreenHeight();
    // Finds the row nearest the mouse by undoing the node placement of the passes, rounding with
    // floor(q + 0.5). With _cy 0 and spacing 8, mouse y 63 gives 45 / 8 = 5.625, so row 6.
    _r = std::floor(over(Script::getMouseY() + _cy - BAND, _NodeSpacing) + 0.5);
    const double gc = std::floor(over(Script::getMouseX() + _cx, _NodeSpacing) + 0.5);
    // A map of width 0 holds one level: every column is on level 0.
    _l = _width == 0 ? 0 : std::floor(gc / _width);
    // The plan lays levels side by side, so the overall column splits into level and column. With
    // width 50, overall column 120 is level 2, column 20.
    _c = gc - _l * _width;
    _m = _DataString + " (" + numberToString(_cx) + "," + numberToString(_cy) + ")" + " (" + numberToString(_r) + "," +
         numberToString(_c) + "," + numberToString(_l) + ")";
    g.drawString(_m, 3, 3);
    const auto& font = g.font;
    // Font metrics are divided by SCALE to bring them to the units of the screen size used for
    // placement.
    const double h = font ? over(font->getHeight(), scale) : 0;
    if (_Keypresses.empty()) {
        // The draw stack view ignores the node type filter, so the legend says "all" and nodeLabel
        // is not called.
        const std::string nodes = _cmode == -1 ? "all (/)" : nodeLabel();
        _m = "nodes: " + nodes + (_sector >= 0 ? "[s" + numberToString(_sector) + "]" : "") +
             " cons: " + connectionLabel();
        g.drawString(_m, 3, sh - (h + 1));
    } else {
        _m = "Change sector: " + _Keypresses;
        // The text width is needed to align the prompt to the right edge, 3 pixels in; without a
        // font it counts as 0.
        const double w = font && font->font ? over(font->font->getTextWidth(_m, font->letterSpacing), scale) : 0;
        g.drawString(_m, sw - (w + 3), sh - (h + 1));
    }
    drawGraph(g);
}

void MapViewer::drawGraph(com::quorbel::graphics::G& g) {
    connectionPass(g);
    nodePass(g);
}

// The fields the loops walk (_node, _Connections, _connection) are the script's own and readable by
// name; nothing can read them during a pass, so each is written once, as the loop left it, instead
// of a copy per entry (most of a pass over a large graph).
void MapViewer::connectionPass(com::quorbel::graphics::G& g) {
    // The draw stack view reads another list of the node, entry 6 instead of 5, and skips the
    // screen and type tests; only the sector filter still applies.
    const bool drawStack = _cmode == -1;
    g.strokeSize = 1;
    if (!drawStack) g.strokeColor = 0x727272;
    const auto nodes = _VGraphData.getArray();
    if (!nodes) return;
    const Dynamic* lastConnections = nullptr;
    const Dynamic* lastConnection = nullptr;
    for (const Dynamic& node : *nodes) {
        // Row 5, column 12 at spacing 8 with no scrolling lands at x 96, y 58, the band's 18
        // pixels included.
        _x = num(node, 1) * _NodeSpacing - _cx;
        _y = num(node, 0) * _NodeSpacing - _cy + BAND;
        // Tests the start node alone, so a line may run on to an end outside the view or of
        // another type.
        if (!drawStack && (!onScreen(_x, _y) || !passesNodeFilter(node))) continue;
        if (!passesSectorFilter(node)) continue;
        const Dynamic& connections = at(node, drawStack ? 6 : 5);
        lastConnections = &connections;
        const auto list = connections.getArray();
        if (!list) continue;
        for (const Dynamic& con : *list) {
            lastConnection = &con;
            // Entry 4 of a connection is its type here, but in the draw stack view it is the
            // number that picks the hue.
            if (!drawStack && !equalsNumber(con, 4, _cmode)) continue;
            _x2 = num(con, 1) * _NodeSpacing - _cx;
            _y2 = num(con, 0) * _NodeSpacing - _cy + BAND;
            if (drawStack) {
                g.alpha = 0.5;
                g.strokeColor = hueColour(num(con, 4));
                g.drawLine(_x, _y, _x2, _y2);
                // Put back at once, so the half opacity does not carry over to the discs or to
                // later drawing.
                g.alpha = 1;
            } else {
                g.drawLine(_x, _y, _x2, _y2);
            }
        }
    }
    // The saved pointers lead into lists that _VGraphData holds, so they are still valid here as
    // long as the loop above leaves that graph unchanged. An empty graph leaves all three fields
    // as they were.
    if (!nodes->empty()) _node = nodes->back();
    if (lastConnections) _Connections = *lastConnections;
    if (lastConnection) _connection = *lastConnection;
}

void MapViewer::nodePass(com::quorbel::graphics::G& g) {
    // Undoes the stroke size of 1 that connectionPass left in the context.
    g.strokeSize = 0;
    const auto nodes = _VGraphData.getArray();
    if (!nodes) return;
    for (const Dynamic& node : *nodes) {
        _x = num(node, 1) * _NodeSpacing - _cx;
        _y = num(node, 0) * _NodeSpacing - _cy + BAND;
        if (!onScreen(_x, _y)) continue;
        // The draw stack view shows nodes of every type, in step with its legend, though the
        // screen and sector tests still hold.
        if (_cmode != -1 && !passesNodeFilter(node)) continue;
        if (!passesSectorFilter(node)) continue;
        // Sectors twelve apart share a colour: 7 and 19 both give 7 * 30 = 210 degrees.
        g.fillColor = hueColour(num(node, 4));
        g.fillCircle(_x, _y, _NodeRadius);
    }
    // Leaves the node field and fill colour at the last entry of the graph, even if the filters
    // kept that node from being drawn.
    if (!nodes->empty()) {
        _node = nodes->back();
        g.fillColor = hueColour(num(_node, 4));
    }
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_700_700_MapViewerBehavior, "scripts.Design_700_700_MapViewerBehavior",
                      com::quorbel::behavior::SceneScript) {
    using M = scripts::Design_700_700_MapViewerBehavior;
    // Builds the script with a null engine, so the constructor must do no more than fill nameMap.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<M>(0, nullptr); });
    c.field("_Ready", &M::_Ready)
        .field("_vgraphName", &M::_vgraphName)
        .field("_DataString", &M::_DataString)
        .field("_width", &M::_width)
        .field("_height", &M::_height)
        .field("_depth", &M::_depth)
        .field("_mode", &M::_mode)
        .field("_m", &M::_m)
        .field("_VGraphData", &M::_VGraphData)
        .field("_node", &M::_node)
        .field("_x", &M::_x)
        .field("_y", &M::_y)
        .field("_NodeSpacing", &M::_NodeSpacing)
        .field("_NodeRadius", &M::_NodeRadius)
        .field("_cx", &M::_cx)
        .field("_cy", &M::_cy)
        .field("_connection", &M::_connection)
        .field("_x2", &M::_x2)
        .field("_y2", &M::_y2)
        .field("_cmode", &M::_cmode)
        .field("_Connections", &M::_Connections)
        .field("_sector", &M::_sector)
        .field("_r", &M::_r)
        .field("_c", &M::_c)
        .field("_l", &M::_l)
        .field("_Keypresses", &M::_Keypresses)
        .field("_s", &M::_s);
    // init sends this event by its name as a string, so the two spellings must stay the same.
    c.method("_customEvent_Initialize", &M::_customEvent_Initialize);
}
