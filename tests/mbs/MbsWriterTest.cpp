// The writer: byte layout, string table, refusals, canonical bytes, atomic files, and a seeded
// property test of random record trees written with the writer and read back through the views.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "MbsTestFiles.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "mbs/core/MbsTypes.h"
#include "mbs/io/MbsJson.h"
#include "mbs/io/MbsReader.h"

// The whole file in a namespace of its own: the test build compiles it in one unit with other
// files, and its names and the namespaces it opens stay out of theirs.
namespace mbswritertest {

using namespace com::quorbel::io::mbs;
using mbs::core::ComposedType;
using mbs::core::MbsObject;
using mbs::core::MbsType;
using mbs::core::MbsTypes;
using mbs::io::MbsDynamicHelper;
using mbs::io::MbsReader;
using mbs::io::MbsWriter;
using Json = nlohmann::json;
using Value = MbsDynamicHelper::Value;

namespace {

// Binary mode keeps the bytes as they are on platforms that translate line ends. A file that can't
// be opened gives an empty vector, which then fails the comparison with the writer's bytes.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives the root as its base class, which suits records and lists alike; the caller casts to the
// view it expects.
std::shared_ptr<MbsObject> rootOf(MbsReader& r) { return (r.getRoot()).getObjectAs<MbsObject>(); }

}  // namespace

// Pins the complete output for the smallest useful file, byte by byte.
TEST(MbsWriter, LayoutOfASmallFile) {
    MbsWriter w(Typedefs::get());
    auto point = w.create<MbsPoint>();
    point->setX(1.0);
    point->setY(-2.0);
    w.setRoot(*point);
    // Numbers are big-endian and the parts follow each other without gaps: the header ends at 24,
    // the 8-byte point at 32, where the string table starts with its count and one pointer. The
    // four zero bytes at 40 are the length of the empty string, which is in the table although no
    // string was set.
    const std::vector<uint8_t> expected = {
        0, 0, 0, 1,   0x57, 0x6A, 0x76, 0x78,  0, 0, 0, 0,  0, 0, 0, 32,  // version, hash, no types, strings at 32
        0, 0, 0, 40,  0, 0, 0, 24,                                        // root: MbsPoint at 24
        0x3F, 0x80, 0, 0,  0xC0, 0, 0, 0,                                 // x 1.0, y -2.0
        0, 0, 0, 1,  0, 0, 0, 40,  0, 0, 0, 0};                           // one string, "", at 40
    EXPECT_EQ(w.getBytes(), expected);
    EXPECT_TRUE(w.isWriter());
    EXPECT_FALSE(w.isReader());
}

// Strings are repeated across record names, a map key and a dynamic value, to show that the
// different ways of writing one share a single table.
TEST(MbsWriter, SettersReadBackOnTheWriterAndStringsAreStoredOnce) {
    MbsWriter w(Typedefs::get());
    auto game = w.create<MbsGame>();
    auto& groups = game->createGroups(3);
    for (int i = 0; i < 3; ++i) {
        MbsCollisionGroup* g = groups.getNextObject();
        g->setId(i);
        // Gives "Players", "Enemies", "Players"; the repeat must not add a second entry. The name
        // is then read back from the writer itself, before any file bytes are made.
        g->setName(i == 1 ? "Enemies" : "Players");
        EXPECT_EQ(g->getName(), i == 1 ? "Enemies" : "Players");
    }
    auto& attributes = game->createGameAttributes(2);
    MbsMapElement* lives = attributes.getNextObject();
    lives->setKey("lives");
    // The explicit int32_t and std::string pick the kind of the dynamic value, which the typed
    // reads at the end of the test check.
    lives->setValue(Value(int32_t(3)));
    MbsMapElement* name = attributes.getNextObject();
    name->setKey("Players");
    name->setValue(Value(std::string("Enemies")));
    w.setRoot(*game);
    MbsReader r(Typedefs::get(), false, true);
    r.readData(w.getBytes());
    // "", "Players", "Enemies", "lives": each once.
    EXPECT_EQ(r.readInt(r.readInt(12)), 4);
    // root must stay in scope while g is in use, since g is a plain pointer to the view that root
    // owns.
    auto root = rootOf(r);
    auto* g = dynamic_cast<MbsGame*>(root.get());
    ASSERT_NE(g, nullptr);
    auto& back = g->getGameAttributes();
    ASSERT_EQ(back.length(), 2);
    // getNextObject moves the cursor forward on each call, so the two reads meet the entries in
    // the order they were written.
    EXPECT_EQ(intOf(back.getNextObject()->getValue()), 3);
    EXPECT_EQ(stringOf(back.getNextObject()->getValue()), "Enemies");
}

// Bad calls on the writer must raise, not leave a damaged buffer. Most cases use valid values for
// everything but the one thing under test.
TEST(MbsWriter, Refusals) {
    MbsWriter w(Typedefs::get());
    auto scene = w.create<MbsScene>();
    // allocate(0) reserves nothing and returns the current end, so an int written there would need
    // four bytes that were not reserved.
    EXPECT_THROW(w.writeInt(w.allocate(0), 1), platform::core::Error);  // past the allocated end
    EXPECT_THROW(w.allocate(-1), platform::core::Error);
    EXPECT_THROW(scene->createActorInstances(-2), platform::core::Error);
    ComposedType stray("Stray");
    // The address is that of a real record, so the unregistered type is the sole reason for the
    // refusal.
    EXPECT_THROW(w.writeTypecode(scene->getAddress(), &stray), platform::core::Error);
    mbs::core::MbsTypedefSet base;
    MbsWriter onBase(&base);
    // Creating the record succeeds, because that needs just its size; the typecode is first needed
    // when the root slot is written.
    auto other = onBase.create<MbsScene>();
    // The base set does not know the scene type, so its writer can't name it.
    EXPECT_THROW(onBase.setRoot(*other), platform::core::Error);
}

// Builds the same content twice with the list reserved before or after the polygon, so the raw
// buffers differ in order while getBytes must give equal results.
TEST(MbsWriter, CanonicalBytesDoNotDependOnTheOrderOfWriting) {
    auto write = [](bool pointsFirst) {
        MbsWriter w(Typedefs::get());
        std::shared_ptr<mbs::io::MbsRecordList<MbsPoint>> points;
        if (pointsFirst) points = w.createList<MbsPoint>(1);
        // Sits between the two places where the list can be reserved, so it also shifts the
        // addresses differently in each run.
        w.create<MbsCircle>();  // never reached from the root: dropped
        auto polygon = w.create<MbsPolygon>();
        if (!pointsFirst) points = w.createList<MbsPoint>(1);
        // The value has to be the same on both paths, so that the order of allocation is the one
        // difference between the runs.
        points->getNextObject()->setX(pointsFirst ? 5 : 5);
        w.getHeader().setRoot(*polygon);
        // The polygon's list field points at the free-standing list.
        w.writeInt(polygon->getAddress() + MbsPolygon::points->getAddress(), points->getAddress());
        return w.getBytes();
    };
    EXPECT_EQ(write(true), write(false));
    // The bound is 64. Header, polygon, point and the string table with its empty string take 24 +
    // 4 + 8 + 12 = 48, leaving less than 16 for the list's own header. The unreached 12-byte
    // circle would leave less than 4 of those, too few for the list's type and length.
    EXPECT_LT(write(true).size(), 24u + 4 + 8 + 8 + 12 + 8);
}

// Covers a first write, a replacement and a failed write, and counts directory entries to see what
// is left behind.
TEST(MbsWriter, WriteFileIsAtomic) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(testing::TempDir()) / "mbs-atomic";
    // Clears what an aborted earlier run may have left, since the entry counts below depend on an
    // empty directory.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string path = (dir / "scene-1.mbs").string();
    MbsWriter w(Typedefs::get());
    auto header = w.create<MbsSceneHeader>();
    header->setName("first");
    w.setRoot(*header);
    w.writeFile(path);
    EXPECT_EQ(readBytes(path), w.getBytes());
    // The writer stays usable after its bytes were taken: the view still writes to it, and the
    // next write replaces the existing file.
    header->setName("second");
    w.writeFile(path);
    EXPECT_EQ(readBytes(path), w.getBytes());
    // Only the file itself is left: no temporary beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // The parent directory does not exist, so the write raises. The count after it would be 2 if
    // the call had created that directory or left a temporary file here.
    EXPECT_THROW(w.writeFile((dir / "missing" / "x.mbs").string()), platform::core::Error);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

namespace {

// Random record trees over every engine record type, written through the writer's views and
// cursors, with the expected values kept beside them.
class TreeMaker {
public:
    // The seed fixes the sequence of choices, so a failing tree can be made again. The standard
    // does not fix the algorithms of the distributions, so another standard library may build
    // other trees from the same seed.
    TreeMaker(MbsWriter& w, unsigned seed) : writer(w), random(seed) {
        // Codes below 9 are the basic types and the ones that describe the file itself; the bound
        // keeps them out of the random records.
        for (MbsType* t : Typedefs::get()->getTypes())
            if (auto* c = dynamic_cast<ComposedType*>(t); c && Typedefs::get()->getTypecode(t) >= 9) records.push_back(c);
    }

    // Writes a dynamic slot at `address`; returns what it holds.
    Json slot(int address, int depth) {
        // Depth grows by one with each record or list that a slot opens. Above 3 the choice
        // narrows to the five plain kinds, null included, so such a slot opens nothing further.
        // Otherwise a record comes up twice in eight and a list once.
        switch (pick(depth > 3 ? 5 : 8)) {
            case 0: {
                bool v = pick(2) == 1;
                MbsDynamicHelper::writeDynamic(&writer, address, Value(v));
                return v;
            }
            case 1: {
                int32_t v = integer();
                MbsDynamicHelper::writeDynamic(&writer, address, Value(v));
                return v;
            }
            case 2: {
                double v = real();
                MbsDynamicHelper::writeDynamic(&writer, address, Value(v));
                return v;
            }
            case 3: {
                std::string v = text();
                MbsDynamicHelper::writeDynamic(&writer, address, Value(v));
                return v;
            }
            case 4:
                // An empty Value is written explicitly, so the null kind is tested as a write and
                // not just as untouched bytes.
                MbsDynamicHelper::writeDynamic(&writer, address, Value());
                return nullptr;
            case 5: case 6: {
                // The record gets its own space and the slot refers to it. Its fields are written
                // by address; an address is an offset into the buffer, so it stays good when
                // nested allocations make the buffer grow.
                ComposedType* type = records[size_t(pick(int(records.size())))];
                auto view = type->createInstance(&writer);
                view->allocateNew();
                Json fields = record(*type, view->getAddress(), depth + 1);
                MbsDynamicHelper::writeDynamic(&writer, address, *view);
                return fields;
            }
            default: {
                // The cursor is needed for its address and type, the JSON for the later
                // comparison.
                auto [cursor, items] = list(depth + 1);
                MbsDynamicHelper::writeDynamic(&writer, address, *cursor);
                return items;
            }
        }
    }

private:
    // Fills the record at the address with random fields and returns the values by field name. The
    // "$type" entry lets expectRecord check which record type came back.
    Json record(ComposedType& type, int address, int depth) {
        Json out = {{"$type", type.getName()}};
        // Inherited fields are included, and their offsets count from the start of the whole
        // record, so the record's address is the one base needed for own and inherited fields
        // alike.
        for (auto* f : type.getAllFields()) {
            int at = address + f->getAddress();
            MbsType* t = f->getType();
            Json& v = out[f->getName()];
            // The value goes into the JSON first and is taken from there for the write, here and
            // in the branches below, so the expected and the written value can't drift apart.
            if (t == MbsTypes::BOOLEAN) writer.writeBool(at, (v = pick(2) == 1).get<bool>());
            else if (t == MbsTypes::INTEGER) writer.writeInt(at, (v = integer()).get<int32_t>());
            else if (t == MbsTypes::FLOAT) writer.writeFloat(at, (v = real()).get<double>());
            else if (t == MbsTypes::STRING) writer.writeString(at, (v = text()).get<std::string>());
            else if (t == MbsTypes::DYNAMIC) v = slot(at, depth);
            else if (t == MbsTypes::LIST) {
                // Nothing is written for an absent list: expectRecord wants a zero pointer, so
                // this relies on newly allocated records being zeroed. Deep records leave out
                // their lists, and one in four of the others does too.
                if (depth > 3 || pick(4) == 0) {
                    v = nullptr;
                } else {
                    auto [cursor, items] = list(depth);
                    // getAddress still gives the start of the list after its elements were
                    // written, which is what the field must point to.
                    writer.writeInt(at, cursor->getAddress());
                    v = items;
                }
            } else {
                // A nested record lies inside its parent's bytes, so it is filled in place,
                // without an allocation or a pointer. MbsCircle's position, for example, is
                // written at the circle's address plus 0.
                v = record(*dynamic_cast<ComposedType*>(t), at, depth);
            }
        }
        return out;
    }

    // Returns the filled cursor together with its element type name and items. The depth passed in
    // is handed on unchanged to the elements.
    std::pair<std::shared_ptr<mbs::io::MbsListBase>, Json> list(int depth) {
        // Lengths run from 0 to 3, so empty lists occur as well; their element type is still
        // stored and checked.
        int length = pick(4);
        Json items = Json::array();
        // Above depth 3 the choice is limited to the four plain element kinds, which hold no
        // further records or lists.
        switch (pick(depth > 3 ? 4 : 6)) {
            case 0: {
                auto c = writer.createList<mbs::io::MbsIntList>(length);
                // Each write moves the cursor to the next element, so no index is passed.
                for (int i = 0; i < length; ++i) c->writeInt((items.emplace_back(integer())).get<int32_t>());
                return {c, {{"$list", "integer"}, {"items", items}}};
            }
            case 1: {
                auto c = writer.createList<mbs::io::MbsFloatList>(length);
                for (int i = 0; i < length; ++i) c->writeFloat((items.emplace_back(real())).get<double>());
                return {c, {{"$list", "float"}, {"items", items}}};
            }
            case 2: {
                auto c = writer.createList<mbs::io::MbsStringList>(length);
                for (int i = 0; i < length; ++i) c->writeString((items.emplace_back(text())).get<std::string>());
                return {c, {{"$list", "string"}, {"items", items}}};
            }
            case 3: {
                auto c = writer.createList<mbs::io::MbsBoolList>(length);
                for (int i = 0; i < length; ++i) c->writeBool((items.emplace_back(pick(2) == 1)).get<bool>());
                return {c, {{"$list", "boolean"}, {"items", items}}};
            }
            case 4: {
                auto c = writer.createList<mbs::io::MbsDynamicList>(length);
                for (int i = 0; i < length; ++i) {
                    // slot writes to an address and not through the cursor, so the element's place
                    // is read from the cursor and the cursor is moved on by hand. Without that
                    // step the items would overwrite each other in the first element.
                    int at = c->elementAddress;
                    items.push_back(slot(at, depth));
                    c->elementAddress += c->elementSize;
                }
                return {c, {{"$list", "dynamic"}, {"items", items}}};
            }
            default: {
                // The element type is known only at run time, so the type itself makes the cursor,
                // and the space is reserved in a separate call that the typed lists above don't
                // need.
                ComposedType* type = records[size_t(pick(int(records.size())))];
                auto c = type->createList(&writer);
                c->allocateNew(length);
                for (int i = 0; i < length; ++i) {
                    int at = c->getNextObject()->getAddress();
                    items.push_back(record(*type, at, depth));
                }
                return {c, {{"$list", type->getName()}, {"items", items}}};
            }
        }
    }

    // The distribution includes both ends, hence n - 1: pick(4) gives 0 to 3. n must be at least
    // 1, since an upper end below the lower one is not allowed.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    // Uses the full range, so sign and high bits are tested in the byte order too.
    int32_t integer() { return std::uniform_int_distribution<int32_t>(INT32_MIN, INT32_MAX)(random); }
    // The file holds 4-byte floats. Rounding to float beforehand makes the value survive exactly,
    // so the comparisons can use equality; an unrounded 0.1 would come back as about 0.100000001.
    double real() { return double(float(std::uniform_real_distribution<double>(-1e6, 1e6)(random))); }
    std::string text() {
        // Few words, so that repeats are common and the shared string table is put to use; the
        // empty string and non-ASCII text are among them. The 7 in the line below must match the
        // number of words.
        static const char* const words[] = {"", "a", "door", "crème", "HUD Behavior", "x y z", "\xe2\x82\xac"};
        return words[pick(7)];
    }

    // Held by reference, so the writer must outlive the maker.
    MbsWriter& writer;
    std::mt19937 random;
    std::vector<ComposedType*> records;
};

// Reads back through views and cursors and compares with what was written.
void expectRecord(MbsObject& view, const Json& expected, const std::string& path);

// Checks length and element type first, then reads the items in order. A failed ASSERT leaves just
// this function; the caller goes on with its next field or item.
void expectList(mbs::io::MbsListBase& cursor, const Json& expected, const std::string& path) {
    const Json& items = expected["items"];
    ASSERT_EQ(cursor.length(), int(items.size())) << path;
    ASSERT_EQ(cursor.type->getName(), expected["$list"]) << path;
    for (size_t i = 0; i < items.size(); ++i) {
        std::string at = path + "[" + std::to_string(i) + "]";
        // The cursor's class decides how an element is read. Each read moves the cursor on, so an
        // item must be read exactly once per pass, which the else-if chain ensures.
        if (auto* c = dynamic_cast<mbs::io::MbsIntList*>(&cursor)) EXPECT_EQ(c->readInt(), items[i].get<int32_t>()) << at;
        else if (auto* c = dynamic_cast<mbs::io::MbsFloatList*>(&cursor)) EXPECT_EQ(c->readFloat(), items[i].get<double>()) << at;
        else if (auto* c = dynamic_cast<mbs::io::MbsStringList*>(&cursor)) EXPECT_EQ(c->readString(), items[i].get<std::string>()) << at;
        else if (auto* c = dynamic_cast<mbs::io::MbsBoolList*>(&cursor)) EXPECT_EQ(c->readBool(), items[i].get<bool>()) << at;
        else if (auto* c = dynamic_cast<mbs::io::MbsDynamicList*>(&cursor)) {
            Value v = c->readObject();
            // Declared here because expectList and expectValue call each other and expectValue is
            // defined further down.
            void expectValue(const Value&, const Json&, const std::string&);
            expectValue(v, items[i], at);
        } else if (auto* c = dynamic_cast<mbs::io::MbsList*>(&cursor)) {
            expectRecord(*c->getNextObject(), items[i], at);
        } else {
            // A cursor class that the chain does not know fails the test; otherwise its items
            // would go unchecked.
            FAIL() << path;
        }
    }
}

// The JSON kind tells which kind of dynamic value must come back. Integers and floats stay apart:
// a double stays a float in the JSON even when its value is whole, so a change of kind in the file
// is caught.
void expectValue(const Value& v, const Json& expected, const std::string& path) {
    if (expected.is_null()) EXPECT_TRUE((v).isNull()) << path;
    else if (expected.is_boolean()) EXPECT_EQ(boolOf(v), expected.get<bool>()) << path;
    else if (expected.is_number_integer()) EXPECT_EQ(intOf(v), expected.get<int32_t>()) << path;
    else if (expected.is_number_float()) EXPECT_EQ(floatOf(v), expected.get<double>()) << path;
    else if (expected.is_string()) EXPECT_EQ(stringOf(v), expected.get<std::string>()) << path;
    else {
        auto object = (v).getObjectAs<MbsObject>();
        // "$list" marks a list, and its absence a record. If a record came back where a list was
        // written, the cast to a reference throws std::bad_cast and the test fails.
        if (expected.contains("$list")) expectList(dynamic_cast<mbs::io::MbsListBase&>(*object), expected, path);
        else expectRecord(*object, expected, path);
    }
}

// Reads the fields at computed offsets through the reader and not through the named getters, so
// one function serves every record type the maker can choose.
void expectRecord(MbsObject& view, const Json& expected, const std::string& path) {
    auto* type = dynamic_cast<ComposedType*>(view.getMbsType());
    ASSERT_EQ(type->getName(), expected["$type"]) << path;
    mbs::io::MbsIO* r = view.getMbs();
    for (auto* f : type->getAllFields()) {
        int at = view.getAddress() + f->getAddress();
        const Json& e = expected[f->getName()];
        std::string p = path + "." + f->getName();
        MbsType* t = f->getType();
        if (t == MbsTypes::BOOLEAN) EXPECT_EQ(r->readBool(at), e.get<bool>()) << p;
        else if (t == MbsTypes::INTEGER) EXPECT_EQ(r->readInt(at), e.get<int32_t>()) << p;
        else if (t == MbsTypes::FLOAT) EXPECT_EQ(r->readFloat(at), e.get<double>()) << p;
        else if (t == MbsTypes::STRING) EXPECT_EQ(r->readString(at), e.get<std::string>()) << p;
        else if (t == MbsTypes::DYNAMIC) expectValue(MbsDynamicHelper::readDynamic(r, at), e, p);
        else if (t == MbsTypes::LIST) {
            if (e.is_null()) {
                // An absent list is stored as pointer 0; the check ends here because there is no
                // list header to read.
                EXPECT_EQ(r->readInt(at), 0) << p;
                continue;
            }
            // A list field read as the engine's views do: the cursor kind the element type needs.
            mbs::io::MbsListBase probe(r, nullptr);
            // Placing the probe on the list loads the element type stored there, which decides the
            // cursor class below. The probe itself reads no elements.
            probe.setAddress(r->readInt(at));
            std::shared_ptr<mbs::io::MbsListBase> c;
            if (probe.type == MbsTypes::INTEGER) c = std::make_shared<mbs::io::MbsIntList>(r);
            else if (probe.type == MbsTypes::FLOAT) c = std::make_shared<mbs::io::MbsFloatList>(r);
            else if (probe.type == MbsTypes::STRING) c = std::make_shared<mbs::io::MbsStringList>(r);
            else if (probe.type == MbsTypes::BOOLEAN) c = std::make_shared<mbs::io::MbsBoolList>(r);
            else if (probe.type == MbsTypes::DYNAMIC) c = std::make_shared<mbs::io::MbsDynamicList>(r);
            else c = dynamic_cast<ComposedType*>(probe.type)->createList(r);
            // The new cursor is placed on the same list in its turn, which gives it the length and
            // the position of the first element.
            c->setAddress(r->readInt(at));
            expectList(*c, e, p);
        } else {
            // The child is placed on the bytes inside the parent; unlike a list field, there is no
            // pointer to follow.
            auto child = t->createInstance(r);
            child->setAddress(at);
            expectRecord(*child, e, p);
        }
    }
}

}  // namespace

// Each seed builds one tree, reads it back from both forms of the bytes and then sends it through
// JSON.
TEST(MbsWriter, RandomTreesReadBackThroughTheViews) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        // Adds the seed to the message of a failure in the helpers, which would otherwise not tell
        // which tree was at fault.
        SCOPED_TRACE("seed " + std::to_string(seed));
        MbsWriter w(Typedefs::get());
        TreeMaker maker(w, seed);
        // 16 is the header's root slot, 8 bytes of typecode and address. Writing it as a dynamic
        // slot lets the root be any kind, plain values and null included, and not just a record.
        Json expected = maker.slot(16, 0);
        // The raw buffer keeps the order of writing, while getBytes gives the canonical form. Both
        // must yield the same values, and the reader is told which of the two it gets.
        for (bool canonical : {false, true}) {
            MbsReader r(Typedefs::get(), false, canonical);
            r.readData(canonical ? w.getBytes() : w.getRawBytes());
            expectValue(r.getRoot(), expected, "root");
        }
        // The JSON form round-trips these trees too.
        auto bytes = w.getBytes();
        MbsReader r(Typedefs::get(), false, true);
        r.readData(bytes);
        auto json = mbs::io::MbsJson::dump(r);
        // Comparing bytes is stricter than comparing values: the file built from JSON must match
        // the canonical layout too, strings and order of records included.
        EXPECT_EQ(mbs::io::MbsJson::build(json, Typedefs::get()), bytes);
    }
}

}  // namespace mbswritertest
