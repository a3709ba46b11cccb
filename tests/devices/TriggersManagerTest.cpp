// Sections: start-up and DoStarTile · the save point · healing and teleport · generator and way
// out · doors by flag and key · item finds
// "Star Tile Manager" on a bare scene, said its events by name as a trigger tile says them, with
// stand-ins for the HUD, the jukebox, the player's "State Manager" and the scene's listeners.
#include "TriggersFixture.h"

#include "../support/TempDir.h"

#include "com/quorbel/graphics/transitions/ColorFade.h"
#include "platform/io/Files.h"
#include "platform/storage/SharedObject.h"

namespace triggerstest {
namespace {

using platform::storage::SharedObject;
using com::quorbel::graphics::transitions::ColorFade;

// --- start-up and DoStarTile ---

TEST_F(Trigger, DoStarTileWaitsOneHundredMillisecondsThenShoutsItsEvent) {
    // The event is set before the first call, so the silence that follows comes from the wait and
    // not from a missing name.
    value("Event", Dynamic("Probe"));
    say("DoStarTile");
    EXPECT_FALSE(trace.has("DoStarTile")) << "not even its trace before the start-up task";
    EXPECT_TRUE(told().empty());
    ms(90);
    say("DoStarTile");
    EXPECT_TRUE(told().empty());
    // 90 + 20 = 110 ms: the two checks stand on either side of the 100 ms mark with a step to
    // spare.
    ms(20);
    EXPECT_TRUE(value("Ready").asBoolean());
    say("DoStarTile");
    EXPECT_EQ(told(), Lines{"scene _customEvent_Probe"});
    value("Event", Dynamic(""));
    told().clear();
    // The call above has already left its trace, so the list is emptied to show that an empty
    // event is still traced, once, yet shouts nothing.
    trace.lines.clear();
    say("DoStarTile");
    EXPECT_TRUE(told().empty());
    EXPECT_EQ(trace.lines, Lines{"DoStarTile"});
}

// The start-up task comes due while the manager is disabled, and enabling it afterwards does not
// make up for it. The 200 ms are twice the wait, so the task has had its chance.
TEST_F(Trigger, ADisabledManagerNeverBecomesReady) {
    Script::disableBehaviorForScene("Star Tile Manager");
    ms(200);
    Script::enableBehaviorForScene("Star Tile Manager");
    EXPECT_FALSE(value("Ready").asBoolean());
}

// --- the save point ---

// Stores in a scratch folder: a real flush, or one refused because the folder is a plain file.
struct SaveDir {
    testsupport::TempDir dir{"orvint-triggers"};
    // The directory is set first and the statics reset after it, so that no store opened under an
    // earlier directory is used again.
    SaveDir() {
        SharedObject::setDirectory(dir.path);
        SharedObject::resetStatics();
    }
    // A destructor's body runs before its members are destroyed, so the stores have let go of the
    // folder by the time dir goes.
    ~SaveDir() {
        SharedObject::resetStatics();
        SharedObject::setDirectory({});
    }
    // A plain file stands where the path needs a folder, so "file/saves" cannot be created and the
    // flush fails whatever the user's rights are.
    void refuse() {
        platform::io::Files::writeText(dir.path / "file", "not a folder");
        SharedObject::setDirectory(dir.path / "file" / "saves");
        SharedObject::resetStatics();
    }
};

TEST_F(Trigger, SaveGameRecordsTheTilesPlaceAndItsStripTimesTheLevelDepth) {
    SaveDir saves;
    // z is the whole number of 320-pixel strips left of the tile, times the depth: 700 / 320 gives
    // 2, so 2 * 32 = 64, or 2 * 16 = 32 at the smaller depth. 319 is still strip 0 and 320 is the
    // first pixel of strip 1, hence 32.
    struct Case {
        int depth;
        double x;
        int z;
    } cases[] = {{32, 700, 64}, {16, 700, 32}, {32, 100, 0}, {32, 319, 0}, {32, 320, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " " + std::to_string(c.x));
        OrvintIsometric::state().tileDepth = c.depth;
        auto star = actorIn(9, c.x, 40);
        value("_Star", Dynamic(star));
        // The timer is a text with a trailing "s", and the save must store the number 123.5 from
        // it.
        game("Game Timer", Dynamic(std::string("123.5s")));
        // A speed other than 0 goes in first, so that the zero found afterwards is known to come
        // from the save.
        game("Entrance xVel", Dynamic(3));
        told().clear();
        say("SaveGame");
        // The 4 is the second argument the manager passes to the jukebox's held effect.
        EXPECT_EQ(told(), (Lines{"hud You feel safe here.", "held sfx 4"}));
        EXPECT_EQ(game("Entrance X").asNumber(), c.x);
        EXPECT_EQ(game("Entrance Y").asNumber(), 40);
        EXPECT_EQ(game("Entrance Z"), Dynamic(c.z));
        EXPECT_EQ(game("Saved Time").asNumber(), 123.5);
        for (const char* v : {"Entrance xVel", "Entrance yVel", "Entrance zVel"}) EXPECT_EQ(game(v), Dynamic(0)) << v;
        EXPECT_EQ(game("Player State"), Dynamic(std::string("idle")));
        EXPECT_EQ(game("Player Direction"), Dynamic(std::string("1")));
        EXPECT_EQ(game("Load Bit"), Dynamic(false));
        EXPECT_TRUE(game("Saved Inventory List").isArray());
    }
    // What was written is what the slot holds.
    game("Entrance X", Dynamic(-1));
    // The attribute now holds -1 in memory, so the 320 read below can only come from the store. It
    // is the x of the last case, which shows that a later save replaces the earlier ones.
    SharedObject::resetStatics();
    Script::loadGame("mySave");
    EXPECT_EQ(game("Entrance X").asNumber(), 320);
}

TEST_F(Trigger, TwoSavesInARowSaveTwice) {
    SaveDir saves;
    value("_Star", Dynamic(actorIn(9, 10, 10)));
    say("SaveGame");
    say("SaveGame");
    EXPECT_EQ(only("hud"), (Lines{"hud You feel safe here.", "hud You feel safe here."}));
    // The room has no name here and may be traced as null or as nothing. Both spellings are added
    // up, so two saves give 2 either way.
    EXPECT_EQ(trace.count("Save in room: null") + trace.count("Save in room: "), 2);
}

// A failed save must leave the attributes as they were in both senses: those with a value get that
// value back, and those that did not exist are gone again, not left at what the save wrote.
TEST_F(Trigger, ARefusedFlushSaysSoAndPutsBackWhatTheSaveWrote) {
    SaveDir saves;
    saves.refuse();
    game("Entrance X", Dynamic(12));
    game("Player State", Dynamic(std::string("walk")));
    game("HP", Dynamic(7));
    value("_Star", Dynamic(actorIn(9, 700, 40)));
    say("SaveGame");
    // The whole log is compared, so a "held sfx" line after the failure would fail the test.
    EXPECT_EQ(told(), Lines{"hud Huh? You don't feel a thing."}) << "and no effect";
    EXPECT_EQ(game("Entrance X"), Dynamic(12));
    EXPECT_EQ(game("Player State"), Dynamic(std::string("walk")));
    EXPECT_EQ(game("HP"), Dynamic(7));
    for (const char* absent : {"Entrance Y", "Entrance Z", "Saved Time", "Load Bit", "Saved Inventory List"}) {
        EXPECT_TRUE(game(absent).isNull()) << absent << " was absent before";
    }
}

// --- healing and teleport ---

TEST_F(Trigger, HealingPlaysItsHeldEffectThenAsksTheHud) {
    // The manager heals nothing itself: it plays the effect and passes an event of the same name
    // on to the HUD, in that order.
    say("HPHeal");
    EXPECT_EQ(told(), (Lines{"held sfx 4", "hud _customEvent_HPHeal"}));
}

// The second message comes four seconds after the first: at 3990 ms it must not be there yet, at
// 4010 ms it must. The transition and "Current Scene" are checked last, when all that was waiting
// has run.
TEST_F(Trigger, TeleportWithoutTheWandOnlyTalks) {
    value("_Player", Dynamic(player()));
    game("Has Wand", Dynamic(false));
    say("Teleport");
    ms(3990);
    EXPECT_EQ(told(), Lines{"hud It may be magical."});
    ms(20);
    EXPECT_EQ(told(), (Lines{"hud It may be magical.", "hud If you only had a wand..."}));
    EXPECT_TRUE(game("Current Scene").isNull());
    EXPECT_FALSE(bare.engine->isTransitioning());
}

// The message and the lock come at once, while the effect, the entrance attributes and the fade
// wait for 500 ms. The checks at 490 and 510 ms enclose that moment.
TEST_F(Trigger, TeleportLocksThePlayerAndHalfASecondLaterFadesIntoTheBalcony) {
    value("_Player", Dynamic(player()));
    game("Has Wand", Dynamic(true));
    game("Entrance zVel", Dynamic(5));
    say("Teleport");
    EXPECT_EQ(told(), (Lines{"hud You wave the magic wand...", "sm _customEvent_Lock"}));
    ms(490);
    EXPECT_FALSE(bare.engine->isTransitioning());
    ms(20);
    // The prefix "s" drops the HUD's line and keeps the order of the rest: the lock, then the
    // effect, then the scene's warning of the reload.
    EXPECT_EQ(only("s"), (Lines{"sm _customEvent_Lock", "sfx", "scene _customEvent_PrepExitReload"}));
    EXPECT_EQ(game("Current Scene"), Dynamic(std::string("Room 27")));
    EXPECT_EQ(game("Entrance X"), Dynamic(272));
    EXPECT_EQ(game("Entrance Y"), Dynamic(48));
    EXPECT_EQ(game("Entrance Z"), Dynamic(32));
    // It was set to 5 above, so this shows that the teleport clears a speed left from an earlier
    // entrance.
    EXPECT_EQ(game("Entrance zVel"), Dynamic(0));
    const auto out = std::dynamic_pointer_cast<ColorFade>(bare.engine->leave);
    const auto in = std::dynamic_pointer_cast<ColorFade>(bare.engine->enter);
    ASSERT_TRUE(out && in);
    // The mask removes the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(out->color & 0xFFFFFFu, 0xFFE0E0u);
    EXPECT_EQ(out->getDuration(), 1);
    EXPECT_EQ(in->color & 0xFFFFFFu, 0x7E97A2u);
    EXPECT_EQ(in->getDuration(), 0.5);
    // The move to the balcony is carried by "Current Scene" and the entrance attributes set above,
    // not by a change of scene.
    EXPECT_EQ(bare.engine->sceneToEnter, bare.engine->scene->ID) << "the same scene again";
}

// A death in the half second before the fade stands: the teleport does not take her away, so the
// death's own reload is not dropped for one that brings her to the balcony with no hit points.
TEST_F(Trigger, TeleportGoesNowhereWhenSheDiesBeforeTheFade) {
    // The two deaths set different flags, recycled and dead, and the teleport must stop for either
    // one. The lambdas capture nothing, so they convert to plain function pointers.
    const struct {
        const char* how;
        void (*end)(com::quorbel::models::Actor&);
    } deaths[] = {{"a lethal blow recycles her", [](com::quorbel::models::Actor& a) { a.recycled = true; }},
                  {"a pit kills her", [](com::quorbel::models::Actor& a) { a.dead = true; }}};
    for (const auto& d : deaths) {
        SCOPED_TRACE(d.how);
        // Called by hand so that the second death starts from a new scene and an empty log. The
        // trace is not part of SetUp and has to be cleared separately.
        SetUp();
        trace.lines.clear();
        const auto her = player();
        value("_Player", Dynamic(her));
        game("Has Wand", Dynamic(true));
        say("Teleport");
        // She dies at 250 ms, halfway through the wait, and the next 500 ms run well past the
        // moment when the fade would have begun.
        ms(250);
        d.end(*her);
        ms(500);
        EXPECT_TRUE(game("Current Scene").isNull());
        EXPECT_TRUE(game("Entrance X").isNull());
        EXPECT_FALSE(bare.engine->isTransitioning());
        EXPECT_EQ(only("scene"), Lines{}) << "no reload prepared";
        EXPECT_EQ(only("sfx"), Lines{}) << "no teleport's effect";
        EXPECT_TRUE(trace.has("Star Tile Manager.Teleport: the player died; no teleport"));
    }
}

// --- generator and way out ---

TEST_F(Trigger, TheGeneratorNeedsTheBombAndBlowsOnce) {
    auto generator = actorIn(9, 0, 0);
    // actorIn enters the actor in its group alone, so its type and its place in the engine's list
    // for that type are set by hand here.
    generator->typeID = 625;
    bare.engine->actorsOfType->set(625, std::make_shared<com::quorbel::utils::ObjectList<ActorPtr>>());
    bare.engine->actorsOfType->get(625)->push(generator);
    say("DestroyGenerator");
    // Four seconds and one step, enough for the second message to follow the first.
    ms(4010);
    EXPECT_EQ(told(), (Lines{"hud It's the monster engine!", "hud You'll need a big boom to destroy it."}));
    told().clear();
    game("Has Bomb", Dynamic(true));
    say("DestroyGenerator");
    EXPECT_EQ(game("Generator Destroyed"), Dynamic(true));
    EXPECT_EQ(told(), Lines{"hud You light the fuse..."});
    // The fuse burns for one second: at 990 ms there is still only the message, at 1010 ms the
    // effect and the shaking have come.
    ms(990);
    EXPECT_EQ(told().size(), 1u);
    ms(20);
    EXPECT_EQ(told(), (Lines{"hud You light the fuse...", "sfx"}));
    EXPECT_TRUE(bare.engine->isShaking);
    told().clear();
    say("DestroyGenerator");
    // Long enough for both the one-second fuse and a four-second message, so the single line below
    // shows that neither was started again.
    ms(5000);
    EXPECT_EQ(told(), Lines{"hud It's been destroyed. Make your escape!"});
    EXPECT_EQ(game("Has Bomb"), Dynamic(true)) << "the bomb is not used up";
}

// The same event is sent twice, first without the flag and then with it. The refusal ends in a
// hint four seconds later and starts no transition; the second call locks the player and starts
// the fade without any wait.
TEST_F(Trigger, TheWayOutOpensOnlyAfterTheGenerator) {
    auto p = player();
    value("_Player", Dynamic(p));
    say("ExitGame");
    ms(4010);
    EXPECT_EQ(told(), (Lines{"hud The door won't budge!", "sfx", "hud Find and destroy the monster engine."}));
    EXPECT_FALSE(bare.engine->isTransitioning());
    told().clear();
    game("Generator Destroyed", Dynamic(true));
    say("ExitGame");
    EXPECT_EQ(told(), (Lines{"hud Let's get out of here!", "sfx", "sm _customEvent_Lock"}));
    EXPECT_EQ(bare.engine->sceneToEnter, 11);
    const auto out = std::dynamic_pointer_cast<ColorFade>(bare.engine->leave);
    ASSERT_TRUE(out);
    // A black fade of 3.5 seconds, where the teleport's takes one.
    EXPECT_EQ(out->getDuration(), 3.5);
    EXPECT_EQ(out->color & 0xFFFFFFu, 0u);
    EXPECT_EQ(trace.count("ExitGame"), 2);
}

// --- doors by flag and key ---

TEST_F(Trigger, OpenDoorReadsTheFlagThenTheKeyAndTellsTheDoorsOfItsCell) {
    // The flag counts as open when it is 0, as a number or as the text "0", and then the key is
    // not looked at. Any other flag here, an absent one included, asks for the key. With the key
    // held the flag becomes 0; in the other cases it keeps what it had.
    struct Case {
        const char* name;
        Dynamic flag;  // null: absent
        Dynamic key;
        Lines hud;
        bool written;
    } cases[] = {
        {"already open", Dynamic(0), Dynamic(false), {"hud The door is open."}, false},
        {"open as text", Dynamic(std::string("0")), Dynamic(), {"hud The door is open."}, false},
        {"closed, no key", Dynamic(1), Dynamic(), {"hud You don't have the key."}, false},
        {"absent flag asks for the key", Dynamic(), Dynamic(false), {"hud You don't have the key."}, false},
        {"closed, key", Dynamic(1), Dynamic(true), {"hud You open the door."}, true},
        {"absent flag, key", Dynamic(), Dynamic(true), {"hud You open the door."}, true},
        {"closed text, key as 1", Dynamic(std::string("1")), Dynamic(1), {"hud You open the door."}, true},
    };
    // Value1 holds the name of the door's flag and Value5 the name of the key's attribute, not
    // their values.
    value("Value1", Dynamic(std::string("Cellar Door")));
    value("Value5", Dynamic(std::string("Has Key 1")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The attributes last from one case to the next, so both are removed to make "absent" true
        // where the table says null.
        if (auto map = bare.engine->gameAttributes.getMap()) {
            map->remove("Cellar Door");
            map->remove("Has Key 1");
        }
        if (!c.flag.isNull()) game("Cellar Door", c.flag);
        if (!c.key.isNull()) game("Has Key 1", c.key);
        told().clear();
        say("OpenDoor");
        EXPECT_EQ(told(), c.hud);
        // When nothing is to be written, the flag is compared with what the case put in, so an
        // absent flag must still be absent.
        if (c.written) EXPECT_EQ(game("Cellar Door"), Dynamic(0));
        else EXPECT_EQ(game("Cellar Door"), c.flag);
    }
}

// Five doors are set up and two must be told: one of the others stands on another cell, one is
// recycled and one lacks the behaviour.
TEST_F(Trigger, OpenDoorTellsEveryLiveDoorOnTheCellInGroupOrder) {
    // Cell: row 2, column 3, level 0 (16-pixel tiles).
    auto a = actorIn(6, 48, 32);
    // It need not stand on the tile's corner: 50 / 16 gives column 3 and 40 / 16 gives row 2, the
    // same cell as the first door. The next one, at x = 80, is in column 5.
    auto b = actorIn(6, 50, 40);
    auto elsewhere = actorIn(6, 80, 32);
    auto recycled = actorIn(6, 48, 32);
    // It stays in the group's list, so it is the flag that has to keep it from being told.
    recycled->recycled = true;
    auto bare6 = actorIn(6, 48, 32);  // no "Door Behavior"
    for (const auto& d : {a, b, elsewhere, recycled}) attach(d, "Door Behavior", "tests.triggers.FloorLighting");
    // Different ids, so that the two doors can be told apart in the trace.
    a->ID = 1;
    b->ID = 2;
    value("Value1", Dynamic(std::string("Cellar Door")));
    value("Value5", Dynamic(std::string("Has Key 1")));
    // Value2 is the row, Value3 the column and Value4 the level of the cell.
    value("Value2", Dynamic(2));
    value("Value3", Dynamic(3));
    value("Value4", Dynamic(0));
    game("Has Key 1", Dynamic(true));
    say("OpenDoor");
    EXPECT_EQ(told(), (Lines{"hud You open the door."}));
    EXPECT_TRUE(trace.has("Has Key 1"));
    EXPECT_TRUE(trace.has(a->toString()));
    EXPECT_TRUE(trace.has(b->toString()));
    EXPECT_EQ(trace.count(a->toString()) + trace.count(b->toString()), 2) << "two doors told, none else";
    // Nobody on the cell: the flag is still written.
    value("Value2", Dynamic(9));
    // The first call left the flag at 0, so it is closed again to make the second write visible.
    game("Cellar Door", Dynamic(1));
    say("OpenDoor");
    EXPECT_EQ(game("Cellar Door"), Dynamic(0));
}

// --- item finds ---

TEST_F(Trigger, EachLetterGivesItsItemWithItsMessageAndFollowUp) {
    // F and G appear twice because bow and arrows depend on each other: the first of the pair gets
    // a follow-up about what is missing, the second a single message and no follow-up.
    struct Case {
        const char* letter;
        const char* attribute;
        const char* partner;  // held before, or nullptr
        const char* message;
        const char* followUp;  // nullptr: none
    } cases[] = {
        {"A", "Has Key 1", nullptr, "You found an ivory key.", nullptr},
        {"B", "Has Key 2", nullptr, "You found a gold key.", nullptr},
        {"C", "Has Key 3", nullptr, "You found a cobalt key.", nullptr},
        {"D", "Has Sword", nullptr, "You found a sword!", "Oooh, swoosh!"},
        {"E", "Has Shield", nullptr, "You found a shield.", "This should help protect you from damage."},
        {"F", "Has Bow", nullptr, "You found a bow...", "But you don't have arrows for it."},
        {"F", "Has Bow", "Has Arrows", "Now you have a bow for your arrows.", nullptr},
        {"G", "Has Arrows", nullptr, "You found some arrows...", "But you don't have a bow."},
        {"G", "Has Arrows", "Has Bow", "You now have arrows for your bow.", nullptr},
        {"H", "Has Lamp", nullptr, "You found a lamp!", "You can now see in dark areas."},
        {"I", "Has Wand", nullptr, "You found a magic wand!", "What does it do?"},
        {"J", "Has Necklace", nullptr, "You found a pearl necklace!", nullptr},
        {"K", "Has Emerald", nullptr, "You found the Emerald of Ketmur!", nullptr},
        {"L", "Has Coins", nullptr, "You found some gold coins!", nullptr},
        {"M", "Has Goblet", nullptr, "You found a golden goblet!", nullptr},
        {"N", "Has Gold", nullptr, "You found two gold bars!", nullptr},
        {"O", "Has Crown", nullptr, "You found a platinum crown!", nullptr},
        {"P", "Has Bomb", nullptr, "This will make a big boom!", "Go find the monster engine!"},
    };
    value("_Player", Dynamic(player()));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.letter) + (c.partner ? " with partner" : ""));
        // Items from earlier cases would make the chest count as empty or act as the partner, so
        // each case starts with no attributes.
        bare.engine->gameAttributes = Dynamic::map();
        if (c.partner) game(c.partner, Dynamic(true));
        told().clear();
        value("Value1", Dynamic(std::string(c.letter)));
        say("GetItem");
        EXPECT_EQ(told(), (Lines{std::string("hud ") + c.message, "sfx", "sm _customBlock_sm_setstate item"}));
        EXPECT_EQ(game(c.attribute), Dynamic(true));
        // This lets the follow-up arrive and also uses it up, so that it cannot fall into the next
        // case's log.
        ms(4010);
        // Without a follow-up the three lines of the find must be all there is, even after four
        // seconds.
        if (c.followUp) EXPECT_EQ(told().back(), std::string("hud ") + c.followUp);
        else EXPECT_EQ(told().size(), 3u);
    }
}

// Two letters are enough to show the difference: with the sword held the empty chest gives its
// message alone, while with the cobalt key held the effect and the "item" state come as well.
TEST_F(Trigger, AHeldItemLeavesAnEmptyChestAndTheCobaltKeyStillPlaysItsFind) {
    value("_Player", Dynamic(player()));
    for (const char* letter : {"D", "C"}) {
        SCOPED_TRACE(letter);
        value("Value1", Dynamic(std::string(letter)));
        say("GetItem");
        // The sword's own follow-up must be over before the log is cleared, or it would appear
        // among the lines of the second opening.
        ms(4010);
        told().clear();
        say("GetItem");
        ms(4010);
        if (std::string(letter) == "D") EXPECT_EQ(told(), Lines{"hud The chest is empty..."});
        else EXPECT_EQ(told(), (Lines{"hud The chest is empty...", "sfx", "sm _customBlock_sm_setstate item"}));
    }
}

// Letters are compared whole and by case, so "a" is not "A" and "AB" is neither of its letters.
// The effect and the state do not depend on a match, and the trailing wait shows that no late
// message comes.
TEST_F(Trigger, AnUnknownLetterGivesNothingButTheSoundAndTheState) {
    value("_Player", Dynamic(player()));
    for (const char* letter : {"a", "Q", "", "AB"}) {
        SCOPED_TRACE(letter);
        bare.engine->gameAttributes = Dynamic::map();
        told().clear();
        value("Value1", Dynamic(std::string(letter)));
        say("GetItem");
        ms(4010);
        EXPECT_EQ(told(), (Lines{"sfx", "sm _customBlock_sm_setstate item"}));
        EXPECT_EQ(bare.engine->gameAttributes.getMap()->size(), 0u) << "no attribute";
    }
}

// The sword is found at 0 s and the shield at 1 s, so their follow-ups fall at 4 s and 5 s, and
// the test ends at 6.01 s. Value1 already says "E" when the sword's message is due, so that
// message must not be chosen from the field at that time.
TEST_F(Trigger, TwoFindsASecondApartEachFollowUpComesFourSecondsAfterItsOwnFind) {
    value("_Player", Dynamic(player()));
    value("Value1", Dynamic(std::string("D")));
    say("GetItem");
    ms(1000);
    value("Value1", Dynamic(std::string("E")));
    say("GetItem");
    ms(5010);
    EXPECT_EQ(only("hud"), (Lines{"hud You found a sword!", "hud You found a shield.", "hud Oooh, swoosh!",
                                  "hud This should help protect you from damage."}));
}

TEST_F(Trigger, EventsThatNeedThePlayerTraceWithoutOne) {
    // With the wand held, Teleport gets past the wand's check and reaches the point where it needs
    // the player.
    game("Has Wand", Dynamic(true));
    value("Value1", Dynamic(std::string("D")));
    say("GetItem");
    say("Teleport");
    EXPECT_TRUE(trace.has("Star Tile Manager.GetItem: no player"));
    EXPECT_TRUE(trace.has("Star Tile Manager.Teleport: no player"));
}

}  // namespace
}  // namespace triggerstest

namespace triggerstest {
namespace {

// Map texts and restored saves hand over values of any kind: texts for numbers, numbers for texts.
TEST_F(Trigger, ValuesOfAnotherKindAreReadAsTheScriptsReadThem) {
    auto door = actorIn(6, 48, 32);
    attach(door, "Door Behavior", "tests.triggers.FloorLighting");
    // Attribute names are texts, so the number 7 must lead to the attribute "7".
    value("Value1", Dynamic(7));
    value("Value5", Dynamic(std::string("Has Key 1")));
    // The row and column as texts and the level as false must still give row 2, column 3, level 0,
    // where the door stands.
    value("Value2", Dynamic(std::string("2")));
    value("Value3", Dynamic(std::string("3")));
    value("Value4", Dynamic(false));
    game("Has Key 1", Dynamic(true));
    say("OpenDoor");
    EXPECT_EQ(told(), Lines{"hud You open the door."});
    EXPECT_EQ(game("7"), Dynamic(0)) << "a number names the flag by its text";
    EXPECT_TRUE(trace.has(door->toString())) << "the cell read from texts";
    // Null, not-a-number and an array stand for no letter, cell or actor. Nothing is compared
    // after these calls: the test passes if both events return without throwing.
    for (const Dynamic& odd : {Dynamic(), Dynamic(std::nan("")), Dynamic::array({Dynamic(1)})}) {
        value("Value1", odd);
        value("Value2", odd);
        value("_Player", odd);
        value("_Star", odd);
        say("GetItem");
        say("OpenDoor");
    }
}

}  // namespace
}  // namespace triggerstest
