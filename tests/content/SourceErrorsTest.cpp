// Bad sources: each kind of fault gives a message naming the file, the line and the key, the tool
// exits non-zero, and the previous game directory stays exactly as it was.
#include "Build.h"
#include "ContentFixture.h"
#include "Fields.h"

#include <gtest/gtest.h>

using namespace contenttest;

namespace {

struct BadSource {
    const char* name;
    const char* file;         // the fixture file that is changed
    const char* find;         // text replaced ("" appends `replace` to the file)
    const char* replace;
    const char* message;      // expected "file:line: key: message" (a prefix of it is enough)
};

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
};

class SourceErrors : public ::testing::TestWithParam<BadSource> {};

}  // namespace

TEST_P(SourceErrors, NameFileLineAndKey) {
    const BadSource& c = GetParam();
    Scratch dir;
    copyTree(fixtureDir(), dir.path());
    std::string text = readFile(dir / c.file);
    if (std::string(c.find).empty()) {
        text += c.replace;
    } else {
        auto at = text.find(c.find);
        ASSERT_NE(at, std::string::npos) << "fixture lacks: " << c.find;
        text.replace(at, std::string(c.find).size(), c.replace);
    }
    writeFile(dir / c.file, text);
    try {
        gamedata::loadContent(dir.path().string());
        FAIL() << "no error for " << c.name;
    } catch (const gamedata::SourceError& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message)
            << "full message: " << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SourceErrors, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SourceErrorsTool, ABadSourceExitsNonZeroAndLeavesThePreviousOutput) {
    Scratch dir;
    copyTree(fixtureDir(), dir / "content");
    RunResult first = runTool("build " + (dir / "content").string() + " " + (dir / "game").string());
    ASSERT_EQ(first.status, 0) << first.output;
    auto before = snapshot(dir / "game");

    std::string sprites = readFile(dir / "content/sprites.toml");
    writeFile(dir / "content/sprites.toml", "bogus = 1\n" + sprites);
    RunResult bad = runTool("build " + (dir / "content").string() + " " + (dir / "game").string());
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.output.find("sprites.toml:"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("bogus: unknown key"), std::string::npos) << bad.output;
    EXPECT_EQ(before, snapshot(dir / "game"));
    // No half-built directory is left beside it either.
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(e.path().filename() == "content" || e.path().filename() == "game") << e.path();
}

TEST(SourceErrorsTool, UsageErrorsExitNonZero) {
    EXPECT_NE(runTool("").status, 0);
    EXPECT_NE(runTool("build only-one-argument").status, 0);
    EXPECT_NE(runTool("build /nonexistent/content /tmp/never-made").status, 0);
}
