// The busiest room of the game road, for the frame benchmark and the allocation test: the render
// test game's "RenderHall" on a headless engine with a 480 x 432 stage, loaded chunk by chunk as
// the render probe loads it (scripts::enginetest::ProbeMapLoad), the player with its lantern lit on
// its placement's cell, six walkers on the hall's floor, the camera on sector 0 (centred on the hall,
// unclamped by the scene the game loads the map into).
//
// frame() is one drawn frame of the game road: MapDrawStack.update, then Stage::render. Between
// two frames the step functions stand in for the logic steps: walk() moves the seven figures one
// pixel to and fro (VActor.positionActor raises the sector draw stack's sort and actor-shadow
// flags, as a step's movement does), carryLantern() moves the player and its light, as the
// player's own step does (the lights flag too), a pixel to and fro or (carryLanternBy) as far as
// asked. Each step refreshes the moved engine actors' drawing matrices, as the engine does before
// it draws. The destructor cuts the loops between the figures and the map's lists.
#pragma once

#include "EngineTestSupport.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/scene/layers/RegularLayer.h"
#include "isometric/render/DrawStack.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/character/Player.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/render/VCamera.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "platform/app/Application.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/io/Files.h"
#include "platform/time/Clock.h"
#include "platform/time/ManualClock.h"
#include "platform/time/Timer.h"
#include "scripts/enginetest/IsoProbeKit.h"
#include "scripts/enginetest/IsoTestMap.h"
#include "scripts/enginetest/ProbeMapLoad.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct HallFrameScene {
    static constexpr int W = 480, H = 432;
    static constexpr std::int32_t LAYER = 0;
    static constexpr int MAX_CHUNKS = 1000;
    // The walkers' cells (column, row) on the hall's floor, clear of pillars, statue and platform.
    static constexpr std::array<std::pair<int, int>, 6> WALKER_CELLS{{{2, 4}, {3, 8}, {6, 10}, {10, 5}, {10, 8}, {6, 6}}};

    // `game`: the compiled render test game. ok() tells whether everything above was made;
    // otherwise `failure` says what is missing.
    explicit HallFrameScene(const std::string& game) {
        platform::assets::installPlatformDecoders();
        platform::io::Files::setGameDirectory(game);
        platform::time::Timer::setClock(&clock);
        app = std::make_unique<platform::app::Application>(true);
        app->setClock(&clock);
        com::quorbel::Config::load();
        com::quorbel::Input::loadInputConfig();
        auto& es = com::quorbel::Engine::state();
        es.SCALE = 1;
        es.IMG_BASE = "1x";
        root->logicalWidth = W;
        root->logicalHeight = H;
        stage = std::make_shared<platform::display::Stage>(W, H, 0x000000);
        stage->addChild(root);
        es.stage = stage.get();
        engine = std::make_shared<com::quorbel::Engine>(root.get());
        if (!engine->scene) {
            failure = "the engine entered no scene";
            return;
        }
        // The camera centred on the hall whatever the size of the scene it is loaded into.
        es.limitCameraToScene = false;
        build();
    }
    ~HallFrameScene() {
        com::quorbel::Engine::state().limitCameraToScene = true;
        // The figures hold their map and its sectors, which list them: the loops are cut here.
        scripts::enginetest::IsoTestMap::release(map);
        figures.clear();
        player.reset();
        sector.reset();
        map.reset();
        load.reset();
        ResourceHandler::restart();
        if (engine) engine->cleanup();
        engine.reset();
        if (stage) stage->removeChildren();
        com::quorbel::Engine::state().stage = nullptr;
        app.reset();
        platform::time::Timer::setClock(nullptr);
    }
    HallFrameScene(const HallFrameScene&) = delete;
    HallFrameScene& operator=(const HallFrameScene&) = delete;

    bool ok() const { return failure.empty(); }
    SectorDrawStack& drawStack() const { return *sector->renderer->myDrawStack; }

    // ---- a frame and the steps between frames ----

    void frame() {
        MapDrawStack::update();
        stage->render();
    }
    // Every figure (or only the walkers) one pixel along x, there and back on alternate calls.
    // The player's lantern goes with it at the next re-cast.
    void walk(bool withPlayer = true) {
        const double d = (++steps % 2 == 1) ? 1.0 : -1.0;
        for (std::size_t k = withPlayer ? 0 : 1; k < figures.size(); ++k) {
            const auto& va = figures[k];
            va->gx += d;
            va->positionActor();
            refresh(*va);
        }
    }
    // The player and its lantern one pixel along y, there and back.
    void carryLantern() { carryLanternBy(0, (++steps % 2 == 1) ? 1.0 : -1.0); }
    // The player and its lantern (dx, dy) pixels along the floor.
    void carryLanternBy(double dx, double dy) {
        player->gx += dx;
        player->gy += dy;
        player->positionActor();
        player->updateLight();
        refresh(*player);
    }
    // The player's lantern, as the render probe lights it; out, nothing is left to re-cast.
    void lightLantern() {
        player->makeLight(160, 48, 1.2, 0);
        player->updateLight();
    }
    void putLanternOut() {
        player->removeLight();
        drawStack().updateLightsFlag();
    }
    // Every visible wall of the hall that has faces out of date, as a re-cast leaves them.
    void staleWalls() const {
        for (const auto& w : sector->renderer->visibleWalls) {
            if (w && w->wallFaces) w->isCurrent = false;
        }
    }

    // ---- what is built ----

    platform::time::ManualClock clock{1000};
    std::unique_ptr<platform::app::Application> app;
    std::shared_ptr<TestRoot> root = std::make_shared<TestRoot>();
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<com::quorbel::Engine> engine;
    std::unique_ptr<scripts::enginetest::ProbeMapLoad> load;
    std::shared_ptr<MapNode> map;
    std::shared_ptr<Sector> sector;  // the hall, sector 0
    std::shared_ptr<VActor> player;
    std::vector<std::shared_ptr<VActor>> figures;  // the player first, then the walkers
    std::string failure;
    std::int64_t steps = 0;

private:
    static void refresh(VActor& va) {
        auto o = va.owner.lock();
        if (!o) return;
        o->updateDrawingMatrix(true);
        o->updateMatrix = false;
    }

    void build() {
        platform::core::Trace::silence();
        ResourceHandler::restart();
        DrawStack::resetErrors();
        load = std::make_unique<scripts::enginetest::ProbeMapLoad>("HallFrameScene: ", "RenderHall", LAYER);
        for (int n = 0; n < MAX_CHUNKS && !load->step() && !load->failed(); ++n) {
        }
        map = load->map();
        if (!map || load->failed()) {
            failure = "RenderHall did not load";
            return;
        }
        sector = map->getSector(0);
        if (!sector || !sector->renderer || !sector->renderer->myDrawStack) {
            failure = "RenderHall has no drawn sector 0";
            return;
        }
        if (!makePlayer() || !makeWalkers()) return;
        VCamera::setCameraToSector(sector, true);
        if (VCamera::state().currentSector != sector) {
            failure = "the camera is not on the hall";
            return;
        }
        // The camera's move reaches the engine in the next update; the layers follow it in the
        // engine's logic step, which these frames do not run.
        MapDrawStack::update();
        const auto& es = com::quorbel::Engine::state();
        if (engine->layers) {
            engine->layers->forEachValue([&es](com::quorbel::RegularLayerPtr& layer) {
                if (layer) layer->updatePosition(es.cameraX, es.cameraY, 0);
            });
        }
        for (const auto& va : figures) refresh(*va);
    }

    bool makePlayer() {
        using com::quorbel::behavior::Script;
        auto vat = ResourceHandler::getVActorTypeByName("PlayerV");
        auto type = Script::getActorTypeByName("RenderPlayer");
        auto list = type ? Script::getActorsOfType(type) : nullptr;
        auto owner = list && !list->items.empty() ? list->items.front() : nullptr;
        player = vat && owner ? scripts::enginetest::placeOnCell(owner, vat, *map) : nullptr;
        if (!player) {
            failure = "no player on RenderHall's placement";
            return false;
        }
        player->isPlayer = true;
        Player::state().vactor = player;
        map->player = player;
        player->positionUpdate();
        lightLantern();
        if (player->sector != sector) {
            failure = "the player does not stand in the hall";
            return false;
        }
        figures.push_back(player);
        return true;
    }

    bool makeWalkers() {
        using com::quorbel::behavior::Script;
        auto vat = ResourceHandler::getVActorTypeByName("WalkerV");
        auto type = Script::getActorTypeByName("RenderWalker");
        if (!vat || !type) {
            failure = "no walker type in the render test game";
            return false;
        }
        const double ts = map->tileSize;
        for (const auto& [column, row] : WALKER_CELLS) {
            const double gx = (column + 0.5) * ts, gy = (row + 0.5) * ts;
            // The engine actor starts at the grid point in level 0's strip, where makeVActor reads it.
            auto owner = Script::createActor(type, gx - vat->gridOriginX(), gy - vat->gridOriginY(), LAYER);
            auto va = owner ? VActor::makeVActor(owner, gx, gy, 0, vat) : nullptr;
            if (!va) {
                failure = "a walker could not be made at " + std::to_string(column) + "," + std::to_string(row);
                return false;
            }
            va->set_gx(gx);
            va->set_gy(gy);
            va->gz = 0;
            va->positionUpdate();
            if (va->sector != sector || va->layerIndex < 0) {
                failure = "a walker does not stand on a layer of the hall";
                return false;
            }
            figures.push_back(va);
        }
        return true;
    }
};

}  // namespace testsupport
