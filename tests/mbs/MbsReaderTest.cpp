// The reader: header checks, primitive reads, strings, typecodes, lists, writer refusals, and the
// bounds checks that keep corrupt files from being read as data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <filesystem>

#include "../../fuzz/MbsReaderTarget.h"
#include "MbsTestFiles.h"
#include "mbs/core/MbsTypes.h"
#include "mbs/io/MbsJson.h"
#include "mbs/io/MbsReader.h"
#include "platform/io/Files.h"
#include "../support/TreePaths.h"

// The whole file in a namespace of its own: the test build compiles it in one unit with other
// files, and its names and the namespaces it opens stay out of theirs.
namespace mbsreadertest {

using namespace com::quorbel::io::mbs;
using mbs::core::MbsTypes;
using mbs::io::MbsReader;
using mbs::io::MbsWriter;
using platform::core::Error;

namespace {

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

void putInt(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

// A header with an empty string table right after it, plus `extra` free bytes before the table.
std::vector<uint8_t> bareFile(std::vector<uint8_t> extra = {}, int32_t version = 1,
                              int32_t hash = Typedefs::HASH) {
    // Sized once and copied into: GCC 12 at -O2 takes an insert at the end for a write past the
    // header's 24 bytes (-Warray-bounds).
    std::vector<uint8_t> b(24 + extra.size(), 0);
    putInt(b, 0, uint32_t(version));
    putInt(b, 4, uint32_t(hash));
    std::copy(extra.begin(), extra.end(), b.begin() + 24);
    putInt(b, 12, uint32_t(b.size()));
    b.resize(b.size() + 4, 0);
    putInt(b, 16, 4);  // root: an absent list
    return b;
}

struct Reader {
    explicit Reader(std::vector<uint8_t> bytes, bool strings = true) : reader(Typedefs::get(), false, strings) {
        reader.readData(std::move(bytes));
    }
    MbsReader reader;
};

}  // namespace

TEST(MbsReader, HeaderChecksVersionBeforeHash) {
    MbsReader r(Typedefs::get(), false, true);
    EXPECT_EQ(errorOf([&] { r.readData(bareFile({}, 2, 0)); }), "Can't read mbs. Wrong version.");
    EXPECT_EQ(errorOf([&] { r.readData(bareFile({}, 1, 0)); }), "Can't read mbs. Wrong typedef info.");
    EXPECT_EQ(errorOf([&] { r.readData(bareFile()); }), "");
    EXPECT_TRUE((r.getRoot()).isNull());
    // The base set expects hash 0.
    mbs::core::MbsTypedefSet base;
    MbsReader b(&base, false, true);
    EXPECT_EQ(errorOf([&] { b.readData(bareFile({}, 1, 0)); }), "");
}

TEST(MbsReader, PrimitiveEncodings) {
    Reader f(bareFile({0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFE, 0x3F, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00,
                       0x00, 0x02, 0x00}));
    MbsReader& r = f.reader;
    EXPECT_EQ(r.readInt(24), 0x12345678);
    EXPECT_EQ(r.readInt(28), -2);
    EXPECT_EQ(r.readFloat(32), 1.0);
    EXPECT_EQ(r.readFloat(36), -2.0);
    EXPECT_TRUE(r.readBool(40));
    EXPECT_FALSE(r.readBool(41));
    EXPECT_TRUE(r.isReader());
    EXPECT_FALSE(r.isWriter());
}

TEST(MbsReader, ReadsOutsideTheBufferRaiseInsteadOfReadingZeros) {
    Reader f(bareFile({0x12, 0x34}));
    MbsReader& r = f.reader;
    const int64_t end = r.size();
    // Straddling the end: the old format read 12 34 00 00; a truncated file is not data.
    EXPECT_NE(errorOf([&] { r.readInt(int(end) - 2); }).find("Can't read mbs. Corrupt file: integer of 4 bytes outside"),
              std::string::npos);
    EXPECT_NE(errorOf([&] { r.readBool(int(end)); }), "");
    EXPECT_NE(errorOf([&] { r.readFloat(-1); }), "");
    EXPECT_NE(errorOf([&] { r.readInt(INT32_MAX); }), "");
}

TEST(MbsReader, StringsInBothModesAndBadIndices) {
    MbsWriter w(Typedefs::get());
    auto header = w.create<MbsSceneHeader>();
    header->setName("");
    header->setDescription("crème brûlée");
    header->setFormat("crème brûlée");
    w.setRoot(*header);
    auto bytes = w.getBytes();
    for (bool atLoad : {true, false}) {
        Reader f(bytes, atLoad);
        auto root = (f.reader.getRoot()).getObjectAs<mbs::core::MbsObject>();
        auto* h = dynamic_cast<MbsSceneHeader*>(root.get());
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->getName(), "");
        EXPECT_EQ(h->getDescription(), "crème brûlée");
        // Decoded once: both reads give the same stored text.
        EXPECT_EQ(&h->getDescription(), &h->getFormat());
    }
    // Each distinct string is stored once: "", "crème brûlée".
    Reader f(bytes);
    int32_t table = f.reader.readInt(12);
    EXPECT_EQ(f.reader.readInt(table), 2);
    // A string index outside the table.
    auto bad = bytes;
    int32_t record = f.reader.readInt(20);
    putInt(bad, size_t(record) + 4, 17);
    for (bool atLoad : {true, false}) {
        Reader g(bad, atLoad);
        auto root = (g.reader.getRoot()).getObjectAs<mbs::core::MbsObject>();
        char where[64];
        std::snprintf(where, sizeof where, "string 17 of 2 at address 0x%x", record + 4);
        EXPECT_EQ(errorOf([&] { (void)dynamic_cast<MbsSceneHeader*>(root.get())->getName(); }),
                  std::string("Can't read mbs. Corrupt file: ") + where);
    }
}

TEST(MbsReader, CorruptStringTables) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&, int32_t table)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"negative count", [](auto& b, int32_t t) { putInt(b, size_t(t), uint32_t(-3)); }, "string table of -3 strings"},
        {"count past the end", [](auto& b, int32_t t) { putInt(b, size_t(t), 1000); }, "string table of 1000 strings runs past the end"},
        {"negative length", [](auto& b, int32_t t) { putInt(b, size_t(t) + 16, uint32_t(-1)); }, "string 1 of length -1"},
        {"length past the end", [](auto& b, int32_t t) { putInt(b, size_t(t) + 16, 500); }, "string 1 of 500 bytes runs past the end"},
        {"table pointer past the end", [](auto& b, int32_t) { putInt(b, 12, 100000); }, "integer of 4 bytes outside"},
    };
    MbsWriter w(Typedefs::get());
    auto header = w.create<MbsSceneHeader>();
    header->setName("ab");
    w.setRoot(*header);
    auto good = w.getBytes();
    int32_t table = Reader(good).reader.readInt(12);
    for (const Case& c : cases) {
        for (bool atLoad : {true, false}) {
            auto bytes = good;
            c.damage(bytes, table);
            std::string message = errorOf([&] {
                Reader f(bytes, atLoad);
                auto root = (f.reader.getRoot()).getObjectAs<mbs::core::MbsObject>();
                (void)dynamic_cast<MbsSceneHeader*>(root.get())->getName();
            });
            EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        }
    }
}

TEST(MbsReader, TypecodesAndWriterRefusals) {
    Reader f(bareFile({0, 0, 0, 6, 0, 0, 0, 55, 0, 0, 0, 7, 0, 0, 0, 8}));
    MbsReader& r = f.reader;
    EXPECT_EQ(r.readTypecode(24)->getName(), "MbsHeader");
    EXPECT_EQ(r.readTypecode(32)->getName(), "MbsTypeInfo");
    EXPECT_EQ(r.readTypecode(36)->getName(), "MbsFieldInfo");
    EXPECT_EQ(errorOf([&] { r.readTypecode(28); }), "Can't read mbs. Corrupt file: typecode 55 of 55 at address 0x1c");
    EXPECT_EQ(r.getTypeTable().size(), 55u);

    std::vector<uint8_t> before = bareFile();
    EXPECT_EQ(errorOf([&] { r.writeInt(0, 1); }), "Can't write on an MBS reader");
    EXPECT_EQ(errorOf([&] { r.writeBool(0, true); }), "Can't write on an MBS reader");
    EXPECT_EQ(errorOf([&] { r.writeFloat(0, 1); }), "Can't write on an MBS reader");
    EXPECT_EQ(errorOf([&] { r.writeString(0, "x"); }), "Can't write on an MBS reader");
    EXPECT_EQ(errorOf([&] { r.writeTypecode(0, MbsTypes::INTEGER); }), "Can't write on an MBS reader");
    EXPECT_EQ(errorOf([&] { r.allocate(8); }), "Can't allocate on an MBS reader");
    EXPECT_EQ(r.readInt(0), 1);

    MbsScene scene(&r);
    EXPECT_EQ(errorOf([&] { scene.setDepth(1); }), "Can't write on an MBS reader");
    EXPECT_EQ(errorOf([&] { scene.allocateNew(); }), "Can't allocate on an MBS reader");
    EXPECT_EQ(errorOf([&] { scene.createActorInstances(3); }), "Can't allocate new objects when reading");
    mbs::io::MbsIntList ints(&r);
    int before_ = ints.elementAddress;
    EXPECT_EQ(errorOf([&] { ints.writeInt(1); }), "Can't write on an MBS reader");
    EXPECT_EQ(ints.elementAddress, before_);
}

TEST(MbsReader, ViewsAndCursorsOverASmallScene) {
    Reader f(mbs_test::smallScene());
    auto root = (f.reader.getRoot()).getObjectAs<mbs::core::MbsObject>();
    auto* scene = dynamic_cast<MbsScene*>(root.get());
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->getRetainAtlases());
    EXPECT_EQ(scene->getDepth(), 3);
    EXPECT_EQ(scene->getName(), "Hall");
    EXPECT_EQ(scene->getGravityY(), 9.5);
    EXPECT_EQ(scene->getWidth(), 640);
    EXPECT_EQ(scene->getHeight(), 0);

    // The list getter returns the same cursor, rewound; the element view is reused.
    auto& actors = scene->getActorInstances();
    EXPECT_EQ(&actors, &scene->getActorInstances());
    ASSERT_EQ(actors.length(), 2);
    EXPECT_EQ(actors.type, MbsActorInstance::MBS_ACTOR_INSTANCE);
    int first = actors.elementAddress;
    MbsActorInstance* a = actors.getNextObject();
    EXPECT_EQ(a->getAid(), 10);
    EXPECT_EQ(a->getName(), "door");
    MbsActorInstance* b = actors.getNextObject();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->getAid(), 11);
    EXPECT_EQ(b->getAddress(), first + 45);
    EXPECT_EQ(b->getScaleX(), 1.0);
    scene->getActorInstances();
    EXPECT_EQ(actors.getNextObject()->getAid(), 10);

    auto& atlases = scene->getAtlasMembers();
    ASSERT_EQ(atlases.length(), 3);
    EXPECT_EQ(atlases.readInt(), 7);
    EXPECT_EQ(atlases.readInt(), -1);
    EXPECT_EQ(atlases.readInt(), 9);

    auto& layers = scene->getLayers();
    ASSERT_EQ(layers.length(), 1);
    auto layer = (layers.readObject()).getObjectAs<mbs::core::MbsObject>();
    ASSERT_NE(dynamic_cast<MbsColorBackground*>(layer.get()), nullptr);
    EXPECT_EQ(dynamic_cast<MbsColorBackground*>(layer.get())->getColor(), 0x123456);
    auto& joints = scene->getJoints();
    auto joint = (joints.readObject()).getObjectAs<mbs::core::MbsObject>();
    auto* stick = dynamic_cast<MbsStickJoint*>(joint.get());
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->getId(), 4);
    EXPECT_EQ(stick->getDamping(), 0.25);
    EXPECT_EQ(stick->getMbsType()->getName(), "MbsStickJoint");

    auto& regions = scene->getRegions();
    ASSERT_EQ(regions.length(), 1);
    MbsRegion* region = regions.getNextObject();
    EXPECT_EQ(region->getName(), "pit");
    auto shape = (region->getShape()).getObjectAs<mbs::core::MbsObject>();
    auto* circle = dynamic_cast<MbsCircle*>(shape.get());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->getRadius(), 12.0);
    EXPECT_EQ(circle->getPosition().getX(), 3.0);
    EXPECT_EQ(&circle->getPosition(), &circle->getPosition());
    // Two reads of one record slot give two views at the same address.
    auto again = (region->getShape()).getObjectAs<mbs::core::MbsObject>();
    EXPECT_NE(again, shape);
    EXPECT_EQ(again->getAddress(), shape->getAddress());

    // Absent lists read as empty cursors without a type.
    auto& terrain = scene->getTerrain();
    EXPECT_EQ(terrain.length(), 0);
    EXPECT_EQ(terrain.type, nullptr);
}

TEST(MbsReader, ViewsReadWhatTheCheckedReadsRead) {
    // The views' inline loads against the reader's checked reads (the JSON walk): every field of
    // every record of the four seed files and the small scene, with strings decoded at load (the
    // views' own string table) and on demand (the checked road).
    std::vector<std::vector<uint8_t>> files = {mbs_test::smallScene()};
    for (const char* name : {"game.mbs", "scene.mbs", "resources.mbs", "behaviors.mbs"})
        files.push_back(platform::io::Files::readBytes(std::string(ORVINT_TEST_DATA_DIR) + "/mbs/seeds/" + name));
    for (size_t i = 0; i < files.size(); ++i) {
        for (bool stringsAtLoad : {true, false}) {
            SCOPED_TRACE("file " + std::to_string(i) + (stringsAtLoad ? ", strings at load" : ", strings on demand"));
            MbsReader r(Typedefs::get(), false, stringsAtLoad);
            r.readData(files[i]);
            mbs::io::MbsJson::Json views = mbs_fuzz::ViewWalker(r).root();
            EXPECT_EQ(views, mbs::io::MbsJson::dump(r)["root"]);
            EXPECT_NE(views.dump().find("$type"), std::string::npos);
        }
    }
}

TEST(MbsReader, AWalkOverARecordListReadsWhatTheCursorStepsRead) {
    // A scene of many actors, so that a walk that skipped, repeated or shifted an element would
    // show in the values; each element's fields through the walk against the cursor's steps.
    mbs::io::MbsWriter w(Typedefs::get());
    auto written = w.create<MbsScene>();
    const int count = 300;
    auto& made = written->createActorInstances(count);
    for (int i = 0; i < count; ++i) {
        MbsActorInstance* a = made.getNextObject();
        a->setAid(i);
        a->setName("actor " + std::to_string(i % 7));
        a->setScaleY(0.25 * i);
        a->setZ(-i);
    }
    w.setRoot(*written);
    auto fields = [](MbsActorInstance* a) {
        return std::to_string(a->getAid()) + " " + a->getName() + " " + std::to_string(a->getScaleY()) + " " +
               std::to_string(a->getZ()) + " @" + std::to_string(a->getAddress());
    };

    Reader f(w.getBytes());
    auto scene = f.reader.getRoot().getObjectAs<MbsScene>();
    auto& actors = scene->getActorInstances();
    std::vector<std::string> stepped;
    for (int i = 0; i < actors.length(); ++i) stepped.push_back(fields(actors.getNextObject()));
    // Rewound by the getter; the walk starts at the first element and leaves the cursor where it was.
    auto& again = scene->getActorInstances();
    const int before = again.elementAddress;
    std::vector<std::string> walked;
    for (MbsActorInstance* a : again) walked.push_back(fields(a));
    EXPECT_EQ(walked, stepped);
    EXPECT_EQ(again.elementAddress, before);
    EXPECT_EQ(walked.front(), "0 actor 0 0.000000 0 @" + std::to_string(before));

    // A writer's list walks on the slow road, through the buffer as it is now.
    std::vector<std::string> onWriter;
    for (MbsActorInstance* a : made) onWriter.push_back(fields(a));
    ASSERT_EQ(onWriter.size(), size_t(count));
    EXPECT_EQ(onWriter[299].substr(0, 22), "299 actor 5 74.750000 ");

    // An absent list walks nothing.
    Reader small(mbs_test::smallScene());
    auto smallScene = small.reader.getRoot().getObjectAs<MbsScene>();
    int absent = 0;
    for (MbsWireframe* t : smallScene->getTerrain()) absent += t != nullptr;
    EXPECT_EQ(absent, 0);
}

}  // namespace mbsreadertest
