// `OrvintEngine`: its frame: the engine's start-up, the per-step and per-frame calls, the error
// queue and the world's dimensions.
#include "isometric/OrvintEngine.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AIHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/MapNode.h"
#include "isometric/render/DrawStack.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/sound/VSEdit.h"
#include "isometric/world/IsometricPhysics.h"
#include "isometric/world/World.h"
#include "platform/core/DynamicConvert.h"

void OrvintEngine::bootup() {
    if (!AIHandler::bootup()) OrvintIsometric::orvintError("FD06", "AIHandler bootup FAIL");
}

void OrvintEngine::restart() {
    // The sound editor's edits live in the registered sounds about to go: what was not exported
    // is kept beside its library, and the editor forgets the sound.
    VSEdit::keepUnexportedWork();
    VSEdit::resetStatics();
    // A map that was played holds itself through its actors: forgotten as it is, it would stay.
    for (const auto& map : ResourceHandler::state().maps) {
        if (map) map->releasePopulation();
    }
    ResourceHandler::restart();
    // The maps' draw stacks go with the maps: the console's reboot builds them again, and a stack
    // left registered under a map's name would refuse the new one (MS00).
    MapDrawStack::state().drawStacks.clear();
}

void OrvintEngine::newIsometricScene(std::int32_t gridDepth, std::int32_t tileDepth, std::int32_t conversionMode) {
    OrvintIsometric::engineInitialize(gridDepth, tileDepth, conversionMode);
}

std::string OrvintEngine::getStartMap(const std::string& name) { return OrvintIsometric::getStartMap(name); }

bool OrvintEngine::beginGame(const std::string& name) { return OrvintIsometric::beginGame(name); }

void OrvintEngine::worldUpdate() { World::globalUpdate(); }

void OrvintEngine::gravityIteration() { IsometricPhysics::gravityIteration(); }

void OrvintEngine::velocityIteration() { IsometricPhysics::velocityIteration(); }

void OrvintEngine::MDSUpdate() { MapDrawStack::update(); }

void OrvintEngine::renderScene() { DrawStack::doDrawStack(); }

// ---- the error queue ----

bool OrvintEngine::errorState() { return IsoErrors::state().errorState; }

bool OrvintEngine::hasErrors() { return IsoErrors::state().errorState; }

std::vector<std::string> OrvintEngine::errors() { return IsoErrors::state().errorStrings; }

std::string OrvintEngine::errorCodes() {
    constexpr std::size_t SHOWN = 4;
    const auto& codes = IsoErrors::state().errorCodes;
    std::string out;
    for (std::size_t i = 0; i < codes.size() && i < SHOWN; ++i) {
        if (i > 0) out += ' ';
        out += codes[i];
    }
    // Reports past the kept thousand still count: the screen says how many went wrong.
    const std::size_t total = IsoErrors::reportCount();
    if (total > SHOWN) out += " ... (" + std::to_string(total - SHOWN) + " more)";
    return out;
}

void OrvintEngine::resetErrors() { DrawStack::resetErrors(); }

void OrvintEngine::userError(const std::string& code, const std::string& message) {
    OrvintIsometric::orvintError(code, message);
}

// ---- the world's dimensions ----

std::shared_ptr<MapNode> OrvintEngine::currentMap() { return DrawStack::state().currentMap; }

std::int32_t OrvintEngine::drawStackPopulation() { return DrawStack::state().population; }

std::int32_t OrvintEngine::getDimension(std::int32_t kind) {
    const auto& s = OrvintIsometric::state();
    // In floating point, then cut toward zero (saturated: a zero divisor is no undefined cast).
    auto ratio = [](double a, double b) { return platform::core::truncTo<std::int32_t>(a / b); };
    switch (kind) {
    case 0: return s.gridWidth;
    case 1: return s.gridHeight;
    case 2: return s.gridDepth;
    case 3: return ratio(s.gridWidth, s.tileSize);
    case 4: return ratio(s.gridHeight, s.tileSize);
    case 5: return ratio(s.gridDepth, s.tileDepth);
    case 6: return ratio(com::quorbel::behavior::Script::getSceneWidth(), s.gridWidth);
    default: return -1;
    }
}

std::int32_t OrvintEngine::getTileDimension(std::int32_t kind) {
    const auto& s = OrvintIsometric::state();
    switch (kind) {
    case 0:
    case 1: return s.tileSize;
    case 2: return s.tileDepth;
    default: return -1;
    }
}
