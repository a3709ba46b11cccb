/*
 * Holds the isometric projection constants in one shared state object and exposes them, with the
 * error report, to by-name access. Errors go two ways: to the trace and to the draw stack's
 * record. Resetting puts the start-up values back.
 */
#include "isometric/OrvintIsometric.h"

#include "isometric/DrawStack.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

using platform::core::Dynamic;

// Built on the first call, so registration code can use it whatever order the files' statics start
// in.
OrvintIsometric::State& OrvintIsometric::state() {
    static State s;
    return s;
}

// Assigns into the same object, so the field addresses registered below stay valid after a reset.
void OrvintIsometric::resetStatics() { state() = State{}; }

// The third argument is ignored: neither the trace nor the record shows it.
void OrvintIsometric::orvintError(const std::string& code, const std::string& message, const Dynamic&) {
    TRACE_CLASS("OrvintIsometric", "OrvintEngine Error " + code + ": " + message);
    DrawStack::recordError(code, code + ": " + message);
}

ORVINT_STATIC_STATE(OrvintIsometric, "OrvintIsometric");

ORVINT_REGISTER_STATICS(OrvintIsometric, "OrvintIsometric") {
    auto& s = OrvintIsometric::state();
    c.staticField("tileSize", &s.tileSize)
        .staticField("tileDepth", &s.tileDepth)
        .staticField("gridWidth", &s.gridWidth)
        .staticField("gridHeight", &s.gridHeight)
        .staticField("gridDepth", &s.gridDepth)
        .staticField("nRows", &s.nRows)
        .staticField("nColumns", &s.nColumns)
        .staticField("nLevels", &s.nLevels)
        .staticField("startX", &s.startX)
        .staticField("startY", &s.startY)
        .staticField("conversionMode", &s.conversionMode)
        .staticField("bucketDivisor", &s.bucketDivisor)
        .staticField("drawRatio", &s.drawRatio)
        .staticMethod("orvintError", &OrvintIsometric::orvintError, {Dynamic(), Dynamic(), Dynamic()});
}
