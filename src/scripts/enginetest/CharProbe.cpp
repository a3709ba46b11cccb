// Sections: statics · construction · the arena's set-up · each step · the keys · watching ·
// drawing · the input script
#include "scripts/enginetest/CharProbe.h"

#include "scripts/enginetest/IsoProbeKit.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/AITask.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/core/Consts.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/render/VCamera.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectAction.h"
#include "isometric/world/VObjectData.h"
#include "isometric/world/World.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::Input;
using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// --- statics ---

namespace {

const std::string CHAR_PROBE_PREFIX = "CharProbe: ";

// The probe's own keys, each acted on when pressed.
constexpr const char* KEYS[] = {"1", "2", "3", "4", "5", "6", "7", "I", "S", "L", "action3"};

// One leg of the input script: walk to a point (grid pixels, at most `steps` steps), wait `steps`
// steps, press a key for one step, turn toward the mobile of the kind `key` names (the arrows
// toward it held for `steps` steps), or wait until that mobile comes within NEAR grid pixels (at
// most `steps` steps).
enum class Do { Walk, Wait, Press, Face, Near };
// Which fields count depends on the kind: x and y matter to Walk alone, and key is an input name
// for Press but a mobile's name for Face and Near. Those three kinds need a key that is not null,
// since runScript() hands it on as text; the other kinds leave it null. what is put into the trace
// line of a leg, so it must be set wherever a line is written.
struct Leg {
    Do kind;
    double x, y;
    int steps;
    const char* key;
    const char* what;
};
// The order carries meaning, since later legs rely on what earlier ones did. The jump is tried
// once before the primer is read and once after it. Key "1" comes twice, so the sword gives way to
// the bow and then returns; key "6" comes twice, so the buckler is off and on again before the
// save. "S" must precede "L", because the load starts from what the save stored. A leg put in
// between shifts the steps of all that follow.
constexpr Leg LEGS[] = {
    {Do::Wait, 0, 0, 20, nullptr, "settle"},
    {Do::Press, 0, 0, 0, "action1", "try to jump before the primer is read"},
    {Do::Press, 0, 0, 0, "I", "list the inventory"},
    {Do::Press, 0, 0, 0, "7", "the inventory's rows"},
    {Do::Press, 0, 0, 0, "action3", "open the chest beside the start"},
    {Do::Press, 0, 0, 0, "I", "list the inventory again"},
    {Do::Walk, 40, 88, 300, nullptr, "north toward the grunt"},
    {Do::Near, 0, 0, 300, "Grunt", "let the grunt come"},
    {Do::Face, 0, 0, 2, "Grunt", "turn to the grunt"},
    {Do::Press, 0, 0, 0, "action2", "strike"},
    {Do::Wait, 0, 0, 50, nullptr, "trade blows"},
    {Do::Face, 0, 0, 2, "Grunt", "turn to the grunt"},
    {Do::Press, 0, 0, 0, "action2", "strike"},
    {Do::Wait, 0, 0, 50, nullptr, "trade blows"},
    {Do::Face, 0, 0, 2, "Grunt", "turn to the grunt"},
    {Do::Press, 0, 0, 0, "action2", "strike"},
    {Do::Wait, 0, 0, 50, nullptr, "trade blows"},
    {Do::Press, 0, 0, 0, "1", "swap the sword for the bow"},
    {Do::Walk, 100, 60, 200, nullptr, "toward the slinger"},
    {Do::Face, 0, 0, 2, "Slinger", "turn to the slinger"},
    {Do::Press, 0, 0, 0, "action2", "shoot at the slinger"},
    {Do::Wait, 0, 0, 60, nullptr, "the shot flies"},
    {Do::Press, 0, 0, 0, "1", "the sword again"},
    {Do::Walk, 72, 104, 200, nullptr, "to the spikes' row"},
    // A trap hurts what walks into it while it is up: onto it (it rises), off, and on again.
    {Do::Walk, 66, 114, 100, nullptr, "onto the spikes"},
    {Do::Wait, 0, 0, 30, nullptr, "on the spikes"},
    {Do::Walk, 72, 92, 100, nullptr, "off the spikes"},
    {Do::Walk, 66, 114, 100, nullptr, "onto the raised spikes"},
    {Do::Walk, 120, 104, 200, nullptr, "off the spikes toward the doorway"},
    {Do::Walk, 150, 104, 200, nullptr, "to the doorway"},
    {Do::Walk, 184, 104, 200, nullptr, "through the doorway into the cellar"},
    {Do::Wait, 0, 0, 50, nullptr, "the fire-ball wall fires"},
    {Do::Press, 0, 0, 0, "2", "light the lamp"},
    {Do::Press, 0, 0, 0, "3", "pour the oil"},
    {Do::Press, 0, 0, 0, "4", "drink the tonic"},
    {Do::Press, 0, 0, 0, "5", "read the primer"},
    {Do::Press, 0, 0, 0, "6", "take the buckler off"},
    {Do::Press, 0, 0, 0, "6", "put the buckler on"},
    {Do::Press, 0, 0, 0, "S", "save the inventory"},
    {Do::Press, 0, 0, 0, "L", "load it with an unknown name"},
    {Do::Press, 0, 0, 0, "I", "list the inventory after the load"},
    {Do::Press, 0, 0, 0, "action1", "jump"},
    {Do::Wait, 0, 0, 60, nullptr, "land"},
    // The jaws rise as the player comes over them and kill it: scene 101 follows.
    {Do::Walk, 210, 114, 200, nullptr, "onto the jaws"},
    {Do::Wait, 0, 0, 300, nullptr, "on the jaws"},
};
constexpr std::size_t LEG_COUNT = sizeof LEGS / sizeof LEGS[0];
// Within this many grid pixels a walk has arrived, and the chest is in reach.
constexpr double ARRIVED = 2;
constexpr double CHEST_REACH = 28;
// A mobile this close stands within a blow's reach.
constexpr double NEAR = 16;
// Scene 101 ends the run after this many steps: headless at once, in a window after a while.
constexpr int FALLEN_STEPS_HEADLESS = 30;
constexpr int FALLEN_STEPS_WINDOW = 400;

std::string nameOf(const Mobile& m) { return m.name + "." + std::to_string(m.vnum); }

// The first mobile of the world of that kind, or null.
std::shared_ptr<Mobile> mobileOfKind(const std::string& kind) {
    auto world = World::currentWorld();
    if (!world) return nullptr;
    for (const auto& m : world->mob_registry)
        if (m && m->name == kind) return m;
    return nullptr;
}

// An object without a definition is named "?", so carried() does not find it under a real item
// name.
std::string itemName(const VObject& o) { return o.index ? o.index->name : std::string("?"); }

std::string typeOf(const VObject& o) { return o.index ? o.index->typename_ : std::string(); }

// Names must match exactly, capitals included. Of several objects with one name the first in
// inventory order is returned, worn or not; null means that none is carried, and callers check for
// it.
std::shared_ptr<VObject> carried(const std::string& name) {
    for (const auto& o : Player::state().inventory)
        if (o && itemName(*o) == name) return o;
    return nullptr;
}

// A task's first three parameters, the point it is about.
std::string taskPoint(const AITask& t) {
    // A shorter list gives "nowhere" instead of a read past its end. With three or more
    // parameters, one that is not a number counts as 0.
    if (!t.parameters.isArray() || t.parameters.getArray()->size() < 3) return "nowhere";
    const auto& p = *t.parameters.getArray();
    return point(p[0].numberOrZero(), p[1].numberOrZero(), p[2].numberOrZero());
}

std::string playerAt() {
    const auto& va = Player::state().vactor;
    return va ? point(va->gx, va->gy, va->gz) : std::string("nowhere");
}

}  // namespace

// --- construction ---

CharProbe::CharProbe(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {}

CharProbe::~CharProbe() = default;

// The same class serves the arena and scene 101. Both listeners are registered before the scene is
// checked, because the fallen scene also needs step() to count down to its end and draw() to paint
// its picture. Without an engine nothing is registered and the probe stays idle.
void CharProbe::init() {
    if (!Script::engine()) {
        TRACE(CHAR_PROBE_PREFIX + "there is no engine; nothing to drive");
        return;
    }
    // Headless runs are driven by the input script; otherwise play() leaves the keys to whoever
    // sits at the window. The flag also picks how long scene 101 stays up.
    headless = Script::engine()->root->isHeadless();
    const std::weak_ptr<CharProbe> weak = std::static_pointer_cast<CharProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, stepListener(weak, &CharProbe::step));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               if (!me) return Dynamic();
                               // The drawing listener merely raises this flag; step() does the
                               // frame's work later. The flag is raised before the drawing context
                               // is checked, so the loading goes on even when there is nothing to
                               // draw on.
                               me->frameDue = true;
                               if (auto* g = drawingContext(args)) me->draw(*g);
                               return Dynamic();
                           }));
    // The fallen scene needs neither the error baseline nor the seed below, so it leaves early.
    // Its stage keeps step() from reading libraries and loading the arena a second time.
    if (Script::getCurrentScene() == FALLEN_SCENE) {
        stage = Stage::Fallen;
        TRACE(CHAR_PROBE_PREFIX + "scene " + std::to_string(FALLEN_SCENE) + " \"" + Script::getCurrentSceneName() +
              "\": " + Consts::state().CHAR_NAME + " has fallen");
        return;
    }
    // Errors already in the list are counted as seen, so watchErrors() reports just those added
    // from here on.
    errorsSeen = IsoErrors::state().errorStrings.size();
    // Every roll of the arena (blows, shots, looks around) draws from one seeded sequence, so a
    // run plays the same each time.
    platform::core::Random::seed(SEED);
    TRACE(CHAR_PROBE_PREFIX + "scene " + std::to_string(Script::getCurrentScene()) + " \"" +
          Script::getCurrentSceneName() + "\"" + (headless ? " (input script)" : ""));
}

// --- the arena's set-up ---

void CharProbe::readLibraries() {
    // An empty list becomes "none", so that a library kind without entries still shows as a
    // readable trace line.
    auto joined = [](const std::vector<std::string>& names) {
        std::string out;
        for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
        return out.empty() ? std::string("none") : out;
    };
    const auto libraries = ResourceHandler::readIndex("orvint.xml");
    TRACE(CHAR_PROBE_PREFIX + "libraries: " + joined(libraries));
    // All libraries are read before the lists are traced, so that each list covers the assets of
    // every library and not just those read so far.
    for (const auto& library : libraries) ResourceHandler::readAssets(library);
    TRACE(CHAR_PROBE_PREFIX + "isometric actor types: " + joined(ResourceHandler::listVActorTypes()));
    TRACE(CHAR_PROBE_PREFIX + "projectiles: " + joined(ResourceHandler::listProjectileTypes()));
    TRACE(CHAR_PROBE_PREFIX + "NPCs: " + joined(ResourceHandler::listNPCs()));
    TRACE(CHAR_PROBE_PREFIX + "objects: " + joined(ResourceHandler::listObjects()));
    TRACE(CHAR_PROBE_PREFIX + "maps: " + joined(ResourceHandler::listMaps()));
    TRACE(CHAR_PROBE_PREFIX + "games: " + joined(ResourceHandler::listGames()));
}

// The game's start: its attributes, the player's points and what it carries and wears.
void CharProbe::begin() {
    // A game that does not begin ends the set-up here. In the Done stage step() goes on counting
    // and still reports errors, but neither frame() nor play() does further work.
    if (!OrvintIsometric::beginGame(GAME)) {
        TRACE(CHAR_PROBE_PREFIX + "the game " + GAME + " did not begin");
        stage = Stage::Done;
        return;
    }
    std::string attributes;
    for (const char* a : {"HP", "Max HP", "MV", "Max MV", "MV Refresh Rate", "Game Timer", "Lives"})
        attributes += (attributes.empty() ? "" : ", ") + std::string(a) + " " + Script::getGameAttribute(a).toString();
    TRACE(CHAR_PROBE_PREFIX + "game " + GAME + " begun: " + attributes);
    if (const auto& pc = Player::state().charData) {
        TRACE(CHAR_PROBE_PREFIX + Consts::state().CHAR_NAME + ": hp " + std::to_string(pc->hp) + "/" +
              std::to_string(pc->max_hp) + ", mv " + std::to_string(pc->en) + "/" + std::to_string(pc->max_en) +
              ", armour " + std::to_string(pc->armor) + ", shield " +
              (Player::state().shield ? itemName(*Player::state().shield) : std::string("none")));
    }
    traceInventory("at the start");
    // The game's world holds the mobiles the map's reading queued; the load goes into it (a
    // fresh world here would start without them).
    auto world = World::currentWorld();
    // This pointer is kept for the rest of the run: loadChunk(), makePlayer(), openChest() and the
    // projectile count all read it. It stays null without a world, in which case the check below
    // stops before a load is started.
    map = world ? world->map : nullptr;
    TRACE(CHAR_PROBE_PREFIX + "loading map " + (map ? map->name : std::string("none")) + " on layer " +
          std::to_string(RENDERING_LAYER) + ", " + std::to_string(world ? world->mob_registry.size() : 0) +
          " mobiles in the world");
    if (!map || !ResourceHandler::startLoadingSequence(RENDERING_LAYER)) {
        TRACE(CHAR_PROBE_PREFIX + "the load of map " + MAP + " did not start");
        stage = Stage::Done;
        return;
    }
    TRACE(CHAR_PROBE_PREFIX + "chunks to load: " + std::to_string(ResourceHandler::state().chunksToLoad) +
          ", sectors " + std::to_string(MapDrawStack::loadState().totalSectors));
    stage = Stage::Load;
}

// Each chunk either sets up one sector or, once none is left, places one placement; the last
// hands the map to the world.
void CharProbe::loadChunk() {
    // Runs once per drawn frame until the loader reports that it is done. With two sectors, chunks
    // 1 and 2 each trace a sector, chunk 3 traces that the placements follow, and later chunks
    // stay silent until the summary.
    ++chunks;
    const auto& queue = MapDrawStack::loadState().initSectors;
    // The front sector is taken before the loader runs, so that the trace names the sector this
    // chunk worked on and not the one the queue holds afterwards.
    const auto sector = queue.empty() ? nullptr : queue.front();
    const bool done = ResourceHandler::loadNextChunk();
    if (sector) {
        TRACE(CHAR_PROBE_PREFIX + "chunk " + std::to_string(chunks) + ": sector " + std::to_string(sector->id) +
              " set up");
    } else if (!placing) {
        // Set at the first chunk that finds no sector waiting, so the change to placements is
        // traced once and not for each placement.
        placing = true;
        TRACE(CHAR_PROBE_PREFIX + "chunk " + std::to_string(chunks) + ": the placements follow");
    }
    if (!done) return;
    const auto& s = ResourceHandler::state();
    TRACE(CHAR_PROBE_PREFIX + "map " + map->name + " loaded in " + std::to_string(chunks) + " chunks (" +
          std::to_string(s.chunksLoaded) + "/" + std::to_string(s.chunksToLoad) +
          " units): " + std::to_string(map->sectors.size()) + " sectors, " + std::to_string(map->placements.size()) +
          " placements, " + std::to_string(map->objects.size()) + " objects, " + std::to_string(map->myLights.size()) +
          " lights");
    // What lights each sector: a dark sector without lights of its own lights the lantern.
    for (const auto& sec : map->sectors)
        if (sec)
            TRACE(CHAR_PROBE_PREFIX + "sector " + std::to_string(sec->id) + ": base ambient " + num(sec->baseAmbient) +
                  ", " + std::to_string(sec->myLights.size()) + " lights");
    // The player is made last, because makePlayer() looks for an engine actor that the map's
    // placements put into the scene.
    makePlayer();
}

// The map's placement of the player is its engine actor; the isometric actor made on its cell
// takes the player's states from its type and joins the map as its player.
void CharProbe::makePlayer() {
    // Each lookup leans on the one before it, and a null from any of them falls through to the
    // single check below. With several engine actors of the player's type the first in the list
    // becomes the player.
    auto vat = ResourceHandler::getVActorTypeByName(PLAYER_VACTOR);
    auto type = Script::getActorTypeByName(PLAYER_TYPE);
    auto list = type ? Script::getActorsOfType(type) : nullptr;
    auto owner = list && !list->items.empty() ? list->items.front() : nullptr;
    auto va = vat && owner ? placeOnCell(owner, vat, *map) : nullptr;
    if (!va) {
        TRACE(CHAR_PROBE_PREFIX + "no placement of " + PLAYER_TYPE + " in map " + MAP + "; no player");
        stage = Stage::Done;
        return;
    }
    // The actor is entered in the shared player state and in the map, while the probe's own player
    // is a weak pointer. The probe therefore does not keep a killed player's actor alive, and a
    // failed lock() tells the other methods that it is gone.
    va->isPlayer = true;
    Player::state().vactor = va;
    map->player = va;
    va->positionUpdate();
    player = va;
    MapDrawStack::updatePlayerPosition(owner, true);
    // These starting values are read after the position update, so watchPlayer() finds no
    // difference at first and reports just what changes later. A sector of -1 stands for being in
    // none.
    lastSector = va->sector ? va->sector->id : -1;
    lastPlayerState = va->getStateName();
    if (const auto& pc = Player::state().charData) lastHp = pc->hp, lastMv = pc->en;
    lastLit = Player::light_equipped();
    TRACE(CHAR_PROBE_PREFIX + "player at " + point(va->gx, va->gy, va->gz) + " in sector " +
          std::to_string(lastSector) + ", state " + lastPlayerState + "; " +
          std::to_string(World::currentWorld() ? World::currentWorld()->mob_registry.size() : 0) + " mobiles, " +
          std::to_string(map->objects.size()) + " objects");
    stage = Stage::Play;
    leg = 0;
    // A leg's time is measured from this step, so the time spent loading does not count against
    // the first wait. Made at step 100, the player settles until step 120.
    legStart = steps;
}

// --- each step ---

// Once per logic step; the loader's work and the draw stack's update go once per drawn frame.
void CharProbe::step() {
    ++steps;
    // Steps are counted from this probe's start in scene 101, not from the arena's. Moving to Done
    // before leaving means that a further step does not enter this branch and ask for the exit
    // again.
    if (stage == Stage::Fallen) {
        if (steps >= (headless ? FALLEN_STEPS_HEADLESS : FALLEN_STEPS_WINDOW)) {
            TRACE(CHAR_PROBE_PREFIX + "step " + std::to_string(steps) + " of scene " + std::to_string(FALLEN_SCENE) +
                  ": the run ends");
            stage = Stage::Done;
            Script::exitGame();
        }
        return;
    }
    // Several draws between two steps still give one frame of work, and steps without a draw in
    // between give none. Lowering the flag first leaves it ready for the next draw.
    if (frameDue) {
        frameDue = false;
        frame();
    }
    // This comes after frame() because the frame that finishes the load also moves the stage to
    // Play; the first play() then runs in that same step. Errors are looked at last, so those
    // raised by either call are traced under the step that caused them.
    if (stage == Stage::Play) play();
    watchErrors();
}

// The stages run Read, Process, Begin, Load, Play, with one piece of work per drawn frame, so long
// loading is spread over many frames. begin() and loadChunk() choose their own next stage, since
// either can end in Done; the two stages before them are advanced here.
void CharProbe::frame() {
    ++frames;
    switch (stage) {
        case Stage::Read:
            readLibraries();
            stage = Stage::Process;
            break;
        case Stage::Process:
            // The start of the processing must happen once, ahead of the first processNextMap().
            // This stage is entered again on later frames, and without the flag each of them would
            // start the processing anew.
            if (!processingStarted) {
                processingStarted = true;
                ResourceHandler::startMapProcessing();
            }
            if (ResourceHandler::processNextMap()) {
                TRACE(CHAR_PROBE_PREFIX + "every map is prepared");
                stage = Stage::Begin;
            }
            break;
        case Stage::Begin: begin(); break;
        case Stage::Load: loadChunk(); break;
        case Stage::Play: MapDrawStack::update(); break;
        default: break;
    }
}

// The order here matters. Keys tapped by the previous step are released before the script can tap
// new ones, which makes a scripted press last one step and lets the same key be pressed again
// later. The watchers run after the world's update, so they compare the state that this step
// produced with the one they noted before.
void CharProbe::play() {
    for (const auto& k : tapped) Script::simulateKeyRelease(k);
    tapped.clear();
    if (headless) runScript();
    // The script may have ended the run in this very step; then neither the keys nor the world are
    // touched again.
    if (stage != Stage::Play) return;
    // Scripted and real presses meet here: both are read through Input, so a key has the same
    // effect in a headless run as in a window.
    keys();
    World::globalUpdate();
    watchPlayer();
    watchMobiles();
    watchTexts();
}

// --- the keys ---

void CharProbe::keys() {
    // The script's "action1" and "action2" are not in this table, so act() does not get them; what
    // they cause comes from the game's own handling of its controls.
    for (const char* k : KEYS)
        if (Input::pressed(k)) act(k);
}

// Matching is exact, so "I" is the inventory and "i" is nothing. A key added to the table above
// also needs a branch here, otherwise its press is dropped without a trace.
void CharProbe::act(const std::string& key) {
    if (key == "1") return swapWeapons();
    if (key == "2") return useItem("Lamp", "use");
    if (key == "3") return useItem("Oil", "use");
    if (key == "4") return useItem("Tonic", "drink");
    if (key == "5") return useItem("Primer", "read");
    if (key == "6") return toggleBuckler();
    if (key == "7") {
        const auto rows = Player::getInventoryDisplayList();
        TRACE(CHAR_PROBE_PREFIX + stepText() +
              "the inventory screen's rows: " + std::to_string(rows.isArray() ? rows.getArray()->size() : 0));
        return;
    }
    if (key == "I") return traceInventory("listed");
    if (key == "S") return saveInventory();
    if (key == "L") return loadInventory();
    if (key == "action3") return openChest();
}

// The sword and the bow take turns in the hand.
void CharProbe::swapWeapons() {
    const auto weapon = Player::firstObjectOfTypeEquipped("weapon");
    // The bow is chosen just when the short sword is in hand. An empty hand or any other weapon
    // leads to the sword, so the first press after losing a weapon always asks for the sword.
    const std::string next = weapon && itemName(*weapon) == "Short Sword" ? "Bow" : "Short Sword";
    const auto item = carried(next);
    const std::string outcome = item ? VObjectAction::objectAction(item, "equip") : std::string("none carried");
    // The hand is read again after the action, so the trace shows what is really held even if the
    // item was not carried or the action was refused.
    const auto now = Player::firstObjectOfTypeEquipped("weapon");
    TRACE(CHAR_PROBE_PREFIX + stepText() + "equip " + next + ": " + outcome + "; in hand " +
          (now ? itemName(*now) : std::string("nothing")));
}

void CharProbe::useItem(const char* name, const char* action) {
    // This is a shared pointer of its own, so the object stays valid through an action that takes
    // it out of the inventory.
    const auto item = carried(name);
    if (!item) {
        TRACE(CHAR_PROBE_PREFIX + stepText() + action + " " + name + ": none carried");
        return;
    }
    const std::string outcome = VObjectAction::objectAction(item, action);
    std::string after;
    if (const auto& pc = Player::state().charData) {
        // The points are read after the action, so the line shows its effect beside the outcome
        // text. Without character data this part is left out and the outcome is still traced.
        after = "; hp " + std::to_string(pc->hp) + ", mv " + std::to_string(pc->en) + ", experience " +
                std::to_string(pc->experience) + ", Jump " + std::to_string(pc->skillLevel("Jump"));
    }
    TRACE(CHAR_PROBE_PREFIX + stepText() + action + " " + name + ": " + outcome + after + ", lantern " +
          (Player::light_equipped() ? "lit" : "out"));
}

void CharProbe::toggleBuckler() {
    const auto item = carried("Buckler");
    if (!item) {
        TRACE(CHAR_PROBE_PREFIX + stepText() + "buckler: none carried");
        return;
    }
    // The object's own flag picks the action, and it has to be read before the action can change
    // it. Pressed twice, the key takes a worn buckler off and puts it on again, and the trace
    // shows shield, armour and block after each.
    const char* action = item->equipped ? "remove" : "equip";
    const std::string outcome = VObjectAction::objectAction(item, action);
    const auto& pc = Player::state().charData;
    TRACE(CHAR_PROBE_PREFIX + stepText() + action + " Buckler: " + outcome + "; shield " +
          (Player::state().shield ? itemName(*Player::state().shield) : std::string("none")) + ", armour " +
          std::to_string(pc ? pc->armor : 0) + ", block " + std::to_string(Player::shieldBlockStrike()));
}

// The chest in reach is opened and emptied into the player's gold and inventory.
void CharProbe::openChest() {
    auto va = player.lock();
    if (!va || !map) return;
    std::shared_ptr<VObject> chest;
    for (const auto& o : map->objects) {
        if (!o || typeOf(*o) != "container") continue;
        // The distance is the straight line on the grid, without height. A chest 20 and 15 grid
        // pixels away lies at 25 and is in reach; one 20 and 20 away lies at about 28.3 and is
        // not. If several are in reach, the last in the map's list is taken, not the nearest.
        if (std::hypot(o->gx - va->gx, o->gy - va->gy) <= CHEST_REACH) chest = o;
    }
    if (!chest) {
        TRACE(CHAR_PROBE_PREFIX + stepText() + "no chest in reach");
        return;
    }
    // The contents are listed before the chest is emptied by takeAllFrom(); read afterwards, the
    // trace could no longer tell what had been inside.
    std::string held;
    for (const auto& o : chest->contents)
        if (o) held += (held.empty() ? "" : ", ") + itemName(*o);
    const std::string outcome = VObjectAction::objectAction(chest, "open");
    VObjectAction::takeAllFrom(chest);
    TRACE(CHAR_PROBE_PREFIX + stepText() + "open the chest (" + (held.empty() ? "empty" : held) + "): " + outcome +
          ", taken; gold " + std::to_string(Player::state().gold));
}

void CharProbe::traceInventory(const std::string& why) const {
    std::string items;
    for (const auto& o : Player::state().inventory)
        if (o) items += (items.empty() ? "" : ", ") + itemName(*o) + (o->equipped ? " (worn)" : "");
    // begin() calls this before play starts, when a step number would say nothing about the game,
    // so the step is put in front during play alone.
    TRACE(CHAR_PROBE_PREFIX + (stage == Stage::Play ? stepText() : std::string()) + "inventory " + why + ": " +
          (items.empty() ? "nothing" : items) + "; gold " + std::to_string(Player::state().gold));
}

void CharProbe::saveInventory() {
    saved = Player::savableInventoryAsList();
    TRACE(CHAR_PROBE_PREFIX + stepText() + "saved " + saved.toString());
}

// What was saved comes back with one entry no definition has: that one is reported, the rest
// restored.
void CharProbe::loadInventory() {
    // A fresh array is filled, so the extra entry does not end up in the saved list and a second
    // load again carries just one unknown name. If nothing was saved yet, the list holds the
    // unknown entry alone.
    auto list = Dynamic::array();
    if (saved.isArray())
        for (const auto& entry : *saved.getArray()) list.getArray()->push_back(entry);
    auto unknown = Dynamic::array();
    unknown.getArray()->push_back(Dynamic(std::string(UNKNOWN_ITEM)));
    unknown.getArray()->push_back(Dynamic(std::string("false")));
    list.getArray()->push_back(unknown);
    TRACE(CHAR_PROBE_PREFIX + stepText() + "loading " + list.toString());
    Player::setInventoryFromList(list);
    const auto& pc = Player::state().charData;
    TRACE(CHAR_PROBE_PREFIX + stepText() + "loaded: " + std::to_string(Player::state().inventory.size()) +
          " objects, shield " + (Player::state().shield ? itemName(*Player::state().shield) : std::string("none")) +
          ", armour " + std::to_string(pc ? pc->armor : 0));
}

// --- watching ---

std::string CharProbe::stepText() const { return "step " + std::to_string(steps) + ": "; }

void CharProbe::watchPlayer() {
    auto va = player.lock();
    const auto& pc = Player::state().charData;
    // Hit points are traced on a change, while a change of move points just updates the noted
    // value, because walking and resting would otherwise fill the log. This part stands ahead of
    // the actor check below so that the blow that kills is still reported.
    if (pc && (pc->hp != lastHp || pc->en != lastMv)) {
        if (pc->hp != lastHp)
            TRACE(CHAR_PROBE_PREFIX + stepText() + Consts::state().CHAR_NAME + "'s hit points " +
                  std::to_string(lastHp) + " -> " + std::to_string(pc->hp));
        lastHp = pc->hp;
        lastMv = pc->en;
    }
    // Killed, the player has no actor; its death hook takes the run on to scene 101.
    if (!va || !Player::state().vactor) return;
    const std::int32_t sector = va->sector ? va->sector->id : -1;
    if (sector != lastSector) {
        TRACE(CHAR_PROBE_PREFIX + stepText() + "sector " + std::to_string(lastSector) + " -> " +
              std::to_string(sector) + " at " + point(va->gx, va->gy, va->gz) + ", lantern " +
              (Player::light_equipped() ? "lit" : "out"));
        // runScript() puts this value into the line of a finished walk. As the script runs earlier
        // in the step than this method, that line names the sector noted at the end of the step
        // before.
        lastSector = sector;
    }
    const bool lit = Player::light_equipped();
    if (lit != lastLit) {
        TRACE(CHAR_PROBE_PREFIX + stepText() + "the lantern is " + (lit ? "lit" : "out"));
        lastLit = lit;
    }
    // Walking and standing take turns all the time; the other states are worth a line.
    const std::string state = va->getStateName();
    if (state != lastPlayerState) {
        // Both the old and the new state must be walking or standing for the change to stay
        // silent. From "idle" to "walk" gives no line, but from "walk" to any third state, or back
        // from it, does. The noted state moves on either way, so the next line names the true
        // predecessor.
        const bool walking = (state == "walk" || state == "idle") && (lastPlayerState == "walk" || lastPlayerState == "idle");
        if (!walking) TRACE(CHAR_PROBE_PREFIX + stepText() + "player " + lastPlayerState + " -> " + state);
        lastPlayerState = state;
    }
}

// Per mobile: its state, its hit points, its leaving the map and the tasks its brain handles (the
// same run of tasks step after step as one line).
void CharProbe::watchMobiles() {
    auto world = World::currentWorld();
    if (!world) return;
    // The registry is copied, so the loops do not depend on the world's own list, and the copied
    // pointers keep the mobiles alive until this method ends.
    const auto mobiles = world->mob_registry;
    for (const auto& m : mobiles) {
        if (!m) continue;
        // The first sight of a mobile adds an entry and traces it in full. Its state and hit
        // points are stored at once, so the comparisons that follow find no change in the same
        // step.
        auto [it, fresh] = seen.try_emplace(m.get());
        Seen& s = it->second;
        const std::string name = nameOf(*m);
        // A mobile can still be registered after its actor is gone. It then has the state "gone",
        // which shows up as an ordinary change of state, ahead of the line for leaving the world.
        const std::string state = m->vactor ? m->vactor->getStateName() : std::string("gone");
        const std::int32_t hp = m->charData ? m->charData->hp : 0;
        if (fresh) {
            s.state = state;
            s.hp = hp;
            TRACE(CHAR_PROBE_PREFIX + stepText() + name + " (" +
                  (m->index ? m->index->AIHandler.value_or("none") : std::string("?")) + ") at " +
                  (m->vactor ? point(m->vactor->gx, m->vactor->gy, m->vactor->gz) : std::string("nowhere")) + ", hp " +
                  std::to_string(hp) + ", " + state);
        }
        if (state != s.state) {
            TRACE(CHAR_PROBE_PREFIX + stepText() + name + " " + s.state + " -> " + state);
            s.state = state;
        }
        if (hp != s.hp) {
            TRACE(CHAR_PROBE_PREFIX + stepText() + name + "'s hit points " + std::to_string(s.hp) + " -> " +
                  std::to_string(hp));
            s.hp = hp;
        }
        const auto& brain = m->brain;
        if (!brain) continue;
        // s.thoughts counts the record's entries already read. A new clearing time or a record
        // shorter than that count means that it was emptied, so reading restarts at its beginning.
        // The time is needed as well: after 5 entries were read, a record cleared and grown to 6
        // again would look by its length as if it had one new entry.
        if (brain->timeLastClear != s.lastClear || brain->thoughtRecord.size() < s.thoughts) {
            s.lastClear = brain->timeLastClear;
            s.thoughts = 0;
        }
        // A step's tasks as one run; the same run step after step is counted, not repeated.
        const auto& names = AIHandler::state().eventNames;
        std::string run;
        // Reading goes on from where the last step stopped, so an entry is taken once per filling
        // of the record. An id past the end of the name table is shown as "?" instead of being
        // looked up.
        for (; s.thoughts < brain->thoughtRecord.size(); ++s.thoughts) {
            const auto id = static_cast<std::size_t>(brain->thoughtRecord[s.thoughts]);
            run += (run.empty() ? "" : ", ") + (id < names.size() ? names[id] : std::string("?"));
        }
        // A "goto" the brain queued (what "playerAt" makes a pawn do), once per task.
        for (const auto& t : brain->queue) {
            if (!t || t->event != "goto" || s.lastGoto.lock() == t) continue;
            s.lastGoto = t;
            TRACE(CHAR_PROBE_PREFIX + stepText() + name + " queues goto " + taskPoint(*t));
        }
        // A camera's "foundPlayer" is its alarm, which shouts "playerAt" to the map.
        if (m->index && m->index->AIHandler == std::string("AICamera") && run.find("foundPlayer") != std::string::npos)
            TRACE(CHAR_PROBE_PREFIX + stepText() + name + "'s alarm shouts \"playerAt\" with the player at " +
                  playerAt());
        if (!run.empty()) {
            // If the same run comes in five passes, the first is traced and the other four raise
            // the count to 4; the next different run then adds that the one before came 5 times. A
            // step without new tasks changes nothing, so it does not break the row.
            if (run == s.lastTask) {
                ++s.repeats;
            } else {
                TRACE(CHAR_PROBE_PREFIX + stepText() + name + " handles " + run +
                      (s.repeats > 0 ? " (the run before came " + std::to_string(s.repeats + 1) + " times)"
                                     : std::string()));
                s.lastTask = run;
                s.repeats = 0;
            }
        }
    }
    // Mobiles seen before but no longer registered are reported here. The entry is kept and marked
    // absent, so the line comes once. The key is just compared as an address and not dereferenced,
    // because the mobile may already be destroyed; state and hit points come from the last values
    // noted.
    for (auto& [key, s] : seen) {
        if (!s.present) continue;
        const bool still = std::any_of(mobiles.begin(), mobiles.end(), [key = key](const auto& m) { return m.get() == key; });
        if (!still) {
            s.present = false;
            TRACE(CHAR_PROBE_PREFIX + stepText() + "a mobile left the world (last " + s.state + ", hp " +
                  std::to_string(s.hp) + ")");
        }
    }
    // Projectiles are followed by their number alone, and a line is written when it differs from
    // the number at the previous look. Without a map the number is 0.
    const std::size_t flying = map ? map->projectiles.size() : 0;
    if (flying != lastProjectiles) {
        TRACE(CHAR_PROBE_PREFIX + stepText() + "projectiles in flight: " + std::to_string(flying));
        lastProjectiles = flying;
    }
}

// The prompt's new lines and the new labels are traced; both lists then take the step the game's
// message handler gives them.
void CharProbe::watchTexts() {
    auto& lines = VPrompt::state().prompt;
    const auto newest = lines.empty() ? nullptr : lines.back();
    if (newest && newest != newestLine) {
        // The search finds the newest line of the last step, and tracing starts behind it. With A
        // and B known and C and D added, C and D are traced. If the known line has meanwhile left
        // the list, everything still in it counts as new.
        auto from = std::find(lines.begin(), lines.end(), newestLine);
        from = from == lines.end() ? lines.begin() : from + 1;
        for (auto l = from; l != lines.end(); ++l)
            if (*l) TRACE(CHAR_PROBE_PREFIX + stepText() + "prompt: " + (*l)->text);
    }
    // The newest line is noted before the prompt takes its step, since that step may change the
    // list.
    newestLine = newest;
    VPrompt::update_prompt();

    auto& labels = VLabel::state().messages;
    // Labels are followed by position, not by identity. The smaller of the two sizes is used so
    // that a list that has become shorter since the last look does not start the loop past its
    // end.
    for (std::size_t i = std::min(labelsSeen, labels.size()); i < labels.size(); ++i)
        if (labels[i])
            TRACE(CHAR_PROBE_PREFIX + stepText() + "label \"" + labels[i]->text + "\" at " + num(labels[i]->sx) + "," +
                  num(labels[i]->sy));
    VLabel::update_messages();
    // The size is taken after the update, which may remove labels. Kept from before it, the count
    // would be too high, and labels added later would be passed over as already seen.
    labelsSeen = labels.size();
}

void CharProbe::watchErrors() {
    const auto& errors = IsoErrors::state().errorStrings;
    // A list shorter than the count was emptied in between, so it is read from its start: with 5
    // seen and 2 now present, both are traced.
    if (errorsSeen > errors.size()) errorsSeen = 0;
    for (; errorsSeen < errors.size(); ++errorsSeen)
        TRACE(CHAR_PROBE_PREFIX + stepText() + "error " + errors[errorsSeen]);
}

// --- drawing ---

void CharProbe::draw(G& g) const {
    auto layer = Script::engine() ? Script::engine()->getLayerByName("UI", false) : nullptr;
    if (!layer) return;
    Script::setDrawingLayer(layer);
    // When the countdown in scene 101 ends the stage becomes Done, but the picture has to stay
    // until the game has really left. The scene number tells this Done from one in the arena,
    // where the labels and the prompt are still drawn.
    if (stage == Stage::Fallen || (stage == Stage::Done && Script::getCurrentScene() == FALLEN_SCENE)) return drawFallen(g);
    g.alpha = 1;
    // The labels stand where the characters were on the scene.
    for (const auto& l : VLabel::state().messages)
        if (l) g.drawString(l->text, l->sx, l->sy);
    // The switch to screen coordinates must come after the labels, which are placed in the scene,
    // and before the prompt, which keeps a fixed place on the screen.
    g.translateToScreen();
    const auto& lines = VPrompt::state().prompt;
    if (!lines.empty() && lines.back()) g.drawString(lines.back()->text, 8, 412);
}

void CharProbe::drawFallen(G& g) const {
    g.translateToScreen();
    g.alpha = 1;
    g.strokeColor = 0xC04040;
    g.strokeSize = 1;
    g.drawRect(120, 160, 240, 96);
    g.drawString("Fallen", 216, 184);
    g.drawString(Consts::state().CHAR_NAME + " lies in the cellar.", 140, 216);
}

// --- the input script ---

// Holds the arrows that walk toward (x, y); true (all released) once within a few pixels.
bool CharProbe::steerTo(double x, double y) {
    auto va = player.lock();
    if (!va) return true;
    const double dx = x - va->gx, dy = y - va->gy;
    // Each axis becomes -1, 0 or 1, with less than 2 grid pixels counting as reached. The two axes
    // are judged separately, so a walk ends once both are near. Without this margin a walker whose
    // step passes over the exact point could turn back and forth around it.
    const int sx = std::abs(dx) < ARRIVED ? 0 : dx > 0 ? 1 : -1;
    const int sy = std::abs(dy) < ARRIVED ? 0 : dy > 0 ? 1 : -1;
    // The arrows of each grid direction: up -x-y, down +x+y, left -x+y, right +x-y.
    static constexpr const char* ARROWS[3][3][2] = {
        {{"up", nullptr}, {"up", "left"}, {"left", nullptr}},
        {{"up", "right"}, {nullptr, nullptr}, {"down", "left"}},
        {{"right", nullptr}, {"down", "right"}, {"down", nullptr}},
    };
    // The signs are shifted by one to index the table. From (40, 100) to (40, 88) they are 0 and
    // -1, which selects row 1, column 0: "up" and "right". Their x parts cancel and both lower y,
    // so the player goes straight along that axis.
    const auto& k = ARROWS[sx + 1][sy + 1];
    if (!k[0]) {
        // The table's centre is the one entry without a first arrow: both axes are reached, and
        // the empty list lets go of what was held.
        holdControls(held, {});
        return true;
    }
    if (k[1]) {
        holdControls(held, {k[0], k[1]});
    } else {
        holdControls(held, {k[0]});
    }
    return false;
}

void CharProbe::runScript() {
    auto va = player.lock();
    // With its actor gone the player cannot be steered, so the script stands still at its current
    // leg. After the jaws have killed the player, the probe of scene 101 brings the run to its
    // end.
    if (!va) return;
    if (leg >= LEG_COUNT) {
        TRACE(CHAR_PROBE_PREFIX + stepText() + "the script is done at " + point(va->gx, va->gy, va->gz) +
              ", the player still alive");
        stage = Stage::Done;
        Script::exitGame();
    }
    const Leg& l = LEGS[leg];
    const int in = steps - legStart;
    // Moves to the next leg and restarts its clock. The callers return right afterwards, so at
    // most one leg is finished per step and the next one begins in the following step.
    auto next = [this] {
        ++leg;
        legStart = steps;
    };
    switch (l.kind) {
        case Do::Wait:
            if (in >= l.steps) next();
            return;
        case Do::Press:
            TRACE(CHAR_PROBE_PREFIX + stepText() + l.what + " (" + l.key + ")");
            // The key is also noted in tapped, from which play() releases it at the start of the
            // next step; otherwise it would stay down for the rest of the run.
            Script::simulateKeyPress(l.key);
            tapped.emplace_back(l.key);
            next();
            return;
        case Do::Face: {
            const auto target = mobileOfKind(l.key);
            // While time is left the arrows are chosen anew each step, so the turn follows a
            // mobile that moves. A target that is missing or has lost its actor ends the leg at
            // once instead of using up its steps.
            if (in < l.steps && target && target->vactor) {
                steerTo(target->vactor->gx, target->vactor->gy);
                return;
            }
            holdControls(held, {});
            TRACE(CHAR_PROBE_PREFIX + stepText() + l.what +
                  (target && target->vactor ? " at " + point(target->vactor->gx, target->vactor->gy, target->vactor->gz)
                                            : std::string(": none on the map")) +
                  ", facing " + std::to_string(va->direction));
            next();
            return;
        }
        case Do::Near: {
            const auto target = mobileOfKind(l.key);
            const double d = target && target->vactor ? std::hypot(target->vactor->gx - va->gx, target->vactor->gy - va->gy)
                                                      : 0;
            // The wait goes on while the mobile is on the map, farther than 16 grid pixels away,
            // and the limit is not reached. At 20 pixels and step 299 of 300 it still waits; at 16
            // pixels, or at step 300, the script moves on. No arrows are held, so it is the mobile
            // that has to close the distance.
            if (target && target->vactor && d > NEAR && in < l.steps) return;
            TRACE(CHAR_PROBE_PREFIX + stepText() + l.what +
                  (target ? ": " + num(d) + " grid pixels away" : std::string(": none on the map")));
            next();
            return;
        }
        case Do::Walk: {
            const bool arrived = steerTo(l.x, l.y);
            if (!arrived && in < l.steps) return;
            // steerTo() lets go of the arrows just on arrival. A walk that ran out of steps still
            // holds them, and without this release the player would go on walking through the legs
            // that follow.
            if (!arrived) holdControls(held, {});
            TRACE(CHAR_PROBE_PREFIX + stepText() + l.what + (arrived ? ", at " : ", stopped short at ") +
                  point(va->gx, va->gy, va->gz) + " in sector " + std::to_string(lastSector));
            next();
            return;
        }
    }
}

}  // namespace scripts::enginetest

using scripts::enginetest::CharProbe;

ORVINT_REGISTER_CLASS(CharProbe, "scripts.enginetest.CharProbe", com::quorbel::behavior::SceneScript) {
    // The arguments are ignored and the constructor gets a null engine; the methods here reach the
    // engine through Script::engine() instead.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<CharProbe>(0, nullptr); });
}
