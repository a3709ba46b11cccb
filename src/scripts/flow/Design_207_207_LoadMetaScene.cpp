// Sections: helpers · construction and init · start-up and restore · the loading steps · starting
// the room · player placement · weapon values · registration
#include "scripts/flow/Design_207_207_LoadMetaScene.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "isometric/OrvintEngine.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace scripts {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using com::quorbel::models::Actor;
using com::quorbel::models::actor::ActorType;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::scriptNumber;

// --- helpers ---

namespace {

Dynamic game(const char* name) { return Script::getGameAttribute(name); }
double gameNumber(const char* name) { return scriptNumber(game(name)); }
bool gameFlag(const char* name) { return game(name).asBoolean(); }
// A missing attribute reads as empty text, and a value that is not a string is converted.
std::string gameText(const char* name) {
    const Dynamic v = game(name);
    return v.isNull() ? std::string() : v.isString() ? v.getString() : v.toString();
}
// A number that is missing, not a number or not finite counts as 0.
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }

// Wraps a function as a callback that holds the behaviour weakly: the callback does not keep it
// alive, and once the behaviour is gone it does nothing. `fn` receives the live object and the
// arguments.
template <class F>
Dynamic bound(const std::shared_ptr<Design_207_207_LoadMetaScene>& self, F fn) {
    std::weak_ptr<Design_207_207_LoadMetaScene> weak = self;
    return Dynamic::function([weak, fn](DynamicArray& args) {
        if (auto me = weak.lock()) fn(*me, args);
        return Dynamic();
    });
}

// The live start flags, in the engine's order, taken before any of them is asked: a flag asked to
// place the player removes itself from that list.
std::vector<com::quorbel::ActorPtr> startFlags() {
    std::vector<com::quorbel::ActorPtr> out;
    auto list = Script::getActorsOfType(Script::getActorType(Design_207_207_LoadMetaScene::START_FLAG_TYPE));
    if (!list) return out;
    for (const auto& a : list->items) {
        // The type's list can still contain actors that are dead or recycled; these must neither
        // be asked for a player nor be counted.
        if (a && !a->dead && !a->recycled) out.push_back(a);
    }
    return out;
}

}  // namespace

// --- construction and init ---

Design_207_207_LoadMetaScene::State& Design_207_207_LoadMetaScene::state() {
    // One state for the whole program, created on first use. It outlives the behaviour objects, so
    // a waiting lives message is not tied to the one that stored it.
    static State s;
    return s;
}

void Design_207_207_LoadMetaScene::resetStatics() { state() = State{}; }

Design_207_207_LoadMetaScene::Design_207_207_LoadMetaScene(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    // Display names on the left, field names on the right. Case matters: "x" and "X" are two
    // different entries, leading to `_x` and `_XVar`.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Rendering Layer", "_RenderingLayer"}, {"Chunk Size", "_ChunkSize"},
        {"cIndex", "_cIndex"},                  {"Loading Complete", "_LoadingComplete"},
        {"p", "_p"},                            {"m", "_m"},
        {"LL", "_LL"},                          {"Timer", "_Timer"},
        {"Mute Temp 1", "_MuteTemp1"},          {"Mute Temp 2", "_MuteTemp2"},
        {"Track Temp", "_TrackTemp"},           {"Lives", "_Lives"},
        {"Restore HP", "_RestoreHP"},           {"Player", "_Player"},
        {"x", "_x"},                            {"y", "_y"},
        {"A", "_A"},                            {"CNT", "_CNT"},
        {"Percent Loaded", "_PercentLoaded"},   {"Bar Width", "_BarWidth"},
        {"X", "_XVar"},                         {"Y", "_YVar"},
        {"Bar Height", "_BarHeight"},           {"Inner X Margin", "_InnerXMargin"},
        {"Inner Y Margin", "_InnerYMargin"},    {"Iso Actors", "_IsoActors"},
        {"Iso Floors", "_IsoFloors"},           {"Iso Walls", "_IsoWalls"},
        {"Load Scene Complete", "_LoadSceneComplete"},
        {"Loading Message", "_LoadingMessage"}, {"dIndex", "_dIndex"},
        {"Tiles Width", "_TilesWidth"},         {"Tiles Height", "_TilesHeight"},
        {"Tiles Depth", "_TilesDepth"},         {"Level Maps", "_LevelMaps"},
        {"Graph Name", "_GraphName"},           {"Graph Stage", "_GraphStage"},
        {"l", "_l"},                            {"d", "_d"},
        {"r", "_r"},                            {"c", "_c"},
        {"Image Actors", "_ImageActors"},       {"Sight Map Complete", "_SightMapComplete"},
        {"siIndex", "_siIndex"},                {"Chunk Size 2", "_ChunkSize2"},
        {"Main Font", "_MainFont"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
    _Player = Dynamic(Script::getActorType(DEFAULT_PLAYER_TYPE));
}

// Sets up the progress actor and the callbacks. The drawing listener is registered at once, but
// drawFrame() does nothing while `_ChunkSize` is 0 or loading counts as complete; startUp(), which
// runs later, sets both.
void Design_207_207_LoadMetaScene::init() {
    OrvintEngine::jukebox_enableClock();
    _cIndex = 0;
    if (auto* e = Script::engine()) {
        Script::createRecycledActorOnLayer(Script::getActorType(PROGRESS_TYPE), 0, 0, e->getLayerByName("LL", true));
        // Has to follow the creation directly, since it asks for whichever actor was created last.
        _LL = Dynamic(Script::getLastCreatedActor());
    }
    auto self = std::static_pointer_cast<Design_207_207_LoadMetaScene>(shared_from_this());
    runLater(10, bound(self, [](Design_207_207_LoadMetaScene& me, DynamicArray&) { me.startUp(); }));
    addWhenDrawingListener(nullptr, bound(self, [](Design_207_207_LoadMetaScene& me, DynamicArray& args) {
                               // A missing argument or one that is not a G becomes null.
                               // drawFrame() then skips the drawing but goes on loading.
                               me.drawFrame(args.empty() ? nullptr : dynamic_cast<G*>(args[0].getObject().get()));
                           }));
}

void Design_207_207_LoadMetaScene::forwardMessage(const std::string&) {}

// The way out when the room cannot start. The behaviour is disabled even if the console scene is
// not present.
void Design_207_207_LoadMetaScene::backToConsole() {
    Script::switchSceneIfPresent(CONSOLE_SCENE, Script::createFadeOut(0.05, Dynamic(0xFF0000)),
                                 Script::createFadeIn(0.05, Dynamic(0xFF0000)));
    disableThisBehavior();
}

// --- start-up and restore ---

void Design_207_207_LoadMetaScene::startUp() {
    // With the flag set, the room starts from the saved game. The values that must survive the
    // load are copied into fields first, and restored() writes them back over what the save
    // brought.
    if (gameFlag("Load Bit")) {
        // Has to be noted before the load, which can replace "HP". A value of -3 asks for full
        // health afterwards; 0 does not.
        _RestoreHP = gameNumber("HP") < 0;
        // Cleared so that the next room start does not load the save again.
        Script::setGameAttribute("Load Bit", Dynamic(false));
        _Timer = gameNumber("Game Timer");
        _MuteTemp1 = gameFlag("SFX Mute");
        _MuteTemp2 = gameFlag("Music Mute");
        _TrackTemp = gameText("Current Track");
        _Lives = gameNumber("Lives");
        auto self = std::static_pointer_cast<Design_207_207_LoadMetaScene>(shared_from_this());
        // restored() is called back by loadGame, so the fields it reads have to be filled before
        // this line.
        Script::loadGame("mySave", bound(self, [](Design_207_207_LoadMetaScene& me, DynamicArray&) { me.restored(); }));
    }
    if (OrvintEngine::startLoadingSequence(platform::core::truncTo<std::int32_t>(_RenderingLayer))) {
        _LoadingComplete = false;
        // At least 1, because drawFrame() takes 0 to mean that loading has not begun and otherwise
        // divides by this number.
        _ChunkSize = std::max<std::int32_t>(1, OrvintEngine::chunksToLoad());
        _cIndex = OrvintEngine::chunksLoaded();
    } else {
        TRACE("did not startLoadingSequence");
        backToConsole();
    }
}

void Design_207_207_LoadMetaScene::restored() {
    const Dynamic saved = game("Saved Inventory List");
    if (saved.isArray()) {
        Player::setInventoryFromList(saved);
    } else {
        // An edited slot may hold anything here: the inventory stays as it was.
        TRACE("Load Meta Scene: \"Saved Inventory List\" is not a list; the inventory is left as it is");
    }
    // From here the session's own settings replace the saved ones: mutes, track, timer and lives
    // carry on from before the load.
    Script::setGameAttribute("SFX Mute", Dynamic(_MuteTemp1));
    Script::setGameAttribute("Music Mute", Dynamic(_MuteTemp2));
    Script::setGameAttribute("Current Track", Dynamic(_TrackTemp));
    Script::setGameAttribute("Game Timer", Dynamic(_Timer));
    Script::setGameAttribute("Lives", Dynamic(_Lives));
    // "Max HP" is read after the load, so it is the saved game's maximum. The character's hit
    // points below are read from "HP" and therefore have to come after this.
    if (_RestoreHP) Script::setGameAttribute("HP", Dynamic(gameNumber("Max HP")));
    // The HUD's bars read the player character's hit and move points, which the death left at 0.
    if (const auto& pc = Player::state().charData) {
        pc->hp = std::max(0, platform::core::truncTo<std::int32_t>(gameNumber("HP")));
        // "MV" may be above the character's own maximum (a game may begin it higher than hers).
        pc->en = std::clamp(platform::core::truncTo<std::int32_t>(gameNumber("MV")), CharacterData::MIN_EN,
                            std::max(CharacterData::MIN_EN, pc->max_en));
    }
    static const std::pair<double, const char*> LIVES[] = {
        {5, "You have five chances. Get ready."}, {4, "You have four chances remaining."},
        {3, "You have three chances remaining."}, {2, "You have two chances remaining."},
        {1, "This is your final chance."},
    };
    const double lives = gameNumber("Lives");
    auto& pending = state().livesText;
    // Emptied first, so a text left from an earlier restore is not shown when the number of lives
    // has none of its own, as with 0 or 6.
    pending.clear();
    for (const auto& [n, text] : LIVES) {
        if (lives == n) {
            pending = text;
            break;
        }
    }
    // A timer that is not a number would fail a plain comparison; taken as 0 it counts as low and
    // the sound is played.
    if (finiteOrZero(gameNumber("Game Timer")) < 3600) {
        Script::sayToScene("Jukebox", "_customBlock_jb2_playsfx",
                           Dynamic::array(DynamicArray{Dynamic(Script::getSound(LOW_TIMER_SOUND))}));
    }
}

// Says the waiting text once. It is taken out of the shared state before it is sent, so a second
// call finds nothing to say.
void Design_207_207_LoadMetaScene::sayLivesText() {
    auto& pending = state().livesText;
    if (pending.empty()) return;
    const std::string text = std::move(pending);
    pending.clear();
    Script::sayToScene("HUD Behavior", "_customBlock_hud_setmessage", Dynamic::array(DynamicArray{Dynamic(text)}));
}

// --- the loading steps ---

void Design_207_207_LoadMetaScene::drawFrame(G* g) {
    // Loads one chunk per drawn frame, so the name and the progress actor are refreshed between
    // chunks. It stays idle before startUp(), after completion and while the behaviour is
    // disabled.
    if (!wrapperEnabled() || _LoadingComplete || _ChunkSize == 0) return;
    _LoadingComplete = OrvintEngine::loadNextChunk();
    _cIndex = OrvintEngine::chunksLoaded();
    if (_LoadingComplete) {
        // The room's start ran at the first completion. Run again after a sight-map rebuild it
        // would place a second player, or, with the start flag gone, report "Player not found."
        // and halt the game the developer was looking at.
        if (!roomStarted) Script::shoutToScene("_customEvent_Initialize", Dynamic());
        roomStarted = true;
        if (!state().livesText.empty()) {
            auto self = std::static_pointer_cast<Design_207_207_LoadMetaScene>(shared_from_this());
            // The text stays in the shared state until the delay is over; sayLivesText() removes
            // it.
            runLater(LIVES_MESSAGE_DELAY,
                     bound(self, [](Design_207_207_LoadMetaScene& me, DynamicArray&) { me.sayLivesText(); }));
        }
        // In Lab Mode the behaviour stays enabled, because a later sight-map rebuild needs
        // drawFrame() to go on loading.
        if (!gameFlag("Lab Mode")) {
            TRACE("Exit Load Meta Scene");
            disableThisBehavior();
        }
        if (auto ll = _LL.getObjectAs<Actor>()) Script::recycleActor(ll);
        return;
    }
    const auto font = Script::getFont(NAME_FONT);
    _m = OrvintEngine::getMapDisplayName();
    if (g) {
        g->translateToScreen();
        g->setFont(font);
        const double scale = Engine::state().SCALE;
        const double width = font && font->font ? font->font->getTextWidth(_m, font->letterSpacing, 1) : 0;
        const double height = font ? font->getHeight() : 0;
        // Centres the name. The font measures in scaled pixels, so its sizes are divided by the
        // scale first: a text 200 wide at scale 2 on a screen of 480 starts at (480 - 100) * 0.5 =
        // 190. Its lower edge stays 2 pixels above the bottom.
        g->drawString(_m, (Script::getScreenWidth() - width / scale) * 0.5,
                      Script::getScreenHeight() - (height / scale + 2));
    }
    // Progress in tenths, rounded to the nearest and held at 10: 7 of 20 chunks give 3.5, shown as
    // step 4. The step is also the name of the progress actor's animation.
    const double t = _cIndex / _ChunkSize * 10;
    _p = platform::core::truncTo<std::int32_t>(t > 10 ? 10 : std::floor(t + 0.5));
    if (auto ll = _LL.getObjectAs<Actor>()) ll->setAnimation(std::to_string(platform::core::truncTo<std::int32_t>(_p)));
}

// --- starting the room ---

void Design_207_207_LoadMetaScene::_customEvent_Initialize() {
    // Shouted by drawFrame() at the first completion. It passes the start on to the scene's
    // behaviours in this order; the last two events are also handled by this class.
    TRACE("Load Meta Scene.Initialize");
    Script::shoutToScene("_customEvent_EnableVelocity", Dynamic());
    Script::shoutToScene("_customEvent_PlacePlayer", Dynamic());
    Script::shoutToScene("_customEvent_InitVariables", Dynamic());
}

// Clearing `_LoadingComplete` makes drawFrame() load chunks again from the next frame on.
// `roomStarted` is left set, so finishing this time does not start the room anew.
void Design_207_207_LoadMetaScene::_customEvent_RegenerateSightMap() {
    TRACE("RegenerateSightMap");
    OrvintEngine::forceRegenerate();
    _SightMapComplete = false;
    _siIndex = 0;
    _LoadingComplete = false;
}

// --- player placement ---

void Design_207_207_LoadMetaScene::_customEvent_PlacePlayer() {
    TRACE("Load Meta Scene.PlacePlayer");
    // On a reload the position comes from the engine and not from a start flag. The flags are told
    // to discard themselves, and none is asked to place a player.
    if (OrvintEngine::reloadPlayer()) {
        for (const auto& flag : startFlags()) flag->shout("_customEvent_Discard", Dynamic());
        _x = OrvintEngine::reloadPlayerX();
        _y = OrvintEngine::reloadPlayerY();
        if (auto* e = Script::engine()) {
            auto type = _Player.getObjectAs<ActorType>();
            // The field can be changed from outside, so a value that is not an actor type falls
            // back to the default one.
            if (!type) type = Script::getActorType(DEFAULT_PLAYER_TYPE);
            Script::createRecycledActorOnLayer(type, _x, _y, e->getLayerById(0, true));
        }
        auto a = Script::getLastCreatedActor();
        _A = Dynamic(a);
        OrvintEngine::playerRebirth(a);
        return;
    }
    _CNT = 0;
    for (const auto& flag : startFlags()) {
        TRACE("Found Player Flag " + flag->toString());
        flag->shout("_customEvent_PlacePlayer", Dynamic());
        // Counts the flags that were asked, not the players that appeared. With two flags in the
        // room both are asked; with none the error below is raised.
        _CNT += 1;
    }
    if (_CNT == 0) {
        OrvintEngine::userError("LD00", "Player not found.");
        backToConsole();
    }
}

// --- weapon values ---

void Design_207_207_LoadMetaScene::_customEvent_InitVariables() {
    Script::setGameAttribute("Weapon Equipped", Dynamic(Player::typeIsEquipped("weapon")));
    // Reads back the attribute just set. With no weapon the name is emptied and the listed figures
    // go to 0, so nothing of an earlier weapon remains in them.
    if (!gameFlag("Weapon Equipped")) {
        Script::setGameAttribute("Wielded Name", Dynamic(std::string()));
        for (const char* name : {"Armor", "Stun Boost", "Wielded Mean", "Wielded STD", "Wielded DMG vs Armor",
                                 "Move Points Required"}) {
            Script::setGameAttribute(name, Dynamic(0.0));
        }
        return;
    }
    Script::setGameAttribute("Wielded Name", Dynamic(std::string() + Player::firstTypeEquipped("weapon")));
    // Game attribute on the left, the statistic's name in the inventory on the right; the two
    // often differ, as "Stun Boost" and "Stunning Factor" do.
    static const std::pair<const char*, const char*> FIGURES[] = {
        {"Wielded Mean", "Damage Mean"},       {"Wielded STD", "Damage STD"},
        {"Wielded DMG vs Armor", "Damage vs Armor"}, {"Stun Boost", "Stunning Factor"},
        {"Attack Time", "Attack Time"},        {"Move Points Required", "Move Points"},
    };
    for (const auto& [attribute, statistic] : FIGURES) {
        // "Wielded Name" was set just above, so the lookup uses the same name that other readers
        // of the attribute see.
        const std::string weapon = gameText("Wielded Name");
        Script::setGameAttribute(attribute, Dynamic(scriptNumber(Player::getStatFromInventory(weapon, statistic))));
    }
}

}  // namespace scripts

// --- registration ---

using scripts::Design_207_207_LoadMetaScene;

ORVINT_STATIC_STATE(Design_207_207_LoadMetaScene, "scripts.Design_207_207_LoadMetaScene");

ORVINT_REGISTER_CLASS(Design_207_207_LoadMetaScene, "scripts.Design_207_207_LoadMetaScene",
                      com::quorbel::behavior::SceneScript) {
    using L = Design_207_207_LoadMetaScene;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<L>(0, nullptr); });
    // These strings are the ones the constructor's NAMES table points to, so the two lists change
    // together. The methods at the end are registered under the exact names used when the events
    // are shouted.
    c.field("_RenderingLayer", &L::_RenderingLayer)
        .field("_ChunkSize", &L::_ChunkSize)
        .field("_cIndex", &L::_cIndex)
        .field("_LoadingComplete", &L::_LoadingComplete)
        .field("_p", &L::_p)
        .field("_m", &L::_m)
        .field("_LL", &L::_LL)
        .field("_Timer", &L::_Timer)
        .field("_MuteTemp1", &L::_MuteTemp1)
        .field("_MuteTemp2", &L::_MuteTemp2)
        .field("_TrackTemp", &L::_TrackTemp)
        .field("_Lives", &L::_Lives)
        .field("_RestoreHP", &L::_RestoreHP)
        .field("_Player", &L::_Player)
        .field("_x", &L::_x)
        .field("_y", &L::_y)
        .field("_A", &L::_A)
        .field("_CNT", &L::_CNT)
        .field("_PercentLoaded", &L::_PercentLoaded)
        .field("_BarWidth", &L::_BarWidth)
        .field("_XVar", &L::_XVar)
        .field("_YVar", &L::_YVar)
        .field("_BarHeight", &L::_BarHeight)
        .field("_InnerXMargin", &L::_InnerXMargin)
        .field("_InnerYMargin", &L::_InnerYMargin)
        .field("_IsoActors", &L::_IsoActors)
        .field("_IsoFloors", &L::_IsoFloors)
        .field("_IsoWalls", &L::_IsoWalls)
        .field("_LoadSceneComplete", &L::_LoadSceneComplete)
        .field("_LoadingMessage", &L::_LoadingMessage)
        .field("_dIndex", &L::_dIndex)
        .field("_TilesWidth", &L::_TilesWidth)
        .field("_TilesHeight", &L::_TilesHeight)
        .field("_TilesDepth", &L::_TilesDepth)
        .field("_LevelMaps", &L::_LevelMaps)
        .field("_GraphName", &L::_GraphName)
        .field("_GraphStage", &L::_GraphStage)
        .field("_l", &L::_l)
        .field("_d", &L::_d)
        .field("_r", &L::_r)
        .field("_c", &L::_c)
        .field("_ImageActors", &L::_ImageActors)
        .field("_SightMapComplete", &L::_SightMapComplete)
        .field("_siIndex", &L::_siIndex)
        .field("_ChunkSize2", &L::_ChunkSize2)
        .field("_MainFont", &L::_MainFont)
        .method("_customEvent_Initialize", &L::_customEvent_Initialize)
        .method("_customEvent_PlacePlayer", &L::_customEvent_PlacePlayer)
        .method("_customEvent_InitVariables", &L::_customEvent_InitVariables)
        .method("_customEvent_RegenerateSightMap", &L::_customEvent_RegenerateSightMap);
}
