// The readers of text, image and palette-library assets, and of normals, tile planes and sprite
// planes with their images by light model.
#include "AssetFixture.h"

#include "isometric/map/FaceData.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/map/Palette.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/map/TilePlane.h"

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

// The file names of a plane's images, "" for the placeholder.
template <class Plane>
Strings imageNames(const Plane& p) {
    Strings names;
    // A null pointer shows as "<null>" and the placeholder as "", since the placeholder is a real
    // resource without a file name. A comparison can therefore tell an empty slot from a broken
    // one.
    for (const auto& r : p.images) names.push_back(r ? r->fileName : "<null>");
    return names;
}

// Registers image resources for the names without reading files (their bitmaps stay null).
void loaded(std::initializer_list<const char*> names) {
    for (const char* n : names) {
        auto r = std::make_shared<ImageResource>();
        r->fileName = n;
        RH::state().imageResources.push_back(r);
    }
}

}  // namespace

// ---- text, image, palettelib ----

TEST(TextAsset, ReadsItsFileIntoTheCacheOnce) {
    GameDir dir;
    dir.write("sight.txt", "1,2\r\n3");
    readAsset("<asset type=\"text\" name=\"ignored\" filename=\"sight.txt\"/>");
    // The file changes on disk between the two assets. The second asset finds the name in the
    // cache and does not read again, so the old text remains, with its CR LF turned into a single
    // LF. The cache goes by filename; the name attribute plays no part.
    dir.write("sight.txt", "changed");
    readAsset("<asset type=\"text\" filename=\"sight.txt\"/>");
    EXPECT_EQ(RH::readTextData("sight.txt"), "1,2\n3");
    EXPECT_TRUE(RH::state().latestAssets.empty());
    EXPECT_TRUE(errors().empty());
}

TEST(TextAsset, AMissingFileOrNoFileNameIsReported) {
    GameDir dir;
    readAsset("<asset type=\"text\" filename=\"none.txt\"/>");
    readAsset("<asset type=\"text\" filename=\"none.txt\"/>");
    readAsset("<asset type=\"text\" file=\"none.txt\"/>");
    // The first asset reports the missing file and caches an empty text under its name, so the
    // second finds an entry and stays silent. The third has "file" instead of "filename" and
    // counts as naming no file.
    EXPECT_EQ(errors(), (Strings{"RH00: Empty text file \"none.txt\".",
                                 "RH75: In file \"lib.xml\", no file specified found for \"asset\"."}));
    // A failed read is still a cache entry: isTextData answers true and the text is empty, so this
    // call alone does not tell a missing file from one that was read.
    EXPECT_TRUE(RH::isTextData("none.txt"));
    EXPECT_EQ(RH::readTextData("none.txt"), "");
}

TEST(ImageAsset, LoadsOnceAndAddsALinePerAsset) {
    GameDir dir;
    dir.writePng("wall.png");
    dir.write("lib.xml", "<library><asset type=\"image\">wall.png</asset><asset type=\"image\">wall.png</asset>"
                         "</library>");
    RH::readAssets("lib.xml");
    // The list gets a line for each asset and the registry one entry for each image, so the
    // repeated asset shows twice here and once in listImages.
    EXPECT_EQ(RH::state().latestAssets, (Strings{"Image: wall.png", "Image: wall.png"}));
    EXPECT_EQ(RH::listImages(), Strings{"wall.png"});
    EXPECT_TRUE(errors().empty());
}

TEST(ImageAsset, AMissingImageIsReportedByTheResourceOnceAndByEveryAsset) {
    GameDir dir;
    dir.writePng("wall.png");
    readAsset("<asset type=\"image\">none.png</asset>");
    readAsset("<asset type=\"image\">none.png</asset>");
    readAsset("<asset type=\"image\"> wall.png</asset>");  // the space belongs to the name
    readAsset("<asset type=\"image\"/>");
    readAsset("<asset type=\"image\">a<b/>c</asset>");
    // RH05 comes from the resource, once for a name, and RH15 from the asset, each time. So
    // "none.png" gives RH05, RH15, RH15, and " wall.png" with its space is a new name with a pair
    // of its own. An empty element and one with a child inside both yield an empty name, which
    // gets RH15 alone.
    EXPECT_EQ(errors(), (Strings{"RH05: No image file \"none.png\".",
                                 "RH15: In file \"lib.xml\", could not load image: none.png",
                                 "RH15: In file \"lib.xml\", could not load image: none.png",
                                 "RH05: No image file \" wall.png\".",
                                 "RH15: In file \"lib.xml\", could not load image:  wall.png",
                                 "RH15: In file \"lib.xml\", could not load image: ",
                                 "RH15: In file \"lib.xml\", could not load image: "}));
    EXPECT_TRUE(RH::state().latestAssets.empty());
    // wall.png lies in the folder, but no asset asked for that exact name, so nothing was loaded
    // under it.
    EXPECT_EQ(RH::getImageResource("wall.png"), nullptr);
}

TEST(PaletteAsset, TheFirstOfANameStaysAndAFailedOneLeavesItsNameFree) {
    // Without a description this one is refused before it takes the name, so the next asset can
    // register "walls". The third then meets a name in use and does not replace the description
    // "Walls".
    readAsset("<asset type=\"palettelib\" name=\"walls\"/>");
    readAsset("<asset type=\"palettelib\" name=\"walls\" description=\"Walls\"/>");
    readAsset("<asset type=\"palettelib\" name=\"walls\" description=\"Other\"/>");
    readAsset("<asset type=\"palettelib\" description=\"Nameless\"/>");
    EXPECT_EQ(errors(), (Strings{"RHAW: In file \"lib.xml\", description not specified for palettelib.",
                                 "RHAV: In file \"lib.xml\", palettelib \"walls\" already defined.",
                                 "RHAU: In file \"lib.xml\", name not specified for palettelib."}));
    EXPECT_EQ(RH::listPalettes(), Strings{"walls"});
    auto p = RH::getPalette("walls");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->description, "Walls");
    EXPECT_TRUE(p->tiles.empty());
}

// ---- normals ----

TEST(NormalAsset, RegistersItsVectorIdAndOffsets) {
    readAsset("<asset type=\"normal\" name=\"slope\" id=\"3\" x=\"0\" y=\"0.7071\" z=\"0.7071\"/>");
    // The id is cut toward zero, 4.8 to 4 and -2.9 to -2, while the offsets keep their fractions.
    readAsset("<asset type=\"normal\" name=\"cut\" id=\"4.8\" x=\"1\" y=\"0\" z=\"0\" xoffset=\"-2\" yoffset=\"0.5\"/>");
    readAsset("<asset type=\"normal\" name=\"neg\" id=\"-2.9\" x=\"1\" y=\"0\" z=\"0\"/>");
    ASSERT_EQ(RH::state().faceDatas.size(), 3u);
    const FaceData& a = *RH::state().faceDatas[0];
    EXPECT_EQ(a.id, 3);
    EXPECT_EQ(a.name, "slope");
    EXPECT_DOUBLE_EQ(a.normalY, 0.7071);
    EXPECT_DOUBLE_EQ(a.normalZ, 0.7071);
    // The offsets are optional and start at 0; leaving them out is no error.
    EXPECT_EQ(a.normalXOffset, 0);
    EXPECT_EQ(a.normalYOffset, 0);
    const FaceData& b = *RH::state().faceDatas[1];
    EXPECT_EQ(b.id, 4);
    EXPECT_EQ(b.normalXOffset, -2);
    EXPECT_EQ(b.normalYOffset, 0.5);
    EXPECT_EQ(RH::state().faceDatas[2]->id, -2);
    EXPECT_TRUE(errors().empty());
}

TEST(NormalAsset, TheFirstMissingRequiredAttributeIsReportedAndNothingRegisters) {
    // Attributes are checked in the order name, id, x, y, z, and the reader stops at the first one
    // missing. The second case lacks both id and y but reports only id; the third lacks x and z
    // and reports only x.
    struct Case {
        const char* attributes;
        const char* error;
    } cases[] = {
        {"id=\"1\" x=\"0\" y=\"0\" z=\"1\"", "RH95: In file \"lib.xml\", name not specified for normal plane."},
        {"name=\"n\" x=\"0\" z=\"1\"", "RH96: In file \"lib.xml\", id not specified for normal plane."},
        {"name=\"n\" id=\"1\" y=\"0\"", "RH97: In file \"lib.xml\", x not specified for normal plane."},
        {"name=\"n\" id=\"1\" x=\"0\" z=\"1\"", "RH98: In file \"lib.xml\", y not specified for normal plane."},
        {"name=\"n\" id=\"1\" x=\"0\" y=\"0\"", "RH99: In file \"lib.xml\", z not specified for normal plane."},
    };
    for (const Case& c : cases) {
        assettest::clearErrors();
        readAsset(std::string("<asset type=\"normal\" ") + c.attributes + "/>");
        EXPECT_EQ(errors(), Strings{c.error}) << c.attributes;
    }
    // Looked at after all the cases, so a normal left behind by one of them would show here.
    EXPECT_TRUE(RH::state().faceDatas.empty());
}

TEST(NormalAsset, NumbersWithoutADigitReadAsZero) {
    // Normals read numbers more loosely than AssetXml::decimal does: the leading number counts and
    // the rest is ignored, so " 2.5e1cm" gives 25, and a text without a number gives 0. An empty z
    // is present, so it is not reported as missing.
    readAsset("<asset type=\"normal\" name=\"n\" id=\"x\" x=\"abc\" y=\" 2.5e1cm\" z=\"\"/>");
    ASSERT_EQ(RH::state().faceDatas.size(), 1u);
    const FaceData& f = *RH::state().faceDatas[0];
    EXPECT_EQ(f.id, 0);
    EXPECT_EQ(f.normalX, 0);
    EXPECT_EQ(f.normalY, 25);
    EXPECT_EQ(f.normalZ, 0);
}

// ---- tile planes ----

struct TilePlaneAsset : ::testing::Test {
    void SetUp() override {
        // Two normals share the name "floor". They differ in id, vector and offsets, so a test can
        // see which one a plane took.
        readAsset("<asset type=\"normal\" name=\"floor\" id=\"3\" x=\"0\" y=\"0\" z=\"1\" xoffset=\"0.25\" "
                  "yoffset=\"-0.5\"/>");
        readAsset("<asset type=\"normal\" name=\"floor\" id=\"9\" x=\"1\" y=\"0\" z=\"0\"/>");
    }
    std::shared_ptr<TilePlane> read(const std::string& attributes) {
        readAsset("<asset type=\"tileplane\" name=\"p\" face=\"floor\" " + attributes + "/>");
        // Returns the newest plane in the registry. If the read registers nothing while older
        // planes exist, an older one comes back, so null only means that there are none at all.
        return RH::state().tileplanes.empty() ? nullptr : RH::state().tileplanes.back();
    }
};

TEST_F(TilePlaneAsset, TakesItsNormalTheFirstOfItsNameWithTheNormalsOffsets) {
    // Images are looked up while the plane is read, so they have to be registered before it.
    loaded({"a.png"});
    auto p = read("lightmodel=\"0\" image=\"a.png\" xoffset=\"-8\" yoffset=\"12\"");
    ASSERT_NE(p, nullptr);
    // Compares pointers: the plane shares the registered normal and holds no copy of it.
    EXPECT_EQ(p->normal, RH::state().faceDatas[0]);
    EXPECT_EQ(p->face, 3);
    EXPECT_EQ(p->lightModel, 0);
    EXPECT_EQ(p->xOffset, -8);
    EXPECT_EQ(p->yOffset, 12);
    // These come from the normal "floor", not from the plane's own xoffset and yoffset of -8 and
    // 12, which are kept separately.
    EXPECT_EQ(p->normalXOffset, 0.25);
    EXPECT_EQ(p->normalYOffset, -0.5);
    EXPECT_EQ(imageNames(*p), Strings{"a.png"});
    EXPECT_TRUE(errors().empty());
}

TEST_F(TilePlaneAsset, ImagesByLightModel) {
    loaded({"wall-L0.png", "wall-L1.png", "wall-L3.png", "wall-L4.png", "dark.png", "water0.png", "water32.png",
            "diffuse.png"});
    // Model 11 tries prefix-L0 to prefix-L4. The missing L2 is reported and takes no slot, so L3
    // moves to index 2. Model 17 puts diffuse at index 0 and dark at index 2. An attribute left
    // out gives the placeholder, but a name that is not found adds nothing, so "nothing.png"
    // leaves only two entries. Model 32 takes the prefix with "0.png" and "32.png", and 32.9 is
    // cut to 32.
    struct Case {
        const char* attributes;
        Strings images;
        Strings errors;
    } cases[] = {
        {"lightmodel=\"0\" image=\"missing.png\"", {}, {}},
        {"lightmodel=\"11\" prefix=\"wall\"",
         {"wall-L0.png", "wall-L1.png", "wall-L3.png", "wall-L4.png"},
         {"TP01: Could not find image \"wall-L2.png\" to add to tileplane \"p\"."}},
        {"lightmodel=\"17\" dark=\"dark.png\"", {"", "", "dark.png"}, {}},
        {"lightmodel=\"17\" diffuse=\"nothing.png\"", {"", ""}, {}},
        {"lightmodel=\"17\" diffuse=\"diffuse.png\" image=\"dark.png\"", {"diffuse.png", "", ""}, {}},
        {"lightmodel=\"32\" prefix=\"water\"", {"water0.png", "water32.png"}, {}},
        {"lightmodel=\"32.9\" prefix=\"water\"", {"water0.png", "water32.png"}, {}},
    };
    for (const Case& c : cases) {
        assettest::clearErrors();
        // The planes of earlier cases stay registered under the same name, so the result has to be
        // the newest plane and not the one found by name.
        auto p = read(c.attributes);
        ASSERT_NE(p, nullptr) << c.attributes;
        EXPECT_EQ(imageNames(*p), c.images) << c.attributes;
        EXPECT_EQ(errors(), c.errors) << c.attributes;
    }
    // Every model-17 placeholder is the one shared null image.
    auto p = read("lightmodel=\"17\"");
    // Pointer comparison again: the slots point to the same object as RH::state().nullImage, so
    // code can recognise a placeholder by identity.
    ASSERT_EQ(p->images.size(), 3u);
    EXPECT_EQ(p->images[0], RH::state().nullImage);
    EXPECT_EQ(p->images[2], RH::state().nullImage);
}

TEST_F(TilePlaneAsset, FailuresBeforeTheLightModelRegisterNothingAndAfterItNoImages) {
    // The plane is registered once its name, face and light model are known. What fails later, a
    // missing image, a missing prefix or an unsupported model, leaves it in the registry without
    // images. The face has to name a normal that is already registered, so normals must come
    // before the planes that use them.
    struct Case {
        const char* xml;
        bool registered;
        const char* error;
    } cases[] = {
        {"<asset type=\"tileplane\" face=\"floor\" lightmodel=\"0\"/>", false,
         "RH78: In file \"lib.xml\", name not specified for tileplane."},
        {"<asset type=\"tileplane\" name=\"p\" lightmodel=\"0\"/>", false,
         "RH79: In file \"lib.xml\", face not specified for tileplane \"p\"."},
        {"<asset type=\"tileplane\" name=\"p\" face=\"later\" lightmodel=\"0\"/>", false,
         "RH92: In file \"lib.xml\", face \"later\" is not valid in tileplane \"p\"."},
        {"<asset type=\"tileplane\" name=\"p\" face=\"floor\"/>", false,
         "RH80: In file \"lib.xml\", lightmodel not specified for tileplane \"p\"."},
        {"<asset type=\"tileplane\" name=\"p\" face=\"floor\" lightmodel=\"0\"/>", true,
         "RH83: In file \"lib.xml\", image not specified for tileplane \"p\"."},
        {"<asset type=\"tileplane\" name=\"p\" face=\"floor\" lightmodel=\"11\"/>", true,
         "RHAS: In file \"lib.xml\", prefix not specified for tileplane \"p\"."},
        {"<asset type=\"tileplane\" name=\"p\" face=\"floor\" lightmodel=\"32\"/>", true,
         "RH82: In file \"lib.xml\", prefix not specified for tileplane \"p\"."},
        {"<asset type=\"tileplane\" name=\"p\" face=\"floor\" lightmodel=\"12\" image=\"a.png\"/>", true,
         "RH81: In file \"lib.xml\", unsupported lightmodel specified for tileplane \"p\"."},
    };
    for (const Case& c : cases) {
        assettest::clearErrors();
        // The registry is emptied for each case, so the size tells whether this one element
        // registered anything.
        RH::state().tileplanes.clear();
        readAsset(c.xml);
        EXPECT_EQ(errors(), Strings{c.error}) << c.xml;
        ASSERT_EQ(RH::state().tileplanes.size(), c.registered ? 1u : 0u) << c.xml;
        if (c.registered) {
            EXPECT_TRUE(RH::state().tileplanes[0]->images.empty()) << c.xml;
        }
    }
    ASSERT_EQ(RH::state().tileplanes.size(), 1u);
    // The plane left over is that of the last case. Model 12 is stored although it is unsupported,
    // and its image attribute is not used.
    EXPECT_EQ(RH::state().tileplanes[0]->lightModel, 12) << "an unsupported model is kept as read";
}

TEST_F(TilePlaneAsset, ASecondPlaneOfANameIsAppendedAndNotFoundByName) {
    auto first = read("lightmodel=\"17\"");
    auto second = read("lightmodel=\"17\"");
    EXPECT_NE(first, second);
    // Tile planes accept a repeated name without an error, unlike palettes. Both stand in the
    // list, but the search by name stops at the first, so the second can only be reached through
    // the registry.
    EXPECT_EQ(RH::getTilePlane("p"), first);
    EXPECT_EQ(RH::listTilePlanes(), (Strings{"p", "p"}));
}

// ---- sprite planes ----

TEST(SpritePlaneAsset, ReadsItsSizeOffsetsModelAndImages) {
    // Only L0 and L4 of the five names of model 11 exist here, so L4 ends up at index 1. An index
    // into images is therefore not the number in the file name.
    loaded({"statue-L0.png", "statue-L4.png", "statue.png"});
    readAsset("<asset type=\"spriteplane\" name=\"s\" gridlength=\"1.5\" gridheight=\"2\" lightmodel=\"11\" "
              "prefix=\"statue\" xoffset=\"3\" yoffset=\"-4\"/>");
    readAsset("<asset type=\"spriteplane\" name=\"t\" gridlength=\"1\" gridheight=\"1\" lightmodel=\"0\" "
              "image=\"statue.png\"/>");
    readAsset("<asset type=\"spriteplane\" name=\"u\" gridlength=\"1\" gridheight=\"1\" lightmodel=\"17\" "
              "ambient=\"statue.png\"/>");
    ASSERT_EQ(RH::state().spritePlanes.size(), 3u);
    const SpritePlane& s = *RH::state().spritePlanes[0];
    EXPECT_EQ(s.gridLength, 1.5);
    EXPECT_EQ(s.gridHeight, 2);
    EXPECT_EQ(s.lightModel, 11);
    EXPECT_EQ(s.xOffset, 3);
    EXPECT_EQ(s.yOffset, -4);
    EXPECT_FALSE(s.casts_shadow);
    EXPECT_EQ(imageNames(s), (Strings{"statue-L0.png", "statue-L4.png"})) << "missing banded images add nothing";
    EXPECT_EQ(imageNames(*RH::state().spritePlanes[1]), Strings{"statue.png"});
    // Fixes the middle slot of model 17: ambient lies at index 1, with placeholders on both sides.
    EXPECT_EQ(imageNames(*RH::state().spritePlanes[2]), (Strings{"", "statue.png", ""}));
    // The same gap at model 11 gives TP01 for a tile plane; a sprite plane passes over it in
    // silence.
    EXPECT_TRUE(errors().empty()) << "sprite planes report no missing image";
}

TEST(SpritePlaneAsset, StaysRegisteredFromItsNameOnWithTheValuesReadBeforeAFailure) {
    // A sprite plane enters the registry as soon as its name is read, earlier than a tile plane,
    // and its values are filled in one after another. With gridlength alone it stays there with
    // length 2, height 0 and model 0. Whoever walks the registry must expect such half-read
    // planes.
    struct Case {
        const char* attributes;
        double length, height;
        int model;
        const char* error;
    } cases[] = {
        {"", 0, 0, 0, "RHAF: In file \"lib.xml\", gridlength not specified for sprite plane \"s\"."},
        {"gridlength=\"2\"", 2, 0, 0, "RHAG: In file \"lib.xml\", gridheight not specified for sprite plane \"s\"."},
        {"gridlength=\"2\" gridheight=\"3\"", 2, 3, 0,
         "RHAH: In file \"lib.xml\", lightmodel not specified for sprite plane \"s\"."},
        {"gridlength=\"2\" gridheight=\"3\" lightmodel=\"0\"", 2, 3, 0,
         "RHAJ: In file \"lib.xml\", image not specified for sprite plane \"s\"."},
        {"gridlength=\"2\" gridheight=\"3\" lightmodel=\"11\"", 2, 3, 11,
         "RHBK: In file \"lib.xml\", prefix not specified for sprite plane \"s\"."},
        {"gridlength=\"2\" gridheight=\"3\" lightmodel=\"32\"", 2, 3, 32,
         "RHAK: In file \"lib.xml\", prefix not specified for sprite plane \"s\"."},
        {"gridlength=\"2\" gridheight=\"3\" lightmodel=\"5\"", 2, 3, 5,
         "RHAI: In file \"lib.xml\", unsupported lightmodel specified for sprite plane \"s\"."},
    };
    for (const Case& c : cases) {
        assettest::clearErrors();
        // Without this the planes named "s" would pile up and index 0 would show the first case
        // each time.
        RH::state().spritePlanes.clear();
        readAsset(std::string("<asset type=\"spriteplane\" name=\"s\" ") + c.attributes + "/>");
        EXPECT_EQ(errors(), Strings{c.error}) << c.attributes;
        ASSERT_EQ(RH::state().spritePlanes.size(), 1u) << c.attributes;
        const SpritePlane& s = *RH::state().spritePlanes[0];
        EXPECT_EQ(s.gridLength, c.length) << c.attributes;
        EXPECT_EQ(s.gridHeight, c.height) << c.attributes;
        // The model is stored before its images are looked for, so the unsupported 5 stays on the
        // plane just as 11 and 32 do when their prefix is missing.
        EXPECT_EQ(s.lightModel, c.model) << c.attributes;
        EXPECT_TRUE(s.images.empty()) << c.attributes;
    }
    assettest::clearErrors();
    RH::state().spritePlanes.clear();
    // The name is the one attribute whose absence keeps the plane out; the gridlength given here
    // is not stored anywhere.
    readAsset("<asset type=\"spriteplane\" gridlength=\"2\"/>");
    EXPECT_EQ(errors(), Strings{"RHAE: In file \"lib.xml\", name not specified for sprite plane."});
    EXPECT_TRUE(RH::state().spritePlanes.empty());
}
