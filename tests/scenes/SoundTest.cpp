// Sound resources and their reader: when an effect loads, the files music and effects come from,
// what a record becomes, and an unload stopping the channels that play it.
#include "SoundFixture.h"

#include "../support/TraceRecorder.h"
#include "com/quorbel/io/SoundReader.h"
#include "com/quorbel/io/mbs/MbsMusic.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/Atlas.h"
#include "mbs/io/MbsReader.h"
#include "platform/core/ClassRegistry.h"
#include "mbs/io/MbsWriter.h"

#include <gtest/gtest.h>

using com::quorbel::io::SoundReader;
using com::quorbel::io::mbs::MbsMusic;
using com::quorbel::models::Atlas;
using com::quorbel::models::GameModel;
using com::quorbel::models::Sound;
using com::quorbel::models::SoundChannel;
using soundtest::effectFile;
using soundtest::musicFile;

namespace {

class SoundTest : public soundtest::SoundFixture {};

// The defaults let a test name just the fields it cares about. Designated initializers must follow
// the declaration order, so reordering these fields breaks the callers.
struct Record {
    bool stream = false, loop = false;
    int pan = 0, volume = 0;
    std::string type = "ogg";
    int id = 0, atlasID = 0;
    std::string name;
};

// Makes a real round trip: the record is written to bytes, parsed back, and then given to
// SoundReader, so the sound is built from stored data and not from the object filled in here. The
// result is null if the reader returns something other than a Sound.
std::shared_ptr<Sound> read(const Record& r) {
    mbs::io::MbsWriter w(com::quorbel::io::mbs::Typedefs::get());
    auto m = w.create<MbsMusic>();
    m->setStream(r.stream), m->setLoop(r.loop), m->setPan(r.pan), m->setVolume(r.volume), m->setType(r.type);
    m->setId(r.id), m->setName(r.name), m->setAtlasID(r.atlasID);
    // The root must be set before the bytes are taken, since the reading side finds the record
    // through getRoot.
    w.setRoot(*m);
    mbs::io::MbsReader reader(com::quorbel::io::mbs::Typedefs::get(), false, true);
    reader.readData(w.getBytes());
    SoundReader sr;
    return std::dynamic_pointer_cast<Sound>(sr.read(*reader.getRoot().getObjectAs<MbsMusic>()));
}

}  // namespace

TEST_F(SoundTest, TheReaderTakesTheRecordAsStored) {
    // The values are chosen to expose any conversion: 50 and 80 would show a division by 100, and
    // "mp3" would show up in ext and in the music path if the record's type were used.
    auto s = read({.stream = true, .loop = true, .pan = 50, .volume = 80, .type = "mp3", .id = 21, .atlasID = 4,
                   .name = "Theme"});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ID, 21);
    EXPECT_EQ(s->name, "Theme");
    EXPECT_EQ(s->atlasID, 4);
    EXPECT_EQ(s->sID, "21,Theme");
    EXPECT_TRUE(s->streaming);
    EXPECT_TRUE(s->looping);
    EXPECT_EQ(s->panning, 50.0) << "not 0.5";
    EXPECT_EQ(s->volume, 80.0) << "not 0.8";
    EXPECT_EQ(s->ext, "ogg") << "the record's type has no effect";
    EXPECT_EQ(s->musicPath(), "assets/music/sound-21.ogg");
}

TEST_F(SoundTest, TheReaderAcceptsOnlyItsRecordType) {
    SoundReader r;
    // The match is on the whole name and its case: a different case, a longer name with the right
    // beginning and an empty name are all refused.
    for (const auto& [name, accepted] : std::vector<std::pair<std::string, bool>>{
             {"MbsMusic", true}, {"mbsmusic", false}, {"MbsMusicX", false}, {"", false}, {"MbsFont", false}}) {
        EXPECT_EQ(r.accepts(name), accepted) << '"' << name << '"';
    }
}

TEST_F(SoundTest, AnEffectLoadsAtConstructionOnlyInAnActiveAtlasAboveZero) {
    struct Case {
        int atlasID;
        bool atlasExists, active;
        bool loaded;
    };
    // The file exists for all rows, so a missing source comes from the atlas rule and not from a
    // failed load.
    dir.tone(effectFile(30), 100);
    // Loading needs three things: a number above 0, an atlas under that number, and its active
    // flag. For 0 and -1 an active atlas does exist, so the number alone decides those rows.
    for (const Case c : {Case{0, true, true, false}, Case{-1, true, true, false}, Case{3, true, true, true},
                         Case{3, true, false, false}, Case{3, false, false, false}}) {
        SCOPED_TRACE("atlas " + std::to_string(c.atlasID) + (c.atlasExists ? "" : " missing") +
                     (c.active ? " active" : " inactive"));
        // A new model per row keeps atlas 3 of an earlier row from being found in the row where it
        // is missing.
        auto& model = GameModel::makeEmpty();
        if (c.atlasExists) model.atlases[c.atlasID] = std::make_shared<Atlas>(c.atlasID, c.active, std::vector<int32_t>{30});
        Sound s(30, "Beep", false, false, 0, 100, "ogg", c.atlasID);
        EXPECT_EQ(s.src != nullptr, c.loaded);
    }
}

TEST_F(SoundTest, EveryLoadDecodesAgainAndUnloadCloses) {
    auto s = effect(31, 100);
    auto first = s->src;
    ASSERT_NE(first, nullptr);
    s->loadGraphics();
    EXPECT_NE(s->src, first) << "no guard: decoded anew";
    // Kept before the unload because src is null afterwards, and the closed state can be checked
    // only through this pointer.
    auto second = s->src;
    s->unloadGraphics();
    EXPECT_EQ(s->src, nullptr);
    EXPECT_TRUE(second->isClosed());
    // A second unload finds no source and must do nothing.
    EXPECT_NO_THROW(s->unloadGraphics());
}

TEST_F(SoundTest, PlayingWithoutASourceIsTracedAndGivesNothing) {
    Sound hit(12, "Hit", false, false, 0, 100, "ogg", 0);
    testsupport::TraceRecorder trace;
    EXPECT_EQ(hit.play(), nullptr);
    EXPECT_EQ(hit.loop(), nullptr);
    // play and loop trace the same message, once for each call.
    EXPECT_EQ(trace.count("Trying to play uninitialized sound: Hit - 12"), 2);
}

TEST_F(SoundTest, MissingMediaIsTracedWithItsPath) {
    testsupport::TraceRecorder trace;
    Sound effect(40, "Gone", false, false, 0, 100, "ogg", 0);
    // With atlas 0 the constructor loaded nothing, so this is the effect's one attempt. The music
    // below fails later, in play, because that is where its stream is opened.
    effect.loadGraphics();
    Sound music(41, "Lost", true, false, 0, 100, "ogg", 0);
    EXPECT_EQ(music.play(), nullptr);
    auto mentions = [&](const std::string& path) {
        for (const auto& l : trace.lines) {
            // rfind with position 0 tests for a beginning. Lines starting with "Assets:" are
            // skipped, so a message from the asset layer that happens to contain the path cannot
            // satisfy the check.
            if (l.find(path) != std::string::npos && l.rfind("Assets:", 0) != 0) return true;
        }
        return false;
    };
    EXPECT_TRUE(mentions(effectFile(40))) << "the effect's own trace names its file";
    EXPECT_TRUE(mentions(musicFile(41)));
    EXPECT_TRUE(trace.has("Trying to play uninitialized sound: Lost - 41"));
    // A music file that is no Ogg Vorbis.
    dir.write(musicFile(42), std::string("not a sound"));
    Sound bad(42, "Bad", true, false, 0, 100, "ogg", 0);
    EXPECT_EQ(bad.play(), nullptr);
    EXPECT_TRUE(mentions(musicFile(42)));
}

TEST_F(SoundTest, MusicStreamsFromItsFirstPlayAndKeepsTheStream) {
    dir.tone(musicFile(50), 3000);
    Sound music(50, "Song", true, true, 0, 100, "ogg", 0);
    music.loadGraphics();
    EXPECT_EQ(music.src, nullptr) << "music is never preloaded";
    auto first = music.play();
    ASSERT_NE(first, nullptr);
    auto stream = music.src;
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->isStreaming());
    // The first playback has to be silent before the level is measured, or two tones would be
    // mixed and the result would exceed that of one.
    first->stop();
    EXPECT_NE(music.play(std::nullopt, 1500.0), nullptr);
    EXPECT_EQ(music.src, stream) << "made once";
    // Effects lose their source on unload, but streamed music keeps it and the running playback
    // goes on. It started at 1500 of 3000 ms, so the 200 ms pulled below lie well inside the tone.
    music.unloadGraphics();
    EXPECT_EQ(music.src, stream) << "unloading leaves the stream";
    auto out = run(200);
    EXPECT_NEAR(level(out, 0, 200), soundtest::TONE_RMS, 0.02);
}

TEST_F(SoundTest, PlayStartsAtItsPosition) {
    auto s = effect(32, 2000);
    EXPECT_NEAR(s->play()->position(), 0, 1e-6);
    // The second argument is the start position in milliseconds. Nothing is pulled from the mixer,
    // so the position read back is the start itself, give or take 1 ms.
    EXPECT_NEAR(s->play(3, 1500.0)->position(), 1500, 1);
}

TEST_F(SoundTest, UnloadStopsTheChannelsPlayingIt) {
    auto s = effect(33, 2000);
    auto other = effect(34, 2000);
    SoundChannel& playing = channel(5);
    SoundChannel& paused = channel(6);
    SoundChannel& unrelated = channel(7);
    playing.playSound(s);
    paused.playSound(s);
    unrelated.playSound(other);
    run(100);
    // One channel is playing and one is paused. Both must let go of the source, since a resume
    // after the unload would otherwise need a closed one.
    paused.setPause(true);
    s->unloadGraphics();
    for (SoundChannel* ch : {&playing, &paused}) {
        EXPECT_EQ(ch->currentSound, nullptr) << ch->channelNum;
        EXPECT_EQ(ch->currentSource, nullptr);
        EXPECT_FALSE(ch->paused);
    }
    EXPECT_NE(unrelated.currentSound, nullptr) << "another sound plays on";
    // The single playback left is the unrelated one, so the unload picks its channels by the sound
    // and does not stop the whole mixer.
    EXPECT_EQ(platform::audio::Mixer::shared().playingCount(), 1);
}

TEST_F(SoundTest, MadeAndPlayedByName) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    dir.tone(effectFile(35), 500);
    // The order is that of the constructor: id, name, streaming, looping, panning, volume, type,
    // atlas. "wav" is ignored here too, and atlas 0 makes the loadGraphics call below necessary
    // before playing.
    DynamicArray args{Dynamic(35), Dynamic("Ping"), Dynamic(false), Dynamic(true), Dynamic(-1.0), Dynamic(0.5),
                      Dynamic("wav"), Dynamic(0)};
    const Dynamic s(platform::core::ClassRegistry::create("com.quorbel.models.Sound", args));
    ASSERT_FALSE(s.isNull());
    EXPECT_EQ(platform::core::getMember(s, "sID").toString(), "35,Ping");
    EXPECT_EQ(platform::core::getMember(s, "ext").toString(), "ogg");
    EXPECT_TRUE(platform::core::getMember(s, "looping").getBool());
    EXPECT_EQ(platform::core::getMember(s, "panning").numberOrZero(), -1);
    DynamicArray none;
    platform::core::callMember(s, "loadGraphics", none);
    DynamicArray at{Dynamic(0), Dynamic(250.0)};
    const Dynamic playback = platform::core::callMember(s, "play", at);
    auto ch = playback.getObjectAs<platform::audio::SoundChannel>();
    ASSERT_NE(ch, nullptr);
    EXPECT_NEAR(ch->position(), 250, 1);
}
