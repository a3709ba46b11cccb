// Bad sources: each kind of fault gives a message naming the file, the line and the key, the tool
// exits non-zero, and the previous game directory stays exactly as it was.
#include "Build.h"
#include "ContentFixture.h"
#include "Fields.h"

#include <sys/stat.h>

#include <vector>

#include <gtest/gtest.h>

using namespace contenttest;

namespace {

// One edit of one fixture file and the refusal it must cause. The members point at string
// literals, so a row can be copied freely into the test parameter. The name becomes part of the
// test's name, so it must be unique in the table and made of letters, digits and underscores, as
// GoogleTest requires.
struct BadSource {
    const char* name;
    const char* file;         // the fixture file that is changed
    // A text the fixture no longer holds stops the test at the edit, so a change to a fixture file
    // has to keep the texts searched for here, spacing included.
    const char* find;         // text replaced ("" appends `replace` to the file)
    const char* replace;
    const char* message;      // expected "file:line: key: message" (a prefix of it is enough)
};

// Keep one fault per row: loading ends with the first error thrown, so a second fault in the same
// row could hide the one meant. Adding or removing a line in a fixture file moves the expected
// numbers of the rows that report a place below it. Indexes in the keys start at 0, so
// animation[1] is the second animation. A message may stop early where the rest does not matter,
// as "game.toml:9: " does before the parser's own words.
const BadSource kCases[] = {
    {"UnknownTopLevelKey", "sprites.toml", "[[sprite]]", "colour = 3\n[[sprite]]", "sprites.toml:1: colour: unknown key"},
    {"UnknownNestedKey", "actortypes.toml", "mass = 2.5", "mass = 2.5\nmas = 3",
     "actortypes.toml:11: actortype[0].mas: unknown key"},
    {"WrongValueType", "tilesets.toml", "across = 2", "across = \"two\"",
     "tilesets.toml:4: tileset[0].across: expected an integer, found a string"},
    {"MissingSprite", "actortypes.toml", "sprite = \"Hero\"", "sprite = \"Ghost\"",
     "actortypes.toml:4: actortype[0].sprite: no sprite is named \"Ghost\""},
    {"SpriteIdNamingAnotherKind", "actortypes.toml", "sprite = 11", "sprite = 30",
     "actortypes.toml:25: actortype[1].sprite: resource 30 is a tileset, not a sprite"},
    {"DuplicateResourceId", "fonts.toml", "id = 1304", "id = 40",
     "fonts.toml:6: font[0].id: duplicate resource id 40 (also a background)"},
    {"DuplicateSceneId", "scenes.toml", "id = 2", "id = 1", "scenes.toml:6: scene[1].id: duplicate scene id 1"},
    {"DuplicateGroupId", "game.toml", "id = 5", "id = 4", "game.toml:5: group[1].id: duplicate group id 4"},
    {"BuiltInGroupId", "game.toml", "id = 5", "id = 3", "game.toml:5: group[1].id: duplicate group id 3"},
    {"AttributeOfWrongType", "actortypes.toml", "_Speed = 7", "_Speed = \"fast\"",
     "actortypes.toml:15: actortype[0].behavior[0].values._Speed: attribute of type \"int\" needs an integer"},
    {"UnknownAttribute", "actortypes.toml", "_Speed = 7", "_Sped = 7",
     "actortypes.toml:15: actortype[0].behavior[0].values._Sped: behaviour \"Walker\" has no attribute \"_Sped\""},
    {"SoundAttributeNamingAFont", "actortypes.toml", "_Sound = \"Beep\"", "_Sound = \"Small\"",
     "actortypes.toml:20: actortype[0].behavior[1].values._Sound: no sound is named \"Small\""},
    {"UnknownAttributeType", "behaviors.toml", "type = \"sound\"", "type = \"noise\"",
     "behaviors.toml:13: behavior[0].attribute[1].type: unknown attribute type \"noise\""},
    {"MissingBehaviour", "scenes/start.toml", "eventSheet = \"Events 1\"", "eventSheet = \"Events 2\"",
     "scenes/start.toml:5: eventSheet: no behaviour is named \"Events 2\""},
    {"GridRowTooShort", "scenes/start.toml", "\"0 0 0 3\"", "\"0 0 0\"",
     "scenes/start.toml:25: layer[2].grid[2]: the row has 3 cells; the scene has 4 columns"},
    {"GridTileMissing", "scenes/start.toml", "\"0 0 0 3\"", "\"0 0 0 9\"",
     "scenes/start.toml:25: layer[2].grid[2]: cell \"9\": tileset \"Ground\" has no tile 9"},
    {"ActorOnMissingLayer", "scenes/start.toml", "layer = \"Ground\"", "layer = \"Sky\"",
     "scenes/start.toml:46: actor[0].layer: the scene has no layer named \"Sky\""},
    {"JointToMissingActor", "scenes/start.toml", "actor2 = 7", "actor2 = 99",
     "scenes/start.toml:83: joint[0].actor2: no actor of the scene has the id 99"},
    {"UnknownDrawingStep", "backgrounds.toml", "op = \"fill\"\ncolor = \"#80a0ff\"", "op = \"spray\"",
     "backgrounds.toml:8: background[0].draw[0]: unknown drawing step \"spray\""},
    {"BadColour", "backgrounds.toml", "color = \"#80a0ff\"", "color = \"blue\"",
     "backgrounds.toml:8: background[0].draw[0].color: expected a colour"},
    {"BadSynth", "sounds.toml", "wave = \"square\"", "wave = \"organ\"",
     "sounds.toml:1: sound[0].synth.wave: the wave is"},
    {"UnknownKeyName", "config.toml", "up = [\"UP\"]", "up = [\"UPP\"]",
     "config.toml:12: engine.keys.up: unknown key name \"UPP\""},
    {"UnknownConfigMember", "config.toml", "gameScale = 2.0", "gameScale = 2.0\nzoom = 2",
     "config.toml:6: engine.zoom: unknown key"},
    {"FirstSceneMissing", "config.toml", "initSceneID = 1", "initSceneID = 99",
     "config.toml:8: engine.initSceneID: no scene has the id 99"},
    {"SyntaxError", "game.toml", "[[pair]]", "[[pair]", "game.toml:9: "},
    {"TooFewFlags", "game.toml", "0, 0, 0, 1]", "0, 0, 1]",
     "game.toml:39: autotile[0].flags: an autotile format has 256 flags entries"},
    {"UnknownAutotileRule", "game.toml", "across = 1\ndown = 1\n", "rule = \"blob\"\n",
     "game.toml:36: autotile[0].rule: the only rule is \"quarters\""},
    {"AutotileRuleWithCorners", "game.toml", "across = 1\ndown = 1\n", "rule = \"quarters\"\n",
     "game.toml:37: autotile[0].corners: a format with a rule derives its corners: leave it out"},
    {"AutotileRuleOnAnotherBlock", "game.toml", "",
     "\n[[autotile]]\nid = 8\nrule = \"quarters\"\nacross = 3\n",
     "game.toml:59: autotile[1].across: the quarters rule takes a block of 5 x 1 tiles"},
    // What the raw tile layers and the tile readers cannot hold.
    {"TileIdOver16Bits", "tilesets.toml", "id = 4\n", "id = 32768\n",
     "tilesets.toml:37: tileset[0].tile[3].id: a tile id is at most 32767"},
    {"TileBelowOnePixel", "tilesets.toml", "tileSize = [16, 16]", "tileSize = [0, 16]",
     "tilesets.toml:6: tileset[0].tileSize: a tile is at least 1 x 1 pixels"},
    // Settings, key names and enum words are checked against the engine's own tables.
    {"StageWidthNegative", "config.toml", "stageWidth = 240", "stageWidth = -480",
     "config.toml:3: engine.stageWidth: -480 is outside 1..16384; give the stage width in pixels"},
    {"StageWidthZeroInAFlagSection", "config.toml", "stageWidth = 256", "stageWidth = 0",
     "config.toml:17: engine.config-linux.stageWidth: 0 is outside 1..16384"},
    {"StageSizeMissing", "config.toml", "stageHeight = 216\n", "",
     "config.toml:2: engine.stageHeight: missing; the engine builds the screen from it: give the stage height in pixels"},
    {"GameScaleMissing", "config.toml", "gameScale = 2.0\n", "",
     "config.toml:2: engine.gameScale: missing; the engine builds the screen from it: give the window's scale"},
    {"WindowTooWide", "config.toml", "stageWidth = 240", "stageWidth = 9000",
     "config.toml:5: engine.gameScale: a window side of 18000 pixels (9000 x 2) is outside 1..16384"},
    {"GameScaleZero", "config.toml", "gameScale = 2.0", "gameScale = 0.0",
     "config.toml:5: engine.gameScale: 0 is outside the range above 0; give the window's scale of the stage"},
    {"GameScaleInfinite", "config.toml", "gameScale = 2.0", "gameScale = inf",
     "config.toml:5: engine.gameScale: expected a finite number"},
    {"PortAsText", "config.toml", "toolsetInterfacePort = -1", "toolsetInterfacePort = \"4000\"",
     "config.toml:9: engine.toolsetInterfacePort: expected an integer, found a string"},
    {"PortOutOfRange", "config.toml", "toolsetInterfacePort = -1", "toolsetInterfacePort = 70000",
     "config.toml:9: engine.toolsetInterfacePort: 70000 is outside -1..65535"},
    {"PauseTimeoutOutOfRange", "config.toml", "toolsetInterfacePort = -1",
     "toolsetInterfacePort = -1\ntoolsetInterfacePauseTimeout = -5",
     "config.toml:10: engine.toolsetInterfacePauseTimeout: -5 is outside 0..86400"},
    {"UnknownScaleMode", "config.toml", "\"SCALE_TO_FIT_LETTERBOX\"", "\"LETTERBOX\"",
     "config.toml:6: engine.scaleMode: \"LETTERBOX\" is not one of NO_SCALING, FULLSCREEN, STRETCH_TO_FIT, "
     "SCALE_TO_FIT_LETTERBOX, SCALE_TO_FIT_FILL, SCALE_TO_FIT_FULLSCREEN"},
    {"UnknownPhysicsMode", "config.toml", "initSceneID = 1", "initSceneID = 1\nphysicsMode = \"FAST\"",
     "config.toml:9: engine.physicsMode: \"FAST\" is not one of NORMAL_PHYSICS, SIMPLE_PHYSICS, MINIMAL_PHYSICS"},
    {"PreloadPathLeavingTheGame", "config.toml", "\"assets/graphics/IMG_BASE/sprite-10-0.png\"", "\"../secret.png\"",
     "config.toml:20: preload.paths: preload path \"../secret.png\" is not an asset id"},
    {"PreloadPathLeavingInside", "config.toml", "\"assets/graphics/IMG_BASE/sprite-10-0.png\"",
     "\"assets/../../secret.png\"", "config.toml:20: preload.paths: preload path \"assets/../../secret.png\""},
    {"PreloadPathAbsolute", "config.toml", "\"assets/graphics/IMG_BASE/sprite-10-0.png\"", "\"/etc/passwd\"",
     "config.toml:20: preload.paths: preload path \"/etc/passwd\" is not an asset id"},
    {"PreloadPathWithCarriageReturn", "config.toml", "sprite-10-0.png\"", "sprite-10-0.png\\r\"",
     "config.toml:20: preload.paths: preload path"},
    // Numbers the engine takes in a range.
    {"LayerOpacity", "scenes/start.toml", "opacity = 50", "opacity = 500",
     "scenes/start.toml:20: layer[1].opacity: 500 is outside 0..100"},
    {"NegativeAnimationDuration", "sprites.toml", "durations = [95, 100, 5]", "durations = [95, -100, 5]",
     "sprites.toml:37: sprite[0].animation[1].durations: duration -100 is negative"},
    {"NegativeTileDuration", "tilesets.toml", "durations = [100, 200]", "durations = [100, -200]",
     "tilesets.toml:31: tileset[0].tile[2].durations: duration -200 is negative"},
    {"NegativeFrameDuration", "backgrounds.toml", "duration = 200", "duration = -200",
     "backgrounds.toml:18: background[1].frame[0].duration: duration -200 is negative"},
    {"SoundVolume", "sounds.toml", "volume = 80", "volume = 800", "sounds.toml:6: sound[0].volume: 800 is outside 0..100"},
    // Images the engine would refuse to decode, with the file and line like every other fault.
    {"SpriteSheetTooLarge", "sprites.toml", "frameSize = [8, 8]", "frameSize = [9000, 8]",
     "sprites.toml:58: sprite[1].animation[0].frameSize: the sheet of animation"},
    {"TilesetImageTooLarge", "tilesets.toml", "tileSize = [16, 16]", "tileSize = [9000, 16]",
     "tilesets.toml:1: tileset[0].tileSize: the tileset image would be 36000 x 64 pixels"},
    {"BackgroundTooLarge", "backgrounds.toml", "size = [64, 32]", "size = [12000, 12000]",
     "backgrounds.toml:1: background[0].size: the background image would be 24000 x 24000 pixels"},
};

// The class adds no state, so cases share nothing and can run in any order. Its instantiated suite
// is called Table/SourceErrors; the plain TEST(SourceErrors, ...) cases further down do not derive
// from it and form a suite of their own.
class SourceErrors : public ::testing::TestWithParam<BadSource> {};

}  // namespace

// Works on a fresh copy of the fixture, makes the row's one edit and loads the folder through the
// library, without starting the tool. Only a SourceError is caught here: another exception leaves
// the body and GoogleTest reports it as a failure, so a fault that surfaces as some other error
// does not pass.
TEST_P(SourceErrors, NameFileLineAndKey) {
    const BadSource& c = GetParam();
    Scratch dir;
    copyTree(fixtureDir(), dir.path());
    // Without this stop an edit that changed nothing would go on to load the good fixture, and the
    // failure would read "no error" instead of telling that the searched text is gone.
    ASSERT_TRUE(editFile(dir / c.file, c.find, c.replace)) << "fixture lacks: " << c.find;
    try {
        gamedata::loadContent(dir.path().string());
        // Reached only when loading returned normally. FAIL records the failure and returns from
        // the test; it throws nothing, so the handler below is not entered.
        FAIL() << "no error for " << c.name;
    } catch (const gamedata::SourceError& e) {
        // Cuts the message to the expected length and compares from the first character, so the
        // file name and line must match exactly while words after the prefix are free. A message
        // shorter than expected is taken whole by substr and simply compares unequal.
        EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message)
            << "full message: " << e.what();
    }
}

// The generator turns a row into a name such as
// Table/SourceErrors.NameFileLineAndKey/MissingSprite, which lets one row be picked with a test
// filter. Without it the cases would be numbered, and inserting a row would rename those after it.
INSTANTIATE_TEST_SUITE_P(Table, SourceErrors, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The same prefix check as in the table test, for tests that loop over their own cases. Its
// failures are not fatal, so the caller goes on to its next case and one run shows several broken
// cases. The folder must already hold the fault when this is called.
void expectRefused(const fs::path& content, const std::string& message) {
    try {
        gamedata::loadContent(content.string());
        ADD_FAILURE() << "no error; expected " << message;
    } catch (const gamedata::SourceError& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message) << "full message: " << e.what();
    }
}

}  // namespace

// The engine loads an effect only while an atlas above 0 is active: one outside such an atlas
// would never sound, so the build refuses it by name. Music is streamed from its file and may
// be in any atlas.
TEST(SourceErrors, AnEffectNeedsAnAtlasAboveZero) {
    // Unlike a row of kCases, a case here may need edits in two files, so the edit is a type of
    // its own and the case holds a list.
    struct Edit {
        const char* file;
        const char* find;
        const char* replace;
    };
    // The edits are made in order on one copy of the fixture; an empty list loads the fixture as
    // it stands.
    struct Case {
        const char* name;
        std::vector<Edit> edits;
        const char* message;   // nullptr: the content is taken
    };
    const char* refused = "sounds.toml:4: sound[0].atlas: the effect \"Beep\" (50) loads only with an atlas above 0";
    // The cases with atlas 0 and -1 also change an id in game.toml to the same number, so the
    // value the sound gives is declared there and the refusal comes from the rule for effects, not
    // from an unknown id. The streamed case drops the atlas like NoAtlas but adds stream = true,
    // and that alone turns the refusal into acceptance.
    const Case cases[] = {
        {"NoAtlas", {{"sounds.toml", "atlas = \"Main\"\n", ""}}, "sounds.toml:1: sound[0].atlas: the effect \"Beep\" (50)"},
        {"AtlasZero", {{"game.toml", "id = 2\n", "id = 0\n"}, {"sounds.toml", "atlas = \"Main\"", "atlas = 0"}}, refused},
        {"AtlasMinusOne", {{"game.toml", "id = 2\n", "id = -1\n"}, {"sounds.toml", "atlas = \"Main\"", "atlas = -1"}}, refused},
        {"StreamedWithoutAtlas", {{"sounds.toml", "atlas = \"Main\"\n", "stream = true\n"}}, nullptr},
        {"EffectOfAtlasOne", {}, nullptr},
    };
    for (const Case& c : cases) {
        // The whole loop is one test, so the trace is what puts the case's name into a failure
        // message, including failures recorded inside expectRefused.
        SCOPED_TRACE(c.name);
        Scratch dir;
        copyTree(fixtureDir(), dir.path());
        for (const Edit& e : c.edits) {
            // The file is read again for each edit, so two edits of the same file would build on
            // each other instead of the second undoing the first.
            std::string text = readFile(dir / e.file);
            // Finds the first match only. The line break at the end of texts such as "id = 2\n"
            // matters: without it the search could stop at a longer number that begins with 2,
            // such as 20.
            auto at = text.find(e.find);
            ASSERT_NE(at, std::string::npos) << e.find;
            writeFile(dir / e.file, text.replace(at, std::string(e.find).size(), e.replace));
        }
        // A null message means the content must load. In that case nothing catches an exception,
        // so an unexpected refusal fails the test by leaving its body.
        if (c.message) {
            expectRefused(dir.path(), c.message);
            continue;
        }
        gamedata::Content content = gamedata::loadContent(dir.path().string());
        // Has to be fatal: indexing an empty vector on the next line would be undefined behaviour.
        ASSERT_FALSE(content.sounds.empty());
        EXPECT_EQ(content.sounds[0].head.name, "Beep");
    }
}

// The "Jukebox" behaviour's attributes are the class's: declared with another type, or with a
// "Music Channel" that is none of the 32 channels, as a default or where a scene attaches it, the
// content is refused with the file, the line and the key.
TEST(SourceErrors, JukeboxAttributesKeepTheClassesTypesAndChannels) {
    const std::string jukebox = "\n[[behavior]]\nid = 406\nname = \"Jukebox\"\nclass = \"scripts.Design_406_406_Jukebox2\"\n"
                                "\n[[behavior.attribute]]\nid = 2\nname = \"_MusicChannel\"\nfullname = \"Music Channel\"\n"
                                "type = \"number\"\ndefault = 31\n"
                                "\n[[behavior.attribute]]\nid = 12\nname = \"_LoopMusic\"\nfullname = \"Loop Music\"\n"
                                "type = \"bool\"\ndefault = false\n";
    const std::string attach = "[[behavior]]\nbehavior = \"Jukebox\"\nvalues = { ";
    // Returns a changed copy and leaves the good text alone for the other cases. The searched text
    // must occur in it: otherwise find gives npos, and replace throws out_of_range while the table
    // is still being built.
    const auto swapped = [&](const std::string& find, const std::string& replace) {
        std::string text = jukebox;
        return text.replace(text.find(find), find.size(), replace);
    };
    // The two texts are std::string because some are put together at run time by the helper above;
    // pointers into those temporary strings would dangle. The message is a literal and may stay a
    // pointer.
    struct Case {
        const char* name;
        std::string behaviors;    // appended to behaviors.toml
        std::string values;       // "" attaches nothing to the start scene
        const char* message;      // nullptr: the content is taken
    };
    // 32 and -1 are the nearest whole numbers outside 0..31, so a limit that is off by one shows
    // up. The values name the attribute once by its full name and once as _MusicChannel; both
    // spellings are accepted, and the error's key repeats the one used. Cases with empty values
    // test the declaration alone, with nothing attached.
    const Case cases[] = {
        {"AsDeclared", jukebox, "\"Music Channel\" = 4, \"Loop Music\" = true", nullptr},
        {"ChannelAbove31", jukebox, "\"Music Channel\" = 32",
         "scenes/start.toml:13: behavior[1].values.Music Channel: \"Music Channel\" 32 is outside 0..31, the engine's sound channels"},
        {"ChannelBelow0", jukebox, "_MusicChannel = -1", "scenes/start.toml:13: behavior[1].values._MusicChannel: \"Music Channel\" -1"},
        {"DefaultChannelOutside", swapped("default = 31", "default = 40"), "",
         "behaviors.toml:71: behavior[3].attribute[0].default: \"Music Channel\" 40 is outside 0..31"},
        {"ChannelDeclaredAsText", swapped("type = \"number\"\ndefault = 31", "type = \"text\""), "",
         "behaviors.toml:71: behavior[3].attribute[0].type: \"Music Channel\" of scripts.Design_406_406_Jukebox2 is of type "
         "\"number\", \"float\", \"int\", not \"text\""},
        {"LoopMusicDeclaredAsNumber", swapped("type = \"bool\"\ndefault = false", "type = \"int\""), "",
         "behaviors.toml:78: behavior[3].attribute[1].type: \"Loop Music\" of scripts.Design_406_406_Jukebox2 is of type "
         "\"bool\", \"boolean\", not \"int\""},
        {"LoopMusicGivenAsText", jukebox, "\"Loop Music\" = \"yes\"",
         "scenes/start.toml:13: behavior[1].values.Loop Music: attribute of type \"bool\" needs a boolean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch dir;
        copyTree(fixtureDir(), dir.path());
        // An empty search text appends, so the behaviour comes after the fixture's own and is
        // reported as behavior[3], the fourth.
        ASSERT_TRUE(editFile(dir / "behaviors.toml", "", c.behaviors));
        if (!c.values.empty()) {
            // The replacement ends with the [[layer]] header it took away, so the layer's keys
            // keep their table. Put in front of it, the new entry is the scene's behavior[1],
            // after the one the fixture already attaches.
            ASSERT_TRUE(editFile(dir / "scenes/start.toml", "[[layer]]", attach + c.values + " }\n\n[[layer]]"));
        }
        if (c.message) {
            expectRefused(dir.path(), c.message);
            continue;
        }
        gamedata::Content content = gamedata::loadContent(dir.path().string());
        // Relies on loading keeping the order of the file, so that the appended behaviour is the
        // last. Only its name is compared; that the values were accepted is shown by loading
        // without an error.
        EXPECT_EQ(content.behaviors.back().name, "Jukebox");
    }
}

// The boot console's attributes keep the class's kinds too: a number declared as a text, or a
// flag given a text where a scene attaches the behaviour, is refused.
TEST(SourceErrors, ConsoleAttributesKeepTheClassesTypes) {
    const std::string console = "\n[[behavior]]\nid = 202\nname = \"Load Game Behavior\"\n"
                                "class = \"scripts.Design_202_202_LoadGameBehavior\"\n"
                                "\n[[behavior.attribute]]\nid = 3\nname = \"_Rows\"\nfullname = \"Rows\"\n"
                                "type = \"number\"\ndefault = 20\n"
                                "\n[[behavior.attribute]]\nid = 30\nname = \"_NoDraw\"\nfullname = \"No Draw\"\n"
                                "type = \"bool\"\ndefault = false\n";
    // As in the Jukebox test, works on a copy and needs the searched text to be present, or
    // replace throws before the first case runs.
    const auto swapped = [&](const std::string& find, const std::string& replace) {
        std::string text = console;
        return text.replace(text.find(find), find.size(), replace);
    };
    struct Case {
        const char* name;
        std::string behaviors;
        std::string values;
        const char* message;  // nullptr: the content is taken
    };
    // One case breaks the type in the declaration and is reported in behaviors.toml; the other
    // leaves the declaration right and gives a wrong value where the scene attaches it, reported
    // in start.toml.
    const Case cases[] = {
        // Attached, the console would need the scenes it switches to; declared alone it is taken.
        {"AsDeclared", console, "", nullptr},
        {"RowsDeclaredAsText", swapped("type = \"number\"\ndefault = 20", "type = \"text\""), "",
         "behaviors.toml:71: behavior[3].attribute[0].type: \"Rows\" of scripts.Design_202_202_LoadGameBehavior is "
         "of type \"number\", \"float\", \"int\", not \"text\""},
        {"NoDrawGivenAsText", console, "\"No Draw\" = \"yes\"",
         "scenes/start.toml:13: behavior[1].values.No Draw: attribute of type \"bool\" needs a boolean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch dir;
        copyTree(fixtureDir(), dir.path());
        ASSERT_TRUE(editFile(dir / "behaviors.toml", "", c.behaviors));
        // Attaching is skipped for empty values. An entry with an empty table would still attach
        // the behaviour, which the accepted case must avoid.
        if (!c.values.empty()) {
            ASSERT_TRUE(editFile(dir / "scenes/start.toml", "[[layer]]",
                                 "[[behavior]]\nbehavior = \"Load Game Behavior\"\nvalues = { " + c.values +
                                     " }\n\n[[layer]]"));
        }
        if (c.message) {
            expectRefused(dir.path(), c.message);
            continue;
        }
        gamedata::Content content = gamedata::loadContent(dir.path().string());
        EXPECT_EQ(content.behaviors.back().name, "Load Game Behavior");
    }
}

// Tile data the isometric floor builder would report (a word with two "=" before the first
// "actor=" word) is refused with the file, the line and the tile; the builder never reads the
// words after the actor's, so those pass.
TEST(SourceErrors, TileDataTheFloorBuilderWouldReportIsRefused) {
    // The data is pasted between double quotes in a TOML file, so it must hold no quote or
    // backslash of its own.
    struct Case {
        const char* data;
        const char* word;  // nullptr: the content is taken
    };
    // Words are checked up to and including the first that begins with "actor=". In "solid
    // actor==Crate" the actor's word itself is the bad one; "kind=floor x==" has no actor word, so
    // its last word still counts; in "actor=Crate a=b=c" the bad word comes too late. An empty
    // name, "actor=", has a single "=" and passes.
    const Case cases[] = {
        {"a=b=c actor=Crate", "a=b=c"},
        {"solid actor==Crate", "actor==Crate"},
        {"kind=floor x==", "x=="},
        {"actor=Crate a=b=c", nullptr},
        {"solid  actor=Crate slope=x", nullptr},
        {"actor=", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        Scratch dir;
        copyTree(fixtureDir(), dir.path());
        std::string text = readFile(dir / "tilesets.toml");
        const std::string find = "metadata = \"floor\"";
        auto at = text.find(find);
        ASSERT_NE(at, std::string::npos);
        writeFile(dir / "tilesets.toml", text.replace(at, find.size(), "metadata = \"" + std::string(c.data) + "\""));
        if (c.word) {
            expectRefused(dir.path(), "tilesets.toml:23: tileset[0].tile[0].metadata: tile 0: the word \"" +
                                          std::string(c.word) + "\" has more than one \"=\"");
            continue;
        }
        gamedata::Content content = gamedata::loadContent(dir.path().string());
        // Compares the whole text, so the double space in "solid  actor=Crate slope=x" must come
        // through unchanged: loading checks the words but does not tidy them.
        EXPECT_EQ(content.tilesets[0].tiles[0].metadata, c.data);
    }
}

// Without a configuration the engine has no stage size: there is no game to build.
TEST(SourceErrors, AMissingOrEmptyConfigurationIsRefused) {
    // A null text and an empty one are different cases: the first leaves no file, the second a
    // file of zero bytes.
    struct Case {
        const char* name;
        const char* text;   // nullptr: no config.toml at all
        const char* message;
    };
    const Case cases[] = {
        {"Missing", nullptr, "config.toml:0: missing; every content folder has one with an [engine] table"},
        {"Empty", "", "config.toml:1: engine: missing the [engine] table"},
        {"OnlyAPreloadList", "[preload]\npaths = []\n", "config.toml:1: engine: missing the [engine] table"},
        {"AnEmptyEngineTable", "[engine]\n", "config.toml:1: engine.stageWidth: missing; the engine builds the screen from it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch dir;
        copyTree(fixtureDir(), dir.path());
        // Tests the pointer, not the length: "" is not null, so the Empty case writes an empty
        // file instead of removing it.
        if (c.text) writeFile(dir / "config.toml", c.text);
        else fs::remove(dir / "config.toml");
        expectRefused(dir.path(), c.message);
    }
}

// Reading a FIFO would wait for a writer for ever: anything but files and folders is refused by
// name before any source is read.
TEST(SourceErrors, AFifoOrADanglingLinkInTheContentFolderIsRefusedUnread) {
    struct Case {
        const char* name;
        const char* path;
        bool fifo;
        const char* message;
    };
    // The expected line is 0 because the entry is turned down for what it is, before a line of it
    // has been read. The case in scenes/ shows that subfolders are looked through as well.
    const Case cases[] = {
        {"FifoInPlaceOfASource", "sprites.toml", true, "sprites.toml:0: neither a file nor a folder"},
        {"FifoInASubfolder", "scenes/pipe", true, "scenes/pipe:0: neither a file nor a folder"},
        {"DanglingLink", "sounds.toml", false, "sounds.toml:0: a link to nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch dir;
        copyTree(fixtureDir(), dir.path());
        // Clears the name first, because mkfifo and create_symlink both fail on a path that
        // exists. For scenes/pipe there is nothing to remove, and fs::remove then returns false
        // without an error.
        fs::remove(dir / c.path);
        // Nobody ever opens the other end of this FIFO. If loading tried to read it, the test
        // would hang rather than fail, so a run stuck here points to a read that comes before the
        // check.
        if (c.fifo) ASSERT_EQ(mkfifo((dir / c.path).c_str(), 0600), 0);
        else fs::create_symlink(dir / "nothing-here", dir / c.path);
        expectRefused(dir.path(), c.message);
    }
}

// Settings the engine's table gained after this tool's own list was dropped are taken.
TEST(SourceErrors, EverySettingOfTheEnginesTableIsTaken) {
    Scratch dir;
    copyTree(fixtureDir(), dir.path());
    std::string config = readFile(dir / "config.toml");
    // 15 is the length of "gameScale = 2.0", so exactly that text is replaced and the new setting
    // lands on the line below, still inside the same table. Change the count together with the
    // text.
    config.replace(config.find("gameScale = 2.0"), 15, "gameScale = 2.0\ntoolsetInterfaceSyncTimeout = 5.0");
    writeFile(dir / "config.toml", config);
    gamedata::Content c = gamedata::loadContent(dir.path().string());
    bool found = false;
    // Once found stays true, whatever entries follow. Comparing floats with == works here because
    // 5.0 has an exact binary form.
    for (auto& [key, value] : c.config) found = found || (key == "toolsetInterfaceSyncTimeout" && value.f == 5.0f);
    EXPECT_TRUE(found);
}

// Runs the real tool twice on the same two folders, first with good content and then with a fault,
// because exit status and output folder cannot be seen through loadContent. Content and game lie
// side by side in the scratch folder, which lets the end of the test spot anything else left
// there.
TEST(SourceErrorsTool, ABadSourceExitsNonZeroAndLeavesThePreviousOutput) {
    Scratch dir;
    copyTree(fixtureDir(), dir / "content");
    RunResult first = runTool("build " + (dir / "content").string() + " " + (dir / "game").string());
    // Must be fatal: without a good first build there is no earlier output, and comparing the
    // snapshots would prove nothing.
    ASSERT_EQ(first.status, 0) << first.output;
    auto before = snapshot(dir / "game");

    std::string sprites = readFile(dir / "content/sprites.toml");
    // The bad key goes in front of the file. Added at the end it would belong to the last table
    // opened there, and would no longer be a top-level key.
    writeFile(dir / "content/sprites.toml", "bogus = 1\n" + sprites);
    RunResult bad = runTool("build " + (dir / "content").string() + " " + (dir / "game").string());
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.output.find("sprites.toml:"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("bogus: unknown key"), std::string::npos) << bad.output;
    // The snapshot from before the failed build is compared with a new one, so a file added,
    // removed or rewritten on the way to the error would have to show up here.
    EXPECT_EQ(before, snapshot(dir / "game"));
    // No half-built directory is left beside it either.
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(e.path().filename() == "content" || e.path().filename() == "game") << e.path();
}

// Covers a call with no command, one with the output folder left out, and a complete one whose
// content folder does not exist. Only the exit status is checked, so the wording of the tool's
// help can change freely.
TEST(SourceErrorsTool, UsageErrorsExitNonZero) {
    EXPECT_NE(runTool("").status, 0);
    EXPECT_NE(runTool("build only-one-argument").status, 0);
    EXPECT_NE(runTool("build /nonexistent/content /tmp/never-made").status, 0);
}
