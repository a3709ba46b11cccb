// OrvintIsometric: its game start. `engineInitialize` sizes the projection for the current engine
// scene and sets up the world, the floors and the draw stack; `beginGame` and `getStartMap` start a
// game from the definitions the asset loader read. They reach the world, the player, the floors and
// the asset registries, so they sit at the top of the engine, beside OrvintEngine.
#include "isometric/core/OrvintIsometric.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Scene.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/Player.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/render/DrawStack.h"
#include "isometric/world/ChestFlag.h"
#include "isometric/world/Game.h"
#include "isometric/world/GeneralFlag.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/world/IsometricFloor.h"
#include "isometric/world/World.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <limits>
#include <sstream>

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

void badArgument(const std::string& argument, std::int64_t value) {
    OrvintIsometric::orvintError("OI02", "engineInitialize: bad " + argument + " " + std::to_string(value) + ".");
}

std::int32_t clampToInt(std::int64_t v) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
}

std::vector<std::string> splitNames(const std::string& text) {
    std::vector<std::string> names;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        if (!item.empty()) names.push_back(item);
    }
    return names;
}

}  // namespace

void OrvintIsometric::engineInitialize(std::int32_t gridDepth, std::int32_t tileDepth, std::int32_t conversionMode,
                                       std::int32_t tileSize) {
    auto scene = Script::getScene();
    const std::int32_t tileW = scene ? scene->tileWidth : 0;
    const std::int32_t tileH = scene ? scene->tileHeight : 0;
    if (tileW != tileH) {
        orvintError("OI01", "Orvint Isometric only supports square tile bases.");
        return;
    }
    const std::int32_t size = tileSize != 0 ? tileSize : tileH;
    if (size <= 0) return badArgument("tileSize", size);
    if (tileDepth <= 0) return badArgument("tileDepth", tileDepth);
    if (gridDepth < tileDepth) return badArgument("gridDepth", gridDepth);
    const std::int32_t levels = gridDepth / tileDepth;
    const std::int32_t sceneW = scene ? scene->sceneWidth : 0;
    const std::int32_t sceneH = scene ? scene->sceneHeight : 0;
    const std::int32_t gw = conversionMode != 0 ? sceneW : sceneW / levels;
    if (gw < size) return badArgument("sceneWidth", sceneW);
    if (sceneH < size) return badArgument("sceneHeight", sceneH);
    const std::int64_t cells = std::int64_t(levels) * (sceneH / size) * (gw / size);
    // The floor grids hold no more: a set-up beyond them would leave cells without floors.
    if (cells > IsometricFloor::MAX_CELLS) return badArgument("cell count", cells);

    TRACE_CLASS("OrvintIsometric", conversionMode == 0 ? "Stacked Map" : "Layer Map");
    auto& s = state();
    s.tileSize = size;
    s.tileDepth = tileDepth;
    s.gridDepth = gridDepth;
    s.nLevels = levels;
    s.drawRatio = static_cast<double>(size) / tileDepth;
    s.conversionMode = conversionMode;
    s.gridWidth = gw;
    s.gridHeight = sceneH;
    s.nRows = s.gridHeight / size;
    s.nColumns = s.gridWidth / size;
    s.startX = s.gridHeight;
    s.startY = s.gridDepth;

    // Room for the projected grid and a screen beyond it, so the camera can reach every cell.
    const auto& es = Engine::state();
    const std::int64_t needW = std::int64_t(s.gridWidth) + s.startX + es.screenWidth;
    const std::int64_t needH = (std::int64_t(s.gridHeight) + s.gridWidth) / 2 + s.startY + es.screenHeight;
    if (scene && (sceneW < needW || sceneH < needH)) {
        scene->sceneWidth = std::max(sceneW, clampToInt(needW));
        scene->sceneHeight = std::max(sceneH, clampToInt(needH));
        if (Script::getScene() == scene) {
            Engine::state().sceneWidth = scene->sceneWidth;
            Engine::state().sceneHeight = scene->sceneHeight;
        }
    }

    IsometricActor::resetRegistry();
    TRACE_CLASS("OrvintIsometric", "Initialize Floors");
    IsometricFloor::initFloors(cells);
}

std::string OrvintIsometric::getStartMap(const std::string& name) {
    if (auto game = ResourceHandler::getGame(name)) return game->startMap;
    orvintError("OI05", "Game \"" + name + "\" not defined.");
    return {};
}

bool OrvintIsometric::beginGame(const std::string& name) {
    World::initialize();
    auto game = ResourceHandler::getGame(name);
    if (!game) return false;
    state().game = game;
    auto map = ResourceHandler::getMapData(game->startMap);
    if (!map) {
        orvintError("OI07", "No such map as \"" + game->startMap + "\".");
        return false;
    }
    World::currentWorld()->map = map;
    Script::setGameAttribute("HP", Dynamic(game->startHP));
    Script::setGameAttribute("Max HP", Dynamic(game->startMaxHP));
    Script::setGameAttribute("MV", Dynamic(game->startMV));
    Script::setGameAttribute("Max MV", Dynamic(game->startMaxMV));
    Script::setGameAttribute("MV Refresh Rate", Dynamic(game->mvRefresh));
    Script::setGameAttribute("Game Timer", Dynamic(game->startTime));
    Script::setGameAttribute("Lives", Dynamic(game->startLives));
    Player::initialize();
    // An empty text names no item (not one item named "").
    for (const auto& item : splitNames(game->initialInventory)) Player::addInventoryByName(item);
    for (const auto& item : splitNames(game->initialEquip)) Player::equip(item);
    // A start shield blocks and start armour counts from the first step.
    Player::takeUpEquipment();
    for (const auto& flag : game->chestflags) {
        if (flag) Script::setGameAttribute(flag->name, Dynamic(std::string("0")));
    }
    for (const auto& flag : game->generalflags) {
        if (flag) Script::setGameAttribute(flag->name, Dynamic(std::string("0")));
    }
    // By index: a special made while another is used joins the walk at the end.
    auto& specials = MapSpecial::state().allSpecials;
    for (std::size_t i = 0; i < specials.size(); ++i) {
        auto special = specials[i];
        if (!special) continue;
        special->used = false;
        special->use();
    }
    return true;
}
