// Sections: attributes · messages · damage, healing, move points · the one-second timer · keys ·
// the debug overlay's commands, as the tool cards send them · start-up and the inventory without cards
// "HUD Behavior" on a bare engine, said everything by name as the scripts do: the message queue,
// damage, healing, move points and lives, the one-second timer, the "pause", "escape", "enter" and
// arrow keys, the action queue, the start-up's tabs and the inventory events that need no cards.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/graphics/transitions/Transition.h"
#include "com/quorbel/models/GameModel.h"
#include "isometric/OrvintEngine.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/models/Sound.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Random.h"
#include "isometric/ui/VPrompt.h"
#include "scripts/hud/Design_319_319_HUDBehavior.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace hudtest {

// The stand-in "Jukebox": counts the effects asked for (by sound, null as -1) and the track checks.
class JukeboxRecorder : public com::quorbel::behavior::SceneScript {
public:
    // Keyed by sound ID. Requests without a usable sound share the key -1, so they are still
    // counted.
    std::map<int, int> effects;
    int tracks = 0;
};

// The stand-in "Debug Behavior" for the tool cards: each command it is told, with whether the
// inventory screen was still open then.
class DebugRecorder : public com::quorbel::behavior::SceneScript {
public:
    // Each entry pairs the command with the state of the inventory at that moment, which lets a
    // test see whether the command came before the screen closed.
    std::vector<std::pair<std::string, bool>> told;
    void note(const char* command) {
        // Reads the flag by name through the scene, so a scene with a "HUD Behavior" must be set
        // up before a command arrives.
        told.emplace_back(command, com::quorbel::behavior::Script::getValueForScene("HUD Behavior", "_InventoryShowing").getBool());
    }
};

}  // namespace hudtest

// Registers the class under the name that a test hands to a Behavior, which is how initScript can
// create this recorder in place of the real script.
ORVINT_REGISTER_CLASS(hudtest::DebugRecorder, "tests.hud.DebugRecorder", com::quorbel::behavior::SceneScript) {
    using R = hudtest::DebugRecorder;
    for (const char* command : {"ToggleLOD", "ToggleViewSGraph", "exportSightMap", "RegenerateSightMap"}) {
        // The lambda outlives the loop, but it copies a pointer to a string literal, which stays
        // valid for the whole run.
        c.rawMethod(std::string("_customEvent_") + command, [command](R& r, platform::core::DynamicArray&) {
            r.note(command);
            return platform::core::Dynamic();
        });
    }
}

ORVINT_REGISTER_CLASS(hudtest::JukeboxRecorder, "tests.hud.JukeboxRecorder", com::quorbel::behavior::SceneScript) {
    using R = hudtest::JukeboxRecorder;
    c.rawMethod("_customBlock_jb2_playsfx", [](R& r, platform::core::DynamicArray& a) {
        // An empty argument list and an argument that is no sound both end as null, so a call
        // without game data is recorded and does not fail.
        const auto sound = a.empty() ? nullptr : a[0].getObjectAs<com::quorbel::models::Sound>();
        ++r.effects[sound ? sound->ID : -1];
        return platform::core::Dynamic();
    });
    c.rawMethod("_customEvent_KetmurTrack", [](R& r, platform::core::DynamicArray&) {
        ++r.tracks;
        return platform::core::Dynamic();
    });
}

namespace hudtest {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::BehaviorManager;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using HUD = scripts::Design_319_319_HUDBehavior;
using Strings = std::vector<std::string>;

class HudBehavior : public ::testing::Test {
protected:
    // Tests also call this themselves to get a fresh HUD halfway through. It replaces the game
    // model, the behavior manager and the script, but the engine and the trace recorder stay, so
    // anything a test set on those is still there.
    void SetUp() override {
        com::quorbel::models::GameModel::makeEmpty();
        bare.engine->behaviors = std::make_shared<BehaviorManager>();
        auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 319, "HUD Behavior",
                                            "scripts.Design_319_319_HUDBehavior", true, false, Behavior::Attributes{},
                                            "scene", false);
        // The behavior must be in the engine's manager under this name, since messages are
        // addressed to "HUD Behavior" by name.
        bare.engine->behaviors->add(b);
        b->initScript(true);
        hud = std::dynamic_pointer_cast<HUD>(b->script);
        ASSERT_TRUE(hud);
        hud->init();
        behavior = b;
    }

    // Goes through the scene by name, the way other scripts do, so the event's registration is
    // tested along with its code. The arguments travel as one array.
    static Dynamic say(const std::string& message, DynamicArray args = {}) {
        return Script::sayToScene("HUD Behavior", message, Dynamic::array(std::move(args)));
    }
    static void game(const char* name, const Dynamic& value) { Script::setGameAttribute(name, value); }
    static Dynamic game(const char* name) { return Script::getGameAttribute(name); }
    // Steps in slices of 10 ms, so delayed work fires at its own time. A remainder is dropped:
    // ms(15) makes one step and ms(5) none.
    void ms(int n) {
        for (int i = 0; i < n / 10; ++i) bare.engine->update(10);
    }
    // The HUD's start-up, as a room's loading ends: the keys open its screens from then on.
    void startUp() {
        say("_customEvent_Initialize");
        // Start-up leaves part of its work to later steps; these ten let it finish before a test
        // presses a key.
        ms(100);
    }
    void press(const std::string& control) {
        // Sends a full stroke, pressed and then released, straight to the listeners of this
        // control. The engine does not step in between, so whatever the HUD puts off to its update
        // needs an ms call afterwards.
        const Dynamic list = bare.engine->whenKeyPressedListeners.get(control);
        com::quorbel::Engine::invokeListeners3(list, Dynamic(true), Dynamic(false));
        com::quorbel::Engine::invokeListeners3(list, Dynamic(false), Dynamic(true));
    }
    // The queue's texts, newest first.
    Strings messages() const {
        // The text is the first element of each queued record. A queue that is not an array gives
        // an empty list.
        Strings out;
        if (const auto list = hud->_Messages.getArray()) {
            for (const auto& r : *list) out.push_back((*r.getArray())[0].toString());
        }
        return out;
    }

    testsupport::BareEngine bare;
    std::shared_ptr<HUD> hud;
    std::shared_ptr<Behavior> behavior;
    testsupport::TraceRecorder trace;
};

// --- attributes ---

TEST_F(HudBehavior, DisplayNamesMapToTheirFieldsAndInitSetsItsLists) {
    const std::pair<const char*, const char*> names[] = {
        {"Room Name", "RoomName"},       {"Cards in Row", "_CardsinRow"},   {"Enter Temp", "_EnterTemp"},
        {"HP Bar X", "_HPBarX"},         {"A2 Icon X", "_A2IconX"},         {"UI Layer Name", "_UILayerName"},
        {"Visible Icon List", "_VisibleIconList"}, {"A2 Icon Object Type", "_A2IconObjectType"},
    };
    for (const auto& [display, field] : names) {
        SCOPED_TRACE(display);
        EXPECT_EQ(hud->toInternalName(display), field);
        // Both names must reach the same value, so a script may use the display name or the field
        // name.
        EXPECT_EQ(Script::getValueForScene("HUD Behavior", display), Script::getValueForScene("HUD Behavior", field));
    }
    EXPECT_EQ(Script::getValueForScene("HUD Behavior", "HP Bar X"), Dynamic(3.0));
    EXPECT_EQ(Script::getValueForScene("HUD Behavior", "A2 Icon X"), Dynamic(-1.0));
    EXPECT_EQ(hud->_UILayerName, "UI");
    EXPECT_EQ(hud->_A2IconObjectType, "weapon");
    for (const Dynamic* list : {&hud->_Inventory, &hud->_ActionTriggerQueue, &hud->_Messages, &hud->_InventoryTypes,
                                &hud->_VisibleIconList}) {
        // Asserted before the next line dereferences the array.
        ASSERT_TRUE(list->isArray());
        EXPECT_TRUE(list->getArray()->empty());
    }
}

// --- messages ---

TEST_F(HudBehavior, MessagesQueueNewestFirstAndEachAlsoReachesThePromptLines) {
    // The prompt lines are static and outlive a test, so lines from earlier tests are cleared
    // first.
    VPrompt::clear_prompt();
    for (const char* text : {"a", "b", "c"}) say("_customBlock_hud_setmessage", {Dynamic(text)});
    EXPECT_EQ(messages(), (Strings{"c", "b", "a"}));
    // Holds the most recently shown message, with its text first. A message that is skipped must
    // leave it alone, which the check after msg2 relies on.
    EXPECT_EQ(hud->_MessageData.toString(), "[c,22]");
    ASSERT_FALSE(OrvintEngine::getPrompt().empty());
    // The two stores run in opposite directions: the HUD puts the newest text at the front, the
    // prompt at the back.
    EXPECT_EQ(OrvintEngine::getPrompt().back()->text, "c") << "the newest line is the last";

    // Two blocks, two rules: setmessage queues a text again, msg2 first looks for an exact match
    // anywhere in the queue. "b" is found although it is not the newest entry.
    say("_customBlock_hud_setmessage", {Dynamic("a")});
    EXPECT_EQ(messages().size(), 4u) << "the plain block queues a repeat";
    say("_customBlock_hud_msg2", {Dynamic("b")});
    EXPECT_EQ(messages().size(), 4u) << "msg2 skips a text already queued";
    EXPECT_EQ(hud->_MessageData.toString(), "[a,22]") << "unchanged by the skip";
    say("_customBlock_hud_msg2", {Dynamic("B")});
    EXPECT_EQ(messages().front(), "B") << "case counts";
    say("_customBlock_hud_setmessage", {});
    EXPECT_EQ(messages().front(), "") << "no argument is the empty text";
}

// A headless run shows the player nothing but the trace: each message the HUD shows is one trace
// line of its text, said when it is shown, never again while it stays on screen.
TEST_F(HudBehavior, EachShownMessageIsOneTraceLineOfItsText) {
    // Both orders run oldest first here, unlike the HUD's queue, since the trace is written in the
    // order of the calls.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> said;  // block, text
        Strings traced;
    };
    const Case cases[] = {
        {"a message", {{"setmessage", "You hit the Crawler for 4."}}, {"You hit the Crawler for 4."}},
        {"repeated by the plain block: shown again", {{"setmessage", "a"}, {"setmessage", "a"}}, {"a", "a"}},
        {"repeated by msg2 while queued: not shown", {{"setmessage", "a"}, {"msg2", "a"}}, {"a"}},
        {"msg2 with a new text", {{"msg2", "a"}, {"msg2", "A"}}, {"a", "A"}},
        {"empty: nothing to read", {{"setmessage", ""}, {"msg2", ""}}, {}},
        {"one while another shows", {{"setmessage", "first"}, {"setmessage", "second"}}, {"first", "second"}},
        {"a line break stays on one line", {{"setmessage", "two\nlines"}}, {"two lines"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the message queue. Without it the "a" queued by one case would make msg2 skip
        // the "a" of a later one.
        hud->init();
        trace.lines.clear();
        for (const auto& [block, text] : c.said) say(std::string("_customBlock_hud_") + block, {Dynamic(text)});
        // Ten updates with the text still on screen: a trace written while drawing would repeat
        // the line here.
        ms(100);
        EXPECT_EQ(trace.lines, c.traced) << "stepping with the message on screen says nothing more";
    }
}

// --- damage, healing, move points ---

struct HitCase {
    const char* name;
    // No value stands for an attribute that was never set, which is not the same input as 0 even
    // if both turn out lethal.
    std::optional<double> hp;
    double maxHp;
    bool shield;
    double amount;
    // A case with NaN here must have a starting HP, because the check then dereferences it to
    // compare.
    double hpAfter;  // NaN: unchanged
    double mvAfter;
    // The damage after the shield and rounding. It is recorded even when the hit is too small to
    // count, as with 0.5.
    double rdmg;
    Strings queued;  // newest first
};

// An ordinary hit stops at HP 0: 5 against 3 leaves 0, not -2, and brings the weak message. A
// lethal one sets HP to -1 and MV to 0 and queues nothing.
TEST_F(HudBehavior, HitsFollowTheShieldHardHitAndLethalRules) {
    const double same = std::nan("");
    // With a shield the damage is halved and rounded up: 3 gives 1.5 and so 2, while 0.5 gives
    // 0.25 and so 1. Without one, fractions stay and anything below 1 does nothing. 9 against a
    // Max HP of 20 counts as hard and drops MV from 5 to -10; 2.5 does not.
    const HitCase cases[] = {
        {"shield halves up", 20, 20, true, 3, 18, 5, 2, {"You take 2."}},
        {"shield makes 0.5 one", 20, 20, true, 0.5, 19, 5, 1, {"You take 1."}},
        {"fraction kept", 20, 20, false, 2.5, 17.5, 5, 2.5, {"You take 2.5."}},
        {"below one is nothing", 20, 20, false, 0.5, same, 5, 0.5, {}},
        {"hard hit", 10, 20, false, 9, 1, -10, 9, {"You take 9.", "That really did HURT!"}},
        {"weak", 3, 20, false, 5, 0, 5, 5, {"You feel weak."}},
        {"Max HP 0 is always hard", 20, 0, false, 1, 19, -10, 1, {"You take 1.", "That really did HURT!"}},
        {"99999 is lethal", 20, 20, false, 99999, -1, 0, 99999, {}},
        {"HP 0 is lethal", 0, 20, false, 1, -1, 0, 1, {}},
        {"absent HP is lethal", std::nullopt, 20, false, 1, -1, 0, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hud->_Messages = Dynamic::array();
        // Each hit that lands makes her invincible for a while and no time passes between cases,
        // so without this the next case's hit would be ignored.
        hud->_Invincible = false;
        game("HP", c.hp ? Dynamic(*c.hp) : Dynamic());
        game("Max HP", Dynamic(c.maxHp));
        game("MV", Dynamic(5));
        game("Has Shield", Dynamic(c.shield));
        say("_customBlock_hud_dmgplayer", {Dynamic(c.amount)});
        if (std::isnan(c.hpAfter)) {
            // Compared as a Dynamic with the starting value, since nothing may have written to it.
            EXPECT_EQ(game("HP"), Dynamic(*c.hp));
        } else {
            EXPECT_EQ(game("HP").asNumber(), c.hpAfter);
        }
        EXPECT_EQ(game("MV").asNumber(), c.mvAfter);
        EXPECT_EQ(hud->_rdmg, c.rdmg);
        EXPECT_EQ(messages(), c.queued);
    }
}

// Three rules meet here: hits within 200 ms are ignored, an ignored hit does not renew that time,
// and a lethal amount gets through regardless.
TEST_F(HudBehavior, AHitMakesThePlayerInvincibleFor200MsButNotAgainstALethalOne) {
    game("Max HP", Dynamic(100));
    game("HP", Dynamic(50));
    say("_customBlock_hud_dmgplayer", {Dynamic(1)});
    ms(100);
    say("_customBlock_hud_dmgplayer", {Dynamic(1)});
    EXPECT_EQ(game("HP").asNumber(), 49) << "100 ms later the second hit does nothing";
    // This is 250 ms after the first hit but only 150 ms after the ignored one. If the ignored hit
    // had started the 200 ms again, the next hit would fail.
    ms(150);
    say("_customBlock_hud_dmgplayer", {Dynamic(1)});
    EXPECT_EQ(game("HP").asNumber(), 48) << "250 ms after the first both apply";
    EXPECT_TRUE(hud->_Invincible);
    // She is invincible at this moment, as just checked, so the change to -1 shows that a lethal
    // amount does not wait for that to end.
    say("_customBlock_hud_dmgplayer", {Dynamic(99999)});
    EXPECT_EQ(game("HP").asNumber(), -1);
    say("_customBlock_hud_dmgplayer", {Dynamic(1)});
    EXPECT_EQ(game("HP").asNumber(), -1) << "HP -1 keeps every hit lethal";
}

TEST_F(HudBehavior, MovePointsFallToMinusFiveAndOnlyFromAPositiveNumber) {
    struct Case {
        Dynamic mv;
        double amount;
        Dynamic after;
    };
    // 2 - 3 gives -1, while 1 - 10 would be -9 and stops at -5. A start of 0, a numeric string and
    // an absent value are left exactly as they are, type included.
    const Case cases[] = {
        {Dynamic(2), 3, Dynamic(-1.0)},
        {Dynamic(1), 10, Dynamic(-5.0)},
        {Dynamic(0), 3, Dynamic(0)},
        {Dynamic("7"), 3, Dynamic("7")},
        {Dynamic(), 3, Dynamic()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mv.toString());
        game("MV", c.mv);
        say("_customBlock_hud_reducemv", {Dynamic(c.amount)});
        EXPECT_EQ(game("MV"), c.after);
    }
}

// The points she regains in the world reach "MV", which the strikes read: it only fell before, and
// every strike after a few stayed exhausted while her bar stood full. A spend there lowers nothing.
TEST_F(HudBehavior, MovePointsSheRegainsInTheWorldLiftMVButHerSpendsThereLeaveIt) {
    // The player's state is static, so the character data is put back at the end; otherwise later
    // tests would run with this test's object.
    const auto keep = Player::state().charData;
    auto pc = std::make_shared<CharacterData>();
    pc->is_player = true;
    // The ceiling for regained points: 9 + 3 stops at 10.
    pc->max_en = 10;
    Player::state().charData = pc;
    struct Case {
        const char* name;
        Dynamic mv;
        // Her points in the world, kept separately from the "MV" attribute; the test gives the two
        // different starting values.
        std::int32_t en;
        int change;  // regained (+) or spent (-) in the world
        Dynamic after;
    };
    // The attribute is lifted to her new world points if it is lower; the gain is not added to it.
    // In the second case her points reach 10 and MV goes from 6 to 10, not to 9. In the third they
    // reach 10 as well, but 20 is already more and stays.
    const Case cases[] = {
        {"spent down, then regained", Dynamic(-1.0), -1, 2, Dynamic(1.0)},
        {"regained to her maximum", Dynamic(6.0), 9, 3, Dynamic(10.0)},
        {"the game's larger start stays", Dynamic(20), 9, 1, Dynamic(20)},
        {"a spend lowers nothing", Dynamic(8.0), 8, -4, Dynamic(8.0)},
        {"no number stays as it is", Dynamic("7"), 2, 3, Dynamic("7")},
        {"absent stays absent", Dynamic(), 2, 3, Dynamic()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game("MV", c.mv);
        pc->en = c.en;
        // The sign picks the method, and the spending call gets the amount as a positive number.
        if (c.change > 0) {
            pc->increase_mv(c.change);
        } else {
            pc->decrease_mv(-c.change);
        }
        EXPECT_EQ(game("MV"), c.after);
    }
    Player::state().charData = keep;
}

TEST_F(HudBehavior, HealingStopsAtMaxHpAndFullHealingSaysWhetherItDidAnything) {
    game("Max HP", Dynamic(20));
    game("HP", Dynamic(18));
    // 18 + 5 would be 23, so the result is cut to the maximum of 20.
    say("_customBlock_hud_healplayer", {Dynamic(5)});
    EXPECT_EQ(game("HP").asNumber(), 20);
    say("_customBlock_hud_healplayer", {Dynamic(5)});
    EXPECT_EQ(game("HP").asNumber(), 20);
    EXPECT_TRUE(messages().empty()) << "healing by an amount says nothing";
    // HP is already at its maximum, which is the one condition that separates the two messages of
    // this event.
    say("_customEvent_HPHeal");
    EXPECT_EQ(messages(), Strings{"No effect."});
    game("HP", Dynamic(3));
    say("_customEvent_HPHeal");
    EXPECT_EQ(game("HP").asNumber(), 20);
    EXPECT_EQ(messages().front(), "You feel warm inside.");
}

TEST_F(HudBehavior, DeathCountsALifeDownAndTheLastLeadsToTheGameOverScene) {
    struct Case {
        Dynamic lives;
        Dynamic after;
    };
    // Only a positive count goes down in these cases. -1 and an absent value stay untouched, so
    // neither turns into a new number.
    const Case cases[] = {{Dynamic(3), Dynamic(2.0)}, {Dynamic(-1), Dynamic(-1)}, {Dynamic(), Dynamic()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lives.toString());
        game("Lives", c.lives);
        say("_customEvent_KillPlayer");
        EXPECT_EQ(game("Lives"), c.after);
    }
    // The message appears even when no life was counted, since the last case ran with no lives set
    // at all.
    EXPECT_EQ(messages().front(), "You've met with a terrible fate, haven't you?");

    // A fresh scene's HUD: the last life leaves 0, and 2 s later the game-over scene is asked for
    // (the bare engine's game data has none, so the switch says so and stays).
    SetUp();
    // SetUp has replaced the HUD, so the deaths above do not affect the two seconds measured from
    // here.
    game("Lives", Dynamic(1));
    game("Load Bit", Dynamic(false));
    say("_customEvent_KillPlayer");
    EXPECT_EQ(game("Lives").asNumber(), 0);
    // Stops one step short of the two seconds; the next two steps cross them. Together the checks
    // pin the delay to within 20 ms.
    ms(1990);
    // The trace line is the visible sign of the scene switch: the engine writes it because its
    // game data has no such scene.
    EXPECT_FALSE(trace.has("Scene 9 is not in the game data."));
    ms(20);
    EXPECT_TRUE(trace.has("Scene 9 is not in the game data."));
    EXPECT_EQ(game("Load Bit"), Dynamic(false)) << "only a reload sets it";
}

// Under a scene's leave transition the world still runs but she has left it: no hit, lethal or
// not, and no death reaches her. Under an enter transition the new room is hers: hits land.
TEST_F(HudBehavior, NoHitOrDeathReachesHerWhileTheSceneLeavesButTheyDoWhileTheNextEnters) {
    struct Case {
        const char* name;
        bool leaving;
    };
    const Case cases[] = {{"leaving", true}, {"entering", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh HUD for each case, so invincibility and queued messages do not carry over from
        // the one before.
        SetUp();
        auto fade = std::make_shared<com::quorbel::graphics::transitions::Transition>(1.0);
        // Set directly, without starting the transition, so the engine counts as being in one
        // although no scene change has been asked for.
        fade->active = true;
        (c.leaving ? bare.engine->leave : bare.engine->enter) = fade;
        game("Max HP", Dynamic(20));
        game("HP", Dynamic(20));
        game("Lives", Dynamic(3));
        say("_customBlock_hud_dmgplayer", {Dynamic(5)});
        // 5 off 20 leaves 15 when the hit lands; while leaving, the full 20 must remain.
        EXPECT_EQ(game("HP").asNumber(), c.leaving ? 20 : 15);
        ms(250);
        say("_customBlock_hud_dmgplayer", {Dynamic(99999)});
        EXPECT_EQ(game("HP").asNumber(), c.leaving ? 20 : -1) << "a lethal hit";
        say("_customEvent_KillPlayer");
        // The count is 2 after a lethal hit and one KillPlayer, so the hit by itself took no life.
        // Only the event does.
        EXPECT_EQ(game("Lives").asNumber(), c.leaving ? 3 : 2);
        const Strings queued = messages();
        const bool mourned = std::find(queued.begin(), queued.end(), "You've met with a terrible fate, haven't you?") != queued.end();
        EXPECT_EQ(mourned, !c.leaving);
        // SetUp keeps the engine, so a transition left here would still be active in the next case
        // and in any further steps.
        bare.engine->leave = nullptr;
        bare.engine->enter = nullptr;
    }
}

// --- the one-second timer ---

TEST_F(HudBehavior, TheTimerCountsDownAndAnnouncesTheMinutes) {
    struct Case {
        Dynamic before;
        double after;
        const char* message;  // null: none
    };
    // A message comes when the new value is a whole minute from 5 down to 0: 301 falls to 300 and
    // 300 / 60 is 5, while 360 is a sixth minute and stays silent. 0 still falls to -1, without a
    // message, and an absent timer counts as 0.
    const Case cases[] = {
        {Dynamic(301), 300, "5 minutes remain."}, {Dynamic(361), 360, nullptr}, {Dynamic(241), 240, "4 minutes remain."},
        {Dynamic(61), 60, "1 minutes remain."},   {Dynamic(1), 0, "0 minutes remain."}, {Dynamic(0), -1, nullptr},
        {Dynamic(), -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toString());
        hud->_Messages = Dynamic::array();
        game("Game Timer", c.before);
        // Called directly, so one tick is tested without stepping the engine through a second.
        hud->timerTick();
        EXPECT_EQ(game("Game Timer").asNumber(), c.after);
        const Strings queued = messages();
        // Checked for the quiet cases too: no message means an empty queue, not just another text.
        EXPECT_EQ(queued.size(), c.message ? 1u : 0u);
        if (c.message && !queued.empty()) {
            EXPECT_EQ(queued.front(), c.message);
        }
    }
    hud->timerTick();
    EXPECT_EQ(game("Game Timer").asNumber(), -1) << "below 0 the timer stands";

    game("Game Timer", Dynamic(100));
    // Three ticks follow, each blocked by one condition that is undone before the next. The timer
    // is read once at the end, so any one of them getting through would show as 99 or less.
    bare.engine->pause();
    hud->timerTick();
    bare.engine->unpause();
    game("Generator Destroyed", Dynamic(true));
    hud->timerTick();
    game("Generator Destroyed", Dynamic(false));
    behavior->enabled = false;
    hud->timerTick();
    behavior->enabled = true;
    EXPECT_EQ(game("Game Timer").asNumber(), 100) << "paused, generator down, disabled";
    // Up to here only direct calls were made. One second of engine time must give exactly one
    // tick, which shows the timer is registered and runs once.
    ms(1000);
    EXPECT_EQ(game("Game Timer").asNumber(), 99) << "the engine runs it every second";
}

TEST_F(HudBehavior, AboutOneTickInAHundredAndFortyPlaysAnAmbientSoundAndLaterChecksTheTrack) {
    // Added under the name "Jukebox", to which the HUD addresses its sounds, so the recorder
    // receives them.
    auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 406, "Jukebox",
                                        "tests.hud.JukeboxRecorder", true, false, Behavior::Attributes{}, "scene", false);
    bare.engine->behaviors->add(b);
    b->initScript(true);
    auto jukebox = std::dynamic_pointer_cast<JukeboxRecorder>(b->script);
    ASSERT_TRUE(jukebox);
    // The ticks draw random numbers, so the seed makes the count the same on each run; the wide
    // limits below still leave room for another seed.
    platform::core::Random::seed(1);
    constexpr int TICKS = 20000;
    // High enough that 20000 ticks neither reach the minute messages nor bring the timer to rest.
    game("Game Timer", Dynamic(1e9));
    for (int i = 0; i < TICKS; ++i) hud->timerTick();
    int played = 0;
    // Without game data the requests fall under one key. Summing over the map keeps the test
    // independent of which sound was chosen.
    for (const auto& [id, n] : jukebox->effects) played += n;
    // 0.7 % of 20000 is 140; the four sounds (no game data here: each a null sound) share them.
    EXPECT_GT(played, 100);
    // The spread around 140 is about the square root of 20000 * 0.007 * 0.993, or 12, so limits of
    // 40 to either side are more than three times that.
    EXPECT_LT(played, 180);
    // The loop called timerTick directly and the engine has not moved, so none of the delayed
    // checks can have come due.
    EXPECT_EQ(jukebox->tracks, 0) << "the track check waits 3 s after each";
    ms(3000);
    EXPECT_EQ(jukebox->tracks, played) << "one KetmurTrack 3 s after every ambient sound";
}

// --- keys ---

TEST_F(HudBehavior, PauseTogglesTheEngineOnlyWithNothingOpen) {
    // The keys open the HUD's screens only after start-up, so the key tests begin with it.
    startUp();
    press("pause");
    EXPECT_TRUE(bare.engine->isPaused());
    press("pause");
    EXPECT_FALSE(bare.engine->isPaused());

    press("escape");
    EXPECT_TRUE(hud->_InventoryShowing) << "escape opens the inventory";
    EXPECT_TRUE(bare.engine->isPaused());
    // Pause has two meanings: with a screen open it closes the screen, which also lifts the
    // engine's pause; with none it toggles the pause.
    press("pause");
    EXPECT_FALSE(hud->_InventoryShowing) << "pause closes it rather than pausing";
    EXPECT_FALSE(bare.engine->isPaused());

    // Both the pause and the inventory are off at this point, so a key that still worked would
    // show as true below.
    behavior->enabled = false;
    press("pause");
    press("escape");
    EXPECT_FALSE(bare.engine->isPaused());
    EXPECT_FALSE(hud->_InventoryShowing);
}

TEST_F(HudBehavior, EnterTempShowsInEnterForOneStep) {
    // A request set between steps is passed on by the next update: the first step moves it to
    // _Enter, the second clears it again. Code that reads _Enter therefore sees it for one step.
    hud->_EnterTemp = true;
    ms(10);
    EXPECT_TRUE(hud->_Enter);
    EXPECT_FALSE(hud->_EnterTemp);
    ms(10);
    EXPECT_FALSE(hud->_Enter);
}

TEST_F(HudBehavior, EnterWithNothingQueuedOpensTheInventoryOneStepLater) {
    startUp();
    press("enter");
    // The key only leaves a request; the update decides whether to serve a queued action or open
    // the inventory. Opening it right here would skip that choice.
    EXPECT_FALSE(hud->_InventoryShowing);
    ms(10);
    EXPECT_TRUE(hud->_InventoryShowing);
    ASSERT_TRUE(hud->_InventoryTypes.isArray());
    press("enter");
    ms(10);
    EXPECT_TRUE(hud->_InventoryShowing) << "while it shows, enter only sounds";
    // Enter does not close the screen, so the test uses the inventory key, which does.
    press("inventory");
    EXPECT_FALSE(hud->_InventoryShowing);
}

TEST_F(HudBehavior, ActionsQueueInOrderAndAnyValueThatIsNoActorIsAnEmptyEntry) {
    startUp();
    // A string is not an actor, so its entry is null. It still takes a place in the queue, and
    // that place is what the enter key acts on.
    say("_customBlock_hud_add_action", {Dynamic("lever")});
    say("_customBlock_hud_add_action", {});
    // Asserted because the next line reads the first entry.
    ASSERT_EQ(hud->_ActionTriggerQueue.getArray()->size(), 2u);
    EXPECT_TRUE((*hud->_ActionTriggerQueue.getArray())[0].isNull());
    // One press serves the front of the queue and drops the rest: two entries go in and none is
    // left after a single step.
    press("enter");
    ms(10);
    EXPECT_TRUE(hud->_ActionTriggerQueue.getArray()->empty()) << "served, the rest dropped";
    EXPECT_FALSE(hud->_InventoryShowing) << "a queued entry keeps the inventory shut";
}

// --- the debug overlay's commands, as the tool cards send them ---

TEST_F(HudBehavior, DebugTogglesReportTheirStateAndTheSightGraphNeedsACursor) {
    auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 558, "Debug Behavior",
                                        "scripts.Design_558_558_DebugBehavior", true, false, Behavior::Attributes{},
                                        "scene", false);
    bare.engine->behaviors->add(b);
    b->initScript(true);
    // Hides the fixture's say, which addresses the HUD. The calls in this test go to the debug
    // overlay instead, and its answers arrive in the HUD's message queue.
    const auto say = [](const char* event) {
        Script::sayToScene("Debug Behavior", std::string("_customEvent_") + event, Dynamic::array());
    };
    // Toggled twice, so the flag ends as it began and the queue holds both reports, newest first.
    say("ToggleLOD");
    say("ToggleLOD");
    say("ToggleViewSGraph");
    // Without a cursor actor the update turns the sight graph off again, and says so.
    EXPECT_EQ(messages(), (Strings{"Draw Sight Graph bit is now false", "Draw Sight Graph bit is now true",
                                   "LOD Test bit is now false", "LOD Test bit is now true"}));
    // Counts the commands as the overlay traced them, apart from the messages it sent to the HUD.
    EXPECT_EQ(trace.count("ToggleLOD"), 2);
    EXPECT_EQ(Script::getValueForScene("Debug Behavior", "_DrawSightGraph"), Dynamic(false));
    say("RegenerateSightMap");
    // Regenerating announces itself and must not disturb the LOD flag, which the next line checks.
    EXPECT_EQ(messages().front(), "Wait...");
    EXPECT_EQ(Script::getValueForScene("Debug Behavior", "_LODTest"), Dynamic(false));
}

// A tool card: a "Card Behavior" on an actor of its own, told its tool event by name as the
// card's page does when it opens.
struct ToolCard {
    std::shared_ptr<com::quorbel::models::Actor> actor = std::make_shared<com::quorbel::models::Actor>();
    // Keeps the engine only as a raw pointer inside the behavior, so the card must not outlive the
    // fixture's engine.
    explicit ToolCard(com::quorbel::Engine* engine) {
        actor->behaviors = std::make_shared<BehaviorManager>();
        auto b = std::make_shared<Behavior>(Dynamic(actor), engine, 551, "Card Behavior",
                                            "scripts.Design_551_551_CardBehavior", true, false, Behavior::Attributes{},
                                            "actor", false);
        actor->behaviors->add(b);
        b->initScript(true);
    }
    // Adds the event prefix, so "tLOD" is sent as "_customEvent_tLOD" to this card's own behavior
    // and not to the scene.
    void open(const std::string& tool) { actor->say("Card Behavior", "_customEvent_" + tool, Dynamic::array()); }
};

TEST_F(HudBehavior, EachToolCardTellsTheDebugOverlayItsCommandWhileTheScreenIsOpenThenClosesIt) {
    // Uses the real overlay's name with the recorder's class, so the cards' commands land in told
    // and nothing is toggled or exported.
    auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 558, "Debug Behavior",
                                        "tests.hud.DebugRecorder", true, false, Behavior::Attributes{}, "scene", false);
    bare.engine->behaviors->add(b);
    b->initScript(true);
    const auto debug = std::dynamic_pointer_cast<DebugRecorder>(b->script);
    ASSERT_TRUE(debug);
    ToolCard card(bare.engine.get());
    const std::pair<const char*, const char*> tools[] = {{"tLOD", "ToggleLOD"},
                                                         {"tGraph", "ToggleViewSGraph"},
                                                         {"tExport", "exportSightMap"},
                                                         {"tGenerate", "RegenerateSightMap"}};
    for (const auto& [tool, command] : tools) {
        SCOPED_TRACE(tool);
        debug->told.clear();
        // Set directly, which is enough here: the cards need the screen to count as open, not to
        // have been laid out.
        hud->_InventoryShowing = true;
        card.open(tool);
        // One exact entry proves three things: the right command, sent once, and sent while the
        // screen was still open. Closing it first would record false.
        EXPECT_EQ(debug->told, (std::vector<std::pair<std::string, bool>>{{command, true}}));
        EXPECT_FALSE(hud->_InventoryShowing);
    }
}

TEST_F(HudBehavior, TwoLodToolsLeaveTheTestAsItWasAndASceneWithoutTheOverlayStillCloses) {
    ToolCard card(bare.engine.get());
    // No "Debug Behavior" yet: the command is lost, the screen still closes.
    hud->_InventoryShowing = true;
    card.open("tLOD");
    EXPECT_FALSE(hud->_InventoryShowing);
    // Without an overlay in the scene there is nobody to report a new state, so the queue stays
    // empty; the final check relies on that.
    EXPECT_TRUE(messages().empty());
    auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 558, "Debug Behavior",
                                        "scripts.Design_558_558_DebugBehavior", true, false, Behavior::Attributes{},
                                        "scene", false);
    bare.engine->behaviors->add(b);
    b->initScript(true);
    // The screen is already closed by now, and the command must still reach the overlay.
    card.open("tLOD");
    EXPECT_EQ(Script::getValueForScene("Debug Behavior", "_LODTest"), Dynamic(true));
    card.open("tLOD");
    EXPECT_EQ(Script::getValueForScene("Debug Behavior", "_LODTest"), Dynamic(false));
    EXPECT_EQ(messages(), (Strings{"LOD Test bit is now false", "LOD Test bit is now true"}));
}

TEST_F(HudBehavior, TheReloadToolQueuesEightFarewellsBeforeTheSceneFadesOut) {
    ToolCard card(bare.engine.get());
    hud->_InventoryShowing = true;
    // Makes sure that the transition found after opening the card was started by the card.
    ASSERT_FALSE(bare.engine->isTransitioning());
    card.open("tReload");
    EXPECT_FALSE(hud->_InventoryShowing);
    // The messages must be queued in the same call that starts the fade, since no engine step runs
    // between opening the card and this check.
    EXPECT_EQ(messages(), Strings(8, "Ciao!"));
    // The same scene again, behind a fade-out that has begun.
    EXPECT_TRUE(bare.engine->isTransitioningOut());
    EXPECT_EQ(bare.engine->sceneToEnter, 900);
}

// --- start-up and the inventory without cards ---

TEST_F(HudBehavior, StartUpQueuesTheRoomNameAndListsTheEightTabsOnceEvenWhenSaidTwice) {
    // One blank, not the empty string: it counts as a name and is queued, while the empty name in
    // the second half queues nothing.
    hud->RoomName = " ";
    say("_customEvent_Initialize");
    // Said again before any step runs, so both start-ups are pending together. The room name is
    // queued for each, but the tabs must be listed only once.
    say("_customEvent_Initialize");
    ms(100);
    // The order is checked as well as the contents, because the result is compared as a whole
    // list.
    const Strings tabs = {"menu", "status", "weapon", "armor", "elixir", "books", "keys", "items"};
    Strings got;
    for (const auto& t : *hud->_InventoryTypes.getArray()) got.push_back(t.toString());
    EXPECT_EQ(got, tabs);
    EXPECT_EQ(trace.count("InitializeHUD"), 2);
    EXPECT_EQ(messages(), (Strings{" ", " "})) << "a blank is a name";

    SetUp();
    hud->RoomName = "";
    say("_customEvent_Initialize");
    ms(100);
    EXPECT_TRUE(messages().empty());
}

TEST_F(HudBehavior, SavedCardsTakeOnlyWhatNamesAnActorType) {
    // Values of the wrong kind, an absent one, and a list that looks right but names no known
    // actor type beside an entry that is not a card at all.
    const Dynamic bad[] = {Dynamic(12), Dynamic(true), Dynamic("12"), Dynamic(),
                           Dynamic::array({Dynamic::array({Dynamic("Nobody"), Dynamic(1), Dynamic(2)}), Dynamic(3)})};
    for (const auto& saved : bad) {
        SCOPED_TRACE(saved.toString());
        game("Saved Cards", saved);
        hud->_customEvent_Initialize();
        // Lets the delayed part of start-up run as well, so a card created late would also be
        // caught.
        ms(100);
        EXPECT_EQ(Script::getLastCreatedActor(), nullptr);
        // Renews the HUD after a case, not before it, since the fixture has already prepared the
        // first one.
        SetUp();
    }
}

TEST_F(HudBehavior, SaveCardsWithNoCardWritesEmptyListsAndCloseOnAClosedScreenDoesNothing) {
    say("_customEvent_SaveCards");
    // The attribute must exist as an empty array, not stay absent; the next line dereferences it.
    ASSERT_TRUE(game("Saved Cards").isArray());
    EXPECT_TRUE(game("Saved Cards").getArray()->empty());
    EXPECT_TRUE(game("Saved Inventory List").isArray()) << "the carried objects are saved beside the cards";
    // Closing an open inventory lifts the pause. Here the pause was not caused by the screen, so
    // closing a screen that is not open must leave it on.
    bare.engine->pause();
    say("_customEvent_CloseInventory");
    EXPECT_TRUE(bare.engine->isPaused()) << "a closed screen unpauses nothing";
}

TEST_F(HudBehavior, ShowCardAndInventorySelectTouchNothingThatIsNoLiveCard) {
    // A real, live actor, but not one of the HUD's cards, so a check for null alone would let it
    // through.
    const auto stray = com::quorbel::models::Actor::create(bare.engine.get(), 77, 0);
    hud->_Card = Dynamic(stray);
    say("_customEvent_ShowCard");
    EXPECT_FALSE(hud->_CardSelected);
    // The HUD must not dispose of an actor that it does not own as a card.
    EXPECT_FALSE(stray->recycled);
    EXPECT_TRUE(trace.has("HUD Behavior: ShowCard: \"Card\" holds no live card; nothing shown."));
    // No cards exist, so any index is out of range; the event has to test it before reading the
    // list, and it reports the index in the trace.
    hud->_SelectedCardIndex = 3;
    say("_customEvent_InventorySelect");
    EXPECT_FALSE(hud->_CardSelected);
    EXPECT_TRUE(trace.has("HUD Behavior: InventorySelect: no card at index 3; nothing opened."));
}

}  // namespace hudtest
