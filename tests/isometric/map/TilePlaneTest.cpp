// Tile planes and their instances: the image list by light model (placeholders, unknown names),
// the dark image and its reports, the shared placeholder, the registry look-up, and the pixel
// offsets an instance takes from its cell's map.
#include "../actor/IsoActorFixture.h"
#include "IsoMapFixture.h"
#include "../../support/TraceRecorder.h"

#include "isometric/render/DrawStack.h"
#include "isometric/map/FaceData.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/TilePlaneInstance.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using isotest::errorCodes;
using isotest::lastError;

namespace {

// A loaded image registered under `file` (no file is read).
std::shared_ptr<ImageResource> registerImage(const std::string& file) {
    // The entry goes straight into the shared registry that addImage searches by file name.
    auto r = std::make_shared<ImageResource>();
    r->fileName = file;
    r->image = std::make_shared<platform::display::BitmapData>(2, 1, true, 0);
    ResourceHandler::state().imageResources.push_back(r);
    return r;
}

struct TilePlaneTest : ::testing::Test {
    // Error reports are shared state, so they are cleared before each test that counts them.
    TilePlaneTest() { DrawStack::resetErrors(); }
};

TEST_F(TilePlaneTest, PlaceholderEntriesKeepTheSlotsOfAColourSetWithOnlyItsDiffuseImage) {
    auto diffuse = registerImage("floor-d.png");
    TilePlane p("floor", 3, TilePlane::MODEL_VG);
    p.addImage("floor-d.png");
    // The two null images stand for slots 1 and 2, so the list reaches the dark slot of MODEL_VG.
    p.addNullImage();
    p.addNullImage();
    ASSERT_EQ(p.images.size(), 3u);
    EXPECT_EQ(p.images[0], diffuse);
    EXPECT_EQ(p.images[1]->image, nullptr);
    // One shared placeholder, registered once however often it is asked for.
    EXPECT_EQ(p.images[1], p.images[2]);
    EXPECT_EQ(p.images[1], ResourceHandler::state().nullImage);
    // One entry for the diffuse image and one for the placeholder. The count holds only if the
    // registry is empty when the test starts.
    EXPECT_EQ(ResourceHandler::state().imageResources.size(), 2u);
    // Slot 2 exists but its image is null, which is a valid answer for this model and not an
    // error.
    EXPECT_EQ(p.getDarkImage(), nullptr);
    EXPECT_TRUE(errorCodes().empty());
}

TEST_F(TilePlaneTest, AnUnknownImageAddsNothingSoLaterImagesMoveUp) {
    auto a = registerImage("a.png");
    auto b = registerImage("b.png");
    TilePlane p("wall", 1, TilePlane::MODEL_VG);
    p.addImage("a.png");
    // addImage skips an unknown name silently. The entry for b.png therefore lands at index 1 and
    // not 2, which matters because models pick images by index.
    p.addImage("missing.png");
    p.addImage("b.png");
    ASSERT_EQ(p.images.size(), 2u);
    EXPECT_EQ(p.images[1], b);
    EXPECT_TRUE(errorCodes().empty());

    // safeAddImage leaves the list alone on a miss just as addImage does, but reports TP01 with
    // the image and plane names.
    p.safeAddImage("missing.png");
    EXPECT_EQ(p.images.size(), 2u);
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"TP01"});
    EXPECT_EQ(lastError(), "TP01: Could not find image \"missing.png\" to add to tileplane \"wall\".");
    p.safeAddImage("a.png");
    EXPECT_EQ(p.images.size(), 3u);
    // Still the one report from the miss: a successful add leaves none.
    EXPECT_EQ(errorCodes().size(), 1u);
}

TEST_F(TilePlaneTest, DarkImageByLightModel) {
    auto lit = registerImage("lit.png");
    // What goes into each slot: nothing, the shared null image, or the registered lit.png.
    enum Fill { NONE, PLACEHOLDER, IMAGE };
    struct Case {
        std::int32_t model;
        std::vector<Fill> entries;
        int darkEntry;  // -1: null
        const char* code;
        const char* message;
    };
    // MODEL_VG takes its dark image from images[2], MODEL_11 and MODEL_32 from images[0]. The last
    // two have one code for a missing entry and another for an entry whose image is null. The
    // unnamed model 5 behaves like MODEL_0.
    const Case cases[] = {
        {TilePlane::MODEL_VG, {IMAGE, IMAGE, IMAGE}, 2, nullptr, nullptr},
        {TilePlane::MODEL_VG, {IMAGE, IMAGE}, -1, "TP03", "no images[2] in array tileplane \"P\"."},
        {TilePlane::MODEL_VG, {}, -1, "TP03", "no images[2] in array tileplane \"P\"."},
        {TilePlane::MODEL_11, {IMAGE, IMAGE, IMAGE, IMAGE, IMAGE}, 0, nullptr, nullptr},
        {TilePlane::MODEL_11, {}, -1, "TP04", "no images[0] in array tileplane \"P\"."},
        {TilePlane::MODEL_11, {PLACEHOLDER, IMAGE}, -1, "TP05", "null images[0] in array tileplane \"P\"."},
        {TilePlane::MODEL_32, {IMAGE}, 0, nullptr, nullptr},
        {TilePlane::MODEL_32, {}, -1, "TP06", "no images[0] in array tileplane \"P\"."},
        {TilePlane::MODEL_32, {PLACEHOLDER}, -1, "TP07", "null images[0] in array tileplane \"P\"."},
        // Models without a dark image answer null silently, whatever they hold.
        {TilePlane::MODEL_0, {IMAGE}, -1, nullptr, nullptr},
        {5, {IMAGE, IMAGE, IMAGE}, -1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << ", " << c.entries.size() << " entries");
        // Cleared for each row, so that exactly the two reports of this row's two calls remain.
        DrawStack::resetErrors();
        TilePlane p("P", 0, c.model);
        for (auto f : c.entries) {
            if (f == IMAGE) p.addImage("lit.png");
            if (f == PLACEHOLDER) p.addNullImage();
        }
        // Twice: a faulty plane reports on every call.
        for (int call = 0; call < 2; ++call) {
            auto dark = p.getDarkImage();
            // Only the sign of darkEntry counts here, as every IMAGE entry is the same lit.png.
            // The index records which slot the model reads.
            EXPECT_EQ(dark, c.darkEntry < 0 ? nullptr : lit->image);
        }
        if (c.code) {
            EXPECT_EQ(errorCodes(), (std::vector<std::string>{c.code, c.code}));
            // The table holds the message without its code, and the report joins them as "TP03: no
            // images[2] ...".
            EXPECT_EQ(lastError(), std::string(c.code) + ": " + c.message);
        } else {
            EXPECT_TRUE(errorCodes().empty());
        }
    }
}

TEST_F(TilePlaneTest, AColourSetWithAPlaceholderDarkSlotGivesNullWithoutAReport) {
    registerImage("lit.png");
    TilePlane p("P", 0, TilePlane::MODEL_VG);
    p.addImage("lit.png");
    p.addImage("lit.png");
    // Slot 2 is present but null. MODEL_VG reports only a list that is too short, unlike MODEL_11
    // and MODEL_32, which also report a null image in their slot.
    p.addNullImage();
    EXPECT_EQ(p.getDarkImage(), nullptr);
    EXPECT_TRUE(errorCodes().empty());
}

TEST_F(TilePlaneTest, RegistryFindsTheFirstPlaneOfAName) {
    auto first = std::make_shared<TilePlane>("brick", 1, 17);
    auto second = std::make_shared<TilePlane>("brick", 2, 17);
    // Replaces the whole registry, so these two planes are the only candidates.
    ResourceHandler::state().tileplanes = {first, second};
    EXPECT_EQ(ResourceHandler::getTilePlane("brick"), first);
    // Names match with case, and a miss returns null without a report. Callers that want one, such
    // as the setters of Tile, make their own.
    EXPECT_EQ(ResourceHandler::getTilePlane("Brick"), nullptr);
    EXPECT_EQ(ResourceHandler::getTilePlane(""), nullptr);
    EXPECT_TRUE(errorCodes().empty());
}

struct TilePlaneInstanceTest : ::testing::Test {
    TilePlaneInstanceTest() { DrawStack::resetErrors(); }
    // The four offsets are fractions, which the instance turns into pixels once it gets a cell.
    std::shared_ptr<TilePlane> plane(double xo, double yo, double nxo, double nyo) {
        auto p = std::make_shared<TilePlane>("P", 2, TilePlane::MODEL_VG);
        p->xOffset = xo;
        p->yOffset = yo;
        p->normalXOffset = nxo;
        p->normalYOffset = nyo;
        return p;
    }
    isotest::IsoMapFixture fx{2, 2, 1};  // tile size 32, depth 16
};

TEST_F(TilePlaneInstanceTest, OffsetsInPixelsOfTheCellsMapTruncateTowardZero) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The smallest value is written as -maxI - 1 in the table, because its positive counterpart
    // does not fit in 32 bits.
    const std::int32_t maxI = std::numeric_limits<std::int32_t>::max();
    struct Case {
        double xo, yo, nxo, nyo;
        std::int32_t x, y, nx, ny;
    } cases[] = {
        {0.5, -0.25, 0.3, 1.5, 32, -4, 19, 24},  // 19.2 -> 19
        {0, 0, -0.3, 0, 0, 0, -19, 0},           // -19.2 -> -19
        {nan, inf, -inf, 1e300, 0, maxI, -maxI - 1, maxI},  // asset text: saturating, no UB
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xo << " " << c.yo << " " << c.nxo << " " << c.nyo);
        TilePlaneInstance i(plane(c.xo, c.yo, c.nxo, c.nyo));
        // The cell is needed only to reach its map, whose tile measures scale the fractions.
        i.setOwner(fx.cell(0, 0, 0));
        EXPECT_EQ(i.xOffset, c.x);
        EXPECT_EQ(i.yOffset, c.y);
        EXPECT_EQ(i.normalXOffset, c.nx);
        EXPECT_EQ(i.normalYOffset, c.ny);
        EXPECT_EQ(i.owner.lock(), nullptr);  // setOwner does not store the cell
    }
}

TEST_F(TilePlaneInstanceTest, ALaterOwnerRecomputesFromItsOwnMap) {
    TilePlaneInstance i(plane(0.5, -0.25, 0.3, 1.5));
    i.setOwner(fx.cell(0, 0, 0));
    auto other = std::make_shared<MapNode>("big");
    other->tileSize = 64;
    other->tileDepth = 32;
    // This map's measures are doubled, so the factors are 128 and 32: 0.3 * 128 = 38.4 gives 38.
    // The result comes from the plane's fractions again and not from the earlier pixels, which
    // would add up the truncation.
    i.setOwner(std::make_shared<VGraphNode>(0, 0, other));
    EXPECT_EQ(i.xOffset, 64);
    EXPECT_EQ(i.yOffset, -8);
    EXPECT_EQ(i.normalXOffset, 38);
    EXPECT_EQ(i.normalYOffset, 48);
}

TEST_F(TilePlaneInstanceTest, WithoutACellOrMapNothingChangesAndOneLineIsTraced) {
    testsupport::TraceRecorder traces;
    TilePlaneInstance i(plane(0.5, 0.5, 0.5, 0.5));
    // A value that no computation here would give, since 0.5 * 64 is 32, so any recalculation
    // would show.
    i.xOffset = 7;
    i.setOwner(nullptr);
    auto orphan = std::make_shared<VGraphNode>();
    // This cell exists but has no map, so there is no tile size to scale with.
    i.setOwner(orphan);
    // The third way to fail: the cell and map are there, but the instance has no plane to take
    // fractions from.
    TilePlaneInstance bare(nullptr);
    bare.setOwner(fx.cell(0, 0, 0));
    EXPECT_EQ(i.xOffset, 7);
    EXPECT_EQ(i.yOffset, 0);
    EXPECT_EQ(bare.xOffset, 0);
    EXPECT_EQ(traces.lines.size(), 3u);
    EXPECT_TRUE(errorCodes().empty());
}

TEST_F(TilePlaneInstanceTest, TheNormalIsCopiedOnceAtConstruction) {
    auto p = plane(0, 0, 0, 0);
    p->normal = std::make_shared<FaceData>(2, "south", 0, 2, 0);  // stored as given, not unit
    TilePlaneInstance i(p);
    // The record changes after the instance was made. The instance keeps its own 2, so a later
    // edit of a plane's normal does not reach existing instances.
    p->normal->normalY = -1;
    EXPECT_EQ(i.nx, 0);
    EXPECT_EQ(i.ny, 2);
    EXPECT_EQ(i.nz, 0);
    EXPECT_EQ(i.vx, 0);
    // A plane without a normal record leaves the normal at zero, so code using it must expect a
    // vector of no length.
    TilePlaneInstance noRecord(plane(0, 0, 0, 0));
    EXPECT_EQ(noRecord.ny, 0);
}

}  // namespace
