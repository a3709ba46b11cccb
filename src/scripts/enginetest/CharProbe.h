// The driver of the characters test game, "Char Probe", in both of its scenes. Scene 100,
// "Character arena": reads the isometric assets, prepares the maps, begins the game "CharTest",
// loads its start map "Arena" chunk by chunk as the loading scene does (into the game's world,
// which holds the mobiles the map's reading queued), stands the player on its
// placement and then, each logic step, runs the world's update (the player walks by its own
// states, the mobiles think, projectiles fly, the fire-ball wall fires) and each drawn frame one
// map draw stack update. It ages and draws the prompt's newest line and the floating labels, and
// traces what the characters do: blows by the points they take, each brain's tasks, states,
// sectors, the lantern, projectiles, errors. Keys swap weapons, use the lamp and the oil, drink,
// read, open the chest, list, save and load the inventory. Headless, a fixed input script keyed to
// its steps walks the player into the grunt's reach, strikes, shoots at the slinger, crosses the
// spikes, goes through the doorway into the dark cellar, works the inventory and finally walks
// onto the jaws, which kill it. Scene 101, "Fallen": a text card that ends the run.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class MapNode;
class VActor;
class VLabel;
class VPrompt;

namespace com::quorbel::graphics {
class G;
}

namespace scripts::enginetest {

class CharProbe : public com::quorbel::behavior::SceneScript {
public:
    CharProbe(std::int32_t unused, com::quorbel::Engine* engine);
    ~CharProbe() override;

    void init() override;

    static constexpr std::int32_t ARENA_SCENE = 100;
    static constexpr std::int32_t FALLEN_SCENE = 101;
    static constexpr std::int32_t RENDERING_LAYER = 0;
    static constexpr const char* MAP = "Arena";
    static constexpr const char* GAME = "CharTest";
    static constexpr const char* PLAYER_TYPE = "CharWren";
    static constexpr const char* PLAYER_VACTOR = "WrenV";
    // The name a loaded save carries that no object definition has.
    static constexpr const char* UNKNOWN_ITEM = "Goblet";
    static constexpr std::uint64_t SEED = 37;

private:
    enum class Stage { Read, Process, Begin, Load, Play, Fallen, Done };

    // What the probe remembers of one mobile between steps, to trace only what changed.
    struct Seen {
        std::string state;
        std::int32_t hp = 0;
        bool present = true;
        std::size_t thoughts = 0;
        double lastClear = 0;
        std::string lastTask;
        int repeats = 0;
        // Held weakly: a freed task's address is soon reused, and a new goto there would be taken
        // for the old one.
        std::weak_ptr<const void> lastGoto;
    };

    void step();
    void frame();
    void draw(com::quorbel::graphics::G& g) const;
    void drawFallen(com::quorbel::graphics::G& g) const;

    void readLibraries();
    void begin();
    void loadChunk();
    void makePlayer();

    void play();
    void keys();
    void act(const std::string& key);
    void swapWeapons();
    void useItem(const char* name, const char* action);
    void toggleBuckler();
    void openChest();
    void traceInventory(const std::string& why) const;
    void saveInventory();
    void loadInventory();

    void watchPlayer();
    void watchMobiles();
    void watchTexts();
    void watchErrors();
    std::string stepText() const;

    void runScript();
    bool steerTo(double x, double y);

    Stage stage = Stage::Read;
    bool headless = false;
    bool frameDue = true;
    bool processingStarted = false;
    int steps = 0;
    int frames = 0;
    int chunks = 0;
    bool placing = false;
    std::shared_ptr<MapNode> map;
    std::weak_ptr<VActor> player;
    std::int32_t lastSector = -1;
    std::string lastPlayerState;
    std::int32_t lastHp = 0;
    std::int32_t lastMv = 0;
    bool lastLit = false;
    std::size_t lastProjectiles = 0;
    std::unordered_map<const void*, Seen> seen;
    std::shared_ptr<VPrompt> newestLine;
    std::size_t labelsSeen = 0;
    std::size_t errorsSeen = 0;
    platform::core::Dynamic saved;
    // The input script's leg and when it began.
    std::size_t leg = 0;
    int legStart = 0;
    std::vector<std::string> held;
    std::vector<std::string> tapped;  // keys pressed for one step, released at the next
};

}  // namespace scripts::enginetest
