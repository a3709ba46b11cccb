// The facade's map, sector, light and wall inspection: the codes of every miss (no map, no sector,
// an index outside a list, a wall without faces), the sector's own images by kind, the walls'
// visibility, the outline images with their colours and the wall each records, lights added,
// moved, tuned and recast (the setters tune the light added last, not a cast's copies), and a
// null or foreign object doing nothing with one line naming the member.
#include "FacadeCalls.h"
#include "../light/IsoWallFixture.h"

#include "../../support/TraceRecorder.h"

#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Subsector.h"

#include <functional>
#include <optional>

using platform::core::Dynamic;
using E = OrvintEngine;
using isotest::BitmapPtr;

namespace {

using facadetest::byName;

// Map "W" registered with the loader, its sector 7 on a canvas of 8 x 6 pixels:
//   wall 0 (id 10) the floor, visible, no face list, lit from above;
//   wall 1 (id 11) visible, never redrawn, one face;
//   wall 2 (id 12) visible, faces (1, 2, 3, 4) and (5, 6, 7, 8);
//   wall 3 (id 13) hidden, no face list;
//   slot 4 holds no wall;
//   wall 5 (id 15) visible, an empty face list.
// Subsectors 0 (1, 2, 3 x 4, floor wall 3) and 1. Every outline covers the left half of the
// canvas, columns 0 to 3.
struct FacadeInspection : ::testing::Test {
    FacadeInspection() {
        // Name lookups go through the loader's list, so the map has to be in it before a call with
        // "W" can find anything.
        ResourceHandler::state().maps.push_back(w.map);
        sector->id = 7;
        // The renderer's size is the canvas size: the outline images come out 8 x 6 because of
        // these two values.
        sector->renderer->width = 8;
        sector->renderer->height = 6;
        auto floor = addWall(10, true, std::nullopt);
        // Only the floor gets a plane, a square of 64 x 64 facing up. The corner fields below
        // repeat the square, and the light tests read what this wall receives.
        floor->wallPlanes = {w.plane(w.cell(0, 0, 0), {{{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}}}, nullptr)};
        floor->v1_x = 64;
        floor->v2_x = 64;
        floor->v2_y = 64;
        floor->v3_y = 64;
        floor->nz = 1;
        addWall(11, true, 1)->no_redraw = true;
        auto faced = addWall(12, true, 2);
        // The eight numbers all differ, so a getter that reads the wrong field or the wrong face
        // gives a wrong answer instead of passing by luck.
        setBox(*(*faced->wallFaces)[0], 1, 2, 3, 4);
        setBox(*(*faced->wallFaces)[1], 5, 6, 7, 8);
        faced->x = 21, faced->y = 22, faced->width = 23, faced->height = 24, faced->sr_layer = 3;
        addWall(13, false, std::nullopt);
        // The null entry takes up index 4, so the next wall sits at index 5 and the count of walls
        // is six.
        sector->walls.push_back(nullptr);
        addWall(15, true, 0);
        for (int i = 0; i < 2; ++i) {
            // Six corners, (0, 0), (2, 0), (4, 0), (4, 3), (4, 6) and (0, 6), two of them midway
            // along a side, so the outline is the same left half that the walls cover.
            auto sub = std::make_shared<Subsector>();
            sub->s0_x = 0, sub->s0_y = 0, sub->s1_x = 2, sub->s1_y = 0, sub->s2_x = 4, sub->s2_y = 0;
            sub->s3_x = 4, sub->s3_y = 3, sub->s4_x = 4, sub->s4_y = 6, sub->s5_x = 0, sub->s5_y = 6;
            sector->subsectors.push_back(sub);
        }
        setBox(*sector->subsectors[0], 1, 2, 3, 4);
        // The floor is the wall at index 3 whose id is 13, which lets the test tell an id from an
        // index in getOVFloorID's answer.
        sector->subsectors[0]->floor = sector->walls[3];
        sector->diffuse = isotest::WallWorld::bitmap(1, 1, 0xFF000001u);
        sector->ambient = isotest::WallWorld::bitmap(1, 1, 0xFF000002u);
        sector->dark = isotest::WallWorld::bitmap(1, 1, 0xFF000003u);
    }

    // Appends a wall, so the order of the calls in the constructor fixes the indexes. faces
    // separates two states the getters answer differently: nullopt leaves the wall without a list
    // (code -5), while 0 gives it an empty one (count 0).
    std::shared_ptr<Wall> addWall(int id, bool visible, std::optional<int> faces) {
        auto wall = std::make_shared<Wall>(sector);
        wall->id = id;
        wall->visible = visible;
        wall->s1_x = 4, wall->s2_x = 4, wall->s2_y = 6, wall->s3_y = 6;
        if (faces) {
            wall->wallFaces.emplace();
            for (int i = 0; i < *faces; ++i) wall->wallFaces->push_back(std::make_shared<WallFace>());
        }
        sector->walls.push_back(wall);
        return wall;
    }
    // Serves faces and subsectors alike, since both carry the same four box fields.
    template <class T>
    static void setBox(T& t, int x, int y, int width, int height) {
        t.x = x, t.y = y, t.width = width, t.height = height;
    }

    isotest::WallWorld w;
    // A reference into w, which must therefore be declared before it. Assigning to it would change
    // the fixture world's own pointer.
    std::shared_ptr<Sector>& sector = w.sector;
};

// The codes depend on the member as well as on the miss. A missing map is -1 everywhere. A missing
// sector is -2 for the counts and the face getters but -1 for the box getters of walls and
// subsectors. Further down, -3 is a bad subsector index, -4 a bad wall in a face getter, -5 a wall
// without a face list and -6 a bad face index; the wall getters answer -1 for a bad wall.
TEST_F(FacadeInspection, EachMissGivesItsMembersCode) {
    struct Case {
        const char* what;
        // Wrapping the getters in functions without arguments puts members with different
        // parameter lists into one table.
        std::function<int()> call;
        int expected;
    };
    const Case cases[] = {
        {"map width", [] { return E::getMapWidth("W"); }, 12},
        {"map height", [] { return E::getMapHeight("W"); }, 12},
        {"map depth", [] { return E::getMapDepth("W"); }, 7},
        {"no map: width", [] { return E::getMapWidth("Nowhere"); }, -1},
        {"no map: height", [] { return E::getMapHeight("Nowhere"); }, -1},
        {"no map: depth", [] { return E::getMapDepth("Nowhere"); }, -1},
        {"no map: subsector count", [] { return E::getOVCount("Nowhere", 7); }, -1},
        {"no map: subsector x", [] { return E::getOVX("Nowhere", 7, 0); }, -1},
        {"no map: wall count", [] { return E::getWallCount("Nowhere", 7); }, -1},
        {"no map: wall x", [] { return E::getWallX("Nowhere", 7, 2); }, -1},
        {"no map: face count", [] { return E::getWallFaceCount("Nowhere", 7, 2); }, -1},
        {"no map: face x", [] { return E::getWallFaceX("Nowhere", 7, 2, 0); }, -1},
        {"no sector: subsector count", [] { return E::getOVCount("W", 8); }, -2},
        {"no sector: subsector x", [] { return E::getOVX("W", 8, 0); }, -1},
        {"no sector: wall count", [] { return E::getWallCount("W", 8); }, -2},
        {"no sector: wall x", [] { return E::getWallX("W", 8, 2); }, -1},
        {"no sector: face count", [] { return E::getWallFaceCount("W", 8, 2); }, -2},
        {"no sector: face x", [] { return E::getWallFaceX("W", 8, 2, 0); }, -2},
        {"subsector count", [] { return E::getOVCount("W", 7); }, 2},
        {"subsector x", [] { return E::getOVX("W", 7, 0); }, 1},
        {"subsector y", [] { return E::getOVY("W", 7, 0); }, 2},
        {"subsector width", [] { return E::getOVWidth("W", 7, 0); }, 3},
        {"subsector height", [] { return E::getOVHeight("W", 7, 0); }, 4},
        {"subsector floor: the wall's id", [] { return E::getOVFloorID("W", 7, 0); }, 13},
        {"subsector without a floor", [] { return E::getOVFloorID("W", 7, 1); }, -1},
        {"subsector index = count", [] { return E::getOVX("W", 7, 2); }, -3},
        {"subsector index -1", [] { return E::getOVY("W", 7, -1); }, -3},
        {"floor of subsector index = count", [] { return E::getOVFloorID("W", 7, 2); }, -3},
        {"wall count, the empty slot too", [] { return E::getWallCount("W", 7); }, 6},
        {"wall x", [] { return E::getWallX("W", 7, 2); }, 21},
        {"wall y", [] { return E::getWallY("W", 7, 2); }, 22},
        {"wall id", [] { return E::getWallID("W", 7, 2); }, 12},
        {"wall width", [] { return E::getWallWidth("W", 7, 2); }, 23},
        {"wall height", [] { return E::getWallHeight("W", 7, 2); }, 24},
        {"wall layer", [] { return E::getSRLayer("W", 7, 2); }, 3},
        {"wall index -1", [] { return E::getWallX("W", 7, -1); }, -1},
        {"wall index = count", [] { return E::getWallID("W", 7, 6); }, -1},
        {"slot without a wall", [] { return E::getWallID("W", 7, 4); }, -1},
        {"visible", [] { return E::getWallVisible("W", 7, 2); }, 1},
        {"visible, never redrawn", [] { return E::getWallVisible("W", 7, 1); }, 2},
        {"hidden", [] { return E::getWallVisible("W", 7, 3); }, 0},
        {"visibility of no wall", [] { return E::getWallVisible("W", 7, 4); }, -1},
        {"face count", [] { return E::getWallFaceCount("W", 7, 2); }, 2},
        {"face count of an empty list", [] { return E::getWallFaceCount("W", 7, 5); }, 0},
        {"face count of wall -1", [] { return E::getWallFaceCount("W", 7, -1); }, -4},
        {"face count of the empty slot", [] { return E::getWallFaceCount("W", 7, 4); }, -4},
        {"face count without a face list", [] { return E::getWallFaceCount("W", 7, 3); }, -5},
        {"face x", [] { return E::getWallFaceX("W", 7, 2, 1); }, 5},
        {"face y", [] { return E::getWallFaceY("W", 7, 2, 1); }, 6},
        {"face width", [] { return E::getWallFaceWidth("W", 7, 2, 1); }, 7},
        {"face height", [] { return E::getWallFaceHeight("W", 7, 2, 1); }, 8},
        {"face of wall 6", [] { return E::getWallFaceX("W", 7, 6, 0); }, -4},
        {"face without a face list", [] { return E::getWallFaceY("W", 7, 0, 0); }, -5},
        {"face index = count", [] { return E::getWallFaceX("W", 7, 2, 2); }, -6},
        {"face index -1", [] { return E::getWallFaceHeight("W", 7, 2, -1); }, -6},
        {"face of an empty list", [] { return E::getWallFaceWidth("W", 7, 5, 0); }, -6},
    };
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
    // Numbers from scripts are cut toward zero on the way in, so a fraction does not turn a lookup
    // into a miss.
    EXPECT_EQ(byName("getWallFaceX", {"W", 7.9, 2, 1}), Dynamic(5)) << "by name, 7.9 is sector 7";
    EXPECT_EQ(byName("getOVCount", {}), Dynamic(-1)) << "by name with nothing: no map named \"\"";
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << "misses are codes, not reports";
}

TEST_F(FacadeInspection, LookUpsFindTheMapAndTheSectorAfresh) {
    EXPECT_EQ(E::getMapNodeByName("W"), w.map);
    EXPECT_EQ(E::getMapNodeByName("w"), nullptr) << "names match character for character";
    EXPECT_EQ(E::getSectorByID(w.map, 7), sector);
    EXPECT_EQ(E::getSectorByID(w.map, 0), nullptr);
    EXPECT_EQ(byName("getSectorByID", {Dynamic(w.map), 7}), Dynamic(sector));
    // Changing the id directly on the sector is enough: the next lookup compares ids again, so 7
    // misses at once and 9 finds the six walls.
    sector->id = 9;
    EXPECT_EQ(E::getWallCount("W", 7), -2) << "nothing is cached between calls";
    EXPECT_EQ(E::getWallCount("W", 9), 6);
}

TEST_F(FacadeInspection, SectorImagesAreTheSectorsOwnByKind) {
    struct Case {
        int kind;
        // A reference, so the table names the sector's own pointers, and the comparison below
        // checks for the very same image, not one with equal pixels. The null pointer it may refer
        // to is declared before the table and outlives it.
        const BitmapPtr& image;
    };
    const BitmapPtr none;
    // Kinds 3 and 4 fall back to the diffuse image, while 5 and -1 are outside the range and give
    // no image.
    const Case cases[] = {{0, sector->diffuse}, {1, sector->ambient}, {2, sector->dark}, {3, sector->diffuse},
                          {4, sector->diffuse}, {5, none},           {-1, none}};
    for (const auto& c : cases) EXPECT_EQ(E::getSectorImage("W", 7, c.kind), c.image) << "kind " << c.kind;
    EXPECT_EQ(E::getSectorImage("W", 8, 0), nullptr) << "no sector";
    EXPECT_EQ(E::getSectorImage("Nowhere", 7, 0), nullptr) << "no map";
}

// Nothing else gives a sector its three images: the first look composes them from the visible
// walls' faces at their walls' places on the canvas, and a recast drops them.
TEST(FacadeSectorImages, AreComposedFromTheVisibleWallsFacesUntilARecast) {
    isotest::WallWorld w;
    using W = isotest::WallWorld;
    ResourceHandler::state().maps.push_back(w.map);
    // A canvas of 6 x 4 has room for the 2 x 2 block at (1, 1), the single pixel at (4, 0) and the
    // hidden one at (0, 3), none overlapping.
    w.sector->renderer->width = 6;
    w.sector->renderer->height = 4;
    const std::array<isotest::Corner, 4> square{{{0, 0, 0}, {32, 0, 0}, {32, 32, 0}, {0, 32, 0}}};
    // Builds a wall with one plane of the given model and one face, places it and returns the
    // face, so the caller only adds the pictures. The face refers back to its wall, and the wall
    // lists the face.
    const auto faceOf = [&](int model, bool visible, int x, int y) {
        auto wall = w.wall({w.plane(w.cell(0, x, 0), square, W::tilePlane(model))}, {0, 0, 1});
        wall->visible = visible;
        auto face = std::make_shared<WallFace>(nullptr, 0, wall);
        // The wall's box places it, as the draw stack does; the face's own x and y count from the
        // wall's frame (on the game's maps every face there starts at the view box's margin).
        wall->x = x, wall->y = y;
        // Both values lie far outside the canvas of 6 x 4. If composing used the face's position
        // instead of the wall's, the pixels checked below would stay clear.
        face->x = 96, face->y = 48;
        wall->wallFaces.emplace();
        wall->wallFaces->push_back(face);
        return face;
    };
    // Colour-lit at (1, 1): its diffuse, ambient and dark textures, 2 x 2.
    faceOf(TilePlane::MODEL_VG, true, 1, 1)->image_source_pixels = {
        // The list's order carries the meaning: entry 0 goes into the diffuse image, entry 1 into
        // the ambient and entry 2 into the dark one. Three different colours show which entry was
        // taken.
        W::bitmap(2, 2, 0xFF0000D1u), W::bitmap(2, 2, 0xFF0000A1u), W::bitmap(2, 2, 0xFF0000C1u)};
    // Banded at (4, 0): its lit image, and its dark entry for the dark kind.
    auto banded = faceOf(TilePlane::MODEL_11, true, 4, 0);
    // This model has one lit image for both the diffuse and the ambient kind, so B2 is expected
    // twice in the table below. Its source list holds the dark picture at entry 0, not at entry 2
    // as for the face before.
    banded->image_light = W::bitmap(1, 1, 0xFF0000B2u);
    banded->image_source_pixels = {W::bitmap(1, 1, 0xFF0000C2u)};
    // Hidden at (0, 3): not in any image.
    faceOf(TilePlane::MODEL_VG, false, 0, 3)->image_source_pixels = {
        // An opaque red that occurs nowhere else, so a hidden wall that got drawn would show at
        // once.
        W::bitmap(1, 1, 0xFFFF0000u), W::bitmap(1, 1, 0xFFFF0000u), W::bitmap(1, 1, 0xFFFF0000u)};

    struct Case {
        int kind;
        // (1, 1) and (2, 2) are opposite corners of the 2 x 2 texture, so together they check its
        // place and its extent. The last column is the hidden wall's pixel and stays 0.
        std::uint32_t at11, at22, at40, at03;
    };
    const Case cases[] = {{0, 0xFF0000D1u, 0xFF0000D1u, 0xFF0000B2u, 0},
                          {1, 0xFF0000A1u, 0xFF0000A1u, 0xFF0000B2u, 0},
                          {2, 0xFF0000C1u, 0xFF0000C1u, 0xFF0000C2u, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto image = E::getSectorImage("W", 0, c.kind);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getWidth(), 6);
        EXPECT_EQ(image->getHeight(), 4);
        EXPECT_EQ(image->getPixel32(1, 1), c.at11);
        EXPECT_EQ(image->getPixel32(2, 2), c.at22);
        EXPECT_EQ(image->getPixel32(4, 0), c.at40);
        EXPECT_EQ(image->getPixel32(0, 3), c.at03);
        // No wall covers this corner, so the canvas starts out fully clear instead of filled.
        EXPECT_EQ(image->getPixel32(5, 3), 0u);
    }
    // Held on to for the rest of the test: it shows that a second look returns the same object,
    // and later that the image after a recast is a different one.
    const auto first = E::getSectorImage("W", 0, 0);
    EXPECT_EQ(E::getSectorImage("W", 0, 3), first) << "kept: kinds 3 and 4 are the diffuse image";
    EXPECT_EQ(E::getSectorImage("W", 0, 5), nullptr);
    E::castShadows("W", 0);
    EXPECT_EQ(w.sector->diffuse, nullptr) << "a recast drops the composed images";
    // The recast only dropped the images; this look composes them anew.
    const auto again = E::getSectorImage("W", 0, 0);
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
    // Images set otherwise are the sector's own: used as they are, and a recast keeps them.
    w.sector->imagesComposed = false;
    // With the flag cleared, the very image composed a moment ago counts as set from outside, and
    // the same call that dropped its predecessor leaves it in place.
    E::castShadows("W", 0);
    EXPECT_EQ(E::getSectorImage("W", 0, 0), again);
}

TEST_F(FacadeInspection, OutlinesFillTheCornersInTheirColourAndRecordWhatTheyDrew) {
    // Alpha 0.4 is 102 of 255, 0.8 is 204; the right half stays clear.
    struct Case {
        const char* what;
        std::function<BitmapPtr()> call;
        std::uint32_t inside;
    };
    // The colour tells the wall's state. Hidden has its own colour, and an empty face list counts
    // as no faces, just like a missing one, although the face getters keep those two apart. Having
    // no_redraw set makes no difference here.
    const Case cases[] = {
        {"visible, faces", [] { return E::getWallImage("W", 7, 2); }, 0x6600B4B4u},
        {"visible, never redrawn, faces", [] { return E::getWallImage("W", 7, 1); }, 0x6600B4B4u},
        {"visible, no face list", [] { return E::getWallImage("W", 7, 0); }, 0x66B40000u},
        {"visible, an empty face list", [] { return E::getWallImageWithShadow("W", 7, 5); }, 0x66B40000u},
        {"hidden", [] { return E::getWallImage("W", 7, 3); }, 0x66B4B400u},
        {"subsector", [] { return E::getOVImage("W", 7, 1); }, 0xCCF08237u},
    };
    for (const auto& c : cases) {
        const auto image = c.call();
        ASSERT_NE(image, nullptr) << c.what;
        EXPECT_EQ(image->getWidth(), 8) << c.what;
        EXPECT_EQ(image->getHeight(), 6) << c.what;
        // Column 1 lies inside the outlines, which cover columns 0 to 3, and column 6 in the clear
        // half. One probe on either side shows that the shape was filled and not the whole canvas.
        EXPECT_EQ(image->getPixel32(1, 3), c.inside) << c.what;
        EXPECT_EQ(image->getPixel32(6, 3), 0u) << c.what;
    }
    // The subsector image in the table was asked for with index 1, and that is what stays
    // recorded.
    EXPECT_EQ(E::state().current_sub_id, 1);

    EXPECT_NE(E::getWallImage("W", 7, 2), E::getWallImage("W", 7, 2)) << "a new image each call";
    // Wall 5 has the id 15, so a recorded 15 would give this call away. The 12 that remains is the
    // id, not the index, of the wall drawn just before.
    const auto shadowed = E::getWallImageWithShadow("W", 7, 5);
    EXPECT_EQ(E::getCurrentWallId(), 12) << "the shadowed outline records nothing";
    EXPECT_EQ(shadowed->getPixel32(1, 3), 0x66B40000u);
    EXPECT_EQ(byName("getCurrentWallId"), Dynamic(12));
}

TEST_F(FacadeInspection, AnOutlineOfNothingIsNoImageAndRecordsNothing) {
    // The two markers match no wall id or subsector index in this fixture, so a call that recorded
    // something would be noticed at the end.
    E::state().current_wall_id = 42;
    E::state().current_sub_id = 43;
    struct Case {
        const char* what;
        std::function<BitmapPtr()> call;
    };
    // The last two cases name wall 2, which exists and has faces: face images and face shadows are
    // null even then.
    const Case cases[] = {
        {"no map", [] { return E::getWallImage("Nowhere", 7, 2); }},
        {"no sector", [] { return E::getWallImage("W", 8, 2); }},
        {"wall index -1", [] { return E::getWallImage("W", 7, -1); }},
        {"wall index = count", [] { return E::getWallImageWithShadow("W", 7, 6); }},
        {"the empty slot", [] { return E::getWallImage("W", 7, 4); }},
        {"subsector of no map", [] { return E::getOVImage("Nowhere", 7, 0); }},
        {"subsector index = count", [] { return E::getOVImage("W", 7, 2); }},
        {"face images", [] { return E::getWallFaceImage("W", 7, 2, 0); }},
        {"face shadows", [] { return E::getWallFaceShadow("W", 7, 2); }},
    };
    for (const auto& c : cases) EXPECT_EQ(c.call(), nullptr) << c.what;

    testsupport::TraceRecorder trace;
    // 32768 x 32768 is over a thousand million pixels. The size is refused before drawing, with
    // one line that names the sector and the size.
    sector->renderer->width = 1 << 15;
    sector->renderer->height = 1 << 15;
    EXPECT_EQ(E::getWallImage("W", 7, 2), nullptr) << "a canvas no bitmap can have";
    // This must come after the size case, which still writes through the renderer. A sector can
    // exist before its renderer does, and the answer is then a null image and a trace line.
    sector->renderer = nullptr;
    EXPECT_EQ(E::getOVImage("W", 7, 0), nullptr) << "no renderer yet";
    EXPECT_TRUE(trace.has("getWallImage: the canvas of sector 7 is 32768 x 32768, no bitmap's size; no image"));
    EXPECT_TRUE(trace.has("getOVImage: sector 7 has no renderer yet; no image"));
    EXPECT_EQ(E::state().current_wall_id, 42);
    EXPECT_EQ(E::state().current_sub_id, 43);
}

TEST_F(FacadeInspection, AnAddedLightJoinsBothListsAndCastsNothingUntilARecast) {
    // The light goes into the map's list and the sector's, which share the one object, so tuning
    // it later through either is the same thing.
    const auto light = E::addVLight(w.map, sector, 32, 32, 100);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->radius, 384) << "the light's defaults";
    EXPECT_EQ(w.map->myLights.back(), light);
    EXPECT_EQ(sector->myLights.back(), light);
    EXPECT_TRUE(light->sector.expired()) << "it names no sector";
    const auto& floor = sector->walls[0];
    // Adding a light changes no wall. The lighting comes only with a cast, so a script can add
    // several lights and pay for one recast.
    EXPECT_TRUE(floor->illuminatedBy.empty());

    E::castShadows("W", 7);
    ASSERT_EQ(floor->illuminatedBy.size(), 1u);
    // The wall holds a copy made by the cast, which is why moving the light below leaves this x at
    // 32 until the next recast.
    EXPECT_EQ(floor->illuminatedBy[0]->x, 32);

    E::moveVLight(light, 40, 36, 90);
    EXPECT_EQ(light->x, 40);
    EXPECT_EQ(light->z, 90);
    EXPECT_EQ(floor->illuminatedBy[0]->x, 32) << "the walls keep their lighting";
    // A recast replaces the copies instead of adding to them, so entry 0 is the current one: 40
    // after this call by name, 48 after the next by object.
    E::doRecastByName("W", 7);
    EXPECT_EQ(floor->illuminatedBy[0]->x, 40);
    E::moveVLight(light, 48, 36, 90);
    E::doRecast(sector);
    EXPECT_EQ(floor->illuminatedBy[0]->x, 48);

    E::addVLightByName("Nowhere", 7, 1, 2, 3);
    E::addVLightByName("W", 8, 1, 2, 3);
    // The two calls above miss in different ways, by map and by sector, and neither leaves a light
    // in the map's list.
    EXPECT_EQ(w.map->myLights.size(), 1u) << "no map or no sector: nothing added";
    byName("addVLightByName", {"W", 7, 1, 2, 3});
    ASSERT_EQ(sector->myLights.size(), 2u);
    EXPECT_EQ(sector->myLights[1]->z, 3);
    const Dynamic third = byName("addVLight", {Dynamic(w.map), Dynamic(sector), 4, 5, 6});
    ASSERT_EQ(sector->myLights.size(), 3u);
    // The value handed to the script is the light itself and not a copy, so moving it below
    // changes the entry in the sector's list.
    EXPECT_EQ(third, Dynamic(sector->myLights[2])) << "by name the new light comes back";
    byName("moveVLight", {third, 7, 8, 9});
    EXPECT_EQ(sector->myLights[2]->x, 7);
}

TEST_F(FacadeInspection, SettersAfterACastTuneTheAddedLightNotTheCastsCopy) {
    E::addVLightByName("W", 7, 32, 32, 100);
    const auto light = sector->myLights.back();
    E::castShadows("W", 7);
    const auto copy = sector->walls[0]->illuminatedBy.at(0);
    // This is the trap: the light made last is now the wall's copy. Setters that went by it would
    // tune something the next recast throws away, so the facade has to remember the light it
    // added.
    ASSERT_EQ(VLight::state().lastLightCreated, copy) << "the cast made a copy last";

    E::setLightColor(0.5, 0.25, 0.125);
    E::setLightRadius(200);
    E::setLightFRadius(20);
    E::setLightambient(0.3);
    // The direction (0, 0, -2) has length 2 and is stored divided by it, which gives the -1
    // checked below.
    E::setLightSpot(0.5, 0, 0, -2);
    EXPECT_EQ(light->redMultiplier, 0.5);
    EXPECT_EQ(light->greenMultiplier, 0.25);
    EXPECT_EQ(light->blueMultiplier, 0.125);
    EXPECT_EQ(light->radius, 200);
    EXPECT_EQ(light->fRadius, 20);
    EXPECT_EQ(light->sectorAmbient, 0.3);
    EXPECT_EQ(light->spot, 0.5);
    EXPECT_EQ(light->dirz, -1) << "the direction normalised";
    // The copy keeps the default colour and radius, so a wall's lighting does not change between
    // casts.
    EXPECT_EQ(copy->redMultiplier, 1);
    EXPECT_EQ(copy->radius, 384);

    // A refused call leaves the spot from before, 0.5, and reports VL00 instead of clamping 2 to
    // 1.
    E::setLightSpot(2, 0, 0, -1);
    EXPECT_EQ(light->spot, 0.5) << "the light refuses a spot outside 0..1";
    EXPECT_EQ(IsoErrors::state().errorCodes, (std::vector<std::string>{"VL00"}));

    E::castShadows("W", 7);
    // The tuned light is the cast's source, so its new copy starts with red at 0.5.
    EXPECT_EQ(sector->walls[0]->illuminatedBy.at(0)->redMultiplier, 0.5) << "the recast carries the colour";
}

TEST_F(FacadeInspection, SettersWithoutAnAddedLightTuneTheLastOneMadeOrTraceNoLights) {
    {
        // The inner block ends the recording before a light exists. Two setters without a light
        // give two lines, one for each call.
        testsupport::TraceRecorder trace;
        E::setLightRadius(5);
        E::setLightColor(0, 0, 0);
        EXPECT_EQ(trace.count("No lights."), 2);
    }
    // Made directly and not through the facade, so there is no added light to prefer and the
    // setter falls back to the one made last. Its radius starts at 384, not at the 5 asked for
    // earlier.
    const auto made = VLight::create(1, 2, 3);
    EXPECT_EQ(made->radius, 384) << "nothing was stored for later";
    E::setLightRadius(5);
    EXPECT_EQ(made->radius, 5);
}

TEST_F(FacadeInspection, ANullOrForeignObjectDoesNothingWithOneLineNamingTheMember) {
    // A real object of a class that none of these members accepts, so the check has to look at the
    // type and not only for null.
    const Dynamic foreign(std::make_shared<Subsector>());
    struct Case {
        const char* member;
        platform::core::DynamicArray args;
    };
    // addVLight takes two objects, and either one being wrong stops it: first a valid map with a
    // null sector, then a foreign map with a valid sector.
    const Case cases[] = {
        {"getSectorByID", {Dynamic(), 7}},
        {"getSectorByID", {foreign, 7}},
        {"addVLight", {Dynamic(w.map), Dynamic(), 1, 2, 3}},
        {"addVLight", {foreign, Dynamic(sector), 1, 2, 3}},
        {"moveVLight", {foreign, 1, 2, 3}},
        {"doRecast", {Dynamic()}},
    };
    for (const auto& c : cases) {
        // A new recorder for each case, so comparing its whole list proves that exactly one line
        // was written and that it names the member called.
        testsupport::TraceRecorder trace;
        EXPECT_TRUE(byName(c.member, c.args).isNull()) << c.member;
        EXPECT_EQ(trace.lines, (std::vector<std::string>{std::string(c.member) +
                                                         ": an object argument is null or of another class; "
                                                         "nothing done"}))
            << c.member;
    }
    // The refused addVLight calls left nothing half done: the valid map or sector given beside the
    // bad argument did not receive a light. The misuse is traced only and does not enter the error
    // queue.
    EXPECT_TRUE(w.map->myLights.empty());
    EXPECT_TRUE(sector->myLights.empty());
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
}

}  // namespace
