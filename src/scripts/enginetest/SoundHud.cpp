/*
 * Gives the scene a message listener that can be created by its registered class name and answers
 * only by tracing.
 */
#include "scripts/enginetest/SoundHud.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace scripts::enginetest {

SoundHud::SoundHud(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {}

void SoundHud::forwardMessage(const std::string& message) { TRACE("SoundHud: heard " + message); }

}  // namespace scripts::enginetest

using scripts::enginetest::SoundHud;
ORVINT_REGISTER_CLASS(SoundHud, "scripts.enginetest.SoundHud", com::quorbel::behavior::SceneScript) {
    // The arguments are ignored and the engine is null, so the constructor must not dereference
    // it.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<SoundHud>(0, nullptr); });
}
