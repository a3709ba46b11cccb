/*
 * Runs the overlay in two halves that meet in _DrawPoints: the recompute stores five numbers for
 * each visible cell, and the drawing listener paints the stored entries until a later recompute
 * replaces them. Both toggles flip their flag first and then ask for the recompute by script and
 * method name, since it reads the flags to decide what to do. The recompute locates the cursor's
 * cell, then uses one eye point both to hide actors and to choose dots. The listeners and the
 * delayed export hold the script weakly, so they do nothing once it is gone.
 */
#include "scripts/viewers/Design_558_558_DebugBehavior.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/ui/ColorConvert.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <array>
#include <vector>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Debug = Design_558_558_DebugBehavior;

namespace {

// The text travels as the single element of an argument array, the form sayToScene is given
// throughout this code.
void hudMessage(const std::string& text) {
    Script::sayToScene("HUD Behavior", "_customBlock_hud_setmessage", Dynamic::array({Dynamic(text)}));
}

// The groups of the level-of-detail test, in the order they are walked.
constexpr std::int32_t LOD_GROUPS[] = {9, 8, 6};

}  // namespace

Debug::Design_558_558_DebugBehavior(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Iso Actors", "_IsoActors"},       {"Iso Floors", "_IsoFloors"},         {"Iso Walls", "_IsoWalls"},
        {"Image Actors", "_ImageActors"},   {"Cursor Row", "_CursorRow"},         {"Cursor Column", "_CursorColumn"},
        {"Cursor Level", "_CursorLevel"},   {"Draw Sight Graph", "_DrawSightGraph"}, {"Draw Points", "_DrawPoints"},
        {"Draw Point", "_DrawPoint"},       {"r", "_r"},                          {"c", "_c"},
        {"l", "_l"},                        {"sx", "_sx"},                        {"sy", "_sy"},
        {"LOD Test", "_LODTest"},           {"edata", "_edata"},
    };
    // Each right-hand name is also registered as a field at the end of the file, so renaming a
    // field means changing both tables.
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
    // An empty list from the start, so a draw before the first recompute finds an array with
    // nothing to paint.
    _DrawPoints = Dynamic::array();
    _DrawPoint = Dynamic::array();
}

// shared_from_this needs the script to be owned by a shared_ptr already, which is why the
// listeners are added here and not in the constructor.
void Debug::init() {
    std::weak_ptr<Debug> weak = std::static_pointer_cast<Debug>(shared_from_this());
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               // An empty argument list or an object that is no G gives a null
                               // pointer, and the frame is then skipped.
                               auto* g = args.empty() ? nullptr
                                                      : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
                               if (me && g) me->draw(*g);
                               return Dynamic();
                           }));
    addKeyStateListener("1", Dynamic::function([weak](DynamicArray& args) {
                            auto me = weak.lock();
                            // Only a call whose first argument is true acts, so a key change
                            // reported as false does nothing.
                            if (me && !args.empty() && args[0].asBoolean()) me->onePressed();
                            return Dynamic();
                        }));
}

bool Debug::enabled() const {
    const auto behavior = getWrapper();
    // A script without a wrapper counts as enabled; the wrapper's switch matters only when there
    // is one.
    return !behavior || behavior->enabled;
}

void Debug::draw(com::quorbel::graphics::G& g) {
    if (!enabled()) return;
    g.translateToScreen();
    if (com::quorbel::Data::exists()) g.setFont(Script::getFont(FONT));
    // The cursor's cell is shown by the game attribute alone, even while the sight graph is off.
    // The numbers are those of the last recompute, not of the current frame.
    if (Script::asBoolean(Script::getGameAttribute("Lab Mode"))) {
        using platform::core::numberToString;
        g.drawString("(" + numberToString(_CursorRow) + "," + numberToString(_CursorColumn) + "," +
                         numberToString(_CursorLevel) + ")",
                     3, 3);
    }
    if (!_DrawSightGraph) return;
    g.strokeSize = 2;
    const auto points = _DrawPoints.getArray();
    if (!points) return;
    for (const Dynamic& p : *points) {
        const auto v = p.getArray();
        // An entry holds x, y, hue, saturation and lightness; a shorter one is skipped because
        // indices 0 to 4 are read below.
        if (!v || v->size() < 5) continue;
        g.alpha = 0.4;
        const auto colour = ColorConvert::getColorHSL((*v)[2].asNumber(), (*v)[3].asNumber(), (*v)[4].asNumber());
        g.strokeColor = colour;
        g.fillColor = colour;
        g.fillCircle((*v)[0].asNumber(), (*v)[1].asNumber(), 2);
        // Opacity goes back to full after each dot, so whatever is drawn next with the same G does
        // not inherit the 0.4.
        g.alpha = 1;
    }
}

// The key listener reports every press of "1"; the Command check here is what limits the printout
// to the combination.
void Debug::onePressed() {
    if (!enabled() || !Script::isKeyDown("Command")) return;
    TRACE("1");
    OrvintEngine::printStuff();
}

// Switching on lets the recompute fill the dots; switching off makes it return before that step,
// leaving the old dots stored but undrawn. When no cursor is found, the recompute clears the flag
// again and sends a second message that corrects the first.
void Debug::_customEvent_ToggleViewSGraph() {
    TRACE("ToggleViewSGraph");
    _DrawSightGraph = !_DrawSightGraph;
    hudMessage(std::string("Draw Sight Graph bit is now ") + (_DrawSightGraph ? "true" : "false"));
    Script::sayToScene(NAME, "_customEvent_UpdateViewSGraph", Dynamic::array());
}

void Debug::_customEvent_ToggleLOD() {
    TRACE("ToggleLOD");
    _LODTest = !_LODTest;
    hudMessage(std::string("LOD Test bit is now ") + (_LODTest ? "true" : "false"));
    // The recompute changes visibility only while the test is on, so actors it hid would stay
    // hidden after switching off. They are all shown again here, before the flagless recompute
    // runs.
    if (!_LODTest && Script::engine()) {
        for (const std::int32_t id : LOD_GROUPS) {
            const auto group = Script::getActorGroup(id);
            if (!group) continue;
            // A copy of the list, so the walk stays valid even if the group's own list changes
            // meanwhile.
            const std::vector<com::quorbel::ActorPtr> members = group->list;
            for (const auto& a : members) {
                if (a && !a->dead && !a->recycled) OrvintEngine::setVisibility(a, true);
            }
        }
    }
    Script::sayToScene(NAME, "_customEvent_UpdateViewSGraph", Dynamic::array());
}

namespace {

struct Cell {
    double r, c, l;
};

// Axis 1 gives the row, axis 0 the column and axis 2 the level; swapping the first two would
// mirror the cell across the grid's diagonal.
Cell cellOf(const com::quorbel::ActorPtr& a) {
    return {static_cast<double>(OrvintEngine::rowAtGridY(OrvintEngine::gridActorPosition(1, a))),
            static_cast<double>(OrvintEngine::columnAtGridX(OrvintEngine::gridActorPosition(0, a))),
            static_cast<double>(OrvintEngine::levelAtGridZ(OrvintEngine::gridActorPosition(2, a)))};
}

// The middle of the cell at the height of its floor.
struct Point {
    double x, y, z;
};

// Row and column get half a tile, the level does not. With tile dimensions 32, 32 and 16, row 2,
// column 3, level 1 becomes x 112, y 80, z 16.
Point testPoint(double r, double c, double l) {
    return {(c + 0.5) * OrvintEngine::getTileDimension(0), (r + 0.5) * OrvintEngine::getTileDimension(1),
            l * OrvintEngine::getTileDimension(2)};
}

bool canSee(const Point& a, const Point& b) { return OrvintEngine::xyzCanSeexyz(a.x, a.y, a.z, b.x, b.y, b.z); }

// Returns a separate list, empty when there is no engine or no such group, so callers can loop
// without checks and change the actors as they go.
std::vector<com::quorbel::ActorPtr> liveMembers(std::int32_t group) {
    std::vector<com::quorbel::ActorPtr> out;
    const auto g = Script::engine() ? Script::getActorGroup(group) : nullptr;
    if (!g) return out;
    for (const auto& a : g->list)
        if (a && !a->dead && !a->recycled) out.push_back(a);
    return out;
}

// Hue, saturation and lightness of a dot by the cursor's level minus the cell's.
std::array<double, 3> levelColour(double difference) {
    // The hue rises by 40 a level, from 60 for a cell three levels above the cursor to 220 for one
    // level below. The comparisons are exact: any other difference, fractions included, takes the
    // last case, whose saturation of 0 makes it grey.
    if (difference == -3) return {60, 100, 100};
    if (difference == -2) return {100, 100, 100};
    if (difference == -1) return {140, 100, 100};
    if (difference == 0) return {180, 100, 100};
    if (difference == 1) return {220, 100, 100};
    return {340, 0, 80};
}

}  // namespace

void Debug::_customEvent_UpdateViewSGraph() {
    // A row of -1 stands for no cursor found and is tested further down. Column and level are not
    // reset and keep their last values.
    _CursorRow = -1;
    // With several live actors in group 0, the last one in the list decides the cell.
    for (const auto& a : liveMembers(0)) {
        const Cell cell = cellOf(a);
        _CursorRow = cell.r;
        _CursorColumn = cell.c;
        _CursorLevel = cell.l;
    }
    const Point eye = testPoint(_CursorRow, _CursorColumn, _CursorLevel);
    // This runs before the sight graph's early returns, so the test works with the graph switched
    // off.
    if (_LODTest) {
        for (const std::int32_t id : LOD_GROUPS) {
            for (const auto& a : liveMembers(id)) {
                const Cell cell = cellOf(a);
                _r = cell.r;
                _c = cell.c;
                _l = cell.l;
                OrvintEngine::setVisibility(a, canSee(eye, testPoint(_r, _c, _l)));
            }
        }
    }
    if (!_DrawSightGraph) return;
    // Without a cursor there is no eye point to draw from, so the graph switches itself off and
    // reports it, keeping the flag and the HUD in agreement.
    if (_CursorRow < 0) {
        _DrawSightGraph = false;
        hudMessage("Draw Sight Graph bit is now false");
        return;
    }
    // The new list is stored before the radius is checked, so a negative radius leaves no dots
    // rather than those of the previous cursor cell.
    _DrawPoints = Dynamic::array();
    const double radius = OrvintEngine::getTileSightRadius();
    if (radius < 0) return;
    const double columns = OrvintEngine::getDimension(3);
    const double rows = OrvintEngine::getDimension(4);
    const double levels = OrvintEngine::getDimension(5);
    // Only the part of the cube inside the grid is walked, in the cube's own order: a radius of
    // 1000 would otherwise test 8e9 cells.
    const auto from = [radius](double centre) { return std::max(0.0, centre - radius); };
    // With radius 5 on 20 columns, a cursor at column 3 walks columns 0 to 8 and one at column 18
    // walks 13 to 19.
    const auto to = [radius](double centre, double size) { return std::min(size - 1, centre + radius); };
    const double sw = Script::getScreenWidth();
    const double sh = Script::getScreenHeight();
    // The loop counters are the script's own registered fields, so after a walk they hold leftover
    // loop values and not the cursor's cell.
    for (_l = from(_CursorLevel); _l <= to(_CursorLevel, levels); ++_l) {
        for (_r = from(_CursorRow); _r <= to(_CursorRow, rows); ++_r) {
            for (_c = from(_CursorColumn); _c <= to(_CursorColumn, columns); ++_c) {
                const Point p = testPoint(_r, _c, _l);
                if (!canSee(eye, p)) continue;
                _sx = OrvintEngine::drawActorX(p.x, p.y, p.z);
                _sy = OrvintEngine::drawActorY(p.x, p.y, p.z);
                // The comparisons are strict, so a dot exactly on a screen edge is dropped.
                // Written as a negated conjunction, the test also drops a position that is not a
                // number.
                if (!(_sx > 0 && _sx < sw && _sy > 0 && _sy < sh)) continue;
                const double difference = _CursorLevel - _l;
                const auto hsl = levelColour(difference);
                // Dots of stacked levels are spread by 3 pixels a level: a cell two levels above
                // the cursor has difference -2, so a screen y of 100 is stored as 94. The
                // on-screen test above used the unshifted y.
                _DrawPoint = Dynamic::array(
                    {Dynamic(_sx), Dynamic(_sy + 3 * difference), Dynamic(hsl[0]), Dynamic(hsl[1]), Dynamic(hsl[2])});
                _DrawPoints.push(_DrawPoint);
            }
        }
    }
}

void Debug::_customEvent_exportSightMap() {
    hudMessage("Wait...");
    std::weak_ptr<Debug> weak = std::static_pointer_cast<Debug>(shared_from_this());
    runLater(100, Dynamic::function([weak](DynamicArray&) {
                 // The engine's export is retired and always answers the empty list; asking it
                 // reports an error, and any error halts the game on the error screen, so this
                 // card would end the game it was used in. The notice goes to the log instead.
                 if (auto me = weak.lock()) {
                     TRACE("exportSightMap deprecated...");
                     // The field ends up holding the text form of an empty list, whatever it held
                     // before.
                     me->_edata = Dynamic::array().toString();
                 }
                 return Dynamic();
             }));
}

void Debug::_customEvent_RegenerateSightMap() {
    hudMessage("Wait...");
    // The callback captures nothing of this script, so the request is still sent if the script is
    // gone when the 100 ms are over.
    runLater(100, Dynamic::function([](DynamicArray&) {
                 Script::sayToScene("Load Meta Scene", "_customEvent_RegenerateSightMap", Dynamic::array());
                 return Dynamic();
             }));
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_558_558_DebugBehavior, "scripts.Design_558_558_DebugBehavior",
                      com::quorbel::behavior::SceneScript) {
    using D = scripts::Design_558_558_DebugBehavior;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<D>(0, nullptr); });
    c.field("_IsoActors", &D::_IsoActors)
        .field("_IsoFloors", &D::_IsoFloors)
        .field("_IsoWalls", &D::_IsoWalls)
        .field("_ImageActors", &D::_ImageActors)
        .field("_CursorRow", &D::_CursorRow)
        .field("_CursorColumn", &D::_CursorColumn)
        .field("_CursorLevel", &D::_CursorLevel)
        .field("_DrawSightGraph", &D::_DrawSightGraph)
        .field("_DrawPoints", &D::_DrawPoints)
        .field("_DrawPoint", &D::_DrawPoint)
        .field("_r", &D::_r)
        .field("_c", &D::_c)
        .field("_l", &D::_l)
        .field("_sx", &D::_sx)
        .field("_sy", &D::_sy)
        .field("_LODTest", &D::_LODTest)
        .field("_edata", &D::_edata);
    // The toggles send _customEvent_UpdateViewSGraph by this same string, so a rename has to reach
    // both places. draw and onePressed have no entry because the listeners call them directly.
    c.method("_customEvent_ToggleViewSGraph", &D::_customEvent_ToggleViewSGraph)
        .method("_customEvent_ToggleLOD", &D::_customEvent_ToggleLOD)
        .method("_customEvent_UpdateViewSGraph", &D::_customEvent_UpdateViewSGraph)
        .method("_customEvent_exportSightMap", &D::_customEvent_exportSightMap)
        .method("_customEvent_RegenerateSightMap", &D::_customEvent_RegenerateSightMap);
}
