/*
 * Sends script messages to the device log by two paths: each name in the table gets a raw handler
 * at registration that logs its arguments, while a message reaching `forwardMessage` is logged by
 * name with an empty argument list.
 */
#include "scripts/enginetest/JukeboxRecorder.h"

#include "platform/core/ClassBuilder.h"
#include "scripts/enginetest/DeviceLog.h"

namespace scripts::enginetest {

namespace {
// The closing null is the end mark the registration loop stops at, since callers get no count; new
// names go before it.
constexpr const char* JUKEBOX_MESSAGES[] = {
    "_customBlock_jb2_playsfx", "_customBlock_play_sfx2", "_customBlock_jb_sfx_distance2",
    "_customBlock_jb_distancesfx3", "_customBlock_jb_playsfx4", "_customBlock_jb2_playmusic",
    "_customBlock_jb2_fademusic", "_customEvent_CheckTrack", "_customEvent_JukeboxReset",
    "_customEvent_KetmurTrack", nullptr};
}  // namespace

const char* const* JukeboxRecorder::messageNames() { return JUKEBOX_MESSAGES; }

JukeboxRecorder::JukeboxRecorder(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {}

// The footstep events ("_customEvent_SFX_" + a name) and anything else arrive here.
void JukeboxRecorder::forwardMessage(const std::string& message) { DeviceLog::add(NAME, message, {}); }

}  // namespace scripts::enginetest

using scripts::enginetest::JukeboxRecorder;
ORVINT_REGISTER_CLASS(JukeboxRecorder, "scripts.enginetest.JukeboxRecorder", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<JukeboxRecorder>(0, nullptr); });
    for (const char* const* name = JukeboxRecorder::messageNames(); *name; ++name) {
        const std::string message = *name;
        // The handler keeps its own copy of the name: `message` ends with each pass of the loop,
        // so a captured reference would dangle by the time a message arrives.
        c.rawMethod(message, [message](JukeboxRecorder&, platform::core::DynamicArray& args) {
            scripts::enginetest::DeviceLog::add(JukeboxRecorder::NAME, message, args);
            return platform::core::Dynamic();
        });
    }
}
