// Sections: the fixture · start-up and vitals · the inventory and its cards · chests and buttons ·
// the screen · bars and the icon · headless runs · the strongbox in the game's Foyer · the game in a window
// The HUD on its test game (build/testgames/hud, scene 232) in process, the clock stepped by
// hand and the keys pushed into SDL's queue: the game "HudTest" begun, `Initialize` shouted as
// the loading scene does, then the bars, icon and light meter, the tab view and its cards, the
// card view with its buttons, the pause, damage read back by the bar, and the screen's darkening.
#include "../support/AllocCounter.h"
#include "../support/ChildProcess.h"
#include "../support/GoldenPicture.h"
#include "../support/InProcessGame.h"
#include "../support/TempDir.h"
#include "../support/Transcript.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/SoundChannel.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/PGate.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectAction.h"
#include "isometric/world/VObjectData.h"
#include "isometric/world/World.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/display/Graphics.h"
#include "scripts/enginetest/IsoProbeKit.h"
#include "scripts/enginetest/IsoTestMap.h"
#include "scripts/hud/Design_319_319_HUDBehavior.h"
#include "scripts/hud/Design_551_551_CardBehavior.h"
#include "scripts/hud/Design_552_552_CardonClick.h"
#include "scripts/iso/Design_553_553_HoldsLamp.h"
#include "scripts/hud/Design_725_725_VLabelDisplayOld.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace hudgame {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Strings = std::vector<std::string>;

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/hud";

// --- the fixture ---

class HudGame : public testsupport::InProcessGame {
protected:
    HudGame() : InProcessGame(GAME, std::string(ORVINT_TEST_DATA_DIR) + "/hud") {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start(480, 432, 232));
        ResourceHandler::restart();
        for (const auto& library : ResourceHandler::readIndex("orvint.xml")) ResourceHandler::readAssets(library);
        ASSERT_TRUE(OrvintIsometric::beginGame("HudTest"));
        errorsBefore = IsoErrors::state().errorStrings.size();
        Script::shoutToScene("_customEvent_Initialize", Dynamic::array());
        frames(10);
        hud = std::dynamic_pointer_cast<scripts::Design_319_319_HUDBehavior>(behaviour("HUD Behavior"));
        ASSERT_TRUE(hud);
    }
    void TearDown() override {
        const auto& errors = IsoErrors::state().errorStrings;
        EXPECT_EQ(errors.size(), errorsBefore) << "no report of the isometric engine: "
                                               << (errors.empty() ? std::string() : errors.back());
        // The room's nodes and its objects hold each other: let go by hand, as the scene is not
        // cleaned up here.
        if (const auto map = ResourceHandler::getMapData("HudRoom")) {
            for (const auto& o : map->objects) {
                if (o) o->vactor = nullptr;
            }
            scripts::enginetest::IsoTestMap::release(map);
        }
        ResourceHandler::restart();
    }

    std::shared_ptr<platform::core::Object> behaviour(const std::string& name) {
        if (!engine->behaviors) return nullptr;
        const auto it = engine->behaviors->cache.find(name);
        return it != engine->behaviors->cache.end() && it->second ? it->second->script : nullptr;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A key down in one frame and up in the next.
    void press(SDL_Keycode sym, SDL_Scancode code) {
        testsupport::pushKey(true, sym, code);
        frame();
        testsupport::pushKey(false, sym, code);
        frame();
    }
    static Dynamic say(const std::string& message, platform::core::DynamicArray args = {}) {
        return Script::sayToScene("HUD Behavior", message, Dynamic::array(std::move(args)));
    }
    static void game(const char* name, const Dynamic& v) { Script::setGameAttribute(name, v); }
    static com::quorbel::ActorPtr actor(const Dynamic& v) { return v.getObjectAs<com::quorbel::models::Actor>(); }
    // The display names of the cards in a list.
    static Strings names(const Dynamic& list) {
        Strings out;
        if (const auto a = list.getArray()) {
            for (const auto& e : *a) {
                const auto card = actor(e);
                out.push_back(card ? card->getValue("Card Behavior", "_DisplayName").toString() : "-");
            }
        }
        return out;
    }
    static std::vector<double> xs(const Dynamic& list) {
        std::vector<double> out;
        if (const auto a = list.getArray()) {
            for (const auto& e : *a) out.push_back(actor(e) ? actor(e)->getX() : -1);
        }
        return out;
    }

    std::shared_ptr<scripts::Design_319_319_HUDBehavior> hud;
    std::size_t errorsBefore = 0;
    testsupport::TraceRecorder trace;
};

// --- start-up and vitals ---

TEST_F(HudGame, StartUpPlacesTheBarsTheIconAndTheMeter) {
    const auto hp = actor(hud->_HPBar), mv = actor(hud->_MVBar), icon = actor(hud->_A2Icon),
               meter = actor(hud->_LightMeterIcon);
    ASSERT_TRUE(hp && mv && icon && meter);
    EXPECT_EQ(hp->getX(), 3);
    EXPECT_EQ(hp->getY(), 3);
    EXPECT_EQ(mv->getX(), 26);
    EXPECT_EQ(mv->getY(), 18);
    EXPECT_EQ(icon->getX() + icon->getWidth(), 480 - 1) << "a negative x counts from the right edge";
    EXPECT_EQ(icon->getY(), 2);
    EXPECT_EQ(icon->getAnimation(), "Sling") << "the equipped weapon";
    EXPECT_EQ(hp->getAnimation(), "ok");
    EXPECT_EQ(trace.count("InitializeHUD"), 1);
    ASSERT_FALSE(hud->_Messages.getArray()->empty());
    EXPECT_EQ(hud->_MessageData.toString(), "[Hud Room,22]");
}

TEST_F(HudGame, AHitReachesThePlayerAndItsBar) {
    say("_customBlock_hud_dmgplayer", {Dynamic(5)});
    EXPECT_EQ(Script::getGameAttribute("HP").asNumber(), 15);
    ASSERT_TRUE(Player::state().charData);
    EXPECT_EQ(Player::state().charData->hp, 15) << "the character's store moves with the attribute";
    // No isometric actor is the player here, so the facade reads 0 of 0: the bar waits for a
    // real reading instead of storing an undefined one.
    const auto bar = actor(hud->_HPBar);
    EXPECT_EQ(bar->getValue("Bar Behavior", "_Initialized"), Dynamic(false));
    EXPECT_EQ(bar->getValue("Bar Behavior", "_DisplayPct").asNumber(), 0);
    say("_customBlock_hud_dmgplayer", {Dynamic(99999)});
    EXPECT_EQ(Player::state().charData->hp, 0);
}

// --- the inventory and its cards ---

TEST_F(HudGame, TheTabViewRowsEachTabAndShowsOne) {
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(hud->_InventoryShowing);
    EXPECT_TRUE(hud->_MainInventory);
    EXPECT_TRUE(engine->isPaused());
    EXPECT_EQ(names(hud->_IconList).size(), 9u) << "every record; the stones stack into one";
    EXPECT_EQ(names(hud->_VisibleIconList), Strings{"lamp"});
    EXPECT_EQ(hud->_SelectedCardIndex, 0);

    press(SDLK_DOWN, SDL_SCANCODE_DOWN);
    EXPECT_EQ(hud->_InventoryType, "status");
    EXPECT_TRUE(names(hud->_VisibleIconList).empty());
    EXPECT_EQ(hud->_SelectedCardIndex, -1);
    press(SDLK_LEFT, SDL_SCANCODE_LEFT);
    EXPECT_EQ(hud->_SelectedCardIndex, -1) << "left on an empty tab does nothing";

    press(SDLK_DOWN, SDL_SCANCODE_DOWN);
    EXPECT_EQ(names(hud->_VisibleIconList), (Strings{"short sword", "sling", "stone"}));
    EXPECT_EQ(xs(hud->_VisibleIconList), (std::vector<double>{42, 82, 122}));
    EXPECT_EQ(actor((*hud->_VisibleIconList.getArray())[0])->getY(), 19 + 2 * 10);
    EXPECT_EQ(actor(hud->_InventorySelector)->getAnimation(), "weapon");
    // Over the darkening of the world's layer, below the cards.
    EXPECT_EQ(actor(hud->_InventorySelector)->getLayerName(), "UI");
    const auto* frame = actor(hud->_InventorySelector).get();
    const auto* card = actor((*hud->_VisibleIconList.getArray())[0]).get();
    ASSERT_TRUE(frame->getParent());
    EXPECT_LT(frame->getParent()->getChildIndex(frame), frame->getParent()->getChildIndex(card));

    press(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    EXPECT_EQ(hud->_SelectedCardIndex, 1);
    press(SDLK_UP, SDL_SCANCODE_UP);
    press(SDLK_UP, SDL_SCANCODE_UP);
    press(SDLK_UP, SDL_SCANCODE_UP);
    EXPECT_EQ(hud->_InventoryType, "items") << "up from the first tab wraps to the last";

    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(hud->_InventoryShowing);
    EXPECT_FALSE(engine->isPaused());
    EXPECT_TRUE(names(hud->_IconList).size() == 9u);
    for (const auto& e : *hud->_IconList.getArray()) EXPECT_FALSE(actor(e)->isAlive()) << "the cards are recycled";
}

TEST_F(HudGame, EnterOpensTheHighlightedCardWithItsButtons) {
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    press(SDLK_DOWN, SDL_SCANCODE_DOWN);
    press(SDLK_DOWN, SDL_SCANCODE_DOWN);
    frames(2);
    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(hud->_CardSelected) << "the highlighted card opens itself";
    EXPECT_FALSE(hud->_MainInventory);
    const auto card = actor(hud->_Card);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->getValue("Card Behavior", "_ObjectName").toString(), "Short Sword");
    frames(20);
    Strings buttons;
    for (const auto& e : *hud->_IconList.getArray()) buttons.push_back(actor(e)->getAnimation());
    EXPECT_EQ(buttons, (Strings{"back", "equip", "stats"})) << "remove is left out: the sword is not worn";
    EXPECT_EQ(actor((*hud->_IconList.getArray())[0])->getValue("Inventory Button", "_Selected"), Dynamic(true));
    EXPECT_EQ(card->getX(), 1) << "moved into the corner";
    const auto rows = card->getValue("Card Behavior", "_StatsCaptions");
    ASSERT_TRUE(rows.isArray());
    EXPECT_EQ(rows.toString(), "[Damage Mean:]") << "the hidden statistic stays off the page";

    // "back" is the selected button: enter closes the card and the tab view returns on its first tab.
    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_FALSE(hud->_CardSelected);
    EXPECT_TRUE(hud->_InventoryShowing);
    EXPECT_EQ(hud->_InventoryType, "menu");
    EXPECT_TRUE(engine->isPaused());
    press(SDLK_i, SDL_SCANCODE_I);
    EXPECT_FALSE(hud->_InventoryShowing);
    EXPECT_FALSE(engine->isPaused());
}

// The lamp is alone on the first tab: its row offers "light" or "putout" by the lamp in use. The
// game's lamp may not name those actions (no object action knows them), so the definition is
// given them here, as a game of the older form would.
TEST_F(HudGame, ALampCardOffersLightOrPutOutByTheLampInUse) {
    for (const auto& data : ResourceHandler::state().objects) {
        if (data && data->name == "Lamp") data->actions = "light,putout,stats";
    }
    struct Case {
        Dynamic currentLamp;
        Strings buttons;
    };
    const Case cases[] = {{Dynamic(), {"back", "light", "stats"}},
                          {Dynamic("Lamp"), {"back", "putout", "stats"}},
                          {Dynamic("Other Lamp"), {"back", "light", "stats"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currentLamp.toString());
        Script::setGameAttribute("Current Lamp", c.currentLamp);
        press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        frames(2);
        press(SDLK_RETURN, SDL_SCANCODE_RETURN);
        ASSERT_TRUE(hud->_CardSelected);
        frames(20);
        Strings buttons;
        for (const auto& e : *hud->_IconList.getArray()) buttons.push_back(actor(e)->getAnimation());
        EXPECT_EQ(buttons, c.buttons);
        // Escape closes the card, back to the tab view; a second escape closes the screen.
        press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        EXPECT_FALSE(hud->_CardSelected);
        press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        EXPECT_FALSE(hud->_InventoryShowing);
        EXPECT_FALSE(engine->isPaused());
    }
}

// --- chests and buttons ---

// A chest actor of our own carrying "Chest Manager", on the running scene.
struct Chest {
    std::shared_ptr<com::quorbel::models::Actor> actor = std::make_shared<com::quorbel::models::Actor>();
    std::shared_ptr<com::quorbel::behavior::Behavior> behavior;
    explicit Chest(com::quorbel::Engine* engine) {
        actor->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        behavior = std::make_shared<com::quorbel::behavior::Behavior>(
            Dynamic(actor), engine, 1666, "Chest Manager", "scripts.Design_666_666_ChestManager", true, false,
            com::quorbel::behavior::Behavior::Attributes{}, "actor", false);
        actor->behaviors->add(behavior);
        behavior->initScript(true);
    }
    void inspect(const std::string& flag) {
        actor->setValue("Chest Manager", "ChestObject", Dynamic("Tonic"));
        actor->setValue("Chest Manager", "ChestFlag", Dynamic(flag));
        actor->say("Chest Manager", "_customEvent_InspectChest", Dynamic::array());
    }
};

TEST_F(HudGame, AChestShowsItsCardOnlyWithAFlagOfZeroOrOne) {
    Chest chest(engine.get());
    struct Case {
        const char* name;
        std::string flagName;
        Dynamic flag;
        const char* report;  // null: the card shows
    };
    const Case cases[] = {
        {"text 0", "box", Dynamic("0"), nullptr},
        {"text 1", "box", Dynamic("1"), nullptr},
        {"number 1", "box", Dynamic(1), nullptr},
        {"unset", "box", Dynamic(), "Chest flag uninitialized"},
        {"true", "box", Dynamic(true), "Chest flag uninitialized"},
        {"no flag named", "", Dynamic("0"), "No chest flag defined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script::setGameAttribute("box", c.flag);
        const auto before = Script::getLastCreatedActor();
        chest.inspect(c.flagName);
        auto& errors = IsoErrors::state().errorStrings;
        if (c.report) {
            ASSERT_EQ(errors.size(), errorsBefore + 1);
            EXPECT_EQ(errors.back(), std::string("Chest Manager: ") + c.report);
            errorsBefore = errors.size();
            EXPECT_FALSE(hud->_CardSelected);
            EXPECT_EQ(Script::getLastCreatedActor(), before) << "no stray card";
            continue;
        }
        ASSERT_TRUE(hud->_CardSelected);
        EXPECT_TRUE(engine->isPaused());
        frames(20);
        // The definition's card has no object: "back" still closes it, with no report.
        ASSERT_FALSE(hud->_IconList.getArray()->empty());
        EXPECT_EQ(actor((*hud->_IconList.getArray())[0])->getAnimation(), "back");
        press(SDLK_RETURN, SDL_SCANCODE_RETURN);
        EXPECT_FALSE(hud->_CardSelected);
        EXPECT_FALSE(engine->isPaused());
    }
}

// A definition's card (a chest's) has no object: an action on it reports, and the highlight goes
// with the buttons when the card closes.
TEST_F(HudGame, AButtonWithoutAnObjectReportsAndItsHighlightGoesWithIt) {
    Chest chest(engine.get());
    Script::setGameAttribute("box", Dynamic("0"));
    chest.inspect("box");
    ASSERT_TRUE(hud->_CardSelected);
    frames(20);
    Strings buttons;
    for (const auto& e : *hud->_IconList.getArray()) buttons.push_back(actor(e)->getAnimation());
    ASSERT_EQ(buttons, (Strings{"back", "drink", "stats"}));
    const auto highlight = Script::getActorType(1493);
    const auto liveHighlights = [&] {
        int n = 0;
        const auto list = Script::getActorsOfType(highlight);
        for (const auto& a : list->items) n += a->isAlive();
        return n;
    };
    EXPECT_EQ(liveHighlights(), 1);
    const auto back = actor((*hud->_IconList.getArray())[0]);
    back->say("Inventory Button", "_customEvent_Select", Dynamic::array());
    EXPECT_EQ(liveHighlights(), 1) << "a second Select makes no second highlight";
    press(SDLK_DOWN, SDL_SCANCODE_DOWN);
    EXPECT_EQ(hud->_SelectedCardIndex, 1);
    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    auto& errors = IsoErrors::state().errorStrings;
    ASSERT_EQ(errors.size(), errorsBefore + 1);
    EXPECT_EQ(errors.back(), "Inventory Button: _VObjectData is NULL");
    errorsBefore = errors.size();
    EXPECT_TRUE(hud->_CardSelected) << "the report runs no action";
    press(SDLK_DOWN, SDL_SCANCODE_DOWN);
    EXPECT_EQ(liveHighlights(), 1);
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(hud->_CardSelected);
    EXPECT_EQ(liveHighlights(), 0) << "recycled with its button";
}

// A click released over an actor with "Card on Click" opens one card of its type, unless a live
// one stands in group 12; only the release (state 5) counts.
TEST_F(HudGame, ACardOnClickOpensOneCardAtATime) {
    auto clicked = std::make_shared<com::quorbel::models::Actor>();
    clicked->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    auto b = std::make_shared<com::quorbel::behavior::Behavior>(
        Dynamic(clicked), engine.get(), 552, "Card on Click", "scripts.Design_552_552_CardonClick", true, false,
        com::quorbel::behavior::Behavior::Attributes{}, "actor", false);
    clicked->behaviors->add(b);
    b->initScript(true);
    auto click = std::dynamic_pointer_cast<scripts::Design_552_552_CardonClick>(b->script);
    ASSERT_TRUE(click);
    const auto type = Script::getActorTypeByName("HudItemCard");
    click->_CardType = Dynamic(type);
    const auto live = [&] {
        int n = 0;
        const auto list = Script::getActorsOfType(type);
        for (const auto& a : list->items) n += a->isAlive();
        return n;
    };
    for (double state : {1.0, 3.0, 4.0, -1.0}) click->mouseOver(state);
    EXPECT_EQ(live(), 0) << "entering, pressing, holding and leaving open nothing";
    click->mouseOver(5);
    ASSERT_EQ(live(), 1);
    const auto card = Script::getLastCreatedActor();
    EXPECT_EQ(card->getX(), 2);
    EXPECT_EQ(card->getY(), 2);
    click->mouseOver(5);
    EXPECT_EQ(live(), 1) << "one open already";
    Script::recycleActor(card);
    click->mouseOver(5);
    EXPECT_EQ(live(), 1) << "the recycled one does not count";
    b->enabled = false;
    Script::recycleActor(Script::getLastCreatedActor());
    click->mouseOver(5);
    EXPECT_EQ(live(), 0) << "a disabled behaviour ignores clicks";
}

// The restore at "Ready": the inventory rebuilt from "Saved Inventory List" in its order, worn
// where the entry says "true"; a name with no definition is reported (PL01) and costs only
// itself, as the facade's rebuild does (the rest of a saved inventory still comes back); no
// list at all leaves the inventory as it is.
TEST_F(HudGame, ReadyRebuildsTheInventoryFromTheSavedList) {
    auto holder = std::make_shared<com::quorbel::models::Actor>();
    holder->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    auto restore = std::make_shared<com::quorbel::behavior::Behavior>(
        Dynamic(holder), engine.get(), 666, "Player Inventory Manager", "scripts.Design_666_666_PlayerInventoryManager",
        true, false, com::quorbel::behavior::Behavior::Attributes{}, "actor", false);
    holder->behaviors->add(restore);
    restore->initScript(true);
    const auto entry = [](const char* name, const char* worn) { return Dynamic::array({Dynamic(name), Dynamic(worn)}); };
    const auto carried = [] {
        std::string out;
        for (const auto& o : Player::state().inventory) {
            if (o && o->index) out += o->index->name + (o->equipped ? "*" : "") + ";";
        }
        return out;
    };
    struct Case {
        const char* name;
        Dynamic saved;
        std::string inventory;
        bool reported;
    };
    const Case cases[] = {
        {"empty", Dynamic::array(), "", false},
        {"in order, worn by its entry", Dynamic::array({entry("Tonic", "false"), entry("Jerkin", "true"), entry("Lamp", "false")}),
         "Tonic;Jerkin*;Lamp;", false},
        {"an unknown name in the middle", Dynamic::array({entry("Tonic", "false"), entry("Goblet", "false"), entry("Lamp", "false")}),
         "Tonic;Lamp;", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = IsoErrors::state().errorStrings.size();
        game("Saved Inventory List", c.saved);
        holder->say("Player Inventory Manager", "_customEvent_Ready", Dynamic::array());
        EXPECT_EQ(carried(), c.inventory);
        const auto& errors = IsoErrors::state().errorStrings;
        EXPECT_EQ(errors.size(), before + (c.reported ? 1 : 0));
        if (c.reported && !errors.empty()) {
            EXPECT_NE(errors.back().find("PL01"), std::string::npos) << errors.back();
        }
    }
    errorsBefore = IsoErrors::state().errorStrings.size();  // the one report is this test's own
    game("Saved Inventory List", Dynamic("no list"));
    holder->say("Player Inventory Manager", "_customEvent_Ready", Dynamic::array());
    EXPECT_EQ(carried(), "Tonic;Lamp;") << "a value that is no list changes nothing";
}

// --- the screen ---

// The prompt handshake: a trigger writes the line and false each step; the frame after the last
// refresh still has it, the next one clears it and the action queue.
TEST_F(HudGame, APromptLineLastsOneFrameAfterItsLastRefresh) {
    for (int i = 0; i < 3; ++i) {
        hud->_PromptString = "[ Pull the lever ]";
        hud->_ClearPromptString = false;
        frame();
        EXPECT_EQ(hud->_PromptString, "[ Pull the lever ]");
        EXPECT_TRUE(hud->_ClearPromptString) << "the drawing pass arms the clearing";
    }
    say("_customBlock_hud_add_action", {Dynamic("a lever")});
    frame();
    EXPECT_EQ(hud->_PromptString, "") << "no refresh since the last frame";
    EXPECT_TRUE(hud->_ActionTriggerQueue.getArray()->empty());
    EXPECT_FALSE(hud->_ClearPromptString);
}

// Screen pixels of one row band: how many are exactly `colour`.
int countIn(const std::vector<std::uint32_t>& shot, int y0, int y1, std::uint32_t colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 480; ++x) n += (shot[static_cast<std::size_t>(y) * 480 + x] & 0xFFFFFF) == colour;
    return n;
}

// The room name went to the prompt lines: the handler's bar lies along the bottom edge, one line
// of the shadow font high; "(Paused)" is written in the yellow auxiliary font above it, one line
// higher while the bar shows a prompt line, so that the bar does not hide it (a message shows in
// every fight).
TEST_F(HudGame, ThePromptBarAndThePausedLine) {
    const auto shadow = Script::getFont(5150);
    ASSERT_TRUE(shadow);
    const int h = shadow->getHeight();
    ASSERT_GT(h, 0);
    auto shot = screenshot();
    EXPECT_GT(countIn(shot, 432 - h, 432, 0x111E25), 480 * h / 2) << "the bar, under the prompt text";
    EXPECT_EQ(countIn(shot, 0, 432 - h, 0x111E25), 0) << "nothing else in the bar's colour";
    EXPECT_EQ(countIn(shot, 0, 432, 0xFFD040), 0);
    press(SDLK_p, SDL_SCANCODE_P);
    shot = screenshot();
    EXPECT_GT(countIn(shot, 300, 432, 0xFFD040), 0) << "\"(Paused)\" in the auxiliary font";
    EXPECT_GT(countIn(shot, 432 - h, 432, 0x111E25), 0) << "paused without the inventory, the bar stays";
    // All of it is seen, above the bar: as much ink as with no prompt line, none in the bar's rows.
    const int seen = countIn(shot, 0, 432, 0xFFD040);
    EXPECT_EQ(countIn(shot, 432 - h, 432, 0xFFD040), 0);
    VPrompt::clear_prompt();
    frame();
    shot = screenshot();
    EXPECT_EQ(countIn(shot, 432 - h, 432, 0x111E25), 0) << "no bar without a prompt line";
    EXPECT_EQ(seen, countIn(shot, 0, 432, 0xFFD040)) << "\"(Paused)\" whole over a prompt line as without one";
}

// The ink of `colour` in a box of the screen: its left and top edges, or (-1, -1) without any.
std::pair<int, int> inkCorner(const std::vector<std::uint32_t>& shot, int x0, int y0, int x1, int y1,
                              std::uint32_t colour) {
    int left = -1, top = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((shot[static_cast<std::size_t>(y) * 480 + x] & 0xFFFFFF) == colour) {
                if (left < 0 || x < left) left = x;
                if (top < 0) top = y;
            }
    return {left, top};
}

// The handler draws a label over its shadow one pixel up and left; a label of the player's damage
// (type 4) is centred on its x, a plain one (type 0) starts there.
TEST_F(HudGame, LabelsStandOverTheirShadowAndDamageIsCentred) {
    VLabel::send_to_char("Hit", 200, 100, 1000, VLabel::MSG_TYPE_NORMAL);
    VLabel::send_to_char("Hit", 200, 200, 1000, VLabel::MSG_TYPE_PLDAMAGE);
    frames(2);
    const auto shot = screenshot();
    const auto text = inkCorner(shot, 180, 90, 260, 120, 0xFFFFFF);
    const auto shadow = inkCorner(shot, 180, 90, 260, 120, 0x000000);
    ASSERT_GE(text.first, 0);
    EXPECT_EQ(shadow.first, text.first - 1);
    EXPECT_EQ(shadow.second, text.second - 1);
    const auto damage = inkCorner(shot, 150, 190, 260, 220, 0xFFD040);
    const auto aux = Script::getFont(1386);
    ASSERT_TRUE(aux && aux->font);
    const double half = aux->font->getTextWidth("Hit", aux->letterSpacing) / 2.0;
    EXPECT_NEAR(damage.first, text.first - half, 1.0) << "centred on its x";
    EXPECT_EQ(damage.second - 200, text.second - 100) << "at its own y";
}

// The older overlay, attached beside the handler: every prompt line at x 3, stacked up from the
// bottom edge one line of its font apart, the oldest lowest; nothing while paused.
TEST_F(HudGame, TheOlderOverlayStacksEveryPromptLineFromTheBottom) {
    auto b = std::make_shared<com::quorbel::behavior::Behavior>(
        Dynamic(engine), engine.get(), 725, "Old Overlay", "scripts.Design_725_725_VLabelDisplayOld", true, false,
        com::quorbel::behavior::Behavior::Attributes{}, "scene", false);
    engine->behaviors->add(b);
    b->initScript(true);
    auto old = std::dynamic_pointer_cast<scripts::Design_725_725_VLabelDisplayOld>(b->script);
    ASSERT_TRUE(old);
    old->_MessageFont0 = Dynamic(Script::getFont(1385));
    old->init();
    VPrompt::clear_prompt();
    for (int i = 0; i < 3; ++i) VPrompt::send_to_char_gb("Hit");  // one text: the same ink in each line
    frames(2);
    const int h = Script::getFont(1385)->getHeight();
    auto shot = screenshot();
    std::vector<int> tops;
    for (int i = 0; i < 3; ++i) {
        const int bottom = 432 - h * i;
        tops.push_back(inkCorner(shot, 3, bottom - h, 60, bottom, 0xFFFFFF).second);
    }
    ASSERT_GE(tops[0], 0);
    EXPECT_EQ(tops[0] - tops[1], h) << "one line of its font apart";
    EXPECT_EQ(tops[1] - tops[2], h);
    EXPECT_GE(inkCorner(shot, 3, 0, 60, 432, 0xFFFFFF).first, 3) << "at x 3";
    press(SDLK_p, SDL_SCANCODE_P);
    shot = screenshot();
    EXPECT_LT(inkCorner(shot, 3, 432 - 3 * h, 60, 432, 0xFFFFFF).first, 0) << "nothing while paused";
}

TEST_F(HudGame, ThePausedScreenDarkensBehindTheInventoryOnly) {
    press(SDLK_p, SDL_SCANCODE_P);
    EXPECT_TRUE(engine->isPaused());
    auto shot = screenshot();
    EXPECT_NE(shot[300 * 480 + 300] & 0xFFFFFF, 0x111E25u) << "paused without the inventory: no darkening";
    press(SDLK_p, SDL_SCANCODE_P);
    EXPECT_FALSE(engine->isPaused());
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    shot = screenshot();
    EXPECT_EQ(shot[300 * 480 + 300] & 0xFFFFFF, 0x111E25u);
}

// The benchmark's busiest frame (bench/hud.cpp, BM_HudFrame) allocates nothing once warm: an open
// card with a page of 20 rows and a wrapped description, the game running under a prompt line,
// the HUD's and the card's drawing listeners into a surface of their own.
TEST_F(HudGame, TheBusiestDrawingPassAllocatesNothingOnceWarm) {
    auto records = Player::getInventoryDisplayList();
    auto record = (*records.getArray())[0];
    platform::core::DynamicArray stats;
    for (int i = 0; i < 20; ++i) {
        stats.push_back(Dynamic::array({Dynamic("Statistic " + std::to_string(i)), Dynamic(i * 7), Dynamic(false)}));
    }
    (*record.getArray())[8] = Dynamic::array(std::move(stats));
    (*record.getArray())[4] = Dynamic("a plain blade of the lower town, notched and oiled, that has seen more kitchens "
                                      "than battles and fits the hand as a spoon does");
    say("_customBlock_hud_createcard", {record, Dynamic(0), Dynamic(0)});
    const auto cardActor = Script::getLastCreatedActor();
    hud->_Card = Dynamic(cardActor);
    say("_customEvent_ShowCard");
    frames(30);
    ASSERT_TRUE(cardActor);
    const auto card = std::dynamic_pointer_cast<scripts::Design_551_551_CardBehavior>(
        cardActor->behaviors->cache.at("Card Behavior")->script);
    ASSERT_TRUE(card);
    ASSERT_EQ(card->_StatsCaptions.getArray()->size(), 20u);
    engine->unpause();
    platform::display::Graphics surface;
    com::quorbel::graphics::G g;
    g.graphics = &surface;
    // Cleared before each pass, as the engine clears the drawing layer's list each frame.
    const auto pass = [&] {
        surface.clear();
        g.resetFont();
        hud->_PromptString = "[ Pull the lever ]";
        hud->_ClearPromptString = false;
        hud->draw(g);
        card->draw(g);
    };
    for (int i = 0; i < 5; ++i) pass();
    orvint::test::AllocCounter counter;
    for (int i = 0; i < 10; ++i) pass();
    EXPECT_EQ(counter.count(), 0) << "allocations in 10 warm drawing passes";
}

TEST_F(HudGame, SaveCardsKeepsTheCardsOnScreenAndTheCarriedObjects) {
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    say("_customEvent_SaveCards");
    const auto saved = Script::getGameAttribute("Saved Cards");
    ASSERT_TRUE(saved.isArray());
    EXPECT_EQ(saved.getArray()->size(), 9u) << "hidden tabs keep their cards alive";
    EXPECT_EQ((*(*saved.getArray())[0].getArray())[0].toString(), "HudItemCard");
    const auto carried = Script::getGameAttribute("Saved Inventory List");
    ASSERT_TRUE(carried.isArray());
    EXPECT_EQ(carried.getArray()->size(), 11u);
}

// --- bars and the icon ---

// With an isometric player the bars read the character: cover, animation and sliding.
TEST_F(HudGame, BarsCoverTheMissingShareAndSlideTowardIt) {
    // The room loaded into the scene, as the loading scene does, so the player has a map to stand on.
    ResourceHandler::startMapProcessing();
    for (int i = 0; i < 100 && !ResourceHandler::processNextMap(); ++i) {
    }
    ASSERT_TRUE(OrvintIsometric::beginGame("HudTest"));
    ASSERT_TRUE(ResourceHandler::startLoadingSequence(0));
    for (int i = 0; i < 100 && !ResourceHandler::loadNextChunk(); ++i) {
    }
    ASSERT_TRUE(scripts::enginetest::makeIsoPlayer("HudWren", ResourceHandler::getVActorTypeByName("WrenV"), 0, 40,
                                                   40, 0));
    auto& pc = *Player::state().charData;
    const auto hp = actor(hud->_HPBar), mv = actor(hud->_MVBar);
    const auto pct = [](const com::quorbel::ActorPtr& bar, const char* field) {
        return bar->getValue("Bar Behavior", field).asNumber();
    };
    struct Case {
        bool moves;  // the move-point bar, else the hit-point bar
        int value, max;
        const char* animation;
        double target;
    };
    const Case cases[] = {
        {false, 30, 40, "ok", 0.25},  {false, 10, 40, "ok", 0.75}, {false, 9, 40, "low", 0.775},
        {false, 0, 40, "0", 1},       {false, 50, 40, "ok", 0},    {true, 3, 10, "low", 0.7},
        {true, 4, 10, "ok", 0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.max));
        const auto bar = c.moves ? mv : hp;
        (c.moves ? pc.en : pc.hp) = c.value;
        (c.moves ? pc.max_en : pc.max_hp) = c.max;
        bar->say("Bar Behavior", "_customEvent_UpdatePct", Dynamic::array());
        EXPECT_EQ(bar->getAnimation(), c.animation);
        EXPECT_DOUBLE_EQ(pct(bar, "_Pct"), c.target);
    }
    // The first reading was shown at once; later hit-point changes slide 0.02 a frame.
    pc.hp = 40, pc.max_hp = 40;
    hp->say("Bar Behavior", "_customEvent_UpdatePct", Dynamic::array());
    frames(60);
    EXPECT_DOUBLE_EQ(pct(hp, "_DisplayPct"), 0);
    pc.hp = 8;
    hp->say("Bar Behavior", "_customEvent_UpdatePct", Dynamic::array());
    frame();
    EXPECT_NEAR(pct(hp, "_DisplayPct"), 0.02, 1e-9);
    // Rising move points show at once.
    pc.en = 2, pc.max_en = 10;
    mv->say("Bar Behavior", "_customEvent_UpdatePct", Dynamic::array());
    frames(60);
    pc.en = 8;
    mv->say("Bar Behavior", "_customEvent_UpdatePct", Dynamic::array());
    EXPECT_DOUBLE_EQ(pct(mv, "_DisplayPct"), pct(mv, "_Pct"));
    // A hit through the HUD moves the character, so its bar follows it.
    game("HP", Dynamic(40.0));
    game("Max HP", Dynamic(40.0));
    pc.hp = 40;
    say("_customBlock_hud_dmgplayer", {Dynamic(20)});
    EXPECT_EQ(pc.hp, 20);
    EXPECT_DOUBLE_EQ(pct(hp, "_Pct"), 0.5);
    // A lethal blow empties it: it kept showing the half she had while she lay dead.
    say("_customBlock_hud_dmgplayer", {Dynamic(99999)});
    EXPECT_EQ(Script::getGameAttribute("HP").asNumber(), -1);
    EXPECT_DOUBLE_EQ(pct(hp, "_Pct"), 1);
    EXPECT_EQ(hp->getAnimation(), "0");
}

TEST_F(HudGame, TheSlingIconCountsTheStonesWhileTheGameRuns) {
    const auto icon = actor(hud->_A2Icon);
    frames(2);
    EXPECT_EQ(icon->getValue("A2 Icon Behavior", "_n").asNumber(), 3);
    press(SDLK_p, SDL_SCANCODE_P);
    Player::addInventoryByName("Stone");
    frames(2);
    EXPECT_EQ(icon->getValue("A2 Icon Behavior", "_n").asNumber(), 3) << "hidden while paused";
    press(SDLK_p, SDL_SCANCODE_P);
    frames(1);
    EXPECT_EQ(icon->getValue("A2 Icon Behavior", "_n").asNumber(), 4);
}

// --- headless runs ---

// The probe scenes headless under their inputs: the probe begins the game, the HUD starts, the
// tabs and a card are walked, the pause, two hits, a healing, the timer at 301. Scene 230 then
// dies twice (two lives: the scene reloaded with one life left and the room loaded again, then
// scene 9, "Game over") after lab mode's tool cards and a lever; scene 231 inspects the chest,
// clicks its clickable actor (one card opens, the older overlay draws the probe's texts) and
// takes a lethal hit with lives for ever. Each run's trace is its kept transcript.
namespace {

struct ProbeRoad {
    const char* scene;
    const char* lastLine;
};
const ProbeRoad PROBE_ROADS[] = {{"230", "HudProbe: game over, Lives 0"}, {"231", "HudProbe: step 2400: the run ends"}};

std::vector<std::string> probeRun(const std::string& scene, const char* frames) {
    return {e2e::ORVINT, "--headless", "--data-dir", GAME, "--scene", scene, "--seed", "1", "--input",
            std::string(ORVINT_TEST_DATA_DIR) + "/input/hud-" + scene + ".txt", "--frames", frames};
}

}  // namespace

TEST(HudGameRun, TheProbeScenesPlayTheirInputsAndPrintTheirTranscripts) {
    for (const auto& road : PROBE_ROADS) {
        SCOPED_TRACE(road.scene);
        std::string output;
        EXPECT_EQ(e2e::run(probeRun(road.scene, "2600"), output, {"SDL_AUDIODRIVER=dummy"}), 0) << output;
        EXPECT_NE(output.find(road.lastLine), std::string::npos) << output;
        testsupport::expectTranscript(testsupport::maskMemoryFigures(output), std::string(ORVINT_TEST_DATA_DIR) +
                                                                                  "/hud-" + road.scene +
                                                                                  "-transcript.txt");
    }
}

// The probe scenes' views at fixed frames of their inputs, pixel for pixel: the weapon tab with
// the sling highlighted (frame 250), the sling's card with its page and buttons (frame 340), the
// room paused with "(Paused)" (frame 500); in scene 231 also the card its click opened with the
// probe's label and prompt line in the older overlay's fonts (frame 880). ORVINT_WRITE_GOLDENS=1
// keeps the pictures instead.
TEST(HudGameRun, TheViewsLookAsTheirGoldenPictures) {
    struct Case {
        const char* frames;
        const char* view;
        const char* only = nullptr;  // the one scene with this view, or every road
    };
    const Case cases[] = {{"250", "tab-view.png"},
                          {"340", "card-view.png"},
                          {"500", "paused.png"},
                          {"880", "click-card.png", "231"}};
    for (const auto& road : PROBE_ROADS) {
        for (const auto& c : cases) {
            if (c.only && std::string(c.only) != road.scene) continue;
            const std::string name = std::string(road.scene) + "-" + c.view;
            SCOPED_TRACE(name);
            const auto shot = std::filesystem::path(::testing::TempDir()) / ("hud-" + name);
            std::filesystem::remove(shot);
            std::string output;
            auto args = probeRun(road.scene, c.frames);
            args.insert(args.end(), {"--screenshot", shot.string()});
            ASSERT_EQ(e2e::run(args, output, {"SDL_AUDIODRIVER=dummy"}), 0) << output;
            const auto golden = std::filesystem::path(ORVINT_TEST_DATA_DIR) / "hud" / name;
            testsupport::expectGoldenPicture(shot, golden);
        }
    }
}

// --- the strongbox in the game's Foyer ---

// The game itself (build/game) in process: its libraries read as the console reads them, "BEX"
// begun, scene 30 entered and its map loaded, the HUD started.
class HudFoyer : public testsupport::InProcessGame {
protected:
    HudFoyer() : InProcessGame(ORVINT_GAME_DIR, std::string(ORVINT_TEST_DATA_DIR) + "/hud") {}
    void SetUp() override {
        root->scene = 6;
        ASSERT_NO_FATAL_FAILURE(start(480, 432, 6));
        ResourceHandler::restart();
        OrvintEngine::resetErrors();
        for (const auto& library : OrvintEngine::readIndex("orvint.xml")) OrvintEngine::readAssets(library);
        OrvintEngine::startMapProcessing();
        for (int i = 0; i < 20 && !OrvintEngine::processNextMap(); ++i) {
        }
        ASSERT_TRUE(OrvintEngine::beginGame("BEX"));
        Script::switchScene(30);
        for (int i = 0; i < 600 && !trace.has("InitializeHUD"); ++i) frame();
        ASSERT_TRUE(trace.has("InitializeHUD"));
        frames(5);
        hud = engine->behaviors ? std::dynamic_pointer_cast<scripts::Design_319_319_HUDBehavior>(
                                      engine->behaviors->cache["HUD Behavior"]->script)
                                : nullptr;
        ASSERT_TRUE(hud);
    }
    void TearDown() override {
        EXPECT_FALSE(OrvintEngine::errorState());
        if (engine) engine->cleanup();
        for (const char* name : {"Foyer", "Vault"}) {
            if (auto m = ResourceHandler::getMapData(name)) scripts::enginetest::IsoTestMap::release(m);
        }
        ResourceHandler::restart();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void press(SDL_Keycode sym, SDL_Scancode code) {
        testsupport::pushKey(true, sym, code);
        frame();
        testsupport::pushKey(false, sym, code);
        frame();
    }
    // The HUD of the scene now running: a reload makes a new one.
    std::shared_ptr<scripts::Design_319_319_HUDBehavior> current() const {
        const auto it = engine->behaviors->cache.find("HUD Behavior");
        return it == engine->behaviors->cache.end()
                   ? nullptr
                   : std::dynamic_pointer_cast<scripts::Design_319_319_HUDBehavior>(it->second->script);
    }
    // The keys that open a screen.
    struct ScreenKey {
        const char* name;
        SDL_Keycode sym;
        SDL_Scancode code;
    };
    static constexpr ScreenKey screenKeys[] = {{"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
                                               {"inventory", SDLK_i, SDL_SCANCODE_I},
                                               {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN}};
    testsupport::TraceRecorder trace;
    std::shared_ptr<scripts::Design_319_319_HUDBehavior> hud;
};

// The strongbox stands east of the start flag: in reach from the first step, as the world's own
// step finds it (the general game manager's step, by hand here), "[ Strongbox ]" is the near
// line, "enter" opens its card ("back", "open", "stats") with the room paused, and "open" lists
// what it holds, the tonic and the primer.
TEST_F(HudFoyer, TheStrongboxBesideTheStartFlagIsInReachAndEnterOpensItsCard) {
    for (int i = 0; i < 2; ++i) OrvintEngine::worldUpdate();
    EXPECT_EQ(OrvintEngine::nearObjectType(), "chest");
    EXPECT_EQ(OrvintEngine::nearObjectDisplayName(), "Strongbox");
    frame();
    EXPECT_EQ(hud->_msg, "[ Strongbox ]");

    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(hud->_CardSelected) << "the strongbox's card, not the inventory";
    EXPECT_TRUE(engine->isPaused());
    const auto card = hud->_Card.getObjectAs<com::quorbel::models::Actor>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->getValue("Card Behavior", "_ObjectName").toString(), "Strongbox");
    EXPECT_EQ(card->getValue("Card Behavior", "_HasContents"), Dynamic(true));
    frames(20);
    Strings buttons;
    for (const auto& e : *hud->_IconList.getArray()) buttons.push_back(e.getObjectAs<com::quorbel::models::Actor>()->getAnimation());
    EXPECT_EQ(buttons, (Strings{"back", "open", "stats"}));
    {
        // Each button's picture names its action in white letters (below the highlight's rows).
        const auto shot = screenshot();
        for (const auto& e : *hud->_IconList.getArray()) {
            const auto b = e.getObjectAs<com::quorbel::models::Actor>();
            const int x0 = static_cast<int>(b->getScreenX()), y0 = static_cast<int>(b->getScreenY());
            int letters = 0;
            for (int y = y0 + 2; y < y0 + static_cast<int>(b->getHeight()); ++y)
                for (int x = x0; x < x0 + static_cast<int>(b->getWidth()); ++x)
                    letters += (shot[static_cast<std::size_t>(y) * 480 + static_cast<std::size_t>(x)] & 0xFFFFFF) == 0xFFFFFF;
            EXPECT_GT(letters, 20) << b->getAnimation() << " at " << x0 << "," << y0;
        }
    }

    press(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(5);
    EXPECT_FALSE(hud->_CardSelected);
    ASSERT_TRUE(hud->_InventoryShowing);
    EXPECT_FALSE(hud->_MainInventory) << "the list view of what the strongbox holds";
    Strings held;
    for (const auto& e : *hud->_IconList.getArray())
        held.push_back(e.getObjectAs<com::quorbel::models::Actor>()->getValue("Card Behavior", "_ObjectName").toString());
    EXPECT_EQ(held, (Strings{"Tonic", "Primer"}));
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(hud->_InventoryShowing);
    EXPECT_FALSE(engine->isPaused());
}

// While the room is still being built (the loading, then the HUD's start-up 100 ms on) the keys
// that open a screen open none: before, a key pressed as the room appeared opened an inventory
// with no tabs and no cards, or the strongbox's card, and the pause it made held the HUD's
// start-up (its bars, the room's name, the lives line) until the screen was closed.
TEST_F(HudFoyer, NoKeyOpensAScreenBeforeTheHudHasStartedAndEscapeOpensTheInventoryAfter) {
    for (const auto& k : screenKeys) {
        SCOPED_TRACE(k.name);
        trace.lines.clear();
        Script::reloadCurrentScene(nullptr, nullptr);
        frames(2);
        bool opened = false;
        for (int i = 0; i < 600 && !trace.has("InitializeHUD"); ++i) {
            press(k.sym, k.code);
            frames(3);
            const auto h = current();
            if (!trace.has("InitializeHUD") && h && (h->_InventoryShowing || h->_CardSelected)) opened = true;
        }
        ASSERT_TRUE(trace.has("InitializeHUD")) << "the HUD started, the keys pressed all along";
        EXPECT_FALSE(opened) << "a screen opened before the HUD had started";
        EXPECT_FALSE(engine->isPaused());
        hud = current();
        ASSERT_TRUE(hud);
        if (hud->_InventoryShowing || hud->_CardSelected) {
            // A press after the start-up, in the frames the loop ran on: the screen works.
            press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            if (hud->_InventoryShowing) press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        }
        frames(5);
    }
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    frames(5);
    ASSERT_TRUE(hud->_InventoryShowing);
    EXPECT_TRUE(engine->isPaused());
    const auto tabs = hud->_InventoryTypes.getArray();
    EXPECT_TRUE(tabs && !tabs->empty()) << "the inventory's tabs";
    const auto cards = hud->_VisibleIconList.getArray();
    EXPECT_TRUE(cards && !cards->empty()) << "the lamp's card on the first tab";
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(hud->_InventoryShowing);
    EXPECT_FALSE(engine->isPaused());
}

// While the room fades out (a death's reload, the wand's, the way out) or fades in again, the engine
// takes no pause: escape and I opened the inventory then over a room that ran on, and it stood
// through the fade. They open nothing in a fade, nor does an Enter whose press came the step before
// it, whose task finds nothing to act on; once the room stands, escape opens it with the room
// paused, and a screen opened before a fade can still be closed in it.
TEST_F(HudFoyer, NoScreenOpensWhileTheRoomFadesOutOrIn) {
    const auto open = [](const scripts::Design_319_319_HUDBehavior& h) { return h._InventoryShowing || h._CardSelected; };

    Script::reloadCurrentScene(Script::createFadeOut(1, Dynamic(0)), Script::createFadeIn(1, Dynamic(0)));
    frames(2);
    ASSERT_TRUE(engine->isTransitioningOut());
    // The task of an Enter pressed the step before, with nothing in the world queued.
    hud->actionTask();
    EXPECT_FALSE(open(*hud)) << "enter's task in the fade";
    for (const auto& k : screenKeys) {
        SCOPED_TRACE(k.name);
        press(k.sym, k.code);
        frames(2);
        EXPECT_FALSE(open(*hud)) << "a key in the fade-out";
    }
    ASSERT_TRUE(engine->isTransitioningOut()) << "every key was pressed in the fade";
    EXPECT_FALSE(engine->isPaused());

    // The room built again under its fade-in: the keys pressed all along, from the HUD's start-up on.
    trace.lines.clear();
    bool openedInFade = false, startedInFade = false;
    for (int i = 0; i < 900 && (engine->isTransitioning() || !trace.has("InitializeHUD")); ++i) {
        const auto& k = screenKeys[static_cast<std::size_t>(i) % 3];
        press(k.sym, k.code);
        const auto h = current();
        if (h && trace.has("InitializeHUD") && engine->isTransitioning()) {
            startedInFade = true;
            if (open(*h)) openedInFade = true;
        }
    }
    ASSERT_FALSE(engine->isTransitioning());
    ASSERT_TRUE(startedInFade) << "the HUD started while the room still faded in";
    EXPECT_FALSE(openedInFade) << "a screen opened while the room faded in";
    hud = current();
    ASSERT_TRUE(hud);
    if (open(*hud)) {
        press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        if (hud->_InventoryShowing) press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    }
    frames(5);
    ASSERT_FALSE(open(*hud));
    EXPECT_FALSE(engine->isPaused());
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(hud->_InventoryShowing);
    EXPECT_TRUE(engine->isPaused());

    // Open when a fade begins (a lab tool's card leaves the room so): escape still closes it.
    Script::reloadCurrentScene(Script::createFadeOut(1, Dynamic(0)), nullptr);
    frames(2);
    ASSERT_TRUE(engine->isTransitioningOut());
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(hud->_InventoryShowing);
    EXPECT_FALSE(engine->isPaused());
}

// Enter beside the strongbox when it holds nothing, or when its kind is neither "chest" nor
// "switch": no card, no inventory, the room runs on; only the empty chest says "Empty!".
TEST_F(HudFoyer, AnEmptyStrongboxSaysEmptyAndAnotherKindOnlySounds) {
    struct Case {
        const char* name;
        bool empty;
        const char* kind;
        const char* prompt;  // the newest prompt line, "" for none
    };
    const Case cases[] = {{"emptied", true, "chest", "Empty!"}, {"of another kind", false, "crate", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 2; ++i) OrvintEngine::worldUpdate();
        const auto near = Player::state().nearObject;
        ASSERT_TRUE(near && near->index);
        if (c.empty) near->contents.clear();
        near->index->typename_ = c.kind;
        VPrompt::clear_prompt();
        press(SDLK_RETURN, SDL_SCANCODE_RETURN);
        EXPECT_FALSE(hud->_CardSelected);
        EXPECT_FALSE(hud->_InventoryShowing) << "nor the inventory";
        EXPECT_FALSE(engine->isPaused());
        const auto& lines = VPrompt::get_prompt();
        EXPECT_EQ(lines.empty() ? std::string() : lines.back()->text, c.prompt);
    }
}

// A lab tool's card runs its tool when it opens: "Tool LOD" (as lab mode's new game gives it) on
// the first tab after the lamp and the status card; Enter opens it, the level-of-detail test of
// the scene's "Debug Behavior" turns on, and the screen closes with no buttons left.
TEST_F(HudFoyer, OpeningALabToolsCardRunsItsTool) {
    Player::addInventoryByName("Tool LOD");
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(hud->_InventoryShowing);
    press(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    press(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    ASSERT_EQ(hud->_SelectedCardIndex, 2);
    frames(2);
    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(40);
    EXPECT_EQ(Script::getValueForScene("Debug Behavior", "_LODTest"), Dynamic(true));
    EXPECT_FALSE(hud->_InventoryShowing);
    EXPECT_FALSE(hud->_CardSelected);
    EXPECT_FALSE(engine->isPaused());
    const auto queued = hud->_Messages.getArray();
    ASSERT_TRUE(queued && !queued->empty());
    EXPECT_EQ((*(*queued)[0].getArray())[0].toString(), "LOD Test bit is now true");
    std::size_t buttons = 0;
    if (const auto made = Script::getActorsOfType(Script::getActorType(1223))) {
        for (const auto& a : made->items) buttons += a && a->isAlive();
    }
    EXPECT_EQ(buttons, 0u) << "a tool card gets no buttons";
}

// The lever by the hall's west wall: a player standing at it has it as her near object
// (kind "switch", its name the near line); Enter works it, and the gate beside it rises open,
// then comes down shut at the next Enter. From the start flag the strongbox stays the near one.
TEST_F(HudFoyer, TheHallLeverOpensAndClosesTheGateBesideIt) {
    const auto map = MapNode::state().currentMap;
    ASSERT_TRUE(map);
    std::shared_ptr<VObject> lever, gate;
    for (const auto& o : map->objects) {
        if (o && o->index && o->index->name == "Hall Lever") lever = o;
        if (o && o->index && o->index->name == "Hall Gate") gate = o;
    }
    ASSERT_TRUE(lever && gate && lever->vactor && gate->gateControl);
    EXPECT_TRUE(gate->gateControl->closed);
    for (int i = 0; i < 2; ++i) OrvintEngine::worldUpdate();
    EXPECT_EQ(OrvintEngine::nearObjectDisplayName(), "Strongbox") << "at the flag";

    const auto va = Player::state().vactor;
    ASSERT_TRUE(va);
    // Just north of the lever, within its reach (0.6 of the two radii and a pixel).
    va->set_gx(lever->vactor->gx);
    va->set_gy(lever->vactor->gy - 8);
    for (int i = 0; i < 2; ++i) OrvintEngine::worldUpdate();
    ASSERT_EQ(OrvintEngine::nearObjectType(), "switch");
    EXPECT_EQ(OrvintEngine::nearObjectDisplayName(), "Lever");
    frame();
    EXPECT_EQ(hud->_msg, "[ Lever ]");

    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_FALSE(hud->_InventoryShowing) << "a switch is worked, not the inventory opened";
    EXPECT_FALSE(hud->_CardSelected);
    for (int i = 0; i < 150 && !gate->gateControl->opened; ++i) OrvintEngine::worldUpdate();
    EXPECT_TRUE(gate->gateControl->opened) << "the gate rose";
    EXPECT_NEAR(gate->vactor->gz, 32, 1) << "one level up";

    for (int i = 0; i < 2; ++i) OrvintEngine::worldUpdate();
    ASSERT_EQ(OrvintEngine::nearObjectType(), "switch");
    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    for (int i = 0; i < 150 && !gate->gateControl->closed; ++i) OrvintEngine::worldUpdate();
    EXPECT_TRUE(gate->gateControl->closed) << "and came down again";
    EXPECT_NEAR(gate->vactor->gz, 0, 1);
}

// A tonic she drinks heals her own points, which the bar shows; "HP", which the blows read and
// lower, follows them up. It stayed where the last blow left it, so the next blow took the bar
// back below where it stood before the drink: the healing was lost.
TEST_F(HudFoyer, ATonicSheDrinksHealsTheHitPointsTheNextBlowsLower) {
    const auto hit = [](double amount) {
        Script::sayToScene("HUD Behavior", "_customBlock_hud_dmgplayer", Dynamic::array({Dynamic(amount)}));
    };
    const auto hp = [] { return Script::getGameAttribute("HP").asNumber(); };
    ASSERT_EQ(hp(), 20);
    hit(10);
    ASSERT_EQ(hp(), 10);
    frames(30);  // no longer shielded by the blow
    const auto tonic = Player::addInventoryByName("Tonic");
    ASSERT_TRUE(tonic);
    EXPECT_EQ(VObjectAction::objectAction(tonic, "drink"), "OK");
    const auto& pc = Player::state().charData;
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->hp, 15) << "the tonic heals 5";
    EXPECT_EQ(hp(), 15);
    EXPECT_EQ(Player::countInventoryByName("Tonic"), 0) << "drunk, the bottle is gone";
    hit(2);
    EXPECT_EQ(hp(), 13);
    EXPECT_EQ(pc->hp, 13);
    // Dead, she is not healed back to life by a bar's refresh.
    hit(99999);
    Script::sayToScene("HUD Behavior", "_customEvent_UpdateHPBar", Dynamic());
    EXPECT_EQ(hp(), -1);
}

// The weapon icon in the corner shows what she has in hand: the sword once she equips it, and
// the empty ground again once she takes it off on its card ("remove"). Before, the icon was asked
// for the animation of no weapon, which its picture did not have, and so kept the sword.
// The tonic drunk from its card on the elixirs' tab: it heals, the card and the screen close and
// the play goes on, and the bottle is gone. It stayed carried, so its card healed her again at
// every drink.
TEST_F(HudFoyer, ATonicDrunkFromItsCardIsGone) {
    Script::sayToScene("HUD Behavior", "_customBlock_hud_dmgplayer", Dynamic::array({Dynamic(10)}));
    frames(30);
    ASSERT_EQ(Script::getGameAttribute("HP").asNumber(), 10);
    ASSERT_TRUE(Player::addInventoryByName("Tonic"));
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    for (int i = 0; i < 4; ++i) press(SDLK_DOWN, SDL_SCANCODE_DOWN);
    ASSERT_EQ(hud->_InventoryType, "elixir");
    frames(2);
    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(hud->_CardSelected);
    frames(20);
    Strings buttons;
    for (const auto& e : *hud->_IconList.getArray()) {
        buttons.push_back(e.getObjectAs<com::quorbel::models::Actor>()->getAnimation());
    }
    ASSERT_EQ(buttons, (Strings{"back", "drink", "stats"}));
    press(SDLK_DOWN, SDL_SCANCODE_DOWN);
    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(2);
    EXPECT_EQ(Script::getGameAttribute("HP").asNumber(), 15) << "the tonic heals 5";
    EXPECT_EQ(Player::countInventoryByName("Tonic"), 0);
    EXPECT_FALSE(hud->_CardSelected);
    EXPECT_FALSE(hud->_InventoryShowing);
    EXPECT_FALSE(engine->isPaused());
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

TEST_F(HudFoyer, TheWeaponIconIsEmptyAgainOnceTheSwordIsTakenOff) {
    const auto icon = hud->_A2Icon.getObjectAs<com::quorbel::models::Actor>();
    ASSERT_TRUE(icon);
    const auto iconPixels = [&] {
        const auto shot = screenshot();
        std::vector<std::uint32_t> out;
        const int x0 = static_cast<int>(icon->getScreenX()), y0 = static_cast<int>(icon->getScreenY());
        for (int y = y0; y < y0 + static_cast<int>(icon->getHeight()); ++y)
            for (int x = x0; x < x0 + static_cast<int>(icon->getWidth()); ++x)
                out.push_back(shot[static_cast<std::size_t>(y) * 480 + static_cast<std::size_t>(x)]);
        return out;
    };
    frame();
    const auto empty = iconPixels();
    const auto sword = Player::addInventoryByName("Short Sword");
    ASSERT_TRUE(sword);
    EXPECT_EQ(VObjectAction::objectAction(sword, "equip"), "OK");
    frame();
    EXPECT_EQ(icon->getAnimation(), "Short Sword");
    EXPECT_NE(iconPixels(), empty) << "the sword in the corner";
    EXPECT_EQ(VObjectAction::objectAction(sword, "remove"), "OK");
    frame();
    EXPECT_EQ(Player::firstTypeEquipped("weapon"), "");
    EXPECT_EQ(iconPixels(), empty) << "no weapon in hand, the icon as at the start (" << icon->getAnimation() << ")";
    EXPECT_EQ(VObjectAction::objectAction(sword, "equip"), "OK");
    frame();
    EXPECT_EQ(icon->getAnimation(), "Short Sword") << "and the sword again";
}

// Her own points, which the bars and the status card show, and the HUD's, which the blows and
// the strikes read and spend, start alike and stay within her maximum. Her move points started at
// 10 of 10 against the game's 20 of 20, so a swing set them to 18 of 10 and the bar stood full
// through the first five swings.
TEST_F(HudFoyer, HerOwnPointsAndTheHudsAgreeFromTheStart) {
    const auto& pc = Player::state().charData;
    ASSERT_TRUE(pc);
    const auto game = [](const char* name) { return Script::getGameAttribute(name).asNumber(); };
    EXPECT_EQ(pc->hp, game("HP"));
    EXPECT_EQ(pc->max_hp, game("Max HP"));
    EXPECT_EQ(pc->en, game("MV"));
    EXPECT_EQ(pc->max_en, game("Max MV"));
    Script::sayToScene("HUD Behavior", "_customBlock_hud_reducemv", Dynamic::array({Dynamic(2)}));
    EXPECT_LE(pc->en, pc->max_en) << "a swing's cost leaves her within her maximum";
}

// The status card's line says what its two pages show: her points, experience and gold on the
// first, experience and skills on the second. It promised her lives too, which neither shows.
// The title's track, faded out as the game began, plays on silent into the foyer, which has no
// music of its own: Mute Music (N) pressed twice there must not bring the title's tune back.
TEST_F(HudFoyer, MuteMusicTwiceKeepsTheTitlesFadedTuneAway) {
    const auto track = Script::getSoundByName("Title Track");
    ASSERT_TRUE(track);
    Script::loopSoundOnChannel(track, 31);
    Script::fadeOutSoundOnChannel(31, 0.05);
    frames(10);
    auto& music = *engine->channels->items[31];
    ASSERT_TRUE(music.currentSound);
    ASSERT_EQ(music.volume, 0);
    press(SDLK_n, SDL_SCANCODE_N);
    ASSERT_EQ(Script::getGameAttribute("Music Mute"), Dynamic(true));
    press(SDLK_n, SDL_SCANCODE_N);
    EXPECT_EQ(Script::getGameAttribute("Music Mute"), Dynamic(false));
    EXPECT_EQ(music.volume, 0) << "the title's track stays silent";
}

TEST_F(HudFoyer, TheStatusCardsLineNamesOnlyWhatItsPagesShow) {
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(hud->_InventoryShowing);
    press(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    frames(2);
    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(20);
    const auto card = hud->_Card.getObjectAs<com::quorbel::models::Actor>();
    ASSERT_TRUE(card);
    ASSERT_EQ(card->getValue("Card Behavior", "_ObjectName").toString(), "Status");
    const std::string line = card->getValue("Card Behavior", "_Description").toString();
    std::string captions;
    for (const char* page : {"_customEvent_generalstats", "_customEvent_playerskills"}) {
        card->say("Card Behavior", page, Dynamic::array());
        captions += card->getValue("Card Behavior", "_StatsCaptions").toString();
    }
    struct Claim {
        const char* word;     // in the card's line
        const char* caption;  // the row that shows it
    };
    for (const Claim& c : {Claim{"points", "HP:"}, Claim{"experience", "Experience Points"}, Claim{"gold", "AU:"},
                           Claim{"lives", "Lives"}}) {
        if (line.find(c.word) == std::string::npos) continue;
        EXPECT_NE(captions.find(c.caption), std::string::npos) << "\"" << line << "\" names " << c.word << "; rows " << captions;
    }
}

// The light meter follows the lamp the room lights: in the Foyer (lit) it is hidden; in the dark
// Vault the renderer lights the player's lamp ("Holds Lamp") and the meter shows its fuel, full
// at 3000 of 3000; when the lamp goes out the meter hides again.
TEST_F(HudFoyer, TheLightMeterShowsWhileTheLampLightsTheDarkVault) {
    const auto meter = [this] { return hud->_LightMeterIcon.getObjectAs<com::quorbel::models::Actor>(); };
    ASSERT_TRUE(meter());
    EXPECT_FALSE(meter()->drawsImage()) << "the Foyer is lit: no lamp";
    trace.lines.clear();
    World::currentWorld()->changeMap(ResourceHandler::getMapData("Vault"), 40, 9 * 16 + 8, 0);
    for (int i = 0; i < 600 && !trace.has("InitializeHUD"); ++i) frame();
    ASSERT_TRUE(trace.has("InitializeHUD"));
    frames(20);
    hud = std::dynamic_pointer_cast<scripts::Design_319_319_HUDBehavior>(engine->behaviors->cache["HUD Behavior"]->script);
    ASSERT_TRUE(hud && meter());
    EXPECT_EQ(Script::getGameAttribute("Using Lamp"), Dynamic(true)) << "the renderer lit the lamp";
    EXPECT_TRUE(meter()->drawsImage()) << "the dark Vault shows the lamp's meter";
    EXPECT_EQ(meter()->getAnimation(), "10") << "full: 3000 of 3000";
    // A burn tells the HUD: half the fuel left is half the meter.
    const std::string lamp = Script::getGameAttribute("Current Lamp").toString();
    Player::setStatFromInventory(lamp, "Fuel", Dynamic(1600));
    Player::setStatFromInventory(lamp, "Burn Rate", Dynamic(100));
    for (const auto& a : Script::getActorGroup(0)->list) {
        if (a && a->isAlive() && a->hasBehavior("Holds Lamp")) {
            std::dynamic_pointer_cast<scripts::Design_553_553_HoldsLamp>(a->behaviors->cache["Holds Lamp"]->script)->burn();
        }
    }
    frames(2);
    EXPECT_EQ(meter()->getAnimation(), "5") << "1500 of 3000";
    for (const auto& a : Script::getActorGroup(0)->list) {
        if (a && a->isAlive() && a->hasBehavior("Holds Lamp")) a->say("Holds Lamp", "_customEvent_disablelamp", Dynamic());
    }
    frames(2);
    EXPECT_FALSE(meter()->drawsImage()) << "the lamp went out";
}

// The lamp's meter in the dark Vault shows its fuel as a yellow column that falls as the lamp
// burns, and stands clear of the two bars. Its eleven pictures were by turns a dark and a wholly
// yellow square, so a full lamp showed an empty meter and the meter blinked as the fuel fell; and
// it stood over the hit-point bar's left end.
TEST_F(HudFoyer, TheLampsMeterFallsWithItsFuelBesideTheBars) {
    trace.lines.clear();
    World::currentWorld()->changeMap(ResourceHandler::getMapData("Vault"), 40, 9 * 16 + 8, 0);
    for (int i = 0; i < 600 && !trace.has("InitializeHUD"); ++i) frame();
    ASSERT_TRUE(trace.has("InitializeHUD"));
    frames(20);
    hud = std::dynamic_pointer_cast<scripts::Design_319_319_HUDBehavior>(engine->behaviors->cache["HUD Behavior"]->script);
    ASSERT_TRUE(hud);
    const auto meter = hud->_LightMeterIcon.getObjectAs<com::quorbel::models::Actor>();
    ASSERT_TRUE(meter && meter->drawsImage()) << "the dark Vault shows the lamp's meter";
    const int mx = static_cast<int>(meter->getX()), my = static_cast<int>(meter->getY());
    const int mw = static_cast<int>(meter->getWidth()), mh = static_cast<int>(meter->getHeight());
    for (const Dynamic& bar : {hud->_HPBar, hud->_MVBar}) {
        const auto b = bar.getObjectAs<com::quorbel::models::Actor>();
        ASSERT_TRUE(b);
        const bool apart = mx + mw <= b->getX() || b->getX() + b->getWidth() <= mx || my + mh <= b->getY() ||
                           b->getY() + b->getHeight() <= my;
        EXPECT_TRUE(apart) << "the meter at " << mx << ", " << my << " over the bar at " << b->getX() << ", " << b->getY();
    }
    const std::string lamp = Script::getGameAttribute("Current Lamp").toString();
    const double full = Script::asNumber(Player::getStatFromInventory(lamp, "Max Fuel"));
    ASSERT_GT(full, 0);
    int before = mw * mh + 1;
    for (const double share : {1.0, 0.75, 0.5, 0.1}) {
        SCOPED_TRACE(share);
        Player::setStatFromInventory(lamp, "Fuel", Dynamic(share * full));
        Script::sayToScene("HUD Behavior", "_customEvent_UpdateLightIcon", Dynamic());
        frames(60);  // the meter slides to its reading
        const auto shot = screenshot();
        int lit = 0;
        for (int y = my; y < my + mh; ++y)
            for (int x = mx; x < mx + mw; ++x) lit += (shot[static_cast<std::size_t>(y * stage->getStageWidth() + x)] & 0xFFFFFF) == 0xFFD040;
        EXPECT_NEAR(double(lit) / (mw * mh), share, 0.1) << lit << " of " << mw * mh << " pixels lit";
        EXPECT_LT(lit, before) << "less fuel, less lit";
        before = lit;
    }
}

// --- the game in a window ---

// The game (build/game) in a window of our own X server, typed as a person types: `launch` on
// the boot console, Enter on the title's New Game, and in the Foyer, when `enterAtTheStrongbox`,
// Enter beside the strongbox. The game runs in lockstep with the test (each key read by the frame
// it is typed before, the waits counted in frames); the driver's end ends it, and its last frame
// is `shot`.
void driveRoad(bool enterAtTheStrongbox, const std::filesystem::path& shot, std::string& output) {
    e2e::LockstepDrive r;
    ASSERT_TRUE(r.display.ready());
    testsupport::TempDir saves{"orvint-hud-window"};
    std::filesystem::remove(shot);
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", ORVINT_GAME_DIR, "--seed", "1", "--screenshot", shot.string()},
                                {"XDG_DATA_HOME=" + saves.path.string()});
    const auto enter = [&] { return r.xdo({"keydown", "Return"}) && r.frames(1) && r.xdo({"keyup", "Return"}); };
    bool onTheRoad = mapped && r.expect("Type 'help' to list commands.");
    onTheRoad = onTheRoad && r.typeLine("launch") && r.expect("Switching to scene 15");
    // The menu takes keys once the title is up.
    onTheRoad = onTheRoad && r.frames(33) && enter() && r.expect("InitializeHUD");
    onTheRoad = onTheRoad && r.frames(52);
    if (enterAtTheStrongbox) onTheRoad = onTheRoad && enter() && r.frames(65);
    ASSERT_NO_FATAL_FAILURE(r.finishCleanly(mapped, onTheRoad, output));
}

// Pixels of `colour` in the box [x0, x1) x [y0, y1) of the picture.
int countColour(const platform::display::BitmapData& b, int x0, int y0, int x1, int y1, std::uint32_t colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += (b.getPixel32(x, y) & 0xFFFFFF) == colour;
    return n;
}

std::shared_ptr<platform::display::BitmapData> readShot(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return bytes.empty() ? nullptr : platform::display::PngCodec::decode(bytes.data(), bytes.size(), path.string());
}

// Probes of the window's pictures: in the Foyer the two green bars top left, the near line
// "[ Strongbox ]" and the room's name line under it in white; after Enter at the strongbox the
// room darkened to 111E25 under the card (the yellow card in the corner, its page's white text,
// its green buttons).
TEST(HudWindow, TheRoadTypedInTheWindowShowsTheBarsTheNamesAndTheStrongboxCard) {
    // A folder of this run's own: two runs at once do not take each other's pictures.
    testsupport::TempDir shots{"orvint-hud-window-shots"};
    const auto tmp = shots.path;
    {
        SCOPED_TRACE("the Foyer");
        std::string output;
        ASSERT_NO_FATAL_FAILURE(driveRoad(false, tmp / "hud-window-foyer.png", output));
        const auto shot = readShot(tmp / "hud-window-foyer.png");
        ASSERT_TRUE(shot) << output;
        EXPECT_GE(countColour(*shot, 0, 0, 200, 40, 0x40C040), 3000) << "both bars, full";
        EXPECT_GT(countColour(*shot, 150, 414, 330, 422, 0xFFFFFF), 40) << "the near line";
        EXPECT_GT(countColour(*shot, 150, 423, 330, 432, 0xFFFFFF), 40) << "the room's name";
        EXPECT_EQ(countColour(*shot, 250, 250, 350, 350, 0x111E25), 0) << "no darkening while the room runs";
    }
    {
        SCOPED_TRACE("the strongbox's card");
        std::string output;
        ASSERT_NO_FATAL_FAILURE(driveRoad(true, tmp / "hud-window-strongbox.png", output));
        const auto shot = readShot(tmp / "hud-window-strongbox.png");
        ASSERT_TRUE(shot) << output;
        EXPECT_EQ(countColour(*shot, 250, 250, 350, 350, 0x111E25), 100 * 100) << "the paused room, darkened";
        EXPECT_GE(countColour(*shot, 2, 2, 36, 46, 0xF0D060), 34 * 44) << "the card in the corner";
        EXPECT_GT(countColour(*shot, 38, 8, 300, 22, 0xFFFFFF), 200) << "its page's description";
        EXPECT_GT(countColour(*shot, 0, 120, 100, 140, 0x308040), 300) << "its buttons";
    }
}

}  // namespace hudgame
