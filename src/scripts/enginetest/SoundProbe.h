// The driver of the sound test game, "Sound Probe", in its three scenes. Scene 120, "Sound Probe":
// reads the isometric assets, prepares the maps, begins the game "SoundTest" through the facade,
// loads "EchoHall" chunk by chunk as the loading scene does and flags the player; then, on a fixed
// timetable of logic steps, fills and drains the effect channels of both jukeboxes (VJukebox and
// the "Jukebox" behaviour), plays a composite sound along a ladder of distances from 0 to 45
// tiles and once from behind the wall, says the behaviour's blocks, plays the footstep event
// every 50 ms for a second and presses the mute keys; it draws a bar per engine channel (lit
// while held, its height the channel's volume) and goes to scene 121. Scene 121, "Loop Music":
// effects before and after the jukebox's clock is enabled, the mute carried over, the track faded
// out, the run's end. Scene 122, "Sound Editor": a composite sound edited, previewed, exported,
// refused names, the assets restarted and the export read back and compared. Scene 123,
// "Facade": every family of OrvintEngine called by name on EchoHall, as a script calls it, the
// sector's outlines drawn. Each line it
// traces names the step and the program's frame, which is where the audio capture is measured.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MapNode;
class VActor;
class VSound;

namespace platform::display {
class BitmapData;
}
namespace com::quorbel::graphics {
class G;
}
namespace com::quorbel::models {
class Actor;
namespace actor {
class ActorType;
}
}

namespace scripts::enginetest {

class SoundProbe : public com::quorbel::behavior::SceneScript {
public:
    SoundProbe(std::int32_t unused, com::quorbel::Engine* engine);
    ~SoundProbe() override;

    void init() override;

    static constexpr std::int32_t PROBE_SCENE = 120;
    static constexpr std::int32_t LOOP_SCENE = 121;
    static constexpr std::int32_t EDITOR_SCENE = 122;
    static constexpr std::int32_t FACADE_SCENE = 123;
    static constexpr std::int32_t RENDERING_LAYER = 0;
    static constexpr const char* MAP = "EchoHall";
    static constexpr const char* GAME = "SoundTest";
    static constexpr const char* PLAYER_TYPE = "SoundWren";
    static constexpr const char* PLAYER_VACTOR = "WrenV";

    // What one timetable entry does; the argument is a distance in tiles or a count.
    enum class Act {
        Initialize,
        Fill,
        Rung,
        BehindWall,
        Trio,
        Repeat,
        Distance,
        FromActor,
        Walk,
        MuteSFX,
        MutedEffects,
        MuteMusic,
        NextScene,
        CarriedMute,
        Effects,
        EnableClock,
        Held,
        Fade,
        MusicVolume,
        Edit,
        Preview,
        Export,
        Errors,
        Lists,
        Actors,
        Lights,
        Camera,
        Graph,
        Outlines,
        Diagnostics,
        NewMap,
        End,
    };
    struct Beat {
        int ms;  // after the scene's play began
        Act act;
        double arg;
    };

private:
    enum class Stage { Read, Process, Begin, Load, Play, Done };

    void step();
    void frame();
    void draw(com::quorbel::graphics::G& g) const;

    void readLibraries();
    void begin();
    void loadChunk();
    void makePlayer();
    std::shared_ptr<com::quorbel::models::Actor> makeListener(
        const std::shared_ptr<com::quorbel::models::actor::ActorType>& type, const VActor& va);

    void play();
    void act(const Beat& beat);
    void watchHeld();
    void watchMutes();
    std::string mutesText() const;
    void watchErrors();

    // ---- scene 120 ----
    void fill();
    void rung(double tiles, double dy);
    void repeat(int n);
    void distance(double pixels);
    void fromActor();
    void walk(int n);
    void press(const char* control);
    void mutedEffects();

    // ---- scenes 121 and 122 (SoundProbeScenes.cpp) ----
    void carriedMute();
    void effects(const char* when);
    void fade();
    void musicVolume();
    void edit();
    void preview(double x);
    void exportAndReadBack();
    void traceSound(const std::string& what, const std::shared_ptr<VSound>& sound);

    // ---- scene 123 (SoundProbeFacade.cpp) ----
    // The set-up's stages by name: the libraries, the maps, the game, the chunks.
    void facadeFrame();
    void facadeErrors();
    void facadeLists();
    void facadeActors();
    void facadeLights();
    void facadeCamera();
    void watchCamera();
    void facadeGraph();
    void facadeOutlines();
    void facadeDiagnostics();
    void facadeNewMap();
    void drawFacade(com::quorbel::graphics::G& g) const;

    // "step N (frame F): ", the frame being the program's, as the audio capture counts them.
    std::string at() const;
    // The channels each jukebox holds, and the volumes of those just started.
    std::string heldText() const;
    std::string volumesOf(const std::vector<std::int32_t>& channels) const;
    // The channels of VJukebox's containers started since it held `before` of them.
    std::vector<std::int32_t> containersSince(std::size_t before) const;
    // The Jukebox behaviour's playlist entries, and the channels a block just took.
    std::vector<std::int32_t> playlistChannels() const;
    std::vector<std::int32_t> newChannels(const std::vector<std::int32_t>& before) const;
    void say(const std::string& block, platform::core::DynamicArray args);

    std::int32_t scene = 0;
    Stage stage = Stage::Read;
    bool headless = false;
    bool frameDue = false;
    bool processingStarted = false;
    int steps = 0;
    int playStart = 0;
    std::size_t beat = 0;
    int chunks = 0;
    std::size_t errorsSeen = 0;
    std::string lastHeld;
    std::string lastMutes;
    std::vector<std::string> tapped;
    std::shared_ptr<MapNode> map;
    std::shared_ptr<VActor> player;
    platform::core::Dynamic playerActor;
    // The edited sound's coefficients and file names before the export, to compare after it.
    std::vector<std::vector<double>> edited;
    // Scene 123: whether the camera's glide is being traced, and the outline images it draws.
    bool cameraWatched = false;
    std::vector<std::shared_ptr<platform::display::BitmapData>> outlines;
};

}  // namespace scripts::enginetest
