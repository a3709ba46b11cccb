// `MapEditor`: the start of the editor view (the window, margins, origin and the scene's size).
#include "isometric/editor/MapEditor.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/scene/layers/RegularLayer.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Tile.h"
#include "isometric/map/Tileset.h"
#include "isometric/resource/ImageResource.h"
#include "platform/core/DynamicConvert.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

using platform::core::Dynamic;
using platform::core::truncTo;

// Sets up an isometric window of 10 x 10 x 3 map cells and keeps one image wrapper per cell for
// each of four stacks: map, sprites, effects and grid. The layer setters come first, then
// initDrawingLayer loads the images, resets the view state, builds the stacks and places the
// cursor. Later changes turn a map cell into a slot number and a pseudo-layer number, and swap the
// wrapper in that slot. All of it works on the one shared editor state, so the origin, camera and
// view sizes set here decide where each image lands.
void MapEditor::initVariables() {
    auto& s = state();
    const auto& map = s.currentMap;
    if (!map) return;
    s.showGrid = true;
    s.showCurrentSector = false;
    s.followSector = false;
    s.sector_grid_type = 1;
    s.alerts.emplace();
    s.camera_r = s.camera_c = s.camera_l = 0;
    s.view_width = 10;
    s.view_height = 10;
    s.view_depth = 3;
    // A view box of 0 is a new map's; cut to the map, which the reader requires of a saved one.
    if (map->viewboxWidth == 0 || map->viewboxHeight == 0 || map->viewboxDepth == 0) {
        // The editor's own default is no edit of the person's.
        const bool kept = !hasUnsavedChanges();
        // All three sizes are replaced even when only one of them is 0. A map 6 wide, 20 high and
        // 1 deep gets a view box of 6 x 10 x 1.
        map->viewboxWidth = std::min(10, map->width);
        map->viewboxHeight = std::min(10, map->height);
        map->viewboxDepth = std::min(3, map->depth);
        // The flag was read before the three writes above. Edits that were already unsaved leave
        // it false, so they are not marked as kept along with the default.
        if (kept) markKept();
    }
    using com::quorbel::behavior::Script;
    // The view sizes must be set by now, as the margins and the origin are worked out from them
    // and not from the map's size.
    const double sw = Script::getScreenWidth(), sh = Script::getScreenHeight();
    const double T = map->tileSize, Z = map->tileDepth;
    // With an 800 x 600 screen, tile size 48 and tile depth 24, margin_x is (800 - 480) / 2 = 160
    // and margin_y is (600 - 480 + 72) / 2 = 96. The origin is then (640, 168). Through imageX and
    // imageY this puts the leftmost cell's image at x = 160 and the topmost image, on level 2, at
    // y = 96.
    s.margin_x = truncTo<std::int32_t>((sw - T * s.view_width) * 0.5);
    s.margin_y = truncTo<std::int32_t>((sh - double(std::max(s.view_width, s.view_height)) * T + Z * s.view_depth) * 0.5);
    s.origin_x = truncTo<std::int32_t>(T * s.view_width + s.margin_x);
    s.origin_y = truncTo<std::int32_t>(s.margin_y + Z * s.view_depth);
    TRACE_CLASS("MapEditor", "VIVER Utility.");
    TRACE_CLASS("MapEditor", "The origin is (" + std::to_string(s.origin_x) + "," + std::to_string(s.origin_y) + ").");
    TRACE_CLASS("MapEditor", "The viewbox is " + std::to_string(s.view_width) + " x " + std::to_string(s.view_height) +
                                 " x " + std::to_string(s.view_depth) + ".");
    // The scene is only ever enlarged here. With the numbers above, a 20 x 20 map asks for 800 +
    // 640 + 960 = 2400 across and 600 + 168 + 960 = 1728 down.
    if (const auto scene = Script::getScene()) {
        const double wantWidth = sw + s.origin_x + double(map->width) * T;
        if (scene->sceneWidth < wantWidth) scene->sceneWidth = truncTo<std::int32_t>(wantWidth);
        const double e = s.origin_y + (double(map->width) * T + double(map->height) * T) * 0.5;
        if (scene->sceneHeight < sh + e) scene->sceneHeight = truncTo<std::int32_t>(sh + std::trunc(e));
        // The engine holds its own copy of the scene size, which is set even when the scene was
        // already large enough, so the two agree.
        auto& engine = com::quorbel::Engine::state();
        engine.sceneWidth = scene->sceneWidth;
        engine.sceneHeight = scene->sceneHeight;
        TRACE_CLASS("MapEditor", "Scene Dimension: " + std::to_string(scene->sceneWidth) + "x" +
                                     std::to_string(scene->sceneHeight));
    }
    s.cursor_r = s.cursor_c = s.cursor_l = 0;
    s.selected_sector = nullptr;
}

// ---- layers, editor images, image slots ----

namespace {

using com::quorbel::graphics::BitmapWrapper;
using platform::display::Bitmap;

// Gives null when there is no engine, no layer table or no entry for the id. The setters store
// that null, and initSprites then makes its containers without attaching them to a parent.
MapEditor::ContainerPtr layerContainer(std::int32_t id) {
    auto* engine = com::quorbel::Engine::get();
    if (!engine || !engine->actorsPerLayer || !engine->actorsPerLayer->has(id)) return nullptr;
    return engine->actorsPerLayer->get(id);
}

// The editor images in the order they are tested, with the code of a missing one.
struct EditorImage {
    const char* path;
    const char* code;
    // Pointer to the state member that receives the image, which lets load_images fill the members
    // in a loop over the table.
    MapEditor::BitmapPtr MapEditor::State::*field;
};
// The order decides which code is reported when several images are missing, as load_images stops
// at the first one.
const EditorImage EDITOR_IMAGES[] = {
    {"ed-images/grid-cursor.png", "ME26", &MapEditor::State::image_cursor},
    {"ed-images/grid-empty.png", "ME27", &MapEditor::State::image_grid},
    {"ed-images/grid-my-sector1.png", "ME28", &MapEditor::State::image_sector1},
    {"ed-images/grid-my-sector2.png", "ME43", &MapEditor::State::image_sector2},
    {"ed-images/grid-none.png", "ME53", &MapEditor::State::image_none},
    {"ed-images/grid-none2.png", "ME34", &MapEditor::State::image_none2},
    {"ed-images/dir-light.png", "ME35", &MapEditor::State::image_dir_light},
    {"ed-images/flood-light.png", "ME36", &MapEditor::State::image_flood_light},
    {"ed-images/dir-light2.png", "ME37", &MapEditor::State::image_dir_light2},
    {"ed-images/flood-light2.png", "ME38", &MapEditor::State::image_flood_light2},
    {"ed-images/dir-light3.png", "ME39", &MapEditor::State::image_dir_light3},
    {"ed-images/flood-light3.png", "ME40", &MapEditor::State::image_flood_light3},
    {"ed-images/doorway-2.png", "ME44", &MapEditor::State::image_door_dir_2},
    {"ed-images/doorway-4.png", "ME45", &MapEditor::State::image_door_dir_4},
    {"ed-images/doorway-6.png", "ME46", &MapEditor::State::image_door_dir_6},
    {"ed-images/doorway-8.png", "ME47", &MapEditor::State::image_door_dir_8},
    {"ed-images/doorway-u.png", "ME48", &MapEditor::State::image_door_dir_u},
    {"ed-images/doorway-d.png", "ME49", &MapEditor::State::image_door_dir_d},
    {"ed-images/specialtag.png", "ME50", &MapEditor::State::image_specialtag},
};

// Each call makes a new Bitmap and wrapper, so slots that show the same image can still be placed
// and replaced one by one.
std::shared_ptr<BitmapWrapper> wrap(const MapEditor::BitmapPtr& data) {
    return std::make_shared<BitmapWrapper>(std::make_shared<Bitmap>(data));
}

// Scales first and cuts the fraction afterwards, so images land on whole pixels: x = 101 at a
// scale of 1.5 gives 151.5, placed at 151.
void placeWrapper(BitmapWrapper& w, double x, double y) {
    const double scale = com::quorbel::Engine::state().SCALE;
    w.set_imgX(std::trunc(x * scale));
    w.set_imgY(std::trunc(y * scale));
    w.set_smoothing(com::quorbel::Config::state().antialias);
}

}  // namespace

// Like the setters below, this looks the container up once and stores it. initSprites uses the
// stored container and not the id, so the setters must run before it; a later call does not move
// pseudo-layers that are already attached.
void MapEditor::setRenderingLayer(std::int32_t id) {
    state().mapLayerID = id;
    state().mlayer = layerContainer(id);
}
void MapEditor::setSpriteLayer(std::int32_t id) {
    state().spriteLayerID = id;
    state().slayer = layerContainer(id);
}
void MapEditor::setfxLayer(std::int32_t id) {
    state().fxLayerID = id;
    state().fxlayer = layerContainer(id);
}
// The id matters as well as the container: initDrawingLayer finds the layer for the cursor image
// by this id.
void MapEditor::setCursorLayer(std::int32_t id) {
    state().cursorLayerID = id;
    state().clayer = layerContainer(id);
}
void MapEditor::setGridLayer(std::int32_t id) {
    state().gridLayerID = id;
    state().glayer = layerContainer(id);
}

// Works in two passes: all images are looked up before any member is assigned. A missing image
// therefore leaves the earlier images, and the two tiles found further down, as they were.
void MapEditor::load_images() {
    auto& s = state();
    std::vector<BitmapPtr> found;
    for (const auto& image : EDITOR_IMAGES) {
        const auto resource = ResourceHandler::getImageResource(image.path);
        if (!resource) {
            IsoErrors::report(image.code, std::string("No image ") + image.path + " loaded.");
            return;
        }
        found.push_back(resource->image);
    }
    // found[i] belongs to table entry i, because the loop above either adds one image per entry or
    // returns.
    for (std::size_t i = 0; i < found.size(); ++i) s.*EDITOR_IMAGES[i].field = found[i];
    // The last tileset that has the tile wins.
    for (const auto& set : ResourceHandler::state().tilesets) {
        if (!set) continue;
        for (const auto& tile : set->tiles) {
            // Within one set the first match counts, as the break ends the search of that set
            // only. If no set has the tile, the state keeps the one it had.
            if (tile && tile->name == INVIS_TILE_NAME) {
                s.invisTile = tile;
                break;
            }
        }
        for (const auto& tile : set->tiles) {
            if (tile && tile->name == AIR_TILE_NAME) {
                s.airTile = tile;
                break;
            }
        }
    }
}

// Takes offsets from the camera, not map cells. Columns run to the right and rows to the left; the
// last subtraction moves from the cell's point to the image's left edge. With tile size 48 and
// origin 640, dr = 1 and dc = 3 give 96 + 640 - 48 = 688.
double MapEditor::imageX(std::int64_t dr, std::int64_t dc) {
    const auto& s = state();
    const double ts = s.currentMap ? s.currentMap->tileSize : 0;
    return std::trunc(double(dc - dr) * ts + s.origin_x) - ts;
}

// Each row or column step goes down half a tile and each level goes up one tile depth. With origin
// 168, tile size 48 and depth 24, dr = 1, dc = 3, dl = 1 give 168 + 72 + 24 - 24 - 24 = 216.
double MapEditor::imageY(std::int64_t dr, std::int64_t dc, std::int64_t dl) {
    const auto& s = state();
    const double ts = s.currentMap ? s.currentMap->tileSize : 0, td = s.currentMap ? s.currentMap->tileDepth : 0;
    return std::trunc(s.origin_y + double(dc) * ts / 2 + double(dr) * ts / 2 - double(dl) * td) - td;
}

// Unlike imageX, this takes map cells, ignores the camera and neither rounds nor shifts by a tile.
// The level does not affect x.
double MapEditor::xSceneAtRC(std::int32_t r, std::int32_t c, std::int32_t) {
    const auto& s = state();
    const double ts = s.currentMap ? s.currentMap->tileSize : 0;
    return (double(c) - r) * ts + s.origin_x;
}

double MapEditor::ySceneAtRC(std::int32_t r, std::int32_t c, std::int32_t l) {
    const auto& s = state();
    const double ts = s.currentMap ? s.currentMap->tileSize : 0, td = s.currentMap ? s.currentMap->tileDepth : 0;
    return s.origin_y + double(r) * ts / 2 + double(c) * ts / 2 - double(l) * td;
}

// Needs image_none2 and the view sizes, so it runs after load_images and initVariables. The arrays
// and lists are started afresh on each call.
void MapEditor::initSprites() {
    auto& s = state();
    s.drawMap.emplace();
    s.spriteMap.emplace();
    s.fxMap.emplace();
    s.gridMap.emplace();
    s.psuedoMapLayers.emplace();
    s.psuedoSpriteLayers.emplace();
    s.psuedofxLayers.emplace();
    s.psuedoGridLayers.emplace();
    // A slot's pseudo-layer is dl + dr + dc, at most 2 + 9 + 9 = 20 in a 10 x 10 x 3 view, so the
    // 23 made here cover every sum.
    const std::int32_t P = s.view_height + s.view_width + s.view_depth;
    TRACE_CLASS("MapEditor", "Number of the PsuedoLayers " + std::to_string(P));
    const auto addLayer = [](const ContainerPtr& parent, Containers& list) {
        auto c = std::make_shared<platform::display::Sprite>();
        if (parent) parent->addChild(c);
        list.push_back(c);
    };
    // Containers are added in rising k, so cells with a larger row, column and level sum are drawn
    // over those with a smaller one.
    for (std::int32_t k = 0; k < P; ++k) {
        addLayer(s.mlayer, *s.psuedoMapLayers);
        addLayer(s.slayer, *s.psuedoSpriteLayers);
        addLayer(s.fxlayer, *s.psuedofxLayers);
        addLayer(s.glayer, *s.psuedoGridLayers);
    }
    // The nesting must stay level, row, column: push_back then gives each wrapper the index slotOf
    // computes. Changing the order would make later updates hit the wrong cells.
    for (std::int32_t dl = 0; dl < s.view_depth; ++dl) {
        for (std::int32_t dr = 0; dr < s.view_height; ++dr) {
            for (std::int32_t dc = 0; dc < s.view_width; ++dc) {
                const double x = imageX(dr, dc), y = imageY(dr, dc, dl);
                for (auto [array, list] : {std::pair{&*s.drawMap, &*s.psuedoMapLayers},
                                           std::pair{&*s.spriteMap, &*s.psuedoSpriteLayers},
                                           std::pair{&*s.fxMap, &*s.psuedofxLayers},
                                           std::pair{&*s.gridMap, &*s.psuedoGridLayers}}) {
                    // Every slot starts with a placeholder wrapper, since setSlot replaces
                    // existing entries and never lengthens an array.
                    auto w = wrap(s.image_none2);
                    array->push_back(w);
                    (*list)[std::size_t(dl + dr + dc)]->addChild(w);
                    placeWrapper(*w, x, y);
                }
            }
        }
    }
}

void MapEditor::initDrawingLayer() {
    auto& s = state();
    if (!s.currentMap) {
        IsoErrors::report("ME25", "No map loaded.");
        return;
    }
    // The order matters: initSprites wraps an image loaded by the first call and uses the sizes
    // and origin set by the second.
    load_images();
    initVariables();
    initSprites();
    s.cursor = wrap(s.image_cursor);
    if (auto* engine = com::quorbel::Engine::get()) {
        // On top of the cursor layer, placed unscaled as the scripts place a layer's images.
        if (const auto layer = engine->getLayerById(s.cursorLayerID)) {
            layer->addChild(s.cursor);
            s.cursor->set_imgX(std::trunc(imageX(0, 0)));
            s.cursor->set_imgY(std::trunc(imageY(0, 0, 0)));
        }
        engine->moveCamera(s.origin_x, s.origin_y + s.currentMap->tileDepth);
    }
    // Comes after the slots exist and the camera has been reset, so the cursor starts at cell (0,
    // 0, 0).
    moveCursorTo(s.camera_r, s.camera_c, s.camera_l);
    selectSectorAtCursor();
    displayUpdate(true);
}

// Slot and pseudo-layer numbers of a map cell in the view.
namespace {
struct Slot {
    std::int64_t i, k;
};
// Does no range check. With the camera at 0, r = 2, c = 3, l = 1 give i = 3 + 10 * (2 + 10 * 1) =
// 123 and k = 6. A cell outside the view can still yield an index that belongs to another cell:
// row 0, column 10 gives 10, the slot of row 1, column 0. The 64-bit offsets keep the subtraction
// from overflowing.
Slot slotOf(std::int32_t r, std::int32_t c, std::int32_t l) {
    const auto& s = MapEditor::state();
    const std::int64_t dr = std::int64_t(r) - s.camera_r, dc = std::int64_t(c) - s.camera_c,
                       dl = std::int64_t(l) - s.camera_l;
    return {dc + std::int64_t(s.view_width) * (dr + std::int64_t(s.view_height) * dl), dr + dc + dl};
}

// Tests each offset by itself, which the combined slot number cannot replace. With camera_c = 5
// and a width of 10, columns 5 to 14 are in view.
bool inView(std::int32_t r, std::int32_t c, std::int32_t l) {
    const auto& s = MapEditor::state();
    const std::int64_t dr = std::int64_t(r) - s.camera_r, dc = std::int64_t(c) - s.camera_c,
                       dl = std::int64_t(l) - s.camera_l;
    return dr >= 0 && dr < s.view_height && dc >= 0 && dc < s.view_width && dl >= 0 && dl < s.view_depth;
}

}  // namespace

// Steps 4 and 5 of a slot replacement: the new image takes the old one's place among its siblings.
void MapEditor::setSlot(Wrappers& array, Containers& list, std::size_t i, std::size_t k, const BitmapPtr& bitmap,
                        std::int64_t dr, std::int64_t dc, std::int64_t dl) {
    auto& s = state();
    // A bad slot or pseudo-layer is skipped without a report; setImageLayer reports such numbers
    // before it calls this.
    if (i >= array.size() || k >= list.size() || !list[k]) return;
    const auto old = array[i];
    int order = -1;
    if (old) {
        if (auto* parent = old->getParent()) {
            // The position has to be read before the removal, after which the old wrapper is no
            // longer among the children.
            order = parent->getChildIndex(old.get());
            parent->removeChild(old);
        }
    }
    // A null bitmap clears the slot to the placeholder, so the slot keeps a wrapper for the next
    // replacement.
    auto w = wrap(bitmap ? bitmap : s.image_none2);
    array[i] = w;
    list[k]->addChild(w);
    placeWrapper(*w, imageX(dr, dc), imageY(dr, dc, dl));
    // addChild puts the new wrapper last. If the old one was child 1 of 3, the new one is added as
    // child 2 and moved back to 1, which keeps the overlap of its siblings unchanged.
    if (order >= 0 && order < list[k]->getNumChildren()) list[k]->setChildIndex(w, order);
}

void MapEditor::setImageLayer(std::int32_t r, std::int32_t c, std::int32_t l, Wrappers& array, Containers& list,
                              const BitmapPtr& bitmap, const Dynamic& tag) {
    // Both numbers are signed, and the checks for values below 0 must come before the casts to
    // size_t, which would turn -1 into a huge index. The tag serves only to identify the call in
    // the error text.
    const auto [i, k] = slotOf(r, c, l);
    if (i < 0 || i >= std::int64_t(array.size())) {
        IsoErrors::report("ME32", "MAP ARRAY OUT OF BOUND. " + std::to_string(i) + "/" + std::to_string(array.size()) +
                                      " " + tag.toString());
        return;
    }
    if (k < 0 || k >= std::int64_t(list.size())) {
        IsoErrors::report("ME33", "LAR ARRAY OUT OF BOUND. " + std::to_string(k) + "/" + std::to_string(list.size()) +
                                      " " + tag.toString());
        return;
    }
    const auto& s = state();
    setSlot(array, list, std::size_t(i), std::size_t(k), bitmap, std::int64_t(r) - s.camera_r,
            std::int64_t(c) - s.camera_c, std::int64_t(l) - s.camera_l);
}

// The tests run from general to specific: grid hidden or no map, cell in no sector, cell of
// another sector, cell of the current sector. In the current sector, type 2 marks only the
// cursor's level and gives the placeholder on the others, while any other type marks all levels
// alike.
MapEditor::BitmapPtr MapEditor::gridImage(std::int32_t r, std::int32_t c, std::int32_t l) {
    const auto& s = state();
    if (!s.showGrid || !s.currentMap) return s.image_none2;
    const std::int32_t sector = s.currentMap->sectorAt(r, c, l);
    if (sector < 0) return s.image_none;
    if (sector != s.currentSectorID) return s.image_grid;
    if (s.sector_grid_type == 2) return l == s.cursor_l ? s.image_sector2 : s.image_none2;
    return s.image_sector1;
}

std::shared_ptr<com::quorbel::graphics::BitmapWrapper> MapEditor::imageAtMapLayer(std::int32_t r, std::int32_t c,
                                                                                   std::int32_t l) {
    const auto& s = state();
    // Null before initSprites has run. The view test must precede the lookup, since a cell outside
    // the view could otherwise return another cell's wrapper.
    if (!s.drawMap || !inView(r, c, l)) return nullptr;
    const auto i = std::size_t(slotOf(r, c, l).i);
    return i < s.drawMap->size() ? (*s.drawMap)[i] : nullptr;
}
