// `gamedata dump`: a built game directory read back through the record views gives the
// normalised sources again, and building those gives the same game directory byte for byte.
// A missing or damaged game directory is an error naming the file.
#include "Build.h"
#include "ContentFixture.h"
#include "Dump.h"
#include "SourceWriter.h"

#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "mbs/io/MbsJson.h"
#include "mbs/io/MbsReader.h"
#include "mbs/io/MbsWriter.h"
#include "../support/TreePaths.h"

#include <sys/stat.h>

#include <functional>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace contenttest;

namespace {

// The sources a dump gives on stdout, split at the "# file: " lines.
std::map<std::string, std::string> splitDump(const std::string& text) {
    // Text before the first mark belongs to no file and is dropped. A mark opens its file's entry
    // at once, so a file without lines still appears, with empty text. For example, "# file:
    // game.toml" and two lines after it give the key game.toml with those two lines.
    std::map<std::string, std::string> files;
    const std::string mark = "# file: ";
    std::string* current = nullptr;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(mark, 0) == 0) {
            // The pointer stays good while later files are added, because std::map does not move
            // its elements.
            current = &files[line.substr(mark.size())];
            continue;
        }
        // getline takes the newline off, so it is put back. A last line without one gains one too,
        // so the text equals the written file only when that file ends in a newline.
        if (current) *current += line + "\n";
    }
    return files;
}

// One content folder to take through the round trip; the name becomes the last part of the test's
// name.
struct Source {
    const char* name;
    std::string dir;
};

// GoogleTest finds this by the argument's type and prints the name for the parameter, where it
// would otherwise print the object's raw bytes.
void PrintTo(const Source& s, std::ostream* os) { *os << s.name; }

class DumpRoundTrip : public ::testing::TestWithParam<Source> {};

}  // namespace

// Goes from sources to a first game, from that game to dumped sources, and from those to a second
// game. The steps check different things: the models show what was lost in reading back, the
// dumped text shows its form, and the two games show that nothing the build uses was lost.
TEST_P(DumpRoundTrip, BuildDumpBuildGivesIdenticalBytesAndTheNormalisedSources) {
    const std::string src = GetParam().dir;
    Scratch dir;
    fs::path first = dir / "first", dumped = dir / "sources", second = dir / "second";
    gamedata::build(src, first.string());

    // The model read back is the model the sources give: compare part by part so that a failure
    // names the kind of object.
    gamedata::Content original = gamedata::loadContent(src);
    // Read from the built game alone, without the sources, so whatever the build fails to keep
    // shows up as a difference below.
    gamedata::Content back = gamedata::readGame(first.string());
    EXPECT_EQ(original.config, back.config);
    EXPECT_EQ(original.preload, back.preload);
    EXPECT_EQ(original.game, back.game);
    EXPECT_EQ(original.behaviors, back.behaviors);
    EXPECT_EQ(original.sprites, back.sprites);
    EXPECT_EQ(original.actorTypes, back.actorTypes);
    EXPECT_EQ(original.tilesets, back.tilesets);
    EXPECT_EQ(original.backgrounds, back.backgrounds);
    EXPECT_EQ(original.fonts, back.fonts);
    EXPECT_EQ(original.defaultFont, back.defaultFont);
    EXPECT_EQ(original.sounds, back.sounds);
    EXPECT_EQ(original.files, back.files);
    EXPECT_EQ(original.iso, back.iso);
    EXPECT_EQ(original.ui, back.ui);
    // Stops the test here on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ(original.scenes.size(), back.scenes.size());
    for (size_t k = 0; k < original.scenes.size(); ++k) EXPECT_EQ(original.scenes[k], back.scenes[k]) << k;

    // With a folder given, the dump must leave the stream empty; the sources go to the folder
    // alone.
    std::ostringstream ignored;
    gamedata::dump(first.string(), dumped.string(), ignored);
    EXPECT_TRUE(ignored.str().empty());
    // The dump is the sources in normal form: ids the build assigned written out, defaults left
    // out, references by name.
    EXPECT_EQ(snapshot(dumped), gamedata::writeSources(original));

    // The snapshots are maps of path to bytes, so a file that is missing or extra in either game
    // fails the check just as a changed byte does.
    gamedata::build(dumped.string(), second.string());
    EXPECT_EQ(snapshot(first), snapshot(second));
}

// A new test game joins the round trip with one more row. Its name must be unique here and made of
// letters and digits, because GoogleTest builds the test's name from it.
INSTANTIATE_TEST_SUITE_P(Sources, DumpRoundTrip,
                         ::testing::Values(Source{"Fixture", fixtureDir()},
                                           Source{"GameContent", std::string(ORVINT_SOURCE_DIR) + "/content"},
                                           Source{"ScenesTestGame", std::string(ORVINT_TEST_DATA_DIR) + "/content/scenes"},
                                           Source{"MapsTestGame", std::string(ORVINT_TEST_DATA_DIR) + "/content/maps"},
                                           Source{"RenderTestGame", std::string(ORVINT_TEST_DATA_DIR) + "/content/render"},
                                           Source{"NavigationTestGame", std::string(ORVINT_TEST_DATA_DIR) + "/content/navigation"},
                                           Source{"CharactersTestGame", std::string(ORVINT_TEST_DATA_DIR) + "/content/characters"},
                                           Source{"SoundTestGame", std::string(ORVINT_TEST_DATA_DIR) + "/content/sound"},
                                           Source{"ToolkitTestGame", std::string(ORVINT_TEST_DATA_DIR) + "/content/toolkit"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs the real tool both ways on one game and expects the same files: the printed text, split at
// its marks, must equal the written folder in paths and contents.
TEST(Dump, TheToolPrintsEveryFileToStdoutOrWritesAFolder) {
    Scratch dir;
    gamedata::build(fixtureDir(), (dir / "game").string());
    RunResult printed = runTool("dump " + (dir / "game").string());
    ASSERT_EQ(printed.status, 0) << printed.output;
    RunResult written = runTool("dump " + (dir / "game").string() + " " + (dir / "out").string());
    ASSERT_EQ(written.status, 0) << written.output;
    // runTool joins stderr to stdout, so this also fails on a warning.
    EXPECT_EQ(written.output, "");
    EXPECT_EQ(splitDump(printed.output), snapshot(dir / "out"));
}

TEST(Dump, NeverWritesIntoAFolderThatHoldsFiles) {
    Scratch dir;
    gamedata::build(fixtureDir(), (dir / "game").string());
    // The file bears the name of one of the sources, so a dump that went ahead would overwrite it
    // and the last check would see the change.
    writeFile(dir / "mine/game.toml", "# my own work\n");
    RunResult r = runTool("dump " + (dir / "game").string() + " " + (dir / "mine").string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("mine: not an empty folder"), std::string::npos) << r.output;
    EXPECT_EQ(readFile(dir / "mine/game.toml"), "# my own work\n");
}

namespace {

// A scene list whose one scene names the given source file.
std::string sceneListNaming(const std::string& file, const std::string& name = "Start") {
    using namespace com::quorbel::io::mbs;
    ::mbs::io::MbsWriter w(Typedefs::get());
    // Builds a real record file with the project's own writer, so a case that uses it is refused
    // for the text it passes in and not for a broken format.
    auto list = w.createList<MbsSceneHeader>(1);
    MbsSceneHeader* e = list->getNextObject();
    e->setId(1);
    e->setName(name);
    // The dump takes the path of the scene's source file from the description, so this field
    // carries the path under test.
    e->setDescription(file);
    e->setFormat("");
    list->setAddress(list->getAddress());
    w.setRoot(*list);
    auto bytes = w.getBytes();
    return std::string(bytes.begin(), bytes.end());
}

// One way to spoil a built game and the error it must give. The test puts the game directory's
// path and a slash before the message, so a message starts with the file's path inside the game.
struct Damage {
    const char* name;
    std::function<void(const fs::path& game)> apply;
    std::string message;   // what the error says, after the game directory's path
};

// Prints the case by name, as for Source above; a std::function has no readable form.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// One build for every case; each case damages its own copy.
class DamagedGame : public ::testing::TestWithParam<Damage> {
protected:
    // GoogleTest calls this once before the suite's first case. The cases share the result, so
    // they must leave it unchanged and work on copies.
    static void SetUpTestSuite() {
        built_ = new Scratch;
        gamedata::build(fixtureDir(), (*built_ / "game").string());
    }
    // Deleting the Scratch also removes its folder from the disk.
    static void TearDownTestSuite() { delete built_; }
    static Scratch* built_;
};

Scratch* DamagedGame::built_ = nullptr;

// Gives the first `keep` bytes, or the whole file when it is shorter.
std::string cut(const fs::path& p, size_t keep) { return readFile(p).substr(0, keep); }

using Json = ::mbs::io::MbsJson::Json;

// Rewrites a record file through its JSON form.
void editRecords(const fs::path& p, const std::function<void(Json&)>& edit) {
    // Decodes the records to JSON, lets the caller change them and encodes them again. The result
    // is a well-formed record file that holds just the caller's change, so the dump gets past the
    // file format and meets the damaged value itself.
    std::string bytes = readFile(p);
    ::mbs::io::MbsReader reader(com::quorbel::io::mbs::Typedefs::get(), false, true);
    reader.readData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    Json j = ::mbs::io::MbsJson::dump(reader);
    edit(j);
    auto out = ::mbs::io::MbsJson::build(j, com::quorbel::io::mbs::Typedefs::get());
    writeFile(p, std::string(out.begin(), out.end()));
}

// Changes the recipe kept in the description of the first resource record of `type` (with the
// given name, when one is given).
std::function<void(const fs::path&)> editRecipe(const std::string& type, const std::string& name,
                                                const std::function<void(Json&)>& edit) {
    // Copies the type, the name and the edit, because the function runs later, in the test body,
    // when the arguments it was made from are gone. The inner function may use references, since
    // it runs before editRecords returns.
    return [=](const fs::path& g) {
        editRecords(g / "assets/data/resources.mbs", [&](Json& j) {
            for (auto& r : j["root"]["items"])
                if (r["$type"] == type && (name.empty() || r["name"] == name)) {
                    // The recipe is JSON text kept inside a string field, so it needs a parse of
                    // its own and has to be turned back into text afterwards.
                    Json recipe = Json::parse(r["description"].get<std::string>());
                    edit(recipe);
                    // An edit may replace the whole recipe by a string, which is then stored as it
                    // stands. SpriteRecipeNotJson relies on this: its cut-off text arrives as
                    // broken JSON, while dump() would quote it into a valid JSON string.
                    r["description"] = recipe.is_string() ? recipe.get<std::string>() : recipe.dump();
                    return;
                }
            // Reached when no record matches, for instance after a resource of the fixture is
            // renamed. It says so directly, where the checks on the tool's output would only show
            // a missing error.
            FAIL() << "no " << type << " record";
        });
    };
}

}  // namespace

// Damages a fresh copy of the built game, dumps it with the tool and expects a reported error that
// names the file, with no output folder left behind.
TEST_P(DamagedGame, IsAnErrorNamingTheFile) {
    Scratch dir;
    fs::path game = dir / "game";
    copyTree(*built_ / "game", game);
    GetParam().apply(game);
    RunResult r = runTool("dump " + game.string() + " " + (dir / "out").string());
    // Exactly 1 is the tool's reported error. A crash ends with another status, so it does not
    // pass for one.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("gamedata: " + game.string() + "/" + GetParam().message), std::string::npos) << r.output;
    // The folder must not even be created, so the damage has to be found before the first file is
    // written.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

// The ids and names in the messages, such as 10 "Hero", are the fixture's and must follow it when
// it changes. A message may stop early, as for NotARecordFile, since it is only searched for in
// the output. The wide integer 4294967536 is 2^32 + 240: cut to 32 bits it would become 240, the
// fixture's own stage width, and pass unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedGame,
    ::testing::Values(
        Damage{"MissingSceneFile", [](const fs::path& g) { fs::remove(g / "assets/data/scene-1.mbs"); },
               "assets/data/scene-1.mbs: missing"},
        Damage{"MissingConfig", [](const fs::path& g) { fs::remove(g / "config/game-config.json"); },
               "config/game-config.json: missing"},
        Damage{"ConfigNotJson", [](const fs::path& g) { writeFile(g / "config/game-config.json", "{\"fps\": "); },
               "config/game-config.json: not a JSON object"},
        Damage{"TruncatedResources",
               [](const fs::path& g) {
                   // Half of the file's actual size, so the cut falls inside the data however
                   // large the fixture becomes.
                   fs::path p = g / "assets/data/resources.mbs";
                   writeFile(p, cut(p, readFile(p).size() / 2));
               },
               "assets/data/resources.mbs: Can't read mbs."},
        Damage{"NotARecordFile", [](const fs::path& g) { writeFile(g / "assets/data/behaviors.mbs", "hello"); },
               "assets/data/behaviors.mbs: "},
        Damage{"RecordFileOfTheWrongKind",
               [](const fs::path& g) { fs::copy_file(g / "assets/data/game.mbs", g / "assets/data/scenes.mbs",
                                                     fs::copy_options::overwrite_existing); },
               "assets/data/scenes.mbs: the root is not a list of scene headers"},
        Damage{"TruncatedTileLayers",
               [](const fs::path& g) {
                   // Ten bytes leave the file present but too short for its layers, which tells an
                   // early end apart from a missing file.
                   fs::path p = g / "assets/data/scene-1.scn";
                   writeFile(p, cut(p, 10));
               },
               "assets/data/scene-1.scn: tile-layer file ends early"},
        Damage{"SceneFileOutsideTheFolder",
               [](const fs::path& g) { writeFile(g / "assets/data/scenes.mbs", sceneListNaming("../../escaped.toml")); },
               "assets/data/scenes.mbs: the scene file \"../../escaped.toml\" is not a fresh .toml path"},
        Damage{"SceneFileTakingAnotherSourcesPlace",
               [](const fs::path& g) { writeFile(g / "assets/data/scenes.mbs", sceneListNaming("game.toml")); },
               "assets/data/scenes.mbs: the scene file \"game.toml\""},
        Damage{"DefaultFontWithoutRecipe",
               [](const fs::path& g) { writeFile(g / "assets/graphics/default-font.fnt", "<font/>\n"); },
               "assets/graphics/default-font.fnt: has no recipe"},
        // A damaged recipe is not a resource without one: the dump stops rather than give defaults.
        Damage{"SpriteRecipeNotJson", editRecipe("MbsSprite", "Hero", [](Json& r) { r = "{\"gamedata\": \"spr"; }),
               "assets/data/resources.mbs: resource 10 \"Hero\": description: the description is not a sprite recipe"},
        Damage{"SpriteRecipeWithoutDrawing",
               editRecipe("MbsSprite", "Hero", [](Json& r) { r["animations"][0].erase("draw"); }),
               "assets/data/resources.mbs: resource 10 \"Hero\": description: the sprite recipe in the description is "
               "damaged"},
        Damage{"DrawingStepWithoutOp",
               editRecipe("MbsSprite", "Hero", [](Json& r) { r["animations"][0]["draw"][0] = Json::object(); }),
               "assets/data/resources.mbs: resource 10 \"Hero\": description: a drawing step has no \"op\""},
        Damage{"TilesetRecipeOfAnotherKind", editRecipe("MbsTileset", "", [](Json& r) { r["gamedata"] = "sound"; }),
               "assets/data/resources.mbs: resource 30 \"Ground\": description: the description is a \"sound\" recipe, not a "
               "tileset recipe"},
        Damage{"TilesetTilesNotAnObject", editRecipe("MbsTileset", "", [](Json& r) { r["tiles"] = Json::array(); }),
               "assets/data/resources.mbs: resource 30 \"Ground\": description: the tileset recipe's \"tiles\" is not an "
               "object"},
        Damage{"BackgroundFramesMissing",
               editRecipe("MbsBackground", "Waves", [](Json& r) { r["frames"].erase(r["frames"].size() - 1); }),
               "assets/data/resources.mbs: resource 1305 \"Waves\": description: the background recipe draws 1 frames; the "
               "record has 2"},
        Damage{"FontRecipeOfTheWrongType", editRecipe("MbsFont", "", [](Json& r) { r["scale"] = "big"; }),
               "assets/data/resources.mbs: resource 1304 \"Small\": description: the font recipe in the description is "
               "damaged"},
        Damage{"SynthNotATable", editRecipe("MbsMusic", "Beep", [](Json& r) { r["synth"] = 3; }),
               "assets/data/resources.mbs: resource 50 \"Beep\": description: the sound recipe's \"synth\" is not a table"},
        Damage{"DefaultFontRecipeDamaged",
               [](const fs::path& g) {
                   // The comment is recognised as a font recipe but holds nothing beyond its kind,
                   // so it counts as damaged. The <font/> case above has no such comment and is
                   // reported as having no recipe.
                   writeFile(g / "assets/graphics/default-font.fnt", "<!-- gamedata: {\"gamedata\": \"font\"} -->\n");
               },
               "assets/graphics/default-font.fnt: the font recipe in the description is damaged"},
        // Texts a TOML source cannot hold: a scene file named in two ways, a name of any record.
        Damage{"SceneFileNotUtf8",
               [](const fs::path& g) { writeFile(g / "assets/data/scenes.mbs", sceneListNaming("scenes/caf\xe9.toml")); },
               "assets/data/scenes.mbs: a text is not valid UTF-8"},
        Damage{"SceneFileWithAControlCharacter",
               [](const fs::path& g) { writeFile(g / "assets/data/scenes.mbs", sceneListNaming("scenes/a\nb.toml")); },
               "assets/data/scenes.mbs: the scene file name \"scenes/a\\x0ab.toml\" holds a control character or a backslash"},
        Damage{"NameNotUtf8",
               [](const fs::path& g) {
                   // The byte 0xff occurs nowhere in UTF-8. The path is a good one here, so the
                   // scene's name is the only thing to refuse.
                   writeFile(g / "assets/data/scenes.mbs", sceneListNaming("scenes/start.toml", "St\xffrt"));
               },
               "assets/data/scenes.mbs: a text is not valid UTF-8"},
        Damage{"ConfigNestedTooDeep",
               [](const fs::path& g) {
                   // The 30000 brackets are closed again, so the text is valid JSON and only its
                   // depth can be refused.
                   writeFile(g / "config/game-config.json",
                             "{\"buildConfig\": " + std::string(30000, '[') + std::string(30000, ']') + "}");
               },
               "config/game-config.json: values nested more than 64 deep"},
        Damage{"ConfigIntegerWiderThanTheSources",
               [](const fs::path& g) { writeFile(g / "config/game-config.json", "{\"stageWidth\": 4294967536}"); },
               "config/game-config.json: the integer 4294967536 is outside the 32-bit range"},
        // Reading a FIFO would wait for ever.
        Damage{"FifoInPlaceOfAFile",
               [](const fs::path& g) {
                   // The file has to go first, because mkfifo fails on a path that already exists.
                   fs::remove(g / "config/preloadPaths.txt");
                   ASSERT_EQ(mkfifo((g / "config/preloadPaths.txt").c_str(), 0600), 0);
               },
               "config/preloadPaths.txt: not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// Records that read cleanly but give sources the build would refuse: the dump names the game
// directory and the build's complaint, and prints or writes nothing.
TEST(Dump, SourcesTheBuildWouldRefuseAreADamagedGame) {
    // Changes one number in a built config and dumps the game both ways. The config remains valid
    // JSON with an integer of ordinary size, so only the build's own range check can refuse it.
    Scratch dir;
    gamedata::build(fixtureDir(), (dir / "game").string());
    std::string config = readFile(dir / "game/config/game-config.json");
    // 17 is the length of the text "stageWidth": 240 with its quotes. The fixture must keep that
    // width and spacing: when the text is not found, replace throws and the test fails.
    config.replace(config.find("\"stageWidth\": 240"), 17, "\"stageWidth\": -480");
    writeFile(dir / "game/config/game-config.json", config);
    for (bool toFolder : {false, true}) {
        SCOPED_TRACE(toFolder ? "to a folder" : "to stdout");
        RunResult r = runTool("dump " + (dir / "game").string() + (toFolder ? " " + (dir / "out").string() : ""));
        EXPECT_EQ(r.status, 1) << r.output;
        // Position 0 means that the complaint comes first, with no source text or other message
        // printed ahead of it.
        EXPECT_EQ(r.output.rfind("gamedata: " + (dir / "game").string() + ": damaged: its sources would not build "
                                 "(config.toml:",
                                 0),
                  0u)
            << r.output;
        EXPECT_NE(r.output.find("engine.stageWidth: -480 is outside 1..16384"), std::string::npos) << r.output;
        // Not even one file's mark may appear, so the sources must be checked before any of them
        // is printed.
        EXPECT_EQ(r.output.find("# file:"), std::string::npos);
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

// A path that does not exist is reported as a whole, not as the first file missing from it.
TEST(Dump, AMissingGameDirectoryIsAnError) {
    Scratch dir;
    RunResult r = runTool("dump " + (dir / "nothing").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find((dir / "nothing").string() + ": not a game directory"), std::string::npos) << r.output;
}
