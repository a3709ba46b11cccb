// The stored type table and the dormant stored-type path: substitute types, moving field offsets,
// and the file check canRead.
#include <gtest/gtest.h>

#include <filesystem>

#include "MbsTestFiles.h"
#include "com/quorbel/io/mbs/MbsPoint.h"
#include "mbs/core/MbsTypes.h"
#include "mbs/core/header/MbsFieldInfo.h"
#include "mbs/core/header/MbsTypeInfo.h"
#include "mbs/core/reflect/SubstituteType.h"
#include "mbs/io/MbsReader.h"
#include "platform/io/Files.h"

using namespace com::quorbel::io::mbs;
using mbs::core::MbsTypes;
using mbs::core::header::MbsFieldInfo;
using mbs::core::header::MbsTypeInfo;
using mbs::core::reflect::SubstituteField;
using mbs::core::reflect::SubstituteType;
using mbs::io::MbsReader;
using mbs::io::MbsWriter;

namespace {

struct StoredField {
    const char* name;
    const char* type;
    int address;
};
struct StoredType {
    const char* name;
    const char* parent;
    int size;
    std::vector<StoredField> fields;  // none: no field list
};

// A file whose stored type table lists `types`; its root is an absent list.
std::vector<uint8_t> withStoredTypes(const std::vector<StoredType>& types, int32_t hash = Typedefs::HASH) {
    MbsWriter w(Typedefs::get());
    w.getHeader().setTypeTableHash(hash);
    int table = w.allocate(4 + 4 * int(types.size()));
    w.writeInt(table, int(types.size()));
    for (size_t i = 0; i < types.size(); ++i) {
        MbsTypeInfo info(&w);
        info.allocateNew();
        info.setName(types[i].name);
        info.setParent(types[i].parent);
        info.setSize(types[i].size);
        if (!types[i].fields.empty()) {
            int list = w.allocate(4 + 12 * int(types[i].fields.size()));
            w.writeInt(list, int(types[i].fields.size()));
            MbsFieldInfo field(&w);
            for (size_t j = 0; j < types[i].fields.size(); ++j) {
                field.setAddress(list + 4 + 12 * int(j));
                field.setName(types[i].fields[j].name);
                field.setType(types[i].fields[j].type);
                field.setFieldAddress(types[i].fields[j].address);
            }
            info.setFieldsPointer(list);
        }
        w.writeInt(table + 4 + 4 * int(i), info.getAddress());
    }
    w.getHeader().setTypeTablePointer(table);
    return w.getRawBytes();
}

}  // namespace

TEST(MbsStoredTypes, TableLayout) {
    Typedefs::get();
    EXPECT_EQ(MbsTypeInfo::MBS_TYPE_INFO->getSize(), 16);
    EXPECT_EQ(MbsTypeInfo::size->getAddress(), 12);
    EXPECT_EQ(MbsFieldInfo::MBS_FIELD_INFO->getSize(), 12);
    EXPECT_EQ(MbsFieldInfo::fieldAddress->getAddress(), 8);
    SubstituteField x("x", "float", 4);
    EXPECT_EQ(x.toString(), "MbsField [name=x, typeName=float, address=4]");
}

TEST(MbsStoredTypes, ReaderRebuildsTypesFromTheFile) {
    auto bytes = withStoredTypes({{"integer", "", 4, {}},
                                  {"MbsPoint", "", 8, {{"x", "float", 4}, {"y", "float", 0}, {"z", "nothing", 0}}},
                                  {"float", "", 4, {}},
                                  {"Bare", "", 0, {}},
                                  {"Child", "MbsPoint", 8, {}}});
    MbsReader r(Typedefs::get(), true, false);
    r.readData(bytes);
    const auto& table = r.getTypeTable();
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[0], MbsTypes::INTEGER);
    auto* point = dynamic_cast<SubstituteType*>(table[1]);
    ASSERT_NE(point, nullptr);
    EXPECT_NE(static_cast<mbs::core::MbsType*>(point), MbsPoint::recordType());
    ASSERT_EQ(point->getFields().size(), 3u);
    EXPECT_EQ(point->getFields()[0]->getType(), MbsTypes::FLOAT);
    EXPECT_EQ(point->getFields()[2]->getType(), nullptr);  // no stored type of that name
    EXPECT_TRUE(dynamic_cast<SubstituteType*>(table[3])->getFields().empty());
    EXPECT_EQ(dynamic_cast<SubstituteType*>(table[4])->getParent(), point);
    EXPECT_THROW(point->createInstance(&r), platform::core::Error);

    // Moving the compiled offsets to the stored layout; restored afterwards for the other tests.
    r.reconfigureComposition(MbsPoint::recordType());
    EXPECT_EQ(MbsPoint::x->getAddress(), 4);
    EXPECT_EQ(MbsPoint::y->getAddress(), 0);
    MbsPoint::x->setAddress(0);
    MbsPoint::y->setAddress(4);
}

TEST(MbsStoredTypes, ViewsReadTheFieldsWhereALayoutMovedThem) {
    MbsWriter w(Typedefs::get());
    auto point = w.create<MbsPoint>();
    point->setX(1);
    point->setY(2);
    w.setRoot(*point);
    // A writer's view reads the buffer where it is now, after it grew and moved.
    w.allocate(1 << 16);
    EXPECT_EQ(point->getY(), 2);
    const auto bytes = w.getBytes();
    MbsReader r(Typedefs::get(), false, true);
    r.readData(bytes);
    auto placedBefore = r.getRoot().getObjectAs<MbsPoint>();
    EXPECT_EQ(placedBefore->getX(), 1);
    // A view whose reader takes new data before the move, and a reader gone before it.
    MbsReader retaken(Typedefs::get(), false, true);
    retaken.readData(bytes);
    auto onRetaken = retaken.getRoot().getObjectAs<MbsPoint>();
    retaken.readData(bytes);
    { MbsReader(Typedefs::get(), false, true).readData(bytes); }

    // A stored layout that swaps the two fields: a view placed after it reads each at its new
    // offset, one placed before raises. Restored afterwards for the other tests. (A reader's own
    // header view is placed when it takes its data, hence a reader for each layout.)
    MbsPoint::x->setAddress(4);
    MbsPoint::y->setAddress(0);
    MbsReader afterMove(Typedefs::get(), false, true);
    afterMove.readData(bytes);
    auto moved = afterMove.getRoot().getObjectAs<MbsPoint>();
    EXPECT_EQ(moved->getX(), 2);
    EXPECT_EQ(moved->getY(), 1);
    std::string message;
    try {
        placedBefore->getX();
    } catch (const platform::core::Error& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("was placed before a stored layout moved its fields"), std::string::npos) << message;
    // The writer's view too; the view whose reader also took new data says so.
    auto staleMessage = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const platform::core::Error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    message = staleMessage([&] { point->getY(); });
    EXPECT_NE(message.find("was placed before a stored layout moved its fields"), std::string::npos) << message;
    message = staleMessage([&] { onRetaken->getY(); });
    EXPECT_NE(message.find("was placed before its reader took new data"), std::string::npos) << message;
    // Placed again on the same record, the view reads the moved offsets.
    placedBefore->setAddress(placedBefore->getAddress());
    EXPECT_EQ(placedBefore->getX(), 2);
    EXPECT_EQ(placedBefore->getY(), 1);
    MbsPoint::x->setAddress(0);
    MbsPoint::y->setAddress(4);
    MbsReader restored(Typedefs::get(), false, true);
    restored.readData(bytes);
    auto back = restored.getRoot().getObjectAs<MbsPoint>();
    EXPECT_EQ(back->getX(), 1);
    EXPECT_EQ(back->getY(), 2);
}

TEST(MbsStoredTypes, CorruptTablesRaise) {
    struct Case {
        std::vector<StoredType> types;
        const char* message;
    };
    const Case cases[] = {
        {{{"Loop", "Loop", 4, {}}}, "stored type Loop is its own ancestor"},
        {{{"A", "B", 4, {}}, {"B", "A", 4, {}}}, "is its own ancestor"},
        {{{"Big", "", 1 << 30, {}}}, "stored type Big of 1073741824 bytes"},
        {{{"Neg", "", -4, {}}}, "stored type Neg of -4 bytes"},
        {{{"Far", "", 8, {{"x", "float", 100}}}}, "stored field x at offset 100 of a 8-byte record"},
    };
    for (const Case& c : cases) {
        MbsReader r(Typedefs::get(), true, true);
        std::string message;
        try {
            r.readData(withStoredTypes(c.types));
        } catch (const platform::core::Error& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST(MbsStoredTypes, CanReadStopsAtTheFirstFailingCheck) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool storedTypes;
        std::optional<std::string> result;
    };
    std::vector<uint8_t> zeros(24, 0);
    std::vector<uint8_t> shortHeader = {0, 0, 0, 1, 0x57, 0x6A, 0x76, 0x78};
    auto good = mbs_test::smallScene();
    auto wrongVersion = good;
    wrongVersion[3] = 2;
    wrongVersion[4] = 0;
    auto wrongHash = good;
    wrongHash[4] = 0;
    const Case cases[] = {
        {zeros, false, "Mismatched version -- 0"},
        {shortHeader, false, "Missing header"},
        {wrongVersion, false, "Mismatched version -- 2"},
        {wrongHash, false, "Mismatched typetable"},
        {good, true, "Missing required type information"},
        {good, false, std::nullopt},
    };
    for (const Case& c : cases) {
        MbsReader r(Typedefs::get(), c.storedTypes, true);
        EXPECT_EQ(r.canRead(&c.bytes), c.result);
        // It leaves no data behind: a read now fails.
        EXPECT_THROW(r.readInt(0), platform::core::Error);
    }
    MbsReader r(Typedefs::get(), false, true);
    EXPECT_EQ(r.canRead(nullptr), "Missing header");
    std::string path = testing::TempDir() + "mbs-canread.mbs";
    platform::io::Files::writeBytes(path, good);
    EXPECT_EQ(r.canReadFile(path), std::nullopt);
    platform::io::Files::writeBytes(path, shortHeader);
    EXPECT_EQ(r.canReadFile(path), "Missing header");
    std::filesystem::remove(path);
    EXPECT_THROW(r.canReadFile(path), platform::core::Error);
}

TEST(MbsStoredTypes, IgnoredWithoutTheFlag) {
    auto bytes = mbs_test::smallScene();
    bytes[11] = 0x77;  // a type-table pointer into nowhere
    MbsReader r(Typedefs::get(), false, true);
    EXPECT_NO_THROW(r.readData(bytes));
}
