#include "platform/storage/SharedObject.h"

#include "platform/core/Error.h"
#include "platform/io/Files.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using platform::core::Error;
using platform::io::Files;
using platform::storage::SharedObject;
using testsupport::LogCapture;
using testsupport::TempDir;
using Value = SharedObject::Value;

namespace {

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

Value nested() {
    return Value{{"a", Value::array({1, Value{{"f", 1.0}}, "x", nullptr, true,
                                     Value{{"m", Value{{"k", Value{{"f", "nan"}}}}}},
                                     Value{{"im", Value::array({Value::array({3, "three"})})}}})}};
}

}  // namespace

TEST(SharedObject, SameObjectWithinARunAndRoundTripAcrossRuns) {
    StoreDir env;
    auto store = SharedObject::getLocal("mySave");
    EXPECT_EQ(SharedObject::getLocal("mySave"), store);
    EXPECT_EQ(store->size(), 0u);
    EXPECT_TRUE(store->loadError().empty());
    store->set("HP", 3);
    store->set("speed", Value{{"f", 3.0}});
    store->set("name", "Orv\xC3\xA9");
    store->set("inventory", nested());
    EXPECT_EQ(SharedObject::getLocal("mySave")->get("HP"), Value(3));  // unflushed entries are there
    auto result = store->flush();
    EXPECT_TRUE(result.written) << result.error;

    env.restart();
    auto again = SharedObject::getLocal("mySave");
    EXPECT_NE(again, store);
    EXPECT_TRUE(again->get("HP")->is_number_integer());
    EXPECT_EQ(again->get("speed"), (Value{{"f", 3.0}}));
    EXPECT_TRUE((*again->get("speed"))["f"].is_number_float());
    EXPECT_EQ(again->get("name"), Value("Orv\xC3\xA9"));
    EXPECT_EQ(again->get("inventory"), nested());
    EXPECT_EQ(again->keys(), (std::vector<std::string>{"HP", "speed", "name", "inventory"}));
    EXPECT_FALSE(again->get("absent").has_value());
}

TEST(SharedObject, RefusedNamesAndValues) {
    StoreDir env;
    for (std::string name : {"", "../x", "a/b", ".hidden", ".."}) {
        EXPECT_THROW(SharedObject::getLocal(name), Error) << name;
    }
    auto store = SharedObject::getLocal("_jc-Pad");
    for (Value bad : {Value::array({1}), Value{{"x", 1}}, Value{{"f", "1.5"}}, Value{{"a", Value::array({Value::array({})})}},
                      Value(1.5), Value{{"im", Value::array({Value::array({"k", 1})})}}}) {
        EXPECT_THROW(store->set("k", bad), Error) << bad.dump();
    }
    EXPECT_EQ(store->size(), 0u);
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
    bytes[bytes.size() / 2] ^= 0x20;
    Files::writeBytes(main, bytes);

    env.restart();
    LogCapture log;
    auto again = SharedObject::getLocal("mySave");
    EXPECT_EQ(again->get("HP"), Value(1));
    EXPECT_TRUE(again->loadedFromBackup());
    EXPECT_NE(again->loadError().find("checksum"), std::string::npos) << again->loadError();
    EXPECT_TRUE(log.contains("read the backup instead"));
}

TEST(SharedObject, UnreadableStoreIsReportedAndItsFilesKept) {
    StoreDir env;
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
    Files::writeText(dir.path / "file", "not a directory");
    SharedObject::setDirectory(dir.path / "file" / "saves");
    SharedObject::resetStatics();
    auto store = SharedObject::getLocal("mySave");
    store->set("HP", 4);
    auto result = store->flush();
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.error.find("saves"), std::string::npos) << result.error;
    EXPECT_EQ(store->get("HP"), Value(4));
    SharedObject::resetStatics();
    SharedObject::setDirectory({});
}

TEST(SharedObject, ProcessKilledMidFlushLeavesAReadableStore) {
    StoreDir env;
    for (int round = 0; round < 3; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            auto store = SharedObject::getLocal("mySave");
            store->set("pad", std::string(40000, 'p'));
            for (int n = 0;; ++n) {
                store->set("n", n);
                store->flush();
                if (n == 2) (void)!::write(ready[1], "x", 1);
            }
        }
        ::close(ready[1]);
        char c;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        env.restart();
        auto store = SharedObject::getLocal("mySave");
        EXPECT_TRUE(store->loadError().empty() || store->loadedFromBackup()) << store->loadError();
        ASSERT_TRUE(store->get("n").has_value());
        EXPECT_GE(store->get("n")->get<int>(), 1);
        EXPECT_EQ(store->get("pad"), Value(std::string(40000, 'p')));
        env.restart();
    }
}
