// Outside input: truncated and corrupt files give the reader's error, never a crash or a read
// outside the buffer (this suite runs under AddressSanitizer). Also replays the fuzzer's kept inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "../../fuzz/MbsReaderTarget.h"
#include "MbsTestFiles.h"
#include "com/quorbel/io/mbs/MbsPoint.h"
#include "mbs/io/MbsChecker.h"
#include "mbs/io/MbsJson.h"
#include "mbs/io/MbsReader.h"
#include "mbs/io/MbsWriter.h"
#include "../support/TreePaths.h"

using namespace com::quorbel::io::mbs;
using mbs::io::MbsJson;
using mbs::io::MbsReader;

namespace {

// Reads every value of the file; the error text, or "" when it read.
std::string readEverything(const std::vector<uint8_t>& bytes, bool stringsAtLoad = true) {
    try {
        MbsReader reader(Typedefs::get(), false, stringsAtLoad);
        reader.readData(bytes);
        MbsJson::dump(reader);
    } catch (const platform::core::Error& e) {
        return e.what();
    }
    return "";
}

// Reads the file and checks it whole as the scene loader and the link do; the error text, or "".
std::string checkEverything(const std::vector<uint8_t>& bytes) {
    try {
        MbsReader reader(Typedefs::get(), false, true);
        reader.readData(bytes);
        mbs::io::MbsChecker::check(reader);
    } catch (const platform::core::Error& e) {
        return e.what();
    }
    return "";
}

void putInt(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

int32_t getInt(const std::vector<uint8_t>& b, size_t at) {
    return int32_t(uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]);
}

}  // namespace

TEST(MbsBadInput, TruncatedAtEveryLength) {
    const auto whole = mbs_test::smallScene();
    ASSERT_EQ(readEverything(whole), "");
    for (size_t length = 0; length < whole.size(); ++length) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(length));
        // The string table comes last, so every cut loses part of it.
        std::string message = readEverything(cut);
        EXPECT_EQ(message.rfind("Can't read mbs. Corrupt file: ", 0), 0u) << length << ": " << message;
        readEverything(cut, false);  // decoding on demand: an error or a result, never a crash
        mbs_fuzz::readAll(cut.data(), cut.size());
    }
}

TEST(MbsBadInput, CorruptCountsIndicesAndTypecodes) {
    const auto whole = mbs_test::smallScene();
    const int32_t scene = getInt(whole, 20);
    const int32_t actors = getInt(whole, size_t(scene) + 81);
    const int32_t layers = getInt(whole, size_t(scene) + 89);
    const int32_t regions = getInt(whole, size_t(scene) + 97);
    const int32_t region = regions + 8;
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"negative list count", [&](auto& b) { putInt(b, size_t(actors), uint32_t(-1)); }, "list of -1 elements"},
        {"list count past the end", [&](auto& b) { putInt(b, size_t(actors), 1 << 30); },
         "list of 1073741824 MbsActorInstance elements runs past the end"},
        {"list element typecode", [&](auto& b) { putInt(b, size_t(actors) + 4, 99); }, "typecode 99 of 55"},
        {"negative element typecode", [&](auto& b) { putInt(b, size_t(layers) + 4, uint32_t(-7)); }, "typecode -7 of 55"},
        {"list address past the end", [&](auto& b) { putInt(b, size_t(scene) + 81, 0x7ffffff0); }, "integer of 4 bytes outside"},
        {"root typecode", [&](auto& b) { putInt(b, 16, 1000); }, "typecode 1000 of 55"},
        {"root record past the end", [&](auto& b) { putInt(b, 20, uint32_t(b.size() - 4)); }, "record MbsScene of 113 bytes"},
        {"dynamic slot of type dynamic", [&](auto& b) { putInt(b, size_t(layers) + 8, 5); }, "Can't create an instance of type dynamic"},
        {"list of lists", [&](auto& b) { putInt(b, size_t(actors) + 4, 4); }, "Can't create an instance of type list"},
        {"string index", [&](auto& b) { putInt(b, size_t(region) + 8, 12345); }, "string 12345 of"},
        {"shape typecode", [&](auto& b) { putInt(b, size_t(region) + 12, 55); }, "typecode 55 of 55"},
    };
    for (const Case& c : cases) {
        auto bytes = whole;
        c.damage(bytes);
        std::string message = readEverything(bytes);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        // The whole-file check, which builds nothing, refuses it too.
        message = checkEverything(bytes);
        EXPECT_EQ(message.rfind("Can't read mbs. Corrupt file: ", 0), 0u) << c.name << " (checked): " << message;
        mbs_fuzz::readAll(bytes.data(), bytes.size());
    }
}

TEST(MbsBadInput, TheWholeFileCheckFindsTextThatIsNotUtf8) {
    const auto whole = mbs_test::smallScene();
    ASSERT_EQ(checkEverything(whole), "");
    // The first text of the string table that is not empty, with a byte no UTF-8 text holds.
    auto bytes = whole;
    const int32_t table = getInt(bytes, 12);
    int32_t text = 0;
    for (int32_t i = 0, n = getInt(bytes, size_t(table)); i < n && text == 0; ++i) {
        const int32_t at = getInt(bytes, size_t(table) + 4 + 4 * size_t(i));
        if (getInt(bytes, size_t(at)) > 0) text = at;
    }
    ASSERT_GT(text, 0) << "the small scene holds a text";
    bytes[size_t(text) + 4] = 0xff;
    const std::string message = checkEverything(bytes);
    EXPECT_EQ(message.rfind("Can't read mbs. Corrupt file: ", 0), 0u) << message;
    EXPECT_NE(message.find("is not UTF-8"), std::string::npos) << message;
}

TEST(MbsBadInput, SharedAndLoopingReferencesAreRefused) {
    // A dynamic list that holds itself: a walk of it would never end.
    auto bytes = mbs_test::smallScene();
    const int32_t scene = getInt(bytes, 20);
    const int32_t layers = getInt(bytes, size_t(scene) + 89);
    putInt(bytes, size_t(layers) + 8, 4);  // element 0: a list ...
    putInt(bytes, size_t(layers) + 12, uint32_t(layers));  // ... which is this list
    std::string message = readEverything(bytes);
    EXPECT_NE(message.find("nested too deep"), std::string::npos) << message;
}

TEST(MbsBadInput, KeptFuzzerInputs) {
    // Every input the fuzzer once crashed on stays here; each must read or raise, nothing else.
    int count = 0;
    for (const char* dir : {"/fuzz/mbs_reader", "/mbs/seeds"}) {
        std::filesystem::path folder = std::string(ORVINT_TEST_DATA_DIR) + dir;
        if (!std::filesystem::is_directory(folder)) continue;
        for (auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().string());
            mbs_fuzz::readAll(bytes.data(), bytes.size());
            ++count;
        }
    }
    EXPECT_GT(count, 0);
}

TEST(MbsBadInput, AddressesNear2GiBRaiseOnEveryRoad) {
    // Address sums made in int before any check wrapped past 2^31 (an abort under UBSan where
    // mbs-json refused the same file): each road must refuse before it sums.
    const auto whole = mbs_test::smallScene();
    const int32_t scene = getInt(whole, 20);
    auto error = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const platform::core::Error& e) {
            return e.what();
        }
        return "";
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::function<void(MbsReader&)> read;
        std::string message;
    };
    const Case cases[] = {
        {"root list address 7fffffff (scenes.mbs bytes 20-23)",
         [](auto& b) { putInt(b, 16, 4), putInt(b, 20, 0x7fffffff); }, [](MbsReader& r) { r.getRoot(); },
         "list header of 8 bytes at 2147483647 lies outside the file"},
        {"list field address 7ffffffd",
         [&](auto& b) { putInt(b, size_t(scene) + 81, 0x7ffffffd); },
         [](MbsReader& r) { r.getRoot().getObjectAs<MbsScene>()->getActorInstances(); },
         "integer of 4 bytes outside the"},
        {"a view placed by hand at 7fffffff", [](auto&) {},
         [](MbsReader& r) { MbsScene(&r).setAddress(0x7fffffff); },
         "record MbsScene of 113 bytes at 2147483647 runs past the end of the"},
        {"a view read before it is placed", [](auto&) {}, [](MbsReader& r) { MbsScene(&r).getWidth(); },
         "the MbsScene view at 0 is not placed on a record; call setAddress first"},
        {"a view read after its reader took new data", [](auto&) {},
         [&](MbsReader& r) {
             auto view = r.getRoot().getObjectAs<MbsScene>();
             r.readData(whole);
             view->getWidth();
         },
         "the MbsScene view at " + std::to_string(scene) + " was placed before its reader took new data"},
    };
    for (const Case& c : cases) {
        auto bytes = whole;
        c.damage(bytes);
        MbsReader reader(Typedefs::get(), false, true);
        reader.readData(bytes);
        std::string message = error([&] { c.read(reader); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        mbs_fuzz::readAll(bytes.data(), bytes.size());
    }

    // A writer's views: placement checks the space allocated, and a setter's sum is checked
    // before the write.
    mbs::io::MbsWriter w(Typedefs::get());
    MbsActorInstance a(&w);
    EXPECT_NE(error([&] { a.setAddress(0x7ffffff0); }).find("lies outside the 24 bytes allocated"), std::string::npos);
    EXPECT_NE(error([&] { a.setZ(1); }).find("address 2147483632 + 37 lies beyond the 32-bit range"), std::string::npos);
}

TEST(MbsBadInput, AViewPlacedAgainChecksEachAddress) {
    // After one good placement a view is re-placed on a short road; each address must still be
    // checked against the end of the buffer, and against the buffer its reader holds now.
    const auto whole = mbs_test::smallScene();
    const int64_t extent = MbsScene::recordType()->getExtent();
    const int last = int(int64_t(whole.size()) - extent);
    struct Case {
        const char* name;
        int address;
        bool fits;
    };
    const Case cases[] = {
        {"the last address the record fits at", last, true},
        {"a byte further", last + 1, false},
        {"a negative address", -1, false},
        {"the top of the address range", 0x7fffffff, false},
        {"the first byte", 0, true},
    };
    MbsReader reader(Typedefs::get(), false, true);
    reader.readData(whole);
    auto scene = reader.getRoot().getObjectAs<MbsScene>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        try {
            scene->setAddress(c.address);
            scene->getWidth();
        } catch (const platform::core::Error& e) {
            message = e.what();
        }
        if (c.fits) {
            EXPECT_EQ(message, "");
            continue;
        }
        EXPECT_NE(message.find("record MbsScene of " + std::to_string(extent) + " bytes at " + std::to_string(c.address) +
                               " runs past the end of the " + std::to_string(whole.size()) + "-byte file"),
                  std::string::npos)
            << message;
        // A refused placement leaves the view unplaced.
        message.clear();
        try {
            scene->getWidth();
        } catch (const platform::core::Error& e) {
            message = e.what();
        }
        EXPECT_NE(message.find("is not placed on a record"), std::string::npos) << message;
        scene->setAddress(0);
    }
    // Placed on the last record of a file, then the reader takes a shorter one: the same address
    // no longer fits.
    scene->setAddress(last);
    mbs::io::MbsWriter w(Typedefs::get());
    auto point = w.create<MbsPoint>();
    w.setRoot(*point);
    const std::vector<uint8_t> shorter = w.getBytes();
    ASSERT_LT(int64_t(shorter.size()), last + extent);
    reader.readData(shorter);
    std::string message;
    try {
        scene->setAddress(last);
    } catch (const platform::core::Error& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("runs past the end of the " + std::to_string(shorter.size()) + "-byte file"), std::string::npos)
        << message;
}
