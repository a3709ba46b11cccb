// The layer stack on a bare engine: scenes' layer tables made by hand, then initLayers and the
// run-time operations, checked against the tables and the children of `master`.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Background.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/layers/BackgroundLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using com::quorbel::Engine;
using com::quorbel::LayerPtr;
using com::quorbel::RegularLayerPtr;
using com::quorbel::models::scene::Layer;
using com::quorbel::models::scene::TileLayer;
using com::quorbel::models::scene::layers::BackgroundLayer;
using com::quorbel::models::scene::layers::RegularLayer;
using platform::display::BlendMode;

// Counts the mounting of the grid instead of doing it, so layers can be built without tile
// graphics and a test can see that initLayers mounts each grid once.
class CountingTiles : public TileLayer {
public:
    using TileLayer::TileLayer;
    void mountGrid() override { ++mounted; }
    int mounted = 0;
};

// Loads nothing and counts the calls, so no image is needed. The count tells initLayers, which
// loads background layers, from insertLayer, which does not.
class CountingBackgroundLayer : public BackgroundLayer {
public:
    using BackgroundLayer::BackgroundLayer;
    void load() override { ++loads; }
    int loads = 0;
};

// The order given here is the stored one, where 0 is the front. initLayers overwrites it with the
// drawing order, where 0 is the back, so a layer's order means something else after build().
// Scroll factors and alpha start at 1, and the 4 by 4 grid belongs to no scene.
std::shared_ptr<Layer> actorLayer(int id, const std::string& name, int order) {
    return std::make_shared<Layer>(id, name, order, 1.0, 1.0, 1.0, BlendMode::NORMAL,
                                   std::make_shared<CountingTiles>(id, nullptr, 4, 4));
}

// Scrolls at half speed and has no actor container or tiles of the kind actorLayer() gives, which
// is why the engine keeps it out of the tables for actors.
std::shared_ptr<CountingBackgroundLayer> backgroundLayer(int id, const std::string& name, int order) {
    return std::make_shared<CountingBackgroundLayer>(id, name, order, 0.5, 0.5, 1.0, BlendMode::NORMAL, -1, false);
}

class Layers : public ::testing::Test {
protected:
    Engine& engine() { return *t.engine; }

    // The scene's layer table holds exactly these (keyed by ID), then initLayers.
    void build(const std::vector<RegularLayerPtr>& list) {
        // Each call makes a new table, so a test may build several stacks in turn on the same
        // engine. IDs must differ within a list, since a later layer with the same ID would take
        // the earlier one's place.
        auto table = std::make_shared<com::quorbel::utils::IntTable<RegularLayerPtr>>();
        for (const auto& layer : list) table->set(layer->ID, layer);
        engine().scene->layers = table;
        engine().initLayers();
    }

    // master's children by name, back to front.
    std::string masterNames() {
        std::string names;
        for (int i = 0; i < engine().master->getNumChildren(); ++i) {
            if (i) names += " ";
            names += engine().master->getChildAt(i)->getName();
        }
        return names;
    }

    // Every child's order is its index and its key in layersToDraw, and nothing lies beyond.
    void expectOrdersMatchMaster() {
        // Called after an operation to check that three records agree: the layer's own order, its
        // index in master and its key in layersToDraw. The ASSERT inside leaves only this helper,
        // not the test that called it.
        const int n = engine().master->getNumChildren();
        for (int i = 0; i < n; ++i) {
            auto layer = std::dynamic_pointer_cast<RegularLayer>(engine().master->getChildAt(i));
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->order, i) << layer->layerName;
            EXPECT_EQ(engine().layersToDraw->get(i), layer) << i;
        }
        // The loop looks only at keys 0 to n - 1; the size is what uncovers a stale entry left at
        // a higher key.
        EXPECT_EQ(static_cast<int>(engine().layersToDraw->size()), n);
    }

    // The fixture is made anew for each test, so every test starts with an engine and scene of its
    // own.
    testsupport::BareEngine t;
};

TEST_F(Layers, StoredFrontFirstOrdersBecomeBackFirstDrawingOrders) {
    // With three layers the stored order s becomes 2 - s: A goes from 0 to 2, B stays at 1 and C
    // goes from 2 to 0.
    auto a = actorLayer(1, "A", 0), b = actorLayer(2, "B", 1), c = actorLayer(3, "C", 2);
    build({a, b, c});
    EXPECT_EQ(c->order, 0);
    EXPECT_EQ(b->order, 1);
    EXPECT_EQ(a->order, 2);
    EXPECT_EQ(engine().bottomLayer, c);
    EXPECT_EQ(engine().middleLayer, b);
    EXPECT_EQ(engine().topLayer, a);
    EXPECT_EQ(masterNames(), "C B A");
    expectOrdersMatchMaster();
    // These three give layer IDs, not orders: A has ID 1 and is on top, C has ID 3 and is at the
    // bottom.
    EXPECT_EQ(engine().getTopLayer(), 1);
    EXPECT_EQ(engine().getMiddleLayer(), 2);
    EXPECT_EQ(engine().getBottomLayer(), 3);
    EXPECT_EQ(engine().getNumberOfLayers(), 3);
    // The engine and the scene hold the same table, not two equal ones, so a change through either
    // shows in both.
    EXPECT_EQ(engine().layers, engine().scene->layers);
    EXPECT_EQ(engine().layersByName->get("B"), b);
    EXPECT_EQ(engine().interactiveLayers->size(), 3u);
    for (const auto& l : {a, b, c}) {
        // The table leads from a layer's ID to the very container that the layer owns.
        EXPECT_EQ(engine().actorsPerLayer->get(l->ID), l->actorContainer);
        EXPECT_EQ(std::static_pointer_cast<CountingTiles>(l->tiles)->mounted, 1);
    }
}

TEST_F(Layers, TheMiddleLayerIsTheOneAtHalfTheCountFromTheBack) {
    // k actor layers, stored front first; the middle is index floor(k / 2) counted from the back.
    const struct {
        int count;
        int middleFromBack;
    } cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
    for (const auto& c : cases) {
        std::vector<RegularLayerPtr> list;
        std::vector<std::shared_ptr<Layer>> fromBack;
        for (int i = 0; i < c.count; ++i) {
            auto layer = actorLayer(i, "L" + std::to_string(i), i);
            list.push_back(layer);
            // Inserting at the front turns the stored order round, so index 0 is the back layer.
            // For four layers the list is L3 L2 L1 L0 and the middle, index 4 / 2 = 2, is L1.
            fromBack.insert(fromBack.begin(), layer);
        }
        build(list);
        EXPECT_EQ(engine().middleLayer, fromBack[c.middleFromBack]) << c.count << " layers";
        EXPECT_EQ(engine().bottomLayer, fromBack.front()) << c.count;
        EXPECT_EQ(engine().topLayer, fromBack.back()) << c.count;
    }
}

TEST_F(Layers, BackgroundLayersTakeOrdersButAreNeverNamedLayers) {
    auto front = actorLayer(1, "Front", 0);
    auto sky = backgroundLayer(2, "Sky", 1);
    auto back = actorLayer(3, "Back", 2);
    auto far = backgroundLayer(4, "Far", 3);
    // The four layers get the orders Far 0, Back 1, Sky 2 and Front 3, but only Back and Front
    // count for the named layers. The middle is index 2 / 2 = 1 of those two, so Front is both
    // middle and top.
    build({front, sky, back, far});
    EXPECT_EQ(masterNames(), "Far Back Sky Front");
    expectOrdersMatchMaster();
    EXPECT_EQ(engine().bottomLayer, back);
    EXPECT_EQ(engine().middleLayer, front);
    EXPECT_EQ(engine().topLayer, front);
    EXPECT_EQ(sky->loads, 1);
    EXPECT_EQ(far->loads, 1);
    ASSERT_EQ(engine().backgroundLayers->size(), 2u);
    EXPECT_EQ(engine().interactiveLayers->size(), 2u);
    // Sky has ID 2 and no entry here, and asking for its number of actors must give 0 all the
    // same.
    EXPECT_FALSE(engine().actorsPerLayer->has(2));
    EXPECT_EQ(engine().getNumberOfActorsWithinLayer(sky), 0);
    // Added straight to the container, so the count is taken from the container's children and
    // needs no further registration.
    back->actorContainer->addChild(std::make_shared<com::quorbel::models::Actor>());
    EXPECT_EQ(engine().getNumberOfActorsWithinLayer(back), 1);
}

TEST_F(Layers, ASceneWithoutLayersGetsADefaultLayerInWholeTiles) {
    // Columns and rows are whole tiles with the rest dropped: 100 / 3 gives 33 columns and 40 / 2
    // gives 20 rows. A tile size of 0 or less gives 0 on that axis only, so the other axis keeps
    // its proper count.
    const struct {
        int width, height, tileWidth, tileHeight;
        int cols, rows;
        bool traced;
    } cases[] = {
        {480, 432, 16, 16, 30, 27, false},
        {100, 40, 3, 2, 33, 20, false},
        {100, 40, 0, 2, 0, 20, true},
        {100, 40, 3, 0, 33, 0, true},
        {100, 40, -4, -1, 0, 0, true},
    };
    for (const auto& c : cases) {
        // Made inside the loop, so each case starts with no lines and the counts below belong to
        // this case alone.
        testsupport::TraceRecorder trace;
        auto& scene = *engine().scene;
        scene.sceneWidth = c.width;
        scene.sceneHeight = c.height;
        scene.tileWidth = c.tileWidth;
        scene.tileHeight = c.tileHeight;
        // An empty table is what makes initLayers create the default layer, under ID 0.
        build({});
        auto layer = std::dynamic_pointer_cast<Layer>(engine().layers->get(0));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->layerName, "default");
        EXPECT_EQ(layer->order, 0);
        EXPECT_EQ(layer->scrollFactorX, 1.0);
        EXPECT_EQ(layer->scrollFactorY, 1.0);
        EXPECT_EQ(layer->getAlpha(), 1.0);
        ASSERT_NE(layer->tiles, nullptr);
        EXPECT_EQ(layer->tiles->numCols, c.cols) << c.tileWidth;
        EXPECT_EQ(layer->tiles->numRows, c.rows) << c.tileHeight;
        EXPECT_EQ(layer->tiles->scene, engine().scene.get());
        // As the only actor layer it is top, middle and bottom at once.
        EXPECT_EQ(engine().topLayer, layer);
        EXPECT_EQ(engine().middleLayer, layer);
        EXPECT_EQ(engine().bottomLayer, layer);
        // The default layer is also entered in the scene's table, so the next free ID is 1 and not
        // 0.
        EXPECT_EQ(engine().scene->layers->get(0), layer);
        EXPECT_EQ(engine().getNextLayerID(), 1);
        if (c.traced) {
            // One line per scene, not per axis: the case with -4 and -1 has two bad sizes and
            // still traces once. The line must name the scene by ID and name.
            ASSERT_EQ(trace.lines.size(), 1u);
            EXPECT_NE(trace.lines[0].find("Scene 900 (\"Test\")"), std::string::npos) << trace.lines[0];
        } else {
            EXPECT_TRUE(trace.lines.empty()) << trace.lines[0];
        }
    }
}

TEST_F(Layers, StoredOrdersWithGapsOrRepeatsAreRankedInTableOrder) {
    // Only the rank of a stored order counts, not its value. For 7, 3, 5 the front-to-back order
    // is L1, L2, L0, so master reads L0 L2 L1. Negative values rank like any others.
    const struct {
        std::vector<int> storedOrders;  // of layers with IDs 0, 1, 2, ...
        const char* master;             // back to front
    } cases[] = {
        {{0, 5, 9}, "L2 L1 L0"},
        {{7, 3, 5}, "L0 L2 L1"},
        {{1, 1, 0}, "L1 L0 L2"},  // a tie keeps table order: L0 is in front of L1
        {{4, 4, 4}, "L2 L1 L0"},
        {{-3, 2, 2}, "L2 L1 L0"},
    };
    for (const auto& c : cases) {
        std::vector<RegularLayerPtr> list;
        for (int i = 0; i < static_cast<int>(c.storedOrders.size()); ++i) {
            // The ID equals the index in the list, so table order and list order are the same,
            // which the ties rely on.
            list.push_back(actorLayer(i, "L" + std::to_string(i), c.storedOrders[i]));
        }
        build(list);
        EXPECT_EQ(masterNames(), c.master);
        expectOrdersMatchMaster();
    }
}

TEST_F(Layers, InitLayersResetsAnimatedTilesAndDrawsTheColourBackground) {
    auto tile = std::make_shared<com::quorbel::models::scene::Tile>(0, -1, "", 0, std::vector<std::int32_t>{100, 100},
                                                                   nullptr, nullptr, nullptr);
    // All three fields start away from their reset values, so each check below can fail if its
    // field is left alone.
    tile->currFrame = 3;
    tile->currTime = 50;
    tile->updateSource = false;
    engine().scene->animatedTiles = std::make_shared<com::quorbel::utils::ObjectList<com::quorbel::TilePtr>>();
    engine().scene->animatedTiles->push(tile);
    build({actorLayer(0, "A", 0)});
    // The engine takes over the scene's list itself, not a copy.
    EXPECT_EQ(engine().animatedTiles, engine().scene->animatedTiles);
    EXPECT_EQ(tile->currFrame, 0);
    EXPECT_EQ(tile->currTime, 0);
    EXPECT_TRUE(tile->updateSource);
}

// Derives from Object as well as Background so that it can be stored as a scene's colour
// background. It draws a real rectangle, because the tests tell a drawn layer from a cleared one
// by whether its graphics are empty.
class RecordingBackground : public platform::core::Object, public com::quorbel::models::Background {
public:
    void draw(platform::display::Graphics& graphics, int x, int y, int width, int height) override {
        calls.push_back({x, y, width, height});
        // Read before the drawing below, so it tells whether the engine had cleared the graphics
        // before it called draw.
        wasEmpty = graphics.isEmpty();
        graphics.beginFill(0xFF0000);
        graphics.drawRect(x, y, width, height);
    }
    struct Call {
        int x, y, width, height;
    };
    std::vector<Call> calls;
    bool wasEmpty = false;
};

TEST_F(Layers, TheColourBackgroundDrawsAtTheScaledScreenSizeAndNullClears) {
    // The screen size and scale must be set before build(), since initLayers draws the background
    // at once with the values it finds.
    auto& s = Engine::state();
    s.screenWidth = 480;
    s.screenHeight = 432;
    s.SCALE = 1.5;
    auto background = std::make_shared<RecordingBackground>();
    engine().scene->colorBackground = background;
    build({actorLayer(0, "A", 0)});
    ASSERT_EQ(background->calls.size(), 1u);
    EXPECT_EQ(background->calls[0].x, 0);
    EXPECT_EQ(background->calls[0].y, 0);
    // The size is the screen size times the scale: 480 * 1.5 = 720 and 432 * 1.5 = 648.
    EXPECT_EQ(background->calls[0].width, 720);
    EXPECT_EQ(background->calls[0].height, 648);
    auto& graphics = *engine().colorLayer->getGraphics();
    EXPECT_FALSE(graphics.isEmpty());
    // Drawn again, the colour layer holds one background, not two.
    const auto commands = graphics.getCommands().size();
    engine().setColorBackground(background);
    EXPECT_TRUE(background->wasEmpty);
    EXPECT_EQ(graphics.getCommands().size(), commands);

    testsupport::TraceRecorder trace;
    // Null is a valid way to have no background: it clears the layer and traces nothing.
    engine().setColorBackground(nullptr);
    EXPECT_TRUE(graphics.isEmpty());
    EXPECT_TRUE(trace.lines.empty());
    // Drawn again first, so that the empty graphics after the next call are the work of that call.
    // An object that is no Background also clears the layer, but leaves one trace line.
    engine().setColorBackground(background);
    engine().setColorBackground(std::make_shared<platform::core::Object>());
    EXPECT_TRUE(graphics.isEmpty());
    EXPECT_EQ(trace.lines.size(), 1u);
}

TEST_F(Layers, NextLayerIdIsOneAboveTheLargest) {
    // The largest ID is 4, so the next is 5; the unused IDs 1 and 3 are not filled. Once no layers
    // are left the count starts at 0 again.
    build({actorLayer(0, "A", 0), actorLayer(4, "B", 1), actorLayer(2, "C", 2)});
    EXPECT_EQ(engine().getNextLayerID(), 5);
    for (int id : {0, 2, 4}) engine().removeLayer(engine().getLayerById(id));
    EXPECT_EQ(engine().getNextLayerID(), 0);
}

TEST_F(Layers, LookupsByIdNameAndReference) {
    auto front = actorLayer(0, "Front", 0);
    auto back = actorLayer(4, "Back", 1);
    // Front has ID 0 and is top and middle (index 2 / 2 = 1 from the back); Back has ID 4 and is
    // the bottom layer.
    build({front, back});
    // A lookup has three outcomes: the layer, null without a trace for ID -1 or with the fallback
    // switched off, or the top layer with two trace lines. In getLayer the kind 0 means by ID and
    // the other kinds tried, 1 and 7, mean by name. A text that is not wholly a number, such as x1
    // or 4x, counts as ID 0, which is Front here. For getLayerByOrder 0 is front, 1 middle and 2
    // back.
    const struct {
        const char* what;
        std::function<RegularLayerPtr(Engine&)> lookup;
        RegularLayerPtr expected;
        std::vector<std::string> traces;
    } cases[] = {
        {"id -1", [](Engine& e) { return e.getLayerById(-1); }, nullptr, {}},
        {"id 4", [](Engine& e) { return e.getLayerById(4); }, back, {}},
        {"id 99", [](Engine& e) { return e.getLayerById(99); }, front,
         {"Layer ID \"99\" does not exist", "Assuming top layer"}},
        {"id 99, no fallback", [](Engine& e) { return e.getLayerById(99, false); }, nullptr, {}},
        {"name Back", [](Engine& e) { return e.getLayerByName("Back"); }, back, {}},
        {"name Middle", [](Engine& e) { return e.getLayerByName("Middle"); }, front,
         {"Layer name \"Middle\" does not exist", "Assuming top layer"}},
        {"name Middle, no fallback", [](Engine& e) { return e.getLayerByName("Middle", false); }, nullptr, {}},
        {"ref 0 x1", [](Engine& e) { return e.getLayer(0, "x1"); }, front, {}},
        {"ref 0 4", [](Engine& e) { return e.getLayer(0, "4"); }, back, {}},
        {"ref 0 4x", [](Engine& e) { return e.getLayer(0, "4x"); }, front, {}},
        {"ref 0 -1", [](Engine& e) { return e.getLayer(0, "-1"); }, nullptr, {}},
        {"ref 1 Back", [](Engine& e) { return e.getLayer(1, "Back"); }, back, {}},
        {"ref 1 Front", [](Engine& e) { return e.getLayer(1, "Front"); }, front, {}},
        {"ref 7 4", [](Engine& e) { return e.getLayer(7, "4"); }, front,
         {"Layer name \"4\" does not exist", "Assuming top layer"}},
        {"order 0", [](Engine& e) { return e.getLayerByOrder(0); }, front, {}},
        {"order 1", [](Engine& e) { return e.getLayerByOrder(1); }, front, {}},
        {"order 2", [](Engine& e) { return e.getLayerByOrder(2); }, back, {}},
        {"order 3", [](Engine& e) { return e.getLayerByOrder(3); }, front,
         {"Layer order identifier \"3\" is not FRONT, MIDDLE, or BACK.", "Assuming top layer"}},
    };
    for (const auto& c : cases) {
        testsupport::TraceRecorder trace;
        EXPECT_EQ(c.lookup(engine()), c.expected) << c.what;
        // Compares the whole list, so silent lookups must leave it empty and the two fallback
        // lines must come in this order.
        EXPECT_EQ(trace.lines, c.traces) << c.what;
    }
}

TEST_F(Layers, MoveLayerToOrderClampsAndSkipsAMoveToItsOwnOrder) {
    auto a = actorLayer(0, "A", 0), b = actorLayer(1, "B", 1), c = actorLayer(2, "C", 2), d = actorLayer(3, "D", 3);
    build({a, b, c, d});
    ASSERT_EQ(masterNames(), "D C B A");
    // -4 is clamped to 0, the back. Further on, 50 is clamped to 3, the last of four places.
    engine().moveLayerToOrder(b, -4);
    EXPECT_EQ(masterNames(), "B D C A");
    EXPECT_EQ(engine().bottomLayer, b);
    expectOrdersMatchMaster();
    engine().moveLayerToOrder(b, 50);
    EXPECT_EQ(masterNames(), "D C A B");
    EXPECT_EQ(engine().topLayer, b);
    // The named layers follow the move: index 4 / 2 = 2 of D C A B is A.
    EXPECT_EQ(engine().middleLayer, a);
    expectOrdersMatchMaster();
    // The target is the index after the layer has been taken out: without D the stack is C A B,
    // and D put in at 2 gives C A D B.
    engine().moveLayerToOrder(d, 2);
    EXPECT_EQ(masterNames(), "C A D B");
    expectOrdersMatchMaster();
    // A stale entry shows whether refreshLayers ran: it would drop it.
    engine().layersToDraw->set(9, a);
    engine().moveLayerToOrder(d, d->order);
    EXPECT_TRUE(engine().layersToDraw->has(9));
    // A real move rebuilds layersToDraw from the stack, so the stale key 9 goes.
    engine().moveLayerToOrder(d, 0);
    EXPECT_FALSE(engine().layersToDraw->has(9));
}

TEST_F(Layers, ScrollFactors) {
    auto a = actorLayer(0, "A", 0), b = actorLayer(1, "B", 1);
    build({a, b});
    // A single factor applies to both axes; with two, the first is for x and the second for y, and
    // 0 is taken as a value and not as left out.
    engine().setLayerScrollFactor(a, 0.5);
    EXPECT_EQ(a->scrollFactorX, 0.5);
    EXPECT_EQ(a->scrollFactorY, 0.5);
    engine().setLayerScrollFactor(a, 0.5, 0.0);
    EXPECT_EQ(a->scrollFactorX, 0.5);
    EXPECT_EQ(a->scrollFactorY, 0.0);
    engine().setScrollFactor(1, 0.25, 2.0);
    EXPECT_EQ(b->scrollFactorX, 0.25);
    EXPECT_EQ(b->scrollFactorY, 2.0);
    // A missing id falls back to the top layer (A).
    testsupport::TraceRecorder trace;
    engine().setScrollFactor(42, 3.0);
    EXPECT_EQ(a->scrollFactorX, 3.0);
    EXPECT_EQ(a->scrollFactorY, 3.0);
    // Both lines come from the lookup of the ID, which reports the missing layer and then the
    // fallback; setting the factor adds none.
    EXPECT_EQ(trace.lines.size(), 2u);
}

TEST_F(Layers, InsertLayerAtTheBackOrTheFrontRenamesTheNamedLayers) {
    auto a = actorLayer(0, "A", 0), b = actorLayer(1, "B", 1);
    build({a, b});
    auto back = actorLayer(5, "Back", 0);
    // Index 0 is the back, and the layers above move up by one. The stored order 0 the layer was
    // made with plays no part.
    engine().insertLayer(back, 0);
    EXPECT_EQ(masterNames(), "Back B A");
    EXPECT_EQ(engine().bottomLayer, back);
    // Three actor layers now, so the middle is index 3 / 2 = 1, which is B. Before the insertion
    // it was A.
    EXPECT_EQ(engine().middleLayer, b);
    EXPECT_EQ(engine().topLayer, a);
    EXPECT_EQ(engine().layers->get(5), back);
    EXPECT_EQ(engine().scene->layers->get(5), back);
    EXPECT_EQ(engine().layersByName->get("Back"), back);
    // The new layer goes to the end of this list even though it was inserted at the back of the
    // stack, so the list's order is not the drawing order.
    EXPECT_EQ(engine().interactiveLayers->items.back(), back);
    // Unlike initLayers, insertLayer makes no entry in this table, so a container cannot be found
    // here for a layer added at run time.
    EXPECT_FALSE(engine().actorsPerLayer->has(5));
    expectOrdersMatchMaster();

    auto front = actorLayer(6, "Front", 0);
    // The number of layers is one past the last index, so the layer lands in front of all others.
    engine().insertLayer(front, engine().getNumberOfLayers());
    EXPECT_EQ(masterNames(), "Back B A Front");
    EXPECT_EQ(engine().topLayer, front);
    EXPECT_EQ(engine().middleLayer, a);
    expectOrdersMatchMaster();

    // Out of range: clamped to 0..n. A background layer is not loaded by the engine.
    auto sky = backgroundLayer(7, "Sky", 0);
    engine().insertLayer(sky, -3);
    auto haze = backgroundLayer(8, "Haze", 0);
    engine().insertLayer(haze, 50);
    EXPECT_EQ(masterNames(), "Sky Back B A Front Haze");
    EXPECT_EQ(sky->loads, 0);
    EXPECT_EQ(engine().backgroundLayers->size(), 2u);
    // Sky and Haze are now the outermost children of master, yet top and bottom stay with the
    // outermost actor layers.
    EXPECT_EQ(engine().topLayer, front);
    EXPECT_EQ(engine().bottomLayer, back);
    expectOrdersMatchMaster();

    // The HUD layer is no scene layer.
    testsupport::TraceRecorder trace;
    // Refused with one trace line: the HUD layer keeps the root as its parent, and the count stays
    // at six, which includes the two background layers.
    engine().insertLayer(engine().hudLayer, 0);
    EXPECT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(engine().hudLayer->getParent(), t.root.get());
    EXPECT_EQ(engine().getNumberOfLayers(), 6);
}

TEST_F(Layers, RemovingTheTopLayerMakesTheNextBelowTopAndKeepsItsActors) {
    auto a = actorLayer(0, "A", 0), c = actorLayer(2, "C", 2);
    auto sky = backgroundLayer(1, "Sky", 1);
    build({a, sky, c});
    auto actor = std::make_shared<com::quorbel::models::Actor>();
    // Layer reference and container are both set by hand, because the actor is made without going
    // through the engine.
    actor->layer = a;
    a->actorContainer->addChild(actor);
    engine().removeLayer(a);
    EXPECT_EQ(masterNames(), "C Sky");
    // Sky is now in front, but as a background layer it cannot be the top layer, so C is both top
    // and bottom.
    EXPECT_EQ(engine().topLayer, c);
    EXPECT_EQ(engine().bottomLayer, c);
    EXPECT_FALSE(engine().layers->has(0));
    EXPECT_FALSE(engine().layersByName->has("A"));
    EXPECT_EQ(engine().interactiveLayers->size(), 1u);
    // The removed layer's order is gone from layersToDraw.
    expectOrdersMatchMaster();
    // A had the order 2. With two layers left only the keys 0 and 1 may remain.
    EXPECT_FALSE(engine().layersToDraw->has(2));
    // Its actors stay with it.
    EXPECT_EQ(actor->getParent(), a->actorContainer.get());
    EXPECT_EQ(actor->layer.lock(), a);
    // The ID is gone from layers, yet this table still leads to the removed layer's container.
    EXPECT_EQ(engine().actorsPerLayer->get(0), a->actorContainer);

    engine().removeLayer(sky);
    EXPECT_EQ(engine().backgroundLayers->size(), 0u);
    EXPECT_EQ(masterNames(), "C");
    // With no actor layer left the named layers keep their values.
    engine().removeLayer(c);
    EXPECT_EQ(engine().getNumberOfLayers(), 0);
    EXPECT_TRUE(engine().layersToDraw->empty());
    // The last removed layer is still named as top, so a set topLayer does not prove that the
    // stack holds any layer.
    EXPECT_EQ(engine().topLayer, c);
}

TEST_F(Layers, ANullLayerDoesNothingGivesZeroAndTracesOnce) {
    auto a = actorLayer(0, "A", 0);
    build({a});
    // Calls without a result use the comma operator to give 0, so all cases fit one signature and
    // one check.
    const struct {
        const char* what;
        std::function<int(Engine&)> call;
    } cases[] = {
        {"getOrderOfLayer", [](Engine& e) { return e.getOrderOfLayer(nullptr); }},
        {"getNumberOfActorsWithinLayer", [](Engine& e) { return e.getNumberOfActorsWithinLayer(nullptr); }},
        {"moveLayerToOrder", [](Engine& e) { return e.moveLayerToOrder(nullptr, 0), 0; }},
        {"insertLayer", [](Engine& e) { return e.insertLayer(nullptr, 0), 0; }},
        {"removeLayer", [](Engine& e) { return e.removeLayer(nullptr), 0; }},
        {"setLayerScrollFactor", [](Engine& e) { return e.setLayerScrollFactor(nullptr, 2.0), 0; }},
        {"setScrollFactor", [](Engine& e) { return e.setScrollFactor(-1, 2.0), 0; }},
    };
    for (const auto& c : cases) {
        testsupport::TraceRecorder trace;
        EXPECT_EQ(c.call(engine()), 0) << c.what;
        // Exactly one line each. The setScrollFactor case passes ID -1, whose lookup gives null
        // without a trace, so its line comes from setting the factor.
        ASSERT_EQ(trace.lines.size(), 1u) << c.what;
        EXPECT_NE(trace.lines[0].find("null"), std::string::npos) << trace.lines[0];
        // The one layer must keep its place and its scroll factor, which shows that null does not
        // fall back to the top layer as an unknown ID does.
        EXPECT_EQ(masterNames(), "A") << c.what;
        EXPECT_EQ(a->scrollFactorX, 1.0) << c.what;
    }
}

TEST_F(Layers, LoadTerrainWithoutOutlinesBuildsTheLayersAndNoActor) {
    // Fills the scene's table without build(), so initLayers is not run by the test and the layers
    // checked below can only come from loadTerrain.
    engine().scene->layers = std::make_shared<com::quorbel::utils::IntTable<RegularLayerPtr>>();
    engine().scene->layers->set(3, actorLayer(3, "Ground", 0));
    engine().loadTerrain();
    EXPECT_EQ(masterNames(), "Ground");
    EXPECT_EQ(engine().getTopLayer(), 3);
    // Neither the engine's actor table nor the layer's container may hold anything, as the scene
    // has no outlines to make actors from.
    EXPECT_TRUE(engine().allActors->empty());
    EXPECT_EQ(engine().topLayer->actorContainer->getNumChildren(), 0);
}

}  // namespace
