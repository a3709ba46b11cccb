// Asset files: an "asset" root or a "library" of them, the cancel notice, and the dispatch of each
// type word to its reader.
#include "AssetFixture.h"
#include "../../support/TraceRecorder.h"

#include "isometric/map/Palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using assettest::codes;
using assettest::errors;
using assettest::GameDir;
using RH = ResourceHandler;
using Strings = std::vector<std::string>;

namespace {

// Palettes show which assets were read, and in which order, without any file but the library.
std::string palette(const std::string& name, const std::string& extra = {}) {
    // extra is pasted raw behind the description, so it has to bring its own leading space, as "
    // cancel=\"false\"" does. The description is always given because a palettelib without one is
    // refused with RHAW.
    return "<asset type=\"palettelib\" name=\"" + name + "\" description=\"d\"" + extra + "/>";
}

}  // namespace

TEST(AssetFiles, ALibraryReadsItsAssetChildrenInOrderAndSkipsTheRest) {
    GameDir dir;
    // Only direct asset children count: the note, the loose text and the palette inside the group
    // leave no entry and no error. Naming "b" before "a" tells file order from sorted order.
    dir.write("lib.xml", "<library version=\"2\">" + palette("b") + "<note/>" + palette("a") + "text" +
                             "<group>" + palette("inner") + "</group></library>");
    RH::readAssets("lib.xml");
    EXPECT_EQ(RH::listPalettes(), (Strings{"b", "a"}));
    EXPECT_TRUE(errors().empty());
}

TEST(AssetFiles, ASingleAssetRootIsReadAndAnEmptyLibraryReadsNothing) {
    GameDir dir;
    dir.write("one.xml", palette("solo"));
    dir.write("none.xml", "<library></library>");
    dir.write("img.xml", "<library><asset type=\"image\">a.png</asset></library>");
    dir.writePng("a.png");
    // Reading the image library first puts a line into latestAssets. Without it the emptiness
    // check after one.xml would hold even if the list were never cleared.
    RH::readAssets("img.xml");
    EXPECT_EQ(RH::state().latestAssets, Strings{"Image: a.png"});
    RH::readAssets("one.xml");
    EXPECT_EQ(RH::listPalettes(), Strings{"solo"});
    EXPECT_TRUE(RH::state().latestAssets.empty()) << "each file starts the list anew";
    // Fills the list again, so that the empty library has something to clear.
    RH::readAssets("img.xml");
    RH::readAssets("none.xml");
    EXPECT_TRUE(RH::state().latestAssets.empty());
    EXPECT_TRUE(errors().empty());
}

TEST(AssetFiles, FileFaultsAreReportedAndNothingOfTheFileIsRead) {
    GameDir dir;
    dir.write("root.xml", "<assets>" + palette("p") + "</assets>");
    dir.write("breaks.xml", "\n\t\n");
    dir.write("bad.xml", "<library>" + palette("p") + "<asset");
    RH::readAssets("root.xml");
    RH::readAssets("breaks.xml");
    RH::readAssets("bad.xml");
    RH::readAssets("absent.xml");
    EXPECT_TRUE(RH::listPalettes().empty());
    // In order: a wrong root gives RH02, whitespace alone RH01, the tag cut off at the end RH0E,
    // and the absent file both RH00 and RH01. The palette in bad.xml is complete, yet the later
    // fault keeps it out.
    EXPECT_EQ(codes(), (Strings{"RH02", "RH01", "RH0E", "RH00", "RH01"}));
    EXPECT_EQ(errors()[0], "RH02: File \"root.xml\" contains no asset or library declaration. Name=\"assets\"");
}

TEST(AssetFiles, CancelledAssetsAreSkippedWithANoticeWhateverTheirType) {
    testsupport::TraceRecorder trace;
    // The presence of the attribute cancels, not its value: "false" and the empty text work like
    // "yes".
    assettest::readAsset(palette("p1", " cancel=\"false\""));
    assettest::readAsset("<asset cancel=\"\"/>");
    assettest::readAsset("<asset cancel=\"yes\" type=\"Nothing\" name=\"x\"/>");
    EXPECT_TRUE(RH::listPalettes().empty());
    EXPECT_TRUE(errors().empty()) << "no RH03 or RH04 for a cancelled asset";
    EXPECT_TRUE(trace.has("Notice. Cancel flag set for \"lib.xml.p1\"."));
    EXPECT_TRUE(trace.has("Notice. Cancel flag set for unnamed asset in \"lib.xml\"."));
    EXPECT_TRUE(trace.has("Notice. Cancel flag set for \"lib.xml.x\"."));
    // The name stays free.
    assettest::readAsset(palette("p1"));
    EXPECT_EQ(RH::listPalettes(), Strings{"p1"});
}

// The type is neither trimmed nor folded to lower case, so "Map" and a trailing space both miss
// their reader.
TEST(AssetFiles, TypeWordsMatchExactly) {
    assettest::readAsset("<asset name=\"x\"/>");
    assettest::readAsset("<asset type=\"Map\"/>");
    assettest::readAsset("<asset type=\"palettelib \"/>");
    EXPECT_EQ(errors(), (Strings{"RH03: In file \"lib.xml\", asset with no type.",
                                 "RH04: In file \"lib.xml\", there is no such type as \"Map\".",
                                 "RH04: In file \"lib.xml\", there is no such type as \"palettelib \"."}));
}

TEST(AssetFiles, EveryTypeWordReachesAReader) {
    const char* types[] = {"actor", "flag", "game", "icon", "image", "map", "normal", "npc", "object", "palettelib",
                           "player", "projectile", "sound", "spriteplane", "structure", "text", "tileplane",
                           "tileset", "trigger", "vactor"};
    for (const char* t : types) {
        assettest::clearErrors();
        assettest::readAsset(std::string("<asset type=\"") + t + "\"/>");
        // The elements carry nothing but a type, so a reader may well report its own missing
        // attributes. Only RH04 would show that the word reached no reader.
        for (const auto& c : codes()) EXPECT_NE(c, "RH04") << t;
    }
}
