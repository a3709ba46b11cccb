// Interface libraries: reading files from the game directory (twice, two libraries, refused and
// damaged files), which elements are entries, and every attribute's conversion and effect on an
// element, in the order that decides the draw flags; the content build's own output read back.
#include "UiFixture.h"

#include "../../support/GameDir.h"
#include "isometric/ui/InterfaceReader.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TreePaths.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>

using namespace uitest;
using R = InterfaceReader;

namespace {

// The library is state shared by the reader and the manager, while the files and the element e
// belong to one test. e starts at (5, 6), which is what the position checks fall back on when an
// attribute is absent.
class InterfaceReaderTest : public UiTest {
protected:
    InterfaceReaderTest() { e = top("e", 5, 6); }
    // readLibrary looks below assets/data/, so files are written there and then read by their bare
    // name.
    void library(const std::string& name, const std::string& text) const { game.write("assets/data/" + name, text); }
    // A fresh library of one entry "t" with these attributes, applied to e.
    void apply(const std::string& attributes) {
        // The attributes go into the file as they stand, so they must already be valid XML: an
        // ampersand has to be written as &amp;amp; by the caller.
        library("t.xml", "<lib><UI id=\"t\" " + attributes + "/></lib>");
        // Without this, a second apply would find the "t" of the first, because the earliest entry
        // with an id wins.
        R::clearLibrary();
        R::readLibrary("t.xml");
        R::configureFromName(e, "t");
    }
    // Counts all listed entries, including duplicates and those without an id.
    std::size_t entries() const { return R::state().library.size(); }

    testsupport::GameDir game{"orvint-uireader"};
    InterfaceElementPtr e;
};

TEST_F(InterfaceReaderTest, ReadTwiceDoublesTheEntriesAndTheFirstStillWins) {
    library("a.xml", "<lib><UI id=\"A\" width=\"10\"/><UI id=\"A\" width=\"20\"/></lib>");
    library("b.xml", "<lib><UI id=\"A\" width=\"30\"/><UI id=\"B\" width=\"40\"/></lib>");
    // Reading adds to the library and doesn't check for a file it already has: two entries per
    // read give 2, 4 and, with b.xml, 6.
    R::readLibrary("a.xml");
    R::readLibrary("a.xml");
    EXPECT_EQ(entries(), 4u);
    R::readLibrary("b.xml");
    EXPECT_EQ(entries(), 6u);
    // Five of the six entries are named A, with widths 10, 20, 10, 20 and 30. The search starts at
    // the front, so the first, 10, is applied.
    R::configureFromName(e, "A");
    EXPECT_EQ(e->width, 10);
    R::configureFromName(e, "B");
    EXPECT_EQ(e->width, 40);
    EXPECT_TRUE(trace.has("Reading UI library \"a.xml\"."));

    R::clearLibrary();
    EXPECT_EQ(entries(), 0u);
    // With the older entries gone, b.xml's own A comes first and its width of 30 is used. Reading
    // order therefore decides which library overrides which.
    R::readLibrary("b.xml");
    R::configureFromName(e, "A");
    EXPECT_EQ(e->width, 30);
    // An id no entry has changes nothing and says nothing.
    std::size_t lines = trace.lines.size();
    R::configureFromName(e, "C");
    EXPECT_EQ(e->width, 30);
    EXPECT_EQ(trace.lines.size(), lines);
}

TEST_F(InterfaceReaderTest, OnlyUpperCaseUIChildrenOfTheRootAreEntries) {
    // Just two of these elements become entries: the direct child without an id and "outer". The
    // root is not one although its tag is UI, the lower and mixed case tags don't match, and
    // "inner" is one level too deep.
    library("n.xml",
            "<UI id=\"root\" width=\"1\">"
            "<ui id=\"lower\" width=\"2\"/><Ui id=\"mixed\" width=\"3\"/>"
            "<UI width=\"4\"/>"
            "<UI id=\"outer\" width=\"5\"><UI id=\"inner\" width=\"6\"/></UI>"
            "<!-- a comment --> text <other id=\"other\"/>"
            "</UI>");
    R::readLibrary("n.xml");
    // The entry without id stays listed but is never found.
    EXPECT_EQ(entries(), 2u);
    for (const char* id : {"root", "lower", "mixed", "inner", "other", ""}) {
        R::configureFromName(e, id);
        // 32 is the width e had from the start. The widths in the file run from 1 to 6, so a wrong
        // match would show which element was taken.
        EXPECT_EQ(e->width, 32) << id;
    }
    R::configureFromName(e, "outer");
    EXPECT_EQ(e->width, 5);
}

TEST_F(InterfaceReaderTest, LineEndsAndTabsVanishFromTheText) {
    // Line ends and tabs are removed, not turned into spaces, so words on two lines run together.
    // This has to happen before parsing, because XML itself turns a line end inside an attribute
    // into a space. Ordinary spaces stay, and in the last case it is the space at the start of
    // each line that keeps the tag and its attributes apart.
    struct Case {
        const char* file;
        const char* body;
    } cases[] = {
        {"<lib><UI id=\"t\" body=\"one\nword\"/></lib>", "oneword"},
        {"<lib><UI id=\"t\" body=\"one\r\nword\"/></lib>", "oneword"},
        {"<lib><UI id=\"t\" body=\"one\n\rword\"/></lib>", "oneword"},
        {"<lib><UI id=\"t\" body=\"a\tb  c \"/></lib>", "ab  c "},
        {"<lib>\r\n\t<UI\r\n id=\"t\"\n body=\"x\"/>\n</lib>\n", "x"},
    };
    for (const auto& c : cases) {
        library("t.xml", c.file);
        // Each file uses the id "t" again, so the previous entry has to go before the new one can
        // be found.
        R::clearLibrary();
        R::readLibrary("t.xml");
        R::configureFromName(e, "t");
        // body is optional, and comparing it with a filled optional makes an unset body fail as
        // well.
        EXPECT_EQ(e->body, std::optional<std::string>(c.body)) << c.file;
    }
}

// Worked colour values: "10,20,30" packs to 0x0A141E, and a fourth part is divided by 255, so
// 127.5 gives an alpha of 0.5. A fifth part means the alpha is left at 1.0. Parts are not limited
// to 255: 256 in the red place is 256 * 65536 = 0x1000000, which no longer fits in 24 bits.
TEST_F(InterfaceReaderTest, AttributesConvertAndApplyInTheirOrder) {
    using E = const InterfaceElement&;
    // Numbers are read as far as they make sense: "40px" is 40 and " +7e1" is 70. A percentage is
    // stored negated, so 30 becomes -30 and -30 becomes a plain 30. For -3e10 the result is beyond
    // 32 bits and stops at INT32_MAX.
    struct Case {
        const char* attributes;
        std::function<bool(E)> holds;
    } cases[] = {
        // Numbers: the number prefix cut toward zero, 0 without digits, 32 bits saturated.
        {"x=\"10.9\" y=\"-10.9\"", [](E x) { return x.lx == 10 && x.ly == -10; }},
        {"x=\"3\"", [](E x) { return x.lx == 3 && x.ly == 6; }},
        {"y=\"3\"", [](E x) { return x.lx == 5 && x.ly == 3; }},
        {"width=\"40px\" height=\" +7e1\"", [](E x) { return x.width == 40 && x.height == 70; }},
        {"width=\"px\" height=\"\"", [](E x) { return x.width == 0 && x.height == 0; }},
        {"width=\"1e12\" height=\"-1e12\"", [](E x) { return x.width == INT32_MAX && x.height == INT32_MIN; }},
        {"width=\"nan\" height=\"inf\"", [](E x) { return x.width == 0 && x.height == INT32_MAX; }},
        // Percentages only without the plain side.
        {"width=\"50\" widthpct=\"30\"", [](E x) { return x.width == 50; }},
        {"widthpct=\"30\" heightpct=\"25\"", [](E x) { return x.width == -30 && x.height == -25; }},
        {"widthpct=\"-30\"", [](E x) { return x.width == 30; }},
        {"widthpct=\"-3e10\"", [](E x) { return x.width == INT32_MAX; }},
        {"height=\"9\" heightpct=\"25\"", [](E x) { return x.height == 9; }},
        {"margin_top=\"1\" margin_bottom=\"2\" margin_left=\"3\" margin_right=\"4.5\" margin_title=\"-5\"",
         [](E x) {
             // 4.5 is cut to 4 like the other numbers, and a negative margin is kept as it is.
             return x.margin_top == 1 && x.margin_bottom == 2 && x.margin_left == 3 && x.margin_right == 4 &&
                    x.margin_title == -5;
         }},
        // Booleans: exactly "true".
        {"draw_background=\"TRUE\" can_click=\"1\"", [](E x) { return !x.draw_background && !x.can_click; }},
        {"draw_background=\"false\" draw_mouseover=\"true\" can_click=\"true\"",
         [](E x) { return !x.draw_background && x.draw_mouseover && x.can_click; }},
        {"draw_border=\" true\" draw_mousedown=\"True\"", [](E x) { return !x.draw_border && !x.draw_mousedown; }},
        // Colours: three parts packed unclamped, four set the alpha too, fewer change nothing.
        {"draw_background=\"false\" background_color=\"10,20,30\"",
         [](E x) { return x.draw_background && x.background_color == 0x0A141E && x.background_alpha == 1.0; }},
        {"background_color=\"10, 20, 30\"", [](E x) { return x.background_color == 0x0A141E; }},
        {"background_color=\"10,20,30,0\"", [](E x) { return x.draw_background && x.background_alpha == 0.0; }},
        {"background_color=\"10,20,30,127.5\"", [](E x) { return x.background_alpha == 0.5; }},
        {"background_color=\"10,20,30,none\"", [](E x) { return x.background_alpha == 0.0; }},
        {"background_color=\"10,20,30,51,1\"",
         [](E x) { return x.background_color == 0x0A141E && x.background_alpha == 1.0; }},
        {"draw_background=\"false\" background_color=\"10,20\"",
         [](E x) { return !x.draw_background && x.background_color == 0x263248; }},
        {"background_color=\"256,0,0\"", [](E x) { return x.background_color == 0x1000000; }},
        {"background_color=\"0,0,-1\"", [](E x) { return x.background_color == -1; }},
        {"background_color=\",,\"", [](E x) { return x.draw_background && x.background_color == 0; }},
        // Alphas: kept as written, the flag on from 0.0001.
        {"background_alpha=\"0\"", [](E x) { return !x.draw_background && x.background_alpha == 0.0; }},
        {"background_alpha=\"0.00005\"", [](E x) { return !x.draw_background; }},
        {"background_alpha=\"0.0001\"", [](E x) { return x.draw_background && x.background_alpha == 0.0001; }},
        {"background_alpha=\"2\"", [](E x) { return x.draw_background && x.background_alpha == 2.0; }},
        {"background_alpha=\"none\"", [](E x) { return !x.draw_background && std::isnan(x.background_alpha); }},
        {"border_alpha=\"0.5\"", [](E x) { return x.draw_border && x.border_alpha == 0.5; }},
        {"draw_mouseover=\"true\" mouseover_alpha=\"0\"", [](E x) { return !x.draw_mouseover; }},
        {"mousedown_alpha=\"0.25\"", [](E x) { return x.draw_mousedown && x.mousedown_alpha == 0.25; }},
        // The last draw-flag attribute present wins.
        {"draw_border=\"false\" border_color=\"1,2,3\"", [](E x) { return x.draw_border && x.border_color == 0x010203; }},
        {"draw_border=\"false\" border_color=\"1,2,3\" border_stroke=\"0\"",
         [](E x) { return !x.draw_border && x.border_stroke == 0; }},
        {"draw_border=\"false\" border_stroke=\"2\"", [](E x) { return x.draw_border && x.border_stroke == 2; }},
        {"background_color=\"1,2,3\" background_alpha=\"0\"", [](E x) { return !x.draw_background; }},
        {"draw_background=\"false\" background_alpha=\"0.5\"", [](E x) { return x.draw_background; }},
        {"draw_mouseover=\"false\" mouseover_color=\"4,5,6,255\"",
         [](E x) { return x.draw_mouseover && x.mouseover_color == 0x040506 && x.mouseover_alpha == 1.0; }},
        {"mousedown_color=\"7,8,9\" mousedown_alpha=\"0\"",
         [](E x) { return !x.draw_mousedown && x.mousedown_color == 0x070809; }},
        // Texts as the reader gives them, justification codes stored unchecked.
        {"title=\"A &amp; B\" body=\"\"", [](E x) { return x.title == "A & B" && x.body == ""; }},
        {"title_justify=\"3\" title_vjustify=\"2\" body_justify=\"7\" body_vjustify=\"-1\" line_spacing=\"2\"",
         [](E x) {
             // The codes 7 and -1 are stored as written, so code that uses these fields can't
             // count on a known value.
             return x.title_justify == 3 && x.title_vjustify == 2 && x.body_justify == 7 && x.body_vjustify == -1 &&
                    x.line_spacing == 2;
         }},
        // Without game data no id names a font: the element is left without one.
        {"title_font=\"1304\" body_font=\"x\"", [](E x) { return !x.title_font && !x.body_font; }},
        // Attributes the table does not know are passed over; the id names nothing on the element.
        {"colour=\"1,2,3\" id2=\"q\"", [](E x) { return x.id != "t" && x.background_color == 0x263248; }},
    };
    for (const auto& c : cases) {
        // A new element for each row, because flags and colours set by one row would otherwise
        // still be there in the next. The row's index makes the name unique: e0, e1 and so on.
        e = top("e" + std::to_string(&c - cases), 5, 6);
        apply(c.attributes);
        EXPECT_TRUE(c.holds(*e)) << c.attributes;
    }
}

TEST_F(InterfaceReaderTest, AFontIdNamingNoFontLeavesNone) {
    e->title_font = font;
    e->body_font = font;
    // Only body_font is given. The title keeps its font since its attribute is absent, while an id
    // that finds no font clears the one the body had.
    apply("body_font=\"99\"");
    EXPECT_EQ(e->title_font, font);
    EXPECT_EQ(e->body_font, nullptr);
}

// The reader traces the file name first, then a missing file, then the failed parse and, where the
// parser has one, its own message with the byte offset.
TEST_F(InterfaceReaderTest, UnreadableFilesWarnAndKeepTheLibrary) {
    library("keep.xml", "<lib><UI id=\"k\"/></lib>");
    // Byte 18 in the expected message counts from 0: the root tag takes 5 bytes and the UI tag 11,
    // so the closing tag starts at 16 and its name at 18.
    library("ill.xml", "<lib><UI id=\"t\"></lib>");
    library("empty.xml", "");
    // This file has only characters that are removed before parsing, so it is treated like an
    // empty one: one warning and no parser message.
    library("blank.xml", "\r\n\t\n\r\t");
    library("text.xml", "just text");
    // The text is 21 + 13 = 34 bytes long, which is the offset in the message: the parser reached
    // the end without meeting an element.
    library("prolog.xml", "<?xml version=\"1.0\"?><!-- none -->");
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // after "Reading UI library ..."
    } cases[] = {
        {"ill.xml",
         {"WARNING: Could not read or parse \"ill.xml\".", "Start-end tags mismatch at byte 18."}},
        {"empty.xml", {"WARNING: Could not read or parse \"empty.xml\"."}},
        {"blank.xml", {"WARNING: Could not read or parse \"blank.xml\"."}},
        {"text.xml", {"WARNING: Could not read or parse \"text.xml\".", "No document element found at byte 9."}},
        {"prolog.xml", {"WARNING: Could not read or parse \"prolog.xml\".", "No document element found at byte 34."}},
        {"missing.xml",
         {"Warning. No file \"assets/data/missing.xml\" found.", "WARNING: Could not read or parse \"missing.xml\"."}},
        {"../x", {"Warning. No file \"assets/data/../x\" found.", "WARNING: Could not read or parse \"../x\"."}},
        {"/etc/hostname",
         {"Warning. No file \"assets/data//etc/hostname\" found.",
          "WARNING: Could not read or parse \"/etc/hostname\"."}},
        {"", {"Warning. No file \"assets/data/\" found.", "WARNING: Could not read or parse \"\"."}},
    };
    // A library where "../x" would lead if it were not refused: inside the game's own temporary
    // folder, never a shared path of the machine's.
    game.write("assets/x", "<lib><UI id=\"k\"/></lib>");
    // One good entry is loaded first, so the count of 1 in the loop shows both that a failed read
    // adds nothing and that it doesn't empty the library.
    R::readLibrary("keep.xml");
    for (const auto& c : cases) {
        trace.lines.clear();
        R::readLibrary(c.name);
        std::vector<std::string> expected{"Reading UI library \"" + std::string(c.name) + "\"."};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        // The whole trace is compared, so an additional line or a changed order fails too.
        EXPECT_EQ(trace.lines, expected) << c.name;
        EXPECT_EQ(entries(), 1u) << c.name;
    }
}

TEST_F(InterfaceReaderTest, TextReadsMakeLineEndsLineFeeds) {
    // Covers the three forms of line end. CR LF, LF CR and a lone CR each become one line feed,
    // and the run CR LF CR before the "e" counts as two line ends.
    library("t.txt", "a\r\nb\n\rc\rd\r\n\re");
    EXPECT_EQ(R::readTextData("t.txt"), "a\nb\nc\nd\n\ne");
    // readText takes the path from the game directory and returns the bytes unchanged. The
    // conversion of line ends belongs to readTextData, which also adds the folder.
    EXPECT_EQ(R::readText("assets/data/t.txt"), "a\r\nb\n\rc\rd\r\n\re");
    // A missing file gives an empty text plus a trace line, so the result alone can't tell it from
    // an empty file.
    EXPECT_EQ(R::readText("assets/data/none.txt"), "");
    EXPECT_TRUE(trace.has("Warning. No file \"assets/data/none.txt\" found."));
}

TEST_F(InterfaceReaderTest, TheManagerReadsAppliesAndClears) {
    library("m.xml", "<lib><UI id=\"t\" width=\"77\"/></lib>");
    M::readLibrary("m.xml");
    // The manager takes the element's name where the reader takes the element itself. An unknown
    // name is therefore reported by the manager's lookup, as the call for "nobody" shows.
    M::configureFromName("e", "t");
    EXPECT_EQ(e->width, 77);
    M::configureFromName("nobody", "t");
    EXPECT_TRUE(trace.has("WARNING: No InterfaceElement by name \"nobody\"."));
    M::clearLibrary();
    // entries() reads the reader's state, so this shows that the manager's clearLibrary empties
    // that same library.
    EXPECT_EQ(entries(), 0u);
}

TEST_F(InterfaceReaderTest, ByNameCallsReachTheReader) {
    library("m.xml", "<lib><UI id=\"t\" height=\"12\"/></lib>");
    // Calls a static operation through the class registry, by the names of class and operation.
    // The arguments are passed as dynamic values, so the conversion to the real parameter types is
    // tested as well.
    auto call = [](const char* cls, const char* op, platform::core::DynamicArray args) {
        return platform::core::ClassRegistry::find(cls)->callStatic(op, args);
    };
    call("InterfaceManager", "readLibrary", {"m.xml"});
    call("InterfaceManager", "configureFromName", {"e", "t"});
    EXPECT_EQ(e->height, 12);
    call("InterfaceReader", "readLibrary", {"m.xml"});
    // The file was read once through each class. The count of 2 shows that both add to one
    // library.
    EXPECT_EQ(entries(), 2u);
    // The reader's own operation expects an element as its first argument. A null there leaves a
    // warning and changes nothing.
    call("InterfaceReader", "configureFromName", {platform::core::Dynamic(), "t"});
    EXPECT_TRUE(trace.has("WARNING: InterfaceReader.configureFromName: no element."));
    // The file has no line ends, so the text comes back exactly as it was written.
    EXPECT_EQ(call("InterfaceReader", "readTextData", {"m.xml"}).toString(), "<lib><UI id=\"t\" height=\"12\"/></lib>");
    call("InterfaceReader", "clearLibrary", {});
    EXPECT_EQ(entries(), 0u);
}

TEST_F(InterfaceReaderTest, ReadsWhatTheContentBuildWrites) {
    // Opened as binary so that the platform doesn't change line ends on the way in and the reader
    // gets the bytes as stored.
    std::ifstream in(std::string(ORVINT_TEST_DATA_DIR) + "/ui_library/probe.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that can't be opened also gives an empty text. Stopping here names the cause, where
    // the checks below would fail one after another.
    ASSERT_FALSE(text.str().empty());
    // Copied into the test's game directory, because readLibrary takes its files from there.
    library("probe.xml", text.str());
    R::readLibrary("probe.xml");
    ASSERT_EQ(entries(), 2u);

    R::configureFromName(e, "Dialog");
    EXPECT_EQ(e->lx, -12);
    EXPECT_EQ(e->ly, 7);
    EXPECT_EQ(e->width, 200);
    // A negative height is a percentage, so this is 25 percent, next to a plain width of 200.
    EXPECT_EQ(e->height, -25);
    EXPECT_TRUE(e->draw_background);
    EXPECT_EQ(e->background_color, 0x0A141E);
    EXPECT_EQ(e->background_alpha, 0.5);
    EXPECT_EQ(e->border_color, 0x7E97A2);
    EXPECT_FALSE(e->draw_border);
    // The entities in the file are already decoded when the title reaches the element.
    EXPECT_EQ(e->title, "Hello & <you>");
    EXPECT_EQ(e->title_justify, 3);
    EXPECT_EQ(e->body, "A body");
    EXPECT_EQ(e->body_vjustify, 2);
    EXPECT_EQ(e->line_spacing, 1);
    EXPECT_TRUE(e->can_click);

    // The second entry goes to an element of its own, so nothing left over from "Dialog" can
    // satisfy these checks.
    auto b = top("b");
    R::configureFromName(b, "Button");
    EXPECT_TRUE(b->draw_mouseover);
    EXPECT_EQ(b->mouseover_color, 0x0000FF);
    EXPECT_EQ(b->mouseover_alpha, 1.0);
    // The flag and the alpha agree here: an alpha of 0 is below the 0.0001 from which drawing is
    // switched on.
    EXPECT_FALSE(b->draw_mousedown);
    EXPECT_EQ(b->mousedown_alpha, 0.0);
    EXPECT_EQ(b->margin_top, 2);
}

}  // namespace
