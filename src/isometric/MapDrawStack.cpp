/*
 * Chooses the sector draw stack that is updated each frame and runs that update after the camera's
 * step. The current stack is shared static state: loadSectorDrawStack replaces it and update reads
 * it. A second static state, for the registry and the sector set-up, is reset together with the
 * first and bound by name here.
 */
#include "isometric/MapDrawStack.h"

#include "com/quorbel/models/scene/layers/RegularLayer.h"
#include "isometric/IsoFields.h"
#include "isometric/MapNode.h"
#include "isometric/Sector.h"
#include "isometric/SectorDrawStack.h"
#include "isometric/SectorRenderer.h"
#include "isometric/VCamera.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

MapDrawStack::State& MapDrawStack::state() {
    static State s;
    return s;
}

void MapDrawStack::resetStatics() {
    // Both states are assigned in place, so the field addresses taken at registration still point
    // at them.
    state() = State{};
    loadState() = LoadState{};
}

void MapDrawStack::loadSectorDrawStack(const std::shared_ptr<Sector>& sector) {
    if (!sector) {
        TRACE_CLASS("MapDrawStack", "loadSectorDrawStack: no sector; the current sector stack stays.");
        return;
    }
    // A sector with no renderer clears the current stack, unlike a null sector, which leaves it;
    // update then runs the camera step alone.
    state().currentSectorStack = sector->renderer ? sector->renderer->myDrawStack : nullptr;
}

void MapDrawStack::update() {
    // The camera goes first because it may choose another stack, which is then the one updated in
    // this same frame. The local shared pointer keeps that stack alive even if its own update
    // replaces the current one.
    VCamera::cameraUpdate();
    if (auto stack = state().currentSectorStack) stack->update();
}

ORVINT_STATIC_STATE(MapDrawStack, "MapDrawStack");

ORVINT_REGISTER_CLASS(MapDrawStack, "MapDrawStack", platform::core::Object) {
    c.staticField("currentSectorStack", &MapDrawStack::state().currentSectorStack)
        .staticMethod("loadSectorDrawStack", &MapDrawStack::loadSectorDrawStack)
        .staticMethod("update", &MapDrawStack::update);
    // ---- registry and chunked sector set-up ----
    auto& l = MapDrawStack::loadState();
    // Creation by name goes through make, so it follows the same registration rules as a direct
    // call. A missing or null first argument becomes the empty name, and further arguments are
    // ignored.
    c.factory([](platform::core::DynamicArray& args) {
        return MapDrawStack::make(args.empty() || args[0].isNull() ? std::string() : args[0].toString());
    });
    isometric_fields::weakField(c, "map", &MapDrawStack::map);
    c.field("mapName", &MapDrawStack::mapName)
        .field("sectorDrawStacks", &MapDrawStack::sectorDrawStacks)
        .method("pushSDS", &MapDrawStack::pushSDS)
        .staticField("drawStacks", &l.drawStacks)
        .staticField("currentDrawStack", &l.currentDrawStack)
        .staticField("totalSectors", &l.totalSectors)
        .staticField("initSectors", &l.initSectors)
        .staticField("initialized", &l.initialized)
        .staticField("renderingLayer", &l.renderingLayer)
        .staticField("renderingLayerID", &l.renderingLayerID)
        .staticMethod("setRenderingLayer", &MapDrawStack::setRenderingLayer)
        .staticMethod("getMapDrawStack", &MapDrawStack::getMapDrawStack)
        .staticMethod("addMapDrawStack", &MapDrawStack::addMapDrawStack)
        .staticMethod("loadMapDrawStack", &MapDrawStack::loadMapDrawStack)
        .staticMethod("beginDrawWalls", &MapDrawStack::beginDrawWalls)
        .staticMethod("initUpdate", &MapDrawStack::initUpdate);
}
