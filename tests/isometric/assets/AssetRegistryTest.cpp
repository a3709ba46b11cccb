// The asset loader's core: first-match look-ups over every registry and the name index beside
// each, listings, the text and image caches, parseData, the master index, restart and item cards.
#include "AssetFixture.h"
#include "../../support/TraceRecorder.h"

#include "isometric/map/FaceData.h"
#include "isometric/world/Game.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaActor.h"
#include "isometric/character/Mobile.h"
#include "isometric/map/Palette.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/world/Statistic.h"
#include "isometric/resource/TextResource.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/Tileset.h"
#include "isometric/actor/VActorType.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dynamic.h"
#include "platform/display/BitmapData.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using assettest::codes;
using assettest::errors;
using assettest::GameDir;
using platform::core::Dynamic;
using RH = ResourceHandler;
using Strings = std::vector<std::string>;

namespace {

// One registry seen through its list, its look-up by name and its listing.
struct Registry {
    // Streamed into the expectations of the looping tests, so a failure tells which registry it
    // came from.
    const char* name;
    // Appends a record of that name; returns it as an object to compare with.
    std::function<const void*(const std::string&)> add;
    // Gives the address of the record found, or null on a miss. Tests compare addresses, so two
    // records of equal name still count as different.
    std::function<const void*(const std::string&)> find;
    std::function<Strings()> list;
};

// Builds a record of type T that carries the given name. FaceData takes an id before its name and
// gets 7 every time; the other types are built from the name alone. With if constexpr the unused
// branch is not instantiated, so a type needs only the constructor it is really built with.
template <class T>
std::shared_ptr<T> make(const std::string& name) {
    if constexpr (std::is_same_v<T, FaceData>) {
        return std::make_shared<FaceData>(7, name);
    } else {
        return std::make_shared<T>(name);
    }
}

// Ties one member list of the loader's state to its look-up and listing. The list is passed as a
// pointer to member and resolved through RH::state() on each add, so a Registry holds no records
// itself and still works after the list is emptied or replaced.
template <class T, class Find>
Registry registry(const char* label, std::vector<std::shared_ptr<T>> RH::State::*list, Find find, Strings (*listing)()) {
    return {label,
            [=](const std::string& n) {
                auto r = make<T>(n);
                (RH::state().*list).push_back(r);
                // The raw address stays valid while the list holds the record: growth of the
                // vector moves the shared pointers, not the objects they own.
                return static_cast<const void*>(r.get());
            },
            [=](const std::string& n) { return static_cast<const void*>(find(n).get()); }, listing};
}

// Stands in as the listing of faceDatas, because listNormals gives formatted lines with id and
// vector instead of bare names. It dereferences each entry, so the list must hold no null.
Strings normalNames() {
    Strings names;
    for (const auto& f : RH::state().faceDatas) names.push_back(f->name);
    return names;
}

// Builds fresh descriptors on each call, yet they all act on the same shared state: records added
// through one set are seen through the next. A new registry with a look-up by name and a listing
// needs a row here to be covered by the looping tests.
std::vector<Registry> registries() {
    using S = RH::State;
    return {
        registry("metaActors", &S::metaActors, &RH::getMetaActor, &RH::listMetaActors),
        registry("maps", &S::maps, &RH::getMapData, &RH::listMaps),
        registry("tilesets", &S::tilesets, &RH::getTileset, &RH::listTilesets),
        registry("objects", &S::objects, &RH::getObject, &RH::listObjects),
        registry("tileplanes", &S::tileplanes, &RH::getTilePlane, &RH::listTilePlanes),
        registry("palettelibs", &S::palettelibs, &RH::getPalette, &RH::listPalettes),
        registry("games", &S::games, &RH::getGame, &RH::listGames),
        registry("faceDatas", &S::faceDatas, &RH::getNormalByName, &normalNames),
        registry("spritePlanes", &S::spritePlanes, &RH::getSpritePlaneByName, &RH::listSpritePlanes),
        registry("vActorTypes", &S::vActorTypes, &RH::getVActorTypeByName, &RH::listVActorTypes),
    };
}

}  // namespace

TEST(AssetRegistry, EveryLookupFindsTheFirstOfANameAndTheListingShowsBoth) {
    for (const Registry& r : registries()) {
        // This miss comes before the first add on purpose: an index that remembered the miss would
        // fail the look-up of "a" further down.
        EXPECT_EQ(r.find("a"), nullptr) << r.name;
        const void* first = r.add("a");
        r.add("b");
        r.add("a");
        EXPECT_EQ(r.find("a"), first) << r.name;
        EXPECT_NE(r.find("b"), nullptr) << r.name;
        EXPECT_EQ(r.find("A"), nullptr) << r.name << ": names are compared exactly";
        EXPECT_EQ(r.find("a "), nullptr) << r.name;
        EXPECT_EQ(r.list(), (Strings{"a", "b", "a"})) << r.name;
    }
}

// One continuous scenario: each step starts from the list the previous step left, so the steps
// cannot be reordered. It changes the list behind the look-up's back in several ways and expects
// the next look-up to notice each.
TEST(AssetRegistry, TheIndexFollowsAppendsReplacementsAndRenamesOfTheList) {
    auto& list = RH::state().tilesets;
    auto a = std::make_shared<Tileset>("a");
    list.push_back(a);
    EXPECT_EQ(RH::getTileset("a"), a);
    EXPECT_EQ(RH::getTileset("b"), nullptr);
    // Appended after a miss: found on the next look-up.
    auto b = std::make_shared<Tileset>("b");
    list.push_back(b);
    EXPECT_EQ(RH::getTileset("b"), b);
    // Replaced by name, as a script would: the old records are gone, the new ones found.
    auto c = std::make_shared<Tileset>("c");
    const auto* info = platform::core::ClassRegistry::find("ResourceHandler");
    ASSERT_NE(info, nullptr);
    // Assigns the whole list through the class registry, so the vector goes from {a, b} to {c}
    // without passing through push_back.
    info->setStatic("tilesets", Dynamic::array({Dynamic(c)}));
    EXPECT_EQ(RH::getTileset("a"), nullptr);
    EXPECT_EQ(RH::getTileset("c"), c);
    // Emptied and refilled in place with the same count.
    list.clear();
    // The list held one entry before (c) and holds one now (b). An index that compared only the
    // count would still answer for "c".
    list.push_back(b);
    EXPECT_EQ(RH::getTileset("c"), nullptr);
    EXPECT_EQ(RH::getTileset("b"), b);
    // A record renamed after it registered is found under its new name only.
    b->name = "renamed";
    // The rename touches the record alone: the list has the same count and the same pointers as
    // before, so only a check of the record's current name can reject "b".
    EXPECT_EQ(RH::getTileset("b"), nullptr);
    EXPECT_EQ(RH::getTileset("renamed"), b);
    // Null entries are skipped, not dereferenced.
    list.insert(list.begin(), nullptr);
    EXPECT_EQ(RH::getTileset("renamed"), b);
    EXPECT_EQ(RH::listTilesets(), Strings{"renamed"});
}

TEST(AssetRegistry, NormalsAreFoundByIdFirstRegisteredFirst) {
    auto a = std::make_shared<FaceData>(3, "floor", 0, 0, 1);
    auto b = std::make_shared<FaceData>(3, "other", 1, 0, 0);
    // Both records share id 3, so the look-up by id must return a, while b can still be reached by
    // its own name.
    RH::state().faceDatas = {a, b};
    EXPECT_EQ(RH::getNormalByID(3), a);
    EXPECT_EQ(RH::getNormalByID(4), nullptr);
    EXPECT_EQ(RH::getNormalByName("other"), b);
    // By name: a NaN or null id matches nothing (not id 0), a fraction is cut toward zero.
    RH::state().faceDatas.push_back(std::make_shared<FaceData>(0, "zero"));
    const auto* info = platform::core::ClassRegistry::find("ResourceHandler");
    ASSERT_NE(info, nullptr);
    // Calls the method by name with a Dynamic argument, which brings the argument's conversion to
    // an id into the test.
    auto call = [&](Dynamic id) {
        platform::core::DynamicArray args{id};
        return info->callStatic("getNormalByID", args);
    };
    // The record with id 0 is what gives this check its force: if NaN or null were turned into 0,
    // the call would return "zero" instead of null.
    EXPECT_TRUE(call(Dynamic(std::nan(""))).isNull());
    EXPECT_TRUE(call(Dynamic()).isNull());
    // 3.7 is cut to 3, which matches both a and b; the first registered, a, is returned.
    EXPECT_EQ(call(Dynamic(3.7)).getObjectAs<FaceData>(), a);
    EXPECT_EQ(call(Dynamic(0)).getObjectAs<FaceData>()->name, "zero");
}

// Whole numbers print without a decimal point and fractions with at most 15 significant digits,
// rounded: 0.7071067811865476 has 16 and becomes 0.707106781186548.
TEST(AssetRegistry, NormalsListWithTheirIdNameAndVectorInShortestForm) {
    struct Case {
        double x, y, z;
        const char* line;
    } cases[] = {
        {0, 0, 1, "3: [floor] = (0,0,1)"},
        {0.5, -1, 0, "3: [floor] = (0.5,-1,0)"},
        {1.0 / 3.0, 0.7071067811865476, 0, "3: [floor] = (0.333333333333333,0.707106781186548,0)"},
    };
    for (const Case& c : cases) {
        RH::state().faceDatas = {std::make_shared<FaceData>(3, "floor", c.x, c.y, c.z)};
        EXPECT_EQ(RH::listNormals(), Strings{c.line});
    }
}

TEST(AssetRegistry, EmptyRegistriesListNothingAndReportNothing) {
    const std::function<Strings()> listings[] = {
        RH::listNPCs,    RH::listVActorTypes, RH::listProjectileTypes, RH::listSpritePlanes, RH::listPalettes,
        RH::listPaletteDescriptions, RH::listNormals, RH::listImages, RH::listObjects, RH::listGames,
        RH::listMaps,    RH::listMetaActors,  RH::listTilesets,        RH::listTilePlanes,   RH::listTexts,
        RH::listSounds};
    for (const auto& l : listings) EXPECT_TRUE(l().empty());
    EXPECT_TRUE(errors().empty());
}

TEST(AssetRegistry, PaletteDescriptionsListInRegistrationOrder) {
    RH::state().palettelibs = {std::make_shared<Palette>("p1", "Walls"), std::make_shared<Palette>("p2", "Floors")};
    EXPECT_EQ(RH::listPaletteDescriptions(), (Strings{"Walls", "Floors"}));
}

// ---- images ----

TEST(AssetImages, TheEmptyNameGivesOneSharedPlaceholderUntilRestart) {
    // The empty name is the exception among image look-ups: it creates and registers an entry,
    // where an unknown file name gives null.
    auto a = RH::getImageResource("");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(RH::getImageResource(""), a);
    EXPECT_EQ(a->fileName, "");
    EXPECT_EQ(a->image, nullptr);
    EXPECT_EQ(RH::listImages(), Strings{""});
    EXPECT_EQ(RH::readImageData(""), nullptr);
    EXPECT_EQ(RH::listImages(), Strings{""}) << "readImageData of no name makes no second placeholder";
    RH::restart();
    // Must be checked before the next look-up, which makes a new placeholder and would fill the
    // listing again.
    EXPECT_TRUE(RH::listImages().empty());
    auto b = RH::getImageResource("");
    // The test still holds a, so its address cannot be reused for the new placeholder and the
    // comparison is meaningful.
    EXPECT_NE(b, a);
    EXPECT_EQ(RH::state().nullImage, b);
    EXPECT_TRUE(errors().empty());
}

TEST(AssetImages, ALookupNeverLoadsAndAReadLoadsOnce) {
    GameDir dir;
    dir.writePng("wall.png");
    // The file is already on disk here, so the null result shows that the look-up consults the
    // cache alone.
    EXPECT_EQ(RH::getImageResource("wall.png"), nullptr);
    auto image = RH::readImageData("wall.png");
    ASSERT_NE(image, nullptr);
    auto resource = RH::getImageResource("wall.png");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->image, image);
    EXPECT_EQ(resource->pixels, image);
    // The file changes on disk: the cache keeps the first decoding.
    dir.writePng("wall.png", {0xFF000000u}, 2, 2);
    // Compares the shared pointer, not the pixels: the second read must return the very same
    // bitmap.
    EXPECT_EQ(RH::readImageData("wall.png"), image);
    EXPECT_EQ(RH::listImages(), Strings{"wall.png"});
}

TEST(AssetImages, AMissingOrRefusedImageReportsOnceAndStaysCachedEmpty) {
    GameDir dir;
    dir.writePng("inside.png");
    const std::string names[] = {"missing.png", "../assets/data/inside.png", "/etc/inside.png",
                                 "sub/../inside.png"};
    for (const std::string& n : names) {
        // Cleared for each name, so the exact comparison below proves that two reads together gave
        // one error.
        assettest::clearErrors();
        EXPECT_EQ(RH::readImageData(n), nullptr) << n;
        EXPECT_EQ(RH::readImageData(n), nullptr) << n;
        EXPECT_EQ(errors(), Strings{"RH05: No image file \"" + n + "\"."}) << n;
        // The failed read leaves an entry behind. That entry is what keeps the second read from
        // trying and reporting again, so a non-null look-up does not mean that there is an image.
        ASSERT_NE(RH::getImageResource(n), nullptr) << n;
    }
}

// ---- texts ----

TEST(AssetTexts, ATextIsReadOnceWithItsLineEndsMadeUniform) {
    GameDir dir;
    // Traced: "\r\n" becomes "\n" after 1, then "\n\r" becomes "\n" after 2, and last the lone
    // "\r" after 3 becomes "\n".
    dir.write("a.txt", "1\r\n2\n\r3\r4\n");
    EXPECT_FALSE(RH::isTextData("a.txt"));
    EXPECT_EQ(RH::readTextData("a.txt"), "1\n2\n3\n4\n");
    EXPECT_TRUE(RH::isTextData("a.txt"));
    dir.write("a.txt", "changed");
    EXPECT_EQ(RH::readTextData("a.txt"), "1\n2\n3\n4\n");
    EXPECT_EQ(RH::listTexts(), Strings{"a.txt"});
}

// The lone "\r" has to go last: replaced first, it would turn "a\r\nb" into "a\n\nb" and double
// the break. Each replacement is one pass: "a\r\r\nb" becomes "a\r\nb", and that newly formed pair
// is not joined again, so the last pass gives "a\n\nb".
TEST(AssetTexts, LineEndsFollowTheirThreeReplacementsInOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {"a\r\nb", "a\nb"}, {"a\n\rb", "a\nb"}, {"a\rb", "a\nb"}, {"a\n\r\nb", "a\n\nb"},
        {"a\r\r\nb", "a\n\nb"}, {"\r\n\r\n", "\n\n"}, {"plain", "plain"},
        {"a\r\nb\rc\n\rd\ne", "a\nb\nc\nd\ne"}, {"\n\r\n", "\n\n"}, {"\r", "\n"}, {"\n", "\n"}, {"", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(TextResource::uniformLineEnds(in), out) << in;
}

TEST(AssetTexts, AMissingTextReportsOnceAndParsingItReportsEveryTime) {
    GameDir dir;
    EXPECT_EQ(RH::readTextData("none.xml"), "");
    EXPECT_EQ(RH::readTextData("none.xml"), "");
    EXPECT_EQ(errors(), Strings{"RH00: Empty text file \"none.xml\"."});
    // True means that the name is cached, not that the file exists: the miss was stored as an
    // empty text.
    EXPECT_TRUE(RH::isTextData("none.xml"));
    EXPECT_EQ(RH::parseData("none.xml"), nullptr);
    EXPECT_EQ(RH::parseData("none.xml"), nullptr);
    // RH00 appears once although parseData reads the text too, since it finds the cached empty
    // text. RH01 is parseData's own report and comes with each call.
    EXPECT_EQ(codes(), (Strings{"RH00", "RH01", "RH01"}));
    EXPECT_EQ(errors().back(), "RH01: No content for file \"none.xml\".");
}

TEST(AssetTexts, NamesReachingOutsideTheDataFolderReadAsMissing) {
    GameDir dir;
    dir.write("inside.txt", "secret");
    for (const std::string n : {"../assets/data/inside.txt", "/tmp/inside.txt", "a/../inside.txt"}) {
        assettest::clearErrors();
        EXPECT_EQ(RH::readTextData(n), "") << n;
        EXPECT_EQ(errors(), Strings{"RH00: Empty text file \"" + n + "\"."}) << n;
    }
}

TEST(AssetTexts, NoNameIsReportedOnceAndReadsNothing) {
    EXPECT_EQ(RH::readTextData(""), "");
    EXPECT_EQ(RH::readTextData(""), "");
    EXPECT_EQ(errors(), Strings{"RH0D: null passed to TextResource.new"});
}

// ---- parseData ----

TEST(AssetParse, LineBreaksAndTabsVanishBeforeParsing) {
    GameDir dir;
    // Breaks and tabs are removed, not replaced by spaces, so the text parsed is <asset
    // type="image">wall.png</asset>. The space before type is therefore needed: a line break there
    // would vanish and join the two names.
    dir.write("a.xml", "<asset type=\"ima\nge\"\r\n>\twall\n.png</asset>\n");
    auto doc = RH::parseData("a.xml");
    ASSERT_NE(doc, nullptr);
    pugi::xml_node root = doc->document_element();
    EXPECT_STREQ(root.attribute("type").value(), "image");
    EXPECT_STREQ(root.text().get(), "wall.png");
    // The file is not empty, so reading it reports no RH00; it becomes empty only once breaks and
    // tabs are removed, which gives RH01 rather than a parse error.
    dir.write("blank.xml", "\n\t\r\n\t");
    EXPECT_EQ(RH::parseData("blank.xml"), nullptr);
    EXPECT_EQ(errors(), Strings{"RH01: No content for file \"blank.xml\"."});
}

TEST(AssetParse, TextThatIsNotWellFormedIsRefusedWithWhereAndWhy) {
    GameDir dir;
    dir.write("bad.xml", "<library><asset></library>");
    dir.write("noroot.xml", "<!-- only a comment -->");
    EXPECT_EQ(RH::parseData("bad.xml"), nullptr);
    EXPECT_EQ(RH::parseData("noroot.xml"), nullptr);
    ASSERT_EQ(codes(), (Strings{"RH0E", "RH0E"}));
    // rfind from position 0 tests for a prefix. The parser's own wording in the middle is left
    // open; only the file name before it and the line after it are fixed.
    EXPECT_EQ(errors()[0].rfind("RH0E: In file \"bad.xml\", not well-formed XML: ", 0), 0u) << errors()[0];
    EXPECT_NE(errors()[0].find(" at line 1."), std::string::npos);
    EXPECT_EQ(errors()[1], "RH0E: In file \"noroot.xml\", not well-formed XML: No document element found at line 1.");
}

// ---- the master index ----

TEST(AssetIndex, LibrariesInDocumentOrderAndEveryOtherChildReported) {
    GameDir dir;
    dir.write("orvint.xml", "<index type=\"game\">\n  <library>a.xml</library>\n  <other/>\n  <library>b.xml</library>\n"
                            "  <library></library>\n</index>");
    testsupport::TraceRecorder trace;
    // The unknown element is an error, while the library without a name is only traced; neither
    // stops the reading, so b.xml is still listed.
    EXPECT_EQ(RH::readIndex("orvint.xml"), (Strings{"a.xml", "b.xml"}));
    EXPECT_EQ(errors(), Strings{"RH0A: In file \"orvint.xml\", there is no such element as \"other\"."});
    EXPECT_TRUE(trace.has("readIndex: \"orvint.xml\" lists a library without a file name; skipped."));
}

TEST(AssetIndex, AnIndexWithoutATypeOrWithoutContentListsNothing) {
    GameDir dir;
    dir.write("notype.xml", "<index><library>a.xml</library></index>");
    dir.write("empty.xml", "");
    EXPECT_TRUE(RH::readIndex("notype.xml").empty());
    EXPECT_TRUE(RH::readIndex("empty.xml").empty());
    // A missing type drops the whole index, its valid library included. The empty file gives two
    // reports, one from reading the text and one from parsing it.
    EXPECT_EQ(errors(), (Strings{"RH00: No type declaration for index \"notype.xml\".",
                                 "RH00: Empty text file \"empty.xml\".", "RH01: No content for file \"empty.xml\"."}));
}

// ---- restart ----

TEST(AssetRestart, EmptiesEveryRegistryTheCachesAndTheNpcKindsButKeepsTheSceneBuild) {
    GameDir dir;
    dir.write("a.txt", "first");
    dir.writePng("a.png", {0xFF000001u});
    for (const Registry& r : registries()) r.add("a");
    RH::readTextData("a.txt");
    RH::readImageData("a.png");
    // Makes the placeholder, so that the later check of nullImage tests a real reset.
    RH::getImageResource("");
    // NPC kinds are kept in MobileIndexData's own state, outside the loader's, so restart has to
    // clear them separately.
    auto kind = std::make_shared<MobileIndexData>();
    kind->name = "guard";
    MobileIndexData::state().registry.push_back(kind);
    auto& s = RH::state();
    s.latestAssets = {"Map: A"};
    s.mapsToProcess = {std::make_shared<MapNode>("A")};
    s.mapCount = 1;
    auto building = std::make_shared<MapNode>("B");
    // From here on come the fields of a scene being built. Their values differ from one another
    // and from zero, so a reset or a mix-up would show after restart.
    s.mData = building;
    s.cIndex = 4;
    s.chunksToLoad = 9;
    s.chunksLoaded = 2;

    RH::restart();

    for (const Registry& r : registries()) {
        EXPECT_EQ(r.find("a"), nullptr) << r.name;
        EXPECT_TRUE(r.list().empty()) << r.name;
    }
    EXPECT_TRUE(RH::listImages().empty());
    EXPECT_TRUE(RH::listNPCs().empty()) << "kinds read again must not be refused as duplicates";
    EXPECT_EQ(s.nullImage, nullptr);
    EXPECT_TRUE(s.latestAssets.empty());
    EXPECT_TRUE(s.mapsToProcess.empty());
    EXPECT_EQ(s.mapCount, 0);
    EXPECT_EQ(s.mData, building);
    EXPECT_EQ(s.cIndex, 4);
    EXPECT_EQ(s.chunksToLoad, 9);
    EXPECT_EQ(s.chunksLoaded, 2);
    // Both caches went with the registries: the files are read anew.
    dir.write("a.txt", "second");
    dir.writePng("a.png", {0xFF000002u});
    EXPECT_EQ(RH::readTextData("a.txt"), "second");
    auto image = RH::readImageData("a.png");
    ASSERT_NE(image, nullptr);
    // The two versions of the file differ only in this colour, so the pixel tells a fresh decoding
    // from one that survived in a cache.
    EXPECT_EQ(image->getPixel32(0, 0), 0xFF000002u);
}

// ---- item cards ----

TEST(AssetItemCards, AnUnknownObjectHasNoCardAndOneWithoutIconHasNullsInItsPlaces) {
    EXPECT_TRUE(RH::objectDataAsList("nothing").isNull());
    EXPECT_TRUE(RH::objectDataAsList2(nullptr).isNull());
    RH::state().objects = {std::make_shared<VObjectData>("coin")};
    const Dynamic card = RH::objectDataAsList("coin");
    ASSERT_TRUE(card.isArray());
    // Compares printed forms, which fixes the order and content of all twelve places. Without an
    // icon the second and third are null, but they keep their position, so the later places do not
    // shift.
    EXPECT_EQ(card.toString(), Dynamic::array({Dynamic("coin"), Dynamic(), Dynamic(), Dynamic(1), Dynamic(""),
                                               Dynamic(""), Dynamic(""), Dynamic(false), Dynamic::array({}),
                                               Dynamic(""), Dynamic(), Dynamic(false)})
                                   .toString());
}

TEST(AssetItemCards, ACardListsTheDefinitionInItsTwelvePlaces) {
    auto data = std::make_shared<VObjectData>("key");
    data->description = "Opens a door";
    data->actions = "use,drop";
    data->typename_ = "item";
    data->displayName = "Brass key";
    // The card gives the last two arguments in reverse order: "keyicon" in its second place and
    // "KeyIcon" in its third.
    data->icon = std::make_shared<MetaActor>("icon", "KeyIcon", "keyicon");
    auto weight = std::make_shared<Statistic>("weight", Dynamic("3"));
    // A hidden statistic is not left out of the card: it is listed as name, value and hidden flag,
    // here "weight", "3" and true.
    weight->hidden = true;
    data->statistics = {weight};
    RH::state().objects = {data};
    const Dynamic card = RH::objectDataAsList("key");
    ASSERT_TRUE(card.isArray());
    EXPECT_EQ(card.toString(),
              Dynamic::array({Dynamic("key"), Dynamic("keyicon"), Dynamic("KeyIcon"), Dynamic(1), Dynamic("Opens a door"),
                              Dynamic("use,drop"), Dynamic("item"), Dynamic(false),
                              Dynamic::array({Dynamic::array({Dynamic("weight"), Dynamic("3"), Dynamic(true)})}),
                              Dynamic("Brass key"), Dynamic(), Dynamic(false)})
                  .toString());
}
