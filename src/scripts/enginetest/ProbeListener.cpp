/*
 * A scene script that answers by name and traces what reaches it: init hooks a listener to its own
 * RoomName, and the registration at the end lists the field and the two methods for lookup by
 * name.
 */
#include "scripts/enginetest/ProbeListener.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "scripts/enginetest/ProbeText.h"

namespace scripts::enginetest {

using platform::core::Dynamic;
using platform::core::DynamicArray;

ProbeListener::ProbeListener(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    nameMap["Room Name"] = "RoomName";
}

void ProbeListener::init() {
    TRACE(wrapperName() + " starts in " + describe(Dynamic(RoomName)));
    // The listener keeps a copy of the name instead of the script itself, so it neither extends
    // the script's life nor depends on it.
    const std::string self = wrapperName();
    apiOn(Dynamic(shared_from_this()), "addPropertyChangeListener",
          {Dynamic("RoomName"), Dynamic(), Dynamic::function([self](DynamicArray& args) {
               // A call without arguments is traced as null.
               TRACE(self + " hears RoomName become " + describe(args.empty() ? Dynamic() : args[0]));
               return Dynamic();
           })});
}

void ProbeListener::forwardMessage(const std::string& message) { TRACE(wrapperName() + " has no " + message); }

double ProbeListener::_customEvent_Ping(double n) {
    TRACE(wrapperName() + " pinged with " + describe(Dynamic(n)));
    // A ping with 3 returns 6.
    return n * 2;
}

std::string ProbeListener::_customBlock_Echo(const std::string& text) { return text + "!"; }

}  // namespace scripts::enginetest

using scripts::enginetest::ProbeListener;

ORVINT_REGISTER_CLASS(ProbeListener, "scripts.enginetest.ProbeListener", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<ProbeListener>(0, nullptr); })
        .field("RoomName", &ProbeListener::RoomName)
        .method("_customEvent_Ping", &ProbeListener::_customEvent_Ping)
        .method("_customBlock_Echo", &ProbeListener::_customBlock_Echo);
}
