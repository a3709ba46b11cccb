/*
 * Steps through a cycle of three clicks whose stage is kept in _r1 and _r2, where a negative row
 * means not chosen yet. The first click stores the start, the second stores the end and shouts the
 * event that computes and paints the covered cells, and the third shouts the reset that makes both
 * rows negative again. The drawing listener reads the same fields and shows the line only while an
 * end is set. All painting passes through one method, which checks once that the tileset exists.
 */
#include "scripts/viewers/Design_694_694_BresenhamTestBehavior.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "isometric/geom/IsometricUtils.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Bresenham = Design_694_694_BresenhamTestBehavior;

namespace {

std::int32_t whole(double v) { return platform::core::truncTo<std::int32_t>(v); }

// Clicks and the line use cells of 32 pixels, whatever the scene's tiles.
double cellOf(double pixels) { return std::floor(pixels * 0.03125); }

// A zero divisor gives 0 instead of infinity, so a scene without a tile size counts no rows or
// columns and the reset paints nothing.
double rate(std::int32_t a, std::int32_t b) { return b == 0 ? 0 : double(a) / double(b); }

}  // namespace

Bresenham::Design_694_694_BresenhamTestBehavior(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    nameMap["r1"] = "_r1";
    nameMap["c1"] = "_c1";
    nameMap["r2"] = "_r2";
    nameMap["c2"] = "_c2";
    nameMap["Path List"] = "_PathList";
}

void Bresenham::paint(std::int32_t row, std::int32_t column, std::int32_t tile) {
    auto* engine = Script::engine();
    if (!engine) return;
    // Without an engine the method has already returned, so the one lookup is saved for a call
    // that can paint. The flag is set before the lookup, so a failure is not tried again.
    if (!tilesetChecked) {
        tilesetChecked = true;
        try {
            // A resource of another type casts to null and a thrown Error is caught below; both
            // count as no tileset.
            tilesetFound = bool(std::dynamic_pointer_cast<com::quorbel::models::scene::Tileset>(
                com::quorbel::Data::get().resources.get(TILESET)));
        } catch (const platform::core::Error&) {
            tilesetFound = false;
        }
        if (!tilesetFound)
            TRACE("Cover-list test: " + std::to_string(TILESET) + " is not the ID of a tileset; no cell is painted");
    }
    if (tilesetFound) Script::setTileAt(row, column, engine->getLayerById(0), TILESET, tile);
}

void Bresenham::init() {
    // The coordinates start at 0, which the click handler takes as already chosen. Without this
    // reset the first click would clear the grid instead of setting a start.
    Script::shoutToScene("_customEvent_reset", Dynamic::array());
    std::weak_ptr<Bresenham> weak = std::static_pointer_cast<Bresenham>(shared_from_this());
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               auto* g = args.empty() ? nullptr
                                                      : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
                               if (me && g && me->wrapperEnabled()) me->draw(*g);
                               return Dynamic();
                           }));
    addKeyStateListener("escape", Dynamic::function([weak](DynamicArray& args) {
                            auto me = weak.lock();
                            if (me && me->wrapperEnabled() && !args.empty() && args[0].asBoolean()) me->escape();
                            return Dynamic();
                        }));
    addMousePressedListener(Dynamic::function([weak](DynamicArray&) {
        if (auto me = weak.lock(); me && me->wrapperEnabled()) me->click();
        return Dynamic();
    }));
}

void Bresenham::_customEvent_reset() {
    // The fraction is dropped, so a partial row at the edge is left out: a height of 500 with
    // tiles of 32 gives 15.625 and so 15 rows.
    const std::int32_t rows = whole(rate(Script::getSceneHeight(), Script::getTileHeight()));
    for (std::int32_t row = 0; row < rows; ++row) {
        const std::int32_t columns = whole(rate(Script::getSceneWidth(), Script::getTileWidth()));
        for (std::int32_t column = 0; column < columns; ++column) paint(row, column, EMPTY);
    }
    // Clicks and drawing test only the rows; the columns are reset along with them.
    _r2 = -1;
    _r1 = -1;
    _c1 = -1;
    _c2 = -1;
}

void Bresenham::_customEvent_bresenham() {
    const auto cells = IsometricUtils::bsCoverList(whole(_r1), whole(_c1), whole(_r2), whole(_c2));
    // The nested list is a copy for _PathList, one inner list per cell. The painting below works
    // from the engine's own result.
    auto list = Dynamic::array();
    for (const auto& cell : cells) {
        auto entry = Dynamic::array();
        for (const auto v : cell) entry.push(Dynamic(v));
        list.push(entry);
    }
    _PathList = list;
    for (const auto& cell : cells) {
        // The first two numbers of a cell are its row and column; a shorter cell cannot be placed
        // and is skipped.
        if (cell.size() >= 2) paint(cell[0], cell[1], WALK);
    }
}

void Bresenham::click() {
    const double x = Script::getMouseX();
    const double y = Script::getMouseY();
    if (_r1 < 0) {
        // The row comes from y and the column from x. A y of 95 gives 95 * 0.03125 = 2.96875, so
        // row 2.
        _r1 = cellOf(y);
        _c1 = cellOf(x);
        paint(whole(_r1), whole(_c1), START);
    } else if (_r2 < 0) {
        // Both end fields are set before the shout because the event takes its coordinates from
        // the fields, not from arguments.
        _r2 = cellOf(y);
        _c2 = cellOf(x);
        Script::shoutToScene("_customEvent_bresenham", Dynamic::array());
        // The end tile is painted after the shout, so walk tiles painted during that call cannot
        // cover it.
        paint(whole(_r2), whole(_c2), END);
    } else {
        Script::shoutToScene("_customEvent_reset", Dynamic::array());
    }
}

void Bresenham::draw(com::quorbel::graphics::G& g) {
    if (!(_r2 > -1)) return;
    g.translateToScreen();
    g.strokeSize = 3;
    g.strokeColor = 0xffc800;
    // Half a cell is added to reach the centre: column 2 gives x = 2 * 32 + 16 = 80.
    g.drawLine(_c1 * 32 + 16, _r1 * 32 + 16, _c2 * 32 + 16, _r2 * 32 + 16);
}

void Bresenham::escape() {
    Script::fadeToScene(CONSOLE_SCENE, 0.25, Dynamic(0));
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_694_694_BresenhamTestBehavior, "scripts.Design_694_694_BresenhamTestBehavior",
                      com::quorbel::behavior::SceneScript) {
    using B = scripts::Design_694_694_BresenhamTestBehavior;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<B>(0, nullptr); });
    c.field("_r1", &B::_r1).field("_c1", &B::_c1).field("_r2", &B::_r2).field("_c2", &B::_c2);
    c.field("_PathList", &B::_PathList);
    // init and the clicks shout these two events by the same strings, so a renamed event must be
    // changed there too.
    c.method("_customEvent_reset", &B::_customEvent_reset).method("_customEvent_bresenham", &B::_customEvent_bresenham);
}
