/*
 * Runs the HUD through a test game and traces what it shows. A step listener moves the probe
 * through its stages: start() reads the libraries and begins the game, load() takes the map chunk
 * by chunk and places the player, and watch() then compares the HUD's state with the last traced
 * one at each step. Keys act on the game only in that last stage. A reload after a death is
 * recognised by the game attribute "Load Bit", and the game-over scene bypasses the stages. In a
 * headless run a fixed step count ends the game.
 */
#include "scripts/enginetest/HudProbe.h"
#include "scripts/enginetest/IsoProbeKit.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/actor/VActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <vector>

namespace scripts::enginetest {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

const std::string HUD_PROBE = "HudProbe: ";
// Both limits count the probe's own steps and apply only to headless runs; with a window the game
// goes on until it is closed.
constexpr int HUD_END_STEP = 2400;
constexpr int GAME_OVER_END_STEP = 50;
constexpr std::int32_t ROAD_SCENE = 230;
constexpr std::int32_t GAME_OVER_SCENE = 9;
const char* const LAB_TOOLS[] = {"Tool LOD", "Tool Graph"};
// The lever's offset east of the player's actor: their boxes overlap, so the world step's contact
// finds it, and it is well inside the trigger's reach of 1.5 tiles.
constexpr double LEVER_DX = 4;
constexpr std::int32_t PROBE_SCENE = 231;
// Scene 231's clickable actor, in the world layer under the inventory's darkening, and how long
// the probe's floating label stays.
constexpr double CLICK_X = 232;
constexpr double CLICK_Y = 120;
constexpr std::int32_t INTERFACE_GROUP = 12;
constexpr std::int32_t LABEL_STEPS = 1000;

std::string hudText(const Dynamic& v) { return v.isNull() ? "none" : v.toString(); }

Dynamic hud(const char* field) { return Script::getValueForScene("HUD Behavior", field); }

// Tries the card's display name first, then an inventory button's animation, which tells buttons
// apart, and last the actor's own text. A value that holds no actor gives "none".
std::string nameOf(const Dynamic& v) {
    const auto a = v.getObjectAs<com::quorbel::models::Actor>();
    if (!a) return "none";
    if (a->hasBehavior("Card Behavior")) return a->getValue("Card Behavior", "_DisplayName").toString();
    if (a->hasBehavior("Inventory Button")) return a->getAnimation();
    return a->toString();
}

// A value that is not an array gives "[]", the same as an empty list; two cards A and B give "[A,
// B]".
std::string listNames(const Dynamic& list) {
    std::string out;
    if (const auto a = list.getArray()) {
        for (const auto& e : *a) out += (out.empty() ? "" : ", ") + nameOf(e);
    }
    return "[" + out + "]";
}

}  // namespace

HudProbe::HudProbe(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {}

void HudProbe::init() {
    // The factory passes a null engine, so the running one is asked for here. Without it no
    // listener is added and the probe stays idle.
    if (!Script::engine()) return;
    headless = Script::engine()->root->isHeadless();
    // The listeners hold the probe weakly, so they do not keep it alive; the key listener does
    // nothing once it is gone.
    const std::weak_ptr<HudProbe> weak = std::static_pointer_cast<HudProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, stepListener(weak, &HudProbe::step));
    // Each listener captures its own copy of the name. A call whose first argument is false, or
    // that has no arguments, is dropped.
    for (const char* k : {"1", "2", "3", "4", "L", "C"}) {
        const std::string name = k;
        addKeyStateListener(name, Dynamic::function([weak, name](DynamicArray& args) {
                                if (auto me = weak.lock(); me && !args.empty() && args[0].asBoolean()) me->key(name);
                                return Dynamic();
                            }));
    }
    TRACE(HUD_PROBE + "scene " + std::to_string(Script::getCurrentScene()) + " \"" + Script::getCurrentSceneName() + "\"");
}

// The count rises before anything else, so the first step is 1 and every traced number in this
// step agrees.
void HudProbe::step() {
    ++steps;
    // The game-over scene: its arrival is traced, then the run ends.
    if (Script::getCurrentScene() == GAME_OVER_SCENE) {
        if (steps == 1) TRACE(HUD_PROBE + "game over, Lives " + hudText(Script::getGameAttribute("Lives")));
        if (headless && steps == GAME_OVER_END_STEP) {
            TRACE(HUD_PROBE + "step " + std::to_string(steps) + ": the run ends");
            Script::exitGame();
        }
        return;
    }
    // One stage runs per step: a stage set inside start() or load() takes effect at the next step.
    switch (stage) {
        case Stage::Start: start(); break;
        case Stage::Load: load(); break;
        case Stage::Play: watch(); break;
        case Stage::Done: break;
    }
    // Checked after the stage's work, so the last step's changes are still traced. Equality makes
    // this fire once.
    if (headless && steps == HUD_END_STEP) {
        TRACE(HUD_PROBE + "step " + std::to_string(steps) + ": the run ends");
        Script::exitGame();
    }
}

void HudProbe::start() {
    // Scene 230 reloaded by the death rule: the game goes on, only the room is loaded again.
    if (Script::getCurrentScene() == ROAD_SCENE && Script::getGameAttribute("Load Bit").asBoolean()) {
        // Cleared at once, so that a later start is not taken for a reload unless the flag is set
        // again.
        Script::setGameAttribute("Load Bit", Dynamic(false));
        reloaded = true;
        if (!ResourceHandler::startLoadingSequence(0)) {
            TRACE(HUD_PROBE + "the room did not load again");
            stage = Stage::Done;
            return;
        }
        TRACE(HUD_PROBE + "scene reloaded: HP " + hudText(Script::getGameAttribute("HP")) + ", Lives " +
              hudText(Script::getGameAttribute("Lives")));
        stage = Stage::Load;
        return;
    }
    // The order matters: the libraries' assets are read first, then the maps are processed, and
    // only then is the game begun by its name.
    for (const auto& library : ResourceHandler::readIndex("orvint.xml")) ResourceHandler::readAssets(library);
    ResourceHandler::startMapProcessing();
    // The call in the condition does the work, so the body is empty. The limit of 100 calls keeps
    // this step from hanging if the processing never reports its end.
    for (int i = 0; i < 100 && !ResourceHandler::processNextMap(); ++i) {
    }
    // The loading sequence is started only if the game began; if either fails, the probe stops at
    // Done and just counts its steps.
    if (!OrvintIsometric::beginGame("HudTest") || !ResourceHandler::startLoadingSequence(0)) {
        TRACE(HUD_PROBE + "the game HudTest did not begin");
        stage = Stage::Done;
        return;
    }
    // The road's game has two lives: the first death reloads the scene, the second leads to game over.
    if (Script::getCurrentScene() == ROAD_SCENE) Script::setGameAttribute("Lives", Dynamic(2));
    TRACE(HUD_PROBE + "game HudTest begun: HP " + hudText(Script::getGameAttribute("HP")) + ", Lives " +
          hudText(Script::getGameAttribute("Lives")));
    stage = Stage::Load;
}

// Takes one chunk per step and returns until the loader reports the end; what follows therefore
// runs once for each load.
void HudProbe::load() {
    if (!ResourceHandler::loadNextChunk()) return;
    const bool road = Script::getCurrentScene() == ROAD_SCENE;
    const auto player =
        makeIsoPlayer(road ? "HudRoadWren" : "HudWren", ResourceHandler::getVActorTypeByName("WrenV"), 0, 96, 96, 0);
    TRACE(HUD_PROBE + "room loaded, " + (player ? "the player placed" : "no player") + "; Initialize");
    if (const auto owner = ownerOf(player); road && owner) {
        // Her controller sets up as on a room's entry.
        owner->say("State Manager", "_customEvent_Ready", Dynamic::array());
    }
    // Sent only after the map is in and the player has been requested, and before the healing
    // below, which the HUD carries out.
    Script::shoutToScene("_customEvent_Initialize", Dynamic::array());
    // After a death the loading scene would bring the player back whole; the HUD's healing rule
    // does it here, in both hit-point stores.
    if (reloaded) Script::sayToScene("HUD Behavior", "_customBlock_hud_healplayer", Dynamic::array({Dynamic(99)}));
    // Set last: key() ignores presses until this point, so no key reaches the HUD before its
    // Initialize.
    stage = Stage::Play;
}

void HudProbe::key(const std::string& name) {
    if (stage != Stage::Play) return;
    TRACE(HUD_PROBE + "step " + std::to_string(steps) + ": key " + name);
    // Damage and healing go through the HUD's own blocks and not straight into "HP", so watch()
    // shows what the HUD's rules make of them.
    if (name == "1") Script::sayToScene("HUD Behavior", "_customBlock_hud_dmgplayer", Dynamic::array({Dynamic(3)}));
    if (name == "2") Script::sayToScene("HUD Behavior", "_customBlock_hud_healplayer", Dynamic::array({Dynamic(5)}));
    if (name == "3") Script::sayToScene("HUD Behavior", "_customBlock_hud_dmgplayer", Dynamic::array({Dynamic(99999)}));
    if (name == "4") Script::setGameAttribute("Game Timer", Dynamic(301));
    if (name == "L") {
        // This is the new state, not the old one: from off it becomes true, and only then are
        // missing tool cards added. Switching off takes none away.
        const bool lab = !Script::getGameAttribute("Lab Mode").asBoolean();
        Script::setGameAttribute("Lab Mode", Dynamic(lab));
        // Lab mode's new game gives the tool cards; the probe gives two of them once.
        for (const char* tool : LAB_TOOLS) {
            if (lab && !Player::hasInventoryByName(tool)) Player::addInventoryByName(tool);
        }
        TRACE(HUD_PROBE + "step " + std::to_string(steps) + ": lab mode " + (lab ? "on" : "off"));
    }
    // The chest actor, made at the first inspection: its "Chest Manager" shows the tonic's card
    // under the game's chest flag.
    if (name == "C") {
        // A chest that has died is made anew, while a living one is used again. If the type is not
        // found, only the flag is traced.
        if (!chest || !chest->isAlive()) {
            const auto type = Script::getActorTypeByName("HudChest");
            chest = type ? Script::createRecycledActor(type, 0, 0, Script::FRONT) : nullptr;
        }
        if (chest) chest->say("Chest Manager", "_customEvent_InspectChest", Dynamic::array());
        TRACE(HUD_PROBE + "step " + std::to_string(steps) + ": chest flag " +
              hudText(Script::getGameAttribute("hud-chest")));
    }
}

// watch() calls this at each step until the lever exists, so a return without a player's actor or
// the lever's type simply means another try at the next step.
void HudProbe::placeLever() {
    // Beside the player where the world step has drawn her, in the trigger's reach.
    const auto va = Player::state().vactor;
    const auto owner = va ? va->owner.lock() : nullptr;
    const auto type = Script::getActorTypeByName("HudRoadLever");
    if (!owner || !type) return;
    lever = Script::createActor(type, owner->getX() + LEVER_DX, owner->getY(), Script::FRONT);
    TRACE(HUD_PROBE + "step " + std::to_string(steps) + ": the lever placed beside the player");
}

// Places the clickable once its type and layer are found, then counts the open cards and traces
// only a change in their number.
void HudProbe::watchClicks() {
    if (!clickable) {
        auto* engine = Script::engine();
        const auto type = Script::getActorTypeByName("HudClickable");
        const auto layer = engine ? engine->getLayerById(0) : nullptr;
        if (!type || !layer) return;
        Script::createRecycledActorOnLayer(type, CLICK_X, CLICK_Y, layer);
        // The creating call's result is not used here, so the actor must be fetched before
        // anything else is created.
        clickable = Script::getLastCreatedActor();
        TRACE(HUD_PROBE + "step " + std::to_string(steps) + ": the clickable placed at (" +
              platform::core::numberToString(CLICK_X) + ", " + platform::core::numberToString(CLICK_Y) + ")");
    }
    // The live cards its clicks opened.
    int open = 0;
    const auto card = Script::getActorTypeByName("HudPlayerCard");
    if (const auto group = Script::getActorGroup(INTERFACE_GROUP); group && card) {
        for (const auto& a : group->list) {
            if (a && a->isAlive() && a->getType() == card) ++open;
        }
    }
    // Closing counts as a change too: going from 0 to 1 and back to 0 gives two lines.
    if (open == clickCards) return;
    TRACE(HUD_PROBE + "step " + std::to_string(steps) + ": cards opened by a click: " + std::to_string(open));
    // The first card is greeted by the probe's texts, which the older overlay draws: a floating
    // label of a bonus, which stays put, and a warning prompt line.
    if (clickCards == 0 && open > 0 && !textsSent) {
        // The count returns to 0 when the card closes, so without this flag the next card would be
        // greeted again.
        textsSent = true;
        VLabel::send_to_char("+1 card", 100, 40, LABEL_STEPS, VLabel::MSG_TYPE_BONUS);
        VPrompt::send_to_char_gb("A card opened.", VLabel::MSG_TYPE_WARNING);
    }
    // Updated last, because the greeting above needs the previous count.
    clickCards = open;
}

// Each group of values is made into one text and traced only when it differs from the last, so a
// quiet HUD adds no lines.
void HudProbe::watch() {
    auto* engine = Script::engine();
    if (Script::getCurrentScene() == ROAD_SCENE && !lever) placeLever();
    if (Script::getCurrentScene() == PROBE_SCENE) watchClicks();
    std::string view = "closed";
    // Tested before the inventory, so the card view is reported when both flags are set.
    if (hud("_CardSelected").asBoolean()) {
        view = "card view " + nameOf(hud("_Card")) + ", buttons " + listNames(hud("_IconList")) + ", at " +
               hudText(hud("_SelectedCardIndex"));
    } else if (hud("_InventoryShowing").asBoolean()) {
        view = hud("_MainInventory").asBoolean()
                   ? "tab view \"" + hudText(hud("_InventoryType")) + "\" " + listNames(hud("_VisibleIconList")) +
                         ", at " + hudText(hud("_SelectedCardIndex"))
                   : "list view " + listNames(hud("_IconList"));
    }
    // The suffixes belong to the compared text, so a pause or a change of the renderer's readiness
    // alone gives a new line.
    if (engine && engine->isPaused()) view += " (paused)";
    if (Script::sceneHasBehavior("Isometric Renderer")) {
        view += Script::getValueForScene("Isometric Renderer", "_Ready").asBoolean() ? ", renderer ready"
                                                                                     : ", renderer not ready";
    }
    if (view != lastView) {
        TRACE(HUD_PROBE + "step " + std::to_string(steps) + ": " + view);
        lastView = view;
    }
    if (const std::string state = hudText(Script::getGameAttribute("Player State"));
        Script::getCurrentScene() == ROAD_SCENE && state != lastState) {
        TRACE(HUD_PROBE + "step " + std::to_string(steps) + ": player state " + state);
        lastState = state;
    }
    const auto& pc = Player::state().charData;
    // Sets the game attribute beside the character's own hit points, so a difference between the
    // two stores shows in a single line.
    const std::string vitals = "HP " + hudText(Script::getGameAttribute("HP")) + " (character " +
                               (pc ? std::to_string(pc->hp) : std::string("none")) + "), MV " +
                               hudText(Script::getGameAttribute("MV")) + ", timer " +
                               hudText(Script::getGameAttribute("Game Timer"));
    if (vitals != lastVitals) {
        TRACE(HUD_PROBE + "step " + std::to_string(steps) + ": " + vitals);
        lastVitals = vitals;
    }
    // Scene 230: the lethal hit ends the player's actor; her own "When Killed" says KillPlayer.
    if (Script::getCurrentScene() == ROAD_SCENE && !killed && lever) {
        // The lever was placed from her actor's position, so she has been in the room by now, and
        // a missing owner means she is gone, not that she is still to come. The flag limits the
        // trace to one line.
        const auto va = Player::state().vactor;
        const auto owner = va ? va->owner.lock() : nullptr;
        if (!owner || !owner->isAlive()) {
            killed = true;
            TRACE(HUD_PROBE + "step " + std::to_string(steps) + ": the player's actor is gone");
        }
    }
    const auto messages = hud("_Messages").getArray();
    // Only the number of messages seen is kept, which relies on new ones being put at the front.
    // With 5 messages and 3 seen, the index runs from 1 to 0.
    if (messages && messages->size() > messagesSeen) {
        // Newest first: the ones not seen yet, oldest of them first.
        for (std::size_t i = messages->size() - messagesSeen; i-- > 0;) {
            const auto record = (*messages)[i].getArray();
            TRACE(HUD_PROBE + "step " + std::to_string(steps) + ": message \"" +
                  (record && !record->empty() ? (*record)[0].toString() : std::string()) + "\"");
        }
        messagesSeen = messages->size();
    }
}

void HudProbe::_customEvent_PullLever() {
    TRACE(HUD_PROBE + "step " + std::to_string(steps) + ": the lever's action: PullLever");
}

}  // namespace scripts::enginetest

ORVINT_REGISTER_CLASS(scripts::enginetest::HudProbe, "scripts.enginetest.HudProbe", com::quorbel::behavior::SceneScript) {
    // The arguments are ignored and the engine is left null, which is why init() asks Script for
    // it.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<scripts::enginetest::HudProbe>(0, nullptr); });
    // Makes the event callable by its name; the step and key handlers need no entry, since init()
    // hands them over directly.
    c.method("_customEvent_PullLever", &scripts::enginetest::HudProbe::_customEvent_PullLever);
}
