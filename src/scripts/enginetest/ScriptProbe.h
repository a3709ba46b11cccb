// The probe scene's main behaviour. At start it traces its attributes, messages
// the scene's other behaviours and reads and writes their attributes; then,
// counting steps, it runs a one-shot and a repeating task, lets an actor die,
// saves the game attributes to "probeSave", changes and restores them, and ends
// the game.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <memory>
#include <string>

namespace scripts::enginetest {

class ScriptProbe : public com::quorbel::behavior::SceneScript {
public:
    ScriptProbe(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    std::string _Label = "hello";
    Dyn _Chime;
    Dyn _Font;
    Dyn _Exit;
    Dyn _Hero;

private:
    void step();
    void talkToTheScene();
    void saveAndRestore();

    int steps = 0;
    // Keeps the self-removing step listener's callable for as long as the probe lives.
    std::shared_ptr<Dyn> listenerHolder;
    int periodicRuns = 0;
};

}  // namespace scripts::enginetest
