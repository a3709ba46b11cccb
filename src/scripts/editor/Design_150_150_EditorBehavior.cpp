/*
 * Runs the block editor as a set of named events over shared cursor and palette state. init builds
 * the isometric scene, the cursor and the ground, then registers the delayed palette set-up, the
 * drawing listener and the key listeners. key changes the cursor fields or acts on the selected
 * block, and say sends events back to this same behavior by name, so the registration at the end
 * must keep pace with the methods. The mode events clear or refill _Palette1, while
 * _SelectedBlock, _SelectedImage and _Special are filled from outside, by the palette images.
 */
#include "scripts/editor/Design_150_150_EditorBehavior.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/render/DrawStack.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>

namespace scripts {

using com::quorbel::ActorPtr;
using com::quorbel::ActorTypePtr;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::numberToString;
using BlockEditor = Design_150_150_EditorBehavior;

namespace {

std::int32_t editorWhole(double v) { return platform::core::truncTo<std::int32_t>(v); }

// A zero divisor gives 0, so a tile size of 0 leads to no ground cells instead of an infinity
// reaching the conversion to a whole number.
double rate(std::int32_t a, std::int32_t b) { return b == 0 ? 0 : double(a) / double(b); }

// A null actor becomes an empty Dynamic, not one that wraps a null object, so a caller can test
// the result for null.
Dynamic asDynamic(const ActorPtr& a) { return a ? Dynamic(std::static_pointer_cast<platform::core::Object>(a)) : Dynamic(); }

}  // namespace

BlockEditor::Design_150_150_EditorBehavior(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    // Both columns are lookup keys, and the right one matches the field names registered at the
    // end, so spellings such as "Cusor Row" have to stay the same in each place.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"r", "_r"},
        {"c", "_c"},
        {"Cursor", "_Cursor"},
        {"Cusor Row", "_CusorRow"},
        {"Cursor Column", "_CursorColumn"},
        {"Cursor Level", "_CursorLevel"},
        {"Rows", "_Rows"},
        {"Columns", "_Columns"},
        {"Levels", "_Levels"},
        {"Selected Block", "_SelectedBlock"},
        {"A", "_A"},
        {"Palette 1", "_Palette1"},
        {"Selected Image", "_SelectedImage"},
        {"Special", "_Special"},
        {"x", "_x"},
        {"y", "_y"},
        {"m", "_m"},
        {"Palette Start", "_PaletteStart"},
        {"Col 1", "_Col1"},
        {"Col 2", "_Col2"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

// The event is found by its registered name: a _Special of "Stairs1" becomes
// "_customEvent_Stairs1" on this behavior.
void BlockEditor::say(const std::string& event) { Script::sayToScene(NAME, "_customEvent_" + event, Dynamic()); }

// The create call's result is not used; the actor is fetched as the last one created, so nothing
// else may create an actor between the two calls. Without an engine or a type the result is null.
ActorPtr BlockEditor::createOn(std::int32_t layer, const ActorTypePtr& type, double x, double y) {
    auto* engine = Script::engine();
    if (!engine || !type) return nullptr;
    Script::createRecycledActorOnLayer(type, x, y, engine->getLayerById(layer));
    return Script::getLastCreatedActor();
}

// The actor is created at the origin and then moved one axis at a time in grid units: axis 0 takes
// x, 1 takes y and 2 takes z. It enters the draw registry last, with its position already set, and
// stays in _A. A null type places nothing.
void BlockEditor::place(const ActorTypePtr& type, double x, double y, double z) {
    if (!type) return;
    createOn(0, type, 0, 0);
    _A = Script::getLastCreatedActor();
    if (!_A) return;
    OrvintEngine::setActorPosition(0, _A, x);
    OrvintEngine::setActorPosition(1, _A, y);
    OrvintEngine::setActorPosition(2, _A, z);
    DrawStack::state().drawRegistry.push_back(_A);
}

void BlockEditor::place(std::int32_t type, double x, double y, double z) { place(Script::getActorType(type), x, y, z); }

void BlockEditor::init() {
    // The second palette column stands 40 to the right of the first: 16 + 40 = 56 with the
    // default.
    _Col2 = _Col1 + 40;
    OrvintEngine::newIsometricScene(96, 32, 0);
    // Nothing else fills the draw stack's buckets for this scene: sized from its grid.
    const auto& iso = OrvintIsometric::state();
    // The far corner's bucket index plus one is a count that includes index 0. For a grid of 20
    // rows, 20 columns and 3 levels the other two arguments are 4 * 3 + 20 + 20 = 52 and 20 + 20 +
    // 1 = 41.
    DrawStack::initDrawStack(DrawStack::bucketIndex(iso.gridWidth, iso.gridHeight, iso.gridDepth, 0) + 1,
                             4 * iso.nLevels + iso.nRows + iso.nColumns, iso.nRows + iso.nColumns + 1);
    // The view box is in the same units as the block positions, 16 to a column or row and 32 to a
    // level: the defaults give 320 by 320 by 96.
    OrvintEngine::setViewWidth(editorWhole(16 * _Columns));
    OrvintEngine::setViewHeight(editorWhole(16 * _Rows));
    OrvintEngine::setViewDepth(editorWhole(32 * _Levels));
    OrvintEngine::setDrawFrame(true);
    OrvintEngine::setFrameColor(0x191615);
    _Cursor = createOn(0, Script::getActorType(CURSOR_TYPE), 0, 0);
    if (_Cursor) DrawStack::state().drawRegistry.push_back(_Cursor);
    _CusorRow = 0;
    _CursorColumn = 0;
    _CursorLevel = 0;
    // The isometric set-up enlarges the scene to hold the projected grid, so the scene's size now
    // counts rows the grid lacks: each ground cell past them is a floor out of range, an engine
    // error that ends the editor. The ground covers the lowest level's strip, the grid's own cells.
    const std::int32_t rows = std::min(editorWhole(rate(Script::getSceneHeight(), Script::getTileHeight())), iso.nRows);
    // A third of the scene's width in tiles, truncated at both steps: 1000 pixels of 16-pixel
    // tiles are 62.5, so 62, and a third of that is 20.67, so 20. The grid's own column count caps
    // it.
    const std::int32_t columns = std::min(
        editorWhole(double(editorWhole(rate(Script::getSceneWidth(), Script::getTileWidth()))) / 3), iso.nColumns);
    const auto ground = Script::getActorType(GROUND_TYPE);
    // Ground tiles go straight to scene pixel positions, and this loop does not enter them in the
    // draw registry as is done for the cursor and the placed blocks.
    for (_r = 0; _r < rows; ++_r)
        for (_c = 0; _c < columns; ++_c)
            createOn(0, ground, Script::getTileWidth() * _c, _r * Script::getTileHeight());
    // The callbacks below hold a weak pointer, so a listener kept by the engine does not keep this
    // behavior alive, and one that fires late finds nothing to call. shared_from_this needs a
    // shared owner, which is why this is done here and not in the constructor.
    std::weak_ptr<BlockEditor> weak = std::static_pointer_cast<BlockEditor>(shared_from_this());
    Script::runLater(10, Dynamic::function([weak](DynamicArray&) {
                         if (auto me = weak.lock(); me && me->wrapperEnabled()) me->setUpPalette();
                         return Dynamic();
                     }));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               auto* g = args.empty() ? nullptr
                                                      : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
                               if (me && g && me->wrapperEnabled()) me->draw(*g);
                               return Dynamic();
                           }));
    for (const char* control : {"left", "right", "up", "down", "enter", "Palette"}) {
        const std::string name = control;
        // The name is captured as its own string, since each listener outlives the loop. The first
        // argument is true on a press; other calls are ignored.
        addKeyStateListener(control, Dynamic::function([weak, name](DynamicArray& args) {
                                auto me = weak.lock();
                                if (me && me->wrapperEnabled() && !args.empty() && args[0].asBoolean()) me->key(name);
                                return Dynamic();
                            }));
    }
}

// Entries go on layer 1 at the current _y, which the caller advances. They are recorded in
// _Palette1, and that record is what ClearPalette recycles.
void BlockEditor::paletteEntry(std::int32_t type, double x) {
    const auto a = createOn(1, Script::getActorType(type), x, _y);
    if (!_Palette1.getArray()) _Palette1 = Dynamic::array();
    if (a) _Palette1.push(asDynamic(a));
}

// Stacks the four mode buttons at y 40, 76, 112 and 148, then leaves _PaletteStart at 188 for the
// entries below them. The buttons are not put in _Palette1, so clearing the palette leaves them
// standing.
void BlockEditor::setUpPalette() {
    _SelectedBlock = nullptr;
    _y = 40;
    _Palette1 = Dynamic::array();
    const std::int32_t buttons[] = {346, 342, 344, 340};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        if (i > 0) _y += 36;
        createOn(1, Script::getActorType(buttons[i]), _Col1, _y);
    }
    _y += 40;
    _PaletteStart = _y;
}

// Each move is checked against the box first, so the row, column and level stay from 0 to one less
// than their counts. moved is set only when a field has changed, which spares an UpdateCursor
// event at the edges.
void BlockEditor::key(const std::string& control) {
    const bool shift = Script::isShiftDown();
    bool moved = false;
    if (control == "left" && _CursorColumn > 0) {
        _CursorColumn -= 1, moved = true;
    } else if (control == "right" && _CursorColumn < _Columns - 1) {
        _CursorColumn += 1, moved = true;
    } else if (control == "up") {
        // Shift turns up and down from rows to levels. Plain up lowers the row number, while Shift
        // with up raises the level.
        if (!shift && _CusorRow > 0) _CusorRow -= 1, moved = true;
        if (shift && _CursorLevel < _Levels - 1) _CursorLevel += 1, moved = true;
    } else if (control == "down") {
        if (!shift && _CusorRow < _Rows - 1) _CusorRow += 1, moved = true;
        if (shift && _CursorLevel > 0) _CursorLevel -= 1, moved = true;
    } else if (control == "enter") {
        // A command entry needs a block type too: with no selected block, enter stops here before
        // _Special is looked at.
        if (!_SelectedBlock) return;
        if (!_Special.empty()) {
            say(_Special);
            return;
        }
        // Cell numbers become grid units here: column 5, row 3, level 1 is placed at (80, 48, 32).
        place(_SelectedBlock, 16 * _CursorColumn, 16 * _CusorRow, 32 * _CursorLevel);
    } else if (control == "Palette") {
        // The widget keeps a margin of 20 on each side, so a 640 by 480 screen gives one of 600 by
        // 440. It is added first because the title call refers to it by name.
        const double sw = Script::getScreenWidth(), sh = Script::getScreenHeight();
        Script::sayToScene("Simple GUI", "_customBlock_add_widget",
                           Dynamic::array({Dynamic("palette"), Dynamic(20), Dynamic(20), Dynamic(sw - 40), Dynamic(sh - 40)}));
        Script::sayToScene("Simple GUI", "_customBlock_set_widget_title",
                           Dynamic::array({Dynamic("palette"), Dynamic("Select Tile")}));
    }
    if (moved) say("UpdateCursor");
}

void BlockEditor::_customEvent_UpdateCursor() {
    if (!_Cursor) return;
    OrvintEngine::setActorPosition(0, _Cursor, 16 * _CursorColumn);
    OrvintEngine::setActorPosition(1, _Cursor, 16 * _CusorRow);
    OrvintEngine::setActorPosition(2, _Cursor, 32 * _CursorLevel);
}

// The four pieces run toward lower row numbers on one level: from row 5 they stand at y 80, 64, 48
// and 32. Each goes through place, so _A ends as the last piece.
void BlockEditor::_customEvent_Stairs1() {
    const std::int32_t pieces[] = {302, 304, 306, 308};
    for (int k = 0; k < 4; ++k) place(pieces[k], 16 * _CursorColumn, 16 * (_CusorRow - k), 32 * _CursorLevel);
}

// Walks a copy of the blocks group and returns the first live actor whose grid position falls in
// the given row, column and level, or an empty Dynamic when there is none.
Dynamic BlockEditor::_customBlock_eb_getblock(double row, double column, double level) {
    const auto group = Script::getActorGroup(BLOCKS_GROUP);
    if (!group) return Dynamic();
    const auto members = group->list;
    for (const auto& a : members) {
        if (!a || a->dead || a->recycled) continue;
        if (OrvintEngine::rowAtGridY(OrvintEngine::gridActorPosition(1, a)) != row) continue;
        if (OrvintEngine::columnAtGridX(OrvintEngine::gridActorPosition(0, a)) != column) continue;
        if (OrvintEngine::levelAtGridZ(OrvintEngine::gridActorPosition(2, a)) != level) continue;
        // Delete searches the very cell the cursor stands in, so the cursor must be passed over or
        // it could be taken for the block.
        if (a == _Cursor) continue;
        return asDynamic(a);
    }
    return Dynamic();
}

// Takes away one block for each event: when two share the cell, the first in the group's order
// goes. An empty cell leaves _A null and nothing is recycled.
void BlockEditor::_customEvent_Delete() {
    const Dynamic found = _customBlock_eb_getblock(_CusorRow, _CursorColumn, _CursorLevel);
    _A = std::dynamic_pointer_cast<com::quorbel::models::Actor>(found.getObject());
    if (_A) Script::recycleActor(_A);
}

void BlockEditor::_customEvent_StructureButton() {
    // The old entries have to go before new ones are added, because ClearPalette recycles whatever
    // _Palette1 holds.
    say("ClearPalette");
    _y = _PaletteStart;
    // A 0 in the second place means the row has a single entry, which gets 100 of height instead
    // of 60. Starting at 188, the rows stand at 188, 248, 308 and 368.
    const std::int32_t rows[][2] = {{322, 324}, {284, 280}, {292, 312}, {310, 0}};
    for (const auto& row : rows) {
        paletteEntry(row[0], _Col1);
        if (row[1]) paletteEntry(row[1], _Col2);
        _y += row[1] ? 60 : 100;
    }
}

void BlockEditor::_customEvent_ThingsButton() { say("ClearPalette"); }
void BlockEditor::_customEvent_SectorsButton() { say("ClearPalette"); }
void BlockEditor::_customEvent_LightingButton() { say("ClearPalette"); }

void BlockEditor::_customEvent_ClearPalette() {
    TRACE("ClearPalette");
    if (const auto list = _Palette1.getArray()) {
        // Recycling walks a copy, so a change to _Palette1 on the way cannot upset the loop.
        const auto entries = *list;
        for (const auto& e : entries)
            if (auto a = std::dynamic_pointer_cast<com::quorbel::models::Actor>(e.getObject())) Script::recycleActor(a);
    }
    _Palette1 = Dynamic::array();
}

// Draws the scene on layer 0 first and the status line and highlight on layer 1 after it. In an
// error state only renderScene runs, on the scene layer.
void BlockEditor::draw(com::quorbel::graphics::G& g) {
    auto* engine = Script::engine();
    if (OrvintEngine::errorState()) {
        Script::setDrawingLayerToSceneLayer();
        OrvintEngine::renderScene();
        return;
    }
    if (engine) Script::setDrawingLayer(engine->getLayerById(0));
    OrvintEngine::renderScene();
    if (engine) Script::setDrawingLayer(engine->getLayerById(1));
    g.translateToScreen();
    if (const auto f = Script::getFont(FONT)) g.setFont(f);
    _m = "row: " + numberToString(_CusorRow) + "  col: " + numberToString(_CursorColumn) +
         "  level: " + numberToString(_CursorLevel);
    const double scale = com::quorbel::Engine::state().SCALE;
    const auto& font = g.font;
    // Text is measured in scaled pixels and divided by SCALE to match the screen size: a width of
    // 300 at scale 2 is 150, so on a 640 screen the text starts at 487. Without a font, or at
    // scale 0, the width counts as 0.
    const double w = font && font->font && scale != 0 ? font->font->getTextWidth(_m, font->letterSpacing) / scale : 0;
    const double h = font && scale != 0 ? font->getHeight() / scale : 0;
    g.drawString(_m, Script::getScreenWidth() - (w + 3), Script::getScreenHeight() - (h + 3));
    // The highlight reaches 3 past the image on each side: a 32 by 32 image at (16, 188) gets a 38
    // by 38 box at (13, 185). The alpha goes back to 1 so that later drawing with this G is not
    // faint.
    if (_SelectedImage) {
        g.fillColor = 0xffc800;
        g.alpha = 0.2;
        g.fillRoundRect(_SelectedImage->getX() - 3, _SelectedImage->getY() - 3, _SelectedImage->getWidth() + 6,
                        _SelectedImage->getHeight() + 6, 15);
        g.alpha = 1.0;
    }
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_150_150_EditorBehavior, "scripts.Design_150_150_EditorBehavior",
                      com::quorbel::behavior::SceneScript) {
    using E = scripts::Design_150_150_EditorBehavior;
    // The engine argument is null; the methods above ask Script::engine() when they need one.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<E>(0, nullptr); });
    // The palette images set _SelectedBlock, _SelectedImage and _Special through these strings, so
    // renaming one here breaks the selection.
    c.field("_r", &E::_r)
        .field("_c", &E::_c)
        .field("_Cursor", &E::_Cursor)
        .field("_CusorRow", &E::_CusorRow)
        .field("_CursorColumn", &E::_CursorColumn)
        .field("_CursorLevel", &E::_CursorLevel)
        .field("_Rows", &E::_Rows)
        .field("_Columns", &E::_Columns)
        .field("_Levels", &E::_Levels)
        .field("_SelectedBlock", &E::_SelectedBlock)
        .field("_A", &E::_A)
        .field("_Palette1", &E::_Palette1)
        .field("_SelectedImage", &E::_SelectedImage)
        .field("_Special", &E::_Special)
        .field("_x", &E::_x)
        .field("_y", &E::_y)
        .field("_m", &E::_m)
        .field("_PaletteStart", &E::_PaletteStart)
        .field("_Col1", &E::_Col1)
        .field("_Col2", &E::_Col2);
    c.method("_customEvent_UpdateCursor", &E::_customEvent_UpdateCursor)
        .method("_customEvent_Stairs1", &E::_customEvent_Stairs1)
        .method("_customEvent_Delete", &E::_customEvent_Delete)
        .method("_customEvent_StructureButton", &E::_customEvent_StructureButton)
        .method("_customEvent_ThingsButton", &E::_customEvent_ThingsButton)
        .method("_customEvent_SectorsButton", &E::_customEvent_SectorsButton)
        .method("_customEvent_LightingButton", &E::_customEvent_LightingButton)
        .method("_customEvent_ClearPalette", &E::_customEvent_ClearPalette)
        .method("_customBlock_eb_getblock", &E::_customBlock_eb_getblock);
}
