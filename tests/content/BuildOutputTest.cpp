// What the build writes: a reproducible game directory whose configuration, preload list,
// manifest, fonts, images, tile layers and sounds are what the engine's readers expect.
#include "Build.h"
#include "ContentFixture.h"
#include "ScnFile.h"

#include "platform/assets/AssetManifest.h"
#include "platform/assets/AssetEntry.h"
#include "platform/audio/OggDecoder.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <string>
#include <vector>

using namespace contenttest;

namespace {

// Builds the fixture content once for the whole suite and then checks the written files one kind
// at a time. SetUpTestSuite puts the game directory into a shared scratch folder, game() gives
// paths in it, and the tests only read there; a test that needs another build makes its own
// Scratch. Files are opened with a library or engine reader for their format. The scene test
// stands apart: it encodes and decodes layers in memory.
class BuiltFixture : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so tests must not write into this directory:
    // the others compare its files with the build's result.
    static void SetUpTestSuite() {
        scratch_ = new Scratch;
        gamedata::build(fixtureDir(), (scratch_->path() / "game").string());
    }
    static void TearDownTestSuite() { delete scratch_; }
    static fs::path game(const std::string& p = "") { return scratch_->path() / "game" / p; }
    static Scratch* scratch_;
};

Scratch* BuiltFixture::scratch_ = nullptr;

// A file cairo cannot read gives an error surface, not a null pointer, and its size reads as 0 x
// 0.
std::pair<int, int> pngSize(const fs::path& p) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
    std::pair<int, int> size{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
    cairo_surface_destroy(s);
    return size;
}

}  // namespace

TEST_F(BuiltFixture, BuildingTwiceGivesIdenticalBytes) {
    Scratch other;
    gamedata::build(fixtureDir(), (other.path() / "game").string());
    // Snapshots are keyed by the path inside the folder, so two builds in different places can be
    // equal; a build time or the output's own path in a written file would break this.
    EXPECT_EQ(snapshot(game()), snapshot(other.path() / "game"));
}

TEST_F(BuiltFixture, RebuildingOverAGameDirectoryKeepsFilesTheBuildDidNotMake) {
    Scratch dir;
    fs::path g = dir.path() / "game";
    gamedata::build(fixtureDir(), g.string());
    writeFile(g / "assets/data/my-map.xml", "<map/>");   // as the map editor saves
    gamedata::build(fixtureDir(), g.string());
    EXPECT_EQ(readFile(g / "assets/data/my-map.xml"), "<map/>");
    // The second build's manifest must also list the surviving file, though the build did not
    // write it.
    auto m = platform::assets::AssetManifest::load(g / "manifest/default.json");
    bool listed = false;
    for (auto& e : m.assets) listed = listed || e.id == "assets/data/my-map.xml";
    EXPECT_TRUE(listed);
}

TEST_F(BuiltFixture, ConfigurationHoldsTheSourceValuesInJson) {
    auto j = nlohmann::json::parse(readFile(game("config/game-config.json")));
    EXPECT_EQ(j["stageWidth"], 240);
    EXPECT_EQ(j["stageHeight"], 216);
    EXPECT_EQ(j["gameScale"], 2.0);
    EXPECT_EQ(j["scaleMode"], "SCALE_TO_FIT_LETTERBOX");
    EXPECT_EQ(j["toolsetInterfacePort"], -1);
    EXPECT_EQ(j["keys"]["action1"], nlohmann::json::array({"SPACE", "Z"}));
    // The Linux values stay under their own key and are not merged: 240 at the top, 256 here.
    EXPECT_EQ(j["config-linux"]["stageWidth"], 256);
    EXPECT_EQ(j["buildConfig"]["flavour"], "test");
    EXPECT_EQ(readFile(game("config/preloadPaths.txt")), "assets/graphics/IMG_BASE/sprite-10-0.png\n");
}

TEST_F(BuiltFixture, ManifestListsEveryFileWithTypeSizeAndPreloadMarks) {
    auto m = platform::assets::AssetManifest::load(game("manifest/default.json"));
    EXPECT_EQ(m.name, "default");
    std::map<std::string, platform::assets::AssetEntry> byId;
    for (auto& e : m.assets) byId[e.id] = e;
    for (auto& [id, bytes] : snapshot(game())) {
        if (id == "manifest/default.json" || id == ".gamedata-built") continue;
        // Checked first, because byId[id] below would quietly add an empty entry for an id the
        // manifest lacks.
        ASSERT_TRUE(byId.count(id)) << id;
        EXPECT_EQ(byId[id].size, static_cast<int64_t>(bytes.size())) << id;
    }
    using T = platform::assets::AssetType;
    EXPECT_EQ(byId["assets/graphics/1x/sprite-10-0.png"].type, T::IMAGE);
    EXPECT_EQ(byId["assets/graphics/default-font.fnt"].type, T::TEXT);
    EXPECT_EQ(byId["assets/sfx/sound-50.ogg"].type, T::SOUND);
    // Both sounds end in .ogg, so the extension alone does not decide between SOUND and MUSIC.
    EXPECT_EQ(byId["assets/music/sound-1307.ogg"].type, T::MUSIC);
    EXPECT_EQ(byId["assets/data/scene-1.scn"].type, T::BINARY);
    // The one preload path names IMG_BASE; the same file is marked in both the 1x and the 2x
    // folder.
    EXPECT_TRUE(byId["assets/graphics/1x/sprite-10-0.png"].preload);
    EXPECT_TRUE(byId["assets/graphics/2x/sprite-10-0.png"].preload);
    EXPECT_FALSE(byId["assets/graphics/1x/sprite-10-3.png"].preload);
    // Strictly less: ids are sorted and none occurs twice.
    for (size_t k = 1; k < m.assets.size(); ++k) EXPECT_LT(m.assets[k - 1].id, m.assets[k].id);
}

TEST_F(BuiltFixture, FontDescriptionsAreAngelCodeXmlWithOnePage) {
    for (const char* path : {"assets/graphics/default-font.fnt", "assets/graphics/1x/font-1304.fnt",
                             "assets/graphics/2x/font-1306.fnt"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(game(path).c_str())) << path;
        pugi::xml_node font = doc.child("font");
        ASSERT_TRUE(font) << path;
        EXPECT_EQ(std::distance(font.child("chars").children("char").begin(), font.child("chars").children("char").end()), 172)
            << "95 ASCII glyphs, 76 of Latin-1 and the euro sign";
        // What a keyboard may type into the console: every letter of Latin-1, and the euro sign.
        std::vector<int> letters{0x20AC};
        // 64 codes less the multiplication and division signs make 62 letters; with the euro sign
        // 63 glyphs are looked up.
        for (int code = 0xC0; code <= 0xFF; ++code)
            if (code != 0xD7 && code != 0xF7) letters.push_back(code);
        for (int code : letters)
            EXPECT_TRUE(font.child("chars").find_child_by_attribute("char", "id", std::to_string(code).c_str()))
                << path << ": no glyph for " << code;
        EXPECT_TRUE(font.child("kernings").find_child_by_attribute("kerning", "first", "65")) << path;
        // The page names its image without a folder, with the description's own base name:
        // default-font.fnt goes with default-font.png.
        EXPECT_STREQ(font.child("pages").child("page").attribute("file").value(),
                     fs::path(path).replace_extension(".png").filename().c_str());
    }
    // The default font is drawn at scale 2 with no letter spacing: glyphs 10 x 14, advance 10.
    pugi::xml_document doc;
    doc.load_file(game("assets/graphics/default-font.fnt").c_str());
    pugi::xml_node a = doc.child("font").child("chars").find_child_by_attribute("char", "id", "65");
    EXPECT_EQ(a.attribute("width").as_int(), 10);
    EXPECT_EQ(a.attribute("height").as_int(), 14);
    EXPECT_EQ(a.attribute("xadvance").as_int(), 10);
    // 16 columns by 11 rows give 176 cells, enough for 172 glyphs where 10 rows hold 160. A cell
    // of 12 x 16 leaves 2 pixels each way beyond the 10 x 14 glyph.
    EXPECT_EQ(pngSize(game("assets/graphics/default-font.png")), (std::pair<int, int>{16 * 12, 11 * 16}));
    // Font 1306 ("Big", scale 3) is twice as large in the 2x folder.
    EXPECT_EQ(pngSize(game("assets/graphics/2x/font-1306.png")).first, 2 * pngSize(game("assets/graphics/1x/font-1306.png")).first);
}

TEST_F(BuiltFixture, ImagesHaveTheSizesTheReadersCutThemBy) {
    // Sprite 10, animation 3: 2 x 2 frames of 16 x 24.
    EXPECT_EQ(pngSize(game("assets/graphics/1x/sprite-10-3.png")), (std::pair<int, int>{32, 48}));
    EXPECT_EQ(pngSize(game("assets/graphics/2x/sprite-10-3.png")), (std::pair<int, int>{64, 96}));
    EXPECT_EQ(pngSize(game("assets/graphics/1x/tileset-30.png")), (std::pair<int, int>{32, 32}));
    // Animated tile 3: two frames side by side; autotile tile 4: one frame of its format's cells.
    EXPECT_EQ(pngSize(game("assets/graphics/1x/tileset-30-3.png")), (std::pair<int, int>{32, 16}));
    EXPECT_EQ(pngSize(game("assets/graphics/1x/tileset-30-4.png")), (std::pair<int, int>{16, 16}));
    // Background 40 is still (one image); the animated one has one image per frame.
    EXPECT_TRUE(fs::exists(game("assets/graphics/1x/background-40-0.png")));
    EXPECT_FALSE(fs::exists(game("assets/graphics/1x/background-40-1.png")));
    EXPECT_TRUE(fs::exists(game("assets/graphics/1x/background-1305-1.png")));
}

TEST_F(BuiltFixture, SoundsAreOggVorbisOfTheSynthesizedLength) {
    auto decoded = platform::audio::OggDecoder::decodeFile(game("assets/sfx/sound-50.ogg").string());
    EXPECT_EQ(decoded.channels, 1);
    EXPECT_EQ(decoded.rate, 22050);
    // One channel, so the sample count is the length: 0.05 s at 22050 is about 1102 samples, with
    // some 110 either way allowed.
    EXPECT_NEAR(static_cast<double>(decoded.samples.size()) / decoded.rate, 0.05, 0.005);
}

TEST(ScnFile, GridsRoundTripThroughRunsOfEqualCells) {
    gamedata::Scene s;
    s.width = 96;
    s.height = 64;
    s.tileWidth = s.tileHeight = 32;
    gamedata::Layer l;
    l.id = 4;
    l.hasGrid = true;
    // Three columns by two rows. Equal neighbours join into runs of 2, 1 and 3, and the -1 cell
    // takes a run of its own.
    l.cells = {{7, 1, 0}, {7, 1, 0}, {-1, 0, 0}, {7, 2, 5}, {7, 2, 5}, {7, 2, 5}};
    s.layers.push_back(l);
    // Has no grid, yet still gets a block, with no runs.
    gamedata::Layer empty;
    empty.id = 9;
    s.layers.push_back(empty);
    std::string bytes = gamedata::encodeScn(s);
    // Two lengths, then block 4 with three runs and block 9 with none.
    ASSERT_EQ(bytes.size(), 8u + (8 + 3 * 8) + 8);
    auto layers = gamedata::decodeScn(bytes, 2, 3, 2);
    EXPECT_EQ(layers[4].cells, l.cells);
    EXPECT_TRUE(layers[4].hasRuns);
    EXPECT_FALSE(layers[9].hasRuns);
    // 20 bytes end inside block 4, which takes up bytes 8 to 39; a cut file must throw, not give
    // part of its layers.
    EXPECT_THROW(gamedata::decodeScn(bytes.substr(0, 20), 2, 3, 2), std::runtime_error);
}
