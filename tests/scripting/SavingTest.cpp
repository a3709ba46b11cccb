// Saving and game data on a bare engine, stores in a scratch directory: save, change and load;
// fresh and damaged stores; values that cannot be stored; failed flushes; copies on both sides;
// the shared key space of saveData and loadGame; the calls reached by name.
#include "../support/EngineTestSupport.h"
#include "../support/TempDir.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/Script.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"
#include "platform/io/Files.h"
#include "platform/storage/SharedObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::io::Files;
using platform::storage::SharedObject;

// A bare engine whose stores live in a scratch directory; restart() is a new run that reads the
// disk again.
struct Saving : ::testing::Test {
    // Declared first and so destroyed last: the scratch directory is still there while the engine
    // and the recorder go away.
    testsupport::TempDir dir{"orvint-saving"};
    testsupport::BareEngine bare;
    testsupport::TraceRecorder trace;
    std::vector<bool> calls;

    Saving() {
        // The directory and the open stores are static and shared by all tests in the process. The
        // directory is set before the reset, so that stores left in memory by an earlier test are
        // dropped and later ones open here.
        SharedObject::setDirectory(dir.path);
        SharedObject::resetStatics();
    }
    ~Saving() override {
        SharedObject::resetStatics();
        SharedObject::setDirectory({});
    }
    // The reset drops the stores held in memory but keeps the directory, so the next access has to
    // read the files.
    void restart() { SharedObject::resetStatics(); }

    // A completion callback that records what it is told.
    Dynamic callback() {
        return Dynamic::function([this](DynamicArray& args) {
            // A callback called without an argument is noted as false, so it cannot pass for a
            // success.
            calls.push_back(!args.empty() && args[0].getBool());
            return Dynamic();
        });
    }
    Dynamic attr(const std::string& name) { return Script::getGameAttribute(name); }
    bool traced(const std::string& part) const {
        for (const auto& l : trace.lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

// Comparing text alone is not enough: the number 3 and the text "3" print alike and differ in
// kind.
bool same(const Dynamic& a, const Dynamic& b) { return a.kind() == b.kind() && a.toString() == b.toString(); }

}  // namespace

TEST_F(Saving, LoadGameRestoresWhatWasSavedNotWhatChangedSince) {
    Dynamic list = Dynamic::array({1, 2});
    Script::setGameAttribute("HP", 3);
    Script::setGameAttribute("Name", "Orv");
    Script::setGameAttribute("Items", list);
    Script::setGameAttribute("Speed", 1.5);
    Script::saveGame("mySave", callback());
    // The callback has run by the time saveGame returns, so nothing needs to be stepped or waited
    // for.
    EXPECT_EQ(calls, std::vector<bool>{true});

    Script::setGameAttribute("HP", 9);
    list.push(3);  // the store holds a copy made at the save
    Script::setGameAttribute("Late", "kept");
    Script::loadGame("mySave", callback());
    EXPECT_EQ(calls, (std::vector<bool>{true, true}));
    EXPECT_TRUE(same(attr("HP"), 3));
    EXPECT_EQ(attr("Items").size(), 2u);
    // The load puts a new array in place of the attribute, so a script still holding the old list
    // no longer holds the attribute's value.
    EXPECT_FALSE(Dynamic::identical(attr("Items"), list));
    EXPECT_TRUE(same(attr("Late"), "kept"));  // never removed

    // Changing a loaded value leaves the store alone.
    attr("Items").push(4);
    // A null callback is accepted when nobody wants the result.
    Script::loadGame("mySave", Dynamic());
    EXPECT_EQ(attr("Items").size(), 2u);

    // A new run reads the file: kinds survive (an int stays an int, 1.5 a float).
    restart();
    // The values are overwritten first, so 3 and 1.5 can come from nowhere but the load.
    Script::setGameAttribute("HP", 0);
    Script::setGameAttribute("Speed", 0);
    Script::loadGame("mySave", callback());
    EXPECT_TRUE(same(attr("HP"), 3));
    EXPECT_TRUE(same(attr("Speed"), 1.5));
    EXPECT_TRUE(same(attr("Name"), "Orv"));
}

TEST_F(Saving, AFreshStoreChangesNothingAndStillReportsTrue) {
    Script::setGameAttribute("HP", 7);
    // A store without entries has nothing to set, and that counts as a successful load, not a
    // failed one.
    Script::loadGame("neverWritten", callback());
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_TRUE(same(attr("HP"), 7));

    EXPECT_TRUE(Script::loadData("neverWritten", "HP", callback()).isNull());
    EXPECT_EQ(calls, (std::vector<bool>{true, true}));
    EXPECT_FALSE(Script::checkData("neverWritten", "HP"));
    // Loading and checking do not create the file.
    EXPECT_FALSE(Files::exists(dir.path / "neverWritten.save"));
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(Saving, SingleValuesShareTheKeySpaceOfTheSavedGame) {
    Script::setGameAttribute("HP", 1);
    Script::saveGame("mySave", Dynamic());
    // This replaces the HP that saveGame wrote as 1, since both calls use the attribute name as
    // the key. The load below therefore gives 3.
    Script::saveData("mySave", "HP", 3, callback());
    Script::saveData("mySave", "Coins", 40, callback());
    Script::saveData("mySave", "Nothing", Dynamic(), callback());
    EXPECT_EQ(calls, (std::vector<bool>{true, true, true}));

    Script::loadGame("mySave", Dynamic());
    EXPECT_TRUE(same(attr("HP"), 3));
    EXPECT_TRUE(same(attr("Coins"), 40));  // every tag becomes a game attribute

    EXPECT_TRUE(Script::checkData("mySave", "Coins"));
    // checkData gives false for a key saved as null just as for an absent one, so it cannot tell
    // the two apart.
    EXPECT_FALSE(Script::checkData("mySave", "Nothing"));  // saved as null
    EXPECT_FALSE(Script::checkData("mySave", "Absent"));
}

TEST_F(Saving, LoadDataGivesACopyEveryTime) {
    Script::saveData("slots", "inventory", Dynamic::array({"key", Dynamic::map({{"gold", 5}})}), Dynamic());
    Dynamic first = Script::loadData("slots", "inventory", callback());
    first.push("stolen");
    // Writes into the map nested in the array. A copy of the outer array alone would pass the size
    // check below but would show 500 here.
    first.get(1).set("gold", 500);
    Dynamic again = Script::loadData("slots", "inventory", Dynamic());
    EXPECT_EQ(again.size(), 2u);
    EXPECT_TRUE(same(again.get(1).get("gold"), 5));
    EXPECT_EQ(calls, std::vector<bool>{true});
}

TEST_F(Saving, WithNoAttributesSaveGameStillFlushesAndReports) {
    bare.engine->gameAttributes = Dynamic::map();
    Script::saveData("mySave", "HP", 2, Dynamic());
    // Saving with no attributes does not clear the store: the HP put there by saveData is still
    // read back as 2 after the restart.
    Script::saveGame("mySave", callback());
    EXPECT_EQ(calls, std::vector<bool>{true});
    restart();
    EXPECT_TRUE(same(Script::loadData("mySave", "HP", Dynamic()), 2));
}

TEST_F(Saving, ADamagedFileFallsBackToItsBackupAndBothDamagedReportFalse) {
    // Two saves: the second keeps the first as the backup.
    Script::setGameAttribute("HP", 1);
    Script::saveGame("mySave", Dynamic());
    Script::setGameAttribute("HP", 2);
    // The backup now holds HP 1 and the main file HP 2, so the value loaded later shows which of
    // them was read.
    Script::saveGame("mySave", Dynamic());
    ASSERT_TRUE(Files::exists(dir.path / "mySave.bak"));

    Files::writeText(dir.path / "mySave.save", "ORVINT-STORE 1 00000000 2\n{}");
    // Without the restart the store in memory would answer and the damaged file would not be
    // looked at.
    restart();
    Script::setGameAttribute("HP", 9);
    Script::loadGame("mySave", callback());
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_TRUE(same(attr("HP"), 1));  // the backup's value

    Files::writeText(dir.path / "mySave.bak", "garbage");
    restart();
    // Cleared so that the checks below concern this load and not the earlier fallback.
    trace.lines.clear();
    calls.clear();
    Script::setGameAttribute("HP", 9);
    Script::loadGame("mySave", callback());
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_TRUE(same(attr("HP"), 9));  // nothing set
    EXPECT_TRUE(traced("loadGame: save file \"mySave\" could not be read: ")) << trace.lines.at(0);
    EXPECT_TRUE(traced("mySave.save"));

    // A single value from an unreadable store comes back as null, and the callback's false is what
    // sets it apart from a value that was not saved.
    EXPECT_TRUE(Script::loadData("mySave", "HP", callback()).isNull());
    EXPECT_EQ(calls, (std::vector<bool>{false, false}));
    EXPECT_FALSE(Script::checkData("mySave", "HP"));

    // A good save afterwards heals the store.
    Script::saveGame("mySave", callback());
    EXPECT_EQ(calls.back(), true);
    // Drops the memory again, so the 9 below proves that the file on disk was rewritten in
    // readable form.
    restart();
    Script::loadGame("mySave", callback());
    EXPECT_EQ(calls.back(), true);
    EXPECT_TRUE(same(attr("HP"), 9));
}

TEST_F(Saving, AnAttributeHoldingABitmapIsLeftOutAndTheSaveGoesOn) {
    Script::setGameAttribute("HP", 4);
    // Neither a bitmap nor a function can be stored. Each costs one trace line with its name, and
    // the callback still gets true for the rest.
    Script::setGameAttribute("imagetoload", Dynamic(std::make_shared<platform::display::BitmapData>(1, 1)));
    Script::setGameAttribute("tool", Dynamic::function([](DynamicArray&) { return Dynamic(); }));
    Script::saveGame("mySave", callback());
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_EQ(trace.lines.size(), 2u);
    EXPECT_TRUE(traced("\"imagetoload\""));
    EXPECT_TRUE(traced("\"tool\""));
    EXPECT_FALSE(traced("Error: Failed to flush save file: "));

    // Every later save still gets written.
    Script::setGameAttribute("HP", 5);
    // Both attributes are still set, so this save has to skip them again and still bring HP 5 to
    // the disk.
    Script::saveGame("mySave", callback());
    EXPECT_EQ(calls, (std::vector<bool>{true, true}));
    restart();
    Script::setGameAttribute("HP", 0);
    Script::loadGame("mySave", Dynamic());
    EXPECT_TRUE(same(attr("HP"), 5));
    EXPECT_FALSE(Script::checkData("mySave", "imagetoload"));
}

TEST_F(Saving, AFailedFlushTracesAndReportsFalseAndKeepsTheEntries) {
    // A plain file stands where a parent directory is needed, so the directory "saves" below it
    // cannot be created and the flush has to fail.
    Files::writeText(dir.path / "file", "not a directory");
    SharedObject::setDirectory(dir.path / "file" / "saves");
    Script::setGameAttribute("HP", 4);
    Script::saveGame("mySave", callback());
    EXPECT_EQ(calls, std::vector<bool>{false});
    ASSERT_EQ(trace.lines.size(), 1u);
    // A find that may match at position 0 alone and gives 0 means the line starts with this text;
    // what follows it is left open.
    EXPECT_EQ(trace.lines[0].rfind("Error: Failed to flush save file: ", 0), 0u) << trace.lines[0];

    Script::saveData("mySave", "Coins", 1, Dynamic());  // no callback: still traced
    ASSERT_EQ(trace.lines.size(), 2u);
    EXPECT_EQ(trace.lines[1].rfind("Error: Failed to flush save file: ", 0), 0u) << trace.lines[1];
    // A failed flush does not roll the entries back. A callback given false therefore means that
    // the value may be readable now and gone in the next run.
    EXPECT_TRUE(same(Script::loadData("mySave", "HP", Dynamic()), 4));  // in memory for this run
}

TEST_F(Saving, RefusedStoreNamesRaiseATextErrorNamingTheCall) {
    // Pairs a call's name with a refused store name, and the name is also the expected start of
    // the message. The length 8 in the last case keeps the zero byte and the text after it; built
    // from the literal alone, the string would end at "nul", a different name.
    struct Case {
        const char* call;
        std::function<void()> run;
    } cases[] = {
        {"saveGame", [] { Script::saveGame("../escape", Dynamic()); }},
        {"loadGame", [] { Script::loadGame("", Dynamic()); }},
        {"saveData", [] { Script::saveData("a/b", "t", 1, Dynamic()); }},
        {"loadData", [] { Script::loadData(".hidden", "t", Dynamic()); }},
        {"checkData", [] { Script::checkData(std::string("nul\0byte", 8), "t"); }},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            // Records the failure without leaving the loop, so the remaining cases are still
            // tried.
            ADD_FAILURE() << c.call << " did not raise";
        } catch (const platform::core::ScriptError& e) {
            EXPECT_TRUE(e.isText());
            EXPECT_EQ(std::string(e.what()).rfind(std::string(c.call) + ": ", 0), 0u) << e.what();
        }
    }
    // The refusal comes before any writing: not a file or directory is left by the five calls.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST_F(Saving, WithoutAnEngineTheSavedGameCallsDoNothing) {
    // Takes the engine away from Script while the fixture's engine object lives on.
    Script::state().engine = nullptr;
    Script::saveGame("mySave", callback());
    Script::loadGame("mySave", callback());
    // The callbacks are not called at all, not even with false, so a script waiting for one would
    // get no answer here.
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(Files::exists(dir.path / "mySave.save"));
    Script::saveData("mySave", "HP", 1, callback());  // single values need no engine
    EXPECT_EQ(calls, std::vector<bool>{true});
}

TEST_F(Saving, TheCallsAreReachedByName) {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
    // Stops the test on a null, since the next lines go through the pointer.
    ASSERT_NE(info, nullptr);
    auto call = [&](const char* name, DynamicArray args) { return info->getStatic(name).call(args); };
    Script::setGameAttribute("HP", 6);
    call("saveGame", {"mySave", callback()});
    call("saveData", {"mySave", "Coins", 2});  // no callback given
    EXPECT_TRUE(same(call("loadData", {"mySave", "Coins", callback()}), 2));
    EXPECT_TRUE(call("checkData", {"mySave", "HP"}).getBool());
    // Zeroed so that the 6 below has to come from the load by name.
    Script::setGameAttribute("HP", 0);
    call("loadGame", {"mySave"});
    EXPECT_TRUE(same(attr("HP"), 6));
    // Two entries: saveGame and loadData were given a callback, while saveData and loadGame ran
    // without one.
    EXPECT_EQ(calls, (std::vector<bool>{true, true}));
    // No arguments: the empty store name is refused with a text error.
    EXPECT_THROW(call("loadGame", {}), platform::core::ScriptError);
}
