/*
 * Checks how Data loads the game's four binary files, looks up their records and behaves when a
 * file is missing or wrong. The builder functions write small files in memory, the fixture stores
 * them in a temporary game directory, and the first Data::get() reads them into a single shared
 * instance. Resources are built on first lookup through a test reader, whose count tells a fresh
 * build from a cached one. Since the instance persists, a test that changes a file must call
 * Data::resetStatics() before the next get().
 */
#include "com/quorbel/Data.h"

#include "com/quorbel/utils/ToolsetInterface.h"
#include "platform/assets/Assets.h"

#include "com/quorbel/io/mbs/MbsActorType.h"
#include "com/quorbel/io/mbs/MbsCustomBlock.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/MbsSprite.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsWriter.h"
#include "platform/core/Error.h"
#include "platform/io/Files.h"
#include "StartupTestSupport.h"

#include <gtest/gtest.h>

using com::quorbel::Data;
using com::quorbel::utils::ToolsetInterface;
using namespace com::quorbel::io::mbs;

namespace {

void writeFile(const std::filesystem::path& dir, const std::string& id, const std::vector<uint8_t>& bytes) {
    // The id can contain directories, so its parent is created before writing.
    std::filesystem::create_directories((dir / id).parent_path());
    platform::io::Files::writeBytes(dir / id, bytes);
}

// A single game record with nothing set is enough, since these tests only need the file to load.
std::vector<uint8_t> gameFile() {
    mbs::io::MbsWriter w(Typedefs::get());
    auto game = w.create<MbsGame>();
    w.setRoot(*game);
    return w.getBytes();
}

std::vector<uint8_t> scenesFile(int count) {
    mbs::io::MbsWriter w(Typedefs::get());
    auto list = w.createList<MbsSceneHeader>(count);
    // Each call hands out the list's next record, so the ids run from 0 to count - 1.
    for (int i = 0; i < count; ++i) list->getNextObject()->setId(i);
    w.setRoot(*list);
    return w.getBytes();
}

// An actor type and a sprite both named "Hero", a second sprite, and a custom block.
std::vector<uint8_t> resourcesFile() {
    mbs::io::MbsWriter w(Typedefs::get());
    auto hero = w.create<MbsActorType>();
    hero->setId(10), hero->setName("Hero");
    auto heroSprite = w.create<MbsSprite>();
    heroSprite->setId(11), heroSprite->setName("Hero");
    auto coin = w.create<MbsSprite>();
    coin->setId(12), coin->setName("Coin");
    auto block = w.create<MbsCustomBlock>();
    block->setId(13), block->setName("Block");
    // A dynamic list, because its records are of different types. Its size has to match the four
    // records written below.
    auto list = w.createList<mbs::io::MbsDynamicList>(4);
    list->writeObject(*hero);
    list->writeObject(*heroSprite);
    list->writeObject(*coin);
    list->writeObject(*block);
    w.setRoot(*list);
    return w.getBytes();
}

std::vector<uint8_t> behaviorsFile() {
    mbs::io::MbsWriter w(Typedefs::get());
    auto list = w.createList<MbsSnippetDef>(3);
    // Id 5 appears twice on purpose: three records give two behaviours, and the later one must
    // win.
    const std::pair<int, const char*> defs[] = {{5, "First"}, {6, "Other"}, {5, "Second"}};
    for (const auto& [id, name] : defs) {
        auto* d = list->getNextObject();
        d->setId(id);
        d->setName(name);
        d->setClassname(std::string("scripts.") + name);
    }
    w.setRoot(*list);
    return w.getBytes();
}

// Builds a resource that remembers its record type, for the two record kinds it accepts.
class TestReader : public com::quorbel::io::AbstractReader {
public:
    explicit TestReader(int* builds) : builds(builds) {}
    // Custom blocks are not accepted, which leaves record 13 indexed but impossible to build.
    bool accepts(const std::string& name) const override { return name == "MbsActorType" || name == "MbsSprite"; }
    com::quorbel::models::ResourcePtr read(mbs::core::MbsObject& record) override {
        ++*builds;
        // The cast is unchecked and relies on accepts(): a type may be added there only if its
        // record derives from MbsResource.
        auto& r = static_cast<MbsResource&>(record);
        auto res = std::make_shared<com::quorbel::models::Resource>(r.getId(), r.getName(), r.getAtlasID());
        return res;
    }
    // Points at the fixture's counter and does not own it, so every reader the factory makes adds
    // to the same count.
    int* builds;
};

class DataTest : public ::testing::Test {
protected:
    // The files and the factory must be in place before a test first calls Data::get().
    void SetUp() override {
        writeFile(dir.path, Data::GAME_FILE, gameFile());
        writeFile(dir.path, Data::SCENES_FILE, scenesFile(3));
        writeFile(dir.path, Data::RESOURCES_FILE, resourcesFile());
        writeFile(dir.path, Data::BEHAVIORS_FILE, behaviorsFile());
        Data::state().readerFactory = [this] {
            return std::vector<std::shared_ptr<com::quorbel::io::AbstractReader>>{std::make_shared<TestReader>(&builds)};
        };
    }
    void TearDown() override {
        // The factory captures the fixture, so it must not outlive it in the static state.
        Data::state().readerFactory = {};
    }
    startup_test::TempGameDir dir;
    int builds = 0;
};

TEST_F(DataTest, IndexesWithoutBuilding) {
    Data& d = Data::get();
    EXPECT_EQ(d.resourceCount(), 4u);
    EXPECT_EQ(d.behaviorCount(), 2u);
    EXPECT_EQ(d.sceneCount(), 3u);
    // The counts above come from the index alone; no reader has run yet.
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(&Data::get(), &d);
}

TEST_F(DataTest, LookupsByIdAndName) {
    Data& d = Data::get();
    auto hero = d.resources.get(10);
    ASSERT_NE(hero, nullptr);
    // The second lookup returns the same object without a new build, as the count of 1 confirms.
    EXPECT_EQ(d.resources.get(10), hero);
    EXPECT_EQ(builds, 1);
    // Built through its id, it is already in the name cache.
    EXPECT_EQ(d.resourceMap.get("Hero"), hero);
    EXPECT_EQ(builds, 1);
    // The sprite of the same name lives under "Sprite_".
    auto sprite = d.resourceMap.get("Sprite_Hero");
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite, hero);
    EXPECT_EQ(sprite->ID, 11);
    EXPECT_EQ(d.resources.get(11), sprite);
    // A sprite is not found under its bare name.
    startup_test::TraceRecorder trace;
    EXPECT_EQ(d.resourceMap.get("Coin"), nullptr);
    EXPECT_EQ(d.resourceMap.get("Sprite_Coin")->ID, 12);
    EXPECT_TRUE(trace.has("Resource with name Coin doesn't exist."));
}

// A miss is not remembered as a known gap: asking twice for the same id or name traces twice.
TEST_F(DataTest, MissesAreTracedEveryTime) {
    Data& d = Data::get();
    startup_test::TraceRecorder trace;
    EXPECT_EQ(d.resources.get(99), nullptr);
    EXPECT_EQ(d.resources.get(99), nullptr);
    EXPECT_EQ(trace.count("Error: resource with id 99 doesn't exist."), 2);
    EXPECT_EQ(d.resourceMap.get("Nobody"), nullptr);
    EXPECT_EQ(d.resourceMap.get("Nobody"), nullptr);
    EXPECT_EQ(trace.count("Resource with name Nobody doesn't exist."), 2);
    EXPECT_EQ(trace.classes.front(), "Data");
    // A custom block is indexed but never built, silently.
    trace.lines.clear();
    // Unlike an unknown id, 13 is in the index, but no reader accepts its record, so the result is
    // null without an error line.
    EXPECT_EQ(d.resources.get(13), nullptr);
    EXPECT_TRUE(trace.lines.empty());
    // An unknown behaviour id gives null without a message.
    EXPECT_EQ(d.behaviors.get(77), nullptr);
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(DataTest, TheLaterBehaviourDefinitionWins) {
    auto b = Data::get().behaviors.get(5);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "Second");
    EXPECT_EQ(b->classname, "scripts.Second");
    // The behaviour is cached too: the same object comes back.
    EXPECT_EQ(Data::get().behaviors.get(5), b);
}

TEST_F(DataTest, ResetGivesANewInstance) {
    Data* first = &Data::get();
    // Fills the cache first, so that an empty map after the reset proves the instance is new.
    // Comparing addresses would prove nothing, as a new object may be placed where the old one
    // was.
    Data::get().resources.get(10);
    Data::resetStatics();
    EXPECT_FALSE(Data::exists());
    Data& second = Data::get();
    EXPECT_TRUE(second.resources.map.empty());
    (void)first;
}

TEST_F(DataTest, EveryMissingFileFailsAndLeavesNoInstance) {
    for (const char* file : {Data::GAME_FILE, Data::SCENES_FILE, Data::RESOURCES_FILE, Data::BEHAVIORS_FILE}) {
        SCOPED_TRACE(file);
        // Without the reset, get() would return the loaded instance and never notice the missing
        // file.
        Data::resetStatics();
        std::filesystem::rename(dir.path / file, dir.path / "moved");
        try {
            Data::get();
            ADD_FAILURE() << "loaded without " << file;
        } catch (const platform::core::Error& e) {
            // A missing file gives one fixed message whichever file it is, unlike a damaged file,
            // which is named.
            EXPECT_STREQ(e.what(), Data::LOAD_ERROR);
        }
        EXPECT_FALSE(Data::exists());
        std::filesystem::rename(dir.path / "moved", dir.path / file);
    }
    // With all files back, loading works again, so the failures left nothing behind that blocks
    // it.
    EXPECT_EQ(Data::get().resourceCount(), 4u);
}

TEST_F(DataTest, ARejectedOrWrongFileNamesItselfAndLeavesNoInstance) {
    const std::vector<uint8_t> garbage = {1, 2, 3, 4, 5};
    // The header reads, the root does not: its typecode names no type.
    auto damagedRoot = [](std::vector<uint8_t> bytes) {
        for (std::size_t i = 16; i < 20; ++i) bytes.at(i) = 0x7f;
        return bytes;
    };
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {Data::RESOURCES_FILE, garbage},
        {Data::GAME_FILE, damagedRoot(gameFile())},
        {Data::SCENES_FILE, damagedRoot(scenesFile(1))},
        {Data::GAME_FILE, scenesFile(1)},       // a list where a record is expected
        {Data::SCENES_FILE, gameFile()},        // a record where a list is expected
        {Data::BEHAVIORS_FILE, scenesFile(2)},  // a list of the wrong records
        {Data::RESOURCES_FILE, scenesFile(2)},
    };
    for (const auto& [file, bytes] : cases) {
        SCOPED_TRACE(file);
        Data::resetStatics();
        // The good bytes are kept and written back after the case, so each case has exactly one
        // bad file.
        const auto good = platform::io::Files::readBytes(dir.path / file);
        writeFile(dir.path, file, bytes);
        try {
            Data::get();
            ADD_FAILURE() << "accepted";
        } catch (const platform::core::Error& e) {
            // The message must begin with the id of the bad file, followed by a colon.
            EXPECT_EQ(std::string(e.what()).rfind(std::string(file) + ": ", 0), 0u) << e.what();
        }
        EXPECT_FALSE(Data::exists());
        writeFile(dir.path, file, good);
    }
}

// The authoring-tool link stores a replaced file once; every reload reads it again.
TEST_F(DataTest, AReplacedFileServesEveryReload) {
    ToolsetInterface::create();  // no port: the link is off but takes packets
    platform::io::ByteArray body(gameFile());
    ToolsetInterface::state().instance->packetReady(
        {{"Content-Type", "Modified Asset"}, {"Asset-ID", Data::GAME_FILE}, {"Asset-Type", "BINARY"}}, body);
    ASSERT_TRUE(platform::assets::Assets::isReplaced(Data::GAME_FILE));
    std::filesystem::remove(dir.path / Data::GAME_FILE);  // only the replacement is left
    // With the file on disk gone, a replacement that was used up by its first read would make the
    // second round fail.
    for (int reload = 0; reload < 3; ++reload) {
        SCOPED_TRACE(reload);
        Data::resetStatics();
        EXPECT_NO_THROW(Data::get());
    }
    // Replacements are kept outside the fixture and would otherwise stand in for the game file of
    // later tests.
    platform::assets::Assets::clearReplacements();
}

}  // namespace
