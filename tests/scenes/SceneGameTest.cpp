// The scenes test game (tests/data/content/scenes, built into <build>/testgames/scenes) run by a
// whole engine in the test, its clock stepped by hand: scene 40's layers, cells, collision grid
// and animated tiles against the sources; its pixels at asset scales 1, 1.5 and 2 against the
// generator's colours; tile redraws as the camera moves; both sounds; the switch to scene 41 and
// back. Then the program itself, headless, on scene 40.
#include "../support/ChildProcess.h"
#include "../support/EngineTestSupport.h"
#include "../support/TempDir.h"
#include "../support/TraceRecorder.h"

#include "Autotiles.h"
#include "Build.h"
#include "Painter.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Resource.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/SoundChannel.h"
#include "com/quorbel/models/background/GradientBackground.h"
#include "com/quorbel/models/collision/Grid.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/ScrollingBitmap.h"
#include "com/quorbel/models/background/ImageBackground.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "com/quorbel/models/scene/layers/BackgroundLayer.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/audio/Mixer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dynamic.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/io/Files.h"
#include "platform/time/Clock.h"
#include "platform/time/ManualClock.h"
#include "platform/time/Timer.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace com::quorbel;
using models::scene::Layer;
using models::scene::LayerPtr;
using models::scene::TileLayer;
using models::scene::TilePtr;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// The built game is what the engine runs and the sources are what the tests compare it with. Both
// roots are fixed when the test is compiled.
const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/scenes";
const std::string SOURCES = std::string(ORVINT_TEST_DATA_DIR) + "/content/scenes";

// ---- What the sources say ----------------------------------------------------------------------

const gamedata::Content& sources() {
    // Loaded on the first call and kept until the process ends. The look-up functions below return
    // references into it, which therefore stay valid across tests.
    static const gamedata::Content content = gamedata::loadContent(SOURCES);
    return content;
}

// A missing id throws instead of returning null, so a change in the sources ends the test with a
// message that names the id.
const gamedata::Scene& sourceScene(int id) {
    for (const auto& s : sources().scenes)
        if (s.id == id) return s;
    throw std::runtime_error("no scene " + std::to_string(id) + " in the sources");
}

// Searches scene 40 alone; a layer name of another scene is not found.
const gamedata::Layer& sourceLayer(const std::string& name) {
    for (const auto& l : sourceScene(40).layers)
        if (l.name == name) return l;
    throw std::runtime_error("no layer " + name + " in scene 40");
}

const gamedata::Tileset& sourceTileset(int id) {
    for (const auto& t : sources().tilesets)
        if (t.head.id == id) return t;
    throw std::runtime_error("no tileset " + std::to_string(id));
}

// Tile ids are searched for, not used as an index, so they may have gaps. An unknown tileset
// throws first, from sourceTileset.
const gamedata::Tile& sourceTile(int tileset, int id) {
    for (const auto& t : sourceTileset(tileset).tiles)
        if (t.id == id) return t;
    throw std::runtime_error("no tile " + std::to_string(id));
}

// Returns a pointer into the op's own arguments, null when the key is absent. It is valid as long
// as the op is.
const gamedata::Value* arg(const gamedata::DrawOp& op, const std::string& key) {
    for (const auto& [k, v] : op.args)
        if (k == key) return &v;
    return nullptr;
}

// An op without a "frames" argument applies to all frames. With frames [0, 2] it draws frames 0
// and 2 but not 1.
bool drawsFrame(const gamedata::DrawOp& op, int frame) {
    const gamedata::Value* frames = arg(op, "frames");
    if (!frames) return true;
    for (const auto& f : frames->list)
        if (f.i == frame) return true;
    return false;
}

// Needs an op that has a "color" argument. The mask leaves 24 bits, the form in which getPixel
// results are compared; expectBlock adds the opaque alpha for getPixel32.
uint32_t colourOf(const gamedata::DrawOp& op) { return gamedata::parseColour(arg(op, "color")->s) & 0xFFFFFF; }

// Every cell of the test game is one flat "fill" colour of its frame.
uint32_t fillColour(const std::vector<gamedata::DrawOp>& ops, int frame) {
    // The first fill that covers the frame decides. Other ops are passed over, so this gives the
    // right colour only for frames that are one flat colour.
    for (const auto& op : ops)
        if (op.op == "fill" && drawsFrame(op, frame)) return colourOf(op);
    throw std::runtime_error("no fill for frame " + std::to_string(frame));
}

// The autotile's block: quarter (qx, qy) of block tile k is the rect at (16 k + 8 qx, 8 qy).
uint32_t pieceColour(int k, int qx, int qy) {
    // Tile 3 of tileset 3001 is the autotile, and its rects are found by position. Block tile 2,
    // right half, top half (k 2, qx 1, qy 0) is the rect at (40, 0).
    for (const auto& op : sourceTile(3001, 3).draw) {
        const gamedata::Value* at = arg(op, "at");
        if (op.op == "rect" && at && at->list[0].i == 16 * k + 8 * qx && at->list[1].i == 8 * qy) return colourOf(op);
    }
    throw std::runtime_error("no piece " + std::to_string(k));
}

// The source cell (tileset, tile, autotile value) at row r, column c of a tile layer.
const gamedata::Layer::Cell& sourceCell(const gamedata::Layer& l, int r, int c) {
    // Cells are stored row by row, 60 to a row: row 5, column 10 is index 310. An index past the
    // end throws, but a column of 60 or more would quietly read from the next row.
    return l.cells.at(static_cast<size_t>(r * 60 + c));
}

// Two cells join when they show the same tile, whatever their autotile values.
bool sameTile(const gamedata::Layer::Cell& a, const gamedata::Layer::Cell& b) {
    return a.tileset == b.tileset && a.tile == b.tile;
}

// The neighbour bits the quarters rule reads for a cell of the ground layer, from the sources:
// set where the neighbour inside the layer holds another tile or none.
int neighbourBits(int r, int c) {
    const auto& l = sourceLayer("ground");
    const auto& self = sourceCell(l, r, c);
    // Each entry is bit, column step, row step: the low four bits are the diagonals, the high four
    // the sides left, up, right and down. The order of the steps is column first, the reverse of
    // the function's parameters.
    const int offsets[8][3] = {{1, -1, -1}, {2, 1, -1}, {4, 1, 1}, {8, -1, 1},
                               {16, -1, 0}, {32, 0, -1}, {64, 1, 0}, {128, 0, 1}};
    int bits = 0;
    for (const auto& [bit, dc, dr] : offsets) {
        const int rr = r + dr, cc = c + dc;
        // A neighbour outside the layer sets no bit, so it counts as the same tile. The corner
        // cell (0, 0) can therefore set only bits 64, 128 and 4.
        if (rr < 0 || rr >= 40 || cc < 0 || cc >= 60) continue;
        // A cell surrounded by its own tile gives 0; a lone one inside the layer sets all eight
        // bits and gives 255.
        if (!sameTile(sourceCell(l, rr, cc), self)) bits |= bit;
    }
    return bits;
}

// ---- The engine on the built game ---------------------------------------------------------------

class SceneGame : public ::testing::Test {
protected:
    // The directory in force is saved by the initialiser, before the body replaces it.
    SceneGame() : previous(platform::io::Files::gameDirectory()) {
        // The program installs these at start-up; in-process the suite does it.
        platform::assets::installPlatformDecoders();
        platform::io::Files::setGameDirectory(GAME);
        // The timer gets the address of a member of this object, so the destructor has to detach
        // it before the clock is destroyed.
        platform::time::Timer::setClock(&clock);
    }
    // The order matters. Sound stops first, then the engine cleans up while the stage, the clock
    // and the game directory are still in place. The global stage pointer is cleared before the
    // stage itself goes, since it owns nothing. The checks for null cover a test that ended before
    // start().
    ~SceneGame() override {
        platform::audio::Mixer::shared().stopAll();
        if (engine) engine->cleanup();
        engine.reset();
        if (stage) stage->removeChildren();
        Engine::state().stage = nullptr;
        platform::time::Timer::setClock(nullptr);
        platform::io::Files::setGameDirectory(previous);
    }

    // An engine at one asset scale on a stage of the scaled screen; it starts in scene 41.
    void start(double scale = 1, const std::string& base = "1x") {
        // The configuration is loaded first, so the scale and image folder set below it are the
        // ones that count. They must be set before the engine is built, because the engine is
        // already in scene 41 when its constructor returns.
        Config::load();
        auto& s = Engine::state();
        s.SCALE = scale;
        s.IMG_BASE = base;
        // The screen is 480 x 432 at scale 1, so 720 x 648 at 1.5 and 960 x 864 at 2.
        stage = std::make_shared<platform::display::Stage>(static_cast<int>(480 * scale),
                                                           static_cast<int>(432 * scale), 0x000000);
        stage->addChild(root);
        // The engine state and the engine get plain pointers; the stage and root are kept alive by
        // the fixture.
        s.stage = stage.get();
        engine = std::make_shared<Engine>(root.get());
    }
    // A failed ASSERT in here leaves this function only. The calling test runs on, which is why
    // the tests check the layers and tiles they use for null themselves.
    void enter(int id) {
        engine->switchScene(id);
        engine->enterScene();
        ASSERT_NE(engine->scene, nullptr);
        ASSERT_EQ(engine->scene->ID, id);
    }
    // One frame of `ms`: the logic steps it holds, then the drawing pass.
    void frame(double ms) {
        // The clock has to move before the update, which works out its steps from the time passed.
        // With 0 ms the update still runs, on an unchanged clock.
        clock.advance(ms);
        engine->onUpdate(enterFrame);
    }
    std::shared_ptr<platform::display::BitmapData> shot() {
        // The picture is taken from what the stage last rendered, so it must be rendered first.
        stage->render();
        return stage->toBitmapData();
    }
    // Null for an unknown id and also for a layer of another class, such as a background layer.
    LayerPtr layer(int id) { return std::dynamic_pointer_cast<Layer>(engine->getLayerById(id, false)); }
    // The tiles of an actor layer of the scene; null when there is none.
    TileLayer* tiles(int id) {
        // The pointer is the layer's own. Fetch it again after enter(), since another scene has
        // other layers.
        const LayerPtr l = layer(id);
        return l ? l->tiles.get() : nullptr;
    }
    TilePtr water() {
        TileLayer* g = tiles(0);
        // Row 20, column 12 of the ground layer is one of the cells that show the animated tile;
        // any other cell showing it would give the same object.
        return g ? g->getTileAt(20, 12) : nullptr;
    }
    template <class T>
    std::shared_ptr<T> resource(int id) {
        // The cast gives null when the resource is missing or is of another class.
        return std::dynamic_pointer_cast<T>(Data::get().resources.get(id));
    }
    models::SoundChannel& channel(int n) { return *engine->channels->items[static_cast<size_t>(n)]; }
    // A channel's operations by name, as scripts reach them.
    Dynamic play(int n, const models::ResourcePtr& sound) {
        // The sound is passed as a plain Object inside a Dynamic, as a script would pass it. Tests
        // read a null result as "not played".
        DynamicArray args{Dynamic(std::static_pointer_cast<platform::core::Object>(sound))};
        return platform::core::callMember(Dynamic(std::static_pointer_cast<platform::core::Object>(
                                              engine->channels->items[static_cast<size_t>(n)])),
                                          "playSound", args);
    }

    std::filesystem::path previous;
    // Starts at 1000 ms rather than 0, which is why the water test subtracts 1000 when it reports
    // the time.
    platform::time::ManualClock clock{1000};
    platform::events::Event enterFrame{platform::events::Event::ENTER_FRAME};
    // Made with the fixture rather than in start(), which needs it both as a child of the stage
    // and as the engine's root.
    std::shared_ptr<testsupport::TestRoot> root = std::make_shared<testsupport::TestRoot>();
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<Engine> engine;
};

// A plain, case-sensitive search within the line, so any trace that contains one of these words
// counts, even as part of a name.
bool isWarning(const std::string& line) {
    for (const char* word : {"Warning", "Error", "Could not", "missing", "Missing", "uninitialized", "unknown"})
        if (line.find(word) != std::string::npos) return true;
    return false;
}

// The root of the mean square over both channels together: {0.3, -0.4} gives sqrt(0.25 / 2), about
// 0.35. Silence gives 0, and so does an empty list, which would otherwise divide by zero.
double rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Two samples per frame, so pull(2205) returns 4410 floats. The test asks the mixer for sound
// directly, so playback moves on by exact amounts and not with real time.
std::vector<float> pull(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    platform::audio::Mixer::shared().mix(out.data(), frames);
    return out;
}

}  // namespace

// ---- Scene 40 as loaded -------------------------------------------------------------------------

TEST_F(SceneGame, SceneFortyHasTheLayersOfItsSourceInOrder) {
    // Set up before start(), so that what is traced while the engine starts is checked for
    // warnings as well.
    testsupport::TraceRecorder trace;
    start();
    EXPECT_EQ(engine->scene->ID, 41) << "the configured first scene";
    enter(40);
    const auto& scene = *engine->scene;
    EXPECT_EQ(scene.sceneWidth, 960);
    EXPECT_EQ(scene.sceneHeight, 640);
    EXPECT_EQ(scene.tileWidth, 16);
    EXPECT_EQ(scene.tileHeight, 16);
    EXPECT_EQ(scene.atlases, std::vector<std::int32_t>{40});

    // A copy of the layer list; within this test the name hides the sources() function.
    const auto sources = sourceScene(40).layers;
    // The engine draws stored order 0 (the front) last: drawing orders count from the back.
    const auto layerCount = static_cast<int>(
        std::count_if(sources.begin(), sources.end(),
                      [](const auto& src) { return src.kind != gamedata::Layer::Kind::Gradient; }));
    for (const auto& src : sources) {
        // A gradient becomes the scene's colour background and not a layer. That is why it is left
        // out of layerCount and checked here on its own.
        if (src.kind == gamedata::Layer::Kind::Gradient) {
            auto gradient = std::dynamic_pointer_cast<models::background::GradientBackground>(scene.colorBackground);
            EXPECT_NE(gradient, nullptr) << "the scene's colour background";
            if (!gradient) continue;
            EXPECT_EQ(gradient->topColor, src.color);
            EXPECT_EQ(gradient->bottomColor, src.color2);
            continue;
        }
        SCOPED_TRACE(src.name);
        auto l = engine->getLayerById(src.id, false);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->layerName, src.name);
        // With five layers that are not gradients, source order 0 becomes 4, the last drawn, and
        // source order 4 becomes 0.
        EXPECT_EQ(l->order, layerCount - 1 - src.order);
        if (src.name == "panel") {
            // A plain picture wider than the screen and narrower than the scene scrolls so that
            // its right edge meets the screen's at the scene's: 1 - (960 - 720) / (960 - 480).
            EXPECT_DOUBLE_EQ(l->scrollFactorX, 0.5);
            EXPECT_DOUBLE_EQ(l->scrollFactorY, 0.0);
        } else {
            EXPECT_DOUBLE_EQ(l->scrollFactorX, src.scrollX);
            EXPECT_DOUBLE_EQ(l->scrollFactorY, src.scrollY);
        }
        // The sources give opacity in percent: 50 becomes an alpha of 0.5.
        EXPECT_DOUBLE_EQ(l->getAlpha(), src.opacity / 100.0);
        EXPECT_EQ(l->getBlendMode(), platform::display::blendModeFromName(src.blend).value());
        if (src.kind == gamedata::Layer::Kind::Image) {
            // Asserted before the cast below, because a static cast does not check the class
            // itself.
            ASSERT_TRUE(l->isBackgroundLayer());
            auto bg = std::static_pointer_cast<models::scene::layers::BackgroundLayer>(l);
            EXPECT_EQ(bg->resourceID, src.backgroundId);
        } else {
            ASSERT_TRUE(l->isActorLayer());
            EXPECT_NE(std::static_pointer_cast<Layer>(l)->tiles, nullptr);
        }
    }
    for (const auto& line : trace.lines) EXPECT_FALSE(isWarning(line)) << line;
}

TEST_F(SceneGame, CellsGridAndAutotileValuesAreTheSources) {
    start();
    enter(40);
    for (const char* name : {"ground", "decor"}) {
        SCOPED_TRACE(name);
        const auto& src = sourceLayer(name);
        ASSERT_NE(this->tiles(src.id), nullptr);
        // From here on the name `tiles` means this reference, even in its own initialiser, so the
        // fixture's function can be reached only through `this`.
        TileLayer& tiles = *this->tiles(src.id);
        ASSERT_EQ(tiles.numCols, 60);
        ASSERT_EQ(tiles.numRows, 40);
        EXPECT_FALSE(tiles.noTiles);
        ASSERT_NE(tiles.grid, nullptr);
        for (int r = 0; r < 40; ++r) {
            for (int c = 0; c < 60; ++c) {
                const auto& cell = sourceCell(src, r, c);
                const TilePtr t = tiles.getTileAt(r, c);
                // A negative tileset marks an empty cell, which must have neither a tile nor a
                // filled place in the collision grid.
                if (cell.tileset < 0) {
                    EXPECT_EQ(t, nullptr) << r << "," << c;
                    // The grid takes column then row, while getTileAt and autotileData take row
                    // then column. Swapping them here would check the wrong cells, and the layer
                    // is not square.
                    EXPECT_FALSE(tiles.grid->getTile(c, r)) << r << "," << c;
                    continue;
                }
                // Ends the test instead of going on, since the lines below read through the
                // pointer.
                ASSERT_NE(t, nullptr) << r << "," << c;
                ASSERT_NE(t->parent, nullptr);
                EXPECT_EQ(t->parent->ID, cell.tileset) << r << "," << c;
                EXPECT_EQ(t->tileID, cell.tile) << r << "," << c;
                EXPECT_EQ(tiles.autotileData[r][c], cell.autotile) << r << "," << c;
                const int collision = sourceTile(cell.tileset, cell.tile).collision;
                EXPECT_EQ(t->collisionID, collision) << r << "," << c;
                // Any collision ID from 0 upwards fills the cell; a tile with a negative one is
                // drawn but leaves the grid empty.
                EXPECT_EQ(tiles.grid->getTile(c, r), collision >= 0) << r << "," << c;
            }
        }
    }
    TileLayer& ground = *tiles(0);
    // Every cell showing a tile shares its one tile object.
    EXPECT_EQ(ground.getTileAt(21, 0), ground.getTileAt(26, 59));
    // The stored autotile values are those the engine's own neighbour rule gives.
    for (auto [r, c] : {std::pair{4, 4}, {4, 5}, {4, 6}, {5, 4}, {5, 5}, {5, 6}, {6, 4}, {6, 5}, {6, 6}, {5, 10}}) {
        SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
        // Read before updateAutotile, which writes its result to the same place. The value then
        // has to agree three ways: as stored in the built file, as the engine works it out, and as
        // the content build's rule gives it for the neighbours in the sources.
        const int stored = ground.autotileData[r][c];
        ground.updateAutotile(r, c);
        EXPECT_EQ(ground.autotileData[r][c], stored);
        gamedata::AutotileFormat rule;
        gamedata::applyQuartersRule(rule);
        EXPECT_EQ(stored, rule.flags[static_cast<size_t>(neighbourBits(r, c))]);
    }
    // No neighbour bit set gives value 0 and all eight set give 46, the two ends of the 47 values.
    EXPECT_EQ(ground.autotileData[5][5], 0) << "the centre of the block is filled all round";
    EXPECT_EQ(ground.autotileData[5][10], 46) << "the lone autotile is open everywhere";
}

TEST_F(SceneGame, TheAutotileHasTheFortySevenLayoutsOfItsFormat) {
    start();
    enter(40);
    ASSERT_NE(tiles(0), nullptr);
    const TilePtr blob = tiles(0)->getTileAt(5, 5);
    ASSERT_NE(blob, nullptr);
    ASSERT_NE(blob->autotileFormat, nullptr);
    const auto& format = *blob->autotileFormat;
    EXPECT_EQ(format.id, 40);
    EXPECT_EQ(format.tilesAcross, 5);
    EXPECT_EQ(format.tilesDown, 1);
    ASSERT_EQ(format.autotileArrayLength, 47);
    ASSERT_NE(blob->autotiles, nullptr);
    EXPECT_EQ(blob->autotiles->size(), 47u);
    gamedata::AutotileFormat rule;
    gamedata::applyQuartersRule(rule);
    // The table has one entry for every combination of the eight neighbour bits, and many
    // combinations share one of the 47 layouts.
    ASSERT_EQ(format.animIndex.size(), 256u);
    for (size_t f = 0; f < 256; ++f) {
        const int v = format.animIndex[f];
        EXPECT_EQ(v, rule.flags[f]) << "flag byte " << f;
        // Checked before it is used as an index. A negative value would turn into a huge one in
        // the cast and fail here as well.
        ASSERT_LT(static_cast<size_t>(v), format.animCorners.size());
        const auto& got = *format.animCorners[static_cast<size_t>(v)];
        const auto& want = rule.corners[static_cast<size_t>(rule.flags[f])];
        EXPECT_EQ(got.tl.x, want.topLeft.x);
        EXPECT_EQ(got.tl.y, want.topLeft.y);
        EXPECT_EQ(got.br.x, want.bottomRight.x);
        EXPECT_EQ(got.br.y, want.bottomRight.y);
    }
}

TEST_F(SceneGame, WaterIsTheOneAnimatedTileAndStepsThroughItsFrames) {
    start();
    enter(40);
    ASSERT_NE(engine->animatedTiles, nullptr);
    ASSERT_EQ(engine->animatedTiles->items.size(), 1u) << "listed once, however many cells show it";
    const TilePtr w = water();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(engine->animatedTiles->items[0], w);
    EXPECT_EQ(w->tileID, 2);
    EXPECT_EQ(w->durations, (std::vector<std::int32_t>{100, 100, 50})) << "105 lowered to a multiple of 10";
    // One update with no time passed, after which the tile's counters are set to zero, so that the
    // times below count from a known start whatever happened while the scene loaded.
    frame(0);
    w->currFrame = 0;
    w->currTime = 0;
    // 10 ms steps; a frame of 150 ms holds 14 of them (the rest waits for the next frame).
    const std::pair<double, int> times[] = {{50, 0}, {100, 1}, {80, 2}, {50, 0}, {100, 1}};
    for (const auto& [ms, expected] : times) {
        frame(ms);
        EXPECT_EQ(w->currFrame, expected) << "after " << clock.now() - 1000 << " ms";
    }
    // A paused engine does not step its tiles.
    engine->pause();
    // Frame 1 is showing, about 130 ms into its round. If the tile still ran, 200 ms more would
    // take it to frame 0, so an equal value really shows that it stood still.
    const int held = w->currFrame;
    frame(200);
    EXPECT_EQ(w->currFrame, held);
}

// ---- Pixels at every asset scale ----------------------------------------------------------------

struct Scale {
    const char* name;
    // The three fields must agree: `base` is the image folder for this scale, and `cell` is 16
    // times the scale, so 24 at 1.5.
    double scale;
    const char* base;
    int cell;   // cell side in screen pixels
};

// Googletest finds this by its name and parameter type when it prints the parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Scale& s, std::ostream* os) { *os << s.base; }

// Adds the parameter to the ordinary fixture, so the same test body runs once per scale with an
// engine of its own.
class SceneGamePixels : public SceneGame, public ::testing::WithParamInterface<Scale> {};

TEST_P(SceneGamePixels, EveryCellInViewShowsItsOwnColoursAndNothingBleeds) {
    const Scale& p = GetParam();
    start(p.scale, p.base);
    enter(40);
    frame(0);
    auto image = shot();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), static_cast<int>(480 * p.scale));
    // `h` is the side of an autotile quarter: 8, 12 or 16 pixels. It comes out whole at each of
    // the three scales.
    const int c = p.cell, h = p.cell / 2;
    const auto& src = sourceLayer("ground");
    const TilePtr w = water();
    ASSERT_NE(w, nullptr);
    int checked = 0;
    // Every pixel of a cell, so a neighbour's row or column, or a border, shows at once.
    auto expectBlock = [&](int x0, int y0, int size, uint32_t want, const std::string& what) {
        // Mismatches are counted and reported once per block. At scale 2 a wrong cell would
        // otherwise print up to 1024 failures.
        int wrong = 0;
        uint32_t first = 0;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) {
                const uint32_t got = image->getPixel32(x, y);
                // The wanted colour has 24 bits, so full alpha is added: a pixel that is not
                // opaque counts as wrong too.
                if (got != (0xFF000000u | want)) {
                    if (!wrong) first = got;
                    ++wrong;
                }
            }
        EXPECT_EQ(wrong, 0) << what << ": " << wrong << " pixels differ, first 0x" << std::hex << first << " for 0x"
                            << want;
    };
    // The view at the scene's top left corner: 432 / 16 is 27 rows and 480 / 16 is 30 columns.
    // Cell and screen positions match only because the camera has not moved.
    for (int r = 0; r < 27; ++r) {
        for (int col = 0; col < 30; ++col) {
            const auto& cell = sourceCell(src, r, col);
            // The layers behind show through an empty cell, so there is no single colour to
            // expect.
            if (cell.tileset < 0) continue;
            const std::string where = std::to_string(r) + "," + std::to_string(col);
            const auto& tile = sourceTile(3001, cell.tile);
            const int x = col * c, y = r * c;
            if (tile.autotile.present()) {
                gamedata::AutotileFormat rule;
                gamedata::applyQuartersRule(rule);
                const auto& k = rule.corners[static_cast<size_t>(rule.flags[static_cast<size_t>(neighbourBits(r, col))])];
                // The order matters: q % 2 is the column and q / 2 the row of the quarter on
                // screen, so quarter 3 is the bottom right one at (x + h, y + h).
                const gamedata::Point pieces[4] = {k.topLeft, k.topRight, k.bottomLeft, k.bottomRight};
                for (int q = 0; q < 4; ++q) {
                    // Points count in half tiles across the autotile's block. A point (5, 1) is
                    // block tile 2, its right half (5 % 2 is 1) and its bottom half.
                    const int px = static_cast<int>(pieces[q].x), py = static_cast<int>(pieces[q].y);
                    expectBlock(x + (q % 2) * h, y + (q / 2) * h, h, pieceColour(px / 2, px % 2, py),
                                "autotile " + where + " quarter " + std::to_string(q));
                }
            } else if (tile.durations.size() > 1) {
                // The frame is asked of the tile itself, so the check does not depend on how far
                // the animation has come.
                expectBlock(x, y, c, fillColour(tile.draw, w->currFrame), "water " + where);
            } else {
                expectBlock(x, y, c, fillColour(sourceTileset(3001).draw, tile.frame), "tile " + where);
            }
            // Counts the cells really compared. Without the minimum below, a layer read as empty
            // would skip each cell and pass.
            ++checked;
        }
    }
    EXPECT_GT(checked, 190);
}

// The last argument names the tests. Googletest accepts only letters, digits and underscores
// there, so the names are words and not "1.5x".
INSTANTIATE_TEST_SUITE_P(Scales, SceneGamePixels,
                         ::testing::Values(Scale{"One", 1, "1x", 16}, Scale{"OneAndAHalf", 1.5, "1.5x", 24},
                                           Scale{"Two", 2, "2x", 32}),
                         [](const auto& info) { return std::string(info.param.name); });

// The decor layer adds half its colour onto the panel behind it; the marks of the drifting
// background move right by 2 pixels a step (velocity 20) and change colour after 400 ms.
TEST_F(SceneGame, DecorIsAddedAtHalfOpacityAndTheBackgroundDrifts) {
    start();
    enter(40);
    frame(0);
    auto image = shot();
    const uint32_t panel = fillColour(sources().backgrounds[1].frames[0].draw, 0);
    // Decor tiles 0 and 1 lie in column 14, rows 2 and 3. Their centres are read, at (232, 40) and
    // (232, 56), away from the edges.
    for (int k = 0; k < 2; ++k) {
        const uint32_t decor = fillColour(sourceTileset(3002).draw, k);
        const uint32_t got = image->getPixel(14 * 16 + 8, (2 + k) * 16 + 8);
        for (int shift : {16, 8, 0}) {
            // Worked out per channel and capped at 255: a panel value of 64 and a decor value of
            // 128 give 64 + 64 = 128. The tolerance of 2 leaves room for rounding in the blending.
            const int want = std::min(255, static_cast<int>((panel >> shift) & 0xFF) +
                                               static_cast<int>(std::lround(((decor >> shift) & 0xFF) * 0.5)));
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), want, 2) << "decor tile " << k << " channel " << shift;
        }
    }
    // Row 20 of the view below the panel (y 320 to 335): the marks show in the gaps of the ground.
    auto markAt = [&](const std::shared_ptr<platform::display::BitmapData>& img, uint32_t colour) {
        // Finds the left edge of a mark: a pixel of the colour whose left neighbour has another. A
        // mark that already runs in from the left of the range is passed over; -1 means that no
        // edge was found.
        for (int x = 64; x < 192; ++x)
            if (img->getPixel(x, 328) == colour && img->getPixel(x - 1, 328) != colour) return x;
        return -1;
    };
    const auto& drift = sources().backgrounds[0];
    const uint32_t first = colourOf(drift.frames[0].draw[0]), second = colourOf(drift.frames[1].draw[0]);
    const int x0 = markAt(image, first);
    ASSERT_GE(x0, 0) << "no mark in view";
    frame(110);   // ten 10 ms steps of velocity / 10 pixels
    const int x1 = markAt(shot(), first);
    ASSERT_GE(x1, 0);
    // The marks repeat every 64 pixels, so the edge found second may belong to another mark. Edges
    // at 150 and then 106 differ by -44, and adding 64 before the last remainder turns that into
    // 20.
    EXPECT_NEAR(((x1 - x0) % 64 + 64) % 64, 20, 1);
    for (int n = 0; n < 8; ++n) frame(50);   // to about 500 ms: the second frame's time
    // The marks may lie under the ground by now: the copies' picture tells the frame shown.
    (void)second;
    auto driftLayer = std::dynamic_pointer_cast<models::scene::layers::BackgroundLayer>(engine->getLayerById(1, false));
    ASSERT_NE(driftLayer, nullptr);
    auto copies = std::dynamic_pointer_cast<models::scene::ScrollingBitmap>(driftLayer->getBitmap());
    ASSERT_NE(copies, nullptr);
    ASSERT_EQ(driftLayer->model->frames.size(), 2u);
    // Each of the nine copies must hold the very same bitmap object as the model's second frame;
    // pointers are compared here, not pixels.
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(copies->copy(n)->getBitmapData(), driftLayer->model->frames[1]) << "copy " << n << " after 400 ms";
}

// ---- Redraws -----------------------------------------------------------------------------------

namespace {

// A tile layer redraw empties its tilemaps: an invisible marker left in each tells whether the
// next frame rebuilt them.
constexpr int MARKER = -777;

// Appends the marker to every tilemap of the layer. It is invisible, so the picture does not
// change. Planting again without a redraw in between just leaves several markers, and the last
// tile is still one.
void plant(TileLayer& t) {
    for (auto& [tileset, map] : t.tilemaps) {
        platform::display::Tile marker(MARKER);
        marker.visible = false;
        map->addTile(marker);
    }
}

// One tilemap that has lost its marker from the end is enough. With no tilemaps at all the answer
// is false, so the test first asserts that both layers have some.
bool redrawn(const TileLayer& t) {
    for (const auto& [tileset, map] : t.tilemaps) {
        const auto& tiles = map->getTiles();
        if (tiles.empty() || tiles.back().id != MARKER) return true;
    }
    return false;
}

}  // namespace

TEST_F(SceneGame, TilesAreRedrawnOnlyWhenTheCameraCrossesACellOrAFrameChanges) {
    start();
    enter(40);
    frame(0);
    ASSERT_NE(tiles(0), nullptr);
    ASSERT_NE(tiles(3), nullptr);
    TileLayer& ground = *tiles(0);
    TileLayer& decor = *tiles(3);
    ASSERT_FALSE(ground.tilemaps.empty());
    ASSERT_FALSE(decor.tilemaps.empty());
    const TilePtr w = water();
    ASSERT_NE(w, nullptr);
    // The camera's centre in scene pixels: left edge = x - 240. Each frame below holds one step.
    // Cells are 16 pixels; the decor scrolls at half speed, so it crosses a cell every 32. A few
    // steps first, so the layers have taken the camera's first cell.
    for (int n = 0; n < 3; ++n) frame(10);
    // `left` is where the camera's left edge should be in that frame; the two flags say which
    // layer must have been rebuilt by it.
    struct Move {
        const char* what;
        double left;
        bool groundRedrawn;
        bool decorRedrawn;
    };
    // The rows run in order and each starts where the one before ended. At 16 the decor has moved
    // only 8 pixels and is still in its first cell; at 32 it has moved 16 and enters the next.
    const Move moves[] = {
        {"still", 0, false, false},
        {"5 px, inside the cell", 5, false, false},
        {"still again", 5, false, false},
        {"to the next column", 16, true, false},
        {"still once more", 16, false, false},
        {"two columns on", 32, true, true},
        {"back", 0, true, true},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        w->currTime = 0;   // no frame change meanwhile
        // Planted before the camera moves, so the frame below is the only thing that can remove
        // the markers.
        plant(ground);
        plant(decor);
        // moveCamera takes the centre of the view, so half of the 480 x 432 screen is added: a
        // left edge of 16 means x 256.
        engine->moveCamera(240 + m.left, 216);
        frame(10);
        EXPECT_DOUBLE_EQ(Engine::state().cameraX, m.left);
        EXPECT_EQ(redrawn(ground), m.groundRedrawn);
        EXPECT_EQ(redrawn(decor), m.decorRedrawn);
    }
    // Still camera: the water's frames (100, 100, 50 ms) each redraw once.
    w->currFrame = 0;
    w->currTime = 0;
    int redraws = 0;
    // 26 frames of 10 ms make 260 ms. The frame changes fall at 100, 200 and 250 ms; the next
    // would come at 350, so an extra redraw would have another cause.
    for (int n = 0; n < 26; ++n) {
        plant(ground);
        frame(10);
        redraws += redrawn(ground);
    }
    EXPECT_EQ(redraws, 3);
}

// ---- Sounds ------------------------------------------------------------------------------------

TEST_F(SceneGame, BothSoundsPlayAndTheEffectReportsItsEnd) {
    testsupport::TraceRecorder trace;
    start();
    enter(40);
    auto tone = Data::get().resources.get(3020);
    auto music = Data::get().resources.get(3021);
    ASSERT_NE(tone, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(tone->atlasID, 40);
    EXPECT_TRUE(tone->isAtlasActive());
    EXPECT_FALSE(play(0, tone).isNull()) << "an effect is decoded with its atlas";
    // 2205 frames are taken while the tone is still running. The level only has to show that this
    // is not silence.
    EXPECT_GT(rms(pull(2205)), 0.05) << "the tone sounds";
    EXPECT_NE(channel(0).currentSound, nullptr);
    // The samples are thrown away; pulling is what carries the tone past its end. The pump comes
    // next, before the channel is expected to be free.
    pull(44100);   // well past its 0.1 s
    platform::audio::Mixer::shared().pump();
    EXPECT_EQ(channel(0).currentSound, nullptr) << "its end frees the channel";

    EXPECT_FALSE(play(1, music).isNull());
    // Waits for the streamed music to have data ready. Without it the pull below could come too
    // early and find silence.
    platform::audio::Mixer::shared().waitForStreams();
    EXPECT_GT(rms(pull(4410)), 0.05) << "the music streams";
    // The same pull and pump as for the effect, but the music has not ended, so its channel must
    // stay taken.
    platform::audio::Mixer::shared().pump();
    EXPECT_NE(channel(1).currentSound, nullptr) << "2 s of music still play";
    for (const auto& line : trace.lines) EXPECT_FALSE(isWarning(line)) << line;
}

// ---- Switching away and back -------------------------------------------------------------------

TEST_F(SceneGame, LeavingSceneFortyUnloadsItsAtlasAndComingBackRestoresIt) {
    start();
    enter(40);
    frame(0);
    // The tone, the tileset and the water tile are held across both switches. The same objects
    // must lose their media on leaving and have it again on return.
    auto tone = Data::get().resources.get(3020);
    auto ground3001 = resource<models::scene::Tileset>(3001);
    const TilePtr w = water();
    ASSERT_NE(w, nullptr);
    // Checked while the atlas is loaded, so that the null after leaving is known to come from the
    // unload.
    EXPECT_NE(w->pixels, nullptr);
    ASSERT_NE(ground3001, nullptr);
    EXPECT_NE(ground3001->pixels, nullptr);
    // Something must be playing on channel 0 before the switch, or its being empty afterwards
    // would prove nothing.
    ASSERT_FALSE(play(0, tone).isNull());
    {
        // A recorder for this switch alone, so that the messages of start() and the first
        // enter(40) are not mixed in. The blocks below do the same.
        testsupport::TraceRecorder trace;
        enter(41);
        EXPECT_TRUE(trace.has("Unload Atlas: 40"));
        EXPECT_FALSE(trace.has("Load Atlas: 40"));
    }
    EXPECT_FALSE(models::GameModel::get().atlases.at(40)->active);
    EXPECT_EQ(channel(0).currentSound, nullptr) << "unloading the effect stops its channel";
    {
        testsupport::TraceRecorder trace;
        // Channel 2 has not been used yet, so the null comes from the sound having no media and
        // not from what the channel did before.
        EXPECT_TRUE(play(2, tone).isNull());
        EXPECT_TRUE(trace.has("Trying to play uninitialized sound: Tone - 3020"));
    }
    EXPECT_EQ(ground3001->pixels, nullptr);
    EXPECT_EQ(w->pixels, nullptr);
    // One frame in scene 41, so the engine also runs while atlas 40 is unloaded.
    frame(10);
    {
        testsupport::TraceRecorder trace;
        enter(40);
        EXPECT_TRUE(trace.has("Load Atlas: 40"));
        // Only the return is searched for warnings; the "uninitialized" message provoked above
        // went to its own recorder.
        for (const auto& line : trace.lines) EXPECT_FALSE(isWarning(line)) << line;
    }
    EXPECT_TRUE(models::GameModel::get().atlases.at(40)->active);
    EXPECT_NE(ground3001->pixels, nullptr);
    EXPECT_NE(w->pixels, nullptr);
    EXPECT_FALSE(play(2, tone).isNull());
    EXPECT_GT(rms(pull(2205)), 0.05) << "the tone sounds again";
    frame(0);
    auto image = shot();
    // The centre of the cell at row 21, column 0 is pixel (8, 344) and shows frame 0 of the
    // tileset; the cell at (0, 0) shows frame 1. Comparing real colours shows that the reloaded
    // pixels are drawn and not merely present.
    EXPECT_EQ(image->getPixel(8, 21 * 16 + 8), fillColour(sourceTileset(3001).draw, 0));
    EXPECT_EQ(image->getPixel(8, 8), fillColour(sourceTileset(3001).draw, 1));
}

// ---- The program ----------------------------------------------------------------------------

TEST(SceneGameEndToEnd, HeadlessOnSceneFortyShowsTheStaticTilesWithoutAWarning) {
    // Runs in a process of its own, so it uses neither the fixture nor its clock, and the program
    // does its own start-up.
    testsupport::TempDir dir("orvint-scene-40");
    const std::string file = (dir.path / "shot.png").string();
    std::string out;
    const int status = e2e::run(
        {e2e::ORVINT, "--headless", "--data-dir", GAME, "--scene", "40", "--frames", "60", "--screenshot", file}, out);
    // The program's output is attached here and below, since it is the main clue when the child
    // process fails.
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) EXPECT_FALSE(isWarning(line)) << line;
    auto image = platform::display::BitmapData::loadPng(file);
    ASSERT_NE(image, nullptr) << out;
    ASSERT_EQ(image->getWidth(), 480);
    ASSERT_EQ(image->getHeight(), 432);
    const auto& src = sourceLayer("ground");
    int checked = 0;
    for (int r = 0; r < 27; ++r) {
        for (int c = 0; c < 30; ++c) {
            const auto& cell = sourceCell(src, r, c);
            if (cell.tileset < 0) continue;
            const auto& tile = sourceTile(3001, cell.tile);
            // Animated tiles are left out because their frame depends on when the picture is
            // taken, and autotiles because the pixel test above checks them quarter by quarter.
            if (tile.durations.size() > 1 || tile.autotile.present()) continue;
            const uint32_t want = fillColour(sourceTileset(3001).draw, tile.frame);
            // The four corners and the middle of the 16-pixel cell: a picture shifted by one pixel
            // shows at a corner wherever the neighbouring cell has another colour.
            for (auto [dx, dy] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}, {8, 8}})
                EXPECT_EQ(image->getPixel(c * 16 + dx, r * 16 + dy), want) << r << "," << c;
            ++checked;
        }
    }
    // Lower than the 190 of the pixel test, because this one skips the animated and autotile
    // cells. It keeps the test from passing with nothing compared.
    EXPECT_GT(checked, 180);
}
