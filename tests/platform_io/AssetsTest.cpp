/*
 * Exercises manifest parsing, library lookups, preloading and runtime replacement of assets
 * against real files in temporary directories. Fixtures supply the surroundings: one writes a
 * small asset tree with its manifest, one swaps in decoders that count their calls, one records
 * preload events. Asynchronous tests start work and then pump the main thread until a callback or
 * count shows up. Decoders, registered libraries and replacements are process-wide, so a test that
 * sets them also puts them back, or later tests would see leftovers.
 */
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/AssetEntry.h"
#include "platform/assets/AssetPreloader.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Decoders.h"
#include "platform/assets/ProgressEvent.h"

#include "platform/core/Error.h"
#include "platform/io/Files.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace platform::assets;
using platform::core::Error;
using platform::core::Object;
using platform::events::Event;
using platform::events::makeListener;
using platform::io::Files;
using platform::io::MainThreadQueue;
using testsupport::LogCapture;
using testsupport::pumpUntil;
using testsupport::TempDir;

namespace {

// Stands in for both decoded images and decoded sounds. The prefix in content, "img:" or "snd:",
// shows which decoder made it, and the rest is the input bytes, so a test can tell a replacement
// from the file's data.
struct FakeImage : Object {
    explicit FakeImage(std::string c) : content(std::move(c)) {}
    std::string content;
};

// Installs counting fake decoders for the test's life; "bad" bytes do not decode.
struct FakeDecoders {
    // Atomic so that a decode on another thread can raise the counts while the test thread polls
    // them. Atomics also make the struct non-copyable, which keeps the this pointer held by both
    // lambdas from outliving its object through a copy.
    std::atomic<int> images{0};
    std::atomic<int> sounds{0};
    FakeDecoders() {
        Decoders::setImageDecoder([this](std::span<const std::uint8_t> b, const std::string&) -> std::shared_ptr<Object> {
            ++images;
            std::string s(b.begin(), b.end());
            // The two decoders fail differently on purpose: this one returns null and the sound
            // one throws. Callers have to turn both into a null result with a log line, and each
            // way has its own message to check.
            if (s == "bad") return nullptr;
            return std::make_shared<FakeImage>("img:" + s);
        });
        Decoders::setSoundDecoder([this](std::span<const std::uint8_t> b, const std::string&) -> std::shared_ptr<Object> {
            ++sounds;
            std::string s(b.begin(), b.end());
            if (s == "bad") throw Error("not an Ogg stream");
            return std::make_shared<FakeImage>("snd:" + s);
        });
    }
    // The installed lambdas point into this object, so they must be gone before it is. Clearing
    // them also restores the state with no decoder, which the missing-decoder test depends on.
    ~FakeDecoders() {
        Decoders::setImageDecoder(nullptr);
        Decoders::setSoundDecoder(nullptr);
    }
};

// Gives "(null)" for a null pointer and also for an object of another type, so a wrong result
// fails a comparison with readable text instead of crashing the test.
std::string content(const std::shared_ptr<Object>& o) {
    auto f = std::dynamic_pointer_cast<FakeImage>(o);
    return f ? f->content : "(null)";
}

// A game directory with a few assets and a manifest for "default".
struct GameDir {
    TempDir dir;
    // The tree and the manifest disagree on purpose. unlisted.xml is on disk but not in the
    // manifest, and listed-but-missing.mbs is in the manifest but not on disk, so tests can reach
    // both mismatches.
    GameDir() {
        Files::createDirectories(dir.path / "assets/data");
        Files::createDirectories(dir.path / "assets/graphics/2x");
        Files::createDirectories(dir.path / "manifest");
        Files::writeText(dir.path / "assets/data/game.mbs", "GAME");
        // Three bytes, with the last two forming one UTF-8 character, so a text read that changed
        // the encoding would show up.
        Files::writeText(dir.path / "assets/data/notes.txt", "h\xC3\xA9");
        Files::writeText(dir.path / "assets/graphics/2x/sprite-1-0.png", "PIXELS");
        Files::writeText(dir.path / "assets/data/unlisted.xml", "<x/>");
        // Three of the four entries are marked for preload, one of them without a file. The
        // preload tests derive their totals from this, so adding an entry or changing a mark here
        // shifts the expected counts there.
        Files::writeText(dir.path / "manifest/default.json", R"({"name":"default","assets":[
            {"id":"assets/data/game.mbs","type":"BINARY","size":4,"preload":true},
            {"id":"assets/data/notes.txt","type":"TEXT","preload":true},
            {"id":"assets/graphics/2x/sprite-1-0.png","type":"IMAGE"},
            {"id":"assets/data/listed-but-missing.mbs","type":"BINARY","preload":true}]})");
    }
    std::shared_ptr<AssetLibrary> library() { return AssetLibrary::loadByName(dir.path, "default"); }
};

}  // namespace

TEST(AssetManifest, ParsesEntries) {
    auto m = AssetManifest::parse(R"({"name":"default","assets":[
        {"id":"assets/data/game.mbs","type":"BINARY","size":123,"preload":true},
        {"id":"assets/sfx/sound-3.ogg","type":"SOUND"}]})", "manifest/default.json");
    EXPECT_EQ(m.name, "default");
    ASSERT_EQ(m.assets.size(), 2u);
    EXPECT_EQ(m.assets[0].size, 123);
    EXPECT_TRUE(m.assets[0].preload);
    EXPECT_EQ(m.assets[1].type, AssetType::SOUND);
    // A size left out reads as -1, which cannot be mistaken for a listed size because a manifest
    // that writes "size":-1 itself is refused, as the error table shows.
    EXPECT_EQ(m.assets[1].size, -1);
    EXPECT_FALSE(m.assets[1].preload);
    // Round trip: the second entry has no size and is held as -1, so toJson() must not write that
    // value out, or this parse would refuse its own output.
    auto again = AssetManifest::parse(m.toJson(), "again");
    EXPECT_EQ(again.assets.size(), 2u);
    EXPECT_EQ(again.assets[0].id, "assets/data/game.mbs");
}

// Each row pairs a manifest with a fragment its error message must contain. Entry numbers in
// messages count from 0, so "/abs" in the second entry is reported as asset 1. For a repeated id
// the later entry is the one named: b, a, b gives asset 2.
TEST(AssetManifest, ErrorsTable) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"not json", "manifest/default.json: "},
        {"[]", "must be a JSON object"},
        {R"({"assets":[]})", "\"name\""},
        {R"({"name":"d"})", "\"assets\""},
        {R"({"name":"d","assets":[{"id":"../etc/passwd","type":"TEXT"}]})", "asset 0: id \"../etc/passwd\" is refused"},
        {R"({"name":"d","assets":[{"id":"a","type":"TEXT"},{"id":"/abs","type":"TEXT"}]})", "asset 1: id \"/abs\" is refused"},
        {R"({"name":"d","assets":[{"id":"a","type":"TEXT"},{"id":"a","type":"TEXT"}]})", "listed twice"},
        // Out of id order, the repeat is not the entry before it.
        {R"({"name":"d","assets":[{"id":"b","type":"TEXT"},{"id":"a","type":"TEXT"},{"id":"b","type":"TEXT"}]})",
         "asset 2: id \"b\" is listed twice"},
        {R"({"name":"d","assets":[{"id":"a","type":"TEXT"},{"id":"c","type":"TEXT"},{"id":"b","type":"TEXT"},)"
         R"({"id":"a","type":"TEXT"}]})",
         "asset 3: id \"a\" is listed twice"},
        {R"({"name":"d","assets":[{"id":"a","type":"VIDEO"}]})", "unknown type \"VIDEO\""},
        {R"({"name":"d","assets":[{"id":"a","type":"TEXT","size":-1}]})", "\"size\""},
        {R"({"name":"d","assets":[{"id":"a","type":"TEXT","preload":1}]})", "\"preload\""},
        {R"({"name":"d","assets":[{"type":"TEXT"}]})", "\"id\""},
        {R"({"name":"d","assets":[]} trailing)", "manifest/default.json: "},
    };
    for (auto& c : cases) {
        try {
            AssetManifest::parse(c.text, "manifest/default.json");
            // Reached only if parse() accepted the text. Without it a row that stopped being
            // refused would pass unnoticed.
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// The manifest read as parse() reads it and as the general reader does: the same entries, or the
// same error.
std::string readBothWays(const std::string& text, bool general) {
    try {
        const auto m = general ? AssetManifest::parseAnyJson(text, "m.json") : AssetManifest::parse(text, "m.json");
        // Flattens the manifest into one string so that a single comparison covers name, entry
        // order and each field. An entry without a size shows -1, and only a preloaded one ends in
        // ",p".
        std::string out = m.name;
        for (const auto& e : m.assets) {
            out += "|" + e.id + "," + toString(e.type) + "," + std::to_string(e.size) + (e.preload ? ",p" : "");
        }
        return out;
    } catch (const Error& e) {
        // Errors become part of the compared string, so both readers must refuse the same text
        // with the same message, not merely both refuse it. That is why both calls are given the
        // same source name.
        return std::string("error: ") + e.what();
    }
}

// Checks agreement between the two readers, not which answer is right; the expected messages
// themselves are pinned by the error table. A change to one reader's rules or wording has to be
// made in the other as well.
TEST(AssetManifest, TheContentBuildsFormReadsAsTheGeneralReaderReadsIt) {
    // Inputs where two readers easily drift apart: keys in another order, numbers with a fraction,
    // exponent or leading zero, repeated or unknown keys, a trailing comma, a byte order mark. Of
    // the two long sizes, the first fits a signed 64-bit integer and the second does not. The ids
    // "a\/b" and "a/b" are spelled differently but equal once unescaped, so they count as a
    // repeat. The last text is 24 characters plus a NUL, and needs its explicit length of 25 to
    // keep that NUL.
    const std::string cases[] = {
        R"({"name":"d","assets":[]})",
        " \r\n\t{ \"assets\" : [ { \"preload\" : false , \"size\" : 0 , \"type\" : \"FONT\" , \"id\" : \"a/b.ttf\" } ] ,"
        " \"name\" : \"d\" } \n",
        R"({"name":"d","assets":[{"id":"a","type":"TEXT","size":999999999999999999}]})",
        R"({"name":"d","assets":[{"id":"a","type":"TEXT","size":9999999999999999999}]})",
        R"({"name":"d","assets":[{"id":"a","type":"TEXT","size":1.0}]})",
        R"({"name":"d","assets":[{"id":"a","type":"TEXT","size":1e2}]})",
        R"({"name":"d","assets":[{"id":"a","type":"TEXT","size":012}]})",
        R"({"name":"d","assets":[{"id":"a","type":"TEXT","size":-0}]})",
        R"({"name":"d","assets":[{"id":"a\/b","type":"TEXT"},{"id":"a/b","type":"TEXT"}]})",
        R"({"name":"d","assets":[{"id":"b","type":"TEXT"},{"id":"a","type":"IMAGE"},{"id":"c","type":"FONT"}]})",
        R"({"name":"d","assets":[{"id":"caf\u00e9","type":"TEXT"}]})",
        "{\"name\":\"d\",\"assets\":[{\"id\":\"caf\xC3\xA9\",\"type\":\"TEXT\"}]}",
        R"({"name":"d","assets":[{"id":"a","type":"TEXT","type":"IMAGE"}]})",
        R"({"name":"d","name":"e","assets":[]})",
        R"({"name":"d","assets":[{"id":"a","type":"TEXT","note":{"x":[1,2]}}],"version":2})",
        R"({"name":"d","assets":[{"id":"a","type":"TEXT","preload":null}]})",
        R"({"name":"","assets":[]})",
        R"({"name":"d","assets":[{"id":"","type":"TEXT"}]})",
        R"({"name":"d","assets":[{"id":"a/../b","type":"TEXT"}]})",
        R"({"name":"d","assets":[{"id":"a","type":"text"}]})",
        R"({"name":"d","assets":[{"id":"a","type":"TEXT"},]})",
        R"({"name":"d","assets":[{"id":"a","type":"TEXT"}]}{})",
        "\xEF\xBB\xBF{\"name\":\"d\",\"assets\":[]}",
        std::string("{\"name\":\"d\",\"assets\":[]}\0", 25),
    };
    for (const auto& text : cases) EXPECT_EQ(readBothWays(text, false), readBothWays(text, true)) << text;

    // Every byte of a plain manifest changed in turn, and cut at every length.
    const std::string plain = R"({"name":"d","assets":[{"id":"a/b.png","type":"IMAGE","size":10,"preload":true},)"
                              R"({"id":"c","type":"TEXT"}]})";
    // The bound is inclusive so that the last round compares the whole, uncut text. That round has
    // no byte left to replace, hence the break before the inner loop.
    for (std::size_t at = 0; at <= plain.size(); ++at) {
        const std::string cut = plain.substr(0, at);
        ASSERT_EQ(readBothWays(cut, false), readBothWays(cut, true)) << cut;
        if (at == plain.size()) break;
        // The length 17 is given because the list holds a NUL, and a plain literal would stop
        // there and lose the last three bytes. The manifest has 105 characters, so this makes 105
        // * 17 = 1785 changed texts besides the 106 cuts.
        for (const char c : std::string(" \"\\0-.e}],:{[x\0\x7f\x80", 17)) {
            std::string changed = plain;
            changed[at] = c;
            // ASSERT rather than EXPECT: one difference between the readers tends to recur at many
            // positions, and the first is enough to find it.
            ASSERT_EQ(readBothWays(changed, false), readBothWays(changed, true)) << changed;
        }
    }
}

TEST(AssetManifest, TypeGuessTable) {
    struct Case {
        const char* id;
        AssetType type;
    } cases[] = {
        {"assets/graphics/2x/a.PNG", AssetType::IMAGE}, {"assets/sfx/sound-1.ogg", AssetType::SOUND},
        {"assets/music/sound-2.ogg", AssetType::MUSIC}, {"assets/data/orvint.xml", AssetType::TEXT},
        {"assets/data/game.mbs", AssetType::BINARY},    {"assets/data/scene-1.scn", AssetType::BINARY},
    };
    for (auto& c : cases) EXPECT_EQ(guessAssetType(c.id), c.type) << c.id;
}

TEST(AssetLibrary, AccessCalls) {
    GameDir game;
    LogCapture log;
    auto lib = game.library();
    auto a = lib->getBytes("assets/data/game.mbs");
    // Stops the test on a null result, since the next lines dereference it.
    ASSERT_TRUE(a);
    EXPECT_EQ(a->position(), 0u);
    EXPECT_EQ(a->toString(), "GAME");
    // Moved before the second getBytes() call, so that a position shared between callers would
    // show there as 3 instead of 0.
    a->setPosition(3);
    auto b = lib->getBytes("assets/data/game.mbs");
    EXPECT_NE(a, b);  // every caller gets its own position
    EXPECT_EQ(b->position(), 0u);
    EXPECT_EQ(lib->getText("assets/data/notes.txt"), "h\xC3\xA9");
    EXPECT_EQ(lib->getText("assets/data/unlisted.xml"), "<x/>");  // the tree serves unlisted files
    EXPECT_EQ(lib->typeOf("assets/data/unlisted.xml"), AssetType::TEXT);
    EXPECT_EQ(lib->getPath("assets/data/game.mbs"), (game.dir.path / "assets/data/game.mbs").string());
    EXPECT_TRUE(lib->exists("assets/data/game.mbs"));
    // Must stay ahead of the lookups below, which log on purpose. Here it proves that successful
    // calls, the unlisted file included, leave no trace.
    EXPECT_TRUE(log.all().empty());

    // A missing asset is an ordinary result, null or an empty optional depending on the call, and
    // not an exception.
    EXPECT_FALSE(lib->getBytes("assets/data/none.mbs"));
    EXPECT_FALSE(lib->getText("assets/data/none.txt").has_value());
    EXPECT_FALSE(lib->getPath("assets/data/none.ogg").has_value());
    EXPECT_FALSE(lib->exists("assets/data/none.mbs"));
    EXPECT_TRUE(log.contains("no asset \"assets/data/none.txt\""));
}

// Entries are found by id whatever their order; of two with one id the later one counts.
TEST(AssetLibrary, FindsListedEntriesInAnyOrder) {
    TempDir dir;
    const std::vector<AssetEntry> sorted{{"a", AssetType::IMAGE}, {"b/c", AssetType::SOUND}, {"b/d", AssetType::FONT}};
    const std::vector<AssetEntry> unsorted{{"b/d", AssetType::FONT}, {"a", AssetType::IMAGE}, {"b/c", AssetType::SOUND}};
    // "b/c" comes first as TEXT and last as SOUND, and SOUND must win. The parser refuses such a
    // list, but the constructor takes entries directly and so needs a rule for repeats.
    const std::vector<AssetEntry> repeated{
        {"b/c", AssetType::TEXT}, {"a", AssetType::IMAGE}, {"b/d", AssetType::FONT}, {"b/c", AssetType::SOUND}};
    for (const auto* list : {&sorted, &unsorted, &repeated}) {
        AssetLibrary lib("d", dir.path, *list);
        EXPECT_EQ(lib.typeOf("a"), AssetType::IMAGE);
        EXPECT_EQ(lib.typeOf("b/c"), AssetType::SOUND);
        EXPECT_EQ(lib.typeOf("b/d"), AssetType::FONT);
        // Near misses around the listed ids: "0" sorts before "a", "z" after the last, "b/cc"
        // between "b/c" and "b/d", while "b" and "b/" are mere prefixes. A lookup that took the
        // nearest entry without comparing the whole id would fail here.
        for (const char* missing : {"", "0", "b", "b/", "b/cc", "z"}) EXPECT_FALSE(lib.typeOf(missing)) << missing;
    }
    EXPECT_FALSE(AssetLibrary("d", dir.path).typeOf("a"));
}

// readBytes hands over a vector of the caller's own: the cached bytes copied, else the file's.
TEST(AssetLibrary, ReadBytesPrefersTheCacheAndOwnsItsCopy) {
    GameDir game;
    LogCapture log;
    auto lib = game.library();
    // Shows an empty optional as "(none)", so that a missing asset differs from an existing file
    // of zero length, which would give an empty string.
    auto asText = [](const std::optional<std::vector<std::uint8_t>>& b) {
        return b ? std::string(b->begin(), b->end()) : std::string("(none)");
    };
    EXPECT_EQ(asText(lib->readBytes("assets/data/game.mbs")), "GAME");
    EXPECT_EQ(asText(lib->readBytes("assets/data/unlisted.xml")), "<x/>");
    EXPECT_EQ(asText(lib->readBytes("assets/data/none.mbs")), "(none)");
    EXPECT_TRUE(log.contains("no asset \"assets/data/none.mbs\""));
    EXPECT_EQ(asText(lib->readBytes("../x")), "(none)");

    ASSERT_TRUE(lib->preloadBytes("assets/data/game.mbs"));
    // Rewriting the file after the preload makes the source visible: "GAME" can now come only from
    // the cache and "CHANGED" only from the disk.
    Files::writeText(game.dir.path / "assets/data/game.mbs", "CHANGED");
    auto copy = lib->readBytes("assets/data/game.mbs");
    EXPECT_EQ(asText(copy), "GAME");
    // Overwrites the returned vector. Were it the cache's own storage, the three reads below would
    // give "X".
    copy->assign({'X'});
    EXPECT_EQ(asText(lib->readBytes("assets/data/game.mbs")), "GAME");
    EXPECT_EQ(lib->getText("assets/data/game.mbs"), "GAME");
    EXPECT_EQ(lib->getBytes("assets/data/game.mbs")->toString(), "GAME");
}

TEST(AssetLibrary, RefusesIdsLeavingTheDirectory) {
    GameDir game;
    // The file has to exist beside the game directory. Otherwise the lookups could fail merely
    // because nothing is there, and the refusal of the id would go untested.
    Files::writeText(game.dir.path.parent_path() / (game.dir.path.filename().string() + "-secret"), "s");
    LogCapture log;
    auto lib = game.library();
    // For a game directory named g1 the file is g1-secret next to it, and the id is
    // "../g1-secret". The name begins with the directory's own, so comparing paths as bare string
    // prefixes would wrongly count it as inside.
    std::string outside = "../" + game.dir.path.filename().string() + "-secret";
    // The third id starts inside the tree and leaves it later: the first ".." returns to the root
    // and the second goes above it.
    for (const std::string& id : {outside, std::string("/etc/hostname"), std::string("assets/../../x")}) {
        EXPECT_FALSE(lib->getBytes(id)) << id;
        EXPECT_FALSE(lib->getText(id)) << id;
        EXPECT_FALSE(lib->getPath(id)) << id;
        EXPECT_FALSE(lib->exists(id)) << id;
    }
    EXPECT_TRUE(log.contains("refused asset id"));
    // Lies outside the directory the fixture owns, so it is removed by hand. The checks above are
    // EXPECTs, so a failed one still lets the test get here.
    std::filesystem::remove(game.dir.path.parent_path() / (game.dir.path.filename().string() + "-secret"));
}

TEST(AssetLibrary, ImageAndSoundCacheRules) {
    GameDir game;
    FakeDecoders fake;
    auto lib = game.library();
    const std::string id = "assets/graphics/2x/sprite-1-0.png";
    auto fresh1 = lib->getBitmapData(id, false);
    auto fresh2 = lib->getBitmapData(id, false);
    EXPECT_EQ(content(fresh1), "img:PIXELS");
    EXPECT_NE(fresh1, fresh2);
    // The decoder count separates a decode from a cache hit: two uncached calls make 2, the first
    // cached call makes 3, and the repeat leaves it at 3.
    EXPECT_EQ(fake.images, 2);
    auto cached1 = lib->getBitmapData(id, true);
    EXPECT_NE(cached1, fresh1);  // useCache false stored nothing
    EXPECT_EQ(fake.images, 3);
    // Leaves out the flag to show that caching is the default.
    auto cached2 = lib->getBitmapData(id);
    EXPECT_EQ(cached1, cached2);
    EXPECT_EQ(fake.images, 3);
    EXPECT_NE(lib->getBitmapData(id, false), cached1);  // and does not read the cache either

    // Written after the library was loaded and absent from the manifest, so the sound is found
    // through the tree. The same cache rules as for images are then checked by comparing pointers.
    Files::writeText(game.dir.path / "assets/data/s.ogg", "OGG");
    auto s1 = lib->getSound("assets/data/s.ogg");
    EXPECT_EQ(lib->getSound("assets/data/s.ogg"), s1);
    EXPECT_NE(lib->getSound("assets/data/s.ogg", false), s1);
    EXPECT_EQ(content(s1), "snd:OGG");
}

TEST(AssetLibrary, MissingDecodersAndBadDataGiveNullWithTrace) {
    GameDir game;
    Files::writeText(game.dir.path / "assets/data/bad.png", "bad");
    auto lib = game.library();
    {
        // No fake decoders exist yet in this block, so both calls meet an empty decoder slot. The
        // capture ends with the block, which keeps these messages apart from those checked below.
        LogCapture log;
        EXPECT_FALSE(lib->getBitmapData("assets/graphics/2x/sprite-1-0.png"));
        EXPECT_TRUE(log.contains("no image decoder"));
        // The file is not a sound at all, yet the missing decoder is what gets reported, as there
        // is nothing to try the bytes with.
        EXPECT_FALSE(lib->getSound("assets/data/game.mbs"));
        EXPECT_TRUE(log.contains("no sound decoder"));
    }
    FakeDecoders fake;
    LogCapture log;
    EXPECT_FALSE(lib->getBitmapData("assets/data/bad.png"));
    EXPECT_TRUE(log.contains("not a readable image"));
    Files::writeText(game.dir.path / "assets/data/bad.ogg", "bad");
    // Here the decoder throws. The exception must not reach the caller; its text goes to the log
    // and the result is null, as for the image.
    EXPECT_FALSE(lib->getSound("assets/data/bad.ogg"));
    EXPECT_TRUE(log.contains("not an Ogg stream"));
}

namespace {

// Collects what a preloader fires. The listeners capture this, so a recorder must stay where it
// was built and not be copied, and it must be built on the main thread, because that is the thread
// id it remembers.
struct PreloadRecorder {
    std::vector<std::pair<int, int>> progress;
    int completes = 0;
    bool offMainThread = false;
    std::thread::id main = std::this_thread::get_id();
    platform::events::Listener onProgress = makeListener([this](Event& e) {
        auto& p = static_cast<ProgressEvent&>(e);
        progress.emplace_back(p.loaded, p.total);
        // Accumulates with |=, so a single call from another thread leaves the flag set whatever
        // follows.
        offMainThread |= std::this_thread::get_id() != main;
    });
    platform::events::Listener onComplete = makeListener([this](Event&) {
        ++completes;
        offMainThread |= std::this_thread::get_id() != main;
    });
    void attach(AssetPreloader& p) {
        p.addEventListener(ProgressEvent::PROGRESS, onProgress);
        p.addEventListener(Event::COMPLETE, onComplete);
    }
};

}  // namespace

// Both roads: reads on the workers, and in load() itself (a run on the frame clock).
TEST(AssetPreloader, ProgressAndCompleteOnTheMainThread) {
    for (const bool onCaller : {false, true}) {
        SCOPED_TRACE(onCaller ? "read on the caller" : "read on workers");
        GameDir game;
        LogCapture log;
        auto lib = game.library();
        // Marks made on the library after loading override the manifest: three marked entries,
        // less notes.txt, plus unlisted.xml, make three again. The total alone would not reveal an
        // ignored mark, so the cache checks below look at the files themselves.
        lib->setPreload("assets/data/unlisted.xml", true);
        lib->setPreload("assets/data/notes.txt", false);
        auto preloader = std::make_shared<AssetPreloader>();
        preloader->setReadOnCaller(onCaller);
        PreloadRecorder rec;
        rec.attach(*preloader);
        preloader->addLibrary(lib);
        preloader->load();
        // Holds for the road that reads inside load() too: the bytes may already be there, but the
        // events wait for the main thread to be pumped.
        EXPECT_TRUE(rec.progress.empty());  // nothing fires inside load()
        ASSERT_TRUE(pumpUntil([&] { return rec.completes > 0; }));
        EXPECT_FALSE(rec.offMainThread);
        // game.mbs, the missing listed one, and unlisted.xml; notes.txt was unmarked.
        EXPECT_EQ(rec.progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
        EXPECT_EQ(rec.completes, 1);
        EXPECT_TRUE(lib->isCached("assets/data/game.mbs"));
        EXPECT_TRUE(lib->isCached("assets/data/unlisted.xml"));
        EXPECT_FALSE(lib->isCached("assets/data/notes.txt"));
        EXPECT_TRUE(log.contains("cannot preload \"assets/data/listed-but-missing.mbs\""));
        // Preloaded bytes are served from memory even once the file is gone.
        std::filesystem::remove(game.dir.path / "assets/data/game.mbs");
        // A fresh read would now find no file, so this result can come only from the preloaded
        // copy.
        EXPECT_EQ(lib->getBytes("assets/data/game.mbs")->toString(), "GAME");
    }
}

TEST(AssetPreloader, LibraryByNameIsLoadedAndRegistered) {
    GameDir game;
    // Drops a library of this name left by other code, so that the one found below is the one this
    // preloader registered.
    AssetLibrary::unregisterLibrary("default");
    auto preloader = std::make_shared<AssetPreloader>();
    PreloadRecorder rec;
    rec.attach(*preloader);
    // A library given by name is looked up under this root, so it has to be set before load()
    // starts.
    preloader->setRootPath(game.dir.path);
    preloader->addLibraryName("default");
    preloader->load();
    ASSERT_TRUE(pumpUntil([&] { return rec.completes > 0; }));
    auto lib = AssetLibrary::getLibrary("default");
    ASSERT_TRUE(lib);
    // The library holds what the manifest lists, the missing file included and unlisted.xml not.
    // Only three of these four are marked for preload, which gives the 3 of 3 below.
    EXPECT_EQ(lib->assets().size(), 4u);
    EXPECT_EQ(rec.progress.back(), (std::pair<int, int>{3, 3}));
    // No library is passed here: the static call finds the asset through the registry, which shows
    // the preloader did register it.
    EXPECT_EQ(Assets::getText("assets/data/notes.txt"), "h\xC3\xA9");
    AssetLibrary::unregisterLibrary("default");
}

TEST(AssetPreloader, MissingManifestServesTheTreeAndStillCompletes) {
    TempDir dir;
    Files::writeText(dir.path / "a.txt", "A");
    LogCapture log;
    auto preloader = std::make_shared<AssetPreloader>();
    PreloadRecorder rec;
    rec.attach(*preloader);
    preloader->setRootPath(dir.path);
    preloader->addLibraryName("extra");
    preloader->load();
    ASSERT_TRUE(pumpUntil([&] { return rec.completes > 0; }));
    // Without a manifest nothing is marked, so there are no steps to report. Completion must still
    // arrive, or a game waiting for it would hang.
    EXPECT_TRUE(rec.progress.empty());
    EXPECT_TRUE(log.contains("library \"extra\" has no usable manifest"));
    auto lib = AssetLibrary::getLibrary("extra");
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->getText("a.txt"), "A");
    AssetLibrary::unregisterLibrary("extra");
}

TEST(Assets, ReplacementsAreFoundFirst) {
    GameDir game;
    auto lib = game.library();
    // The static calls below search registered libraries, so "GAME" is reachable underneath the
    // replacements and can reappear at the end.
    AssetLibrary::registerLibrary(lib);
    FakeDecoders fake;
    int calls = 0;
    auto bytes = platform::io::ByteArray::fromString("NEW");
    Assets::updateAsset("assets/data/game.mbs", "BINARY", bytes, [&] { ++calls; });
    // A binary replacement is stored and its callback run before updateAsset() returns, so no
    // pumping is needed, unlike for images.
    EXPECT_EQ(calls, 1);
    auto got = Assets::getBytes("assets/data/game.mbs");
    // The very object passed in comes back, not a fresh one per caller as with a library's files.
    EXPECT_EQ(got, bytes);
    auto owned = Assets::readBytes("assets/data/game.mbs");
    ASSERT_TRUE(owned);
    EXPECT_EQ(std::string(owned->begin(), owned->end()), "NEW");
    owned->clear();  // a copy: the replacement stays whole
    EXPECT_EQ(bytes->toString(), "NEW");
    got->setPosition(2);
    // Since holders share that object, a position moved by one of them has to be reset when
    // getBytes() is called again.
    EXPECT_EQ(Assets::getBytes("assets/data/game.mbs")->position(), 0u);

    Assets::updateAsset("assets/data/notes.txt", "TEXT", platform::io::ByteArray::fromString("t\xC3\xA9xt"), [&] { ++calls; });
    EXPECT_EQ(Assets::getText("assets/data/notes.txt"), "t\xC3\xA9xt");
    const auto textBytes = Assets::readBytes("assets/data/notes.txt");
    // The fallback to an empty string turns a missing result into a failed comparison instead of a
    // dereference of an empty optional.
    EXPECT_EQ(textBytes ? std::string(textBytes->begin(), textBytes->end()) : "", "t\xC3\xA9xt");
    Assets::updateAsset("assets/sfx/s.ogg", "SOUND", platform::io::ByteArray::fromString("S"), [&] { ++calls; });
    EXPECT_EQ(content(Assets::getSound("assets/sfx/s.ogg")), "snd:S");
    EXPECT_EQ(calls, 3);

    // Unknown types and undecodable sounds store nothing and never call back.
    Assets::updateAsset("assets/data/x.fnt", "FONT", platform::io::ByteArray::fromString("F"), [&] { ++calls; });
    Assets::updateAsset("assets/sfx/b.ogg", "SOUND", platform::io::ByteArray::fromString("bad"), [&] { ++calls; });
    EXPECT_FALSE(Assets::isReplaced("assets/data/x.fnt"));
    EXPECT_FALSE(Assets::isReplaced("assets/sfx/b.ogg"));
    EXPECT_EQ(calls, 3);
    // Runs whatever is still queued, so that a callback merely postponed would be counted as well.
    MainThreadQueue::drain();
    EXPECT_EQ(calls, 3);

    Assets::clearReplacements();
    // With the replacement gone the file's own bytes return, so replacing never touched the
    // library beneath.
    EXPECT_EQ(Assets::getBytes("assets/data/game.mbs")->toString(), "GAME");
    AssetLibrary::unregisterLibrary("default");
}

TEST(Assets, ImageReplacementDecodesAsynchronously) {
    GameDir game;
    AssetLibrary::registerLibrary(game.library());
    FakeDecoders fake;
    const std::string id = "assets/graphics/2x/sprite-1-0.png";
    bool done = false;
    bool onMain = false;
    auto main = std::this_thread::get_id();
    // The callback captures locals by reference, so the test must not leave its scope normally
    // before the callback has run; the wait below sees to that.
    Assets::updateAsset(id, "IMAGE", platform::io::ByteArray::fromString("REPL"), [&] {
        done = true;
        onMain = std::this_thread::get_id() == main;
        EXPECT_EQ(content(Assets::getBitmapData(id)), "img:REPL");  // stored before the callback
    });
    // The callback needs the main thread to be pumped, so it cannot have run by this point however
    // quick the decode was.
    EXPECT_FALSE(done);
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_TRUE(onMain);
    // Turning the cache off skips cached library images but not replacements, which are looked up
    // first.
    EXPECT_EQ(content(Assets::getBitmapData(id, false)), "img:REPL");

    // Undecodable image bytes never call back.
    bool badDone = false;
    Assets::updateAsset("assets/x.png", "IMAGE", platform::io::ByteArray::fromString("bad"), [&] { badDone = true; });
    ASSERT_TRUE(pumpUntil([&] { return fake.images >= 2; }));
    MainThreadQueue::drain();
    EXPECT_FALSE(badDone);
    // Replacements and the registration would outlast the test, and other tests use the same ids
    // and the same library name.
    Assets::clearReplacements();
    AssetLibrary::unregisterLibrary("default");
}
