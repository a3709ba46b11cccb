// Loading a scene from its record file: placements, attached behaviours and the event sheet,
// atlases, layers and backgrounds, unload and reload, failed loads; the scene list.
#include "../support/TraceRecorder.h"
#include "SceneFixture.h"

#include "com/quorbel/behavior/BehaviorInstance.h"
#include "com/quorbel/io/mbs/MbsColorBackground.h"
#include "com/quorbel/io/mbs/MbsGradientBackground.h"
#include "com/quorbel/io/mbs/MbsImageBackground.h"
#include "com/quorbel/io/mbs/MbsInteractiveLayer.h"
#include "com/quorbel/models/SceneLoadError.h"
#include "com/quorbel/models/background/ColorBackground.h"
#include "com/quorbel/models/background/GradientBackground.h"
#include "com/quorbel/models/scene/ActorInstance.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/layers/BackgroundLayer.h"

#include <algorithm>

using namespace scene_test;
using namespace com::quorbel::io::mbs;
using com::quorbel::behavior::BehaviorInstance;
using com::quorbel::models::SceneLoadError;
using com::quorbel::models::scene::Layer;
using com::quorbel::models::scene::layers::BackgroundLayer;
using platform::display::BlendMode;
using Cell = gamedata::Layer::Cell;

namespace {

// The scene is a member, so each test begins with a new one, while several loads inside one test
// go through the same object and also show that nothing from the previous load lingers.
class SceneLoad : public SceneFixture {
protected:
    // Puts the bytes in place as the files of scene 7 and reads them at once. An exception from
    // the loader passes straight to the caller. A test that must change the file between two loads
    // calls serveScene and scene.load() itself.
    Scene& load(const std::vector<std::uint8_t>& mbs, const std::string& scn = "") {
        serveScene(7, mbs, scn);
        scene.load();
        return scene;
    }
    // The ID must agree with the 7 given to serveScene and with the "scene 7" that tests look for
    // in traced lines.
    Scene scene{7, "Seven"};
};

// An aggregate filled by position: a test gives the first four values and adds later ones only as
// far as it needs them.
struct Placement {
    int aid, type;
    float scaleX, scaleY;
    int x = 0;
    bool customized = false;
    const char* name = nullptr;  // the loader never reads it
};

// Writes one record for each entry. The list is created with its full count first, and
// getNextObject then steps through it, so the count and the number of steps must agree.
void writePlacements(MbsScene& s, const std::vector<Placement>& list) {
    auto& records = s.createActorInstances(static_cast<int>(list.size()));
    for (const auto& p : list) {
        auto* r = records.getNextObject();
        r->setAid(p.aid), r->setId(p.type), r->setScaleX(p.scaleX), r->setScaleY(p.scaleY), r->setX(p.x);
        // These fixed values are chosen to differ from what a careless load would give: the angle
        // has a fraction, and group 9 is not the group of the actor type used in the tests.
        r->setY(-4), r->setZ(3), r->setAngle(45.7f), r->setGroupID(9), r->setCustomized(p.customized);
        if (p.name) r->setName(p.name);
        // Every placement gets behaviour 12, customized or not, so a test can tell whether the
        // loader dropped the behaviours or there were none to read.
        auto& snippets = r->createSnippets(1);
        auto* b = snippets.getNextObject();
        b->setId(12), b->setEnabled(true);
        auto& props = b->createProperties(1);
        auto* a = props.getNextObject();
        // The value is the placement's own ID, which shows later whose record a loaded behaviour
        // came from.
        a->setId(1), a->setType("int"), a->setValue(platform::core::Dynamic(p.aid));
    }
}

// Behaviour IDs (enabled) attached to the scene.
void writeSnippets(MbsScene& s, const std::vector<int>& ids) {
    auto& snippets = s.createSnippets(static_cast<int>(ids.size()));
    for (int id : ids) {
        auto* b = snippets.getNextObject();
        b->setId(id), b->setEnabled(true);
        auto& props = b->createProperties(1);
        auto* a = props.getNextObject();
        // The text is built from the behaviour's ID, so 12 carries "v12" and a mix-up between two
        // behaviours would show.
        a->setId(2), a->setType("text"), a->setValue(platform::core::Dynamic("v" + std::to_string(id)));
    }
}

// Gives null for a null map as well as for a missing key, so callers assert on the result before
// using it.
std::shared_ptr<BehaviorInstance> instance(const platform::core::StringMapPtr& map, const std::string& key) {
    const auto* found = map ? map->find(key) : nullptr;
    return found ? found->getObjectAs<BehaviorInstance>() : nullptr;
}

// The map must not be null. Keys are sorted as text, not as numbers, so "12" comes before "5";
// expected lists have to be written in that order.
std::vector<std::string> keys(const platform::core::StringMapPtr& map) {
    std::vector<std::string> out;
    for (const auto& [key, value] : *map) out.push_back(key);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST_F(SceneLoad, PlacementsTakeTheirTypesScalesAndLastRecord) {
    addActorType(20, 4);
    addTileset(30, {});
    // Has to exist before the load, since the lines checked at the end are traced while the
    // placements are read.
    testsupport::TraceRecorder trace;
    load(sceneBytes(64, 64, 16, 16, 0, [](MbsScene& s, mbs::io::MbsWriter&) {
        writePlacements(s, {{1, 20, 0, 2},
                            {2, 20, 0.5f, 2},
                            {3, 99, 1, 1},  // no such resource
                            {4, 30, 1, 1},  // a tileset, not an actor type
                            {5, 20, 1, 1, 1},
                            {5, 20, 1, 1, 2},
                            {6, 20, 1, 1, 0, true}});
    }));
    ASSERT_NE(scene.actors, nullptr);
    // Seven records give four actors: 3 and 4 are dropped, and the two records with ID 5 share one
    // entry.
    EXPECT_EQ(scene.actors->size(), 4u);
    auto one = scene.actors->get(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->scaleX, 1);  // either scale 0: both 1
    EXPECT_EQ(one->scaleY, 1);
    EXPECT_EQ(one->groupID, 4);  // the type's group, not the record's 9
    // The record holds 45.7; the fraction is cut off, not rounded up to 46.
    EXPECT_EQ(one->angle, 45);
    EXPECT_EQ(one->layerID, 3);
    EXPECT_EQ(one->y, -4);
    EXPECT_EQ(one->actorID, 20);
    // Compares pointers: the placement refers to the very object in the resource table, not to an
    // equal copy.
    EXPECT_EQ(one->actorType, Data::get().resources.get(20));
    EXPECT_DOUBLE_EQ(scene.actors->get(2)->scaleX, 0.5);
    EXPECT_DOUBLE_EQ(scene.actors->get(2)->scaleY, 2);
    EXPECT_FALSE(scene.actors->has(3));
    EXPECT_FALSE(scene.actors->has(4));
    // Both records for ID 5 are valid and differ only in x, 1 and then 2, so the 2 shows that the
    // later one wins.
    EXPECT_EQ(scene.actors->get(5)->x, 2);
    // Only a customized placement keeps its behaviours.
    EXPECT_EQ(scene.actors->get(2)->behaviorValues, nullptr);
    auto six = scene.actors->get(6);
    EXPECT_TRUE(six->isCustomized);
    auto b = instance(six->behaviorValues, "12");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->behaviorID, 12);
    EXPECT_EQ(b->values->find("1")->getInt(), 6);

    bool kindTraced = false;
    for (const auto& l : trace.lines) {
        // The four parts must stand in one and the same line; parts scattered over several lines
        // do not count. The |= keeps a match found earlier.
        kindTraced |= l.find("scene 7") != std::string::npos && l.find("placement 4") != std::string::npos &&
                      l.find("resource 30") != std::string::npos && l.find("Tileset") != std::string::npos;
    }
    EXPECT_TRUE(kindTraced);
}

TEST_F(SceneLoad, BehavioursAndTheEventSheet) {
    struct Case {
        int eventID;
        std::vector<std::string> keys;
        bool twelveHasValues;
    } cases[] = {
        {-1, {"12", "5"}, true},
        {0, {"0", "12", "5"}, true},
        {12, {"12", "5"}, false},  // the event sheet replaces the attachment of its ID
    };
    // All cases load into one scene. The second adds key "0" and the third expects it gone, so
    // behaviours are rebuilt on each load. An event ID of -1 adds nothing, whereas 0 is an
    // ordinary ID.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eventID);
        load(sceneBytes(64, 64, 16, 16, 0, [&](MbsScene& s, mbs::io::MbsWriter&) {
            writeSnippets(s, {5, 12});
            s.setEventSnippetID(c.eventID);
        }));
        ASSERT_NE(scene.behaviorValues, nullptr);
        EXPECT_EQ(keys(scene.behaviorValues), c.keys);
        auto twelve = instance(scene.behaviorValues, "12");
        ASSERT_NE(twelve, nullptr);
        EXPECT_TRUE(twelve->enabled);
        // Behaviour 12 was written with one property. When the event sheet has the same ID, its
        // instance takes the key and has no values, so the size drops from 1 to 0.
        EXPECT_EQ(twelve->values->size(), c.twelveHasValues ? 1u : 0u);
        if (c.twelveHasValues) {
            EXPECT_EQ(twelve->values->find("2")->getString(), "v12");
        }
    }
}

TEST_F(SceneLoad, AtlasListsLeaveOutAtlasesForAllScenesAndUnknownOnes) {
    struct Case {
        bool retain;
        std::vector<std::int32_t> members, atlases;
    } cases[] = {
        {false, {1, 2, 99, 3}, {2, 3}},
        {true, {2, 3}, {}},
        {false, {}, {}},
    };
    // From 1, 2, 99, 3 the entries 2 and 3 remain in their order. With retain set, the list ends
    // up empty even though 2 and 3 were accepted a moment before; the last case also checks that
    // the flag goes back to false.
    for (const auto& c : cases) {
        load(sceneBytes(64, 64, 16, 16, 0, [&](MbsScene& s, mbs::io::MbsWriter&) {
            s.setRetainAtlases(c.retain);
            auto& ids = s.createAtlasMembers(static_cast<int>(c.members.size()));
            for (int id : c.members) ids.writeInt(id);
        }));
        EXPECT_EQ(scene.retainsAtlases, c.retain);
        EXPECT_EQ(scene.atlases, c.atlases);
    }
}

TEST_F(SceneLoad, LayersJoinTheirTileLayersAndBackgrounds) {
    addTileset(3, {TileSpec{}});
    // The record parameter is generic because interactive and image layers are separate types with
    // the same setters. It returns the record, so a call can be passed on directly or changed
    // further, as "ground" does with its opacity and scroll factors.
    auto layerRecord = [](mbs::io::MbsWriter& w, auto record, int id, const char* name, int order, const char* blend) {
        record->setId(id), record->setName(name), record->setOrder(order), record->setOpacity(100);
        record->setBlendmode(blend), record->setScrollFactorX(1), record->setScrollFactorY(1);
        (void)w;
        return record;
    };
    testsupport::TraceRecorder trace;
    // 64 x 32 in tiles of 16: 4 x 2. Raw blocks for layers 0, 1 (an image layer) and 9 (no record).
    load(sceneBytes(64, 32, 16, 16, 3,
                    [&](MbsScene& s, mbs::io::MbsWriter& w) {
                        // The count covers all six records below, colour records included. They
                        // are of different types, so each is created by the writer and added with
                        // writeObject.
                        auto& layers = s.createLayers(6);
                        auto color = w.create<MbsColorBackground>();
                        color->setColor(0x112233);
                        layers.writeObject(*color);
                        auto ground = layerRecord(w, w.create<MbsInteractiveLayer>(), 0, "ground", 2, "add");
                        ground->setOpacity(50), ground->setScrollFactorX(0.5f), ground->setScrollFactorY(0.25f);
                        layers.writeObject(*ground);
                        auto image = layerRecord(w, w.create<MbsImageBackground>(), 1, "sky", 3, "normal");
                        image->setResourceID(55), image->setCustomScroll(true);
                        layers.writeObject(*image);
                        layers.writeObject(*layerRecord(w, w.create<MbsInteractiveLayer>(), 4, "odd", 1, "sparkle"));
                        auto gradient = w.create<MbsGradientBackground>();
                        gradient->setColor1(0x000010), gradient->setColor2(0x0000F0);
                        layers.writeObject(*gradient);
                        layers.writeObject(*layerRecord(w, w.create<MbsInteractiveLayer>(), 5, "empty", 0, "normal"));
                    }),
         scnFile({{0, {Cell{3, 0, 0}}}, {1, {Cell{3, 0, 0}}}, {9, {Cell{3, 0, 0}}}}));
    ASSERT_NE(scene.layers, nullptr);
    // The IDs 0, 1, 4 and 5. The two colour records become the scene's background instead of
    // layers, and raw block 9 makes no layer because no record has its ID.
    EXPECT_EQ(scene.layers->size(), 4u);

    auto ground = std::dynamic_pointer_cast<Layer>(scene.layers->get(0));
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->layerName, "ground");
    EXPECT_EQ(ground->order, 2);
    // The record stores percent: 50 becomes 0.5.
    EXPECT_DOUBLE_EQ(ground->opacity, 0.5);
    EXPECT_DOUBLE_EQ(ground->scrollFactorX, 0.5);
    EXPECT_DOUBLE_EQ(ground->scrollFactorY, 0.25);
    EXPECT_EQ(ground->getBlendMode(), BlendMode::ADD);
    ASSERT_NE(ground->tiles, nullptr);
    // The raw block brings just an ID and cells; the tile layer gets its name from the record with
    // the same ID.
    EXPECT_EQ(ground->tiles->getName(), "ground");
    EXPECT_NE(ground->tiles->getTileAt(0, 0), nullptr);
    EXPECT_NE(ground->tiles->grid, nullptr);

    auto image = std::dynamic_pointer_cast<BackgroundLayer>(scene.layers->get(1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->resourceID, 55);
    EXPECT_TRUE(image->customScroll);
    EXPECT_EQ(image->layerName, "sky");

    // A name outside the blend-mode table: traced with the scene and the layer, drawn normal.
    auto odd = std::dynamic_pointer_cast<Layer>(scene.layers->get(4));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getBlendMode(), BlendMode::NORMAL);
    bool blendTraced = false;
    for (const auto& l : trace.lines) {
        blendTraced |= l.find("scene 7") != std::string::npos && l.find("layer 4") != std::string::npos &&
                       l.find("sparkle") != std::string::npos;
    }
    EXPECT_TRUE(blendTraced);

    // No raw layer: an empty one of the scene's size, without a grid.
    auto empty = std::dynamic_pointer_cast<Layer>(scene.layers->get(5));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->tiles->numCols, 4);
    EXPECT_EQ(empty->tiles->numRows, 2);
    EXPECT_TRUE(empty->tiles->noTiles);
    EXPECT_EQ(empty->tiles->grid, nullptr);

    // The later of two colour records is the background.
    auto gradient = std::dynamic_pointer_cast<com::quorbel::models::background::GradientBackground>(scene.colorBackground);
    // The plain colour record comes first in the file, so this cast would give null if the first
    // record had won.
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->topColor, 0x000010);
    EXPECT_EQ(gradient->bottomColor, 0x0000F0);

    load(sceneBytes(64, 32, 16, 16, 0, [&](MbsScene& s, mbs::io::MbsWriter& w) {
        auto& layers = s.createLayers(1);
        auto color = w.create<MbsColorBackground>();
        color->setColor(0x445566);
        layers.writeObject(*color);
    }));
    auto color = std::dynamic_pointer_cast<com::quorbel::models::background::ColorBackground>(scene.colorBackground);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->bgColor, 0x445566);
    // Empty but not null after a load without layer records; null is the state after unload. The
    // four layers of the first load are gone.
    EXPECT_TRUE(scene.layers->empty());
    // With no colour record the background is null again, not the colour left by the load before.
    load(sceneBytes(64, 32, 16, 16, 0));
    EXPECT_EQ(scene.colorBackground, nullptr);
}

TEST_F(SceneLoad, UnloadKeepsTheHeaderAndLoadReadsAgain) {
    addActorType(20, 4);
    // Unlike the default TileSpec in the layer test, this one makes an animated tile.
    addTileset(3, {TileSpec{-1, {100, 100}}});
    const auto mbs = sceneBytes(96, 64, 32, 32, 1, [](MbsScene& s, mbs::io::MbsWriter& w) {
        s.setGravityY(9.5f);
        writePlacements(s, {{1, 20, 1, 1}});
        auto& ids = s.createAtlasMembers(1);
        ids.writeInt(2);
        auto& layers = s.createLayers(1);
        auto l = w.create<MbsInteractiveLayer>();
        l->setId(0), l->setName("ground"), l->setBlendmode("normal");
        layers.writeObject(*l);
    });
    load(mbs, scnFile({{0, {Cell{3, 0, 0}, Cell{3, 0, 0}}}}));
    // Two cells use the tile, yet it is listed once: the list is by tile, not by cell.
    EXPECT_EQ(scene.animatedTiles->size(), 1u);
    scene.unload();
    EXPECT_EQ(scene.getID(), 7);
    EXPECT_EQ(scene.name, "Seven");
    EXPECT_EQ(scene.sceneWidth, 96);
    EXPECT_EQ(scene.tileHeight, 32);
    EXPECT_DOUBLE_EQ(scene.gravityY, 9.5);
    // The atlas list outlives unload along with the header values, while the layers, actors,
    // animated tiles and joints are released.
    EXPECT_EQ(scene.atlases, std::vector<std::int32_t>{2});
    EXPECT_EQ(scene.layers, nullptr);
    EXPECT_EQ(scene.actors, nullptr);
    EXPECT_EQ(scene.animatedTiles, nullptr);
    EXPECT_TRUE(scene.joints.isNull());

    // The file is still served, so loading needs nothing but the scene's ID. The atlas list must
    // be replaced here, not extended, or it would hold 2 twice.
    scene.load();
    EXPECT_EQ(scene.actors->size(), 1u);
    EXPECT_EQ(scene.layers->size(), 1u);
    // Read afresh: the animated tile is listed once again, not twice.
    EXPECT_EQ(scene.animatedTiles->size(), 1u);
    EXPECT_EQ(scene.atlases, std::vector<std::int32_t>{2});
}

// A record file that is missing, is no scene, or is damaged in a field the loader never reads
// (it is read whole first): the error names it; what was loaded stays.
TEST_F(SceneLoad, AFailedRecordFileLeavesTheSceneAsItWas) {
    addActorType(20, 4);
    const auto good = sceneBytes(96, 64, 32, 32, 0, [](MbsScene& s, mbs::io::MbsWriter&) {
        writePlacements(s, {{1, 20, 1, 1, 0, false, "Hall"}});
    });
    // The placement's name: its string index (the record's bytes 17 to 20) and its text.
    const auto at = [&](std::size_t offset) {
        const auto& b = good;
        return std::size_t(b[offset]) << 24 | std::size_t(b[offset + 1]) << 16 | std::size_t(b[offset + 2]) << 8 |
               b[offset + 3];
    };
    // Follows two stored offsets: the one at byte 20 leads to a record, and the one 81 bytes into
    // it leads to the placement list. These distances depend on the record layout; if fields
    // before them change, the damage lands somewhere else.
    const std::size_t nameIndex = at(at(20) + 81) + 8 + 17;
    auto indexOut = good;
    // The index is big-endian, so this sets its highest byte and makes it at least 0x7f000000, far
    // beyond the strings in the file.
    indexOut[nameIndex] = 0x7f;
    auto notUtf8 = good;
    const std::string hall = "Hall";
    // The text must be found before a byte is overwritten through the iterator. 0xff can't occur
    // anywhere in valid UTF-8, so one byte is enough, and the length stays as it was.
    const auto text = std::search(notUtf8.begin(), notUtf8.end(), hall.begin(), hall.end());
    ASSERT_NE(text, notUtf8.end());
    *text = 0xff;
    // A well-formed file with the right ID whose root has the wrong type, so the type of the root
    // is all there is to object to.
    std::vector<std::uint8_t> headerList;
    {
        mbs::io::MbsWriter w(Typedefs::get());
        auto list = w.createList<MbsSceneHeader>(1);
        list->getNextObject()->setId(7);
        w.setRoot(*list);
        headerList = w.getBytes();
    }
    auto cut = good;
    cut.resize(cut.size() / 2);
    struct Case {
        const char* name;
        // Run after the good load, so the failing file meets a scene that already holds data. The
        // lambdas refer to the local byte vectors, which must outlive the loop.
        std::function<void()> serve;
    } cases[] = {
        {"a list of headers", [&] { serveScene(7, headerList, ""); }},
        {"cut in half", [&] { serveScene(7, cut, ""); }},
        // 2^40 cells a layer: refused before anything is allocated.
        {"too many cells", [&] { serveScene(7, sceneBytes(1 << 20, 1 << 20, 1, 1, 0), ""); }},
        {"a name's string index out of range", [&] { serveScene(7, indexOut, ""); }},
        {"a name that is not UTF-8", [&] { serveScene(7, notUtf8, ""); }},
        // Last: the game data's own files go too (they are read already).
        {"missing", [] { platform::assets::Assets::clearReplacements(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(good);
        // The pointers are kept, not the contents: equality below means the failed load did not
        // even replace a map with an equal one.
        const auto actors = scene.actors;
        const auto layers = scene.layers;
        const auto behaviors = scene.behaviorValues;
        c.serve();
        try {
            scene.load();
            // Records a failure without throwing, so the checks after the try block still run. An
            // exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "loaded";
        } catch (const SceneLoadError& e) {
            // rfind with position 0 can match only at the start, so this tests for a prefix; the
            // reason after the colon is left open.
            EXPECT_EQ(std::string(e.what()).rfind("assets/data/scene-7.mbs: ", 0), 0u) << e.what();
            EXPECT_EQ(e.sceneID, 7);
        }
        EXPECT_EQ(scene.actors, actors);
        EXPECT_EQ(scene.layers, layers);
        EXPECT_EQ(scene.behaviorValues, behaviors);
        // In the case with too many cells the refused file has a width of 1048576, so 96 shows
        // that the header isn't taken over before the file is accepted.
        EXPECT_EQ(scene.sceneWidth, 96);
    }
}

// Scenes come unloaded from the scene list, the later of two headers with an ID.
TEST_F(SceneLoad, TheSceneListMakesUnloadedScenesLaterHeadersWin) {
    // The two headers with ID 7 have another between them, so the later one must win by its ID and
    // not by being next to the first.
    writeSceneList({{7, "First"}, {8, "Eight"}, {7, "Later"}});
    auto& model = GameModel::get();
    model.loadScenes();
    ASSERT_EQ(model.scenes.size(), 2u);
    EXPECT_EQ(model.scenes.at(7)->name, "Later");
    EXPECT_EQ(model.scenes.at(8)->getID(), 8);
    EXPECT_EQ(model.scenes.at(7)->layers, nullptr);
    // The scenes no longer need the record list once they are made, and it is released.
    EXPECT_EQ(Data::get().sceneListMbs, nullptr);
}
