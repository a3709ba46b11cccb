// The editor view on a map read by the reader, headless: the start of the view (window, margins,
// slots, pseudo-layers, positions), the cursor and camera, the highlight box, the switches and
// what each slot shows, then painting and deleting cells and the bulk fills.
#include "../isometric/assets/MapReaderFixture.h"
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/graphics/BitmapWrapper.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/light/VLight.h"
#include "isometric/map/Doorway.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/WallIndexData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using maptest::MapReaderFixture;
using ME = MapEditor;
using platform::display::BitmapData;

// The editor's nineteen images registered as loaded, each its own 1 x 1 bitmap; tiles of "TS"
// with editor images; a view started on the map read from `xml`.
struct EditorView : ::testing::Test {
    // Supplies the reader, the tileset "TS" and the screen size; it has to be declared first
    // because the constructor below works on its tiles.
    MapReaderFixture f;
    // Keyed by full path, so img() can return the very bitmap that was registered as a resource.
    std::map<std::string, std::shared_ptr<BitmapData>> images;
    // All bitmaps are 1 x 1 and look alike, so the tests tell them apart by pointer alone. Two
    // tests' worth of meaning hangs on each being a separate object.
    std::shared_ptr<BitmapData> tileImage = std::make_shared<BitmapData>(1, 1), tileImage2 = std::make_shared<BitmapData>(1, 1),
                                spriteImage = std::make_shared<BitmapData>(1, 1);

    EditorView() {
        for (const char* path : {"ed-images/grid-cursor.png", "ed-images/grid-empty.png", "ed-images/grid-my-sector1.png",
                                 "ed-images/grid-my-sector2.png", "ed-images/grid-none.png", "ed-images/grid-none2.png",
                                 "ed-images/dir-light.png", "ed-images/flood-light.png", "ed-images/dir-light2.png",
                                 "ed-images/flood-light2.png", "ed-images/dir-light3.png", "ed-images/flood-light3.png",
                                 "ed-images/doorway-2.png", "ed-images/doorway-4.png", "ed-images/doorway-6.png",
                                 "ed-images/doorway-8.png", "ed-images/doorway-u.png", "ed-images/doorway-d.png",
                                 "ed-images/specialtag.png"}) {
            auto r = std::make_shared<ImageResource>();
            r->fileName = path;
            // The resource and the lookup map share one bitmap, which is what makes the pointer
            // comparisons in the tests valid.
            r->image = images[path] = std::make_shared<BitmapData>(1, 1);
            ResourceHandler::state().imageResources.push_back(r);
        }
        for (const auto& t : f.tileset->tiles) {
            // Tiles of the two cell kinds share one picture and all other kinds another, so a slot
            // reveals which sort of tile it shows.
            t->editorTile = t->tileType == Tile::TILE_TYPE_VTILE || t->tileType == Tile::TILE_TYPE_TILE ? tileImage : spriteImage;
            t->editorTile2 = tileImage2;
        }
        f.screen(480, 432, 1);
    }
    // The name is given without folder and ending and must be one of those registered above: an
    // unknown one gives null, which is also what shown() returns for a slot without a picture.
    BitmapData* img(const std::string& name) { return images["ed-images/" + name + ".png"].get(); }

    // A map of 20 columns, 12 rows and 4 levels, 32-pixel tiles and 16-pixel levels: sector 0 on
    // level 0 (rows 0-5), sector 3 on level 0 (rows 6-11), levels 1-3 in no sector; vtile cells on
    // level 0.
    std::shared_ptr<MapNode> start(const std::string& extra = "") {
        // The sector ids are listed level by level, then by row, then by column: 4 * 12 * 20 = 960
        // entries, with -1 for a cell in no sector.
        std::string ids;
        for (int l = 0; l < 4; ++l) {
            for (int r = 0; r < 12; ++r) {
                for (int c = 0; c < 20; ++c) ids += (ids.empty() ? "" : ",") + std::to_string(l ? -1 : r < 6 ? 0 : 3);
            }
        }
        std::string cells;
        // One level of cells is 12 * 20 = 240 entries, all the same vtile.
        for (int i = 0; i < 240; ++i) cells += (i ? "," : "") + std::to_string(MapReaderFixture::VTILE);
        // The sectors have ids 0 and 3 but take places 0 and 1 in the map's list, so sectors[1] in
        // the tests below is sector 3.
        const auto m = f.read(MapReaderFixture::map(
            MapReaderFixture::sector(0, 0, 0, 20, 6) + MapReaderFixture::sector(3, 6, 0, 20, 6) + "<sectormap3D>" + ids +
                "</sectormap3D><floorplan tileset=\"TS\" level=\"0\">" + cells + "</floorplan>" + extra,
            R"(width="20" height="12" depth="4" tilesize="32" tiledepth="16")"));
        EXPECT_TRUE(m);
        // The map has to be current before the drawing layer is set up, since the view is built
        // from it.
        ME::state().currentMap = m;
        ME::initDrawingLayer();
        return m;
    }
    // The bitmap shown by the slot of a map cell in a family's array.
    static BitmapData* shown(const std::optional<ME::Wrappers>& array, int r, int c, int l) {
        const auto& s = ME::state();
        // Slots run by column, then row, then level, counted from the camera. With a 10 x 10 view
        // and the camera at 0, cell (5,1,0) is 1 + 10 * 5 = slot 51 and (0,0,1) is slot 100. The
        // cell must lie in the view, as the index is not checked.
        const int i = (c - s.camera_c) + s.view_width * ((r - s.camera_r) + s.view_height * (l - s.camera_l));
        const auto& w = (*array)[std::size_t(i)];
        return w->img ? w->img->getBitmapData().get() : nullptr;
    }
};

TEST_F(EditorView, StartBuildsTheWindowSlotsAndPseudoLayers) {
    start();
    const auto& s = ME::state();
    // Ten columns of 32 pixels take 320 of the 480, leaving (480 - 320) / 2 = 80 on each side, and
    // the origin's x is 80 + 320 = 400.
    EXPECT_EQ((std::array<int, 4>{s.margin_x, s.margin_y, s.origin_x, s.origin_y}), (std::array<int, 4>{80, 80, 400, 128}));
    // The view is 10 x 10 cells on 3 levels, one slot for each, although the map has 4 levels.
    ASSERT_EQ(s.drawMap->size(), 300u);
    ASSERT_EQ(s.psuedoGridLayers->size(), 23u);
    // (9, 9, 2) of the view is the last slot, in pseudo-layer 20.
    EXPECT_EQ((*s.drawMap)[299]->getParent(), (*s.psuedoMapLayers)[20].get());
    EXPECT_EQ((*s.drawMap)[0]->get_imgX(), 400 - 32);
    EXPECT_EQ((*s.drawMap)[0]->get_imgY(), 128 - 16);
    // One column further moves the picture half a view tile across and half of that down the
    // screen: 32 pixels in x and 16 in y.
    EXPECT_EQ((*s.drawMap)[1]->get_imgX(), 400);
    EXPECT_EQ((*s.drawMap)[1]->get_imgY(), 128);
    // One row and one column together lower the point by 32, and one level raises it by 16, hence
    // 128 + 32 - 16.
    EXPECT_EQ(ME::ySceneAtRC(1, 1, 1), 128 + 16);
    // Cursor on a cell of sector 0: that sector is selected.
    EXPECT_EQ(s.currentSectorID, 0);
    EXPECT_EQ(shown(s.drawMap, 0, 0, 0), tileImage.get());
    // Level 1 is in the view but has no cells, so its slot shows the blank picture and not none at
    // all.
    EXPECT_EQ(shown(s.drawMap, 0, 0, 1), img("grid-none2"));
}

// The window's margins and origin, the scene grown (never shrunk) for the map, the view box of a
// map without one: on a bare engine whose scene is 480 x 432 (or larger).
TEST_F(EditorView, TheViewStartSizesTheWindowAndGrowsTheScene) {
    struct Case {
        int screenWidth, sceneWidth, sceneHeight;
        int marginX, marginY, originX, originY, wantWidth, wantHeight;
    };
    // The first case grows the scene, the second leaves a larger one as it is, and the third has a
    // screen narrower than the view: (301 - 320) / 2 is -9.5, cut to -9, and the origin follows
    // with -9 + 320 = 311.
    for (const Case& c : std::vector<Case>{
             {480, 480, 432, 80, 80, 400, 128, 1520, 1200},
             {480, 4000, 3000, 80, 80, 400, 128, 4000, 3000},
             {301, 480, 432, -9, 80, 311, 128, 1252, 1200},
         }) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + " " + std::to_string(c.sceneWidth));
        // Each case gets its own engine, because a scene grown by one case would never shrink back
        // for the next.
        testsupport::BareEngine bare(c.sceneWidth, c.sceneHeight);
        f.screen(c.screenWidth, 432, 1);
        auto m = std::make_shared<MapNode>("Wide");
        m->width = m->height = 20;
        m->depth = 2;
        m->tileSize = 32;
        m->tileDepth = 16;
        m->viewboxWidth = 12, m->viewboxHeight = 8, m->viewboxDepth = 0;
        ME::state().currentMap = m;
        // Only the variables are set up here; the sizes can be checked without building slots or
        // loading pictures.
        ME::initVariables();
        const auto& s = ME::state();
        EXPECT_EQ((std::array<int, 4>{s.margin_x, s.margin_y, s.origin_x, s.origin_y}),
                  (std::array<int, 4>{c.marginX, c.marginY, c.originX, c.originY}));
        const auto scene = com::quorbel::Engine::get()->scene;
        EXPECT_EQ((std::array<int, 2>{scene->sceneWidth, scene->sceneHeight}), (std::array<int, 2>{c.wantWidth, c.wantHeight}));
        // The scene's width is kept in the engine's state as well as in the scene, and both have
        // to follow the growth.
        EXPECT_EQ(com::quorbel::Engine::state().sceneWidth, c.wantWidth);
        // All three change when one is 0, cut to the map's 2 levels.
        EXPECT_EQ((std::array<int, 3>{m->viewboxWidth, m->viewboxHeight, m->viewboxDepth}), (std::array<int, 3>{10, 10, 2}));
    }
}

TEST_F(EditorView, MissingImagesAreReportedByTheFirstInTestOrder) {
    auto& list = ResourceHandler::state().imageResources;
    // Two pictures are taken out, so the single error below shows that the check stops at the
    // first one missing.
    std::erase_if(list, [](const auto& r) {
        return r->fileName == "ed-images/grid-none.png" || r->fileName == "ed-images/specialtag.png";
    });
    IsoErrors::reset();
    ME::load_images();
    EXPECT_EQ(IsoErrors::state().errorStrings, std::vector<std::string>{"ME53: No image ed-images/grid-none.png loaded."});
    // The cursor picture is registered, yet it is not set: one missing picture keeps the others
    // from being taken over.
    EXPECT_EQ(ME::state().image_cursor, nullptr);
}

TEST_F(EditorView, OddTileSizesCutTheHalfTilesOnce) {
    // No view is started in this test, so the origin is given by hand.
    ME::state().origin_x = 100;
    ME::state().origin_y = 100;
    auto m = std::make_shared<MapNode>("Odd");
    m->tileSize = 33;
    m->tileDepth = 16;
    ME::state().currentMap = m;
    // Half of 33 is 16.5. One step gives 16.5, cut to 16, and two steps give 33, so the second
    // step measures 17. Cutting each half before adding would give 32 for both and leave a gap of
    // one pixel between tiles.
    EXPECT_EQ(ME::imageY(0, 1, 0) - ME::imageY(0, 0, 0), 16);
    EXPECT_EQ(ME::imageY(1, 1, 0) - ME::imageY(0, 1, 0), 17);
    EXPECT_EQ(ME::imageY(1, 1, 0) - ME::imageY(0, 0, 0), 33);
}

TEST_F(EditorView, TheCameraScrollsToTheNearestEdge) {
    start();
    const auto& s = ME::state();
    EXPECT_TRUE(ME::moveCursorTo(0, 12, 0));
    // The view is 10 columns wide, so column 12 comes into sight at the right edge with the camera
    // at 12 - 9 = 3.
    EXPECT_EQ(s.camera_c, 3);
    EXPECT_TRUE(ME::moveCursorTo(0, 2, 0));
    // Columns 3 to 12 are in view, so column 2 is just outside on the left and becomes the new
    // left edge.
    EXPECT_EQ(s.camera_c, 2);
    // Row 12 is one past the last of the 12 rows. A move outside the map is refused as a whole,
    // and the cursor keeps all three coordinates.
    EXPECT_FALSE(ME::moveCursorTo(12, 0, 0));
    EXPECT_FALSE(ME::moveCursorTo(0, -1, 0));
    EXPECT_EQ((std::array<int, 3>{s.cursor_r, s.cursor_c, s.cursor_l}), (std::array<int, 3>{0, 2, 0}));
}

TEST_F(EditorView, ARefusedMoveStillEndsAFinishedBox) {
    start();
    ME::beginHighlight();
    ME::moveCursorTo(1, 0, 0);
    // After this the box is finished but still shown, waiting for a paint or delete; the next move
    // drops it, even one that goes nowhere.
    ME::endHighlight();
    EXPECT_FALSE(ME::moveCursorBy(0, -1, 0));
    EXPECT_FALSE(ME::state().doHighlight);
}

TEST_F(EditorView, PlainMovesDoNotRedrawButALevelChangeDoes) {
    start();
    const auto& s = ME::state();
    // Holding on to the old slot object keeps its address from being used again, so a different
    // pointer later really means that the slot was replaced.
    const auto before = (*s.drawMap)[5];
    ME::moveCursorTo(0, 1, 0);
    EXPECT_EQ((*s.drawMap)[5], before);
    ME::moveCursorTo(0, 1, 1);
    EXPECT_NE((*s.drawMap)[5], before);
    // The cursor is now on level 1, so the cell on level 0 shows the tile's second editor picture.
    EXPECT_EQ(shown(s.drawMap, 0, 0, 0), tileImage2.get());
    // The order among siblings survives the replacement: level, row, column.
    const auto* layer = (*s.psuedoMapLayers)[1].get();
    // Slots 1, 10 and 100 are the cells (0,1,0), (1,0,0) and (0,0,1). Row, column and level add up
    // to 1 for each, which puts them in the same pseudo-layer, where the sibling order decides
    // what covers what.
    EXPECT_EQ(layer->getChildIndex((*s.drawMap)[1].get()), 0);
    EXPECT_EQ(layer->getChildIndex((*s.drawMap)[10].get()), 1);
    EXPECT_EQ(layer->getChildIndex((*s.drawMap)[100].get()), 2);
}

TEST_F(EditorView, GridTypesCycleAndMarkTheSelectedSector) {
    start();
    const auto& s = ME::state();
    // The first step leads to type 2, the next to 0, which also switches the grid off.
    ME::cycleSectorGridTypes();
    EXPECT_EQ(s.sector_grid_type, 2);
    EXPECT_TRUE(s.showGrid);
    EXPECT_EQ(shown(s.gridMap, 0, 0, 0), img("grid-my-sector2"));
    ME::cycleSectorGridTypes();
    EXPECT_EQ(s.sector_grid_type, 0);
    EXPECT_FALSE(s.showGrid);
    EXPECT_EQ(shown(s.gridMap, 0, 0, 0), img("grid-none2"));
    // The toggle shows the grid with the marks of type 1, yet the next step of the cycle lands on
    // 1 and not on 2: the stored type is not moved by the toggle.
    ME::toggleGridDisplay();
    EXPECT_EQ(shown(s.gridMap, 0, 0, 0), img("grid-my-sector1"));
    EXPECT_EQ(shown(s.gridMap, 6, 0, 0), img("grid-none"));
    ME::cycleSectorGridTypes();
    EXPECT_EQ(s.sector_grid_type, 1);
    EXPECT_TRUE(s.showGrid);
    // Without a selection the cells of no sector match.
    ME::moveCursorTo(0, 0, 1);
    EXPECT_EQ(s.currentSectorID, 0) << "the selection follows the cursor only in follow mode";
    // Following starts at once with the cursor's cell, which is in no sector, so the selection
    // becomes -1. That value then matches the cells in no sector and they take the marks.
    ME::toggleFollowSector();
    EXPECT_EQ(s.currentSectorID, -1);
    EXPECT_EQ(shown(s.gridMap, 0, 0, 1), img("grid-my-sector1"));
    EXPECT_EQ(shown(s.gridMap, 0, 0, 0), img("grid-none"));
}

// Ctrl+PgUp / PgDn: with the grid on, the marks follow the selection at once (sector 0's rows
// 0-5, sector 3's rows 6-11); with the grid and the sector view off nothing shows it.
TEST_F(EditorView, SteppingTheSelectionRemarksTheGrid) {
    start();
    const auto& s = ME::state();
    ASSERT_TRUE(s.showGrid);
    ASSERT_FALSE(s.showCurrentSector);
    ASSERT_EQ(s.currentSectorID, 0) << "the view starts on the cursor's sector";
    // The step goes from sector 0 to sector 3, the next one that exists. The test calls no redraw
    // itself, so the new marks prove that the step does it.
    ME::moveSectorUp();
    ASSERT_EQ(s.currentSectorID, 3);
    EXPECT_EQ(shown(s.gridMap, 6, 0, 0), img("grid-my-sector1")) << "the new sector's cells";
    EXPECT_EQ(shown(s.gridMap, 0, 0, 0), img("grid-none")) << "the old one's";
    ME::moveSectorDown();
    ASSERT_EQ(s.currentSectorID, 0);
    EXPECT_EQ(shown(s.gridMap, 0, 0, 0), img("grid-my-sector1"));
    EXPECT_EQ(shown(s.gridMap, 6, 0, 0), img("grid-none"));
}

TEST_F(EditorView, TheSectorViewShowsOnlyTheSelectedSectorButTheBoxStaysVisible) {
    start();
    const auto& s = ME::state();
    // The box covers row 5 of sector 0 and row 6 of sector 3, so half of it falls outside the
    // sector about to be shown.
    ME::moveCursorTo(5, 0, 0);
    ME::beginHighlight();
    ME::moveCursorTo(6, 0, 0);
    ME::endHighlight();
    ME::toggleSectorView();
    EXPECT_EQ(s.currentSectorID, 3);
    EXPECT_EQ(s.camera_r, 6) << "the camera goes to the sector";
    // The camera is put back to row 0 so that rows 4, 5 and 7 all have a slot. State written
    // directly shows only after displayUpdate.
    ME::state().camera_r = 0;
    ME::state().doHighlight = true;
    ME::displayUpdate();
    EXPECT_EQ(shown(s.drawMap, 5, 0, 0), img("grid-none2"));
    EXPECT_EQ(shown(s.drawMap, 7, 0, 0), tileImage.get());
    // Row 5 has its tile hidden but still carries the box mark, while row 4, outside both box and
    // sector, has neither.
    EXPECT_EQ(shown(s.gridMap, 5, 0, 0), img("grid-cursor"));
    EXPECT_EQ(shown(s.gridMap, 4, 0, 0), img("grid-none2"));
}

TEST_F(EditorView, DoorMarksWinOverLightMarks) {
    // The first doorway lies in row 5, next to sector 3's row 6, and spans two levels. The second
    // lies in row 9, in the middle of sector 3.
    const auto m = start(R"(<doorway ownerid="0" toid="3" minrow="5" mincol="0" minlvl="0" maxrow="5" maxcol="2" maxlvl="1"/>)"
                         R"(<doorway ownerid="3" toid="0" minrow="9" mincol="0" minlvl="0" maxrow="9" maxcol="0" maxlvl="0"/>)");
    // Light positions are in pixels: x 37 and y 165 divided by 32 give column 1 and row 5, a cell
    // of the first doorway.
    auto light = VLight::create(1 * 32 + 5, 5 * 32 + 5, 0);
    m->myLights.push_back(light);
    auto dark = VLight::create(4 * 32, 2 * 32, 0);
    // The spot setting makes this a directed light, which has its own picture; the first light
    // keeps the flood picture.
    dark->setSpot(0.5, 0, 0, -1);
    m->myLights.push_back(dark);
    const auto& s = ME::state();
    // The lights were added after the view had started, so the slots know nothing of them until
    // this redraw.
    ME::displayUpdate();
    EXPECT_EQ(shown(s.fxMap, 5, 1, 0), img("flood-light2"));
    EXPECT_EQ(shown(s.fxMap, 2, 4, 0), img("dir-light2"));
    ME::toggleShowDoors();
    // The same cell showed the light a moment ago. A slot has room for one picture, and the door
    // takes it while doors are shown.
    EXPECT_EQ(shown(s.fxMap, 5, 1, 0), img("doorway-2"));
    EXPECT_EQ(shown(s.fxMap, 5, 2, 0), img("doorway-2"));
    EXPECT_EQ(shown(s.fxMap, 5, 0, 1), img("grid-none2")) << "only the lowest level";
    EXPECT_EQ(shown(s.fxMap, 9, 0, 0), img("grid-none2")) << "row 9's neighbours are all of its own sector";
}

TEST_F(EditorView, TheCameraOfASectorWithoutABoxIsItsCellsSmallestCorner) {
    const auto m = start();
    // A width of 0 leaves the sector without a usable box, so its corner has to be found from the
    // cells that carry its id, which begin at row 6.
    m->sectors[1]->width = 0;
    ME::setCameraToSector(m->sectors[1]);
    EXPECT_EQ((std::array<int, 3>{ME::state().camera_r, ME::state().camera_c, ME::state().camera_l}),
              (std::array<int, 3>{6, 0, 0}));
    auto empty = std::make_shared<Sector>(9);
    ME::setCameraToSector(empty);
    // With neither box nor cells the search keeps its start value, and the camera really is set to
    // it.
    EXPECT_EQ(ME::state().camera_r, 99999999);
    ME::displayUpdate();  // far outside: no cell is shown, nothing overflows
    // Camera and cell are equal, so the index works out as 0 and the first slot is read.
    EXPECT_EQ(shown(ME::state().drawMap, 99999999, 99999999, 99999999), img("grid-none2"));
}

TEST_F(EditorView, WithoutACursorImageTheMoveIsRefused) {
    auto m = f.read(MapReaderFixture::map(""));
    // The map is made current without starting the view, so no cursor picture has been set; the
    // move reports that instead of going on.
    ME::state().currentMap = m;
    IsoErrors::reset();
    EXPECT_FALSE(ME::moveCursorTo(0, 0, 0));
    EXPECT_EQ(IsoErrors::state().errorStrings, std::vector<std::string>{"ME30: Curses! No cursor."});
}

// ---- painting and deleting ----

TEST_F(EditorView, PaintingChecksSectorsAndTileKinds) {
    const auto m = start();
    auto& s = ME::state();
    s.currentTile = f.tileset->getTileID(MapReaderFixture::VACTOR);
    ME::moveCursorTo(2, 3, 1);
    // The result is true although nothing was painted; the missing sector is told only through the
    // alerts.
    EXPECT_TRUE(ME::setOneTile());
    EXPECT_EQ(*s.alerts, std::vector<std::string>{"Could not draw at (2,3,1) no sector"});
    EXPECT_FALSE(m->PNTileAtGrid(2, 3, 1));
    // A box of 2 x 2 x 1, one cell in no sector (level 1 of (5, 0) is in none).
    s.alerts->clear();
    ME::moveCursorTo(5, 0, 0);
    ME::beginHighlight();
    ME::moveCursorTo(6, 1, 0);
    ME::endHighlight();
    // The cell is taken out of its sector after the box is drawn, leaving one bad cell among four.
    // The other three are painted, across the border between sectors 0 and 3.
    m->setSectorAt(6, 1, 0, -1);
    EXPECT_TRUE(ME::setOneTile());
    EXPECT_EQ(*s.alerts, std::vector<std::string>{"Could not draw at (6,1,0) no sector"});
    EXPECT_TRUE(m->PNTileAtGrid(5, 0, 0) && m->PNTileAtGrid(5, 1, 0) && m->PNTileAtGrid(6, 0, 0));
    EXPECT_FALSE(m->PNTileAtGrid(6, 1, 0));
    // A paint ends the box, so a second one would touch only the cursor's cell.
    EXPECT_FALSE(s.doHighlight);
    EXPECT_TRUE(m->nodeAtGrid(5, 0, 0)) << "a sprite tile keeps the cell";
    // A plain tile is refused, but the door marks go off all the same.
    s.alerts->clear();
    // Set directly so that the check below can show the door marks going off even when the tile is
    // refused.
    s.showDoors = true;
    s.currentTile = f.tileset->getTileID(MapReaderFixture::FLOOR);
    ME::moveCursorTo(0, 0, 0);
    const auto node = m->nodeAtGrid(0, 0, 0);
    EXPECT_TRUE(ME::setOneTile());
    EXPECT_EQ(*s.alerts, std::vector<std::string>{"Tile type not supported (0)"});
    EXPECT_EQ(m->nodeAtGrid(0, 0, 0), node);
    EXPECT_FALSE(s.showDoors);
    // A vtile replaces the cell.
    s.currentTile = f.tileset->getTileID(MapReaderFixture::VTILE);
    ME::setOneTile();
    // The tile is the same as before, but the node is a new one: painting a vtile rebuilds the
    // cell, so pointers to the old node must not be kept.
    EXPECT_NE(m->nodeAtGrid(0, 0, 0), node);
    EXPECT_EQ(m->nodeAtGrid(0, 0, 0)->tile, s.currentTile);
    // Outside the map: no cell, nothing done.
    ME::setTileRCL(99, 0, 0);
    ME::setTileRCL(-1, -1, -1);
}

TEST_F(EditorView, ABoxDeletesSpriteTilesFirstThenCells) {
    const auto m = start();
    // One sprite in the middle of the coming 3 x 3 box is enough to make the first delete one of
    // sprites.
    m->setPNTileAtGrid(1, 1, 0, f.tileset->getTileID(MapReaderFixture::OBJECT));
    ME::beginHighlight();
    ME::moveCursorTo(2, 2, 0);
    ME::endHighlight();
    ME::mapDeleteTile();
    EXPECT_FALSE(m->PNTileAtGrid(1, 1, 0));
    EXPECT_TRUE(m->nodeAtGrid(1, 1, 0));
    EXPECT_FALSE(ME::state().doHighlight);
    ME::moveCursorTo(0, 0, 0);
    // The first delete ended the box, so a new one is drawn. It is not closed with endHighlight: a
    // box still being drawn is deleted just the same.
    ME::beginHighlight();
    ME::moveCursorTo(2, 2, 0);
    ME::mapDeleteTile();
    for (int r = 0; r <= 2; ++r) {
        for (int c = 0; c <= 2; ++c) EXPECT_FALSE(m->nodeAtGrid(r, c, 0)) << r << "," << c;
    }
    // The cell diagonally next to the box's corner shows that the delete stops at row and column
    // 2.
    EXPECT_TRUE(m->nodeAtGrid(3, 3, 0));
}

TEST_F(EditorView, AStrokeDropsTheSectorsStoredWalls) {
    const auto m = start();
    // The stored walls are optional. An empty value is enough here, because the test asks only
    // whether they are still there.
    m->sectors[0]->wids.emplace();
    m->sectors[1]->wids.emplace();
    testsupport::TraceRecorder trace;
    ME::mapDeleteRCL(0, 0, 0);
    // Only the sector of the changed cell loses its walls; sector 3 keeps its own. Walls kept
    // after a change would describe cells that no longer exist.
    EXPECT_FALSE(m->sectors[0]->wids);
    EXPECT_TRUE(m->sectors[1]->wids);
    EXPECT_TRUE(trace.has("Stored walls of sector 0 dropped: cell (0,0,0) changed; build the walls again to store them."));
}

TEST_F(EditorView, InvisiblePillarsFillAbovePartialPillarsOnly) {
    const auto m = start();
    auto& s = ME::state();
    // Only a pillar marked partial starts a filling; the full one below differs in nothing else
    // that matters here and is there as the contrast.
    auto pillar = f.tile(20, Tile::TILE_TYPE_VTILE, Tile::STRUCTURE_TYPE_PILLAR);
    pillar->partial = true;
    auto full = f.tile(21, Tile::TILE_TYPE_VTILE, Tile::STRUCTURE_TYPE_PILLAR);
    auto invisible = f.tile(22, Tile::TILE_TYPE_VTILE, Tile::STRUCTURE_TYPE_PILLAR);
    invisible->name = MapEditor::INVIS_TILE_NAME;
    s.alerts->clear();
    ME::makeInvisibleWalls();
    // The tile now exists, but the editor looked for it by name when the view started. Until
    // load_images runs again the fill has nothing to paint with.
    EXPECT_EQ(*s.alerts, std::vector<std::string>{"No Invisible Tile defined"});
    ME::load_images();
    ASSERT_EQ(s.invisTile, invisible);
    // A cell that is already there is deleted first, so the new tile does not meet the vtile that
    // start() put on level 0.
    const auto put = [&](int r, int c, int l, const std::shared_ptr<Tile>& t) {
        if (m->nodeAtGrid(r, c, l)) m->deleteVGraphNode(r, c, l);
        m->addVGraphNode(t, r, c, l);
    };
    // Column 0 has a partial pillar under a full one at level 3, column 1 has two partial ones at
    // levels 0 and 2, and column 2 has a full one alone.
    put(0, 0, 0, pillar);
    put(0, 0, 3, full);
    put(0, 1, 0, pillar);
    put(0, 1, 2, pillar);
    put(0, 2, 0, full);
    ME::makeInvisibleWalls();
    const auto tileAt = [&](int r, int c, int l) {
        const auto n = m->nodeAtGrid(r, c, l);
        return n ? n->tile : nullptr;
    };
    EXPECT_EQ(tileAt(0, 0, 1), invisible);
    // The filling runs up through levels 1 and 2 and stops below the full pillar, which is left as
    // it was. These levels are in no sector, which does not hinder the fill as it does painting.
    EXPECT_EQ(tileAt(0, 0, 2), invisible);
    EXPECT_EQ(tileAt(0, 0, 3), full);
    EXPECT_EQ(tileAt(0, 1, 1), invisible);
    EXPECT_EQ(tileAt(0, 1, 3), invisible) << "the pillar at level 2 starts a new filling";
    EXPECT_EQ(tileAt(0, 2, 1), nullptr);
    // Undoes the fill by removing the invisible tiles; the pillars that bounded it stay.
    ME::deleteInvisibleWalls();
    EXPECT_EQ(tileAt(0, 0, 1), nullptr);
    EXPECT_EQ(tileAt(0, 0, 3), full);
}

TEST_F(EditorView, AirTilesFillAboveFloorsAndOnlyThatTileIsDeleted) {
    const auto m = start();
    auto& s = ME::state();
    auto air = f.tile(30, Tile::TILE_TYPE_VTILE, Tile::STRUCTURE_TYPE_AIR);
    air->name = MapEditor::AIR_TILE_NAME;
    // The air tile was added after the view had started, so the pictures and named tiles are read
    // again to find it.
    ME::load_images();
    const auto vtile = f.tileset->getTileID(MapReaderFixture::VTILE);
    s.currentTile = vtile;
    ME::makeAirTiles();
    // The fill paints with the air tile but leaves the maker's own choice in place.
    EXPECT_EQ(s.currentTile, vtile);
    const auto n1 = m->nodeAtGrid(0, 0, 1);
    ASSERT_TRUE(n1);
    EXPECT_EQ(n1->tile, air);
    // The top level is filled too: with nothing above the floor the air goes up to the last of the
    // four levels.
    EXPECT_TRUE(m->nodeAtGrid(0, 0, 3));
    // Another tile of the same name stays.
    auto twin = std::make_shared<Tile>(31);
    twin->name = MapEditor::AIR_TILE_NAME;
    twin->tileType = Tile::TILE_TYPE_VTILE;
    m->deleteVGraphNode(0, 0, 3);
    m->addVGraphNode(twin, 0, 0, 3);
    ME::deleteAirTiles();
    EXPECT_FALSE(m->nodeAtGrid(0, 0, 1));
    EXPECT_TRUE(m->nodeAtGrid(0, 0, 3));
}

}  // namespace
