/*
 * Tests the save file itself: one header line with version, checksum and length, then a JSON body.
 * A write makes the current file the backup if it is readable, and a read falls back to that
 * backup when the main file is bad. Damage is made either by writing over the files or by wrapping
 * a faulty body in a correct header, which gets it past the checksum to the parser. Each read goes
 * to the disk, so changes made behind the store's back are seen at once.
 */
#include "platform/storage/StoreFile.h"
#include "platform/storage/StoreJson.h"

#include "platform/core/Error.h"
#include "platform/io/Files.h"
#include "../support/KillMidWrite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

// The whole file in a namespace of its own: the test build compiles it in one unit with other
// files, and its names and the namespaces it opens stay out of theirs.
namespace storefiletest {

using platform::core::Error;
using platform::io::Files;
using platform::storage::StoreFile;
using platform::storage::StoreJson;
using testsupport::TempDir;
using Json = nlohmann::ordered_json;

namespace {

// Json::array is spelled out because a braced list of string-first pairs would become an object.
Json body(int n) { return Json{{"entries", Json::array({Json::array({"HP", n}), Json::array({"name", "Orv"})})}}; }

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// A file with a correct header around any body text.
std::string wrapped(const std::string& text) {
    // 64 holds the longest header: 15 characters up to the checksum, 8 hex digits, a space, up to
    // 20 digits, the newline and the closing zero make 46.
    char header[64];
    std::snprintf(header, sizeof header, "ORVINT-STORE 1 %08x %zu\n", StoreFile::crc32(bytesOf(text)), text.size());
    return header + text;
}

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// An object of n members k0..k(n-1), then the member `last`.
std::string members(int n, const std::string& last) {
    // Each numbered member ends in a comma, so last must be a whole member: n = 2 with "z":1 gives
    // {"k0":0,"k1":1,"z":1}.
    std::string out = "{";
    for (int i = 0; i < n; ++i) out += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return out + last + "}";
}

}  // namespace

TEST(StoreFile, RoundTripAndBackupOfThePreviousFile) {
    TempDir dir;
    StoreFile store(dir.path / "nested" / "orvint", "mySave");
    auto first = store.read();
    EXPECT_FALSE(first.body);
    EXPECT_TRUE(first.error.empty());  // never stored: empty, no error
    store.write(body(1));
    EXPECT_FALSE(Files::exists(store.backupPath()));
    store.write(body(2));
    auto r = store.read();
    ASSERT_TRUE(r.body);
    EXPECT_EQ(*r.body, body(2));
    EXPECT_FALSE(r.fromBackup);
    EXPECT_EQ(StoreFile::decode(Files::readBytes(store.backupPath()), "bak"), body(1));
}

TEST(StoreFile, HeaderCarriesVersionChecksumAndLength) {
    std::string text = StoreFile::encode(Json{{"a", 1}});
    // The closing 7 is the byte length of {"a":1}; the checksum covers the body alone and is
    // padded to eight digits.
    EXPECT_EQ(text, "ORVINT-STORE 1 " + [] {
        char crc[9];
        std::string b = R"({"a":1})";
        std::snprintf(crc, sizeof crc, "%08x", StoreFile::crc32(bytesOf(b)));
        return std::string(crc);
    }() + " 7\n{\"a\":1}");
    EXPECT_EQ(StoreFile::crc32(bytesOf("123456789")), 0xCBF43926u);  // the standard check value
}

TEST(StoreFile, DamagedFilesTable) {
    std::string good = StoreFile::encode(body(7));
    auto header = good.substr(0, good.find('\n') + 1);
    auto payload = good.substr(header.size());
    std::string flipped = good;
    // Only a bracket near the end of the body changes, so header and length still fit and the
    // checksum has to notice.
    flipped[flipped.size() - 3] ^= 0x01;
    // ORVINT-STORE 1 is 14 characters, so substr(14) keeps the rest of the good header behind
    // another version. Cases built by wrapped() have a matching checksum and length, which leaves
    // their faults for the body parser to find.
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {"ORVINT-STORE 1 00000000 2", "no header line"},
        {"SOMETHING 1 00000000 2\n{}", "not a save file"},
        {"ORVINT-STORE 2" + header.substr(14) + payload, "version 2 is not supported"},
        {"ORVINT-STORE x" + header.substr(14) + payload, "bad version"},
        {flipped, "checksum mismatch"},
        {good + " ", "truncated or damaged"},
        {"ORVINT-STORE 1 zzzzzzzz 2\n{}", "bad checksum"},
        {"ORVINT-STORE 1 00000000 2 extra\n{}", "bad header"},
        {wrapped(R"({"a":1,"a":2})"), "the key \"a\" appears twice in one object"},
        {wrapped(members(40, R"("k3":0)")), "the key \"k3\" appears twice"},  // past the hashed-index size
        {wrapped(R"({"m":{"a":1},"n":{"a":2,"a":3}})"), "the key \"a\" appears twice"},
        {wrapped(nested(StoreJson::MAX_NESTING + 1)), "nest deeper than 1024 levels"},
        {wrapped("{} x"), "expected end of input"},
        {wrapped(R"({"a":)"), "unexpected end of input"},
        {wrapped(""), "unexpected end of input"},
    };
    for (auto& c : cases) {
        try {
            StoreFile::decode(bytesOf(c.text), "mySave.save");
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

// The edges of what the body parser accepts: keys repeated only across objects, nesting up to the
// bound, and members in file order however many there are.
TEST(StoreFile, BodyParserKeepsOrderAndAcceptsUpToTheBounds) {
    // The key a appears in three objects here, but only once in each.
    EXPECT_EQ(StoreFile::decode(bytesOf(wrapped(R"({"b":{"a":1},"a":{"a":2}})")), "x"),
              Json::parse(R"({"b":{"a":1},"a":{"a":2}})"));
    EXPECT_NO_THROW(StoreFile::decode(bytesOf(wrapped(nested(StoreJson::MAX_NESTING))), "x"));
    Json big = StoreFile::decode(bytesOf(wrapped(members(40, R"("last":true)"))), "x");
    ASSERT_EQ(big.size(), 41u);
    EXPECT_EQ(big.begin().key(), "k0");
    EXPECT_EQ(std::prev(big.end()).key(), "last");
    EXPECT_EQ(big["k39"], 39);
}

// Every prefix of a good file is refused, and reading falls back to the backup.
TEST(StoreFile, TruncatedAtEveryLengthFallsBackToBackup) {
    TempDir dir;
    StoreFile store(dir.path, "mySave");
    store.write(body(1));
    store.write(body(2));  // body(1) is now the backup
    auto full = Files::readBytes(store.mainPath());
    // len stops one short of the full size, since the whole file is valid. At 0 the file exists
    // but is empty, which is an error, unlike a store never written.
    for (std::size_t len = 0; len < full.size(); ++len) {
        EXPECT_THROW(StoreFile::decode(std::span(full.data(), len), "x"), Error) << len;
        Files::writeBytes(store.mainPath(), std::span(full.data(), len));
        auto r = store.read();
        ASSERT_TRUE(r.body) << len;
        EXPECT_TRUE(r.fromBackup) << len;
        EXPECT_EQ(*r.body, body(1)) << len;
        EXPECT_FALSE(r.error.empty()) << len;
    }
}

TEST(StoreFile, CorruptMainIsKeptAsideAndBackupSurvivesTheNextWrite) {
    TempDir dir;
    StoreFile store(dir.path, "mySave");
    store.write(body(1));
    store.write(body(2));
    Files::writeText(store.mainPath(), "garbage");
    // body(2) was lost under the garbage. Making the unreadable file the backup would push out
    // body(1), the last good state, so it goes to mySave.corrupt instead.
    store.write(body(3));
    EXPECT_EQ(*store.read().body, body(3));
    EXPECT_EQ(StoreFile::decode(Files::readBytes(store.backupPath()), "bak"), body(1));
    EXPECT_EQ(Files::readText(dir.path / "mySave.corrupt"), "garbage");
}

TEST(StoreFile, BothFilesBadReportsBoth) {
    TempDir dir;
    StoreFile store(dir.path, "mySave");
    Files::writeText(store.mainPath(), "bad main");
    Files::writeText(store.backupPath(), "bad backup");
    auto r = store.read();
    EXPECT_FALSE(r.body);
    EXPECT_NE(r.error.find("mySave.save"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("backup"), std::string::npos) << r.error;
    // With the main file gone, a bad backup still shows that something was stored, so the result
    // is an error and not the plain empty answer of a first run.
    std::filesystem::remove(store.mainPath());
    r = store.read();
    EXPECT_FALSE(r.body);
    EXPECT_NE(r.error.find("missing"), std::string::npos) << r.error;
}

TEST(StoreFile, NamesTable) {
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {
        {"mySave", true}, {"_jc-Xbox 360 Controller", true}, {"a.b", true}, {"x..y", true},
        {"", false}, {".", false}, {"..", false}, {".hidden", false}, {"../up", false}, {"a/b", false},
        {"/abs", false}, {"a\\b", false}, {std::string("a\0b", 3), false}, {"tab\tname", false},
        {std::string(201, 'n'), false},
    };
    TempDir dir;
    // A dot inside a name is accepted, as in x..y, but not at its start. The name with a zero byte
    // needs its length given, or it would end at a. The constructor must throw for the names
    // isValidName turns down.
    for (auto& c : cases) {
        EXPECT_EQ(StoreFile::isValidName(c.name), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_THROW(StoreFile(dir.path, c.name), Error) << c.name;
        }
    }
}

// A process killed while flushing leaves a store that reads: the last or an earlier state.
TEST(StoreFile, ProcessKilledMidFlushLeavesAReadableStore) {
    TempDir dir;
    StoreFile store(dir.path, "mySave");
    std::string big(50000, 'x');
    for (int round = 0; round < 4; ++round) {
        // The 50000-character pad gives the kill a longer write to land in, and getting it back
        // whole shows that no partly written body was accepted.
        ASSERT_TRUE(testsupport::killMidWrite(3 + round, [&](int n) { store.write(Json{{"n", n}, {"pad", big}}); }));
        auto r = store.read();
        ASSERT_TRUE(r.body) << r.error;
        EXPECT_GE((*r.body)["n"].get<int>(), 2);
        EXPECT_EQ((*r.body)["pad"], big);
    }
}

}  // namespace storefiletest
