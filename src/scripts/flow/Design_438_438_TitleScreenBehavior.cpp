#include "scripts/flow/Design_438_438_TitleScreenBehavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/utils/Utils.h"
#include "isometric/OrvintEngine.h"
#include "isometric/character/Player.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/flow/FlowListeners.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "platform/storage/SharedObject.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using flow::bound;
using flow::drawingContext;
using flow::pressedArg;
using TitleScreen = Design_438_438_TitleScreenBehavior;

namespace {

void setAttribute(const char* name, const Dynamic& value) { Script::setGameAttribute(name, value); }

const char* const LAB_TOOLS[] = {"Tool Graph", "Tool LOD", "Tool Export", "Tool Generate", "Tool Reload"};

// The game data's starting values that are the launch's and the developer's, not a game's.
bool keptAcrossGames(const std::string& name) { return name == "Game" || name == "Lab Mode"; }

// A game played before in this run (the game-over screen leads back here) left its lives, time,
// inventory, finds and opened doors in the attributes, which the save would carry into the new
// game: the game definition is begun again and the game data's starting values put back.
void beginAfresh(const std::string& game) {
    if (game.empty() || !OrvintEngine::beginGame(game)) return;
    if (const auto initial = com::quorbel::models::GameModel::get().gameAttributes.getMap()) {
        for (const auto& [name, value] : *initial) {
            if (!keptAcrossGames(name)) Script::setGameAttribute(name, value);
        }
    }
}

}  // namespace

TitleScreen::Design_438_438_TitleScreenBehavior(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {}

void TitleScreen::forwardMessage(const std::string&) {}

void TitleScreen::enterGame() {
    setAttribute("Load Bit", Dynamic(true));
    Script::sayToScene("Jukebox", "_customBlock_jb2_fademusic", Dynamic::array({Dynamic(1.5)}));
    Script::switchSceneIfPresent(LOADING_SCENE, Script::createFadeOut(0.05, Dynamic(0)),
                                 Script::createFadeIn(0.05, Dynamic(0)));
}

void TitleScreen::refuse() { Script::startShakingScreen(0.005, 0.5); }

void TitleScreen::_customEvent_NewGame() {
    const Dynamic game = Script::getGameAttribute("Game");
    const std::string gameName = game.isNull() ? std::string() : game.toString();
    beginAfresh(gameName);
    if (flow::isSet(Script::getGameAttribute("Lab Mode"))) {
        Player::zapInventory();
        for (const char* tool : LAB_TOOLS) Player::addInventoryByName(tool);
    }
    const Dynamic existed = Script::getGameAttribute("Game Exists");
    setAttribute("Current Lamp", Dynamic(""));
    setAttribute("Saved Inventory List", Player::inventoryAsList());
    setAttribute("Saved Cards", Dynamic::array());
    setAttribute("Game Exists", Dynamic(true));
    setAttribute("Start Game", Dynamic(false));
    setAttribute("Entrance X", Dynamic(-1));
    setAttribute("Entrance Y", Dynamic(-1));
    setAttribute("Entrance Z", Dynamic(-1));
    setAttribute("Player State", Dynamic("idle"));
    setAttribute("Player Direction", Dynamic("1"));
    setAttribute("Current Scene", Dynamic(OrvintEngine::getStartMap(gameName)));
    setAttribute("Load Bit", Dynamic(false));
    setAttribute("Current Track", Dynamic("restart"));
    bool done = false;
    Script::saveGame(SLOT, Dynamic::function([&done, existed](DynamicArray& args) {
                         done = true;
                         if (!args.empty() && args[0].asBoolean()) {
                             enterGame();
                         } else {
                             // Nothing was saved: "ContinueGame" must not enter a game that is not
                             // in the slot, neither by the attribute nor by the slot's copy in
                             // memory, which keeps what the failed flush wrote.
                             setAttribute("Game Exists", existed);
                             com::quorbel::utils::Utils::saveToSharedObject(
                                 *platform::storage::SharedObject::getLocal(SLOT), "Game Exists", existed);
                             refuse();
                         }
                         return Dynamic();
                     }));
    if (!done) TRACE("NewGame: the save of \"" + std::string(SLOT) + "\" did not complete; the title stays.");
}

void TitleScreen::_customEvent_ContinueGame() {
    // Refused before anything is touched: with no game in the slot nor in this run, the restore
    // would only empty the inventory that the next "NewGame" saves.
    bool readable = true;
    const Dynamic saved = Script::loadData(SLOT, "Game Exists", Dynamic::function([&readable](DynamicArray& args) {
                                               readable = !args.empty() && args[0].asBoolean();
                                               return Dynamic();
                                           }));
    if (!flow::isSet(saved) && !flow::isSet(Script::getGameAttribute("Game Exists"))) {
        // A shake alone would not tell a damaged save file from none at all.
        if (!readable) showNote(UNREADABLE_NOTE);
        refuse();
        return;
    }
    setAttribute("Saved Inventory List", Dynamic::array());
    Script::loadGame(SLOT);
    const Dynamic inventory = Script::getGameAttribute("Saved Inventory List");
    if (inventory.isArray()) {
        Player::setInventoryFromList(inventory);
    } else {
        TRACE("ContinueGame: the saved \"Saved Inventory List\" is no list; the inventory is kept.");
    }
    setAttribute("Current Track", Dynamic("restart"));
    if (flow::isSet(Script::getGameAttribute("Game Exists"))) {
        enterGame();
    } else {
        refuse();
    }
}

void TitleScreen::showNote(const std::string& text) {
    _note = text;
    const std::uint64_t shown = ++_noteCount;
    auto self = std::static_pointer_cast<TitleScreen>(shared_from_this());
    runLater(NOTE_MS, bound(self, [shown](TitleScreen& me, DynamicArray&) {
                 if (me._noteCount == shown) me._note.clear();
             }));
    if (_noteDrawn) return;
    _noteDrawn = true;
    addWhenDrawingListener(nullptr, bound(self, [](TitleScreen& me, DynamicArray& args) {
                               if (auto* g = drawingContext(args)) me.drawNote(*g);
                           }));
}

// Centred over the footer, under the last button.
void TitleScreen::drawNote(com::quorbel::graphics::G& g) {
    auto b = getWrapper();
    if (_note.empty() || !b || !b->enabled) return;
    g.translateToScreen();
    if (auto font = Script::getFont(NOTE_FONT); font && font != g.font) g.setFont(font);
    if (!g.font) g.resetFont();
    const auto& font = g.font;
    const double scale = com::quorbel::Engine::state().SCALE;
    const double w = font && font->font ? font->font->getTextWidth(_note, font->letterSpacing, 1) : 0;
    const double h = font ? font->getHeight() / scale : 0;
    g.drawString(_note, (Script::getScreenWidth() - w / scale) * 0.5, Script::getScreenHeight() - (h * 2.6 + 2));
}

void TitleScreen::_customEvent_Instructions() {
    Script::switchSceneIfPresent(MANUAL_SCENE, nullptr, Script::createCrossfadeTransition(0.1));
}

void TitleScreen::_customEvent_About() {
    Script::switchSceneIfPresent(ABOUT_SCENE, nullptr, Script::createCrossfadeTransition(0.01));
}

void TitleScreen::_customEvent_Quit() {
    // The console has no jukebox: the title's looping track would play on there for good. It
    // fades with the screen.
    Script::sayToScene("Jukebox", "_customBlock_jb2_fademusic", Dynamic::array({Dynamic(0.05)}));
    Script::switchSceneIfPresent(CONSOLE_SCENE, Script::createFadeOut(0.05, Dynamic(0)),
                                 Script::createFadeIn(0.05, Dynamic(0)));
}

void TitleScreen::_customEvent_Options() {}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_438_438_TitleScreenBehavior, "scripts.Design_438_438_TitleScreenBehavior",
                      com::quorbel::behavior::SceneScript) {
    using B = scripts::Design_438_438_TitleScreenBehavior;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<B>(0, nullptr); });
    c.method("_customEvent_NewGame", &B::_customEvent_NewGame)
        .method("_customEvent_ContinueGame", &B::_customEvent_ContinueGame)
        .method("_customEvent_Instructions", &B::_customEvent_Instructions)
        .method("_customEvent_About", &B::_customEvent_About)
        .method("_customEvent_Quit", &B::_customEvent_Quit)
        .method("_customEvent_Options", &B::_customEvent_Options);
}
