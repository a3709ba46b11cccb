// Light sources: the defaults, the spot and its direction (VL00, zero and not finite directions),
// copies for the walls (no shadows, the last light made), and the by-name constructor.
#include "../actor/IsoActorFixture.h"

#include "isometric/render/DrawStack.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/map/Sector.h"
#include "isometric/light/Shadow.h"
#include "isometric/light/VLight.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using isotest::errorCodes;
using isotest::lastError;

namespace {

// The error log belongs to DrawStack and is shared between tests, so it is emptied before each
// one. Otherwise codes left by an earlier test would break the checks on errorCodes.
struct VLightTest : ::testing::Test {
    VLightTest() { DrawStack::resetErrors(); }
};

// Checks the defaults and that making a light, directly or by name, replaces lastLightCreated in
// the shared state.
TEST_F(VLightTest, ANewLightHasTheDefaultsAndIsTheLastMade) {
    auto l = VLight::create(10, 20, 30);
    EXPECT_EQ(l->x, 10);
    EXPECT_EQ(l->y, 20);
    EXPECT_EQ(l->z, 30);
    EXPECT_EQ(l->radius, 384);
    EXPECT_EQ(l->sectorAmbient, 0.1);
    EXPECT_EQ(l->mapAmbient, 0);
    EXPECT_EQ(l->fRadius, 64);
    EXPECT_EQ(l->power, 1);
    EXPECT_TRUE(l->castShadows);
    EXPECT_EQ(l->redMultiplier, 1);
    EXPECT_EQ(l->greenMultiplier, 1);
    EXPECT_EQ(l->blueMultiplier, 1);
    EXPECT_EQ(l->spot, 0);
    EXPECT_EQ(l->dirx, 0);
    EXPECT_EQ(l->diry, 0);
    // A new light already has a direction, straight down, yet is not directional, because that
    // depends on spot being above 0.
    EXPECT_EQ(l->dirz, -1);
    EXPECT_FALSE(l->autoSun);
    EXPECT_FALSE(l->isDirLight());
    EXPECT_TRUE(l->shadows.empty());
    EXPECT_TRUE(l->temp_shadows.empty());
    // The two lists must be separate objects, so that filling one does not fill the other.
    EXPECT_NE(&l->shadows, &l->temp_shadows);
    EXPECT_EQ(VLight::state().lastLightCreated, l);

    // By name the constructor goes the same road.
    platform::core::DynamicArray args{1, 2, 3};
    // The arguments are whole numbers while the light stores doubles, so this also covers their
    // conversion.
    auto byName = std::dynamic_pointer_cast<VLight>(platform::core::ClassRegistry::create("VLight", args));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->z, 3);
    EXPECT_EQ(VLight::state().lastLightCreated, byName);
}

TEST_F(VLightTest, SetSpotStoresTheSpotAndTheUnitDirection) {
    // wx, wy and wz are the given direction divided by its length: (3, 4, 0) has length 5 and
    // becomes (0.6, 0.8, 0). dir is the expected answer of isDirLight.
    struct Case {
        double spot, dx, dy, dz;
        double wx, wy, wz;
        bool dir;
    } cases[] = {
        {1, 0, 0, 2, 0, 0, 1, true},
        {0.5, 3, 4, 0, 0.6, 0.8, 0, true},
        {0, 1, 0, 0, 1, 0, 0, false},  // spot 0 is in range, but not a directional light
        {0.7, 0, 1, -1, 0, 1 / std::sqrt(2.0), -1 / std::sqrt(2.0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spot << " (" << c.dx << "," << c.dy << "," << c.dz << ")");
        auto l = VLight::create();
        l->setSpot(c.spot, c.dx, c.dy, c.dz);
        // The spot is stored as given and compared exactly. The direction has been through a
        // square root and a division, so it is compared with a small tolerance.
        EXPECT_EQ(l->spot, c.spot);
        EXPECT_DOUBLE_EQ(l->dirx, c.wx);
        EXPECT_DOUBLE_EQ(l->diry, c.wy);
        EXPECT_DOUBLE_EQ(l->dirz, c.wz);
        EXPECT_EQ(l->isDirLight(), c.dir);
    }
    EXPECT_TRUE(errorCodes().empty());
}

// A refused call must leave both spot and direction as they were, with no half-finished update. A
// spot outside 0 to 1, or NaN, logs VL00, while an unusable direction is refused without a log
// entry.
TEST_F(VLightTest, ARefusedSpotOrDirectionChangesNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double spot, dx, dy, dz;
        const char* message;  // null: refused silently
    } cases[] = {
        {1.5, 0, 0, 1, "VL00: setSpot spot out of range 1.5"},
        {-0.25, 0, 0, 1, "VL00: setSpot spot out of range -0.25"},
        {nan, 0, 0, 1, "VL00: setSpot spot out of range NaN"},
        {0.5, 0, 0, 0, nullptr},    // a zero direction: not even the spot is stored
        {0.5, inf, 0, 0, nullptr},  // a direction of no finite length would store NaN
        {0.5, nan, 1, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "silent");
        // The log would otherwise carry over from row to row, and the check for exactly one VL00
        // would fail on the second.
        DrawStack::resetErrors();
        auto l = VLight::create();
        // These starting values differ from the defaults, so a refusal that reset the light
        // instead of leaving it alone would be noticed.
        l->setSpot(0.25, 1, 0, 0);
        l->setSpot(c.spot, c.dx, c.dy, c.dz);
        EXPECT_EQ(l->spot, 0.25);
        EXPECT_EQ(l->dirx, 1);
        EXPECT_EQ(l->diry, 0);
        EXPECT_EQ(l->dirz, 0);
        if (c.message) {
            EXPECT_EQ(errorCodes(), std::vector<std::string>{"VL00"});
            EXPECT_EQ(lastError(), c.message);
        } else {
            EXPECT_TRUE(errorCodes().empty());
        }
    }
}

// A copy takes position, sector, strengths, colours and spot, while shadows, flags, image and
// relative position start as on a new light.
TEST_F(VLightTest, ACopyKeepsTheLightButNotItsShadowsAndBecomesTheLastMade) {
    // The test holds the sector itself, since the light's reference to it is weak and would
    // otherwise expire before the check.
    auto sector = std::make_shared<Sector>(4);
    auto l = VLight::create(1, 2, 3);
    l->sector = sector;
    // Each value from here on differs from its default, so a field the copy leaves out shows up as
    // a default in the checks below.
    l->radius = 100;
    l->sectorAmbient = 0.3;
    l->mapAmbient = 0.2;
    l->fRadius = 20;
    l->power = 1.2;
    l->redMultiplier = 0.9;
    l->greenMultiplier = 0.8;
    l->blueMultiplier = 0.7;
    // The length of 2 is removed when the spot is set, so the copy is expected to hold -1.
    l->setSpot(0.6, 0, 0, -2);
    l->castShadows = false;
    l->autoSun = true;
    l->lightImage = std::make_shared<ImageResource>();
    l->rel_x = 5;
    // Both lists get an entry first; with empty ones the later checks would pass even if the copy
    // shared or cloned them.
    l->shadows.push_back(std::make_shared<Shadow>());
    l->temp_shadows.push_back(std::make_shared<Shadow>());

    auto c = l->copy();
    EXPECT_NE(c, l);
    // Copying counts as making a light. Code that needs the original after a copy cannot rely on
    // lastLightCreated still pointing to it.
    EXPECT_EQ(VLight::state().lastLightCreated, c);
    EXPECT_EQ(c->sector.lock(), sector);
    EXPECT_EQ(c->x, 1);
    EXPECT_EQ(c->y, 2);
    EXPECT_EQ(c->z, 3);
    EXPECT_EQ(c->radius, 100);
    EXPECT_EQ(c->sectorAmbient, 0.3);
    EXPECT_EQ(c->mapAmbient, 0.2);
    EXPECT_EQ(c->fRadius, 20);
    EXPECT_EQ(c->power, 1.2);
    EXPECT_EQ(c->redMultiplier, 0.9);
    EXPECT_EQ(c->greenMultiplier, 0.8);
    EXPECT_EQ(c->blueMultiplier, 0.7);
    EXPECT_EQ(c->spot, 0.6);
    EXPECT_EQ(c->dirz, -1);
    // The rest as a new light.
    EXPECT_TRUE(c->shadows.empty());
    EXPECT_TRUE(c->temp_shadows.empty());
    // castShadows was switched off and autoSun on in the original, so these two checks show that
    // the copy returns to the defaults.
    EXPECT_TRUE(c->castShadows);
    EXPECT_FALSE(c->autoSun);
    EXPECT_FALSE(c->isAutoSun());
    EXPECT_EQ(c->lightImage, nullptr);
    EXPECT_EQ(c->rel_x, 0);
}

}  // namespace
