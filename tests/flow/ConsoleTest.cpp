// The boot console, in process on the console test game (tests/data/content/console): start-up one
// step per frame and its failures, the line editing through SDL's queue, the command table, the
// launch, the tool hand-overs and the new-map dialogue, re-entry, reboot and the no-draw mode.
// Sections: fixture · start-up · line editing · commands · launch and hand-overs · dialogue and
// bake · re-entry, reboot, no-draw · screen
#include "../support/AllocCounter.h"
#include "../support/ChildProcess.h"
#include "../support/InProcessGame.h"
#include "../support/TempDir.h"
#include "../support/TraceRecorder.h"
#include "../support/Transcript.h"

#include "com/quorbel/Key.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Font.h"
#include "isometric/OrvintEngine.h"
#include "isometric/map/MapNode.h"
#include "isometric/ui/ColorConvert.h"
#include "platform/app/InputScript.h"
#include "platform/core/Process.h"
#include "platform/display/BitmapData.h"
#include "scripts/boot/Design_202_202_LoadGameBehavior.h"
#include "../support/TreePaths.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using scripts::Design_202_202_LoadGameBehavior;
using Lines = std::vector<std::string>;

// The plain Console tests run on this directory in place. Tests that write libraries or an index
// use ConsoleOnCopy instead, so the shared test game stays as it is.
const std::string CONSOLE_GAME = std::string(ORVINT_TESTGAMES_DIR) + "/console";
// The trailing blank is part of the prompt. A typed command's line is therefore PROMPT + command,
// and last() == PROMPT holds only while nothing has been typed on it.
const std::string PROMPT = ">> ";

// --- fixture ---

class Console : public testsupport::InProcessGame {
protected:
    // Derived fixtures pass another game directory here: the copy made by ConsoleOnCopy, or the
    // real game in ConsoleOfTheGame.
    explicit Console(const std::string& game = CONSOLE_GAME) : InProcessGame(game, "") {}
    void TearDown() override {
        // The hook set by the exit test refers to a vector on that test's stack, which is gone by
        // now. It has to be taken out before anything below could call it.
        platform::core::Process::setExitHook(nullptr);
        // A test that failed before its start may have no engine.
        if (engine) engine->cleanup();
        OrvintEngine::restart();  // lets go of the maps played, which hold themselves
        // The error list is static and outlives the fixture. Left filled, it would put the next
        // test in the error state from its first frame, changing the box colour and the start-up's
        // outcome.
        OrvintEngine::resetErrors();
    }

    // Scene 6 is the console that draws, scene 7 the no-draw mode. The root's scene is overwritten
    // only for a scene other than 6. The screen size given here is what the pixel tests rely on
    // when they index a screenshot as y * 480 + x.
    void startOn(int scene = 6) {
        if (scene != 6) root->scene = scene;
        ASSERT_NO_FATAL_FAILURE(start(480, 432, scene));
    }

    // Looks the console up by its behaviour name in the current scene's cache, and gives null
    // where the scene has none, as after a hand-over. Tests that leave the scene and come back
    // call this again instead of keeping the pointer, since the scene entered again has a console
    // with a list of its own.
    std::shared_ptr<Design_202_202_LoadGameBehavior> console() {
        if (!engine->behaviors) return nullptr;
        const auto it = engine->behaviors->cache.find(Design_202_202_LoadGameBehavior::NAME);
        if (it == engine->behaviors->cache.end() || !it->second) return nullptr;
        return std::dynamic_pointer_cast<Design_202_202_LoadGameBehavior>(it->second->script);
    }

    // Returns a copy of the message list as text, so a result kept in a test does not change when
    // later frames edit the list. It is empty both when there is no console and when the console
    // has no lines yet.
    Lines lines() {
        Lines out;
        const auto c = console();
        if (!c) return out;
        if (const auto list = c->_MessagesList.getArray())
            for (const auto& l : *list) out.push_back(l.toString());
        return out;
    }
    // An empty result can mean no console, no line, or a last line that is itself empty.
    std::string last() {
        const auto l = lines();
        return l.empty() ? "" : l.back();
    }

    // Frames until the prompt stands at the bottom; the last line of every frame on the way.
    Lines boot(int maxFrames = 60) {
        // Gets one entry for each frame drawn, so comparing the whole vector checks the messages
        // and also how many frames the start-up took. The prompt is its last entry when the start
        // succeeds.
        Lines perFrame;
        for (int i = 0; i < maxFrames; ++i) {
            frame();
            perFrame.push_back(last());
            if (last() == PROMPT) return perFrame;
        }
        // Not fatal: the test goes on with the frames collected so far, and its own comparison
        // then shows where the start-up stopped.
        ADD_FAILURE() << "no prompt after " << maxFrames << " frames; last line \"" << last() << "\"";
        return perFrame;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until the engine is on `scene`, at most `maxFrames`.
    bool reaches(int scene, int maxFrames = 120) {
        // The check comes before the frame, so a scene already reached costs no frame.
        for (int i = 0; i < maxFrames; ++i) {
            // The ID alone is not enough while a transition runs, because the tests press keys as
            // soon as this returns.
            if (engine->scene && engine->scene->ID == scene && !Script::isTransitioning()) return true;
            frame();
        }
        // Once the frames are used up, only the ID is compared, without the transition test.
        return engine->scene && engine->scene->ID == scene;
    }

    // Each UTF-8 character as a person types it: key down, its text, key up.
    void type(const std::string& text) {
        // Walks the text by whole UTF-8 characters, with i on a lead byte at the top of each
        // round. All the events are queued first and handled in the single frame at the end. An
        // empty text queues nothing but still runs that frame.
        for (std::size_t i = 0; i < text.size();) {
            std::size_t n = 1;
            // The lead byte gives the length: é starts with 0xC3, so n is 2; € starts with 0xE2,
            // so n is 3; an ASCII letter keeps 1. Without the cast a signed char would be negative
            // for these bytes and fail all three comparisons.
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0xF0) n = 4;
            else if (c >= 0xE0) n = 3;
            else if (c >= 0xC0) n = 2;
            // The key is A whatever the character is. What gets typed comes from the text event
            // between the key's down and up.
            testsupport::pushKey(true, SDLK_a, SDL_SCANCODE_A);
            // Zeroed on purpose: std::string::copy below writes no terminator, so the zero after
            // the character's bytes has to be there already.
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            text.copy(t.text.text, n, i);
            SDL_PushEvent(&t);
            testsupport::pushKey(false, SDLK_a, SDL_SCANCODE_A);
            i += n;
        }
        frame();
    }
    void backspace() {
        testsupport::pushKey(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
        testsupport::pushKey(false, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
        frame();
    }
    // Down and up fall in separate frames, so enter() costs two frames. With the one of type(), a
    // whole run() takes three.
    void enter() {
        testsupport::pushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
        frame();
        testsupport::pushKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN);
        frame();
    }
    // The typed line (the prompt it was typed on) and the lines the command adds after it.
    Lines run(const std::string& command) {
        // Typing edits the last line in place, so the answer starts at the prompt's own index and
        // not after it. After a start-up of ten lines this is 9, and "help" returns 14 lines: the
        // typed one, twelve of help and the new prompt.
        const std::size_t before = lines().empty() ? 0 : lines().size() - 1;
        type(command);
        enter();
        const auto all = lines();
        // A command may have left the console by now, and lines() is then shorter or empty. The
        // min keeps the start of the range from passing its end.
        return Lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end());
    }
};

// Takes both lists by const reference and returns a new one, so calls can be nested to build
// "typed line + answer + prompt" out of shared constants.
Lines joined(const Lines& a, const Lines& b) {
    Lines out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// --- start-up ---

TEST_F(Console, StartUpShowsEachStepForOneFrameAndEndsOnTheTenLines) {
    startOn();
    // Made before boot(), so that what the loading steps trace lands in it.
    testsupport::TraceRecorder trace;
    const Lines perFrame = boot();
    // Eleven frames for five libraries and two maps. The fifth library has no line of its own
    // here, because its frame already ends on "2 maps loaded".
    EXPECT_EQ(perFrame, (Lines{"Initializing...", "5 libraries listed.", "Reading library 1 of 5: base.xml",
                               "Reading library 2 of 5: maps/M1.xml", "Reading library 3 of 5: maps/M2.xml",
                               "Reading library 4 of 5: editor.xml", "2 maps loaded", "Building map 1 of 2",
                               "Building map 2 of 2", "All maps processed successfully.", PROMPT}));
    // The "Reading library", "maps loaded" and "Building map" lines are missing here although they
    // were last in their frames: progress lines are replaced as the load goes on. Others, such as
    // "All libraries read correctly.", stay in the list but were not last at the end of a frame.
    EXPECT_EQ(lines(), (Lines{"Orvint Engine 0.9.6 -- 7 2017", "Initializing...", "Reading master resource list...",
                              "5 libraries listed.", "All libraries read correctly.",
                              "All maps processed successfully.",
                              "Initialization complete.", "Type 'launch' to run game.", "Type 'help' to list commands.",
                              PROMPT}));
    EXPECT_TRUE(console()->_CanMapEdit) << "editor.xml was read";
    EXPECT_TRUE(Script::asBoolean(Script::getGameAttribute("did_load_editor")));
    EXPECT_TRUE(Script::asBoolean(Script::getGameAttribute("Game Initialized")));
    int ramLines = 0;
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    // The bool it gives counts as 0 or 1.
    for (const auto& l : trace.lines) ramLines += l.rfind("RAM Used is ", 0) == 0;
    EXPECT_EQ(ramLines, 5) << "one per library";
    EXPECT_TRUE(trace.has("AutoExecute"));
    EXPECT_FALSE(trace.has(PROMPT)) << "the prompt is not traced";
    EXPECT_TRUE(trace.has("Type 'launch' to run game."));
}

// A copy of the game whose index the test writes: its libraries are files of the copy.
class ConsoleOnCopy : public Console {
protected:
    // copyGame() is static because it runs as the base class's argument, before there is an object
    // to call it on.
    ConsoleOnCopy() : Console(copyGame()) {}
    static std::string copyGame() {
        // The name is the same for all tests on a copy, so the directory is removed first.
        // Libraries and an index written by an earlier test would otherwise still be there.
        const fs::path dir = fs::path(::testing::TempDir()) / "console-copy";
        fs::remove_all(dir);
        fs::copy(CONSOLE_GAME, dir, fs::copy_options::recursive);
        return dir.string();
    }
    // Has to name the same directory as copyGame(), which builds the path separately.
    static fs::path data() { return fs::path(::testing::TempDir()) / "console-copy/assets/data"; }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the game starts. Existing text is replaced, not added to.
    static void write(const std::string& file, const std::string& text) { std::ofstream(data() / file) << text; }
    // Replaces the index of the copy. The names go in without XML escaping, so they must not hold
    // & or <. An empty list gives an index without libraries, which the no-draw error test uses.
    static void index(const Lines& libraries) {
        std::string xml = "<index type=\"orvint\">";
        for (const auto& l : libraries) xml += "<library>" + l + "</library>";
        write("orvint.xml", xml + "</index>");
    }
};

TEST_F(ConsoleOnCopy, ThreeLibrariesAndFiveMapsLeaveTheTenLinesOfTheExample) {
    pugi::xml_document five;
    auto library = five.append_child("library");
    // Gathers the asset of five map files in one library. append_copy copies the whole subtree, so
    // the map document may go out of scope at the end of each round.
    for (const char* m : {"M1", "M2", "M3", "M4", "M5"}) {
        pugi::xml_document map;
        ASSERT_TRUE(map.load_file((data() / "maps" / (std::string(m) + ".xml")).c_str()));
        library.append_copy(map.document_element().child("asset"));
    }
    five.save_file((data() / "five.xml").c_str());
    index({"base.xml", "five.xml", "game.xml"});
    startOn();
    const Lines perFrame = boot();
    // Twelve frames: two opening lines, two of the three libraries, the count, five maps, the
    // closing line and the prompt. game.xml, the last library, shares its frame with the count
    // line.
    EXPECT_EQ(perFrame,
              (Lines{"Initializing...", "3 libraries listed.", "Reading library 1 of 3: base.xml",
                     "Reading library 2 of 3: five.xml", "5 maps loaded", "Building map 1 of 5", "Building map 2 of 5",
                     "Building map 3 of 5", "Building map 4 of 5", "Building map 5 of 5",
                     "All maps processed successfully.", PROMPT}));
    EXPECT_EQ(lines()[3], "3 libraries listed.");
    EXPECT_EQ(lines().size(), 10u);
    EXPECT_FALSE(console()->_CanMapEdit) << "no editor.xml";
}

TEST_F(ConsoleOnCopy, OneLibraryAndOneMapKeepTheCountLineUntilTheLastStep) {
    pugi::xml_document both;
    auto library = both.append_child("library");
    // Puts the assets of both files into one library, so that the first library read is also the
    // last one and no "Reading library" line reaches the end of a frame.
    for (const char* lib : {"base.xml", "maps/M1.xml"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((data() / lib).c_str()));
        for (auto a : doc.document_element().children("asset")) library.append_copy(a);
    }
    both.save_file((data() / "one.xml").c_str());
    index({"one.xml"});
    startOn();
    EXPECT_EQ(boot(), (Lines{"Initializing...", "1 libraries listed.", "1 maps loaded", "Building map 1 of 1",
                             "All maps processed successfully.", PROMPT}));
    const Lines all = lines();
    // Guards the two indexed reads below; a failed start could leave a shorter list.
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(all[4], "All libraries read correctly.") << "the library's own line went in the same event";
    EXPECT_EQ(all[5], "1 maps loaded") << "with one map the count line stays";
}

TEST_F(ConsoleOnCopy, ALibraryNamedWithAPathOrAnotherCaseIsNoEditorLibrary) {
    // Both copies have the same content as the real editor.xml, so the outcome depends on the name
    // alone. editor.xml and Editor.xml lie side by side, which needs a file system that tells
    // upper and lower case apart.
    fs::create_directories(data() / "sub");
    fs::copy_file(data() / "editor.xml", data() / "sub/editor.xml");
    fs::copy_file(data() / "editor.xml", data() / "Editor.xml");
    index({"base.xml", "sub/editor.xml", "Editor.xml"});
    startOn();
    boot();
    EXPECT_FALSE(console()->_CanMapEdit);
    // This index does not list maps/M1.xml either, yet the answer is about the editor library:
    // that check comes before the map is looked up.
    EXPECT_EQ(run("viver M1"), (Lines{">> viver M1", "Library \"editor\" not found.", PROMPT}));
}

// A start-up the engine's error state ends: the header, the engine's texts, no prompt, and
// commands ignored from then on.
struct FailedStart {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* index;               // orvint.xml's text
    // Null means that no a.xml is written.
    const char* library;             // a.xml's text, when the index names it
    // Compared as a whole list, so a missing code, an extra one or another order fails the test.
    std::vector<std::string> codes;  // the error codes, in order
};

// Built on the copy because each case writes an index of its own.
class ConsoleFailedStart : public ConsoleOnCopy, public ::testing::WithParamInterface<FailedStart> {};

// A sound whose track holds three coefficients of six.
constexpr const char* DAMAGED_SOUNDS =
    "<library><asset type=\"sound\" name=\"hall-echo\"><track filename=\"sfx/blip-2-a\" coeff=\"1,0,0.5\"/>"
    "</asset></library>";

TEST_P(ConsoleFailedStart, BecomesUnrecoverableWithTheEngineErrorsListed) {
    const auto& p = GetParam();
    write("orvint.xml", p.index);
    if (p.library) write("a.xml", p.library);
    startOn();
    testsupport::TraceRecorder trace;
    // A fixed number of frames instead of boot(), which would report a failure because no prompt
    // comes.
    frames(12);
    const Lines all = lines();
    EXPECT_NE(std::find(all.begin(), all.end(), "* * *  SYSTEM UNRECOVERABLE CHECK DEFINES  * * *"), all.end())
        << ::testing::PrintToString(all);
    std::vector<std::string> codes;
    // Picks the error lines out by shape: four characters, then a colon and a blank, as in "RH00:
    // ...". A line such as "Initializing..." has no colon at index 4 and is passed over. The size
    // check keeps the two index reads inside the line.
    for (const auto& l : all)
        if (l.size() > 6 && l[4] == ':' && l[5] == ' ') codes.push_back(l.substr(0, 4));
    EXPECT_EQ(codes, p.codes) << ::testing::PrintToString(all);
    EXPECT_TRUE(console()->_Unrecoverable);
    EXPECT_NE(last(), PROMPT);
    EXPECT_FALSE(trace.has("Initialization complete."));
    // The attribute is set after a failed start too, so it tells that a start was made and not
    // that it succeeded.
    EXPECT_TRUE(Script::asBoolean(Script::getGameAttribute("Game Initialized")));
    // Only the number of lines is compared. Letters typed onto the last line would not change it,
    // whereas an answer or a prompt would.
    const std::size_t before = lines().size();
    type("help");
    enter();
    EXPECT_EQ(lines().size(), before) << "Enter runs nothing";
}

// The cases differ in where the start breaks: an index without libraries, a root element that is
// no index, a library that is not there, one whose XML ends inside an attribute value, and one
// that parses but holds damaged sound data. The missing library is the one with two codes, the
// general one first.
INSTANTIATE_TEST_SUITE_P(
    Index, ConsoleFailedStart,
    ::testing::Values(FailedStart{"EmptyIndex", "<index type=\"orvint\"></index>", nullptr, {"IN01"}},
                      FailedStart{"NotAnIndex", "<nothing/>", nullptr, {"RH00"}},
                      FailedStart{"MissingLibrary", "<index type=\"orvint\"><library>none.xml</library></index>",
                                  nullptr, {"RH00", "RH01"}},
                      FailedStart{"LibraryCutShort", "<index type=\"orvint\"><library>a.xml</library></index>",
                                  "<library><asset type=\"image\" file=\"iso/pa", {"RH0E"}},
                      FailedStart{"DamagedSoundLibrary", "<index type=\"orvint\"><library>a.xml</library></index>",
                                  DAMAGED_SOUNDS, {"RHD9"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The halt's error line names the file, the track and the sound: wider than the screen, it goes
// on in the next row, and nothing is drawn past the right margin.
TEST_F(ConsoleOnCopy, TheErrorThatHaltsTheStartIsReadToItsEndWithinTheScreen) {
    write("a.xml", DAMAGED_SOUNDS);
    index({"a.xml"});
    startOn();
    frames(12);
    const auto c = console();
    ASSERT_TRUE(c->_Unrecoverable);
    const Lines all = lines();
    // The code at the start of the line identifies it; the rest of the text is checked separately
    // below.
    const auto error = std::find_if(all.begin(), all.end(), [](const auto& l) { return l.rfind("RHD9: ", 0) == 0; });
    ASSERT_NE(error, all.end()) << ::testing::PrintToString(all);
    // The checks on the drawn text below concern the end of the list, so the error has to be its
    // last line.
    ASSERT_EQ(*error, all.back());
    EXPECT_NE(error->find("\"hall-echo\""), std::string::npos) << *error;
    EXPECT_FALSE(c->_m.empty());
    EXPECT_LT(c->_m.size(), error->size()) << "the line is wrapped";
    EXPECT_TRUE(error->ends_with(c->_m)) << "the last row shows its end: " << c->_m;
    // With four banner rows and one row per line, the count would be exactly 4 plus the number of
    // lines. Anything above that comes from a line taking more than one row.
    EXPECT_GT(c->_Row, 4 + static_cast<double>(all.size())) << "one more row than lines";
    const auto shot = screenshot();
    const auto font2 = Script::getFont(1305);
    ASSERT_NE(font2, nullptr);
    int pastTheMargin = 0;
    // Looks at the eight rightmost columns, x from 472 to 479. The rows down to the bottom of the
    // box are left out because its outline may run through these columns. The mask drops the alpha
    // byte, so black counts as empty whatever its alpha.
    for (int y = 4 + 3 * font2->getHeight() + 9 + 3; y < 432; ++y)  // below the error view's box
        for (int x = 472; x < 480; ++x) pastTheMargin += (shot[static_cast<std::size_t>(y) * 480 + x] & 0xFFFFFFu) != 0;
    EXPECT_EQ(pastTheMargin, 0);
}

TEST_F(Console, LoadCompleteWithLibrariesLeftReportsTheParseErrorsAndShowsNoPrompt) {
    startOn();
    boot();
    const auto c = console();
    // What a ReadLibrary cut short by an error the dispatch absorbs leaves behind.
    c->_Libraries = Dynamic::array({Dynamic("b.xml")});
    const std::size_t before = lines().size();
    // Called directly, since the normal start-up does not get here while libraries are left.
    c->_customEvent_LoadComplete();
    // The codes come as one string with a blank between them, in the order reported.
    EXPECT_EQ(OrvintEngine::errorCodes(), "IN00 FSTP");
    EXPECT_EQ(lines().size(), before) << "no line and no prompt";
}

// --- line editing ---

TEST_F(Console, TypingEditsTheLastLineByCharactersAndBackspaceKeepsThePrompt) {
    startOn();
    boot();
    type("é");
    EXPECT_EQ(last(), ">> é");
    backspace();
    // Taking a single byte would leave the lone lead byte 0xC3 behind the prompt, which is not
    // valid UTF-8.
    EXPECT_EQ(last(), PROMPT) << "backspace takes the two bytes of é at once";
    backspace();
    EXPECT_EQ(last(), PROMPT);
    type("abc");
    backspace();
    backspace();
    EXPECT_EQ(last(), ">> a");
    auto c = console();
    // The edges of both control ranges, 0 to 31 and 127 to 159, with 13 and 27 between them. The
    // next call uses 160, the first code above the upper range, which is accepted and stored as
    // UTF-8.
    for (int code : {0, 1, 13, 27, 31, 127, 128, 159}) c->keyPressed(0, code);
    EXPECT_EQ(last(), ">> a") << "control codes add nothing";
    c->keyPressed(0, 160);
    c->keyPressed(0, 0x20AC);
    EXPECT_EQ(last(), ">> a\u00A0\u20AC");
}

// An input method's commit, a dead key's composed letter or a keysym the keyboard map lacks (what
// xdotool types) comes as text with no key-down of its own: its characters are typed all the same.
TEST_F(Console, TextWithoutAKeyOfItsOwnIsTypedCharacterByCharacter) {
    startOn();
    boot();
    // Two events queued for the same frame, the second with two characters. The result shows that
    // neither event is lost and that a text of several characters is taken whole.
    for (const char* committed : {"\u00E9", "\u00FC\u20AC"}) {
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        std::snprintf(t.text.text, sizeof t.text.text, "%s", committed);
        SDL_PushEvent(&t);
    }
    frame();
    EXPECT_EQ(last(), ">> \u00E9\u00FC\u20AC");
}

TEST_F(Console, KeysEditWhateverLineIsLastWhileLoadingAndEnterWaitsForAPrompt) {
    startOn();
    // One frame is enough for a console with a message but no prompt yet.
    frame();
    ASSERT_EQ(last(), "Initializing...");
    console()->keyPressed(0, 'x');
    EXPECT_EQ(last(), "Initializing...x");
    // Calls the parser without the Enter key, so the refusal checked here is the parser's own and
    // not that of the key handling.
    console()->_customEvent_CommandParser();
    EXPECT_EQ(last(), "Initializing...x") << "no prompt: nothing runs, nothing is added";
}

// --- commands ---

struct CommandCase {
    // Typed after the prompt as it stands, leading and double blanks included, because the cases
    // test how the line is split.
    const char* typed;
    Lines answer;  // the lines after the typed one; the prompt follows
};

// The empty entry is a line of its own and counts in HELP.size(). Commands such as bake, ladder,
// marblestone, gtest and reboot work but are not listed here.
const Lines HELP = {"cd      -- Change node",
                    "viver   -- Launch map editor and load specified map or NEW map",
                    "vsedit  -- Launch vsound editor",
                    "errors  -- View any logged error messages",
                    "import  -- Read assets from library",
                    "ls      -- List assets",
                    "view    -- View an image asset",
                    "vmap    -- Launch map viewer and load specified map",
                    "play    -- Play a sound track collection",
                    "",
                    "launch  -- Launch game",
                    "exit    -- Exits program"};
// The two blanks belong to the listed lines. The cd command takes the names without them and in
// this exact case: "cd map" works, "cd Map" does not.
const Lines ROOT = {"Contents of root node:", "  actor", "  image", "  map", "  text", "  sound", "  tileset",
                    "  object", "  game", "  normal", "  spriteplane", "  vactor", "  palette", "  npc",
                    "  projectile"};
const Lines NOT_FOUND = {"Map not found or unreadable."};

TEST_F(Console, EachCommandAnswersWithItsLinesAndANewPrompt) {
    // All cases run in one session and in this order, so state carries over from one to the next.
    // Command names ignore case ("HELP me") but arguments do not ("viver New"). The line is split
    // at single blanks: " help" has an empty first word and is answered like an empty line, and
    // "cd  map" has an empty argument. "play blip-2 100" fails because one volume is given for two
    // tracks.
    const CommandCase cases[] = {
        {"help", HELP},
        {"HELP me", HELP},
        {" help", {"ENTER key works!"}},
        {"", {"ENTER key works!"}},
        {"nosuch", {"Command disabled or not recognized."}},
        {"initialize", {"Command disabled or not recognized."}},
        {"commandparser", {"Command disabled or not recognized."}},
        {"resize", {}},
        {"ls", ROOT},
        {"LS extra words", ROOT},
        {"cd", {"What node?"}},
        {"cd root", {"Node not recognized."}},
        {"cd Map", {"Node not recognized."}},
        {"cd  map", {"Node not recognized."}},
        {"errors", {"No errors encountered."}},
        {"import", {"Specify resource file."}},
        {"view", {"View what image?"}},
        {"play", {"Syntax is sound volume1,volume2,..."}},
        {"play blip-2", {"Syntax is sound volume1,volume2,..."}},
        {"play blip-2 100", {"Could not playblip-2! Invalid volume array or something else..."}},
        {"play nosound 100,50", {"Could not playnosound! Invalid volume array or something else..."}},
        {"vmap", {"View what map?"}},
        {"viver", {"Specify map name or \"NEW\" to create a new map."}},
        {"viver nomap", NOT_FOUND},
        {"viver New", NOT_FOUND},
        {"vsedit", {"Specify sound name"}},
        {"vsedit nosound", {"Sound data not found or unreadable."}},
        {"bake", {"Specify map name."}},
        {"bake nomap", NOT_FOUND},
        {"bake NEW", NOT_FOUND},
        {"bake new", NOT_FOUND},
        {"ladder", {}},
        {"ladder", {}},
    };
    startOn();
    boot();
    for (const auto& c : cases) {
        // An empty answer, as for "resize", still expects two lines: the typed one and a new
        // prompt.
        EXPECT_EQ(run(c.typed), joined({PROMPT + c.typed}, joined(c.answer, {PROMPT})))
            << "typed \"" << c.typed << "\"";
    }
    // An absent attribute counts as false, so the first "ladder" turns it on and the second turns
    // it off again.
    EXPECT_FALSE(Script::asBoolean(Script::getGameAttribute("Debug Enabled"))) << "ladder twice from absent";
    EXPECT_FALSE(OrvintEngine::errorState()) << "no command here reports an error";
}

TEST_F(Console, PlayAppendsPlayingForTheTwoTrackSoundWithTwoVolumes) {
    startOn();
    boot();
    // Two volumes match the sound's two tracks, and the word after them is ignored.
    EXPECT_EQ(run("play blip-2 100,50 ignored"), (Lines{">> play blip-2 100,50 ignored", "Playing blip-2...", PROMPT}));
}

TEST_F(Console, TheBrowserMovesBetweenTheRootAndOneNode) {
    startOn();
    boot();
    EXPECT_EQ(run("cd map"), (Lines{">> cd map", PROMPT}));
    EXPECT_EQ(run("ls"), (Lines{">> ls", "Contents of node: \"map\":", "  M1", "  M2", PROMPT}));
    // The path is still "map" afterwards, so another node is reached only by way of "cd root".
    EXPECT_EQ(run("cd actor"), (Lines{">> cd actor", PROMPT})) << "no move from node to node, and no word";
    EXPECT_EQ(console()->_path, "map");
    EXPECT_EQ(run("cd root"), (Lines{">> cd root", PROMPT}));
    EXPECT_EQ(console()->_path, "");
    // The move itself succeeds, although the node has no content. It is the "ls" after it that
    // finds this out and sets the path back to the root.
    run("cd npc");
    EXPECT_EQ(run("ls"), (Lines{">> ls", "Node is empty or invalid. Reverting to root level.", PROMPT}));
    EXPECT_EQ(console()->_path, "");
    EXPECT_EQ(run("ls"), joined({">> ls"}, joined(ROOT, {PROMPT})));
}

TEST_F(Console, ErrorsListsEachErrorOnceUntracedAndImportLeavesTheReadersFaultsForIt) {
    startOn();
    boot();
    testsupport::TraceRecorder trace;
    // The console's answer says nothing of the refusal. The fault goes into the engine's error
    // list and waits there for the "errors" command.
    EXPECT_EQ(run("import ../outside.xml"),
              (Lines{">> import ../outside.xml", "Reading library ../outside.xml", PROMPT}));
    ASSERT_TRUE(OrvintEngine::errorState()) << "the reader reports the name it refuses";
    // Taken now because "errors" empties the list, as the second call further down shows.
    const auto texts = OrvintEngine::errors();
    // Reporting the faults already traced their texts. Without clearing, the check that "errors"
    // does not trace them would find those earlier lines.
    trace.lines.clear();
    const Lines listed = run("errors");
    EXPECT_EQ(listed, joined({">> errors", "* * *  ERRORS ENCOUNTERED  * * *"}, joined(texts, {PROMPT})));
    EXPECT_TRUE(trace.has("* * *  ERRORS ENCOUNTERED  * * *"));
    for (const auto& t : texts) EXPECT_FALSE(trace.has(t)) << "traced when reported, not again: " << t;
    EXPECT_EQ(run("errors"), (Lines{">> errors", "No errors encountered.", PROMPT}));
    EXPECT_FALSE(fs::exists(fs::path(CONSOLE_GAME) / "assets/outside.xml"));
}

TEST_F(Console, HiddenSwitchesToggleTheirAttributesAndTheBoxColourFollows) {
    startOn();
    boot();
    EXPECT_EQ(Design_202_202_LoadGameBehavior::boxColour(), 0x263248);
    run("marblestone");
    EXPECT_TRUE(Script::asBoolean(Script::getGameAttribute("Lab Mode")));
    EXPECT_EQ(Design_202_202_LoadGameBehavior::boxColour(), ColorConvert::getColorHSL(130, 100, 100));
    // Lab Mode is still on here, so the new colour shows which of the two comes first and not just
    // that Debug Enabled has a colour.
    run("ladder");
    EXPECT_EQ(Design_202_202_LoadGameBehavior::boxColour(), ColorConvert::getColorHSL(200, 100, 100))
        << "Debug Enabled wins over Lab Mode";
    // Both switches are on at this point, so the error state is tested against the two together.
    OrvintEngine::userError("TEST", "a test fault");
    EXPECT_EQ(Design_202_202_LoadGameBehavior::boxColour(), 0x111E25) << "the error state wins over both";
}

// Thrown by the hook to leave the command at the point where the process would have ended. Nothing
// after the exit call runs, which is why no prompt may follow "Goodbye!".
struct ExitCalled {
    int status;
};

TEST_F(Console, ExitSaysGoodbyeAndEndsWithStatusZeroBeforeAnyPrompt) {
    startOn();
    boot();
    std::vector<int> statuses;
    platform::core::Process::setExitHook([&](int status) {
        statuses.push_back(status);
        throw ExitCalled{status};
    });
    type("exit");
    // The parser is called directly and not through enter(), so that the exception reaches
    // EXPECT_THROW without passing through a frame's event dispatch.
    EXPECT_THROW(console()->_customEvent_CommandParser(), ExitCalled);
    EXPECT_EQ(statuses, (std::vector<int>{0}));
    EXPECT_EQ(last(), "Goodbye!");
}

// --- launch and hand-overs ---

TEST_F(Console, LaunchStoresTheGameNameWaitsAndSwitchesToTheSplash) {
    startOn();
    boot();
    testsupport::TraceRecorder trace;
    // The line shows the title "Orvint", while the attribute checked next holds "BEX", the name
    // used when launch gets no argument.
    EXPECT_EQ(run("LAUNCH"), (Lines{">> LAUNCH", "Loading \"Orvint\""})) << "no prompt after the command";
    EXPECT_EQ(Script::getGameAttribute("Game").toString(), "BEX");
    EXPECT_FALSE(Script::asBoolean(Script::getGameAttribute("Custom Launch")));
    EXPECT_TRUE(console()->_Closing);
    // Taken after the launch line, so that any line added by the keys below would show as a
    // difference.
    const std::size_t before = lines().size();
    type("abc");
    enter();
    EXPECT_EQ(lines().size(), before) << "keys and Enter are ignored while closing";
    EXPECT_EQ(last(), "Loading \"Orvint\"");
    ASSERT_TRUE(reaches(16));
    EXPECT_TRUE(trace.has("Scene Switch"));
}

TEST_F(Console, ALaunchThatFailsNamesTheGameAsStoredAndGivesThePromptBack) {
    // Everything after the first blank is stored as typed: "launch  Foo" keeps its second blank as
    // " Foo", and "launch " stores an empty name. The default BEX applies only to a launch without
    // that blank.
    const std::pair<const char*, const char*> cases[] = {
        {"launch Nope", "Nope"}, {"launch two Words", "two Words"}, {"launch  Foo", " Foo"}, {"launch ", ""}};
    startOn();
    boot();
    for (const auto& [typed, game] : cases) {
        run(typed);
        EXPECT_EQ(Script::getGameAttribute("Game").toString(), game) << typed;
        // The failure shows only after the launch's wait, so the console needs these frames before
        // the error line and the new prompt are there.
        frames(40);
        const Lines all = lines();
        // Guards the read of the last line but one below.
        ASSERT_GE(all.size(), 2u);
        EXPECT_EQ(all[all.size() - 2], std::string("Game definition \"") + game + "\" not declared or fault.");
        EXPECT_EQ(all.back(), PROMPT);
        EXPECT_FALSE(console()->_Closing);
    }
    EXPECT_EQ(engine->scene->ID, 6);
}

struct HandOver {
    const char* typed;
    // The line expected right after the typed one.
    const char* line;
    int scene;
    // Whether the command closes the console. If it does, no prompt follows and further input is
    // ignored until the switch.
    bool closing;
};

class ConsoleHandOver : public Console, public ::testing::WithParamInterface<HandOver> {};

TEST_P(ConsoleHandOver, AppendsItsLineAndSwitchesAfterItsDelay) {
    const auto& p = GetParam();
    startOn();
    boot();
    const Lines answer = run(p.typed);
    ASSERT_GE(answer.size(), 2u);
    EXPECT_EQ(answer[1], p.line);
    EXPECT_EQ(console()->_Closing, p.closing);
    EXPECT_EQ(answer.back() == PROMPT, !p.closing) << "a prompt only when the console stays open";
    // The switch comes some frames after the line; reaches() allows 120 for it.
    EXPECT_TRUE(reaches(p.scene)) << p.typed;
}

// vsedit is the one case here that leaves the console open while its switch is pending. "vmap
// nomap" and "view nosuch" hand over although the name does not exist, so for these two the
// console does not stop at an unknown name.
INSTANTIATE_TEST_SUITE_P(Tools, ConsoleHandOver,
                         ::testing::Values(HandOver{"vmap nomap", "Loading \"Map Viewer\"", 20, true},
                                           HandOver{"viver M1", "Loading \"Map Editor\"", 27, true},
                                           HandOver{"vsedit blip-2", "Loading \"VSEdit\"", 28, false},
                                           HandOver{"gtest ignored words", "Loading \"Graphics Test\"", 18, true},
                                           HandOver{"bresenham", "Loading \"Bresenham Super Test\"", 17, true},
                                           HandOver{"view iso/panel.png", "Loading \"Image Viewer\"", 19, true},
                                           HandOver{"view nosuch", "Loading \"Image Viewer\"", 19, true}));

TEST_F(Console, ToolCommandsEmptyTheErrorListAfterTheirArgumentChecks) {
    // A command without its argument returns before it touches the list. With an argument the list
    // is emptied first and the name looked up afterwards, so "viver nomap" clears the earlier
    // error even though the map is not found.
    const std::pair<const char*, bool> cases[] = {
        // typed, whether the earlier error is gone afterwards
        {"vmap", false}, {"viver", false}, {"bake", false}, {"vsedit", false},
        {"viver nomap", true}, {"bake nomap", true}, {"vsedit nosound", true}, {"view", false},
    };
    startOn();
    boot();
    for (const auto& [typed, cleared] : cases) {
        // Reported anew for each case and reset at the end of it, so that no case depends on what
        // the one before left.
        OrvintEngine::userError("TEST", "an earlier fault");
        run(typed);
        EXPECT_EQ(OrvintEngine::errorState(), !cleared) << typed;
        OrvintEngine::resetErrors();
    }
}

TEST_F(Console, HandOversWriteWhatTheToolsRead) {
    startOn();
    boot();
    run("vsedit blip-2");
    EXPECT_EQ(Script::getGameAttribute("vsedit_sound").toString(), "blip-2");
    EXPECT_EQ(Script::getGameAttribute("vsedit_lib").toString(), "sounds.xml");
    // Works because vsedit, unlike the other tools, does not close the console while its switch is
    // pending.
    EXPECT_EQ(run("ls"), joined({">> ls"}, joined(ROOT, {PROMPT}))) << "a command within vsedit's delay runs";
    ASSERT_TRUE(reaches(28));
    engine->switchScene(6, nullptr, nullptr);
    ASSERT_TRUE(reaches(6));
    // A console entered again shows its prompt only after 100 ms; these frames let that pass
    // before the next command is typed.
    frames(10);
    run("view iso/panel.png");
    const Dynamic image = Script::getGameAttribute("imagetoload");
    EXPECT_NE(std::dynamic_pointer_cast<platform::display::BitmapData>(image.getObject()), nullptr);
    ASSERT_TRUE(reaches(19));
    engine->switchScene(6, nullptr, nullptr);
    ASSERT_TRUE(reaches(6));
    frames(10);
    run("view nosuch");
    // The attribute held the picture of the earlier "view", so null here means that the failed
    // lookup overwrote it.
    EXPECT_TRUE(Script::getGameAttribute("imagetoload").isNull());
}

// The console closed for the hand-over opens again: a new prompt, and the next command runs.
TEST_F(Console, AHandOverToASceneTheGameLacksIsTracedAndTheConsoleStays) {
    startOn();
    boot();
    testsupport::TraceRecorder trace;
    EXPECT_EQ(run("stest"), (Lines{">> stest", "Loading \"Squares Test\""}));
    // Covers the delay before the switch is tried, refused and the console opened again.
    frames(40);
    EXPECT_TRUE(trace.has("Scene 22 is not in the game data."));
    EXPECT_EQ(engine->scene->ID, 6);
    EXPECT_EQ(last(), ">> ");
    EXPECT_EQ(run("vmap"), (Lines{">> vmap", "View what map?", ">> "}));
}

// --- dialogue and bake ---

TEST_F(Console, TheNewMapDialogueAsksFourQuestionsAndOpensTheEditor) {
    startOn();
    boot();
    // The answers go in one after the other within a single dialogue. A refused answer keeps the
    // dialogue at its question, an accepted one moves it on. "4,4,1x" passes despite the letter
    // after its last number. "16,24" has the right form but 24 is no multiple of 16, while
    // "16,32", typed after the loop, fits with 32 = 2 * 16.
    const std::pair<const char*, Lines> steps[] = {
        {"viver new", {"Name of the NEW map?"}},
        {"../up", {"Not a valid map name.", "Enter the (ID) name of the map."}},
        {".", {"Not a valid map name.", "Enter the (ID) name of the map."}},
        {"..", {"Not a valid map name.", "Enter the (ID) name of the map."}},
        {"Hall twice", {"Enter the dimensions of the map.", "Like this: rows,columns,levels"}},
        {"4,4", {"Not the correct format.", "Enter the dimensions of the map.", "Like this: rows,columns,levels"}},
        {"4,4,200", {}},  // the editor's range error, listed
        {"4,4,1x", {"Enter the tile dimensions of the map.", "Like this: tilesize,tiledepth"}},
        {"16", {"Not the correct format.", "Enter the tile dimensions of the map.", "Like this: tilesize,tiledepth"}},
        {"16,24", {}},  // a level not a whole number of tiles high: the editor's error, listed
    };
    for (const auto& [typed, answer] : steps) {
        const Lines got = run(typed);
        // Guards the reads of got[1] below.
        ASSERT_GE(got.size(), 2u) << typed;
        if (std::string(typed) == "4,4,200") {
            // A range error is answered by the engine's line alone; the question is not printed
            // again, although the next answer is still taken as dimensions.
            EXPECT_EQ(got.size(), 3u) << "one error line, then the prompt: " << ::testing::PrintToString(got);
            EXPECT_EQ(got[1].substr(0, 4), "ME10");
            // The level shows how far the unfinished map has come: still -19 after refused
            // dimensions, -18 after a refused tile size, and 0 once the map is complete.
            EXPECT_EQ(OrvintEngine::mapEditorLoadLevel(), -19);
        } else if (std::string(typed) == "16,24") {
            EXPECT_EQ(got, (Lines{">> 16,24", "ME61: Tile depth 24 is not a whole multiple of the tile size 16.", PROMPT}));
            EXPECT_EQ(OrvintEngine::mapEditorLoadLevel(), -18);
        } else {
            EXPECT_EQ(got, joined({PROMPT + typed}, joined(answer, {PROMPT}))) << typed;
        }
    }
    // Names the parser that Enter goes to. During the dialogue it is not CommandParser, so typed
    // words are answers and not commands.
    EXPECT_EQ(console()->_EnterBehavior, "NewMapParser");
    EXPECT_EQ(run("16,32"), (Lines{">> 16,32", "OK, got it.", "Loading \"Map Editor\""}));
    EXPECT_EQ(OrvintEngine::mapEditorLoadLevel(), 0);
    const std::size_t before = lines().size();
    enter();
    EXPECT_EQ(lines().size(), before) << "a further Enter does nothing";
    EXPECT_EQ(Script::getGameAttribute("maptoload").toString(), "new");
    EXPECT_TRUE(reaches(27));
}

TEST_F(Console, AnEmptyAnswerCancelsTheDialogueAndGivesTheCommandLineBack) {
    startOn();
    boot();
    run("viver NEW");
    // The leading blank makes the first word empty, which counts as an empty answer even though an
    // x follows.
    EXPECT_EQ(run(" x"), (Lines{">>  x", "Cancel new map.", PROMPT}));
    EXPECT_EQ(console()->_EnterBehavior, "CommandParser");
    // The two extra lines are the typed command and the new prompt, which shows that "help" was
    // run as a command again.
    EXPECT_EQ(run("help").size(), HELP.size() + 2);
    // The unfinished map is still the editor's: viver closes it before the next one.
    EXPECT_EQ(run("viver NEW"), (Lines{">> viver NEW", "Name of the NEW map?", PROMPT}));
}

TEST_F(ConsoleOnCopy, BakeBuildsAndWritesTheMapOrSaysWhyNot) {
    // A library holding M1 once more under a name that is no plain file name.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((data() / "maps/M1.xml").c_str()));
    // The slash makes the name unfit for a file name, yet the library loads and the map can be
    // baked. That way the test gets as far as the writer.
    doc.document_element().child("asset").attribute("name").set_value("up/M9");
    doc.save_file((data() / "odd.xml").c_str());
    index({"base.xml", "maps/M1.xml", "odd.xml"});
    startOn();
    boot();
    EXPECT_EQ(run("bake M1"), (Lines{">> bake M1", "Working...", "Okay. Writing to file.", PROMPT}));
    EXPECT_EQ(Script::getGameAttribute("maptoload").toString(), "M1");
    EXPECT_FALSE(OrvintEngine::errorState());
    // The writer refuses the name (FD09), and the console says so.
    EXPECT_EQ(run("bake up/M9"),
              (Lines{">> bake up/M9", "Working...", "Okay. Writing to file.", "Error. Did not write file!", PROMPT}));
    // The writer refuses before it creates a directory for the part of the name in front of the
    // slash.
    EXPECT_FALSE(fs::exists(data() / "up"));
    EXPECT_NE(OrvintEngine::errorCodes().find("FD09"), std::string::npos) << "listed for errors";
}

// --- re-entry, reboot, no-draw ---

TEST_F(Console, EnteringAgainLoadsNothingAndShowsAPromptAfter100Ms) {
    startOn();
    boot();
    // The image viewer's scene serves only as a place to leave the console for.
    engine->switchScene(19, nullptr, nullptr);
    ASSERT_TRUE(reaches(19));
    engine->switchScene(6, nullptr, nullptr);
    ASSERT_TRUE(reaches(6));
    frame();
    EXPECT_TRUE(console()->_Ready);
    // The new visit starts with an empty list: the lines of the first visit are not kept, and
    // neither the banner nor the progress lines come again.
    EXPECT_TRUE(lines().empty()) << "nothing loaded again";
    EXPECT_TRUE(console()->_CanMapEdit) << "taken from did_load_editor";
    // Together with the frame above, these pass the 100 ms after which the prompt appears.
    frames(8);
    EXPECT_EQ(lines(), (Lines{PROMPT}));
}

TEST_F(Console, EnteringAgainInTheErrorStatePausesUntilEnterBringsAPrompt) {
    startOn();
    boot();
    engine->switchScene(19, nullptr, nullptr);
    ASSERT_TRUE(reaches(19));
    OrvintEngine::userError("TEST", "a test fault");
    engine->switchScene(6, nullptr, nullptr);
    ASSERT_TRUE(reaches(6));
    // The previous test gets its prompt within nine frames, so a list still empty after ten shows
    // the pause and not a wait.
    frames(10);
    EXPECT_TRUE(console()->_ErrorPause);
    EXPECT_TRUE(lines().empty());
    enter();
    EXPECT_EQ(lines(), (Lines{PROMPT}));
    EXPECT_EQ(run("launch"), (Lines{">> launch", "Loading \"Orvint\""})) << "a launch is possible from the error view";
    EXPECT_FALSE(OrvintEngine::errorState()) << "launch cleared the errors";
}

TEST_F(Console, RebootEmptiesTheRegistriesAndTheNextVisitLoadsAgain) {
    startOn();
    boot();
    type("reboot");
    enter();
    ASSERT_TRUE(reaches(25));
    // value_or turns a listing without a value into an empty one, so both forms count as no maps.
    EXPECT_EQ(OrvintEngine::listResources("map").value_or(std::vector<std::string>{}).size(), 0u);
    // A false value here makes the next visit run the whole start-up instead of showing just a
    // prompt.
    EXPECT_FALSE(Script::asBoolean(Script::getGameAttribute("Game Initialized")));
    EXPECT_FALSE(Script::asBoolean(Script::getGameAttribute("did_load_editor")));
    engine->switchScene(6, nullptr, nullptr);
    ASSERT_TRUE(reaches(6));
    // Waits for a prompt again, which after a reboot comes only at the end of a full load.
    boot();
    EXPECT_EQ(lines().front(), "Orvint Engine 0.9.6 -- 7 2017");
    EXPECT_EQ(OrvintEngine::listResources("map").value_or(std::vector<std::string>{}).size(), 2u);
}

// An error sends the user to reboot (the game's error screen says to list a map and reboot): the
// load after the reboot is not taken for unrecoverable because of it.
TEST_F(Console, RebootAfterAnErrorLoadsAgainToAPrompt) {
    startOn();
    boot();
    OrvintEngine::userError("TEST", "a test fault");
    type("reboot");
    enter();
    ASSERT_TRUE(reaches(25));
    engine->switchScene(6, nullptr, nullptr);
    ASSERT_TRUE(reaches(6));
    boot();
    EXPECT_FALSE(console()->_Unrecoverable);
    EXPECT_EQ(run("ls").front(), ">> ls") << "commands are taken";
}

TEST_F(Console, NoDrawModeLoadsOneStepPerFrameAndLaunchesBEX) {
    startOn(7);
    testsupport::TraceRecorder trace;
    // Loading, launch and switch all happen without any input, so this one wait covers them and
    // gets more frames than the default 120.
    ASSERT_TRUE(reaches(16, 200));
    EXPECT_EQ(Script::getGameAttribute("Game").toString(), "BEX");
    EXPECT_TRUE(trace.has("AutoExecute"));
    EXPECT_TRUE(trace.has("Scene Switch"));
}

TEST_F(ConsoleOnCopy, NoDrawModeLeavesForTheErrorScreenOnAnError) {
    // An index without libraries is the error that ends the start here, as in the EmptyIndex case
    // above.
    index({});
    startOn(7);
    ASSERT_TRUE(reaches(33, 200));
}

// The game itself: its console reads the extra library it builds beside the index.
class ConsoleOfTheGame : public Console {
protected:
    ConsoleOfTheGame() : Console(ORVINT_GAME_DIR) {}
};

TEST_F(ConsoleOfTheGame, ImportReadsTheUnlistedExtraLibrary) {
    startOn();
    // A start-up takes one frame per step, so the full game with its longer library list gets more
    // than the default 60 frames.
    boot(200);
    EXPECT_TRUE(console()->_CanMapEdit) << "the game lists editor.xml";
    EXPECT_EQ(run("import extra.xml"), (Lines{">> import extra.xml", "Reading library extra.xml", PROMPT}));
    EXPECT_FALSE(OrvintEngine::errorState()) << ::testing::PrintToString(OrvintEngine::errors());
    run("cd text");
    const Lines listed = run("ls");
    // Only the heading is checked below, since the names listed depend on the game's data. The
    // size ensures that there is at least one more line between it and the typed one.
    ASSERT_GE(listed.size(), 3u);
    EXPECT_EQ(listed[1], "Contents of node: \"text\":");
}

// --- screen ---

// The whole screen after `help`, against its golden picture, with the memory line's band blanked
// (its figure differs from run to run): the box, the three centred banner lines, the twenty rows.
class ConsolePicture : public Console {
protected:
    ConsolePicture() { goldenDir = std::string(ORVINT_TEST_DATA_DIR) + "/flow"; }
    // The screen against `golden`, the memory line's band blanked.
    void expectThePicture(const char* golden) {
        auto shot = screenshot();
        const auto font = Script::getFont(1304);
        ASSERT_NE(font, nullptr);
        const int h = font->getHeight();
        // The memory line is the third text row: it starts two font heights below y = 9 and is one
        // height tall, across the full width. With a height of 14 this would be the rows 37 to 50.
        for (int y = 9 + 2 * h; y < 9 + 3 * h; ++y)
            for (int x = 0; x < 480; ++x) shot[static_cast<std::size_t>(y) * 480 + x] = 0xFF000000u;
        compareWithGolden(shot, golden, "console");
    }
};

TEST_F(ConsolePicture, HelpOnTheConsoleMatchesItsPicture) {
    startOn();
    boot();
    run("help");
    // One more frame after the command, so the picture is taken from a screen drawn with the final
    // list.
    frame();
    expectThePicture("console-help.png");
}

// A line typed in letters beyond ASCII, as a keyboard or an input method sends them: each draws
// its own glyph of the console's font, accents and all.
TEST_F(ConsolePicture, LettersBeyondAsciiDrawTheirGlyphs) {
    startOn();
    boot();
    type("\u00C4rger \u00FCber \u00D6l: 5 \u20AC f\u00FCr \u00C7a, \u00E0 \u00F1 \u00DF \u00F8 \u00E5 \u00C9\u00EE\u00D5");
    frame();
    expectThePicture("console-latin1.png");
}

// A line wider than the screen takes the rows it needs, broken after a blank, or inside a word
// too long for a row; the screen still shows "Rows" rows, so fewer lines.
TEST_F(Console, ALineWiderThanTheScreenGoesOnInTheNextRows) {
    startOn();
    boot();
    auto c = console();
    std::string words;
    // Adds "word0 word1 ..." until the text has at least 200 characters, each word followed by a
    // blank, so that there is a place to break near the end of any row.
    for (int i = 0; words.size() < 200; ++i) words += "word" + std::to_string(i) + " ";
    words += "end.";
    // The last field tells where the break fell: a blank means the row ended after a word, with
    // the blank left on the row before, while a letter means that a word was split.
    const struct {
        const char* what;
        std::string line;
        char beforeTheLastRow;  // the character of the line just before the last row's text
    } cases[] = {
        {"words", words, ' '},
        {"one long word", std::string(300, 'x'), 'x'},
        {"a typed command", PROMPT + std::string("vsedit ") + std::string(150, 'q'), 'q'},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // More lines than the 20 message rows, so the screen is full before the long line comes
        // and that line has to push others out.
        for (int i = 0; i < 25; ++i) c->_customBlock_lgb_append("line " + std::to_string(i));
        c->_customBlock_lgb_append(k.line);
        frame();
        const double n = static_cast<double>(lines().size());
        EXPECT_EQ(c->_Row, 24) << "20 message rows";
        // If every line took one row, the first line shown would be n - 20. The wrapped line takes
        // at least two rows, so the start moves further down the list.
        EXPECT_GT(c->_start, n - 20) << "fewer lines than rows";
        // Needed for the index below: were the two sizes equal, size - size - 1 would wrap round
        // and read outside the string.
        ASSERT_LT(c->_m.size(), k.line.size());
        ASSERT_FALSE(c->_m.empty());
        EXPECT_TRUE(k.line.ends_with(c->_m)) << c->_m;
        EXPECT_EQ(k.line[k.line.size() - c->_m.size() - 1], k.beforeTheLastRow) << c->_m;
    }
}

TEST_F(Console, TheRowsShownAreTheLastRowsAndTheBoxTakesTheColourOfTheState) {
    startOn();
    boot();
    auto c = console();
    // Fifteen lines on top of the ten from the start-up make 25, so the first one shown is 25 - 20
    // = 5.
    for (int i = 0; i < 15; ++i) c->_customBlock_lgb_append("line " + std::to_string(i));
    frame();
    EXPECT_EQ(c->_start, 5) << "25 lines, 20 rows";
    EXPECT_EQ(c->_Row, 24) << "4 banner rows and 20 message rows";
    // With no message rows only the four banner rows are counted.
    c->_Rows = 0;
    frame();
    EXPECT_EQ(c->_Row, 4) << "no message row";
    const auto shot = screenshot();
    // The index is y * 480 + x, here the point x = 9, y = 5. The mask removes the alpha byte
    // before the colours are compared.
    EXPECT_EQ(shot[5 * 480 + 9] & 0xFFFFFFu, 0x263248u) << "inside the box, left of its text";
    OrvintEngine::userError("TEST", "a test fault");
    frame();
    const auto error = screenshot();
    EXPECT_EQ(error[4 * 480 + 8] & 0xFFFFFFu, 0x111E25u) << "the error view's outline";
    // The point x = 30, y = 20 lies inside the outline. In the normal state the inside is filled;
    // here it has to stay black.
    EXPECT_EQ(error[20 * 480 + 30] & 0xFFFFFFu, 0x000000u) << "an outline only, no fill";
}

// The game's road as a person types it (tests/data/input/console.txt, the --input form, pushed
// into SDL's queue before each frame's pump as the program pushes it): start-up, help, ls, cd map,
// play, errors, launch, the splash, the title, Enter on New Game, the loading scene and the Foyer
// with the player placed. In process here, on the engine's own frames; the program's run of the
// same file prints the kept transcript (ConsoleProgram below).
TEST_F(ConsoleOfTheGame, TheRoadFromTheConsoleReachesTheFoyerWithoutAnError) {
    // A fresh directory for the game's data, so that saves from an earlier run cannot change what
    // the title screen offers. It has to be set in the environment before startOn().
    const std::string saves = ::testing::TempDir() + "console-road-data";
    fs::remove_all(saves);
    fs::create_directories(saves);
    ::setenv("XDG_DATA_HOME", saves.c_str(), 1);
    auto script = platform::app::InputScript::load(std::string(ORVINT_TEST_DATA_DIR) + "/input/console.txt",
                                                   &com::quorbel::Key::keyFromName);
    testsupport::TraceRecorder trace;
    startOn();
    // Input is pushed by frame number, so the script depends on one pushUpTo() before each frame.
    // The count of 1600 matches the --frames value of the program's run below.
    for (int f = 0; f < 1600; ++f) {
        script.pushUpTo(f);
        frame();
    }
    ::unsetenv("XDG_DATA_HOME");
    // Joined into one text so that find() searches all lines and a failure prints the whole trace.
    std::string output;
    for (const auto& l : trace.lines) output += l + "\n";
    EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
    EXPECT_NE(output.find("Playing blip-2..."), std::string::npos) << output;
    EXPECT_NE(output.find("Exit Load Meta Scene"), std::string::npos) << output;
    EXPECT_EQ(engine->scene->ID, 30);
}

TEST(ConsoleProgram, TheRoadFromTheConsoleToTheFoyerPrintsTheTranscript) {
    const std::string saves = ::testing::TempDir() + "console-road-run";
    fs::remove_all(saves);
    fs::create_directories(saves);
    std::string output;
    // The fixed seed and frame count make the output repeatable enough to compare with a kept
    // transcript; the memory figures still vary and are masked first. The dummy audio driver
    // removes the need for a sound device.
    const int status = e2e::run({e2e::ORVINT, "--headless", "--data-dir", ORVINT_GAME_DIR, "--seed", "1", "--input",
                                 std::string(ORVINT_TEST_DATA_DIR) + "/input/console.txt", "--frames", "1600"},
                                output, {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + saves});
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
    testsupport::expectTranscript(testsupport::maskMemoryFigures(output),
                                  std::string(ORVINT_TEST_DATA_DIR) + "/flow-console-transcript.txt");
}

TEST(ConsoleProgram, ExitTypedAtTheConsoleEndsTheProgramWithStatusZero) {
    std::string output;
    // The 6000 frames are an upper limit to stop a run in which the exit does not work. The last
    // check makes sure that the run did not end by reaching it, since that could also give status
    // 0.
    const int status =
        e2e::run({e2e::ORVINT, "--headless", "--data-dir", CONSOLE_GAME, "--input",
                  std::string(ORVINT_TEST_DATA_DIR) + "/input/console-exit.txt", "--frames", "6000"},
                 output, {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Goodbye!"), std::string::npos) << output;
    EXPECT_EQ(output.find("event loop ended after 6000 frames"), std::string::npos) << "exit ended the run: " << output;
}

TEST(ConsoleTranscript, MaskingKeepsTheConsolesMemoryWordsAndHidesTheirFigures) {
    // The figure goes whether it is positive or -1, and also behind a file and line prefix whose
    // own number stays. The library line shows that numbers elsewhere are left alone, so the
    // transcript still checks them.
    const std::pair<const char*, const char*> cases[] = {
        {"RAM Used is 12\n", "RAM Used is <n>\n"},
        {"Design_202_202_LoadGameBehavior.cpp:190: RAM Used is -1\n",
         "Design_202_202_LoadGameBehavior.cpp:190: RAM Used is <n>\n"},
        {"Total of RAM MB by LoadComplete: 345\n", "Total of RAM MB by LoadComplete: <n>\n"},
        {"RAM Usage Megabytes: 7\n", "RAM Usage Megabytes: <n>\n"},
        {"Reading library 1 of 3: base.xml\n", "Reading library 1 of 3: base.xml\n"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(testsupport::maskMemoryFigures(in), out) << in;
}

TEST_F(Console, AWarmConsoleFrameAllocatesNothing) {
    startOn();
    boot();
    const auto c = console();
    // More lines than fit on the screen, followed by one that has to be wrapped inside a word, so
    // the draws measured below include both the scrolling and the breaking of lines.
    for (int i = 0; i < 25; ++i) c->_customBlock_lgb_append("  line " + std::to_string(i) + " of the console's list");
    c->_customBlock_lgb_append(std::string(60, 'w') + " " + std::string(90, 'x') + " and a wrapped end");
    // These draws may allocate, for example to let buffers grow to their size. The counter is made
    // after them so that it sees only the steady state.
    for (int i = 0; i < 10; ++i) engine->draw();
    orvint::test::AllocCounter counter;
    // Calls draw() alone instead of frame(), so allocations made by event handling or updates are
    // not counted.
    for (int i = 0; i < 20; ++i) engine->draw();
    EXPECT_EQ(counter.count(), 0) << "allocations in 20 warm draws of the console";
}

}  // namespace
