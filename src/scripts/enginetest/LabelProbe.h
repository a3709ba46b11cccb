// The driver of the toolkit test game's scene 111, "Label Probe": reads the isometric assets,
// begins the game "LabelTest", loads its map "Field" chunk by chunk and stands the player on its
// placement. Then, each logic step, the two brutes (mobiles of 30 hit points) walk to and fro,
// every BLOW_EVERY steps one of them takes a blow of BLOW points (its damage label, its hit-point
// label), at 0 hit points the player gains the experience and the brute dies; every
// PROMPT_EVERY steps a prompt line is sent, once the labels are cleared. It ages both lists as
// the HUD's message handler does and draws them as it does: each label in the font of its type
// over a one-pixel shadow, the newest prompt line centred on a dark band along the bottom.
// Headless, the run is fixed (no input) and ends itself END_STEP steps into the play; in a
// window it goes on showing the lists until they are empty.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MapNode;
class Mobile;
class VActor;
class VLabel;
class VPrompt;

namespace com::quorbel::graphics {
class G;
}

namespace scripts::enginetest {

class LabelProbe : public com::quorbel::behavior::SceneScript {
public:
    LabelProbe(std::int32_t unused, com::quorbel::Engine* engine);
    ~LabelProbe() override;

    void init() override;

    // The fonts the scene gives: the prompt line's and the plain labels', one per label kind,
    // and the shadow's.
    platform::core::Dynamic _Plain;
    platform::core::Dynamic _Title;
    platform::core::Dynamic _Damage;
    platform::core::Dynamic _Health;
    platform::core::Dynamic _Bonus;
    platform::core::Dynamic _Shadow;

    static constexpr std::int32_t RENDERING_LAYER = 0;
    static constexpr const char* GAME = "LabelTest";
    static constexpr const char* PLAYER_TYPE = "LabelWren";
    static constexpr const char* PLAYER_VACTOR = "WrenV";
    // Steps of play between blows, the points a blow takes, between prompt lines; the one step
    // that clears the labels, and the step the headless run ends on.
    static constexpr int BLOW_EVERY = 40;
    static constexpr std::int32_t BLOW = 7;
    static constexpr int PROMPT_EVERY = 100;
    static constexpr int CLEAR_STEP = 220;
    static constexpr int END_STEP = 460;
    // How far a brute walks each way from its cell's middle, in grid pixels.
    static constexpr double WALK_REACH = 16;

private:
    enum class Stage { Read, Process, Begin, Load, Play, Done };

    // A brute and its walk: the two ends it turns at and the one it heads for.
    struct Brute {
        std::weak_ptr<Mobile> mobile;
        std::string name;
        double fromX = 0, toX = 0, y = 0;
        bool outward = true;
    };

    void step();
    void frame();
    void draw(com::quorbel::graphics::G& g) const;

    void readLibraries();
    void begin();
    void loadChunk();
    void makePlayer();

    void play();
    void walk(Brute& b);
    void blow(Brute& b);
    void sendPrompt();
    void clearLabels();
    void watchLists();
    void watchErrors();
    std::string stepText() const;
    std::string labelsText() const;

    Stage stage = Stage::Read;
    bool headless = false;
    bool frameDue = true;
    bool processingStarted = false;
    int tick = 0;  // steps of play
    int chunks = 0;
    int blows = 0;
    std::shared_ptr<MapNode> map;
    std::weak_ptr<VActor> player;
    std::vector<Brute> brutes;
    std::vector<std::shared_ptr<VLabel>> labelsSeen;
    std::shared_ptr<VPrompt> newestLine;
    std::size_t errorsSeen = 0;
};

}  // namespace scripts::enginetest
