// The title scene of the game itself (build/game), run in process on a stepped clock: its letters
// burst into debris from left to right, the arrows move the menu's highlight, a Continue without
// a saved game is refused with a shake, and Enter on "New Game" saves and leaves for the loading
// scene. The screen before the first burst is compared with a golden picture. The splash leads to
// the title by itself; the menu opens the manual, whose pages turn both ways round and whose
// Escape returns, and the about screen, which waits for a key. The error screen shows the first
// code and leaves for the console through its press-to-start, and so does the win screen, on Enter
// only. A click chooses the button under the pointer; a press dragged off before the release
// chooses nothing. Quit leaves the music behind.
#include "../support/InProcessGame.h"
#include "../support/TempDir.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/SoundChannel.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "isometric/core/OrvintIsometric.h"
#include "platform/storage/SharedObject.h"
#include "scripts/flow/Design_438_438_TitleScreenBehavior.h"
#include "../support/TreePaths.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using com::quorbel::behavior::Script;

class TitleGame : public testsupport::InProcessGame {
protected:
    TitleGame() : InProcessGame(ORVINT_GAME_DIR, std::string(ORVINT_TEST_DATA_DIR) + "/flow") {
        platform::storage::SharedObject::setDirectory(saves.path);
        platform::storage::SharedObject::resetStatics();
    }
    ~TitleGame() override {
        platform::storage::SharedObject::resetStatics();
        platform::storage::SharedObject::setDirectory({});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A key pressed for two frames.
    void tap(SDL_Keycode sym, SDL_Scancode code) {
        testsupport::pushKey(true, sym, code);
        frames(2);
        testsupport::pushKey(false, sym, code);
        frames(2);
    }
    static int alive(int typeId) {
        int n = 0;
        if (auto list = Script::getActorsOfType(Script::getActorType(typeId)))
            for (const auto& a : list->items) n += a && a->isAlive();
        return n;
    }
    static int aliveByName(const std::string& name) {
        auto type = Script::getActorTypeByName(name);
        return type ? alive(type->ID) : -1;
    }
    // The rows between the last button and the footer, where the title's note line goes.
    static std::vector<std::uint32_t> noteRows(const std::vector<std::uint32_t>& shot) {
        return {shot.begin() + 388 * 480, shot.begin() + 418 * 480};
    }
    int switchesTo(int scene) const { return trace.count("Switching to scene " + std::to_string(scene)); }

    testsupport::TempDir saves{"orvint-title-game"};
    testsupport::TraceRecorder trace;
};

TEST_F(TitleGame, LettersBurstLeftToRightAndTheMenuStartsANewGame) {
    root->scene = 15;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 15));
    frames(30);
    // Before the first burst: the word, the menu with its master highlighted (golden
    // tests/data/flow/title.png; ORVINT_WRITE_GOLDENS=1 writes it).
    compareWithGolden(screenshot(), "title.png", "flow");
    EXPECT_EQ(aliveByName("Title O"), 1);
    EXPECT_EQ(alive(1004), 0);
    // "O" at x 148 bursts after 1.48 s, "T" at 298 after 2.98 s.
    frames(72);
    EXPECT_EQ(aliveByName("Title O"), 0);
    EXPECT_EQ(aliveByName("Title T"), 1);
    EXPECT_EQ(alive(1004), 12);
    frames(100);
    EXPECT_EQ(aliveByName("Title T"), 0);
    EXPECT_EQ(alive(1004), 72) << "twelve for each of the six letters";

    tap(SDLK_DOWN, SDL_SCANCODE_DOWN);  // "Continue"
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_TRUE(engine->isShaking) << "no game was saved";
    EXPECT_EQ(switchesTo(30), 0);
    tap(SDLK_UP, SDL_SCANCODE_UP);  // "New Game"
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(switchesTo(30), 1);
    EXPECT_EQ(Script::getGameAttribute("Load Bit"), platform::core::Dynamic(true));
    EXPECT_TRUE(Script::checkData("mySave", "Game Exists"));
}

TEST_F(TitleGame, TheSplashLeadsToTheTitleWhoseMenuOpensTheManualAndTheAboutScreen) {
    root->scene = 16;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 16));
    frames(265);
    EXPECT_EQ(engine->scene->ID, 16) << "the splash waits 4.5 s";
    frames(15);
    ASSERT_EQ(engine->scene->ID, 15);
    tap(SDLK_DOWN, SDL_SCANCODE_DOWN);
    tap(SDLK_DOWN, SDL_SCANCODE_DOWN);  // "Instructions"
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(10);
    ASSERT_EQ(engine->scene->ID, 29);
    auto page = [] { return Script::getValueForScene("Manual Pages Behavior", "Page").numberOrZero(); };
    EXPECT_EQ(page(), 0);
    tap(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    EXPECT_EQ(page(), 1);
    tap(SDLK_LEFT, SDL_SCANCODE_LEFT);
    tap(SDLK_LEFT, SDL_SCANCODE_LEFT);
    EXPECT_EQ(page(), 2) << "round to the last page";
    tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    frames(20);
    ASSERT_EQ(engine->scene->ID, 15);
    tap(SDLK_DOWN, SDL_SCANCODE_DOWN);
    tap(SDLK_DOWN, SDL_SCANCODE_DOWN);
    tap(SDLK_DOWN, SDL_SCANCODE_DOWN);  // "About"
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(10);
    ASSERT_EQ(engine->scene->ID, 32);
    frames(300);
    EXPECT_EQ(engine->scene->ID, 32) << "the about screen waits for a key";
    tap(SDLK_SPACE, SDL_SCANCODE_SPACE);
    frames(10);
    EXPECT_EQ(engine->scene->ID, 15);
}

TEST_F(TitleGame, TheErrorScreenNamesTheFirstCodeAndEnterReturnsToTheConsole) {
    OrvintIsometric::orvintError("FD06", "a test report");
    OrvintIsometric::orvintError("JB00", "a second one");
    root->scene = 33;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 33));
    frames(3);
    EXPECT_EQ(Script::getValueForScene("Error Screen", "m"), platform::core::Dynamic("FD06"));
    frames(60);
    EXPECT_EQ(engine->scene->ID, 33) << "it waits";
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    // The pattern's three frames of 330 ms, then the console.
    frames(40);
    EXPECT_EQ(Script::getValueForScene("Press Start", "F").numberOrZero(), 2);
    frames(50);
    EXPECT_EQ(switchesTo(6), 1);
}

// The win screen's own behaviour takes no key; the scene's press-to-start is its way out. It waits
// for Enter (escape, space and the game's keys do nothing), then the pattern, then the console.
TEST_F(TitleGame, TheWinScreenWaitsForEnterAndThenReturnsToTheConsole) {
    root->scene = 11;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 11));
    frames(3);
    ASSERT_TRUE(engine->behaviors && engine->behaviors->cache.count("Win Screen Behavior")) << "the score's lines";
    for (const auto& [sym, code] : {std::pair{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE}, {SDLK_SPACE, SDL_SCANCODE_SPACE},
                                    {SDLK_i, SDL_SCANCODE_I}, {SDLK_p, SDL_SCANCODE_P}}) {
        tap(sym, code);
    }
    frames(120);
    EXPECT_EQ(engine->scene->ID, 11) << "it waits";
    EXPECT_EQ(Script::getValueForScene("Press Start", "F").numberOrZero(), 0);
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(90);
    EXPECT_EQ(switchesTo(6), 1);
}

TEST_F(TitleGame, AClickChoosesTheButtonUnderThePointerAndAPressDraggedOffChoosesNothing) {
    root->scene = 15;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 15));
    frames(5);
    // "About" (position 3) spans y 296..320; pressed there, let go over "Quit" below it.
    testsupport::pushMouseMove(240, 308);
    frames(2);
    testsupport::pushButton(true, 240, 308);
    frames(2);
    testsupport::pushMouseMove(240, 340);
    frames(2);
    testsupport::pushButton(false, 240, 340);
    frames(5);
    EXPECT_EQ(switchesTo(32), 0);
    EXPECT_EQ(switchesTo(6), 0);
    // "Instructions" (position 2) spans y 264..288: pressed and let go there.
    testsupport::pushMouseMove(240, 276);
    frames(2);
    testsupport::pushButton(true, 240, 276);
    frames(2);
    testsupport::pushButton(false, 240, 276);
    frames(5);
    EXPECT_EQ(switchesTo(29), 1);
}

// Quit leaves the game for the boot console: the title's looping track must not go on playing
// there (the console has no jukebox to stop it, and a later launch starts the title's anew).
TEST_F(TitleGame, QuitLeavesTheTitlesMusicBehind) {
    root->scene = 15;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 15));
    frames(5);
    auto& music = *engine->channels->items[31];
    ASSERT_TRUE(music.currentSound) << "the title's track plays on the music channel";
    ASSERT_GT(music.volume, 0);
    for (int i = 0; i < 4; ++i) tap(SDLK_DOWN, SDL_SCANCODE_DOWN);  // "Quit"
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(20);
    ASSERT_EQ(engine->scene->ID, 6);
    EXPECT_TRUE(!music.currentSound || music.volume == 0) << "volume " << music.volume;
    frames(100);
    EXPECT_TRUE(!music.currentSound || music.volume == 0) << "volume " << music.volume;
}

// Continue with a save file that cannot be read (cut short, or of another store version) is
// refused with the shake as with none, and a line under the menu says why for three seconds; the
// file is left on the disk as it was. With no file at all the shake is the whole answer.
struct SaveFileCase {
    const char* name;
    const char* file;  // null: no save file
    bool note;
};
inline void PrintTo(const SaveFileCase& c, std::ostream* os) { *os << c.name; }

class TitleSaveFile : public TitleGame, public ::testing::WithParamInterface<SaveFileCase> {};

TEST_P(TitleSaveFile, ContinueWithAnUnreadableSaveFileSaysSoAndLeavesTheFile) {
    const auto& c = GetParam();
    const auto path = saves.path / "mySave.save";
    if (c.file) std::ofstream(path, std::ios::binary) << c.file;
    root->scene = 15;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 15));
    frames(30);
    const auto before = noteRows(screenshot());
    tap(SDLK_DOWN, SDL_SCANCODE_DOWN);  // "Continue"
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_TRUE(engine->isShaking);
    EXPECT_EQ(switchesTo(30), 0);
    // The shake over, before the first letter bursts: nothing else moves under the menu.
    frames(35);
    ASSERT_FALSE(engine->isShaking);
    EXPECT_EQ(noteRows(screenshot()) != before, c.note) << "the line under the menu";
    auto it = engine->behaviors->cache.find("Title Screen Behavior");
    ASSERT_NE(it, engine->behaviors->cache.end());
    auto title = std::dynamic_pointer_cast<scripts::Design_438_438_TitleScreenBehavior>(it->second->script);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->note(), c.note ? scripts::Design_438_438_TitleScreenBehavior::UNREADABLE_NOTE : "");
    frames(200);
    EXPECT_EQ(title->note(), "") << "gone after three seconds";
    if (c.file) {
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.file) << "the file as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, TitleSaveFile,
    ::testing::Values(
        SaveFileCase{"CutShort", "ORVINT-STORE 1 ab13415a 955\n{\"name\":\"mySave\",\"entries\":{\"Game Exists\":tr", true},
        SaveFileCase{"AnotherVersion", "ORVINT-STORE 9 00000000 2\n{}", true}, SaveFileCase{"None", nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The manual's first page tells the player's keys: each line it gives a key must be the key the
// game's controls bind to that act (it once said Space opens, takes and strikes; Space jumps).
TEST(ManualPage, HowToPlayNamesTheKeysTheControlsBind) {
    const auto read = [](const std::string& file) {
        std::ifstream in(std::string(ORVINT_SOURCE_DIR) + "/content/" + file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string files = read("files.toml"), config = read("config.toml");
    const auto at = files.find("assets/data/manual/page-0.png");
    ASSERT_NE(at, std::string::npos);
    const std::string page = files.substr(at, files.find("[[file]]", at) - at);
    const struct {
        const char *says, *binding;
    } keys[] = {
        {"Space jumps", "action1 = [\"SPACE\"]"},
        {"Enter opens, takes and uses", "enter = [\"ENTER\"]"},
        {"X strikes with the sword", "action2 = [\"X\"]"},
    };
    for (const auto& k : keys) {
        EXPECT_NE(page.find(k.says), std::string::npos) << k.says;
        EXPECT_NE(config.find(k.binding), std::string::npos) << k.binding;
    }
}

// The manual's lamp lines against the game: she starts with the lamp equipped, it lights itself in
// a dark room, and no object of the game refills it (the pages once told her to find the lamp she
// holds and to refill it where she finds oil).
TEST(ManualPage, TheLampLinesClaimNothingTheGameLacks) {
    const auto read = [](const std::string& file) {
        std::ifstream in(std::string(ORVINT_SOURCE_DIR) + "/content/" + file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string files = read("files.toml"), game = read("iso/game.toml");
    std::string pages;
    for (auto at = files.find("assets/data/manual/page-"); at != std::string::npos;
         at = files.find("assets/data/manual/page-", at + 1)) {
        pages += files.substr(at, files.find("[[file]]", at) - at);
    }
    ASSERT_FALSE(pages.empty());
    ASSERT_NE(game.find("text = \"Lamp,"), std::string::npos) << "the start inventory holds the lamp";
    EXPECT_EQ(pages.find("Find the lamp"), std::string::npos) << "she holds it from the start";
    std::string assets;
    for (const char* f : {"iso/actors.toml", "iso/extra.toml", "iso/editor.toml"}) assets += read(f);
    if (assets.find("name = \"Oil\"") == std::string::npos) {
        EXPECT_EQ(pages.find(" oil"), std::string::npos) << "no object of the game is oil";
    }
}

// Nor may the pages offer the items no chest of the game holds: the bow, its arrows and the
// shield (the first page once said "C shoots the bow"; C only answers "You don't have a bow!").
TEST(ManualPage, ThePagesOfferNoItemTheChestsLack) {
    const std::filesystem::path content = std::string(ORVINT_SOURCE_DIR) + "/content";
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string files = read(content / "files.toml");
    // The words the pages draw, lower case.
    std::set<std::string> words;
    for (auto at = files.find("assets/data/manual/page-"); at != std::string::npos;
         at = files.find("assets/data/manual/page-", at + 1)) {
        const std::string page = files.substr(at, files.find("[[file]]", at) - at);
        for (auto t = page.find("text = \""); t != std::string::npos; t = page.find("text = \"", t + 1)) {
            std::string word;
            for (auto c = page.begin() + static_cast<std::ptrdiff_t>(t + 8); c != page.end() && *c != '"'; ++c) {
                if (std::isalpha(static_cast<unsigned char>(*c))) {
                    word += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
                } else if (!word.empty()) {
                    words.insert(word);
                    word.clear();
                }
            }
            if (!word.empty()) words.insert(word);
        }
    }
    ASSERT_TRUE(words.count("sword")) << "the pages were read";
    std::string chests;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content)) {
        if (entry.path().extension() == ".toml") chests += read(entry.path());
    }
    // The letter a chest's "GetItem" gives for the item, and the words that offer it ("arrows"
    // also names the keys that turn the pages: the arrows are offered by shooting).
    const struct {
        const char* letter;
        std::vector<std::string> words;
    } items[] = {{"E", {"shield"}}, {"F", {"bow", "shoot", "shoots"}}, {"G", {"shoot", "shoots", "quiver"}}};
    for (const auto& i : items) {
        if (chests.find(std::string("\"GetItem\", \"Value 1\" = \"") + i.letter + "\"") != std::string::npos) continue;
        for (const auto& w : i.words) EXPECT_FALSE(words.count(w)) << "no chest holds the " << w;
    }
}

}  // namespace
