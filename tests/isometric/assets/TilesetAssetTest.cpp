// Tileset assets: each tile's types, flags, faces, surface and palette picture, and the rule that
// a tileset registers, and its tiles join their palettes, only when every tile read.
#include "AssetFixture.h"

#include "isometric/resource/ImageResource.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/Palette.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/map/Tile.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/Tileset.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using assettest::codes;
using assettest::errors;
using assettest::GameDir;
using assettest::readAsset;
using RH = ResourceHandler;
using Strings = std::vector<std::string>;

namespace {

// Wraps tile elements in a tileset asset. The text is joined as it is, without escaping, so
// callers must pass well-formed XML. Tests that need just one tileset can keep the default name
// "set".
std::string tileset(const std::string& tiles, const std::string& name = "set") {
    return "<asset type=\"tileset\" name=\"" + name + "\">" + tiles + "</asset>";
}

// The one tile of a tileset made of that tile element; null when it did not register.
std::shared_ptr<Tile> readTile(const std::string& tile) {
    // Emptying the list makes index 0 this call's tileset. Errors are not cleared, so messages of
    // several calls add up, and the tests that check them at the end rely on that.
    RH::state().tilesets.clear();
    readAsset(tileset(tile));
    if (RH::state().tilesets.empty() || RH::state().tilesets[0]->tiles.empty()) return nullptr;
    // The shared pointer keeps the tile alive after the next call empties the list. Its link to
    // the tileset is weak and may be empty by then.
    return RH::state().tilesets[0]->tiles[0];
}

}  // namespace

// Invisible, partial and half pillars share structure number 2 with the plain pillar and differ
// from it in their flags and cap height. Types without a structure (mobile, vactor, object) read
// as 0, the number air has too, so the structure number alone does not tell them from air; the
// tile type does.
TEST(TilesetAsset, StructureTypesSetTheirNumberFlagsAndCapHeight) {
    struct Case {
        const char* attributes;
        int type, structure;
        bool shadowBlocker, invisible, partial, halfpillar;
        double capHeight;
    } cases[] = {
        {"type=\"vtile\" structuretype=\"invisiblepillar\"", 1, 2, true, true, true, false, 0.5},
        {"type=\"tile\" structuretype=\"partialpillar\"", 0, 2, true, false, true, false, 0.5},
        {"type=\"tile\" structuretype=\"halfpillar\" capheight=\"0.75\"", 0, 2, false, false, false, true, 0.75},
        {"type=\"tile\" structuretype=\"statue\"", 0, 10, false, false, true, false, 0.5},
        {"type=\"tile\" structuretype=\"pillar1q\"", 0, 13, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"pillar2q\"", 0, 14, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"pillar3q\"", 0, 15, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"pillar\"", 0, 2, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"air\"", 0, 0, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"floor\"", 0, 1, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"water\"", 0, 16, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"stairs\"", 0, 3, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"wall2\"", 0, 4, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"wall4\"", 0, 5, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"wall6\"", 0, 6, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"wall8\"", 0, 7, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"windowxz\"", 0, 8, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"windowyz\"", 0, 9, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"doorxz\"", 0, 11, false, false, false, false, 0},
        {"type=\"tile\" structuretype=\"dooryz\"", 0, 12, false, false, false, false, 0},
        {"type=\"mobile\"", 4, 0, false, false, false, false, 0},
        {"type=\"vactor\"", 3, 0, false, false, false, false, 0},
        {"type=\"object\"", 5, 0, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        auto t = readTile(std::string("<tile id=\"7\" ") + c.attributes + "/>");
        // Stops at a null tile, which the checks below would dereference. The message tests for an
        // empty error list first, because back() on an empty vector is undefined.
        ASSERT_NE(t, nullptr) << c.attributes << " " << (errors().empty() ? "" : errors().back());
        EXPECT_EQ(t->id, 7);
        EXPECT_EQ(t->tileType, c.type) << c.attributes;
        EXPECT_EQ(t->structureType, c.structure) << c.attributes;
        EXPECT_EQ(t->shadow_blocker, c.shadowBlocker) << c.attributes;
        EXPECT_EQ(t->invisible, c.invisible) << c.attributes;
        EXPECT_EQ(t->partial, c.partial) << c.attributes;
        EXPECT_EQ(t->halfpillar, c.halfpillar) << c.attributes;
        // Exact comparison of doubles works here because 0, 0.5 and 0.75 have exact binary forms.
        // A value such as 0.1 in a new row may need a tolerance.
        EXPECT_EQ(t->capHeight, c.capHeight) << c.attributes;
    }
    // Checked once after the loop: the errors of all rows gather in one list, so a report from any
    // of them fails here.
    EXPECT_TRUE(errors().empty());
}

// Each third tile carries one fault, with the rest of it valid as far as the reader gets. The
// actor row with a structure type also has an asset, because an actor without one is a fault of
// its own, RHAP. Type names are case-sensitive, so "Floor" is refused where "floor" is accepted.
TEST(TilesetAsset, AnyTileFaultRefusesTheWholeTileset) {
    struct Case {
        const char* tile;
        const char* error;
    } cases[] = {
        {"<tile type=\"tile\" structuretype=\"floor\"/>", "RH33: In file \"lib.xml\", tile specified with no ID."},
        {"<tile id=\"5\"/>", "RH84: In file \"lib.xml\", tile type not specified for tile ID=5."},
        {"<tile id=\"5\" type=\"floor\"/>", "RH85: In file \"lib.xml\", invalid tile type \"floor\" specified for tile ID=5."},
        {"<tile id=\"5\" type=\"vtile\"/>", "RH86: In file \"lib.xml\", structure type not specified for tile ID=5."},
        {"<tile id=\"5\" type=\"tile\" structuretype=\"Floor\"/>",
         "RH87: In file \"lib.xml\", invalid structure type \"Floor\" specified for tile ID=5."},
        {"<tile id=\"5\" type=\"actor\" structuretype=\"floor\" asset=\"a\"/>",
         "RH88: In file \"lib.xml\", structure type not supported for tile type \"actor\" for tile ID=5."},
        {"<tile id=\"5\" type=\"vactor\" structuretype=\"floor\"/>",
         "RHBF: In file \"lib.xml\", structure type not supported for tile type \"vactor\" for tile ID=5."},
        {"<tile id=\"5\" type=\"mobile\" structuretype=\"air\"/>",
         "RHCI: In file \"lib.xml\", structure type not supported for tile type \"mobile\" for tile ID=5."},
        {"<tile id=\"5\" type=\"object\" structuretype=\"air\"/>",
         "RHE4: In file \"lib.xml\", structure type not supported for tile type \"object\" for tile ID=5."},
        {"<tile id=\"5\" type=\"tile\" structuretype=\"floor\" palette=\"none.png\" palettelib=\"p\"/>",
         "RHAR: In file \"lib.xml\", no palette \"none.png\" found."},
        {"<tile id=\"5\" type=\"tile\" structuretype=\"floor\" palette=\"floor.png\"/>",
         "RHAS: In file \"lib.xml\", no palettelib defined for \"floor.png\"."},
        {"<tile id=\"5\" type=\"tile\" structuretype=\"floor\" palette=\"floor.png\" palettelib=\"none\"/>",
         "RHAT: In file \"lib.xml\", no palettelib \"none\" defined."},
        {"<tile id=\"5\" type=\"tile\" structuretype=\"statue\" spriteplane=\"none\"/>",
         "RHAL: In file \"lib.xml\", no sprite plane \"none\" found."},
        {"<tile id=\"5\" type=\"object\" mid=\"guard\"/>", "RHCK: In file \"lib.xml\", mid set for non-npc tile."},
        {"<tile id=\"5\" type=\"mobile\" oid=\"key\"/>", "RHE5: In file \"lib.xml\", oid set for non-object tile."},
        {"<tile id=\"5\" type=\"actor\" name=\"Crate\"/>",
         "RHAP: In file \"lib.xml\", no asset defined for actor tile type \"Crate\"."},
        {"<tile id=\"5\" type=\"tile\" structuretype=\"floor\"><light/><shadow/></tile>",
         "RH93: In file \"lib.xml\", no such subelement of \"tile\" as \"shadow\"."},
    };
    GameDir dir;
    dir.writePng("floor.png");
    // The picture must be loaded for the rows about palettelib to get past the picture check. The
    // row with "none.png" names an undefined library as well but reports the picture alone, so the
    // picture is checked first.
    RH::readImageData("floor.png");
    for (const Case& c : cases) {
        assettest::clearErrors();
        // This list records what was registered. It is cleared so that the check below speaks for
        // this row and not for something loaded earlier.
        RH::state().latestAssets.clear();
        // Two valid tiles come before the faulty one, so a reader that registered tiles as it went
        // would leave a tileset behind and fail the checks below.
        readAsset(tileset("<tile id=\"1\" type=\"tile\" structuretype=\"floor\"/>"
                          "<tile id=\"2\" type=\"tile\" structuretype=\"air\"/>" +
                          std::string(c.tile)));
        // The whole list is compared, so a second message for the same tile would fail as well.
        EXPECT_EQ(errors(), Strings{c.error}) << c.tile;
        EXPECT_TRUE(RH::state().tilesets.empty()) << c.tile;
        EXPECT_TRUE(RH::state().latestAssets.empty()) << c.tile;
    }
    assettest::clearErrors();
    // The same rule holds outside the tiles: an unknown element after a good tile, or a tileset
    // without a name, keeps everything out. Both messages are then compared in the order of the
    // reads.
    readAsset(tileset("<tile id=\"1\" type=\"tile\" structuretype=\"floor\"/><floor/>"));
    readAsset("<asset type=\"tileset\"><tile id=\"1\" type=\"tile\" structuretype=\"floor\"/></asset>");
    EXPECT_EQ(errors(), (Strings{"RH32: In file \"lib.xml\", no such element as \"floor\".",
                                 "RH31: In file \"lib.xml\", no name specified for tileset."}));
    EXPECT_TRUE(RH::state().tilesets.empty());
}

TEST(TilesetAsset, AnEmptyTilesetRegistersAndTwoOfANameBothRegister) {
    readAsset(tileset(""));
    readAsset(tileset("<tile id=\"1\" type=\"tile\" structuretype=\"floor\"/>"));
    // Neither an empty tileset nor a repeated name is a fault, and the second does not replace the
    // first.
    EXPECT_EQ(RH::listTilesets(), (Strings{"set", "set"}));
    EXPECT_EQ(RH::state().latestAssets, (Strings{"Tileset: set", "Tileset: set"}));
    // The lookup by name returns the first one registered, here the empty one. The second, with
    // its tile, can be reached through the list but not by name.
    EXPECT_EQ(RH::getTileset("set"), RH::state().tilesets[0]);
    EXPECT_TRUE(RH::getTileset("set")->tiles.empty());
}

TEST(TilesetAsset, TilesKeepDocumentOrderAndTheirOwner) {
    readAsset(tileset("<tile id=\"4\" type=\"tile\" structuretype=\"floor\" name=\"first\"/>"
                      "<tile id=\"4\" type=\"tile\" structuretype=\"air\" name=\"second\"/>"));
    ASSERT_EQ(RH::state().tilesets.size(), 1u);
    auto set = RH::state().tilesets[0];
    ASSERT_EQ(set->tiles.size(), 2u);
    // Both tiles have id 4, and the lookup by id gives the first in document order. The second
    // stays reachable by its index.
    EXPECT_EQ(set->getTileID(4)->name, "first");
    EXPECT_EQ(set->tiles[1]->name, "second");
    // The tileset holds its tiles by shared pointer and a tile points back weakly, so the two do
    // not keep each other alive. The owner has to be locked before use.
    EXPECT_EQ(set->tiles[1]->owner.lock(), set);
    EXPECT_TRUE(errors().empty());
}

TEST(TilesetAsset, FlagsAreTrueOnlyForTrueAndPresenceFlagsForAnyValue) {
    // Two kinds of flag are mixed here. noenter and psuedofloor need the exact text "true", so
    // "TRUE" leaves the first unset. The noCast attributes count by being present, so "false" and
    // an empty value both set them; to leave a shadow on, the attribute must be left out.
    auto t = readTile("<tile id=\"1\" type=\"tile\" structuretype=\"floor\" noenter=\"TRUE\" psuedofloor=\"true\" "
                      "noCastXY=\"false\" noCastYZ2=\"\" special=\"fbwall\"><light/><light/></tile>");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->noEnterFlag);
    EXPECT_TRUE(t->psuedoFloor);
    EXPECT_TRUE(t->noCastXY);
    EXPECT_TRUE(t->noCastYZ2);
    EXPECT_FALSE(t->noCastXZ);
    EXPECT_TRUE(t->illuminates);
    EXPECT_EQ(t->specialType, "fbwall");
}

TEST(TilesetAsset, FacesAreSetThroughTheTileAndAWindowsNamedFacesCastNoShadow) {
    // Faces are found by plane name in this list, so the planes must be in place before the tile
    // is read.
    RH::state().tileplanes = {std::make_shared<TilePlane>("glass"), std::make_shared<TilePlane>("frame")};
    auto w = readTile("<tile id=\"1\" type=\"tile\" structuretype=\"windowxz\" xz=\"glass\" xy2=\"frame\"/>");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->xzPlane, RH::state().tileplanes[0]);
    EXPECT_EQ(w->xy2Plane, RH::state().tileplanes[1]);
    // A window face that names a plane also stops casting a shadow, without a noCast attribute.
    // The four faces not named keep theirs.
    EXPECT_TRUE(w->noCastXZ);
    EXPECT_TRUE(w->noCastXY2);
    EXPECT_FALSE(w->noCastXY || w->noCastYZ || w->noCastXZ2 || w->noCastYZ2);

    auto p = readTile("<tile id=\"2\" type=\"tile\" structuretype=\"pillar\" xz=\"glass\" xy=\"omit\" xy2=\"omit\" "
                      "yz=\"brick\"/>");
    ASSERT_NE(p, nullptr) << "a plane the tile cannot find does not stop the reader";
    EXPECT_FALSE(p->noCastXZ) << "only windows";
    // "omit" is not looked up as a plane: on xy it leaves the plane null and sets the omit flag.
    // On xy2 the flag stays unset and TI05 is reported.
    EXPECT_EQ(p->xyPlane, nullptr);
    EXPECT_TRUE(p->xyPlaneOmit);
    EXPECT_FALSE(p->xy2PlaneOmit);
    // The element lists xy2 before yz, yet the yz report comes first, so the order of reports does
    // not follow the order of the attributes.
    EXPECT_EQ(codes(), (Strings{"TI04", "TI05"})) << "yz brick, then xy2 omit, in face order";
}

TEST(TilesetAsset, StairsSurfaceAndReferencesThroughTheTile) {
    RH::state().metaActors = {std::make_shared<MetaActor>("crate")};
    // An unknown sprite plane refuses the whole tileset, as RHAL in the fault table shows, so
    // "bust" must exist before the read. An unknown asset is milder, as the actor tile below
    // shows.
    RH::state().spritePlanes = {std::make_shared<SpritePlane>("bust")};
    auto s = readTile("<tile id=\"1\" type=\"tile\" structuretype=\"stairs\" xslope=\"0.25\" yslope=\"-1\" "
                      "xintercept=\"0.5\" yintercept=\"2\" spriteplane=\"bust\" asset=\"crate\"/>");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->slopeX, 0.25);
    EXPECT_EQ(s->slopeY, -1);
    EXPECT_EQ(s->interceptX, 0.5);
    EXPECT_EQ(s->interceptY, 2);
    EXPECT_EQ(s->spritePlane, RH::state().spritePlanes[0]);
    EXPECT_EQ(s->asset, RH::state().metaActors[0]);

    // An actor tile whose asset names an unknown meta actor still registers, with a null asset and
    // a TI00 report. One with no asset attribute is refused as RHAP, so code that uses the asset
    // must allow for null.
    auto a = readTile("<tile id=\"2\" type=\"actor\" asset=\"ghost\"/>");
    ASSERT_NE(a, nullptr) << "an unknown meta actor is the tile's report, not the reader's";
    EXPECT_EQ(a->asset, nullptr);
    EXPECT_EQ(codes(), Strings{"TI00"});
}

TEST(TilesetAsset, PaletteTilesJoinTheirPaletteOnlyWhenTheTilesetRegisters) {
    GameDir dir;
    dir.writePng("pillar.png", {0xFF112233u}, 2, 2);
    RH::readImageData("pillar.png");
    // The library has to be read before the tilesets that name it, otherwise their tiles are
    // refused with RHAT.
    readAsset("<asset type=\"palettelib\" name=\"walls\" description=\"Walls\"/>");
    // Both tilesets below use these same two tiles, so the faulty third tile is the one thing that
    // keeps the first set out of the palette.
    const std::string pillar =
        "<tile id=\"1\" type=\"tile\" structuretype=\"pillar\" palette=\"pillar.png\" palettelib=\"walls\"/>";
    const std::string quarter =
        "<tile id=\"2\" type=\"tile\" structuretype=\"pillar2q\" palette=\"pillar.png\" palettelib=\"walls\"/>";
    // Refused by its third tile: its palette tiles stay out of the editor.
    readAsset(tileset(pillar + quarter + "<tile id=\"3\" type=\"tile\" structuretype=\"none\"/>", "broken"));
    auto walls = RH::getPalette("walls");
    ASSERT_NE(walls, nullptr);
    // The two palette tiles were read without fault before the third failed, so joining has to
    // wait until the whole tileset is accepted.
    EXPECT_TRUE(walls->tiles.empty());

    readAsset(tileset(pillar + quarter));
    // Tiles that had leaked in from the refused tileset would make this four.
    ASSERT_EQ(walls->tiles.size(), 2u);
    auto set = RH::getTileset("set");
    ASSERT_NE(set, nullptr);
    // The palette holds the same tile objects as the tileset, not copies, so a change made through
    // one shows in the other.
    EXPECT_EQ(walls->tiles[0], set->tiles[0]);
    EXPECT_EQ(walls->tiles[1], set->tiles[1]);
    const auto image = RH::getImageResource("pillar.png");
    EXPECT_EQ(walls->tiles[0]->editorTile, image->image);
    // A pillar's picture is darkened with the seam, a quarter pillar's without.
    ASSERT_NE(walls->tiles[0]->editorTile2, nullptr);
    ASSERT_NE(walls->tiles[1]->editorTile2, nullptr);
    // Down the first column the two patterns are opposite. The pillar keeps its colour at y 0 and
    // is opaque black at y 1, while the quarter pillar is black at y 0 and coloured at y 1. The
    // single source colour makes any other mix show at once.
    EXPECT_EQ(walls->tiles[0]->editorTile2->getPixel32(0, 0), 0xFF112233u);
    EXPECT_EQ(walls->tiles[0]->editorTile2->getPixel32(0, 1), 0xFF000000u);
    EXPECT_EQ(walls->tiles[1]->editorTile2->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(walls->tiles[1]->editorTile2->getPixel32(0, 1), 0xFF112233u);
    // The one report is the refused tileset's. Reading the same two tiles again under another
    // tileset name adds none.
    EXPECT_EQ(codes(), Strings{"RH87"});
}
