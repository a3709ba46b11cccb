// The game-data loader's readers and atlases: the six readers in their order, switching atlases
// on and off (once each way, members built on the way, a failing member passed over) and the
// reload of scaled resources (sounds and actor types skipped).
#include "../support/TraceRecorder.h"
#include "GameModelFixture.h"
#include "com/quorbel/io/ActorTypeReader.h"
#include "com/quorbel/io/BackgroundReader.h"
#include "com/quorbel/io/FontReader.h"
#include "com/quorbel/io/SoundReader.h"
#include "com/quorbel/io/SpriteReader.h"
#include "com/quorbel/io/TilesetReader.h"
#include "com/quorbel/io/mbs/MbsActorType.h"
#include "com/quorbel/io/mbs/MbsFont.h"
#include "com/quorbel/io/mbs/MbsMusic.h"
#include "com/quorbel/io/mbs/MbsSprite.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <typeinfo>

using com::quorbel::Data;
using com::quorbel::models::GameModel;
using com::quorbel::models::Resource;
using com::quorbel::models::ResourcePtr;
using model_test::GameDef;
using model_test::GameDir;
using testsupport::TraceRecorder;
using namespace com::quorbel::io::mbs;

namespace {

TEST(DataReaders, SixReadersEachAcceptingOneTypeInTheirOrder) {
    GameDir dir(GameDef{});
    const auto& readers = Data::get().readers;
    const std::pair<const std::type_info*, const char*> expected[] = {
        {&typeid(com::quorbel::io::BackgroundReader), "MbsBackground"},
        {&typeid(com::quorbel::io::SoundReader), "MbsMusic"},
        {&typeid(com::quorbel::io::TilesetReader), "MbsTileset"},
        {&typeid(com::quorbel::io::ActorTypeReader), "MbsActorType"},
        {&typeid(com::quorbel::io::SpriteReader), "MbsSprite"},
        {&typeid(com::quorbel::io::FontReader), "MbsFont"}};
    ASSERT_EQ(readers.size(), std::size(expected));
    for (std::size_t i = 0; i < readers.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(readers[i], nullptr);
        EXPECT_EQ(typeid(*readers[i]), *expected[i].first);
        for (std::size_t k = 0; k < std::size(expected); ++k) {
            EXPECT_EQ(readers[i]->accepts(expected[k].second), i == k) << expected[k].second;
        }
        // Records that no reader builds.
        EXPECT_FALSE(readers[i]->accepts("MbsCustomBlock"));
        EXPECT_FALSE(readers[i]->accepts(""));
    }
}

// ---- Atlases, on resources that record what the loader asks of their graphics ----

struct GraphicsLog {
    std::vector<std::string> calls;
    int failing = -1;  // the ID whose loadGraphics throws
};

template <class Base>
class Probe : public Base {
public:
    template <class... Args>
    Probe(GraphicsLog* log, Args&&... args) : Base(std::forward<Args>(args)...), log(log) {}
    void loadGraphics() override {
        if (this->ID == log->failing) platform::core::fail("assets/graphics/1x/font-" + std::to_string(this->ID) + ".fnt: line 3 is no glyph");
        log->calls.push_back("load " + std::to_string(this->ID));
    }
    void unloadGraphics() override { log->calls.push_back("unload " + std::to_string(this->ID)); }
    void reloadGraphics(int frame) override {
        log->calls.push_back("reload " + std::to_string(this->ID) + " " + std::to_string(frame));
    }
    GraphicsLog* log;
};

// Sprites and fonts as plain resources, music as sounds, actor types as actor types.
class ProbeReader : public com::quorbel::io::AbstractReader {
public:
    explicit ProbeReader(GraphicsLog* log) : log(log) {}
    bool accepts(const std::string& name) const override {
        return name == "MbsSprite" || name == "MbsFont" || name == "MbsMusic" || name == "MbsActorType";
    }
    ResourcePtr read(mbs::core::MbsObject& record) override {
        auto& r = static_cast<MbsResource&>(record);
        const std::string type = record.getMbsType()->getName();
        if (type == "MbsActorType") {
            return std::make_shared<Probe<com::quorbel::models::actor::ActorType>>(log, r.getId(), r.getAtlasID(), r.getName());
        }
        if (type == "MbsMusic") {
            return std::make_shared<Probe<com::quorbel::models::Sound>>(log, r.getId(), r.getName(), false, false, 0.0, 1.0,
                                                                        "ogg", r.getAtlasID());
        }
        return std::make_shared<Probe<Resource>>(log, r.getId(), r.getName(), r.getAtlasID());
    }
    GraphicsLog* log;
};

// Atlas 1: sprites 10, font 11, sprite 12 and the missing ID 99; atlas 2 (every scene): sprite 20,
// actor type 21 and sound 22; atlas 3: sound 30.
class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameDef def;
        def.atlases = {{1, "Forest", false, {10, 11, 12, 99}}, {2, "Always", true, {20, 21, 22}}, {3, "Music", false, {30}}};
        dir = std::make_unique<GameDir>(def, 7, [](mbs::io::MbsWriter& w, mbs::io::MbsDynamicList& list) {
            auto resource = [&](auto record, int id, int atlas) {
                record->setId(id), record->setAtlasID(atlas), record->setName("R" + std::to_string(id));
                list.writeObject(*record);
            };
            resource(w.create<MbsSprite>(), 10, 1);
            resource(w.create<MbsFont>(), 11, 1);
            resource(w.create<MbsSprite>(), 12, 1);
            resource(w.create<MbsSprite>(), 20, 2);
            resource(w.create<MbsActorType>(), 21, 2);
            resource(w.create<MbsMusic>(), 22, 2);
            resource(w.create<MbsMusic>(), 30, 3);
        });
        Data::state().readerFactory = [this] {
            return std::vector<std::shared_ptr<com::quorbel::io::AbstractReader>>{std::make_shared<ProbeReader>(&log)};
        };
    }
    void TearDown() override {
        dir.reset();
        Data::state().readerFactory = {};
    }
    std::unique_ptr<GameDir> dir;
    GraphicsLog log;
};

using Calls = std::vector<std::string>;

TEST_F(AtlasTest, LoadAndUnloadSwitchOnceEachWay) {
    Data& data = Data::get();
    auto& atlas = *GameModel::get().atlases.at(1);
    TraceRecorder trace;
    data.loadAtlas(1);
    EXPECT_TRUE(atlas.active);
    EXPECT_EQ(log.calls, (Calls{"load 10", "load 11", "load 12"}));
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_EQ(trace.lines.front(), "Load Atlas: 1");
    EXPECT_TRUE(trace.has("Error: resource with id 99 doesn't exist."));

    struct Step {
        const char* what;
        void (Data::*call)(int);
        int atlas;
        Calls calls;
        bool active;
    };
    const Step steps[] = {
        {"load again: the line alone", &Data::loadAtlas, 1, {}, true},
        {"unload", &Data::unloadAtlas, 1, {"unload 10", "unload 11", "unload 12"}, false},
        {"unload again: the line alone", &Data::unloadAtlas, 1, {}, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        log.calls.clear();
        trace.lines.clear();
        (data.*s.call)(s.atlas);
        EXPECT_EQ(log.calls, s.calls);
        EXPECT_EQ(atlas.active, s.active);
        ASSERT_FALSE(trace.lines.empty());
        EXPECT_EQ(trace.lines.front(), std::string(s.call == &Data::loadAtlas ? "Load" : "Unload") + " Atlas: 1");
        if (s.calls.empty()) {
            EXPECT_EQ(trace.lines.size(), 1u);
        }
    }

    // An atlas the game lacks: the lines alone.
    log.calls.clear();
    trace.lines.clear();
    data.loadAtlas(42);
    data.unloadAtlas(42);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(trace.lines, (Calls{"Load Atlas: 42", "Unload Atlas: 42"}));
}

// An atlas of every scene is active from the start: loading it does nothing, unloading it builds
// the members it releases.
TEST_F(AtlasTest, AnAtlasOfEveryScene) {
    Data& data = Data::get();
    EXPECT_TRUE(GameModel::get().atlases.at(2)->active);
    data.loadAtlas(2);
    EXPECT_TRUE(log.calls.empty());
    data.unloadAtlas(2);
    EXPECT_EQ(log.calls, (Calls{"unload 20", "unload 21", "unload 22"}));
    EXPECT_FALSE(GameModel::get().atlases.at(2)->active);
}

// A member whose media fail (a malformed font) is traced with the error; the others still load
// and the atlas stays loaded.
TEST_F(AtlasTest, AFailingMemberIsTracedAndTheOthersLoad) {
    log.failing = 11;
    Data& data = Data::get();
    TraceRecorder trace;
    data.loadAtlas(1);
    EXPECT_EQ(log.calls, (Calls{"load 10", "load 12"}));
    EXPECT_TRUE(GameModel::get().atlases.at(1)->active);
    bool traced = false;
    for (const auto& line : trace.lines) {
        traced |= line.find("resource 11") != std::string::npos &&
                  line.find("assets/graphics/1x/font-11.fnt: line 3 is no glyph") != std::string::npos;
    }
    EXPECT_TRUE(traced);
    // Loaded means loaded: the next load is the line alone.
    log.calls.clear();
    data.loadAtlas(1);
    EXPECT_TRUE(log.calls.empty());
}

// Only built resources of active atlases reload, all frames; sounds and actor types never.
TEST_F(AtlasTest, ReloadScaledResourcesSkipsSoundsAndActorTypes) {
    Data& data = Data::get();
    for (int id : {10, 20, 21, 22, 30}) ASSERT_NE(data.resources.get(id), nullptr) << id;
    EXPECT_FALSE(data.resources.get(10)->isAtlasActive());
    EXPECT_TRUE(data.resources.get(22)->isAtlasActive());
    data.reloadScaledResources();
    EXPECT_EQ(log.calls, Calls{"reload 20 -1"});

    data.loadAtlas(1);
    data.loadAtlas(3);
    log.calls.clear();
    data.reloadScaledResources();
    // Ascending ID; 11 and 12 were built by the atlas load.
    EXPECT_EQ(log.calls, (Calls{"reload 10 -1", "reload 11 -1", "reload 12 -1", "reload 20 -1"}));
}

}  // namespace
