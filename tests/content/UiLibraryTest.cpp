// Interface libraries: a ui/*.toml source compiles to the XML the interface reader takes, its
// attributes in the reader's order; every check refuses its fault with "file:line: key:
// message"; build, dump, build gives the same bytes, and a library file the build would not
// have written is a damaged game.
#include "Build.h"
#include "ContentFixture.h"
#include "Dump.h"
#include "Fields.h"
#include "SourceWriter.h"
#include "../support/TreePaths.h"

#include <sstream>

#include <gtest/gtest.h>

using namespace contenttest;

namespace {

// Keys in another order than the reader's, so the golden shows the XML takes the reader's.
const char* const kProbe = R"(root = "probe"

[[ui]]
id = "Dialog"
border_stroke = 0
draw_border = false
border_color = [126, 151, 162]
background_alpha = 0.25
background_color = [10, 20, 30, 0.5]
width = 200
widthpct = 30
x = -12
title = "Hello & <you>"
title_font = "Big"
body_font = 1304
can_click = true

[[ui]]
id = "Button"
heightpct = 10
mouseover_color = [0, 0, 255, 1]
mousedown_alpha = 0
draw_mousedown = true
)";

// A copy of the fixture game with ui/probe.toml (or another library file) added.
void withLibrary(const Scratch& dir, const std::string& file, const std::string& text) {
    // The fixture's own files go in first because a library does not stand alone: the font keys of
    // its entries are checked against the fonts.toml copied here, and `file` then lands beside it
    // in the scratch copy, so the fixture itself is not changed.
    copyTree(fixtureDir(), dir.path());
    writeFile(dir / file, text);
}

}  // namespace

// Loads the probe in memory, compares its XML with a golden text, then builds the same sources and
// compares the file on disk with that XML. A failure of the first comparison points at the
// compiling, a failure of the last one alone at the writing.
TEST(UiLibrary, CompilesToTheReadersXmlInItsOrder) {
    Scratch dir;
    withLibrary(dir, "ui/probe.toml", kProbe);
    gamedata::Content c = gamedata::loadContent(dir.path().string());
    // The probe names its title font "Big", but the XML carries an id, so the expected id is
    // looked up here instead of being fixed in the golden. If the fixture had no such font, -1
    // would stay and the comparison below would fail.
    int32_t big = -1;
    for (auto& f : c.fonts)
        if (f.head.name == "Big") big = f.head.id;
    // An assertion that stops the test, since c.ui[0] is read next. It also holds the fixture to
    // having no library of its own: one more would make the count 2.
    ASSERT_EQ(c.ui.size(), 1u);
    EXPECT_EQ(c.ui[0].name, "probe");
    // The golden shows how values change on the way. A colour's alpha is scaled to the channels'
    // range, so [10, 20, 30, 0.5] gives 127.5 and [0, 0, 255, 1] gives 255, while a colour of
    // three parts keeps three and background_alpha stays 0.25. In the title "&" and "<" are
    // escaped but ">" is not. Zeros and false are written out; keys an entry does not set leave no
    // attribute.
    EXPECT_EQ(c.ui[0].xml,
              "<?xml version=\"1.0\"?>\n"
              "<probe>\n"
              "\t<UI id=\"Dialog\" x=\"-12\" width=\"200\" widthpct=\"30\" background_color=\"10,20,30,127.5\" "
              "background_alpha=\"0.25\" draw_border=\"false\" border_color=\"126,151,162\" border_stroke=\"0\" "
              "can_click=\"true\" title=\"Hello &amp; &lt;you>\" title_font=\"" + std::to_string(big) +
                  "\" body_font=\"1304\" />\n"
              "\t<UI id=\"Button\" heightpct=\"10\" mouseover_color=\"0,0,255,255\" draw_mousedown=\"true\" "
              "mousedown_alpha=\"0\" />\n"
              "</probe>\n");

    // The output goes to a second scratch folder, so the build does not write among the sources it
    // reads.
    Scratch out;
    gamedata::build(dir.path().string(), (out / "game").string());
    EXPECT_EQ(readFile(out / "game/assets/data/probe.xml"), c.ui[0].xml);
}

// The kept library the interface reader's tests read: what the build writes of its source beside
// it. A change to the build's output shows here first, and the kept file is then renewed.
TEST(UiLibrary, WritesTheReadersKeptLibrary) {
    const std::string kept = std::string(ORVINT_TEST_DATA_DIR) + "/ui_library/";
    Scratch dir;
    // The kept source is compiled inside a copy of the fixture, so any font it uses has to be one
    // of the fixture's. Changing the fixture's fonts can therefore break the kept pair too.
    withLibrary(dir, "ui/probe.toml", readFile(kept + "probe.toml"));
    Scratch out;
    gamedata::build(dir.path().string(), (out / "game").string());
    EXPECT_EQ(readFile(out / "game/assets/data/probe.xml"), readFile(kept + "probe.xml"));
}

namespace {

// One faulty library and the error it must give. A row should hold a single fault, because loading
// ends at the exception and one message is compared.
struct BadUi {
    // Also the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    const char* file;       // the library file written into the fixture
    const char* text;
    const char* message;    // the whole "file:line: key: message"
};

const BadUi kBadUi[] = {
    {"UnknownAttribute", "ui/probe.toml", "root = \"r\"\n[[ui]]\nid = \"A\"\ncolour = [1, 2, 3]\n",
     "ui/probe.toml:4: ui[0].colour: unknown key"},
    {"NumberAsFloat", "ui/probe.toml", "root = \"r\"\n[[ui]]\nx = 10.9\n",
     "ui/probe.toml:3: ui[0].x: expected an integer, found a float"},
    {"NumberBeyond32Bits", "ui/probe.toml", "root = \"r\"\n[[ui]]\nwidth = 5000000000\n",
     "ui/probe.toml:3: ui[0].width: integer 5000000000 does not fit in 32 bits"},
    {"BooleanAsText", "ui/probe.toml", "root = \"r\"\n[[ui]]\ndraw_border = \"true\"\n",
     "ui/probe.toml:3: ui[0].draw_border: expected a boolean, found a string"},
    {"TextAsNumber", "ui/probe.toml", "root = \"r\"\n[[ui]]\ntitle = 3\n",
     "ui/probe.toml:3: ui[0].title: expected a string, found an integer"},
    {"TextOverTwoLines", "ui/probe.toml", "root = \"r\"\n[[ui]]\nbody = \"one\\ntwo\"\n",
     "ui/probe.toml:3: ui[0].body: a text on one line: the reader drops line breaks and tabs, and takes no control characters"},
    {"ColourOfTwoParts", "ui/probe.toml", "root = \"r\"\n[[ui]]\nborder_color = [1, 2]\n",
     "ui/probe.toml:3: ui[0].border_color: expected [r, g, b] or [r, g, b, a] (channels 0..255, alpha 0..1), found an array of 2"},
    {"ColourAsText", "ui/probe.toml", "root = \"r\"\n[[ui]]\nborder_color = \"#ffffff\"\n",
     "ui/probe.toml:3: ui[0].border_color: expected [r, g, b] or [r, g, b, a] (channels 0..255, alpha 0..1), found a string"},
    {"ChannelAbove255", "ui/probe.toml", "root = \"r\"\n[[ui]]\nbackground_color = [256, 0, 0]\n",
     "ui/probe.toml:3: ui[0].background_color[0]: channel 256 is outside 0..255"},
    {"ChannelBelow0", "ui/probe.toml", "root = \"r\"\n[[ui]]\nbackground_color = [0, -1, 0]\n",
     "ui/probe.toml:3: ui[0].background_color[1]: channel -1 is outside 0..255"},
    {"ChannelNotAnInteger", "ui/probe.toml", "root = \"r\"\n[[ui]]\nbackground_color = [0, 0, 0.5]\n",
     "ui/probe.toml:3: ui[0].background_color[2]: expected an integer channel 0..255, found a float"},
    {"ColourAlphaAbove1", "ui/probe.toml", "root = \"r\"\n[[ui]]\nmouseover_color = [0, 0, 0, 1.5]\n",
     "ui/probe.toml:3: ui[0].mouseover_color[3]: alpha 1.5 is outside 0..1 (0 transparent, 1 opaque)"},
    {"ColourAlphaOf255", "ui/probe.toml", "root = \"r\"\n[[ui]]\nmouseover_color = [0, 0, 0, 255]\n",
     "ui/probe.toml:3: ui[0].mouseover_color[3]: alpha 255 is outside 0..1 (0 transparent, 1 opaque)"},
    {"AlphaBelow0", "ui/probe.toml", "root = \"r\"\n[[ui]]\nborder_alpha = -0.1\n",
     "ui/probe.toml:3: ui[0].border_alpha: alpha -0.1 is outside 0..1 (0 transparent, 1 opaque)"},
    {"AlphaNotANumber", "ui/probe.toml", "root = \"r\"\n[[ui]]\nborder_alpha = nan\n",
     "ui/probe.toml:3: ui[0].border_alpha: alpha NaN is outside 0..1 (0 transparent, 1 opaque)"},
    {"AlphaAsText", "ui/probe.toml", "root = \"r\"\n[[ui]]\nborder_alpha = \"0.5\"\n",
     "ui/probe.toml:3: ui[0].border_alpha: expected an alpha 0..1, found a string"},
    {"UnknownFontId", "ui/probe.toml", "root = \"r\"\n[[ui]]\ntitle_font = 99\n",
     "ui/probe.toml:3: ui[0].title_font: font 99 is no font of fonts.toml"},
    {"UnknownFontName", "ui/probe.toml", "root = \"r\"\n[[ui]]\nbody_font = \"Tiny\"\n",
     "ui/probe.toml:3: ui[0].body_font: \"Tiny\" names no font of fonts.toml"},
    {"FontAsBoolean", "ui/probe.toml", "root = \"r\"\n[[ui]]\nbody_font = true\n",
     "ui/probe.toml:3: ui[0].body_font: expected a font of fonts.toml by id or name, found a boolean"},
    {"DuplicateId", "ui/probe.toml", "root = \"r\"\n[[ui]]\nid = \"A\"\n[[ui]]\nid = \"B\"\n[[ui]]\nid = \"A\"\n",
     "ui/probe.toml:7: ui[2].id: \"A\" is the id of ui[0] (line 3) already; the reader would only ever use the first"},
    {"RootMissing", "ui/probe.toml", "[[ui]]\nid = \"A\"\n", "ui/probe.toml:1: root: missing required string"},
    {"RootNotAnElementName", "ui/probe.toml", "root = \"1 panel\"\n",
     "ui/probe.toml:1: root: \"1 panel\" is no element name: a letter or '_', then letters, digits, '-', '_' or '.' (\"interface\")"},
    {"UnknownFileKey", "ui/probe.toml", "root = \"r\"\nentries = 2\n", "ui/probe.toml:2: entries: unknown key"},
    {"EntryNotATable", "ui/probe.toml", "root = \"r\"\nui = [1]\n", "ui/probe.toml:2: ui[0]: expected a table, found an integer"},
    {"FileNameNotALibraryName", "ui/my panel.toml", "root = \"r\"\n",
     "ui/my panel.toml:0: a library name: letters, digits, '-' and '_', not \"orvint\" (\"interface\")"},
    {"NotALibraryFile", "ui/notes.txt", "hello\n", "ui/notes.txt:0: ui/ holds interface libraries only, each a file ui/<name>.toml"},
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of BadUi. Without
// it a failing case would show the struct's raw bytes instead of its name.
void PrintTo(const BadUi& b, std::ostream* os) { *os << b.name; }

// A suite name of its own is needed: GoogleTest does not let tests with different fixture classes
// share one suite, and the plain tests already use UiLibrary.
class UiLibraryErrors : public ::testing::TestWithParam<BadUi> {};

}  // namespace

TEST_P(UiLibraryErrors, NameFileLineAndKey) {
    const BadUi& c = GetParam();
    Scratch dir;
    withLibrary(dir, c.file, c.text);
    // An exception of another type is not caught here and GoogleTest reports it as a failure, so a
    // fault must surface as a SourceError to pass.
    try {
        gamedata::loadContent(dir.path().string());
        FAIL() << "no error for " << c.name;
    } catch (const gamedata::SourceError& e) {
        // Compared whole, not searched: the path must be relative to the source folder, as the
        // scratch folder's name would differ from the table's text, and the line and key must
        // match too.
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

// The generator makes names such as Table/UiLibraryErrors.NameFileLineAndKey/UnknownAttribute, so
// a single row can be run by a filter instead of by its index.
INSTANTIATE_TEST_SUITE_P(Table, UiLibraryErrors, ::testing::ValuesIn(kBadUi), [](const auto& info) { return std::string(info.param.name); });

// The road is sources, first build, dump, second build. The probe is edited beforehand so that its
// Button also has a colour with alpha 0.7, which is about 178.5 in the XML and must be divided
// back to 0.7, and a second font given by name.
TEST(UiLibrary, BuildDumpBuildGivesTheSameBytes) {
    Scratch dir;
    withLibrary(dir, "ui/probe.toml", kProbe);
    // Alphas whose product with 255 is no whole number must come back to the same text.
    ASSERT_TRUE(editFile(dir / "ui/probe.toml", "mousedown_alpha = 0\n",
                         "mousedown_alpha = 0.3\nborder_color = [1, 2, 3, 0.7]\nbody_font = \"Small\"\n"));
    Scratch out;
    // Three sibling folders in one scratch: each is compared as a whole tree, so none may lie
    // inside another.
    fs::path first = out / "first", dumped = out / "sources", second = out / "second";
    gamedata::build(dir.path().string(), first.string());
    std::ostringstream ignored;
    gamedata::dump(first.string(), dumped.string(), ignored);
    // The dump sees just the built game, the right-hand side the original sources. Equal files
    // mean that the build kept all that the writer needs to print the content.
    EXPECT_EQ(snapshot(dumped), gamedata::writeSources(gamedata::loadContent(dir.path().string())));
    // Fonts come back by name where the name is unique.
    std::string source = readFile(dumped / "ui/probe.toml");
    // The single quotes are part of what is checked: the writer prints these names as TOML literal
    // strings, although the probe has them in double quotes.
    EXPECT_NE(source.find("body_font = 'Small'"), std::string::npos) << source;
    EXPECT_NE(source.find("title_font = 'Big'"), std::string::npos) << source;
    gamedata::build(dumped.string(), second.string());
    // This covers the whole game directory and not the library alone, so a difference in any other
    // built file fails here as well.
    EXPECT_EQ(snapshot(first), snapshot(second));
}

namespace {

// One edit to a game that was built correctly, and the refusal it must cause.
struct Tampered {
    const char* name;
    const char* file;       // under the built game directory
    // Must be text the build really writes for kProbe, so a change to the probe or to the XML's
    // form can make a row stale.
    const char* find;
    const char* replace;
    const char* message;    // part of the tool's error
};

// The rows reach different checks. An unknown attribute, channel 256 and font 99 are refused for
// what they say. x="-012" names a known attribute and still reads as a number, but compiling its
// source again would give "-12", so the comparison with the compiled text refuses it. The last row
// leaves the XML alone and renames the list's entry, so the dump looks for a probe2.xml that was
// not built.
const Tampered kTampered[] = {
    {"AttributeTheBuildNeverWrites", "assets/data/probe.xml", "id=\"Button\"", "id=\"Button\" colour=\"1,2,3\"",
     "probe.xml: damaged: <UI> has an attribute \"colour\" the build never writes"},
    {"ChannelOutside255", "assets/data/probe.xml", "0,0,255,255", "0,0,256,255",
     "probe.xml: damaged: <UI> mouseover_color=\"0,0,256,255\": a channel outside 0..255"},
    {"FontTheGameLacks", "assets/data/probe.xml", "body_font=\"1304\"", "body_font=\"99\"",
     "probe.xml: damaged: <UI> body_font=\"99\": no font id of the game"},
    {"NotWhatItsSourceCompilesTo", "assets/data/probe.xml", "x=\"-12\"", "x=\"-012\"",
     "assets/data/probe.xml is not what its source compiles to"},
    {"NestedElement", "assets/data/probe.xml", "mousedown_alpha=\"0\" />", "mousedown_alpha=\"0\"><UI /></UI>",
     "probe.xml: damaged: <probe> holds something other than empty <UI> entries"},
    {"ListNamesAMissingLibrary", "assets/data/ui-sources.json", "\"probe\"", "\"probe2\"",
     "probe2.xml: missing or not a regular file"},
};

// The overload for BadUi does not serve this type, so the second table needs its own.
void PrintTo(const Tampered& t, std::ostream* os) { *os << t.name; }

class UiLibraryDamaged : public ::testing::TestWithParam<Tampered> {};

}  // namespace

// The build runs in process, but the dump runs as the tool, because the exit status and the
// printed error are what is tested.
TEST_P(UiLibraryDamaged, IsRefusedByTheDumpAndNothingIsWritten) {
    const Tampered& t = GetParam();
    Scratch dir;
    withLibrary(dir, "ui/probe.toml", kProbe);
    Scratch out;
    gamedata::build(dir.path().string(), (out / "game").string());
    // Stops the case if the edit found nothing to replace; the dump would otherwise be given an
    // intact game and the failure would point at the wrong place.
    ASSERT_TRUE(editFile(out / "game" / t.file, t.find, t.replace)) << "the build wrote no " << t.find;
    RunResult r = runTool("dump " + (out / "game").string() + " " + (out / "sources").string());
    // Exactly 1, not just any failure, so a tool that ended with another status does not pass as a
    // refusal.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(t.message), std::string::npos) << r.output;
    // Nothing in the test creates this folder, so its absence shows that the dump refused the game
    // before it began to write.
    EXPECT_FALSE(fs::exists(out / "sources"));
}

INSTANTIATE_TEST_SUITE_P(Table, UiLibraryDamaged, ::testing::ValuesIn(kTampered), [](const auto& info) { return std::string(info.param.name); });
