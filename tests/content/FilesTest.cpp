// Free-standing files (files.toml): drawn images with their scale variants and copied text
// files land at their paths, in the manifest and in the dump; bad paths, sizes, scales, copies
// and clashes are refused with the file, the line and the key.
#include "Build.h"
#include "ContentFixture.h"
#include "Dump.h"
#include "Fields.h"
#include "GameReader.h"
#include "SourceWriter.h"

#include "platform/assets/AssetManifest.h"
#include "platform/assets/AssetEntry.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "../support/TreePaths.h"

#include <functional>
#include <sstream>

#include <gtest/gtest.h>

using namespace contenttest;

namespace {

// A 4 x 2 image, red on the left half and half-transparent blue on the right, at 1x, 1.5x and
// 2x; and a text file copied from a subfolder.
const char* const kFiles = R"([[file]]
path = "assets/data/sign.png"
size = [4, 2]
scales = ["1x", "1.5x", "2x"]
[[file.draw]]
op = "rect"
at = [0, 0]
size = [2, 2]
color = "#ff0000"
[[file.draw]]
op = "rect"
at = [2, 0]
size = [2, 2]
color = "#0000ff80"

[[file]]
path = "assets/data/wave.frag"
copy = "shaders/wave.frag"
)";

// The u with two dots takes more than one byte in UTF-8, so a build that re-encoded the text or
// counted characters instead of bytes would fail the checks on this file. The text holds no NUL,
// so it can be compared and measured as a C string.
const char* const kShader = "// über wave\nvoid main() { gl_FragColor = vec4(1.0); }\n";

// Lays out a content folder for the error table: the fixture game first, then the case's
// files.toml and the shader over it. The order matters, because a files.toml coming with the
// fixture would otherwise replace the one under test. The shader is present so that a case naming
// it as a copy source fails on its own fault and not on a missing file.
void withFiles(const Scratch& dir, const std::string& files) {
    copyTree(fixtureDir(), dir.path());
    writeFile(dir / "files.toml", files);
    writeFile(dir / "shaders/wave.frag", kShader);
}

// Reads the whole file into a string and hands its bytes to the decoder. The string has to outlive
// the call, since the decoder gets a bare pointer and a length; the path goes along as the name of
// the data.
std::shared_ptr<platform::display::BitmapData> decode(const fs::path& p) {
    std::string bytes = readFile(p);
    return platform::display::PngCodec::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), p.string());
}

}  // namespace

// Builds the fixture with both kinds of file, then looks at the result twice: the files on disk
// first, then their entries in the manifest. The same table of variants drives both halves, so a
// new scale in kFiles needs one more row here.
TEST(FreeFiles, DrawnAtEveryScaleAndCopiedByteForByte) {
    Scratch dir;
    fs::path src = dir / "src", game = dir / "game";
    copyTree(fixtureDir(), src);
    writeFile(src / "files.toml", kFiles);
    writeFile(src / "shaders/wave.frag", kShader);
    gamedata::build(src.string(), game.string());

    // One output image: its file name and its size in pixels, which is the source's size times the
    // scale. For 1.5x that is 4 * 1.5 = 6 by 2 * 1.5 = 3. The 1x image carries no suffix; the
    // others put @ and the scale before the extension.
    struct Variant {
        const char* name;
        int width, height;
    } variants[] = {{"sign.png", 4, 2}, {"sign@1.5x.png", 6, 3}, {"sign@2x.png", 8, 4}};
    for (auto& v : variants) {
        // The size is asserted before a pixel is read, so that the coordinates below, which come
        // from the expected width and height, lie inside the bitmap.
        auto bmp = decode(game / "assets/data" / v.name);
        ASSERT_EQ(bmp->getWidth(), v.width) << v.name;
        ASSERT_EQ(bmp->getHeight(), v.height) << v.name;
        // The rect starts at content x 2, which is scaled with the image.
        EXPECT_EQ(bmp->getPixel32(0, 0), 0xffff0000u) << v.name;
        // The last red column in the bottom row: at 1.5x this is x = 6 / 2 - 1 = 2, y = 2.
        // Together with the next read at x = 3 it pins the edge between the two rects to the exact
        // pixel, without a blended column between them.
        EXPECT_EQ(bmp->getPixel32(v.width / 2 - 1, v.height - 1), 0xffff0000u) << v.name;
        uint32_t right = bmp->getPixel32(v.width / 2, 0);
        // Pixels are 0xAARRGGBB, so the mask drops the alpha and leaves the colour. It must still
        // be full blue although the pixel is half transparent.
        EXPECT_EQ(right & 0x00ffffffu, 0x0000ffu) << std::hex << right << " " << v.name;
        // The top byte is the alpha. The source says 80 hex, which is 128, and 127 to 129 pass,
        // leaving one step for rounding on the way through drawing and PNG.
        EXPECT_NEAR(static_cast<int>(right >> 24), 0x80, 1) << v.name;
    }
    // The 1x image goes under the plain path from files.toml; a second copy with a suffix would be
    // a stray file.
    EXPECT_FALSE(fs::exists(game / "assets/data/sign@1x.png"));
    EXPECT_EQ(readFile(game / "assets/data/wave.frag"), kShader);

    auto manifest = platform::assets::AssetManifest::load(game / "manifest/default.json");
    std::map<std::string, platform::assets::AssetEntry> byId;
    // Indexing by id lets the checks below ignore the order of the manifest. Two entries with one
    // id would collapse into the later one here, so this test does not notice duplicates.
    for (auto& e : manifest.assets) byId[e.id] = e;
    for (auto& v : variants) {
        std::string id = std::string("assets/data/") + v.name;
        // The lookup has to be asserted before the brackets are used, because they would insert an
        // empty entry for a missing id and the failure would then read as a wrong type or size.
        ASSERT_TRUE(byId.count(id)) << id;
        EXPECT_EQ(byId[id].type, platform::assets::AssetType::IMAGE);
        // The manifest's size is compared with the file on disk, not with a constant, since the
        // length of an encoded PNG is not known in advance. The cast brings both sides to the same
        // signed type.
        EXPECT_EQ(byId[id].size, static_cast<std::int64_t>(fs::file_size(game / id)));
    }
    ASSERT_TRUE(byId.count("assets/data/wave.frag"));
    EXPECT_EQ(byId["assets/data/wave.frag"].size, static_cast<std::int64_t>(std::string(kShader).size()));
}

// Goes round the full circle: sources, built game, dumped sources, game built again. The content
// loaded from the first sources serves as the reference for what the game reader and the dump give
// back.
TEST(FreeFiles, DumpGivesTheSourcesBackAndRebuildsTheSameBytes) {
    Scratch dir;
    fs::path src = dir / "src", first = dir / "first", dumped = dir / "dumped", second = dir / "second";
    copyTree(fixtureDir(), src);
    writeFile(src / "files.toml", kFiles);
    writeFile(src / "shaders/wave.frag", kShader);
    gamedata::build(src.string(), first.string());

    gamedata::Content original = gamedata::loadContent(src.string());
    // The count is asserted so that the two indexes below exist. The order is that of the blocks
    // in kFiles, the drawn image before the copied text.
    ASSERT_EQ(original.files.size(), 2u);
    EXPECT_EQ(original.files[0].scales, (std::vector<std::string>{"1x", "1.5x", "2x"}));
    EXPECT_EQ(original.files[1].text, kShader);
    // Reading the built game must restore the recipes themselves, with scales and text, and not
    // merely the paths; the dump depends on that.
    EXPECT_EQ(gamedata::readGame(first.string()).files, original.files);

    std::ostringstream ignored;
    gamedata::dump(first.string(), dumped.string(), ignored);
    auto sources = gamedata::writeSources(original);
    // Comparing whole snapshots checks the set of files as well as their text: a file too many or
    // too few in the dump fails just as a changed one does.
    EXPECT_EQ(snapshot(dumped), sources);
    EXPECT_EQ(sources.at("shaders/wave.frag"), kShader);
    gamedata::build(dumped.string(), second.string());
    // The dump may lay its sources out differently from the ones first written, so the proof that
    // nothing was lost is that both builds agree in their full snapshots.
    EXPECT_EQ(snapshot(first), snapshot(second));
}

TEST(FreeFiles, TheScalesListMayLeaveOutTheOneTimesImage) {
    Scratch dir;
    copyTree(fixtureDir(), dir.path());
    // The list names 2x alone. Loading must add 1x in front, as the image under the plain path
    // exists whatever the list says.
    writeFile(dir / "files.toml", "[[file]]\npath = \"a/b.png\"\nsize = [2, 2]\nscales = [\"2x\"]\n"
                                  "[[file.draw]]\nop = \"fill\"\ncolor = \"#00ff00\"\n");
    gamedata::Content c = gamedata::loadContent(dir.path().string());
    ASSERT_EQ(c.files.size(), 1u);
    EXPECT_EQ(c.files[0].scales, (std::vector<std::string>{"1x", "2x"}));
    // The normal form lists them all, and reads back the same.
    std::string written = gamedata::writeSources(c).at("files.toml");
    // The writer puts strings in single quotes, unlike the double quotes of the input above, so
    // the search has to use that form.
    EXPECT_NE(written.find("'1x', '2x'"), std::string::npos) << written;
}

namespace {

// One row of the error table. The name becomes part of the test's name, so it has to be unique and
// made of letters and digits.
struct BadFile {
    const char* name;
    const char* files;     // the whole of files.toml
    const char* message;   // the start of the error
};

// One drawn 4 x 4 image at `path`.
#define DRAWN(path) "[[file]]\npath = \"" path "\"\nsize = [4, 4]\n[[file.draw]]\nop = \"fill\"\ncolor = \"#ffffff\"\n"

const BadFile kBad[] = {
    {"ParentFolder", DRAWN("../outside.png"), "files.toml:2: file[0].path: \"../outside.png\" is not a path inside the game directory"},
    {"Absolute", DRAWN("/tmp/x.png"), "files.toml:2: file[0].path: \"/tmp/x.png\" is not a path inside"},
    {"Backslash", DRAWN("assets\\\\x.png"), "files.toml:2: file[0].path: \"assets\\x.png\" is not a path inside"},
    {"EmptySegment", DRAWN("assets//x.png"), "files.toml:2: file[0].path: \"assets//x.png\" is not a path inside"},
    {"DotSegment", DRAWN("assets/./x.png"), "files.toml:2: file[0].path: \"assets/./x.png\" is not a path inside"},
    {"ControlCharacter", DRAWN("assets/x\\n.png"), "files.toml:2: file[0].path: \"assets/x\n.png\" is not a path inside"},
    {"ARecordsName", "[[file]]\npath = \"assets/data/game.mbs\"\ncopy = \"shaders/wave.frag\"\n",
     "files.toml:2: file[0].path: \"assets/data/game.mbs\" is a name the build writes itself"},
    {"TheManifest", "[[file]]\npath = \"manifest/default.json\"\ncopy = \"shaders/wave.frag\"\n",
     "files.toml:2: file[0].path: \"manifest/default.json\" is a name the build writes itself"},
    {"TheBuildsImages", DRAWN("assets/graphics/1x/sprite-1-0.png"), "files.toml:2: file[0].path: \"assets/graphics/1x/sprite-1-0.png\" is a name the build"},
    {"TheRecipeList", "[[file]]\npath = \"assets/data/files.json\"\ncopy = \"shaders/wave.frag\"\n",
     "files.toml:2: file[0].path: \"assets/data/files.json\" is a name the build writes itself"},
    {"UnderABuildFile", DRAWN("config/game-config.json/x.png"), "files.toml:2: file[0].path: \"config/game-config.json/x.png\" is a name the build"},
    {"ABuildFolder", "[[file]]\npath = \"assets/data\"\ncopy = \"shaders/wave.frag\"\n", "files.toml:2: file[0].path: \"assets/data\" is a name the build"},
    {"NoPath", "[[file]]\ncopy = \"shaders/wave.frag\"\n", "files.toml:1: file[0].path: missing"},
    {"DrawnNotPng", DRAWN("assets/data/x.bmp"), "files.toml:2: file[0].path: \"assets/data/x.bmp\" is drawn as a PNG image"},
    {"NoSize", "[[file]]\npath = \"a.png\"\n[[file.draw]]\nop = \"fill\"\ncolor = \"#ffffff\"\n", "files.toml:1: file[0].size: expected the image size"},
    {"ZeroSize", "[[file]]\npath = \"a.png\"\nsize = [0, 4]\n", "files.toml:3: file[0].size: expected the image size"},
    {"FractionalSize", "[[file]]\npath = \"a.png\"\nsize = [1.5, 4]\n", "files.toml:3: file[0].size: expected the image size"},
    {"NoDraw", "[[file]]\npath = \"a.png\"\nsize = [4, 4]\n", "files.toml:1: file[0].draw: missing the drawing steps"},
    {"ScaleWithoutX", "[[file]]\npath = \"a.png\"\nsize = [4, 4]\nscales = [\"2\"]\n", "files.toml:4: file[0].scales: each scale is a name"},
    {"ScaleZero", "[[file]]\npath = \"a.png\"\nsize = [4, 4]\nscales = [\"0x\"]\n", "files.toml:4: file[0].scales: each scale is a name"},
    {"ScaleNotText", "[[file]]\npath = \"a.png\"\nsize = [4, 4]\nscales = [2]\n", "files.toml:4: file[0].scales: each scale is a name"},
    {"ScaleTwice", "[[file]]\npath = \"a.png\"\nsize = [4, 4]\nscales = [\"2x\", \"2x\"]\n", "files.toml:4: file[0].scales: scale \"2x\" is listed twice"},
    {"TooLargeAtTheLargestScale", "[[file]]\npath = \"a.png\"\nsize = [9000, 4]\nscales = [\"2x\"]\n",
     "files.toml:3: file[0].size: the image would be 18000 x 8 pixels at 2x"},
    {"UnknownKey", "[[file]]\npath = \"a.png\"\nsize = [4, 4]\ncolour = 1\n[[file.draw]]\nop = \"fill\"\ncolor = \"#ffffff\"\n",
     "files.toml:4: file[0].colour: unknown key"},
    {"BadDrawStep", "[[file]]\npath = \"a.png\"\nsize = [4, 4]\n[[file.draw]]\nop = \"spiral\"\n",
     "files.toml:4: file[0].draw[0]: unknown drawing step \"spiral\""},
    {"CopyAndDraw", "[[file]]\npath = \"a.txt\"\ncopy = \"shaders/wave.frag\"\nsize = [4, 4]\n",
     "files.toml:4: file[0].size: a copied file takes no drawing"},
    {"CopyFromOutside", "[[file]]\npath = \"a.txt\"\ncopy = \"../passwd\"\n", "files.toml:3: file[0].copy: \"../passwd\" is not a path inside the content folder"},
    {"CopyASource", "[[file]]\npath = \"a.txt\"\ncopy = \"config.toml\"\n", "files.toml:3: file[0].copy: \"config.toml\" is a source file (.toml)"},
    {"CopyMissing", "[[file]]\npath = \"a.txt\"\ncopy = \"shaders/none.frag\"\n", "files.toml:3: file[0].copy: \"shaders/none.frag\" is not a file"},
    {"CopyAFolder", "[[file]]\npath = \"a.txt\"\ncopy = \"shaders\"\n", "files.toml:3: file[0].copy: \"shaders\" is not a file"},
    {"CopyBinary", "[[file]]\npath = \"a.txt\"\ncopy = \"shaders/binary.dat\"\n", "files.toml:3: file[0].copy: \"shaders/binary.dat\" holds a NUL byte at byte 2"},
    {"CopyNotUtf8", "[[file]]\npath = \"a.txt\"\ncopy = \"shaders/latin1.txt\"\n", "files.toml:3: file[0].copy: \"shaders/latin1.txt\" is not UTF-8 at byte 1"},
    {"SamePathTwice", DRAWN("a.png") DRAWN("a.png"), "files.toml:8: file[1].path: \"a.png\" is also made by the file at line 2"},
    {"AVariantsName", "[[file]]\npath = \"a.png\"\nsize = [4, 4]\nscales = [\"2x\"]\n[[file.draw]]\nop = \"fill\"\ncolor = \"#ffffff\"\n" DRAWN("a@2x.png"),
     "files.toml:9: file[1].path: \"a@2x.png\" is also made by the file at line 2"},
    {"AFileIsAnotherOnesFolder", "[[file]]\npath = \"data\"\ncopy = \"shaders/wave.frag\"\n" DRAWN("data/x.png"),
     "files.toml:2: file[0].path: \"data\" is also the folder of \"data/x.png\""},
};

#undef DRAWN

class FreeFileErrors : public ::testing::TestWithParam<BadFile> {};

}  // namespace

TEST_P(FreeFileErrors, NameFileLineAndKey) {
    Scratch dir;
    withFiles(dir, GetParam().files);
    // The length is passed because a string built from the bare literal would end at the NUL and
    // hold two bytes. The NUL sits at byte 2, counted from 0, as the table expects.
    writeFile(dir / "shaders/binary.dat", std::string("ab\0cd", 5));
    // In Latin-1 the accented letter is the single byte e9. In UTF-8 that byte opens a longer
    // sequence, and the t after it cannot continue one, so the text breaks at byte 1.
    writeFile(dir / "shaders/latin1.txt", "a\xe9t\xe9\n");
    const std::string message = GetParam().message;
    try {
        gamedata::loadContent(dir.path().string());
        FAIL() << "no error for " << GetParam().name;
    } catch (const gamedata::SourceError& e) {
        // Compares just as many characters as the table gives, so a row may stop before the part
        // of the message it does not care about. An exception of another type is not caught here
        // and fails the test through the framework.
        EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message) << "full message: " << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FreeFileErrors, ::testing::ValuesIn(kBad), [](const auto& info) { return std::string(info.param.name); });

// A game directory whose recipe list is damaged, names a path outside it, or lost a copied file
// gives no sources: the dump names the file and writes nothing.
TEST(FreeFiles, ADamagedRecipeListStopsTheDump) {
    // The game is built once and copied for each kind of damage, so one case's change cannot reach
    // the next and the slow step is not repeated.
    Scratch dir;
    fs::path src = dir / "src", built = dir / "built";
    copyTree(fixtureDir(), src);
    writeFile(src / "files.toml", kFiles);
    writeFile(src / "shaders/wave.frag", kShader);
    gamedata::build(src.string(), built.string());
    const std::string list = "assets/data/files.json";
    std::string recipe = readFile(built / list);

    // The functions capture the list's path and the good recipe by reference, which is fine
    // because they run inside this test. The message is what follows the game directory and a
    // slash in the tool's output.
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> apply;
        std::string message;
    } cases[] = {
        {"NotJson", [&](const fs::path& g) { writeFile(g / list, "{\"gamedata\": "); }, list + ": not a recipe list"},
        {"PathOutside",
         [&](const fs::path& g) {
             std::string r = recipe;
             // 20 is the length of the path being replaced. If the recipe no longer held that
             // path, find would give npos and replace would throw, so the case cannot pass on an
             // undamaged list.
             r.replace(r.find("assets/data/sign.png"), 20, "../../../../etc/x.png");
             writeFile(g / list, r);
         },
         list + ": \"../../../../etc/x.png\" is not a path inside"},
        {"CopySourceOutside",
         [&](const fs::path& g) {
             std::string r = recipe;
             // Same method with the 17 characters of the copy source. The copied file itself stays
             // in place, so the recipe's text is the sole fault.
             r.replace(r.find("shaders/wave.frag"), 17, "../wave.frag");
             writeFile(g / list, r);
         },
         list + ": the copy source \"../wave.frag\""},
        {"CopiedFileMissing", [&](const fs::path& g) { fs::remove(g / "assets/data/wave.frag"); }, "assets/data/wave.frag: missing"},
    };
    for (auto& c : cases) {
        Scratch d;
        fs::path game = d / "game";
        copyTree(built, game);
        c.apply(game);
        // Runs the command line tool instead of calling dump directly, because the exit status and
        // the printed prefix are part of what is checked.
        RunResult r = runTool("dump " + game.string() + " " + (d / "out").string());
        EXPECT_EQ(r.status, 1) << c.name << ": " << r.output;
        EXPECT_NE(r.output.find("gamedata: " + game.string() + "/" + c.message), std::string::npos) << c.name << ": " << r.output;
        // The output folder must not even be created, which means the recipe has to be judged
        // before the first write.
        EXPECT_FALSE(fs::exists(d / "out")) << c.name;
    }
}

// The on-screen joystick's ring is twice its knob's width, at every scale the game ships.
TEST(FreeFiles, TheGameShipsTheJoysticksRingAndKnobAtEveryScale) {
    gamedata::Content c = gamedata::loadContent(std::string(ORVINT_SOURCE_DIR) + "/content");
    const gamedata::FreeFile* outer = nullptr;
    const gamedata::FreeFile* inner = nullptr;
    // The loop takes references so that the pointers aim at the elements inside c.files and not at
    // copies. They stay good as long as c lives and its list is not changed.
    for (auto& f : c.files) {
        if (f.path == "assets/data/outer-joystick.png") outer = &f;
        if (f.path == "assets/data/inner-joystick.png") inner = &f;
    }
    // Both images have to be found before either pointer is used below.
    ASSERT_TRUE(outer && inner);
    const std::vector<std::string> scales{"1x", "1.5x", "2x", "4x"};
    EXPECT_EQ(outer->scales, scales);
    EXPECT_EQ(inner->scales, scales);
    EXPECT_EQ(outer->width, 64);
    // With the ring at 64 the knob must be 32. These are the sizes before scaling, and equal scale
    // lists carry the ratio to the larger images: 256 to 128 at 4x.
    EXPECT_EQ(outer->width, 2 * inner->width);
    EXPECT_EQ(outer->height, 2 * inner->height);
}
