/*
 * Lets the user edit a grid of tiles and then runs a partition over it, with _NumberofColors
 * marking the phase. While it is 0, clicks toggle tiles and draw shows the instructions; partition
 * sets it to the number of colours, after which clicks are ignored and draw shows the result. The
 * tiles on layer 0 are the only record of the edited cells: partition reads them into a graph and
 * later paints over them. Both click and partition ask tilesetKnown before placing a tile.
 */
#include "scripts/viewers/Design_706_706_GrowingSquaresBehavior.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"

#include <algorithm>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Squares = Design_706_706_GrowingSquaresBehavior;

namespace {

std::int32_t squaresWhole(double v) { return platform::core::truncTo<std::int32_t>(v); }

// A zero divisor gives 0, so a tile size of 0 leads to a grid without rows or columns and the
// loops in partition don't run.
double squaresRate(std::int32_t a, std::int32_t b) { return b == 0 ? 0 : double(a) / double(b); }

// Gives null without an engine; otherwise the layer with ID 0, which holds both the clicked tiles
// and the painted result.
com::quorbel::RegularLayerPtr grid() {
    auto* engine = Script::engine();
    return engine ? engine->getLayerById(0) : nullptr;
}

}  // namespace

Squares::Design_706_706_GrowingSquaresBehavior(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    nameMap["r"] = "_r";
    nameMap["c"] = "_c";
    nameMap["Number of Colors"] = "_NumberofColors";
    nameMap["Max Colors"] = "_MaxColors";
    nameMap["Tileset"] = "_Tileset";
}

void Squares::init() {
    std::weak_ptr<Squares> weak = std::static_pointer_cast<Squares>(shared_from_this());
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               auto* g = args.empty() ? nullptr
                                                      : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
                               if (me && g && me->wrapperEnabled()) me->draw(*g);
                               return Dynamic();
                           }));
    addMousePressedListener(Dynamic::function([weak](DynamicArray&) {
        if (auto me = weak.lock(); me && me->wrapperEnabled()) me->click();
        return Dynamic();
    }));
    // Ties each key to a member function, so one listener body serves all three and a new key
    // needs only another entry.
    const std::pair<const char*, void (Squares::*)()> keys[] = {
        {"enter", &Squares::partition}, {"restart", &Squares::restart}, {"escape", &Squares::escape}};
    for (const auto& [control, action] : keys) {
        // The action is captured with an initialiser because it comes from a structured binding,
        // which C++17 doesn't allow a lambda to capture by plain name.
        addKeyStateListener(control, Dynamic::function([weak, action = action](DynamicArray& args) {
                                auto me = weak.lock();
                                if (me && me->wrapperEnabled() && !args.empty() && args[0].asBoolean()) (me.get()->*action)();
                                return Dynamic();
                            }));
    }
}

// A tileset id naming none places nothing: traced once rather than once a cell.
bool Squares::tilesetKnown() {
    // The ID counts as known only if the resource exists and is a tileset: the cast turns another
    // kind of resource into null, and a lookup that throws an Error is treated the same way.
    const std::int32_t id = squaresWhole(_Tileset);
    bool known = false;
    try {
        known = bool(std::dynamic_pointer_cast<com::quorbel::models::scene::Tileset>(
            com::quorbel::Data::get().resources.get(id)));
    } catch (const platform::core::Error&) {
        known = false;
    }
    if (!known && !tilesetTraced) {
        TRACE("Growing squares: " + std::to_string(id) + " is not the ID of a tileset; no tile is placed");
        tilesetTraced = true;
    }
    return known;
}

void Squares::click() {
    // Once a partition has produced colours the grid is closed to editing, so the painted cells
    // keep matching the count on screen.
    if (_NumberofColors > 0) return;
    // The first argument picks the axis: 1 with the mouse's y gives the row, 0 with its x gives
    // the column.
    _r = Script::getTilePosition(Dynamic(1), Script::getMouseY());
    _c = Script::getTilePosition(Dynamic(0), Script::getMouseX());
    const auto layer = grid();
    const std::int32_t row = squaresWhole(_r), column = squaresWhole(_c);
    if (Script::tileExistsAt(row, column, layer)) {
        // Removing needs no tileset, so only the placing branch checks for one.
        Script::removeTileAt(row, column, layer);
    } else if (tilesetKnown()) {
        Script::setTileAt(row, column, layer, squaresWhole(_Tileset), SET_TILE);
    }
}

// Works in three passes over the grid: nodes, links, then colours. The nodes must all exist before
// linking starts, because a link is made only to a cell that already has one; in a single pass the
// cells below and to the right would still be missing.
void Squares::partition() {
    OrvintEngine::createGraph(GRAPH, true);
    // A partial tile at the edge is left out: a scene 500 high with tiles 32 high gives 15.625 and
    // so 15 rows.
    const std::int32_t rows = squaresWhole(squaresRate(Script::getSceneHeight(), Script::getTileHeight()));
    const std::int32_t columns = squaresWhole(squaresRate(Script::getSceneWidth(), Script::getTileWidth()));
    TRACE("DIM:" + std::to_string(rows) + "x" + std::to_string(columns));
    const auto layer = grid();
    for (std::int32_t row = 0; row < rows; ++row)
        for (std::int32_t column = 0; column < columns; ++column)
            if (Script::tileExistsAt(row, column, layer)) OrvintEngine::addNode(GRAPH, row, column);
    const auto node = [](std::int32_t r, std::int32_t c) { return OrvintEngine::isNodeAt(GRAPH, r, c); };
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            if (!node(row, column)) continue;
            const auto link = [&](std::int32_t r, std::int32_t c) {
                if (node(r, c)) OrvintEngine::connectNode(GRAPH, row, column, r, c, 0, 0);
            };
            // Links the four direct neighbours and no diagonals, with bounds checks that keep the
            // lookups inside the grid. Every adjacent pair is linked from both sides, since each
            // cell makes its own calls.
            if (row > 0) link(row - 1, column);
            if (column > 0) link(row, column - 1);
            if (row < rows - 1) link(row + 1, column);
            if (column < columns - 1) link(row, column + 1);
        }
    }
    // The last two arguments are the last row and column, not the counts: a grid of 15 by 20
    // passes 14 and 19.
    OrvintEngine::growingSquarePartitionTest(GRAPH, 0, 0, rows - 1, columns - 1);
    // A colour count whose integer part is 0 (a remainder by 0) counts one colour.
    const std::int32_t colours = std::max(1, squaresWhole(_MaxColors));
    const bool place = tilesetKnown();
    // Starts at -1 so that a grid without tiles ends with a count of 0, which leaves editing open.
    std::int32_t highest = -1;
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            if (!node(row, column)) continue;
            const std::int32_t colour = OrvintEngine::getNodeColor(GRAPH, row, column);
            highest = std::max(highest, colour);
            // Colours beyond the limit wrap round: with a limit of 10, colour 12 is painted with
            // tile 2, the same as colour 2.
            if (place) Script::setTileAt(row, column, layer, squaresWhole(_Tileset), colour % colours);
        }
    }
    // Colours count from 0, so a highest colour of 3 means 4 were used. It is taken before the
    // wrap, so the count can exceed the number of different tiles.
    _NumberofColors = double(highest) + 1;
}

// Reloads the scene to get back to editing, as no method here sets the colour count back to 0
// after cells were coloured.
void Squares::restart() { Script::reloadCurrentScene(nullptr, Script::createCrossfadeTransition(0.25)); }

void Squares::escape() {
    Script::fadeToScene(CONSOLE_SCENE, 0.25, Dynamic(0));
}

// The colour count chooses between the result and the instructions. Above 10 a warning is added,
// since with the default limit the eleventh colour already reuses the first tile.
void Squares::draw(com::quorbel::graphics::G& g) {
    g.translateToScreen();
    if (const auto f = Script::getFont(FONT)) g.setFont(f);
    for (int pass = 0; pass < 2; ++pass) {
        if (_NumberofColors >= 1) {
            g.drawString("Colors used = " + platform::core::numberToString(_NumberofColors), 3, 3);
            if (_NumberofColors > 10) g.drawString("(Too many) some partitions may share a color.", 3, 17);
        } else {
            g.drawString("Click to toggle tiles", 3, 3);
            g.drawString("ENTER to partition grid", 3, 17);
            g.drawString("r to restart", 3, 31);
        }
    }
}

}  // namespace scripts

// The field strings must stay equal to the names that nameMap points to in the constructor.
ORVINT_REGISTER_CLASS(scripts::Design_706_706_GrowingSquaresBehavior,
                      "scripts.Design_706_706_GrowingSquaresBehavior", com::quorbel::behavior::SceneScript) {
    using S = scripts::Design_706_706_GrowingSquaresBehavior;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<S>(0, nullptr); });
    c.field("_r", &S::_r)
        .field("_c", &S::_c)
        .field("_NumberofColors", &S::_NumberofColors)
        .field("_MaxColors", &S::_MaxColors)
        .field("_Tileset", &S::_Tileset);
}
