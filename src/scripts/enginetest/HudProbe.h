// The driver of scenes 230 and 231 of the HUD test game: reads the isometric libraries, begins the game
// "HudTest", loads the room chunk by chunk, places the player and shouts `Initialize` as the
// loading scene does; then traces what the HUD shows as it changes (its views, the tab and the
// highlighted card, the buttons of a card, the messages queued, the vitals, the pause). Its keys:
// 1 a hit of 3, 2 a healing of 5, 3 a hit of 99999, 4 "Game Timer" 301, L lab mode (with the tool
// cards "Tool LOD" and "Tool Graph" given at its first turning on), C the chest
// inspected (a "Chest Manager" actor made at the first). Headless, it ends the run at step 2400.
// In scene 230 the game has two lives, the probe traces the end of the player's actor (her own
// "When Killed" says KillPlayer), and after the reload only loads the room again; in scene 9 it
// traces the game over. Scene 230's player carries her own controller ("State Manager", its state
// traced) and a lever with an "Action Trigger" stands beside her; its action is traced here. Scene 231 has a clickable actor
// ("Card on Click"): the probe traces the cards its clicks open and greets the first with a
// floating label and a prompt line, which the older overlay draws.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/models/Actor.h"

#include <cstdint>
#include <memory>
#include <string>

namespace scripts::enginetest {

class HudProbe : public com::quorbel::behavior::SceneScript {
public:
    HudProbe(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    // The lever's trigger event in scene 230.
    void _customEvent_PullLever();

private:
    enum class Stage { Start, Load, Play, Done };

    void step();
    void start();
    void load();
    void watch();
    void key(const std::string& name);
    void placeLever();
    void watchClicks();

    Stage stage = Stage::Start;
    int steps = 0;
    bool headless = false;
    bool killed = false;
    bool reloaded = false;
    std::string lastView;
    std::string lastVitals;
    std::string lastState;
    std::size_t messagesSeen = 0;
    std::shared_ptr<com::quorbel::models::Actor> chest;
    std::shared_ptr<com::quorbel::models::Actor> lever;
    std::shared_ptr<com::quorbel::models::Actor> clickable;
    int clickCards = 0;
    bool textsSent = false;
};

}  // namespace scripts::enginetest
