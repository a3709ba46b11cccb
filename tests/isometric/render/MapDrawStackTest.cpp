// Map draw stacks: the registry, the sector queue and its chunked set-up, the current sector
// stack, the per-frame update and the player's sector check, one table row per case; then a map
// whose sector ids are 7 and 3 loaded and played end to end: N set-up steps then done, the layers
// on the rendering layer hidden and in map order, the camera gliding into the other sector in 21
// frames as the old sector hides and the new one shows, each id finding its own sector.
#include "../actor/IsoActorFixture.h"
#include "../assets/SceneMapFixture.h"
#include "../../support/StateReset.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "isometric/render/DrawStackWrapper.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/light/IsometricLight.h"
#include "isometric/render/LayerDrawStack.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/character/Player.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/actor/VActor.h"
#include "isometric/render/VCamera.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "isometric/world/World.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using isotest::ActorPtr;

// Map "M" of 3 columns per sector (ids in map order), 4 rows, one level, registered with the
// loader, with its draw stack. Each sector (as many rows and levels as the view box) has two
// visible walls: one with a face on layer 0 (sector depth 0: one layer), then one without faces. A
// bare engine gives layer id 0 its actor container. The map is the current one.
struct MapWorld {
    explicit MapWorld(std::vector<int> ids = {7, 3}) : ids(ids) {
        DrawStack::resetErrors();
        map = isotest::registeredMap("M", int(ids.size()) * 3, 4, 1, ids);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < map->width; ++c) map->setSectorAt(r, c, 0, ids[std::size_t(c / 3)]);
        }
        for (const auto& s : map->sectors) {
            s->height = map->viewboxHeight;
            s->depth = map->viewboxDepth;
            auto wall = std::make_shared<Wall>(s);
            wall->visible = true;
            wall->layerIndex = 0;
            wall->x = 10 * s->id;
            auto face = std::make_shared<WallFace>(s->renderer, 0, wall);
            face->image_light = std::make_shared<platform::display::BitmapData>(2, 2, true, 0xFF112233u);
            wall->wallFaces = std::vector<std::shared_ptr<WallFace>>{face};
            s->renderer->visibleWalls.push_back(wall);
            faceless.push_back(std::make_shared<Wall>(s));
            faceless.back()->visible = true;
            s->renderer->visibleWalls.push_back(faceless.back());
        }
        map->myDrawStack = MapDrawStack::make("M");
        MapNode::state().currentMap = map;
        OrvintIsometric::state().gridWidth = map->gridWidth();
    }
    ~MapWorld() {
        for (auto& a : actors) a->orvintData = nullptr;
        Player::state().vactor = nullptr;
        MapNode::state().currentMap = nullptr;
    }

    // The chunked loader's road: the map's stack current, layer 0 chosen, every sector queued;
    // the results of initUpdate until it returns true.
    std::vector<bool> load() {
        MapDrawStack::loadMapDrawStack("M", false);
        MapDrawStack::setRenderingLayer(0);
        MapDrawStack::beginDrawWalls(MapDrawStack::state().currentDrawStack);
        std::vector<bool> results;
        for (int i = 0; i < 20; ++i) {
            results.push_back(MapDrawStack::initUpdate());
            if (results.back()) break;
        }
        return results;
    }

    // An engine actor with its VActor at the grid point.
    ActorPtr actor(double gx, double gy) {
        auto a = std::make_shared<isotest::Actor>();
        auto va = std::make_shared<VActor>(a, nullptr, nullptr, nullptr);
        va->gx = gx, va->gy = gy;
        a->orvintData = va;
        a->currentSector = -100;
        actors.push_back(a);
        return a;
    }
    static void moveTo(const ActorPtr& a, double gx) { std::dynamic_pointer_cast<VActor>(a->orvintData)->gx = gx; }

    std::shared_ptr<Sector> sector(int id) const { return map->getSector(id); }
    std::shared_ptr<SectorDrawStack> stackOf(int id) const { return sector(id)->renderer->myDrawStack; }
    bool shown(int id) const {
        for (const auto& l : stackOf(id)->layers) {
            if (!l->getVisible()) return false;
        }
        return !stackOf(id)->layers.empty();
    }

    testsupport::BareEngine bare;
    std::vector<int> ids;
    std::shared_ptr<MapNode> map;
    std::vector<std::shared_ptr<Wall>> faceless;
    std::vector<ActorPtr> actors;
};

MapDrawStack::State& st() { return MapDrawStack::state(); }

struct Case {
    const char* name;
    std::vector<int> ids;
    std::function<void(MapWorld&)> check;
    std::vector<std::string> reports;
};

const Case CASES[] = {
    {"getMapDrawStack: null for a name never registered, the first entry for one registered twice", {7, 3},
     [](MapWorld& w) {
         EXPECT_EQ(MapDrawStack::getMapDrawStack("X"), nullptr);
         auto again = std::make_shared<MapDrawStack>();
         again->mapName = "M";
         MapDrawStack::addMapDrawStack(again);
         EXPECT_EQ(st().drawStacks.size(), 2u);
         EXPECT_EQ(MapDrawStack::getMapDrawStack("M"), w.map->myDrawStack);
     },
     {}},
    {"a second stack for a registered name reports MS00; the registry keeps the first, the second gets its map",
     {7, 3},
     [](MapWorld& w) {
         auto second = MapDrawStack::make("M");
         EXPECT_EQ(MapDrawStack::getMapDrawStack("M"), w.map->myDrawStack);
         EXPECT_EQ(second->map.lock(), w.map);
         EXPECT_EQ(st().drawStacks.size(), 1u);
     },
     {"MS00: DrawStack \"M\" already defined."}},
    {"a stack for a name without a map is registered with a null map; beginDrawWalls on it empties the queue, "
     "reports MS02 and keeps totalSectors",
     {7, 3},
     [](MapWorld& w) {
         MapDrawStack::beginDrawWalls(w.map->myDrawStack);
         auto orphan = MapDrawStack::make("Nowhere");
         EXPECT_EQ(MapDrawStack::getMapDrawStack("Nowhere"), orphan);
         EXPECT_EQ(orphan->map.lock(), nullptr);
         MapDrawStack::beginDrawWalls(orphan);
         EXPECT_TRUE(st().initSectors.empty());
         EXPECT_EQ(st().totalSectors, 2);
     },
     {"MS06: Cannot MapDrawStack.new( ) no map \"Nowhere\" defined.", "MS02: Cannot beginDrawWalls has no map loaded."}},
    {"loadMapDrawStack of a name never registered, without create: MS01, null, the current stack stays", {7, 3},
     [](MapWorld& w) {
         MapDrawStack::loadMapDrawStack("M", false);
         EXPECT_EQ(MapDrawStack::loadMapDrawStack("X", false), nullptr);
         EXPECT_EQ(st().currentDrawStack, w.map->myDrawStack);
     },
     {"MS01: Cannot !create load DrawStack \"X\" not defined."}},
    {"loadMapDrawStack of a name never registered, with create: made, registered, queued and current", {7, 3},
     [](MapWorld&) {
         auto n = isotest::registeredMap("N", 3, 3, 1, {0, 1, 2});
         auto made = MapDrawStack::loadMapDrawStack("N", true);
         ASSERT_NE(made, nullptr);
         EXPECT_EQ(made->map.lock(), n);
         EXPECT_EQ(MapDrawStack::getMapDrawStack("N"), made);
         EXPECT_EQ(st().currentDrawStack, made);
         EXPECT_EQ(st().initSectors.size(), 3u);
         EXPECT_EQ(st().totalSectors, 3);
     },
     {}},
    {"loadMapDrawStack of a registered name, either flag: current, nothing queued, the map's light reach applied",
     {7, 3},
     [](MapWorld& w) {
         for (bool create : {false, true}) {
             w.map->sceneLightReach = create ? 200 : 100;
             st().currentDrawStack = nullptr;
             EXPECT_EQ(MapDrawStack::loadMapDrawStack("M", create), w.map->myDrawStack);
             EXPECT_EQ(st().currentDrawStack, w.map->myDrawStack);
             EXPECT_TRUE(st().initSectors.empty());
             EXPECT_EQ(IsometricLight::state().sceneLightReach, create ? 200 : 100);
         }
     },
     {}},
    {"beginDrawWalls without a stack reports MS05 and leaves a queue in progress", {7, 3},
     [](MapWorld& w) {
         MapDrawStack::beginDrawWalls(w.map->myDrawStack);
         MapDrawStack::beginDrawWalls(nullptr);
         EXPECT_EQ(st().initSectors.size(), 2u);
     },
     {"MS05: Cannot beginDrawWalls null mapDrawStack."}},
    {"a map of three sectors: initUpdate false three times, then true; totalSectors 3 throughout", {0, 1, 2},
     [](MapWorld& w) {
         MapDrawStack::loadMapDrawStack("M", false);
         MapDrawStack::beginDrawWalls(w.map->myDrawStack);
         for (int i = 0; i < 3; ++i) {
             EXPECT_FALSE(MapDrawStack::initUpdate()) << i;
             EXPECT_EQ(st().totalSectors, 3);
         }
         EXPECT_TRUE(MapDrawStack::initUpdate());
         EXPECT_EQ(st().totalSectors, 3);
     },
     {}},
    {"initUpdate before any beginDrawWalls returns true and does nothing", {7, 3},
     [](MapWorld& w) {
         EXPECT_TRUE(MapDrawStack::initUpdate());
         EXPECT_TRUE(w.map->myDrawStack->sectorDrawStacks.empty());
         EXPECT_EQ(w.sector(7)->renderer->myDrawStack, nullptr);
     },
     {}},
    {"initUpdate with sectors queued but no current map draw stack drops the queue and returns true", {7, 3},
     [](MapWorld& w) {
         MapDrawStack::beginDrawWalls(w.map->myDrawStack);
         ASSERT_EQ(st().currentDrawStack, nullptr);
         EXPECT_TRUE(MapDrawStack::initUpdate());
         EXPECT_TRUE(st().initSectors.empty());
         EXPECT_EQ(w.sector(7)->renderer->myDrawStack, nullptr);
     },
     {}},
    {"a visible wall without faces is neither drawn nor given entries", {7, 3},
     [](MapWorld& w) {
         w.load();
         for (int id : w.ids) {
             EXPECT_EQ(w.stackOf(id)->wallWrappers.size(), 1u) << id;
             EXPECT_TRUE(w.sector(id)->renderer->visibleWalls[0]->isCurrent) << id;
         }
         for (const auto& f : w.faceless) EXPECT_FALSE(f->isCurrent);
     },
     {}},
    {"each load gives the map's sectors new stacks and forgets the last load's", {7, 3},
     [](MapWorld& w) {
         w.load();
         const auto first = w.stackOf(7);
         w.load();
         EXPECT_EQ(w.map->myDrawStack->sectorDrawStacks.size(), 2u);
         EXPECT_NE(w.stackOf(7), first);
         EXPECT_EQ(w.map->myDrawStack->sectorDrawStacks[0], w.stackOf(7));
     },
     {}},
    {"updatePlayerPosition in the same sector changes nothing; with force it sets the camera there again", {7, 3},
     [](MapWorld& w) {
         w.load();
         auto a = w.actor(16, 16);
         MapDrawStack::updatePlayerPosition(a, true);
         EXPECT_EQ(VCamera::state().currentSector, w.sector(7));
         VCamera::cameraUpdate();
         w.stackOf(7)->hideMe();
         MapDrawStack::updatePlayerPosition(a, false);
         EXPECT_FALSE(w.shown(7));
         EXPECT_FALSE(VCamera::state().updateCamera);
         MapDrawStack::updatePlayerPosition(a, true);
         EXPECT_TRUE(w.shown(7));
         EXPECT_TRUE(VCamera::state().updateCamera);   // a jump
         EXPECT_FALSE(VCamera::state().movingCamera);
         EXPECT_EQ(st().currentSectorStack, w.stackOf(7));
     },
     {}},
    {"updatePlayerPosition where the actor stands in no sector leaves the camera (one trace line)", {7, 3},
     [](MapWorld& w) {
         w.load();
         auto a = w.actor(16, 16);
         MapDrawStack::updatePlayerPosition(a, true);
         w.map->setSectorAt(0, 4, 0, -1);
         MapWorld::moveTo(a, 140);
         testsupport::TraceRecorder trace;
         MapDrawStack::updatePlayerPosition(a, false);
         EXPECT_EQ(a->currentSector, -1);
         EXPECT_EQ(VCamera::state().currentSector, w.sector(7));
         EXPECT_EQ(trace.lines.size(), 1u);
     },
     {}},
    {"update before any sector was shown steps the camera only", {7, 3},
     [](MapWorld& w) {
         w.load();
         VCamera::setCameraPosition(32, 32, 0, 0, 0, true);
         w.stackOf(7)->sortWallsFlag();
         VCamera::state().currentSector = w.sector(7);  // even so: no current sector stack
         MapDrawStack::update();
         EXPECT_FALSE(VCamera::state().updateCamera);
         EXPECT_TRUE(w.stackOf(7)->walls_need_sorting);
         EXPECT_EQ(st().currentSectorStack, nullptr);
     },
     {}},
    {"loadSectorDrawStackByID finds the sector by id; an id not in the map reports MS03 and changes nothing", {7, 3},
     [](MapWorld& w) {
         w.load();
         MapDrawStack::loadSectorDrawStackByID(3);
         EXPECT_EQ(st().currentSectorStack, w.stackOf(3));
         MapDrawStack::loadSectorDrawStackByID(1);
         EXPECT_EQ(st().currentSectorStack, w.stackOf(3));
         EXPECT_EQ(VCamera::state().currentSector, nullptr);  // the camera is not moved
     },
     {"MS03: Cannot loadSectorDrawStackByID Sector \"1\" not defined."}},
    {"loadSectorDrawStack of no sector, or of one without renderer, leaves the current stack (one trace line each)",
     {7, 3},
     [](MapWorld& w) {
         w.load();
         MapDrawStack::loadSectorDrawStack(w.sector(7));
         testsupport::TraceRecorder trace;
         MapDrawStack::loadSectorDrawStack(nullptr);
         MapDrawStack::loadSectorDrawStack(std::make_shared<Sector>(9));
         EXPECT_EQ(st().currentSectorStack, w.stackOf(7));
         EXPECT_EQ(trace.lines.size(), 2u);
     },
     {}},
    {"setRenderingLayer with an id that names no engine layer stores the id and a null layer", {7, 3},
     [](MapWorld&) {
         MapDrawStack::setRenderingLayer(0);
         EXPECT_NE(st().renderingLayer, nullptr);
         MapDrawStack::setRenderingLayer(42);
         EXPECT_EQ(st().renderingLayerID, 42);
         EXPECT_EQ(st().renderingLayer, nullptr);
     },
     {}},
    {"the world step re-homes the player's sector and sets the camera there", {7, 3},
     [](MapWorld& w) {
         w.load();
         World::initialize();
         auto a = w.actor(112, 16);
         Player::state().vactor = std::dynamic_pointer_cast<VActor>(a->orvintData);
         World::currentWorld()->update();
         EXPECT_EQ(a->currentSector, 3);
         EXPECT_EQ(VCamera::state().currentSector, w.sector(3));
     },
     // The step's Player.update steps the player's actor, which this map gives no physics.
     {"VA04: VActor no physics"}},
};

TEST(MapDrawStackTest, EdgeCases) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        testsupport::resetAllStates();
        MapWorld w(c.ids);
        c.check(w);
        EXPECT_EQ(IsoErrors::state().errorStrings, c.reports);
    }
}

// The wall's screen box counts the view box's rows and levels from the camera cell, the sector's
// x and y its own: a sector of 1 row of the view box's 4 has its images 3 rows (of 32) further
// left, where its actors are drawn, and the levels likewise.
TEST(MapDrawStackTest, ASectorSmallerThanTheViewBoxPutsItsWallImagesInTheFrameOfItsActors) {
    MapWorld w({7, 3});
    w.map->viewboxDepth = 3;  // 3 levels of 16 in the view box, 1 in sector 3
    w.sector(7)->depth = 3;
    w.sector(3)->height = 1;
    w.sector(3)->depth = 1;
    w.sector(3)->x = 5;
    w.sector(3)->y = 7;
    w.load();
    const auto face = (*w.sector(3)->renderer->visibleWalls[0]->wallFaces)[0];
    ASSERT_NE(face->instance, nullptr);
    EXPECT_EQ(face->instance->get_imgX(), 30 + 5 - 3 * 32);
    EXPECT_EQ(face->instance->get_imgY(), 0 + 7 - 2 * 16);
    const auto other = (*w.sector(7)->renderer->visibleWalls[0]->wallFaces)[0];
    EXPECT_EQ(other->instance->get_imgX(), 70) << "a sector the view box's size is not moved";
    EXPECT_EQ(other->instance->get_imgY(), 0);
}

TEST(MapDrawStackTest, AMapOfSectorIds7And3LoadsHiddenInMapOrderAndTheCameraGlidesIntoEachByItsId) {
    MapWorld w({7, 3});
    const auto container = w.bare.engine->actorsPerLayer->get(0);
    const int before = container->getNumChildren();

    EXPECT_EQ(w.load(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(st().totalSectors, 2);
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());
    // Each sector's layer on top of the container in map order, hidden, with its wall image at
    // the wall's place.
    ASSERT_EQ(container->getNumChildren(), before + 2);
    EXPECT_EQ(container->getChildAt(before), w.stackOf(7)->layers[0]);
    EXPECT_EQ(container->getChildAt(before + 1), w.stackOf(3)->layers[0]);
    EXPECT_FALSE(w.shown(7));
    EXPECT_FALSE(w.shown(3));
    const auto face = (*w.sector(3)->renderer->visibleWalls[0]->wallFaces)[0];
    ASSERT_NE(face->instance, nullptr);
    EXPECT_EQ(face->instance->img->getBitmapData(), face->image_light);
    EXPECT_EQ(face->instance->getParent(), w.stackOf(3)->layers[0]->walls.get());
    EXPECT_EQ(face->instance->get_imgX(), 30);

    // The player appears in sector 7 (the first in the list; id 7 is past its end).
    auto player = w.actor(16, 16);
    MapDrawStack::updatePlayerPosition(player, true);
    EXPECT_EQ(VCamera::state().currentSector, w.sector(7));
    EXPECT_TRUE(w.shown(7));
    EXPECT_EQ(st().currentSectorStack, w.stackOf(7));
    MapDrawStack::update();

    // It walks into sector 3 (the second): 7 hides, 3 shows and becomes the stack updated, and the
    // camera glides there over 21 frames.
    MapWorld::moveTo(player, 112);
    MapDrawStack::updatePlayerPosition(player, false);
    EXPECT_EQ(VCamera::state().currentSector, w.sector(3));
    EXPECT_FALSE(w.shown(7));
    EXPECT_TRUE(w.shown(3));
    EXPECT_EQ(st().currentSectorStack, w.stackOf(3));
    EXPECT_TRUE(w.stackOf(3)->actors_need_sorting);
    int frames = 0;
    while (VCamera::state().updateCamera && frames < 100) {
        MapDrawStack::update();
        ++frames;
    }
    EXPECT_EQ(frames, 21);
    EXPECT_FALSE(w.stackOf(3)->actors_need_sorting);  // its update ran
    EXPECT_EQ(VCamera::state().sx, VCamera::state().camera_xs.back());

    // And back into 7 by its id.
    MapWorld::moveTo(player, 16);
    MapDrawStack::updatePlayerPosition(player, false);
    EXPECT_EQ(VCamera::state().currentSector, w.sector(7));
    EXPECT_TRUE(w.shown(7));
    EXPECT_FALSE(w.shown(3));
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());
}

// By name, a null or foreign argument gives nothing and one trace line naming the operation.
TEST(MapDrawStackTest, StaticsByNameWithANullOrForeignArgument) {
    MapWorld w;
    const platform::core::Dynamic foreign(std::static_pointer_cast<platform::core::Object>(w.map));
    for (const char* name : {"loadSectorDrawStack", "updatePlayerPosition", "addMapDrawStack"}) {
        SCOPED_TRACE(name);
        testsupport::TraceRecorder trace;
        isotest::callStatic("MapDrawStack", name, {foreign, platform::core::Dynamic()});
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_NE(trace.lines[0].find(name), std::string::npos) << trace.lines[0];
        EXPECT_TRUE(isotest::errorCodes().empty());
    }
}

}  // namespace
