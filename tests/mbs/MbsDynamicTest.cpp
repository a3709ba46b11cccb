// Dynamic slots: each slot type, lists by element type, the object pool, and the writer side.
#include <gtest/gtest.h>

#include <string>

#include "MbsTestFiles.h"
#include "mbs/core/MbsTypes.h"
#include "mbs/io/MbsReader.h"

using namespace com::quorbel::io::mbs;
using mbs::core::MbsObject;
using mbs::core::MbsTypes;
using mbs::io::MbsDynamicHelper;
using mbs::io::MbsReader;
using Value = MbsDynamicHelper::Value;

namespace {

// A file whose bytes after the header are `body` (at address 24), with an empty string table.
struct Slots {
    // The literal is the 24-byte header: version 1 at 0, the type table hash at 4, the string
    // table's address at 12, and at 16 a root slot of typecode 4 with payload 0, an absent list.
    // The reader checks version and hash in readData, so both must match what Typedefs expects or
    // no test here gets as far as its slots.
    explicit Slots(std::vector<uint8_t> body) : reader(Typedefs::get(), false, true) {
        std::vector<uint8_t> b = {0, 0, 0, 1, 0x57, 0x6A, 0x76, 0x78, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0};
        b.insert(b.end(), body.begin(), body.end());
        uint32_t table = uint32_t(b.size());
        // The address is known only once the body is in, so it is patched here, high byte first. A
        // body of 48 bytes puts the table at 24 + 48 = 72, stored as 00 00 00 48.
        b[12] = uint8_t(table >> 24), b[13] = uint8_t(table >> 16), b[14] = uint8_t(table >> 8), b[15] = uint8_t(table);
        b.insert(b.end(), {0, 0, 0, 0});
        reader.readData(b);
    }
    // Takes an offset into the body, not into the file: at(16) reads the slot at file address 40.
    Value at(int address) { return MbsDynamicHelper::readDynamic(&reader, 24 + address); }
    MbsReader reader;
};

// std::get throws std::bad_variant_access when the slot holds another kind of value, so a wrong
// slot type fails the test here instead of giving a null pointer.
std::shared_ptr<MbsObject> object(const Value& v) { return std::get<std::shared_ptr<MbsObject>>(v); }

// Gives "" when nothing was raised, so comparing with a message also proves that the call threw.
// Other exception types pass through and fail the test.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::core::Error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(MbsDynamic, PrimitiveSlots) {
    // Each slot is 8 bytes, a big-endian typecode and then a 4-byte payload, so offsets go up in
    // eights.
    Slots s({0, 0, 0, 0, 2, 0, 0, 0,          // 0: boolean, payload 02
             0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, // 8: boolean, payload 00 FF FF FF
             0, 0, 0, 2, 0x3F, 0x80, 0, 0,    // 16: float 1.0
             0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, // 24: integer -1
             0, 0, 0, 4, 0, 0, 0, 0,          // 32: list, payload 0
             0, 0, 0, 5, 0, 0, 0, 0});        // 40: dynamic: no such slot
    // A boolean is decided by the first payload byte alone: 02 counts as true, and 00 is false
    // whatever the three bytes after it hold.
    EXPECT_EQ(std::get<bool>(s.at(0)), true);
    EXPECT_EQ(std::get<bool>(s.at(8)), false);
    EXPECT_EQ(std::get<double>(s.at(16)), 1.0);
    EXPECT_EQ(std::get<int32_t>(s.at(24)), -1);
    // A list slot with payload 0 reads as the empty alternative, not as a list of length 0.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(s.at(32)));
    EXPECT_EQ(errorOf([&] { s.at(40); }), "Can't create an instance of type dynamic");
}

TEST(MbsDynamic, ListAndRecordSlotsFromTheWriter) {
    mbs::io::MbsWriter w(Typedefs::get());
    auto ints = w.createList<mbs::io::MbsIntList>(3);
    for (int v : {7, 8, 9}) ints->writeInt(v);
    auto points = w.createList<MbsPoint>(2);
    // The writes must follow each step directly, since the next getNextObject moves on to the next
    // element.
    points->getNextObject()->setX(1);
    points->getNextObject()->setX(2);
    auto dyn = w.createList<mbs::io::MbsDynamicList>(2);
    dyn->writeObject(Value(int32_t(42)));
    auto point = w.create<MbsPoint>();
    point->setY(5);
    dyn->writeObject(*point);
    // The last two slots refer to one point record; the pool checks below depend on that.
    auto slots = w.createList<mbs::io::MbsDynamicList>(5);
    slots->writeObject(*ints);
    slots->writeObject(*points);
    slots->writeObject(*dyn);
    slots->writeObject(*point);
    slots->writeObject(*point);
    w.setRoot(*slots);

    MbsReader r(Typedefs::get(), false, true);
    r.readData(w.getBytes());
    auto root = object(r.getRoot());
    auto* list = dynamic_cast<mbs::io::MbsDynamicList*>(root.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->length(), 5);
    // Taken before the first readObject, which moves the cursor. With 8-byte slots, slot0 + 8 is
    // the point list, and slot0 + 24 and slot0 + 32 are the two references to the point.
    int slot0 = list->elementAddress;

    auto intsBack = object(list->readObject());
    auto* i = dynamic_cast<mbs::io::MbsIntList*>(intsBack.get());
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->length(), 3);
    // Elements start after an 8-byte list header.
    EXPECT_EQ(i->elementAddress, i->getAddress() + 8);
    EXPECT_EQ(i->readInt(), 7);

    auto pointsBack = object(list->readObject());
    auto* p = dynamic_cast<mbs::io::MbsList*>(pointsBack.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type, MbsPoint::MBS_POINT);
    EXPECT_NE(dynamic_cast<MbsPoint*>(p->obj.get()), nullptr);
    auto* first = p->getNextObject();
    // Checked before the next step, because the list moves its element view along instead of
    // making a new one. A point takes 8 bytes, so two elements lie at + 8 and + 16 and the list
    // ends at + 24.
    EXPECT_EQ(first->getAddress(), p->getAddress() + 8);
    EXPECT_EQ(p->getNextObject()->getAddress(), p->getAddress() + 16);
    EXPECT_EQ(p->getNextObject()->getAddress(), p->getAddress() + 24);  // past the end: not checked

    auto dynBack = object(list->readObject());
    auto* d = dynamic_cast<mbs::io::MbsDynamicList*>(dynBack.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::get<int32_t>(d->readObject()), 42);
    EXPECT_EQ(dynamic_cast<MbsPoint*>(object(d->readObject()).get())->getY(), 5.0);

    // Two reads of the same slots: new cursors and views each time, unless pooled.
    auto a = object(MbsDynamicHelper::readDynamic(&r, slot0 + 8));
    auto b = object(MbsDynamicHelper::readDynamic(&r, slot0 + 8));
    EXPECT_NE(a, b);
    // The element views differ too, so stepping through one list can't move the view held by the
    // other.
    EXPECT_NE(dynamic_cast<mbs::io::MbsList*>(a.get())->obj, dynamic_cast<mbs::io::MbsList*>(b.get())->obj);
    auto pool = MbsDynamicHelper::createObjectPool(&r);
    auto p1 = object(MbsDynamicHelper::readDynamicUsingPool(&r, slot0 + 24, pool));
    auto p2 = object(MbsDynamicHelper::readDynamicUsingPool(&r, slot0 + 32, pool));
    // Both slots lead to the same point, and the pool hands out one shared view for them.
    EXPECT_EQ(p1, p2);
    // Lists get a new cursor even with a pool, so two readers of one list don't share a position.
    EXPECT_NE(object(MbsDynamicHelper::readDynamicUsingPool(&r, slot0 + 8, pool)),
              object(MbsDynamicHelper::readDynamicUsingPool(&r, slot0 + 8, pool)));
    auto v1 = object(MbsDynamicHelper::readDynamic(&r, slot0 + 24));
    auto v2 = object(MbsDynamicHelper::readDynamic(&r, slot0 + 24));
    EXPECT_NE(v1, v2);
    EXPECT_EQ(v1->getAddress(), v2->getAddress());

    // The reader refuses to write, and a failed write does not move the cursor.
    EXPECT_EQ(errorOf([&] { MbsDynamicHelper::writeDynamic(&r, 0, Value(int32_t(3))); }), "Can't write on an MBS reader");
    // Three readObject calls came before, so the cursor stands at slot0 + 24 and must still be
    // there after the refused write.
    int before = list->elementAddress;
    EXPECT_EQ(errorOf([&] { list->writeObject(Value(true)); }), "Can't write on an MBS reader");
    EXPECT_EQ(list->elementAddress, before);
}
