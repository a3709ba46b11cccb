// Sections: statics · construction · the hall's set-up · each step · the timetable · scene 120 ·
// watching · drawing · registration
#include "scripts/enginetest/SoundProbe.h"

#include "scripts/enginetest/IsoProbeKit.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/SoundChannel.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/VActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/Player.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/sound/VSoundContainer.h"
#include "isometric/world/World.h"
#include "platform/app/Application.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// --- statics ---

namespace {

const std::string PROBE = "SoundProbe: ";
constexpr std::int32_t ENGINE_CHANNELS = 32;
constexpr std::int32_t MUSIC_CHANNEL = 31;
constexpr std::int32_t CHIME = 12030;
constexpr std::int32_t BLIP = 12031;
constexpr std::int32_t FOOTSTEP = 801;
// The tiles of the ladder: the near zone (8), the near curve's reach (20), the far curve's rise
// (20 to 32) and hold, its last rung (44, three reaches past the zone) and one past it.
constexpr double LADDER[] = {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 45};
constexpr int LADDER_START = 1000, RUNG_EVERY = 400;
constexpr int WALK_START = 8000, WALK_EVERY = 50, WALKS = 20;

const std::vector<SoundProbe::Beat>& timetable(std::int32_t scene) {
    using A = SoundProbe::Act;
    static const std::vector<SoundProbe::Beat> probe = [] {
        std::vector<SoundProbe::Beat> t = {{0, A::Initialize, 0}, {100, A::Fill, 0}};
        int ms = LADDER_START;
        for (const double tiles : LADDER) {
            t.push_back({ms, A::Rung, tiles});
            ms += RUNG_EVERY;
        }
        t.push_back({ms, A::BehindWall, 39});
        t.push_back({ms + RUNG_EVERY, A::Trio, 0});
        t.push_back({7000, A::Repeat, 1});
        t.push_back({7100, A::Repeat, 2});
        t.push_back({7300, A::Repeat, 3});
        t.push_back({7500, A::Distance, 100});
        t.push_back({7550, A::Distance, 384.03});
        t.push_back({7600, A::FromActor, 0});
        for (int i = 0; i < WALKS; ++i) t.push_back({WALK_START + i * WALK_EVERY, A::Walk, double(i + 1)});
        t.push_back({9200, A::MuteSFX, 0});
        t.push_back({9300, A::MutedEffects, 0});
        t.push_back({9800, A::MuteMusic, 0});
        t.push_back({9900, A::MuteMusic, 0});
        t.push_back({10200, A::NextScene, 0});
        return t;
    }();
    static const std::vector<SoundProbe::Beat> loop = {
        {0, A::CarriedMute, 0}, {100, A::Effects, 0},   {500, A::Held, 0},        {600, A::EnableClock, 0},
        {1200, A::Held, 0},     {1300, A::MuteSFX, 0},  {1400, A::Effects, 1},    {2000, A::Fade, 0},
        {2250, A::MusicVolume, 0}, {2500, A::MusicVolume, 0}, {2750, A::MusicVolume, 0},
        {3000, A::MusicVolume, 0}, {3250, A::MusicVolume, 0}, {3500, A::MusicVolume, 0},
        {3800, A::End, 0},
    };
    static const std::vector<SoundProbe::Beat> editor = {
        {0, A::Edit, 0},      {10, A::Preview, 0}, {500, A::Preview, 1.5}, {1000, A::Preview, 5},
        {1500, A::Export, 0}, {1510, A::End, 0},
    };
    // Each family in turn, the camera's glide given a second to end, the outlines on screen from
    // step 30 and the new map last: it makes the editor's map the current one.
    static const std::vector<SoundProbe::Beat> facade = {
        {0, A::Errors, 0},    {10, A::Lists, 0},   {20, A::Actors, 0},       {30, A::Lights, 0},
        {40, A::Outlines, 0}, {50, A::Graph, 0},   {60, A::Diagnostics, 0}, {100, A::Camera, 0},
        {1200, A::NewMap, 0}, {1300, A::End, 0},
    };
    static const std::vector<SoundProbe::Beat> none;
    if (scene == SoundProbe::PROBE_SCENE) return probe;
    if (scene == SoundProbe::LOOP_SCENE) return loop;
    if (scene == SoundProbe::EDITOR_SCENE) return editor;
    if (scene == SoundProbe::FACADE_SCENE) return facade;
    return none;
}

com::quorbel::models::SoundChannel* engineChannel(std::int32_t c) {
    Engine* e = Script::engine();
    if (!e || !e->channels || c < 0 || static_cast<std::size_t>(c) >= e->channels->size()) return nullptr;
    return e->channels->items[static_cast<std::size_t>(c)].get();
}

double channelVolume(std::int32_t c) {
    const auto* ch = engineChannel(c);
    return ch ? ch->volume : 0;
}

// Held by VJukebox's containers, by the behaviour, or (the music channel) playing.
bool channelHeld(std::int32_t c) {
    // The music by its looping start, not by its position: that moves with the sound device's clock.
    if (c == MUSIC_CHANNEL) {
        const auto* ch = engineChannel(c);
        return ch && ch->looping && ch->currentClip;
    }
    return VJukebox::jukeboxHolds(c) || VJukebox::behaviourHolds(c);
}

// Four decimals: the Jukebox's distance volumes (0.7396) keep their digits.
std::string volumeText(double v) { return platform::core::numberToString(std::round(v * 10000) / 10000); }

std::string flagText(const char* attribute) {
    return Script::asBoolean(Script::getGameAttribute(attribute)) ? "true" : "false";
}

}  // namespace

// --- construction ---

SoundProbe::SoundProbe(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {}

SoundProbe::~SoundProbe() = default;

void SoundProbe::init() {
    if (!Script::engine()) {
        TRACE(PROBE + "there is no engine; nothing to drive");
        return;
    }
    headless = Script::engine()->root->isHeadless();
    scene = Script::getCurrentScene();
    const std::weak_ptr<SoundProbe> weak = std::static_pointer_cast<SoundProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, stepListener(weak, &SoundProbe::step));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               if (!me) return Dynamic();
                               me->frameDue = true;
                               if (auto* g = drawingContext(args)) me->draw(*g);
                               return Dynamic();
                           }));
    errorsSeen = IsoErrors::state().errorStrings.size();
    TRACE(PROBE + "scene " + std::to_string(scene) + " \"" + Script::getCurrentSceneName() + "\"" +
          (headless ? " (timetable)" : ""));
    // Only scenes 120 and 123 build a map; the others play from their first step.
    if (scene != PROBE_SCENE && scene != FACADE_SCENE) stage = Stage::Play;
}

// --- the hall's set-up ---

void SoundProbe::readLibraries() {
    const auto libraries = ResourceHandler::readIndex("orvint.xml");
    std::string names;
    for (const auto& library : libraries) {
        ResourceHandler::readAssets(library);
        names += (names.empty() ? "" : ", ") + library;
    }
    TRACE(PROBE + "libraries: " + (names.empty() ? std::string("none") : names));
}

void SoundProbe::begin() {
    if (!OrvintEngine::beginGame(GAME)) {
        TRACE(PROBE + "the game " + GAME + " did not begin");
        stage = Stage::Done;
        return;
    }
    auto world = World::currentWorld();
    map = world ? world->map : nullptr;
    TRACE(PROBE + "game " + GAME + " begun; loading map " + (map ? map->name : std::string("none")));
    if (!map || !ResourceHandler::startLoadingSequence(RENDERING_LAYER)) {
        TRACE(PROBE + "the load did not start");
        stage = Stage::Done;
        return;
    }
    stage = Stage::Load;
}

void SoundProbe::loadChunk() {
    ++chunks;
    if (!ResourceHandler::loadNextChunk()) return;
    TRACE(PROBE + "map " + map->name + " loaded in " + std::to_string(chunks) + " chunks: " +
          std::to_string(map->sectors.size()) + " sectors, " + std::to_string(map->placements.size()) +
          " placements, tile " + std::to_string(map->tileSize));
    makePlayer();
}

// The map's placement of the player is its engine actor; the isometric actor made on its cell is
// flagged as the player and joins the map, and the game manager hands it to the Jukebox.
// The map's player actor stands where the sector draw stacks show it, in scene pixels; the
// Jukebox measures by the facade's grid position, which reads an isometric actor's engine position
// in its level's strip. So the game manager's "_Player" is an isometric actor of its own, hidden,
// standing on the player's grid point.
std::shared_ptr<com::quorbel::models::Actor> SoundProbe::makeListener(
    const std::shared_ptr<com::quorbel::models::actor::ActorType>& type, const VActor& va) {
    auto actor = Script::createActor(type, va.gx, va.gy, RENDERING_LAYER);
    if (!actor) return nullptr;
    OrvintEngine::makeActorIsometric(actor, 0, type, false);
    OrvintEngine::setActorPosition(0, actor, va.gx);
    OrvintEngine::setActorPosition(1, actor, va.gy);
    OrvintEngine::setActorPosition(2, actor, va.gz);
    actor->setVisible(false);
    return actor;
}

void SoundProbe::makePlayer() {
    auto vat = ResourceHandler::getVActorTypeByName(PLAYER_VACTOR);
    auto type = Script::getActorTypeByName(PLAYER_TYPE);
    auto list = type ? Script::getActorsOfType(type) : nullptr;
    auto owner = list && !list->items.empty() ? list->items.front() : nullptr;
    auto va = vat && owner ? placeOnCell(owner, vat, *map) : nullptr;
    if (!va) {
        TRACE(PROBE + "no placement of " + PLAYER_TYPE + "; no player");
        stage = Stage::Done;
        return;
    }
    va->isPlayer = true;
    Player::state().vactor = va;
    map->player = va;
    va->positionUpdate();
    player = va;
    MapDrawStack::updatePlayerPosition(owner, true);
    playerActor = Dynamic(makeListener(type, *va));
    Script::setValueForScene("General Game Manager", "_Player", playerActor);
    const auto listener = playerActor.getObjectAs<com::quorbel::models::Actor>();
    TRACE(PROBE + "player at " + point(va->gx, va->gy, va->gz) + " in sector " +
          std::to_string(va->sector ? va->sector->id : -1) + "; the Jukebox hears it at " +
          (listener ? point(OrvintEngine::gridActorPosition(0, listener), OrvintEngine::gridActorPosition(1, listener),
                            OrvintEngine::gridActorPosition(2, listener))
                    : std::string("nowhere")));
    stage = Stage::Play;
    playStart = steps;
}

// --- each step ---

// Once per logic step; the loader's work and the draw stack's update go once per drawn frame.
void SoundProbe::step() {
    ++steps;
    if (frameDue) {
        frameDue = false;
        frame();
    }
    if (stage == Stage::Play) play();
    watchErrors();
}

void SoundProbe::frame() {
    if (scene == FACADE_SCENE) {
        facadeFrame();
        return;
    }
    if (scene != PROBE_SCENE) return;
    switch (stage) {
        case Stage::Read:
            readLibraries();
            stage = Stage::Process;
            break;
        case Stage::Process:
            if (!processingStarted) {
                processingStarted = true;
                ResourceHandler::startMapProcessing();
            }
            if (ResourceHandler::processNextMap()) stage = Stage::Begin;
            break;
        case Stage::Begin: begin(); break;
        case Stage::Load: loadChunk(); break;
        case Stage::Play: MapDrawStack::update(); break;
        default: break;
    }
}

// --- the timetable ---

void SoundProbe::play() {
    for (const auto& k : tapped) Script::simulateKeyRelease(k);
    tapped.clear();
    const auto& table = timetable(scene);
    const int ms = (steps - playStart) * Engine::state().STEP_SIZE;
    while (stage == Stage::Play && beat < table.size() && table[beat].ms <= ms) act(table[beat++]);
    if (stage == Stage::Play && scene == FACADE_SCENE) watchCamera();
    else if (stage == Stage::Play) {
        watchHeld();
        watchMutes();
    }
}

void SoundProbe::act(const Beat& b) {
    switch (b.act) {
        case Act::Initialize:
            VJukebox::initialize();
            TRACE(PROBE + at() + "the jukebox has " + std::to_string(VJukebox::channelsAvailable()) + " free channels");
            break;
        case Act::Fill: fill(); break;
        case Act::Rung: rung(b.arg, 0); break;
        case Act::BehindWall: rung(b.arg, 4); break;
        case Act::Trio: {
            const auto before = VJukebox::state().channels.size();
            VJukebox::playToPlayer(Dynamic(ResourceHandler::getSound("probe-trio")), player->gx, player->gy,
                                   player->gz);
            TRACE(PROBE + at() + "probe-trio at the player: " + volumesOf(containersSince(before)));
            break;
        }
        case Act::Repeat: repeat(static_cast<int>(b.arg)); break;
        case Act::Distance: distance(b.arg); break;
        case Act::FromActor: fromActor(); break;
        case Act::Walk: walk(static_cast<int>(b.arg)); break;
        case Act::MuteSFX: press("Mute SFX"); break;
        case Act::MutedEffects: mutedEffects(); break;
        case Act::MuteMusic: press("Mute Music"); break;
        case Act::NextScene:
            TRACE(PROBE + at() + "on to scene " + std::to_string(LOOP_SCENE));
            stage = Stage::Done;
            Script::switchScene(LOOP_SCENE);
            break;
        case Act::CarriedMute: carriedMute(); break;
        case Act::Effects: effects(b.arg > 0 ? "unmuted" : "before the clock"); break;
        case Act::EnableClock:
            OrvintEngine::jukebox_enableClock();
            TRACE(PROBE + at() + "jukebox_enableClock");
            break;
        case Act::Held: TRACE(PROBE + at() + "held: " + heldText()); break;
        case Act::Fade: fade(); break;
        case Act::MusicVolume: musicVolume(); break;
        case Act::Edit: edit(); break;
        case Act::Preview: preview(b.arg); break;
        case Act::Export: exportAndReadBack(); break;
        case Act::Errors: facadeErrors(); break;
        case Act::Lists: facadeLists(); break;
        case Act::Actors: facadeActors(); break;
        case Act::Lights: facadeLights(); break;
        case Act::Camera: facadeCamera(); break;
        case Act::Graph: facadeGraph(); break;
        case Act::Outlines: facadeOutlines(); break;
        case Act::Diagnostics: facadeDiagnostics(); break;
        case Act::NewMap: facadeNewMap(); break;
        case Act::End:
            TRACE(PROBE + at() + "the run ends");
            stage = Stage::Done;
            Script::exitGame();
            break;
    }
}

// --- scene 120 ---

// 28 chimes on VJukebox's channels, each louder than the one before; the trio needs three of
// the two left and plays none; two more chimes fill all 30 and the next is refused. The
// behaviour then finds only channel 30 free of VJukebox's, and refuses the effect after it.
void SoundProbe::fill() {
    const auto chime = Script::getSound(CHIME);
    // The repeat limit is lifted, or the second chime would be refused as a repeat.
    constexpr double REPEATS = 40;
    for (int i = 0; i < 28; ++i) VJukebox::playSFX(chime, (i + 1) / 30.0, -1, REPEATS);
    TRACE(PROBE + at() + "28 chimes: " + heldText());
    VJukebox::playToPlayer(Dynamic(ResourceHandler::getSound("probe-trio")), player->gx, player->gy, player->gz);
    TRACE(PROBE + at() + "probe-trio with 2 channels free: " + heldText());
    VJukebox::playSFX(chime, 29 / 30.0, -1, REPEATS);
    VJukebox::playSFX(chime, 1, -1, REPEATS);
    TRACE(PROBE + at() + "30 chimes: " + heldText());
    const bool started = VJukebox::playSFX(chime, 1, -1, REPEATS) != nullptr;
    TRACE(PROBE + at() + "the 31st chime " + (started ? "started" : "was refused"));
    say("_customBlock_jb2_playsfx", {Dynamic(Script::getSound(BLIP))});
    TRACE(PROBE + at() + "the Jukebox's blip: " + heldText());
    say("_customBlock_play_sfx2", {Dynamic(Script::getSound(FOOTSTEP)), Dynamic(0)});
    const auto next = Script::sayToScene("Jukebox", "_customBlock_jb_next_channel", Dynamic::array());
    TRACE(PROBE + at() + "jb_next_channel " + next.toString());
    Script::sayToScene("HUD Behavior", "_customEvent_ChannelsFull", Dynamic::array());
}

// The composite sound from `tiles` along the player's row (or `dy` tiles across the wall), as
// the player hears it: the channels it took and their volumes, or nothing.
void SoundProbe::rung(double tiles, double dy) {
    const double size = map ? map->tileSize : 16;
    const double x = player->gx + tiles * size, y = player->gy + dy * size, z = player->gz;
    const auto before = VJukebox::state().channels.size();
    VJukebox::playToPlayer(Dynamic(ResourceHandler::getSound("probe-chord")), x, y, z);
    const auto taken = containersSince(before);
    std::string where = num(tiles) + " tiles along the hall";
    if (dy != 0) where += " and " + num(dy) + " across, behind the wall";
    if (dy != 0 && map) {
        const auto from = map->sectorAtGridXYZ(x, y, z), to = map->sectorAtGridXYZ(player->gx, player->gy, player->gz);
        where += " (sector " + std::to_string(from ? from->id : -1) + ", cost " + num(map->costMatrixLookup(from, to)) +
                 ")";
    }
    TRACE(PROBE + at() + "probe-chord " + where + ": " +
          (taken.empty() ? std::string("nothing plays") : volumesOf(taken)));
}

// The same chime said to the Jukebox three times: played, refused inside its 0.25 s window, and
// played again on the next free channel once the window has passed.
void SoundProbe::repeat(int n) {
    const auto chime = Script::getSound(CHIME);
    const auto can = Script::sayToScene("Jukebox", "_customBlock_check_can_play", Dynamic::array({Dynamic(chime)}));
    const auto before = playlistChannels();
    say("_customBlock_jb2_playsfx", {Dynamic(chime)});
    const auto taken = newChannels(before);
    TRACE(PROBE + at() + "Jukebox chime " + std::to_string(n) + ": check_can_play " + can.toString() + ", " +
          (taken.empty() ? std::string("not played") : "played " + volumesOf(taken)));
}

void SoundProbe::distance(double pixels) {
    const auto before = playlistChannels();
    say("_customBlock_jb_distancesfx3", {Dynamic(Script::getSound(BLIP)), Dynamic(0), Dynamic(player->gx + pixels),
                                         Dynamic(player->gy), Dynamic(player->gz)});
    const auto taken = newChannels(before);
    TRACE(PROBE + at() + "jb_distancesfx3 " + num(pixels) + " px away: " +
          (taken.empty() ? std::string("not played") : volumesOf(taken)) + ", Distance " +
          Script::getValueForScene("Jukebox", "_Distance").toString());
}

void SoundProbe::fromActor() {
    const auto before = playlistChannels();
    say("_customBlock_jb_playsfx4", {Dynamic(Script::getSound(BLIP)), Dynamic(0), playerActor});
    const auto taken = newChannels(before);
    TRACE(PROBE + at() + "jb_playsfx4 from the player: " +
          (taken.empty() ? std::string("not played") : volumesOf(taken)));
}

// The footstep event every 50 ms: its 100 ms sound leaves the playlist at the third tick, so it
// starts again long before its 0.5 s window would have let it.
void SoundProbe::walk(int n) {
    const auto before = playlistChannels();
    OrvintEngine::soundEvent("playerwalk");
    const auto taken = newChannels(before);
    TRACE(PROBE + at() + "playerwalk " + std::to_string(n) + ": " +
          (taken.empty() ? std::string("no step") : "a step " + volumesOf(taken)));
}

void SoundProbe::press(const char* control) {
    Script::simulateKeyPress(control);
    tapped.push_back(control);
    lastMutes = mutesText();
    TRACE(PROBE + at() + "\"" + control + "\" pressed: Music Mute " + flagText("Music Mute") + ", SFX Mute " +
          flagText("SFX Mute") + ", channel 0 at " + volumeText(channelVolume(0)) + ", channel 31 at " +
          volumeText(channelVolume(MUSIC_CHANNEL)));
}

// Under "SFX Mute" effects of both jukeboxes start, hold their channels and are silent.
void SoundProbe::mutedEffects() {
    const auto before = playlistChannels();
    const auto container = VJukebox::playSFX(Script::getSound(CHIME), 1);
    say("_customBlock_jb2_playsfx", {Dynamic(Script::getSound(BLIP))});
    auto taken = newChannels(before);
    if (container) taken.insert(taken.begin(), container->channel);
    TRACE(PROBE + at() + "effects under SFX Mute: " + volumesOf(taken));
}

// --- watching ---

void SoundProbe::watchHeld() {
    const std::string held = heldText();
    if (held == lastHeld) return;
    lastHeld = held;
    TRACE(PROBE + at() + "held: " + held);
}

// A mute the keyboard changed, not the timetable (in a window): the Jukebox's own listeners act on
// the real keys too.
void SoundProbe::watchMutes() {
    const std::string mutes = mutesText();
    if (lastMutes.empty()) lastMutes = mutes;
    if (mutes == lastMutes) return;
    lastMutes = mutes;
    TRACE(PROBE + at() + "by the keyboard: " + mutes);
}

std::string SoundProbe::mutesText() const {
    return "Music Mute " + flagText("Music Mute") + ", SFX Mute " + flagText("SFX Mute");
}

void SoundProbe::watchErrors() {
    const auto& errors = IsoErrors::state().errorStrings;
    if (errorsSeen > errors.size()) errorsSeen = 0;
    for (; errorsSeen < errors.size(); ++errorsSeen) TRACE(PROBE + at() + "error " + errors[errorsSeen]);
}

std::string SoundProbe::at() const {
    const auto* app = platform::app::Application::current();
    return "step " + std::to_string(steps - playStart) + " (frame " + std::to_string(app ? app->getFrameCount() : 0) +
           "): ";
}

std::string SoundProbe::heldText() const {
    int jukebox = 0, behaviour = 0;
    for (std::int32_t c = 0; c < ENGINE_CHANNELS; ++c) {
        jukebox += VJukebox::jukeboxHolds(c);
        behaviour += VJukebox::behaviourHolds(c);
    }
    return "VJukebox " + std::to_string(jukebox) + ", Jukebox " + std::to_string(behaviour);
}

std::string SoundProbe::volumesOf(const std::vector<std::int32_t>& channels) const {
    std::string out;
    for (const auto c : channels)
        out += (out.empty() ? "" : ", ") + ("channel " + std::to_string(c) + " at " + volumeText(channelVolume(c)));
    return out.empty() ? std::string("none") : out;
}

std::vector<std::int32_t> SoundProbe::containersSince(std::size_t before) const {
    std::vector<std::int32_t> out;
    const auto& held = VJukebox::state().channels;
    for (std::size_t i = before; i < held.size(); ++i)
        if (held[i]) out.push_back(held[i]->channel);
    return out;
}

std::vector<std::int32_t> SoundProbe::playlistChannels() const {
    std::vector<std::int32_t> out;
    for (std::int32_t c = 0; c < ENGINE_CHANNELS; ++c)
        if (VJukebox::behaviourHolds(c)) out.push_back(c);
    return out;
}

std::vector<std::int32_t> SoundProbe::newChannels(const std::vector<std::int32_t>& before) const {
    std::vector<std::int32_t> out;
    for (const auto c : playlistChannels())
        if (std::find(before.begin(), before.end(), c) == before.end()) out.push_back(c);
    return out;
}

void SoundProbe::say(const std::string& block, DynamicArray args) {
    Script::sayToScene("Jukebox", block, Dynamic::array(std::move(args)));
}

// --- drawing ---

// One bar per engine channel along the bottom: its frame always, its fill lit while the channel
// is held (dim otherwise), as high as the channel's volume.
void SoundProbe::draw(G& g) const {
    if (scene == EDITOR_SCENE) return;
    if (scene == FACADE_SCENE) {
        drawFacade(g);
        return;
    }
    auto layer = Script::engine() ? Script::engine()->getLayerByName("UI", false) : nullptr;
    if (!layer) return;
    constexpr double LEFT = 16, WIDTH = 10, GAP = 4, BOTTOM = 420, HEIGHT = 80;
    Script::setDrawingLayer(layer);
    g.translateToScreen();
    g.alpha = 1;
    for (std::int32_t c = 0; c < ENGINE_CHANNELS; ++c) {
        const double x = LEFT + c * (WIDTH + GAP);
        const double volume = std::clamp(channelVolume(c), 0.0, 1.0);
        const double h = std::round(volume * HEIGHT);
        g.fillColor = 0x202830;
        g.fillRect(x, BOTTOM - HEIGHT, WIDTH, HEIGHT);
        g.fillColor = channelHeld(c) ? (c == MUSIC_CHANNEL ? 0x40A0FF : 0x40D060) : 0x405048;
        if (h > 0) g.fillRect(x, BOTTOM - h, WIDTH, h);
    }
}

}  // namespace scripts::enginetest

// --- registration ---

using scripts::enginetest::SoundProbe;
ORVINT_REGISTER_CLASS(SoundProbe, "scripts.enginetest.SoundProbe", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<SoundProbe>(0, nullptr); });
}
