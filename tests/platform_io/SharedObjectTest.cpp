/*
 * Tests named stores that live in memory during a run and reach the disk through flush(). The
 * usual path is getLocal, set, flush, a restart that drops the open stores, then getLocal again,
 * which has to rebuild the entries from the file. Around that path the tests damage files, swap
 * their bodies, offer values with no stored form and kill the process during a write, then check
 * the reported errors, the fallback to the backup and the files left behind. The directory and the
 * open stores are process-wide statics, so each test sets them up first and resets them at the
 * end.
 */
#include "platform/storage/SharedObject.h"

#include "platform/core/Error.h"
#include "platform/io/Files.h"
#include "platform/storage/StoreFile.h"
#include "StoreValueSupport.h"
#include "../support/KillMidWrite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using platform::core::Dynamic;
using platform::core::Error;
using platform::io::Files;
using platform::storage::SharedObject;
using platform::storage::StoreFile;
using testsupport::LogCapture;
using testsupport::sameValue;
using testsupport::TempDir;
using Json = nlohmann::ordered_json;

namespace {

// Gives a test its own store directory and no open stores. As a member, dir is built before the
// constructor body and destroyed after the destructor body, so the statics let go of the directory
// before it goes away.
struct StoreDir {
    TempDir dir;
    StoreDir() {
        SharedObject::setDirectory(dir.path);
        SharedObject::resetStatics();
    }
    ~StoreDir() {
        SharedObject::resetStatics();
        SharedObject::setDirectory({});
    }
    // A new run: the next getLocal reads the disk.
    void restart() { SharedObject::resetStatics(); }
};

// Every kind that has a stored form, nested.
Dynamic nested() {
    Dynamic im = Dynamic::intMap();
    im.setKey(3, "three");
    im.setKey(-7, Dynamic::array({}));
    // 1 beside 1.0 shows whether the int and float kinds stay apart, and NaN needs a form of its
    // own because JSON has no such number.
    return Dynamic::array({1, 1.0, "x", nullptr, true, Dynamic::map({{"k", std::nan("")}, {"empty", Dynamic::map()}}), im});
}

// The same value in the file's tagged form.
Json nestedStored() {
    // Ints, strings, null and booleans stand bare; the others sit in a one-key object whose key
    // tells the kind: f for a float, a for an array, m for a map, im for an int map. An int map
    // becomes a list of pairs, since JSON object keys can only be strings: 3 gives [3, "three"].
    return Json{{"a", Json::array({1, Json{{"f", 1.0}}, "x", nullptr, true,
                                   Json{{"m", Json{{"k", Json{{"f", "nan"}}}, {"empty", Json{{"m", Json::object()}}}}}},
                                   Json{{"im", Json::array({Json::array({3, "three"}),
                                                            Json::array({-7, Json{{"a", Json::array()}}})})}}})}};
}

// A plain object has no stored form, so it serves as a value that flush() must refuse.
struct Widget : platform::core::Object {};

}  // namespace

TEST(SharedObject, SameObjectWithinARunAndRoundTripAcrossRuns) {
    StoreDir env;
    auto store = SharedObject::getLocal("mySave");
    EXPECT_EQ(SharedObject::getLocal("mySave"), store);
    EXPECT_EQ(store->size(), 0u);
    EXPECT_TRUE(store->loadError().empty());
    store->set("HP", 3);
    store->set("speed", 3.0);
    store->set("name", "Orv\xC3\xA9");
    store->set("inventory", nested());
    store->set("nothing", nullptr);
    EXPECT_TRUE(sameValue(SharedObject::getLocal("mySave")->get("HP"), 3));  // unflushed entries are there
    auto result = store->flush();
    EXPECT_TRUE(result.written) << result.error;

    env.restart();
    auto again = SharedObject::getLocal("mySave");
    // The old pointer is still held, so the new object cannot reuse its address and the comparison
    // really shows a reload.
    EXPECT_NE(again, store);
    EXPECT_TRUE(again->get("HP").isInt());
    EXPECT_TRUE(again->get("speed").isFloat());
    EXPECT_EQ(again->get("speed").getFloat(), 3.0);
    EXPECT_TRUE(sameValue(again->get("name"), "Orv\xC3\xA9"));
    EXPECT_TRUE(sameValue(again->get("inventory"), nested())) << again->get("inventory").toString();
    // Order of insertion survives the file, and an entry holding null still counts as a key; has()
    // tells it from an absent one, while get() gives null for both.
    EXPECT_EQ(again->keys(), (std::vector<std::string>{"HP", "speed", "name", "inventory", "nothing"}));
    EXPECT_TRUE(again->has("nothing"));
    EXPECT_TRUE(again->get("nothing").isNull());
    EXPECT_FALSE(again->has("absent"));
    EXPECT_TRUE(again->get("absent").isNull());
}

// The file keeps the tagged form earlier builds wrote, so their saves still read.
TEST(SharedObject, FileHoldsTheTaggedFormAndReadsItBack) {
    StoreDir env;
    auto store = SharedObject::getLocal("mySave");
    store->set("HP", 3);
    store->set("inventory", nested());
    ASSERT_TRUE(store->flush().written);
    StoreFile file(env.dir.path, "mySave");
    auto body = file.read().body;
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, (Json{{"name", "mySave"}, {"entries", {{"HP", 3}, {"inventory", nestedStored()}}}}));

    StoreFile other(env.dir.path, "written-before");
    // A float tag around the integer 2 must still load as the float 2.0. The body has to carry the
    // same name as the file, or opening it would be refused.
    other.write(Json{{"name", "written-before"},
                     {"entries", {{"speed", Json{{"f", 2}}}, {"inventory", nestedStored()}, {"big", 5000000000LL}}}});
    auto old = SharedObject::getLocal("written-before");
    EXPECT_TRUE(old->loadError().empty()) << old->loadError();
    EXPECT_TRUE(sameValue(old->get("speed"), 2.0));
    EXPECT_TRUE(sameValue(old->get("inventory"), nested()));
    EXPECT_TRUE(sameValue(old->get("big"), 5000000000.0));  // too wide for an int: a float, as in Dynamic
}

// Neither side sees the other's later changes.
// A large store (entries and a map inside one) keeps every entry, in order, across a run.
TEST(SharedObject, FortyThousandEntriesRoundTripInOrder) {
    StoreDir env;
    constexpr int COUNT = 40000;
    auto store = SharedObject::getLocal("big");
    Dynamic inner = Dynamic::map();
    for (int i = 0; i < COUNT; ++i) {
        // Keys count down while values count up: i = 0 stores k40000 and i = 39999 stores k1. A
        // store that sorted its keys would be caught by the order check below.
        store->set("k" + std::to_string(COUNT - i), i);
        inner.set("m" + std::to_string(i), i * 0.5);
    }
    store->set("inner", inner);
    ASSERT_TRUE(store->flush().written);

    env.restart();
    auto again = SharedObject::getLocal("big");
    ASSERT_TRUE(again->loadError().empty()) << again->loadError();
    auto keys = again->keys();
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(COUNT + 1));
    for (int i = 0; i < COUNT; i += 997) {
        EXPECT_EQ(keys[static_cast<std::size_t>(i)], "k" + std::to_string(COUNT - i));
        EXPECT_TRUE(sameValue(again->get(keys[static_cast<std::size_t>(i)]), i));
    }
    EXPECT_TRUE(sameValue(again->get("inner"), inner));
}

TEST(SharedObject, DeepCopiesOnSetAndOnGet) {
    StoreDir env;
    auto store = SharedObject::getLocal("mySave");
    Dynamic live = Dynamic::map({{"items", Dynamic::array({1, 2})}});
    store->set("bag", live);
    // These changes reach live after it was stored; bag must still hold [1, 2], at the nested
    // level as well as the top.
    live.get("items").push(3);
    live.set("gold", 10);
    EXPECT_TRUE(sameValue(store->get("bag"), Dynamic::map({{"items", Dynamic::array({1, 2})}})));

    Dynamic loaded = store->get("bag");
    loaded.get("items").set(0, "changed");
    EXPECT_TRUE(sameValue(store->get("bag"), Dynamic::map({{"items", Dynamic::array({1, 2})}})));
    // Comparing two maps with == does not go by their contents, which is why the other checks use
    // sameValue.
    EXPECT_FALSE(store->get("bag") == store->get("bag"));  // a fresh copy each time
}

// An unstorable value is kept and makes every flush fail, naming the entry, until it is replaced;
// the file on disk keeps the last good store.
TEST(SharedObject, UnstorableValueFailsTheFlushAndIsKept) {
    StoreDir env;
    auto store = SharedObject::getLocal("mySave");
    store->set("HP", 1);
    ASSERT_TRUE(store->flush().written);
    auto before = Files::readBytes(env.dir.path / "mySave.save");

    Dynamic fn = Dynamic::function([](platform::core::DynamicArray&) { return Dynamic(); });
    // reason is a fragment of the expected error. Faults inside a container carry a path: the
    // widget under who in the second array element gives [1].who.
    struct Case {
        Dynamic value;
        const char* reason;
    } cases[] = {
        {fn, "function cannot be stored"},
        {Dynamic::map({{"use", fn}}), "(at .use)"},
        {Dynamic(std::make_shared<Widget>()), "object"},
        {Dynamic::array({1, Dynamic::map({{"who", std::make_shared<Widget>()}})}), "(at [1].who)"},
        {Dynamic("bad \xFF text"), "not valid UTF-8"},
    };
    for (auto& c : cases) {
        // HP changes from the flushed 1 to 2, so a flush that wrote the storable entries and
        // skipped the bad one would show up in the byte comparison.
        store->set("HP", 2);
        store->set("tool", c.value);
        auto result = store->flush();
        EXPECT_FALSE(result.written) << c.reason;
        EXPECT_NE(result.error.find("\"tool\""), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        EXPECT_TRUE(store->has("tool"));
        EXPECT_EQ(Files::readBytes(env.dir.path / "mySave.save"), before);
    }
    // The loop left its last bad value in tool, so the function is put back to check identity.
    // Once a storable value replaces it, the flush also carries HP 2, held in memory through all
    // the failures.
    store->set("tool", fn);
    EXPECT_TRUE(Dynamic::identical(store->get("tool"), fn));  // kept as it was given
    store->set("tool", "hammer");
    ASSERT_TRUE(store->flush().written);
    env.restart();
    EXPECT_TRUE(sameValue(SharedObject::getLocal("mySave")->get("HP"), 2));
}

TEST(SharedObject, RefusedNames) {
    StoreDir env;
    for (std::string name : {"", "../x", "a/b", ".hidden", ".."}) {
        EXPECT_THROW(SharedObject::getLocal(name), Error) << name;
    }
    EXPECT_NO_THROW(SharedObject::getLocal("_jc-Pad"));
}

// A file whose entries are not in the tagged form is reported, like any unreadable store.
TEST(SharedObject, EntriesOutsideTheStoredFormAreReported) {
    StoreDir env;
    // A float belongs in an f tag, so the bare 1.5 is the fault. HP is well formed, yet the store
    // opens with no entries: one bad entry refuses the whole body.
    StoreFile(env.dir.path, "mySave").write(Json{{"name", "mySave"}, {"entries", {{"HP", 1}, {"speed", 1.5}}}});
    LogCapture log;
    auto store = SharedObject::getLocal("mySave");
    EXPECT_EQ(store->size(), 0u);
    EXPECT_NE(store->loadError().find("entry \"speed\""), std::string::npos) << store->loadError();
    EXPECT_TRUE(log.contains("could not be read"));
}

// A body that names another store, or none, is damage like any other: the backup is read, or
// the store opens empty, traced; and the next flush keeps the good backup.
TEST(SharedObject, ABodyOfAnotherStoreIsRefusedLikeAnyDamage) {
    struct Case {
        const char* name;
        Json main;
        bool goodBackup;
        const char* fault;
    };
    // 7 marks the refused body and 1 the backup, so the value of HP tells which of the two was
    // loaded.
    const Json entries = {{"HP", 7}};
    const Case cases[] = {
        {"another store's body", Json{{"name", "otherSave"}, {"entries", entries}}, true,
         "the body is the store \"otherSave\", not \"mySave\""},
        {"a body without a name", Json{{"entries", entries}}, true, "the body names no store"},
        {"a name that is no text", Json{{"name", 3}, {"entries", entries}}, false, "the body names no store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreDir env;
        const StoreFile file(env.dir.path, "mySave");
        if (c.goodBackup) {
            file.write(Json{{"name", "mySave"}, {"entries", {{"HP", 1}}}});
            file.write(c.main);  // the good one becomes the backup
        } else {
            file.write(c.main);
        }
        LogCapture log;
        auto store = SharedObject::getLocal("mySave");
        EXPECT_NE(store->loadError().find(env.dir.path.string() + "/mySave.save: " + c.fault), std::string::npos)
            << store->loadError();
        if (c.goodBackup) {
            EXPECT_TRUE(store->loadedFromBackup());
            EXPECT_TRUE(sameValue(store->get("HP"), 1));
            EXPECT_TRUE(log.contains("read the backup instead"));
        } else {
            EXPECT_EQ(store->size(), 0u);
            EXPECT_TRUE(log.contains("could not be read"));
        }
        store->set("HP", 2);
        ASSERT_TRUE(store->flush().written);
        EXPECT_TRUE(Files::exists(env.dir.path / "mySave.corrupt"));
        if (c.goodBackup) {
            const auto backup = StoreFile(env.dir.path, "mySave").read().body;
            ASSERT_TRUE(backup);
            EXPECT_EQ((*backup)["name"], "mySave");
        }
    }
}

TEST(SharedObject, CorruptFileFallsBackToTheBackupWithATrace) {
    StoreDir env;
    auto store = SharedObject::getLocal("mySave");
    store->set("HP", 1);
    ASSERT_TRUE(store->flush().written);
    store->set("HP", 2);
    ASSERT_TRUE(store->flush().written);
    auto main = env.dir.path / "mySave.save";
    auto bytes = Files::readBytes(main);
    // The second flush made HP 1 the backup. Flipping one bit in the body keeps its length, so the
    // checksum has to catch the damage.
    bytes[bytes.size() / 2] ^= 0x20;
    Files::writeBytes(main, bytes);

    env.restart();
    LogCapture log;
    auto again = SharedObject::getLocal("mySave");
    EXPECT_TRUE(sameValue(again->get("HP"), 1));
    EXPECT_TRUE(again->loadedFromBackup());
    EXPECT_NE(again->loadError().find("checksum"), std::string::npos) << again->loadError();
    EXPECT_TRUE(log.contains("read the backup instead"));
}

TEST(SharedObject, UnreadableStoreIsReportedAndItsFilesKept) {
    StoreDir env;
    // With no backup beside it, a file of an unknown version opens as an empty store, and the
    // later flush must keep its bytes under another name instead of overwriting them.
    Files::writeText(env.dir.path / "mySave.save", "ORVINT-STORE 9 00000000 2\n{}");
    LogCapture log;
    auto store = SharedObject::getLocal("mySave");
    EXPECT_EQ(store->size(), 0u);
    EXPECT_NE(store->loadError().find("version 9"), std::string::npos) << store->loadError();
    EXPECT_TRUE(log.contains("could not be read"));
    store->set("HP", 5);
    ASSERT_TRUE(store->flush().written);
    EXPECT_EQ(Files::readText(env.dir.path / "mySave.corrupt"), "ORVINT-STORE 9 00000000 2\n{}");
}

TEST(SharedObject, FailedFlushReportsAndKeepsEntries) {
    TempDir dir;
    // A plain file stands where a directory is needed, so creating saves below it fails whatever
    // rights the user has.
    Files::writeText(dir.path / "file", "not a directory");
    SharedObject::setDirectory(dir.path / "file" / "saves");
    SharedObject::resetStatics();
    auto store = SharedObject::getLocal("mySave");
    store->set("HP", 4);
    auto result = store->flush();
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.error.find("saves"), std::string::npos) << result.error;
    EXPECT_TRUE(sameValue(store->get("HP"), 4));
    SharedObject::resetStatics();
    SharedObject::setDirectory({});
}

// The temporary files of the store that writes left, by their naming.
int temporaries(const std::filesystem::path& dir) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) n += entry.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
}

// Opens the store in a process of its own, as the next run of the game does.
void openInANewRun(const std::string& name) {
    // The kernel counts process starts in ticks: the killed write's files are older by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const pid_t child = ::fork();
    if (child == 0) {
        // The fork copied the parent's open stores; without this reset getLocal could return one
        // of them and never touch the disk.
        SharedObject::resetStatics();
        // Opening alone does the cleanup, so the result is dropped. The child then leaves through
        // _exit, which runs no destructors, so the parent's temporary directory is not removed
        // from here.
        SharedObject::getLocal(name);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(SharedObject, ProcessKilledMidFlushLeavesAReadableStore) {
    StoreDir env;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(testsupport::killMidWrite(3, [](int n) {
            auto store = SharedObject::getLocal("mySave");
            // pad is set on the first call only and stays in the open store, so every later flush
            // writes it again. Its 40000 characters give a kill more time to land inside a write.
            if (n == 0) store->set("pad", std::string(40000, 'p'));
            store->set("n", n);
            store->flush();
        }));
        // A kill between a temporary file and its rename leaves the file; the next run's opening
        // removes it.
        openInANewRun("mySave");
        EXPECT_EQ(temporaries(env.dir.path), 0);
        env.restart();
        auto store = SharedObject::getLocal("mySave");
        EXPECT_TRUE(store->loadError().empty() || store->loadedFromBackup()) << store->loadError();
        ASSERT_TRUE(store->get("n").isInt());
        EXPECT_GE(store->get("n").getInt(), 1);
        EXPECT_EQ(store->get("pad").getString(), std::string(40000, 'p'));
        env.restart();
    }
}
