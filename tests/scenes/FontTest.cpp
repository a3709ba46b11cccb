// Font resources and their reader: which files a font reads at which scale, the fall-back to the
// default glyphs, letter spacing, the "lspace" test, and an atlas load that a bad font must not
// stop.
#include "SoundFixture.h"

#include "../support/TraceRecorder.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/io/FontReader.h"
#include "com/quorbel/io/mbs/MbsFont.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/Atlas.h"
#include "com/quorbel/models/Font.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsReader.h"
#include "mbs/io/MbsWriter.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/PngCodec.h"
#include "platform/io/Xml.h"

#include <gtest/gtest.h>

using com::quorbel::Data;
using com::quorbel::Engine;
using com::quorbel::io::FontReader;
using com::quorbel::models::Atlas;
using com::quorbel::models::Font;
using com::quorbel::models::GameModel;

namespace {

// One glyph, "A": 3 × `height` at yoffset 2, so the font is height + 2 high.
std::string description(int height, const std::string& info = "") {
    // `info` goes in as raw XML directly under the font element, the place isBitmapFont looks at.
    // The line height of 30 differs from the glyph heights used here, so lineSpacing and getHeight
    // cannot be mixed up unnoticed.
    return "<?xml version=\"1.0\"?><font>" + info + "<common lineHeight=\"30\"/><chars count=\"1\">" +
           "<char id=\"65\" x=\"0\" y=\"0\" width=\"3\" height=\"" + std::to_string(height) +
           "\" xoffset=\"0\" yoffset=\"2\" xadvance=\"4\"/></chars></font>";
}

std::vector<uint8_t> page() {
    std::vector<uint32_t> px(8 * 8, 0xFFFFFFFF);
    return platform::display::PngCodec::encode(px.data(), 8, 8);
}

// The stems are paths relative to the fixture's `dir`, without an extension. Tests that leave
// IMG_BASE alone work in the 1x folder, which is why their stems say "1x".
class FontTest : public soundtest::SoundFixture {
protected:
    // A font's two files at the given folder ("" for the default font's).
    void writeFont(const std::string& stem, int height) {
        // Both files are needed for a load to succeed; tests of a broken font write or remove one
        // of them by itself.
        dir.write(stem + ".fnt", description(height));
        dir.write(stem + ".png", page());
    }
    // For example, ("1.5x", 7) gives assets/graphics/1.5x/font-7.
    static std::string gameStem(const std::string& scale, int id) {
        return "assets/graphics/" + scale + "/font-" + std::to_string(id);
    }
    // There is no scale folder here: the default font has one pair of files for all scales and
    // makes up for it with its fontScale.
    static constexpr const char* DEFAULT_STEM = "assets/graphics/default-font";
};

}  // namespace

TEST_F(FontTest, FilesAndScaleByKind) {
    struct Case {
        const char* name;
        bool isDefault;
        std::string imgBase;
        double scale;
        std::string stem;
        double fontScale;
    };
    // A game font is read from the folder of the current scale, already at its size, so its
    // fontScale is 1. The default font's one file is enlarged when drawn, so at scale 2 its
    // fontScale is 2.
    for (const Case& c : {Case{"game font at 2x", false, "2x", 2, gameStem("2x", 7), 1},
                          Case{"game font at 1.5x", false, "1.5x", 1.5, gameStem("1.5x", 7), 1},
                          Case{"default font at scale 2", true, "2x", 2, DEFAULT_STEM, 2}}) {
        SCOPED_TRACE(c.name);
        // Drops a default font left by an earlier case, since the check on the fallback below
        // compares against that shared state.
        Font::resetStatics();
        // Both settings must be in place before loadGraphics, which picks the folder by one and
        // the default font's scale by the other.
        Engine::state().IMG_BASE = c.imgBase;
        Engine::state().SCALE = c.scale;
        writeFont(c.stem, 5);
        Font f(c.isDefault ? -1 : 7, 0, c.isDefault ? "" : "Title", c.isDefault);
        EXPECT_FALSE(f.graphicsLoaded) << "atlas 0 is not active here";
        EXPECT_EQ(f.fontScale, 0);
        f.loadGraphics();
        ASSERT_TRUE(f.graphicsLoaded);
        ASSERT_NE(f.font, nullptr);
        // The glyph is 5 high at y offset 2, so 7. The default font also answers 7 although its
        // fontScale is 2, so a caller that needs the drawn height has to multiply by itself.
        EXPECT_EQ(f.getHeight(), 7) << "the glyph set's own height, unscaled";
        EXPECT_EQ(f.fontScale, c.fontScale);
        EXPECT_EQ(f.font->lineSpacing, 30);
        EXPECT_EQ(f.font->isDefault, c.isDefault);
        EXPECT_EQ(Font::state().defaultFont == f.font, c.isDefault) << "only a default font sets the fallback";
        dir.remove(c.stem + ".fnt");
        dir.remove(c.stem + ".png");
    }
}

TEST_F(FontTest, UnloadingFallsBackToTheDefaultGlyphs) {
    // With neither glyphs nor a default font to borrow from, the height is 0 and not an error.
    Font never(8, 0, "Never", false);
    EXPECT_EQ(never.getHeight(), 0);
    never.unloadGraphics();
    EXPECT_EQ(never.fontScale, 0) << "unloading what never loaded changes nothing";

    writeFont(gameStem("1x", 8), 9);
    Font early(8, 0, "Early", false);
    early.loadGraphics();
    early.unloadGraphics();
    EXPECT_EQ(early.font, nullptr) << "no default font loaded yet";
    EXPECT_EQ(early.getHeight(), 0);
    EXPECT_EQ(early.fontScale, 1);

    // Only SCALE changes; IMG_BASE does not, so the game font below is still read from the 1x
    // folder while the default font loads with fontScale 2.
    Engine::state().SCALE = 2;
    writeFont(DEFAULT_STEM, 5);
    Font def(-1, 0, "", true);
    def.loadGraphics();
    Font game(8, 0, "Game", false);
    game.loadGraphics();
    game.setLetterSpacing(3);
    // 9 + 2 from its own file; after the unload the 5 + 2 of the default glyphs.
    EXPECT_EQ(game.getHeight(), 11);
    game.unloadGraphics();
    // The glyph set is shared and not copied: both fonts now point at the same object.
    EXPECT_EQ(game.font, def.font);
    EXPECT_EQ(game.getHeight(), 7);
    // The borrowed glyphs are used at 1, not at the 2 the default font itself had taken from
    // SCALE.
    EXPECT_EQ(game.fontScale, 1);
    EXPECT_EQ(game.letterSpacing, 0);
    EXPECT_FALSE(game.graphicsLoaded);
    EXPECT_EQ(early.font, nullptr) << "fonts unloaded earlier keep what they fell back to";

    const auto glyphs = def.font;
    def.unloadGraphics();
    EXPECT_EQ(def.font, glyphs) << "the default font falls back on its own glyphs";
    EXPECT_EQ(def.fontScale, 1);
}

TEST_F(FontTest, ASecondLoadReadsNoFile) {
    writeFont(gameStem("1x", 9), 5);
    Font f(9, 0, "Once", false);
    f.loadGraphics();
    const auto glyphs = f.font;
    // The page stays and only the description goes, so a second load that touched the files would
    // fail, leave a trace and swap the glyphs.
    dir.remove(gameStem("1x", 9) + ".fnt");
    // Created after the first load, so it holds only what the second one reports.
    testsupport::TraceRecorder trace;
    f.loadGraphics();
    EXPECT_EQ(f.font, glyphs);
    EXPECT_TRUE(trace.lines.empty());
    // An unload in between makes the next load read again (and miss the file now).
    f.reloadGraphics(-1);
    EXPECT_FALSE(f.graphicsLoaded);
    EXPECT_FALSE(trace.lines.empty());
}

TEST_F(FontTest, LetterSpacingTruncatesAndEveryLoadResetsIt) {
    Font f(10, 0, "Spaced", false);
    // The fraction is cut toward zero, so -1.5 becomes -1 and not -2. NaN gives 0 and 1e12 stops
    // at the largest int; a bare cast of either to int would be undefined behaviour.
    for (const auto& [given, kept] : std::vector<std::pair<double, int>>{{2.9, 2}, {-1.5, -1}, {0, 0}, {std::nan(""), 0}, {1e12, 2147483647}}) {
        f.setLetterSpacing(given);
        EXPECT_EQ(f.letterSpacing, kept) << given;
    }
    writeFont(gameStem("1x", 10), 5);
    // A spacing set before a load is lost, so callers have to set it after loadGraphics, and again
    // after every reload.
    f.setLetterSpacing(4);
    f.loadGraphics();
    EXPECT_EQ(f.letterSpacing, 0);
    f.setLetterSpacing(4);
    f.unloadGraphics();
    EXPECT_EQ(f.letterSpacing, 0);
}

TEST_F(FontTest, BadMediaIsTracedAndTheDefaultGlyphsStandIn) {
    struct Case {
        const char* name;
        std::optional<std::string> fnt;  // nullopt: no file
        bool png;
        std::string traced;              // a part of the font's own trace line
    };
    writeFont(DEFAULT_STEM, 5);
    Font def(-1, 0, "", true);
    def.loadGraphics();
    for (const Case& c : {Case{"no description", std::nullopt, true, "assets/graphics/1x/font-11.fnt"},
                          Case{"not well formed", std::string("<font><chars>"), true, "assets/graphics/1x/font-11.fnt"},
                          Case{"no page", description(5), false, "assets/graphics/1x/font-11.png"}}) {
        SCOPED_TRACE(c.name);
        // Starts each case with neither file, so nothing an earlier case wrote can make up for
        // what this one leaves out.
        dir.remove(gameStem("1x", 11) + ".fnt");
        dir.remove(gameStem("1x", 11) + ".png");
        if (c.fnt) dir.write(gameStem("1x", 11) + ".fnt", *c.fnt);
        if (c.png) dir.write(gameStem("1x", 11) + ".png", page());
        Font f(11, 0, "Broken", false);
        testsupport::TraceRecorder trace;
        EXPECT_NO_THROW(f.loadGraphics());
        EXPECT_FALSE(f.graphicsLoaded) << "tried again by the next load";
        EXPECT_EQ(f.font, def.font);
        EXPECT_EQ(f.fontScale, 1);
        bool named = false;
        // A search with rfind from position 0 is a test for the prefix. One and the same line must
        // start with the font's ID and name and also contain the path, so a general message about
        // the file does not count.
        for (const auto& l : trace.lines) named |= l.rfind("Font 11,Broken: ", 0) == 0 && l.find(c.traced) != std::string::npos;
        EXPECT_TRUE(named) << "the font's trace names the file";
    }
}

TEST_F(FontTest, AFontLoadsAtConstructionWhenItsAtlasIsActive) {
    writeFont(gameStem("1x", 12), 5);
    auto& model = GameModel::makeEmpty();
    // The active atlas must be in the model before the font is made, because the constructor looks
    // at it and loads at once. In the tests above the fonts name atlas 0 too, but with no active
    // atlas there they wait for loadGraphics.
    model.atlases[0] = std::make_shared<Atlas>(0, true, std::vector<int32_t>{12});
    Font f(12, 0, "Ready", false);
    EXPECT_TRUE(f.graphicsLoaded) << "unlike sounds, atlas 0 counts for fonts";
}

TEST_F(FontTest, IsBitmapFontLooksForLspaceOnTheInfoOfTheFont) {
    struct Case {
        std::string xml;
        bool expected;
    };
    // Only the presence of the attribute counts, so "0" is accepted too. It must be spelled in
    // lower case and sit on an info element directly under a root named font; deeper or under
    // another root it is ignored.
    for (const Case& c : {Case{"<font><info lspace=\"2\"/></font>", true},
                          Case{"<font><info face=\"x\" lspace=\"0\"/></font>", true},
                          Case{"<font><common lspace=\"2\"/></font>", false},
                          Case{"<font><info face=\"x\"/></font>", false},
                          Case{"<other><info lspace=\"2\"/></other>", false},
                          Case{"<font><info LSPACE=\"2\"/></font>", false},
                          Case{"<font><x><info lspace=\"2\"/></x></font>", false}}) {
        auto doc = platform::io::Xml::parse(c.xml);
        Font f(13, 0, "Probe", false);
        EXPECT_EQ(f.isBitmapFont(doc.get()), c.expected) << c.xml;
    }
    // No page is written and loadGraphics is not called, so the question can be answered from the
    // description alone.
    dir.write(gameStem("1x", 13) + ".fnt", description(5, "<info lspace=\"1\"/>"));
    Font f(13, 0, "Probe", false);
    EXPECT_TRUE(f.isBitmapFont()) << "no description given: the font's own file";
}

TEST_F(FontTest, TheReaderMakesGameFonts) {
    mbs::io::MbsWriter w(com::quorbel::io::mbs::Typedefs::get());
    auto r = w.create<com::quorbel::io::mbs::MbsFont>();
    r->setId(14), r->setAtlasID(3), r->setName("Menu"), r->setHeight(99), r->setAlphabet("AB");
    w.setRoot(*r);
    mbs::io::MbsReader reader(com::quorbel::io::mbs::Typedefs::get(), false, true);
    // The record makes a full round trip through bytes, so the reader gets an object as it would
    // come from a stored resource file and not the writer's own.
    reader.readData(w.getBytes());
    FontReader fr;
    auto f = std::dynamic_pointer_cast<Font>(fr.read(*reader.getRoot().getObjectAs<com::quorbel::io::mbs::MbsFont>()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ID, 14);
    EXPECT_EQ(f->atlasID, 3);
    EXPECT_EQ(f->name, "Menu");
    EXPECT_FALSE(f->isDefault);
    // The name must match as a whole and in its case; a longer name that starts with it is
    // refused.
    for (const auto& [name, accepted] : std::vector<std::pair<std::string, bool>>{
             {"MbsFont", true}, {"mbsfont", false}, {"MbsFontX", false}, {"", false}, {"MbsMusic", false}}) {
        EXPECT_EQ(fr.accepts(name), accepted) << '"' << name << '"';
    }
}

// The loader builds the atlas's members on its load: a font whose description is broken must not
// stop the members after it.
TEST_F(FontTest, ABadFontLeavesTheAtlasLoaded) {
    using namespace com::quorbel::io::mbs;
    // The data files must exist in the game directory before Data::get() below. Those for scenes
    // and behaviours hold empty lists, as this test needs only the resources.
    auto save = [&](const char* file, mbs::io::MbsWriter& w) { dir.write(file, w.getBytes()); };
    {
        mbs::io::MbsWriter w(Typedefs::get());
        auto g = w.create<MbsGame>();
        // The game file names no atlas; atlas 5 is put into the model by hand further down.
        g->createAtlases(0);
        w.setRoot(*g);
        save(Data::GAME_FILE, w);
    }
    {
        mbs::io::MbsWriter w(Typedefs::get());
        // The count given here must match the number of records written in the loop.
        auto list = w.createList<mbs::io::MbsDynamicList>(3);
        for (int id : {20, 21, 22}) {
            auto f = w.create<MbsFont>();
            f->setId(id), f->setAtlasID(5), f->setName("F" + std::to_string(id));
            list->writeObject(*f);
        }
        w.setRoot(*list);
        save(Data::RESOURCES_FILE, w);
    }
    {
        mbs::io::MbsWriter w(Typedefs::get());
        auto list = w.createList<MbsSceneHeader>(0);
        w.setRoot(*list);
        save(Data::SCENES_FILE, w);
    }
    {
        mbs::io::MbsWriter w(Typedefs::get());
        auto list = w.createList<MbsSnippetDef>(0);
        w.setRoot(*list);
        save(Data::BEHAVIORS_FILE, w);
    }
    // Set before Data::get(), so that the resource list is read with the font reader as the only
    // reader.
    Data::state().readerFactory = [] {
        return std::vector<std::shared_ptr<com::quorbel::io::AbstractReader>>{std::make_shared<FontReader>()};
    };
    writeFont(gameStem("1x", 20), 5);
    // Neither the char nor the chars element is closed, so parsing fails. The page beside it is
    // valid, which leaves the description as the only cause.
    dir.write(gameStem("1x", 21) + ".fnt", std::string("<font><chars><char id=\"65\"></font>"));
    dir.write(gameStem("1x", 21) + ".png", page());
    writeFont(gameStem("1x", 22), 5);
    Data& data = Data::get();
    auto& model = GameModel::makeEmpty();
    // Inactive at first, so loadAtlas has work to do. The broken font 21 stands between two good
    // ones: 22 loading shows that the loop went on after the failure.
    model.atlases[5] = std::make_shared<Atlas>(5, false, std::vector<int32_t>{20, 21, 22});
    testsupport::TraceRecorder trace;
    EXPECT_NO_THROW(data.loadAtlas(5));
    EXPECT_TRUE(model.atlases[5]->active);
    for (const auto& [id, loaded] : std::vector<std::pair<int, bool>>{{20, true}, {21, false}, {22, true}}) {
        auto f = std::dynamic_pointer_cast<Font>(data.resources.get(id));
        // The broken font stays in the resources as an object that is merely not loaded, so
        // look-ups by its ID still succeed.
        ASSERT_NE(f, nullptr) << id;
        EXPECT_EQ(f->graphicsLoaded, loaded) << id;
    }
    bool named = false;
    for (const auto& l : trace.lines) named |= l.find("assets/graphics/1x/font-21.fnt") != std::string::npos;
    EXPECT_TRUE(named);
    // The factory is shared state; left in place, it would go on limiting whoever builds the data
    // next to fonts.
    Data::state().readerFactory = {};
}

TEST_F(FontTest, MadeAndMeasuredByName) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    writeFont(gameStem("1x", 15), 5);
    // The arguments follow the order of the C++ constructor: ID, atlas ID, name and whether it is
    // the default font.
    DynamicArray args{Dynamic(15), Dynamic(0), Dynamic("Named"), Dynamic(false)};
    const Dynamic f(platform::core::ClassRegistry::create("com.quorbel.models.Font", args));
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(platform::core::getMember(f, "atlasID").getInt(), 0);
    DynamicArray none;
    platform::core::callMember(f, "loadGraphics", none);
    EXPECT_EQ(platform::core::callMember(f, "getHeight", none).getInt(), 7);
    DynamicArray spacing{Dynamic(2.9)};
    // Goes through the same truncation as the direct call, so 2.9 arrives as 2.
    platform::core::callMember(f, "setLetterSpacing", spacing);
    EXPECT_EQ(platform::core::getMember(f, "letterSpacing").getInt(), 2);
    const Dynamic glyphs = platform::core::getMember(f, "font");
    DynamicArray text{Dynamic("AA"), Dynamic(1)};
    // Two advances of 4 and one gap of 1.
    EXPECT_EQ(platform::core::callMember(glyphs, "getTextWidth", text).getInt(), 9) << "scale 1 when not given";
    // Called by name, isBitmapFont also takes the description as text, where the C++ call above
    // passes a parsed document.
    DynamicArray xml{Dynamic("<font><info lspace=\"1\"/></font>")};
    EXPECT_TRUE(platform::core::callMember(f, "isBitmapFont", xml).getBool());
}
