#include "isometric/MapDrawStack.h"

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

void MapDrawStack::resetStatics() { state() = State{}; }

void MapDrawStack::loadSectorDrawStack(const std::shared_ptr<Sector>& sector) {
    if (!sector) {
        TRACE_CLASS("MapDrawStack", "loadSectorDrawStack: no sector; the current sector stack stays.");
        return;
    }
    state().currentSectorStack = sector->renderer ? sector->renderer->myDrawStack : nullptr;
}

void MapDrawStack::update() {
    VCamera::cameraUpdate();
    if (auto stack = state().currentSectorStack) stack->update();
}

ORVINT_STATIC_STATE(MapDrawStack, "MapDrawStack");

ORVINT_REGISTER_CLASS(MapDrawStack, "MapDrawStack", platform::core::Object) {
    c.noFactory()
        .staticField("currentSectorStack", &MapDrawStack::state().currentSectorStack)
        .staticMethod("loadSectorDrawStack", &MapDrawStack::loadSectorDrawStack)
        .staticMethod("update", &MapDrawStack::update);
}
