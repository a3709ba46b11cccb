// "Grid Scene Exit" on a bare engine, told everything by name as the exit tiles and the HUD tell
// it: the first second refuses, the door table (plain, keyed, locked), the 16 pixels a door moves
// the entrance, one exit at a time, the Enter key armed for one step, and the exit records' text.
// What it tells "HUD Behavior" and "Jukebox" is listed by a recorder standing in for both.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Sound.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/player/Design_323_323_ExitTileBehavior.h"
#include "scripts/player/Design_325_325_GridSceneExit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace roomstest {

// What the scene's neighbours were told, in order: "block argument..." lines.
std::vector<std::string>& exitsTold() {
    static std::vector<std::string> lines;
    return lines;
}

// Turns one argument into the text the expected lines use. A sound is written by its ID and a null
// Dynamic as "null", which is why a door's sound shows up below as "jb2_playsfx null".
std::string argText(const platform::core::Dynamic& v) {
    if (auto s = v.getObjectAs<com::quorbel::models::Sound>()) return "sound " + std::to_string(s->ID);
    return v.isNull() ? "null" : v.toString();
}

// Stands in for "HUD Behavior" and "Jukebox" (and hears the scene's shouts).
class NeighbourRecorder : public com::quorbel::behavior::SceneScript {
public:
    platform::core::Dynamic _Player;
};

}  // namespace roomstest

ORVINT_REGISTER_CLASS(roomstest::NeighbourRecorder, "tests.rooms.NeighbourRecorder",
                      com::quorbel::behavior::SceneScript) {
    using R = roomstest::NeighbourRecorder;
    c.field("_Player", &R::_Player);
    for (const char* name : {"_customBlock_hud_setmessage", "_customEvent_SaveCards", "_customBlock_jb2_playsfx",
                             "_customBlock_play_sfx2", "_customEvent_ExitReload"}) {
        // A string of its own, captured by value, lets each handler keep its block name after the
        // loop has moved on.
        const std::string block = name;
        c.rawMethod(block, [block](R&, platform::core::DynamicArray& args) {
            // The search starts at 1 to pass over the leading underscore. In
            // "_customBlock_hud_setmessage" it finds the underscore at 12, so the line begins with
            // "hud_setmessage"; "_customEvent_ExitReload" becomes "ExitReload" the same way.
            std::string line = block.substr(block.find('_', 1) + 1);
            for (const auto& a : args) line += " " + roomstest::argText(a);
            roomstest::exitsTold().push_back(line);
            return platform::core::Dynamic();
        });
    }
}

namespace roomstest {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::BehaviorManager;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Exits = scripts::Design_325_325_GridSceneExit;
using Strings = std::vector<std::string>;

// Holds a bare engine with two recorders and the real exit script in one scene. Tests move time
// with ms(), send requests with doExit(), and then compare the game attributes, the script's own
// flags, the recorders' lines and the trace.
class RoomExits : public ::testing::Test {
protected:
    void SetUp() override {
        // Lines left by an earlier test would otherwise still be in the static list.
        exitsTold().clear();
        com::quorbel::models::GameModel::makeEmpty();
        bare.engine->behaviors = std::make_shared<BehaviorManager>();
        for (const char* name : {"HUD Behavior", "Jukebox"}) {
            auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 1, name,
                                                "tests.rooms.NeighbourRecorder", true, false, Behavior::Attributes{},
                                                "scene", false);
            bare.engine->behaviors->add(b);
            b->initScript(true);
        }
        auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 325, "Grid Scene Exit",
                                            "scripts.Design_325_325_GridSceneExit", true, false,
                                            Behavior::Attributes{}, "scene", false);
        bare.engine->behaviors->add(b);
        b->initScript(true);
        exits = std::dynamic_pointer_cast<Exits>(b->script);
        // A fatal failure here keeps the test body from running, so the tests may use exits
        // without checking it again.
        ASSERT_TRUE(exits);
        behavior = b;
        // Each side leads to a differently named room, so "Current Scene" alone shows which side
        // was taken.
        exits->NorthExit = "North Room";
        exits->EastExit = "East Room";
        exits->SouthExit = "South Room";
        exits->WestExit = "West Room";
        // SetUp runs no engine step of its own, so the milliseconds a test counts with ms() all
        // come after this call.
        exits->init();
    }

    // Runs whole steps of 10 ms and drops the remainder: ms(990) is 99 steps, ms(15) is one and
    // ms(9) is none. The Enter key test relies on ms(10) being exactly one step.
    void ms(int n) {
        for (int i = 0; i < n / 10; ++i) bare.engine->update(10);
    }
    // An exit tile of that side (its "Exit Tile Behavior" holds the direction).
    com::quorbel::ActorPtr tile(double direction) {
        auto actor = std::make_shared<com::quorbel::models::Actor>();
        actor->behaviors = std::make_shared<BehaviorManager>();
        auto b = std::make_shared<Behavior>(Dynamic(actor), bare.engine.get(), 323, "Exit Tile Behavior",
                                            "scripts.Design_323_323_ExitTileBehavior", true, false,
                                            Behavior::Attributes{}, "actor", false);
        actor->behaviors->add(b);
        b->initScript(true);
        // The directions lie as on a number pad: 8 is north, 6 east, 2 south and 4 west. The door
        // table also uses 5, which is no side.
        std::dynamic_pointer_cast<scripts::Design_323_323_ExitTileBehavior>(b->script)->_Direction = direction;
        // The fixture shares ownership of the actor until the test ends, since calls such as
        // doExit(tile(2)) keep no pointer of their own.
        tiles.push_back(actor);
        return actor;
    }
    void doExit(const com::quorbel::ActorPtr& actor) {
        Script::sayToScene("Grid Scene Exit", "_customBlock_doExit", Dynamic::array({Dynamic(actor)}));
    }
    // Calls the "enter" listeners twice, with the two flags swapped the second time, for the key
    // going down and coming up. No engine step runs here, so a press does not use up the step for
    // which the key is armed.
    void pressEnter() {
        const Dynamic list = bare.engine->whenKeyPressedListeners.get("enter");
        com::quorbel::Engine::invokeListeners3(list, Dynamic(true), Dynamic(false));
        com::quorbel::Engine::invokeListeners3(list, Dynamic(false), Dynamic(true));
    }
    static void game(const char* name, const Dynamic& value) { Script::setGameAttribute(name, value); }
    static Dynamic game(const char* name) { return Script::getGameAttribute(name); }
    // The entrance an exit tile wrote, and keys held.
    static void tileWrote(const Dynamic& keys) {
        // These starting values differ from what an opened keyed door leaves behind: speeds of 0.5
        // against 0, "walk" against "idle". A refused request can therefore be told from one that
        // changed something.
        game("Entrance X", Dynamic(100));
        game("Entrance Y", Dynamic(50));
        game("Entrance Z", Dynamic(0));
        for (const char* v : {"Entrance xVel", "Entrance yVel", "Entrance zVel"}) game(v, Dynamic(0.5));
        game("Player State", Dynamic("walk"));
        // "Here" is none of the four exit rooms, so finding it afterwards means no exit was taken.
        game("Current Scene", Dynamic("Here"));
        const char* names[] = {"Has Key 1", "Has Key 2", "Has Key 3"};
        // The array needs at least three entries, in the order of keys 1, 2 and 3.
        for (int i = 0; i < 3; ++i) game(names[i], Dynamic((*keys.getArray())[std::size_t(i)].asBoolean()));
    }

    // Declared first and so destroyed last: the script, the behaviour and the tiles below are let
    // go while the engine still exists.
    testsupport::BareEngine bare;
    std::shared_ptr<Exits> exits;
    // The wrapper around the script, kept so that a test can switch the behaviour off through its
    // enabled flag.
    std::shared_ptr<Behavior> behavior;
    std::vector<com::quorbel::ActorPtr> tiles;
    testsupport::TraceRecorder trace;
};

TEST_F(RoomExits, TheFirstSecondOnlyTracesThenTheRecordsAreReadAndExitsAccepted) {
    auto north = tile(8);
    game("Entrance X", Dynamic(40));
    // 99 steps stop one step short of the full second. The 20 ms further down bring the clock to
    // 1010, just past it.
    ms(990);
    doExit(north);
    // The single line shows that the request reached the block and stopped at the readiness check,
    // before "Ready" could be traced.
    EXPECT_EQ(trace.lines, Strings{"Exit from tile"});
    EXPECT_FALSE(exits->_Closing);
    EXPECT_EQ(exits->_Exits.getArray()->size(), 0u) << "the records are read with readiness";
    ms(20);
    EXPECT_TRUE(exits->_Ready);
    ASSERT_EQ(exits->_Exits.getArray()->size(), 1u) << "an empty text is one record";
    // An empty text splits into one record with one empty field, not into an empty list.
    EXPECT_EQ(exits->_Exits.getArray()->front().toString(), Dynamic::array({Dynamic("")}).toString());
    trace.lines.clear();
    doExit(north);
    EXPECT_EQ(trace.lines, (Strings{"Exit from tile", "Ready", "Not closing", "========  Saving Entrance X to 40"}));
    EXPECT_EQ(game("Current Scene"), Dynamic("North Room"));
}

TEST_F(RoomExits, ADisabledBehaviourNeverBecomesReady) {
    // Switched off before the first step, so the whole 1100 ms pass while the behaviour is
    // disabled.
    behavior->enabled = false;
    ms(1100);
    EXPECT_FALSE(exits->_Ready);
}

// The side's door and the keys held decide; an opened door moves the entrance 16 pixels further
// into the next room and stills the player; a plain side leaves the tile's entrance as it was.
TEST_F(RoomExits, TheDoorTableOpensPlainAndKeyedSidesAndRefusesLockedOnes) {
    // One request and all it should leave behind. The position, speed and state are compared on
    // refused rows too, where they must equal what tileWrote() set.
    struct Row {
        const char* name;
        double direction, door;
        Dynamic keys;
        bool opens;
        double x, y, vel;
        const char* state;
        const char* room;
        Strings told;
    };
    const auto keys = [](bool a, bool b, bool c) { return Dynamic::array({Dynamic(a), Dynamic(b), Dynamic(c)}); };
    const Strings locked{"hud_setmessage The door is locked.", "play_sfx2 null 1"};
    // From the entrance (100, 50), north gives y 50 - 16 = 34, south 66, east x 116 and west 84.
    // Door 0 needs no key, and doors 1 to 3 open in the rows that hold the key of the same number.
    // Doors 4 and -1 refuse even with all three keys. Direction 5 is refused without a message.
    const Row rows[] = {
        {"plain north", 8, 0, keys(false, false, false), true, 100, 50, 0.5, "walk", "North Room", {}},
        {"north, key 1", 8, 1, keys(true, false, false), true, 100, 34, 0, "idle", "North Room", {"jb2_playsfx null"}},
        {"east, key 3", 6, 3, keys(false, false, true), true, 116, 50, 0, "idle", "East Room", {"jb2_playsfx null"}},
        {"south, key 2", 2, 2, keys(false, true, false), true, 100, 66, 0, "idle", "South Room", {"jb2_playsfx null"}},
        {"west, key 1", 4, 1, keys(true, false, false), true, 84, 50, 0, "idle", "West Room", {"jb2_playsfx null"}},
        {"door 2 with key 1 only", 8, 2, keys(true, false, false), false, 100, 50, 0.5, "walk", "Here", locked},
        {"door 4 with every key", 2, 4, keys(true, true, true), false, 100, 50, 0.5, "walk", "Here", locked},
        {"door -1", 6, -1, keys(true, true, true), false, 100, 50, 0.5, "walk", "Here", locked},
        {"no such side", 5, 0, keys(true, true, true), false, 100, 50, 0.5, "walk", "Here", {}},
    };
    ms(1000);
    ASSERT_TRUE(exits->_Ready);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All four sides get the row's door, so a row needs only one number whichever direction it
        // asks for.
        exits->NorthDoorNumber = exits->EastDoorNumber = exits->SouthDoorNumber = exits->WestDoorNumber = row.door;
        // A row that opened leaves the exit closing and no longer ready, which would refuse the
        // next row. No engine step runs inside this loop, so the reload of an opened row does not
        // come due between rows.
        exits->_Ready = true;
        exits->_Closing = false;
        tileWrote(row.keys);
        exitsTold().clear();
        doExit(tile(row.direction));
        EXPECT_EQ(exitsTold(), row.told);
        EXPECT_DOUBLE_EQ(Script::asNumber(game("Entrance X")), row.x);
        EXPECT_DOUBLE_EQ(Script::asNumber(game("Entrance Y")), row.y);
        for (const char* v : {"Entrance xVel", "Entrance yVel", "Entrance zVel"}) {
            EXPECT_DOUBLE_EQ(Script::asNumber(game(v)), row.vel) << v;
        }
        EXPECT_EQ(game("Player State"), Dynamic(row.state));
        EXPECT_EQ(game("Current Scene"), Dynamic(row.room));
        EXPECT_EQ(exits->_Closing, row.opens) << "a refused request returns to ready";
        // After each request exactly one of the two flags is set: closing when the exit was taken,
        // ready when it was refused.
        EXPECT_EQ(exits->_Ready, !row.opens);
    }
}

// A map gives the doors and offsets as texts: each is read as the scripts read a number.
TEST_F(RoomExits, DoorNumbersAndOffsetsGivenAsTextAreReadAsNumbers) {
    struct Row {
        Dynamic given;
        double read;
    };
    // Text that is no number and a null both read as 0, which for a door means a plain side. A
    // minus sign is kept.
    const Row rows[] = {{Dynamic("1"), 1}, {Dynamic("4"), 4}, {Dynamic("-16"), -16}, {Dynamic("word"), 0},
                        {Dynamic(2), 2},   {Dynamic(), 0}};
    const char* const fields[] = {"NorthDoorNumber", "EastDoorNumber",  "SouthDoorNumber",  "WestDoorNumber",
                                  "NorthExitOffset", "EastExitOffset", "SouthExitOffset", "WestExitOffset"};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given.toString());
        // The value has to go in by name, because the C++ fields are numbers and could not be
        // given a text directly.
        for (const char* f : fields) Script::setValueForScene("Grid Scene Exit", f, row.given);
        for (double v : {exits->NorthDoorNumber, exits->EastDoorNumber, exits->SouthDoorNumber, exits->WestDoorNumber,
                         exits->NorthExitOffset, exits->EastExitOffset, exits->SouthExitOffset, exits->WestExitOffset})
            EXPECT_EQ(v, row.read);
    }
    // A door given as text locks its side as the number would.
    Script::setValueForScene("Grid Scene Exit", "NorthDoorNumber", Dynamic("1"));
    ms(1000);
    tileWrote(Dynamic::array({Dynamic(false), Dynamic(false), Dynamic(false)}));
    exitsTold().clear();
    doExit(tile(8));
    EXPECT_EQ(exitsTold(), (Strings{"hud_setmessage The door is locked.", "play_sfx2 null 1"}));
}

TEST_F(RoomExits, OneExitAtATimeThenTheReloadIsShoutedThirtyMillisecondsLater) {
    ms(1000);
    // Door 4 refuses whatever keys are held, so the first request fails without any key being set
    // up.
    exits->NorthDoorNumber = 4;
    auto north = tile(8);
    doExit(north);
    EXPECT_FALSE(exits->_Closing) << "locked";
    auto east = tile(6);
    doExit(east);
    EXPECT_EQ(game("Current Scene"), Dynamic("East Room")) << "a request after a refused one is handled";
    trace.lines.clear();
    doExit(tile(2));
    // With an exit under way the request ends after its first trace line, and the room stays the
    // one chosen before.
    EXPECT_EQ(trace.lines, Strings{"Exit from tile"});
    EXPECT_EQ(game("Current Scene"), Dynamic("East Room"));
    // The recorder hears the reload; the exits themselves are let be so the bare scene stays.
    behavior->enabled = false;
    exitsTold().clear();
    // The two waits of 20 ms lie on either side of the 30: nothing is heard at 20, and the shout
    // has come by 40.
    ms(20);
    EXPECT_EQ(exitsTold(), Strings{});
    ms(20);
    EXPECT_EQ(exitsTold(), (Strings{"ExitReload", "ExitReload"})) << "both stand-ins hear the shout";
}

// A death in the 30 ms before the reload stands: the exit does not go on to drop its reload. With
// no player in the HUD, or a live one, the exit leaves as ever.
TEST_F(RoomExits, ThePlayersDeathBeforeTheReloadStopsTheExit) {
    struct Row {
        const char* name;
        bool player, dead, recycled;
        Strings told;
    };
    const Strings leaves{"ExitReload", "ExitReload"};
    const Row rows[] = {
        {"no player", false, false, false, leaves},
        {"alive", true, false, false, leaves},
        {"recycled by a lethal hit", true, false, true, {}},
        {"dead", true, true, false, {}},
    };
    ms(1000);
    behavior->enabled = false;  // the recorder hears the reload; the bare scene stays
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new actor for each row, so the dead and recycled flags of one row do not carry over to
        // the next.
        auto her = std::make_shared<com::quorbel::models::Actor>();
        Script::setValueForScene("HUD Behavior", "_Player", row.player ? Dynamic(her) : Dynamic());
        exits->_Ready = true;
        exits->_Closing = false;
        game("Current Scene", Dynamic("Here"));
        // Called on the script itself, so the request does not depend on how the scene treats a
        // disabled behaviour.
        exits->_customBlock_doExit(Dynamic(tile(2)));
        ASSERT_EQ(game("Current Scene"), Dynamic("South Room"));
        // The flags are set only after the exit was accepted, which puts the death between the
        // request and the reload.
        her->dead = row.dead;
        her->recycled = row.recycled;
        exitsTold().clear();
        trace.lines.clear();
        ms(40);
        EXPECT_EQ(exitsTold(), row.told);
        // The trace line and the shout exclude each other: a row that expects no shout must show
        // the line, and a row that expects one must not.
        EXPECT_EQ(trace.has("Grid Scene Exit: the player died; no exit"), row.told.empty());
    }
}

TEST_F(RoomExits, TheEnterKeyTakesTheRegisteredExitOnlyInTheStepAfterATileArmedIt) {
    ms(1000);
    exits->EastDoorNumber = 1;
    game("Has Key 1", Dynamic(true));
    auto east = tile(6);
    // Registering only names the tile that Enter would take. Arming is a separate step through
    // _EnterTemp, so the press that follows does nothing.
    Script::sayToScene("Grid Scene Exit", "_customBlock_gse_register", Dynamic::array({Dynamic(east)}));
    pressEnter();
    EXPECT_FALSE(exits->_Closing) << "not armed";
    Script::setValueForScene("Grid Scene Exit", "_EnterTemp", Dynamic(true));
    pressEnter();
    EXPECT_FALSE(exits->_Closing) << "armed for the next step";
    // A step turns _EnterTemp into _Enter, and the step after it clears _Enter again unless the
    // key was armed anew. Set at step 0, the key works after step 1 and is dead after step 2.
    ms(10);
    EXPECT_TRUE(exits->_Enter);
    ms(10);
    EXPECT_FALSE(exits->_Enter) << "one step only";
    Script::setValueForScene("Grid Scene Exit", "_EnterTemp", Dynamic(true));
    ms(10);
    east->recycled = true;
    // The refused press leaves the key armed. No step runs before the next press, so the same
    // arming still serves once the tile is live again.
    pressEnter();
    EXPECT_FALSE(exits->_Closing) << "a recycled tile is no exit";
    east->recycled = false;
    pressEnter();
    EXPECT_TRUE(exits->_Closing);
    EXPECT_EQ(game("Current Scene"), Dynamic("East Room"));
}

TEST_F(RoomExits, TheRecordTextSplitsAtBarsAndCommasWithoutTrimming) {
    // Set before the first second is over, because the text is split when the exits become ready.
    exits->ExitDataString = "8,5,0,Vault,1,0| 4,3";
    ms(1000);
    const auto& records = *exits->_Exits.getArray();
    ASSERT_EQ(records.size(), 2u);
    const auto texts = [](const Dynamic& record) {
        Strings out;
        for (const auto& f : *record.getArray()) {
            // Fields stay texts even when they hold digits, and the blank after the bar stays in "
            // 4".
            EXPECT_TRUE(f.isString());
            out.push_back(f.toString());
        }
        return out;
    };
    EXPECT_EQ(texts(records[0]), (Strings{"8", "5", "0", "Vault", "1", "0"}));
    EXPECT_EQ(texts(records[1]), (Strings{" 4", "3"}));
}

// do_exit3 without a player in the HUD does nothing at all; a null or foreign argument to doExit
// is one trace.
TEST_F(RoomExits, BadArgumentsDoNothing) {
    ms(1000);
    Script::sayToScene("Grid Scene Exit", "_customBlock_do_exit3", Dynamic::array({Dynamic(8), Dynamic(0), Dynamic(0)}));
    EXPECT_FALSE(exits->_Closing);
    // The entrance speed was never written in this test, so null shows that the block stopped
    // before touching the entrance.
    EXPECT_TRUE(game("Entrance xVel").isNull());
    trace.lines.clear();
    // A null, a text and a number: none of them holds an actor. Each is refused with its own trace
    // line, hence the count of 3.
    for (const Dynamic& arg : {Dynamic(), Dynamic("tile"), Dynamic(7)}) {
        Script::sayToScene("Grid Scene Exit", "_customBlock_doExit", Dynamic::array({arg}));
    }
    EXPECT_EQ(trace.count("Grid Scene Exit.doExit: no live exit tile"), 3);
    EXPECT_FALSE(exits->_Closing);
    // Bad requests must not use up the readiness, or the next real tile would be refused.
    EXPECT_TRUE(exits->_Ready);
}

}  // namespace roomstest
