// The sound-library editor's model and the library file it writes: coefficients and file names by
// letter and track, the preview through the jukebox, the export's exact text, its numbers, its
// escaping, the names and files it refuses, and a write killed half-way.
#include "../../scenes/SoundFixture.h"
#include "../../support/KillMidWrite.h"

#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/DrawStack.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/sound/VSEdit.h"
#include "platform/core/ClassRegistry.h"
#include "platform/io/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::io::Files;
using RH = ResourceHandler;
using Strings = std::vector<std::string>;

// Two sounds of one library, the first with default curves, and a third of another library.
const std::string LIB = R"(<library>
	<asset type="sound" name="s1">
		<track coeff="1,-1,0,0,0,0" filename="step"></track>
	</asset>
	<asset type="sound" name="s2">
		<track coeff="0.5,-0.25,0,0.125,-1,0" filename="chime"></track>
		<track filename="blip" coeff="2,0,0,0,0,0"/>
	</asset>
</library>)";

// What the export of LIB writes: its tracks in reading order, attributes in the writer's order.
const std::string LIB_EXPORT =
    "<library>\n"
    "\t<asset type=\"sound\" name=\"s1\">\n"
    "\t\t<track coeff=\"1,-1,0,0,0,0\" filename=\"step\"></track>\n"
    "\t</asset>\n"
    "\t<asset type=\"sound\" name=\"s2\">\n"
    "\t\t<track coeff=\"0.5,-0.25,0,0.125,-1,0\" filename=\"chime\"></track>\n"
    "\t\t<track coeff=\"2,0,0,0,0,0\" filename=\"blip\"></track>\n"
    "\t</asset>\n"
    "</library>";

// Shared set-up for the editor tests. Each test works in its own data folder under dir: library()
// puts a file there, edit() reads it into the registry and hands one sound to the editor, and
// fileText() shows what an export left on disk.
class VSEditTest : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        // Several tests end by expecting errors() to be empty, so the list has to start empty
        // here.
        DrawStack::resetErrors();
        com::quorbel::Engine::state().STEP_SIZE = 10;
        bare.engine->whenUpdatedListeners = Dynamic::array();
        VJukebox::initialize();
    }

    void library(const std::string& file, const std::string& text) const { dir.write("assets/data/" + file, text); }
    // A file that cannot be read comes back as the text <missing>, so that a test can compare
    // presence and content in one EXPECT_EQ.
    std::string fileText(const std::string& file) const {
        return Files::tryReadText(dir.path / "assets/data" / file).value_or("<missing>");
    }
    // Reads the library and edits the sound of that name.
    void edit(const std::string& file, const std::string& name) {
        // The sound is assigned straight to the editor's state, whereas the recovery tests further
        // down go through VSEdit::edit. A failed ASSERT leaves only this helper, and the calling
        // test runs on.
        RH::readAssets(file);
        VSEdit::state().sound = RH::getSound(name);
        ASSERT_TRUE(VSEdit::state().sound) << name;
    }
    // The registry emptied and the file read anew, as after a reboot.
    void reread(const std::string& file) {
        // Edits held in memory are dropped by this unless they were exported. A test that goes on
        // afterwards fetches its sound from the registry again.
        RH::restart();
        RH::readAssets(file);
    }
    static Strings errors() { return IsoErrors::state().errorStrings; }
    // Calls go by the registered name, which may differ from the C++ one: exportLibrary is reached
    // as "export", a word C++ reserves.
    static Dynamic call(const char* name, DynamicArray args) {
        return platform::core::ClassRegistry::find("VSEdit")->callStatic(name, args);
    }
};

TEST_F(VSEditTest, CoefficientsByLetterAndTrack) {
    library("lib.xml", LIB);
    edit("lib.xml", "s2");
    EXPECT_EQ(VSEdit::numTracks(), 2);
    struct Case {
        const char* letter;
        int track;
        bool set;
    };
    // A letter counts only as exactly one lower-case character from a to f, and a track only from
    // 0 to numTracks() - 1, here 0 and 1. Anything else makes the setter return false and the
    // getter return 0, without an error being raised.
    const Case cases[] = {
        {"a", 0, true}, {"f", 1, true},  {"A", 0, false}, {"ab", 0, false},
        {"", 0, false}, {"g", 0, false}, {"c", 2, false}, {"c", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.letter) + " " + std::to_string(c.track));
        EXPECT_EQ(VSEdit::setCoefficient(c.letter, c.track, 0.75), c.set);
        EXPECT_EQ(VSEdit::getCoefficient(c.letter, c.track), c.set ? 0.75 : 0.0);
    }
    // Only the addressed slot changes: a was {0.5, 2} and becomes {0.75, 2}, f was {0, 0} and
    // becomes {0, 0.75}.
    EXPECT_EQ(RH::getSound("s2")->a, (std::vector<double>{0.75, 2})) << "the registered sound itself changes";
    EXPECT_EQ(RH::getSound("s2")->f, (std::vector<double>{0, 0.75}));
    // A coefficient list cut short reads 0 and grows when set.
    RH::getSound("s2")->e.resize(1);
    // The list e is now {-1}, but the sound still has two tracks, so track 1 stays a valid index.
    // Setting it fills the gap and gives {-1, 4}.
    EXPECT_EQ(VSEdit::getCoefficient("e", 1), 0);
    EXPECT_TRUE(VSEdit::setCoefficient("e", 1, 4));
    EXPECT_EQ(RH::getSound("s2")->e, (std::vector<double>{-1, 4}));
}

TEST_F(VSEditTest, FileNamesAndTheOperationsWithoutASound) {
    library("lib.xml", LIB);
    edit("lib.xml", "s2");
    EXPECT_EQ(VSEdit::getFilename(0), "chime");
    EXPECT_EQ(VSEdit::getFilename(1), "blip");
    // The two ends of the range answer differently: an index past the last track gives the text
    // "INVALID", a negative one gives no value at all.
    EXPECT_EQ(VSEdit::getFilename(2), "INVALID");
    EXPECT_EQ(VSEdit::getFilename(5), "INVALID");
    EXPECT_EQ(VSEdit::getFilename(-1), std::nullopt);
    RH::getSound("s2")->resources.resize(1);
    // Shortening the name list does not lower the track count. Index 1 is therefore still within
    // range and gives no value, where index 2 would give "INVALID".
    EXPECT_EQ(VSEdit::getFilename(1), std::nullopt) << "a file name list shorter than the tracks";
    EXPECT_EQ(call("getFilename", {Dynamic(-1)}), Dynamic()) << "absent by name is null";

    // With no sound being edited, each operation is a quiet no-op: no channel opens, no file
    // appears and no error is recorded. Track 0 is then already past the end, hence "INVALID".
    VSEdit::state().sound = nullptr;
    EXPECT_EQ(VSEdit::numTracks(), 0);
    EXPECT_FALSE(VSEdit::setCoefficient("a", 0, 1));
    EXPECT_EQ(VSEdit::getCoefficient("a", 0), 0);
    EXPECT_EQ(VSEdit::getFilename(0), "INVALID");
    VSEdit::playVS(0);
    EXPECT_TRUE(VJukebox::state().channels.empty());
    VSEdit::exportLibrary("out.xml");
    EXPECT_EQ(fileText("out.xml"), "<missing>");
    EXPECT_TRUE(errors().empty());
}

TEST_F(VSEditTest, EveryMemberByName) {
    library("lib.xml", LIB);
    edit("lib.xml", "s1");
    EXPECT_EQ(call("numTracks", {}), Dynamic(1));
    EXPECT_EQ(call("setCoefficient", {Dynamic("b"), Dynamic(0), Dynamic(-0.5)}), Dynamic(true));
    EXPECT_EQ(call("getCoefficient", {Dynamic("b"), Dynamic(0)}), Dynamic(-0.5));
    EXPECT_EQ(call("getFilename", {Dynamic(0)}), Dynamic("step"));
    // Sound s1 has a single track, so one preview opens one channel.
    call("playVS", {Dynamic(0)});
    EXPECT_EQ(VJukebox::state().channels.size(), 1u);
    call("export", {Dynamic("byname.xml")});
    // Setting b through the registry reached the sound itself: its curve 1,-1,0,0,0,0 is exported
    // with -0.5 in second place.
    EXPECT_NE(fileText("byname.xml").find("coeff=\"1,-0.5,0,0,0,0\""), std::string::npos);
    const auto* info = platform::core::ClassRegistry::find("VSEdit");
    EXPECT_TRUE(info->hasStatic("sound"));
}

TEST_F(VSEditTest, PreviewPlaysEveryTrackAtItsCurveOnce) {
    for (const char* id : {"step", "chime", "blip"}) dir.tone(std::string("assets/data/") + id + ".ogg", 300);
    library("lib.xml", LIB);
    edit("lib.xml", "s2");
    // The far curve of blip is otherwise all zeros, which would look the same as chime's clamped
    // result. With d at 0.4 the two tracks can be told apart beyond the near range.
    VSEdit::setCoefficient("d", 1, 0.4);
    struct Case {
        double x;
        double first, second;  // near: a + b x (+ c x^2), far: d + e x + f x^2, clamped to 0..1
    };
    // The change from near to far curve lies between 1 and 1.5. At 1 chime still uses the near
    // one, as the far one would give 0.125 - 1, clamped to 0, instead of 0.25.
    const Case cases[] = {
        {0, 0.5, 1},      // a, and 2 clamped to 1
        {1, 0.25, 1},     // 0.5 - 0.25; the second's b is 0
        {1.5, 0, 0.4},    // far: 0.125 - 1.5 below 0; 0.4
        {5, 0, 0.4},      // beyond 3 still the far curve, not silent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        VJukebox::state().channels.clear();
        // Each case needs a fresh jukebox. The play before it would otherwise still be inside its
        // repeat window and this one would open no channel.
        VJukebox::reset();
        VSEdit::playVS(c.x);
        ASSERT_EQ(VJukebox::state().channels.size(), 2u);
        EXPECT_DOUBLE_EQ(channel(0).volume, c.first);
        EXPECT_DOUBLE_EQ(channel(1).volume, c.second);
        // The second call comes straight after the first, so the count staying at 2 shows that
        // neither track was started again.
        VSEdit::playVS(c.x);
        EXPECT_EQ(VJukebox::state().channels.size(), 2u) << "inside the repeat windows nothing plays again";
    }
    // Volume factors are left out of the preview.
    RH::getSound("s2")->volumefactors = {0.1, 0.1};
    VJukebox::state().channels.clear();
    VJukebox::reset();
    VSEdit::playVS(0);
    // Chime at distance 0 gives its a, 0.5. Had the factor 0.1 been applied, the volume would be
    // 0.05.
    EXPECT_DOUBLE_EQ(channel(0).volume, 0.5);
}

TEST_F(VSEditTest, ExportWritesTheWholeLibraryAndItReadsBack) {
    library("lib.xml", LIB);
    // This library is in the registry as well while the export runs, so the export has to choose
    // by library and not write all registered sounds.
    library("other.xml", R"(<library><asset type="sound" name="s3"><track filename="x"/></asset></library>)");
    RH::readAssets("other.xml");
    edit("lib.xml", "s1");
    // Which sounds are written follows from the library of the sound being edited, lib.xml, and
    // not from the file name passed in. Both s1 and s2 are therefore in the copy.
    VSEdit::exportLibrary("copy.xml");
    EXPECT_EQ(fileText("copy.xml"), LIB_EXPORT) << "s3 is of another library";
    EXPECT_EQ(fileText("lib.xml"), LIB) << "another name leaves the library file as it was";
    EXPECT_TRUE(errors().empty());

    // An edit of either sound goes to the library's own file, which the export replaces.
    VSEdit::setCoefficient("c", 0, 0.5);
    // Switching to another sound does not lose the first edit, because edits are made in the
    // registered sounds. One export then carries both.
    VSEdit::state().sound = RH::getSound("s2");
    VSEdit::setCoefficient("f", 1, -3);
    VSEdit::exportLibrary("lib.xml");
    std::string edited = LIB_EXPORT;
    // The expected text is LIB_EXPORT with two curves patched: 8 characters of s1's become
    // 1,-1,0.5,0 and the 11 of blip's become 2,0,0,0,0,-3. Each search text occurs once, so find()
    // hits the right track.
    edited.replace(edited.find("1,-1,0,0"), 8, "1,-1,0.5,0");
    edited.replace(edited.find("2,0,0,0,0,0"), 11, "2,0,0,0,0,-3");
    EXPECT_EQ(fileText("lib.xml"), edited);
    EXPECT_TRUE(errors().empty());

    reread("lib.xml");
    // The restart emptied the registry and only lib.xml was read again, so s3 is no longer listed.
    ASSERT_EQ(RH::listSounds(), (Strings{"s1", "s2"}));
    EXPECT_EQ(RH::getSound("s1")->c, std::vector<double>{0.5});
    EXPECT_EQ(RH::getSound("s2")->f, (std::vector<double>{0, -3}));
    EXPECT_EQ(RH::getSound("s2")->resources, (Strings{"chime", "blip"}));
}

// The program ending in the editor keeps edits not yet exported beside the library; edits that
// are exported, or none, write nothing. A restart reads the files again: what they say then is
// what counts, whatever an earlier export to another name held.
TEST_F(VSEditTest, OnlyUnexportedEditsAreKeptAsARecoveryCopy) {
    struct Case {
        const char* what;
        double c;              // written to s1's c before the end, NaN for none
        const char* exportTo;  // null: no export
        bool restart;
        bool kept;
    };
    // NaN marks the case without an edit. It compares unequal even to itself, so the loop has to
    // test it with isnan.
    const double none = std::nan("");
    // An export to any name counts as saving the edit, so "copy.xml" leaves nothing to keep. After
    // a restart the edit is gone from memory and the sound again matches lib.xml, which also
    // leaves nothing.
    const Case cases[] = {
        {"no edit", none, nullptr, false, false},
        {"an edit", 0.5, nullptr, false, true},
        {"an edit exported", 0.5, "lib.xml", false, false},
        {"an edit exported elsewhere", 0.5, "copy.xml", false, false},
        {"exported elsewhere, then a restart", 0.5, "copy.xml", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RH::restart();
        library("lib.xml", LIB);
        // The cases share one folder. A copy left by the "an edit" case would make the later ones
        // find a file they did not write, just as lib.xml has to be written anew after being
        // exported over.
        std::filesystem::remove(dir.path / "assets/data/lib.recovery.xml");
        RH::readAssets("lib.xml");
        VSEdit::edit(RH::getSound("s1"));
        if (!std::isnan(c.c)) VSEdit::setCoefficient("c", 0, c.c);
        if (c.exportTo) VSEdit::exportLibrary(c.exportTo);
        if (c.restart) {
            reread("lib.xml");
            VSEdit::edit(RH::getSound("s1"));
        }
        const std::string kept = VSEdit::keepUnexportedWork();
        // The result is the path including the data folder, while fileText() takes the bare name.
        EXPECT_EQ(kept, c.kept ? "assets/data/lib.recovery.xml" : "");
        EXPECT_EQ(fileText("lib.recovery.xml") != "<missing>", c.kept);
        if (c.kept) {
            EXPECT_EQ(fileText("lib.recovery.xml"), VSEdit::libraryText());
        }
        if (!c.exportTo || std::string(c.exportTo) != "lib.xml") {
            EXPECT_EQ(fileText("lib.xml"), LIB) << "the library's own file untouched";
        }
    }
}

// The console's reboot empties the registries the edited sounds live in: edits not exported are
// kept beside the library first, exported ones write nothing, and the editor holds no sound after.
TEST_F(VSEditTest, ARestartOfTheEngineKeepsUnexportedEditsAndForgetsTheSound) {
    for (const bool exported : {false, true}) {
        SCOPED_TRACE(exported ? "exported" : "not exported");
        RH::restart();
        library("lib.xml", LIB);
        std::filesystem::remove(dir.path / "assets/data/lib.recovery.xml");
        RH::readAssets("lib.xml");
        VSEdit::edit(RH::getSound("s1"));
        VSEdit::setCoefficient("c", 0, 0.5);
        if (exported) VSEdit::exportLibrary("lib.xml");
        // The expected text must be taken before the restart, since the sound it is built from is
        // dropped there.
        const std::string text = VSEdit::libraryText();
        // This restarts the whole engine and not just the resource registry as reread() does, and
        // it is this path that has to save the edits on its own.
        OrvintEngine::restart();
        EXPECT_EQ(fileText("lib.recovery.xml"), exported ? "<missing>" : text);
        EXPECT_FALSE(VSEdit::state().sound);
        EXPECT_EQ(VSEdit::keepUnexportedWork(), "") << "nothing more at the program's end";
    }
}

// Two reboots, each after an edit not exported: the second copy is made from the library as read
// again, without the first edit, and used to replace the first copy, so the first edit was lost.
// A copy already there is kept; the next goes beside it, and the same text again writes nothing.
TEST_F(VSEditTest, ARecoveryCopyAlreadyThereIsNotReplaced) {
    library("lib.xml", LIB);
    RH::readAssets("lib.xml");
    VSEdit::edit(RH::getSound("s1"));
    VSEdit::setCoefficient("c", 0, 0.5);
    // Each expected copy is captured while its edit is in memory. The first has s1 at
    // 1,-1,0.5,0,0,0; the second starts again from lib.xml and has 0.25,-1,0,0,0,0, without the
    // first edit.
    const std::string first = VSEdit::libraryText();
    EXPECT_EQ(VSEdit::keepUnexportedWork(), "assets/data/lib.recovery.xml");

    reread("lib.xml");
    VSEdit::edit(RH::getSound("s1"));
    VSEdit::setCoefficient("a", 0, 0.25);
    const std::string second = VSEdit::libraryText();
    // The first copy has no number and the next one gets -2, so both edits stay on disk.
    EXPECT_EQ(VSEdit::keepUnexportedWork(), "assets/data/lib.recovery-2.xml");
    EXPECT_EQ(fileText("lib.recovery.xml"), first) << "the first edit is still kept";
    EXPECT_EQ(fileText("lib.recovery-2.xml"), second);

    // The text is unchanged since the last call, so the existing copy's path is returned and no -3
    // file is made.
    EXPECT_EQ(VSEdit::keepUnexportedWork(), "assets/data/lib.recovery-2.xml") << "kept already";
    EXPECT_EQ(fileText("lib.recovery-3.xml"), "<missing>");
    EXPECT_EQ(fileText("lib.xml"), LIB);
}

TEST_F(VSEditTest, NumbersAsFifteenSignificantDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // The format is that of printf's %.15g: trailing zeros are dropped, 2/3 is rounded up in its
    // last digit, and an exponent is used below 1e-4 or from 1e15 up. So 1000000 stays plain while
    // 0.00001 becomes 1e-05. NaN and Infinity have spellings of their own.
    const Case cases[] = {
        {0.1, "0.1"},         {1e-20, "1e-20"},   {1000000, "1000000"},
        {2.0 / 3, "0.666666666666667"},          {1.0 / 3, "0.333333333333333"},
        {0.00001, "1e-05"},   {-1, "-1"},         {1e300, "1e+300"},
        {std::nan(""), "NaN"}, {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    library("lib.xml", R"(<library><asset type="sound" name="n"><track filename="x"/></asset></library>)");
    edit("lib.xml", "n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        VSEdit::setCoefficient("a", 0, c.value);
        VSEdit::exportLibrary("numbers.xml");
        // The track names no coeff, so it has the default curve 1,-1,0,0,0,0. Only a is changed,
        // and the rest of the text is the same in each case.
        EXPECT_NE(fileText("numbers.xml").find(std::string("coeff=\"") + c.text + ",-1,0,0,0,0\""), std::string::npos)
            << fileText("numbers.xml");
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(VSEditTest, CoefficientsReadAsStrtodAndNaNGoesRoundTheExport) {
    library("lib.xml", R"(<library><asset type="sound" name="n">
        <track filename="x" coeff="2x, 1e3,NaN,abc,-Infinity,0x10"/></asset></library>)");
    edit("lib.xml", "n");
    // This reference belongs to the sound read first and is used only before reread(), after which
    // the sound is fetched by name again.
    const auto& s = *RH::getSound("n");
    EXPECT_EQ(s.a[0], 2) << "the longest number at the start";
    EXPECT_EQ(s.b[0], 1000) << "leading blanks skipped";
    EXPECT_TRUE(std::isnan(s.c[0]));
    EXPECT_TRUE(std::isnan(s.d[0])) << "no number at all";
    EXPECT_EQ(s.e[0], -std::numeric_limits<double>::infinity());
    // Hexadecimal is accepted as strtod does it: 0x10 is 16.
    EXPECT_EQ(s.f[0], 16);
    EXPECT_TRUE(errors().empty());
    VSEdit::exportLibrary("lib.xml");
    // The export writes the values as understood, not the text as read: 2x becomes 2, 1e3 becomes
    // 1000 and abc becomes NaN. The second reading then gives the same values.
    EXPECT_NE(fileText("lib.xml").find("coeff=\"2,1000,NaN,NaN,-Infinity,16\""), std::string::npos) << fileText("lib.xml");
    reread("lib.xml");
    ASSERT_TRUE(RH::getSound("n"));
    EXPECT_TRUE(std::isnan(RH::getSound("n")->c[0]) && std::isnan(RH::getSound("n")->d[0]));
    EXPECT_EQ(RH::getSound("n")->e[0], -std::numeric_limits<double>::infinity());
}

TEST_F(VSEditTest, AVolumeFactorIsWrittenAfterTheFileNameWhenNotOne) {
    library("lib.xml", R"(<library><asset type="sound" name="v">
        <track filename="x" volumefactor="0.5"/><track filename="y" volumefactor="1"/></asset></library>)");
    edit("lib.xml", "v");
    VSEdit::exportLibrary("v.xml");
    // A factor of 1 is the default and is left out. Track y has no such attribute in the file, yet
    // reads back as 1 below.
    EXPECT_EQ(fileText("v.xml"),
              "<library>\n\t<asset type=\"sound\" name=\"v\">\n"
              "\t\t<track coeff=\"1,-1,0,0,0,0\" filename=\"x\" volumefactor=\"0.5\"></track>\n"
              "\t\t<track coeff=\"1,-1,0,0,0,0\" filename=\"y\"></track>\n\t</asset>\n</library>");
    reread("v.xml");
    ASSERT_TRUE(RH::getSound("v"));
    EXPECT_EQ(RH::getSound("v")->volumefactors, (std::vector<double>{0.5, 1}));
}

TEST_F(VSEditTest, ValuesAreEscapedAndReadBackUnchanged) {
    const Strings names = {"say \"hi\"", "a<b>c", "r&d", "tab\there", "it's"};
    // No library file is written first in this test, and the export does not create a missing
    // folder.
    std::filesystem::create_directories(dir.path / "assets/data");
    for (const auto& name : names) {
        // The sounds are built in memory, not read from a file, so the raw characters reach the
        // writer without depending on the reader. Each name also serves as the track's file name,
        // so both attributes are tried.
        auto s = std::make_shared<VSound>(name);
        s->library = "esc.xml";
        s->addTrack(VSound::readTrack("x"), name);
        RH::state().sounds.push_back(s);
    }
    VSEdit::state().sound = RH::state().sounds.front();
    VSEdit::exportLibrary("esc.xml");
    const std::string text = fileText("esc.xml");
    // Only what would break a double-quoted attribute is replaced: the quote, <, & and the tab. A
    // plain > and an apostrophe are legal there and stay as they are.
    for (const char* escaped : {"name=\"say &quot;hi&quot;\"", "name=\"a&lt;b>c\"", "name=\"r&amp;d\"",
                                "name=\"tab&#09;here\"", "filename=\"r&amp;d\""}) {
        EXPECT_NE(text.find(escaped), std::string::npos) << escaped << " in\n" << text;
    }
    reread("esc.xml");
    EXPECT_EQ(RH::listSounds(), names) << "the reader's removal of tabs leaves an escaped tab";
    ASSERT_TRUE(RH::getSound("r&d"));
    EXPECT_EQ(RH::getSound("r&d")->resources, Strings{"r&d"});
    EXPECT_TRUE(errors().empty());
}

TEST_F(VSEditTest, AFileNameThatIsNotPlainIsRefused) {
    library("lib.xml", LIB);
    edit("lib.xml", "s1");
    // The explicit length 8 keeps the NUL inside the string. Built from the bare literal it would
    // end at "nul", which is a plain name and would be exported.
    const std::string names[] = {"", "a/b.xml", "..", ".", "/abs.xml", "a\\b.xml", "tab\tname.xml",
                                 std::string("nul\0.xml", 8), "del\x7f"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        DrawStack::resetErrors();
        VSEdit::exportLibrary(name);
        EXPECT_EQ(errors(), Strings{"VE00: export: bad file name \"" + name + "\"."});
    }
    std::size_t files = 0;
    // Any file written under a refused name in this folder would raise this count above the one
    // library.
    for (const auto& e : std::filesystem::directory_iterator(dir.path / "assets/data")) files += !e.is_directory();
    EXPECT_EQ(files, 1u) << "nothing but the library";
    EXPECT_FALSE(std::filesystem::exists(dir.path / "assets/b.xml"));
}

TEST_F(VSEditTest, AFileThatCannotBeWrittenKeepsItsContent) {
    library("lib.xml", LIB);
    edit("lib.xml", "s1");
    // A folder of that name stands where the file should go, so the reason in the message comes
    // from the system. The other two targets are readable files, refused for their content: one is
    // no XML, the other is XML but an index.
    std::filesystem::create_directories(dir.path / "assets/data/folder.xml");
    VSEdit::exportLibrary("folder.xml");
    library("notes.txt", "plain words, not XML <");
    VSEdit::exportLibrary("notes.txt");
    library("index.xml", "<index><library>lib.xml</library></index>");
    VSEdit::exportLibrary("index.xml");
    EXPECT_EQ(errors(), (Strings{"VE01: export: cannot write \"folder.xml\": Is a directory.",
                                 "VE01: export: cannot write \"notes.txt\": it is not a sound library.",
                                 "VE01: export: cannot write \"index.xml\": it is not a sound library."}));
    EXPECT_EQ(fileText("notes.txt"), "plain words, not XML <");
    EXPECT_EQ(fileText("index.xml"), "<index><library>lib.xml</library></index>");

    // A data folder that is missing.
    DrawStack::resetErrors();
    // The sounds are still in memory, so there is something to export, but the folder is not
    // created for it.
    std::filesystem::remove_all(dir.path / "assets/data");
    VSEdit::exportLibrary("lib.xml");
    EXPECT_EQ(errors(), Strings{"VE01: export: cannot write \"lib.xml\": No such file or directory."});
}

TEST_F(VSEditTest, AReadOnlyFolderKeepsTheOldFile) {
    library("lib.xml", LIB);
    edit("lib.xml", "s1");
    // The edit makes the export differ from the file, so an unchanged lib.xml at the end means
    // that nothing was written.
    VSEdit::setCoefficient("a", 0, 0.5);
    const auto folder = dir.path / "assets/data";
    // Taking write permission from the folder stops files being created or renamed in it, while
    // lib.xml keeps its own mode.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // Root writes anywhere: the export then runs in a child that has given root up.
    int report[2];
    // After the fork the child has its own copy of the error list, so its message has to come back
    // through a pipe.
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit on each path, so it does not run the rest of the test or the
    // fixture's clean-up a second time.
    if (child == 0) {
        ::close(report[0]);
        // The group is changed first, because a process that has given up root may no longer
        // change it. Exit status 4 tells the parent that giving up root failed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(4);
        VSEdit::exportLibrary("lib.xml");
        // An export that succeeds sends "none", so the comparison below fails with a readable
        // value.
        const std::string line = errors().empty() ? std::string("none") : errors().front();
        (void)!::write(report[1], line.data(), line.size());
        ::_exit(0);
    }
    ::close(report[1]);
    // The parent has closed its own writing end by now. While that is open, read() would never
    // report the end of the pipe and the loop would hang.
    std::string line;
    char buf[256];
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) line.append(buf, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(folder.c_str(), 0755);
    // The child is collected and the folder's mode put back before this check, since a failing
    // ASSERT leaves the test at once and a read-only folder cannot be emptied.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(line, "VE01: export: cannot write \"lib.xml\": Permission denied.");
    EXPECT_EQ(fileText("lib.xml"), LIB);
}

TEST_F(VSEditTest, AFileHoldingAssetsTheExportWouldDropIsKept) {
    // Of these, s1 is registered and would be written. The palettelib, the cancelled sound and the
    // one with three coefficients would be lost, which makes 3. The note is no asset and is not
    // counted.
    const std::string mixed = R"(<library>
        <asset type="sound" name="s1"><track filename="step"/></asset>
        <asset type="palettelib" name="p" description="d"/>
        <asset type="sound" name="gone" cancel="true"><track filename="x"/></asset>
        <asset type="sound" name="bad"><track filename="x" coeff="1,2,3"/></asset>
        <note/>
    </library>)";
    library("mixed.xml", mixed);
    edit("mixed.xml", "s1");
    EXPECT_EQ(RH::listSounds(), Strings{"s1"});
    DrawStack::resetErrors();
    VSEdit::exportLibrary("mixed.xml");
    EXPECT_EQ(errors(), Strings{"VE02: export: \"mixed.xml\" holds 3 assets this export would drop."});
    EXPECT_EQ(fileText("mixed.xml"), mixed);

    // A single asset of another type, and another library's sounds, count the same.
    library("solo.xml", R"(<asset type="palettelib" name="q" description="d"/>)");
    // Sounds are matched by name with those to be written: s1 is among them, s9 is not, so one
    // asset would be dropped. Neither of these two files was read into the registry; the export
    // looks into its target itself.
    library("theirs.xml", R"(<library><asset type="sound" name="s1"/><asset type="sound" name="s9"/></library>)");
    DrawStack::resetErrors();
    VSEdit::exportLibrary("solo.xml");
    VSEdit::exportLibrary("theirs.xml");
    EXPECT_EQ(errors(), (Strings{"VE02: export: \"solo.xml\" holds 1 assets this export would drop.",
                                 "VE02: export: \"theirs.xml\" holds 1 assets this export would drop."}));
}

TEST_F(VSEditTest, AnExportKilledMidWriteLeavesTheOldFileOrANewOne) {
    library("lib.xml", LIB);
    edit("lib.xml", "s1");
    // The callback runs in a child process, and each export stores its own number in a, so the
    // file tells which export it came from.
    ASSERT_TRUE(testsupport::killMidWrite(3, [](int n) {
        VSEdit::setCoefficient("a", 0, n);
        VSEdit::exportLibrary("lib.xml");
    }));
    const std::string text = fileText("lib.xml");
    const auto at = text.find("coeff=\"");
    ASSERT_NE(at, std::string::npos) << text;
    // The 7 skips the characters of coeff=" and atoi stops at the comma. The first track in the
    // file is that of s1, so this is the a set by the callback.
    const int n = std::atoi(text.c_str() + at + 7);
    EXPECT_GE(n, 2) << "the child had finished exports 0 to 2";
    // The child's edits never reached this process. Setting a to the number found rebuilds what
    // that export should have written, and the whole text is compared.
    VSEdit::setCoefficient("a", 0, n);
    EXPECT_EQ(text, VSEdit::libraryText()) << "a whole export, never part of one";
}

}  // namespace
