/*
 * Traces the sheet's start and its pings, and answers a ping with the fixed text "sheet", which
 * lets the caller tell whose value came back; the registration below exposes the method by name.
 */
#include "scripts/enginetest/SceneEvents_44.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "scripts/enginetest/ProbeText.h"

namespace scripts::enginetest {

void SceneEvents_44::init() { TRACE("event sheet " + wrapperName() + " starts"); }

std::string SceneEvents_44::_customEvent_Ping(double n) {
    TRACE(wrapperName() + " pinged with " + describe(platform::core::Dynamic(n)));
    return "sheet";
}

}  // namespace scripts::enginetest

using scripts::enginetest::SceneEvents_44;

ORVINT_REGISTER_CLASS(SceneEvents_44, "scripts.enginetest.SceneEvents_44", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) {
         // The sheet is built with a null engine pointer.
         return std::make_shared<SceneEvents_44>(0, nullptr);
     }).method("_customEvent_Ping", &SceneEvents_44::_customEvent_Ping);
}
