/*
 * Holds the engine's shared projection values and the running game in one function-local State and
 * exposes them to scripts as static fields. The registration passes the addresses of that State's
 * members, so scripts and C++ code work on the same storage.
 */
#include "isometric/core/OrvintIsometric.h"

#include "isometric/core/IsoErrors.h"
#include "isometric/core/IsoFields.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StaticState.h"

using platform::core::Dynamic;

OrvintIsometric::State& OrvintIsometric::state() {
    static State s;
    return s;
}

// Assigned in place, so the field pointers registered below stay valid; tileSize is 32 again, for
// example, and the reference held in game is dropped.
void OrvintIsometric::resetStatics() { state() = State{}; }

// The third argument is accepted but ignored: only code and message reach the report.
void OrvintIsometric::orvintError(const std::string& code, const std::string& message, const Dynamic&) {
    IsoErrors::report(code, message);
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
        .staticField("drawRatio", &s.drawRatio);
    isometric_fields::linkStaticField(c, "game", &s.game);
    c.staticMethod("orvintError", &OrvintIsometric::orvintError, {Dynamic(), Dynamic(), Dynamic()})
        .staticMethod("engineInitialize", &OrvintIsometric::engineInitialize, {0, 0, 0, 0})
        .staticMethod("getStartMap", &OrvintIsometric::getStartMap)
        .staticMethod("beginGame", &OrvintIsometric::beginGame);
}
