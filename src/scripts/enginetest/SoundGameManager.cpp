/*
 * Makes the player's actor reachable by name: the constructor maps "Player" to "_Player", and the
 * registration ties that string to the member.
 */
#include "scripts/enginetest/SoundGameManager.h"

#include "platform/core/ClassBuilder.h"

namespace scripts::enginetest {

SoundGameManager::SoundGameManager(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    nameMap["Player"] = "_Player";
}

}  // namespace scripts::enginetest

using scripts::enginetest::SoundGameManager;
ORVINT_REGISTER_CLASS(SoundGameManager, "scripts.enginetest.SoundGameManager", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<SoundGameManager>(0, nullptr); });
    // SoundProbe::makePlayer sets the actor by this exact string, so both must change together.
    c.field("_Player", &SoundGameManager::_Player);
}
