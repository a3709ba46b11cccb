// The isometric data of engine actors: making actors isometric (with an image actor or raw, once
// or again), grid and engine positions across level strips, draw buckets, the removal listener;
// image actors, sectors and meta data; light sources, lit actors and light slots; the z-filtered
// collision listeners; null actors by name.
#include "../actor/IsoActorFixture.h"

#include "../../support/TraceRecorder.h"

#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/light/IsometricLight.h"
#include "isometric/world/IsometricPhysics.h"
#include "isometric/map/MetaActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/core/ClassBuilder.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>

using namespace isotest;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// What the behaviour scripts below heard, in order.
std::vector<std::string>& heard() {
    // A function-local static, made on first use and shared by the tests of this program. The
    // fixture's constructor clears it so that one test does not read another's events.
    static std::vector<std::string> log;
    return log;
}

// A behaviour script with two attributes and the custom events the tests send.
class MetaProbe : public platform::core::Object {
public:
    // The meta data tests address these fields by their registered names, "_Speed" and "_Name".
    // Their start values, 0 and empty, show whether a node was applied.
    bool scriptInit = true;
    double _Speed = 0;
    std::string _Name;
    void ready() { heard().push_back("ready"); }
    void hit() { heard().push_back("hit"); }
};

}  // namespace

// Registration makes the class reachable by text. An event named "Ready" arrives at the method
// registered as "_customEvent_Ready", and "Hit" at "_customEvent_Hit"; renaming either string cuts
// the tests off from the script.
ORVINT_REGISTER_CLASS(MetaProbe, "tests.iso.MetaProbe", platform::core::Object) {
    c.field("scriptInit", &MetaProbe::scriptInit)
        .field("_Speed", &MetaProbe::_Speed)
        .field("_Name", &MetaProbe::_Name)
        .method("_customEvent_Ready", &MetaProbe::ready)
        .method("_customEvent_Hit", &MetaProbe::hit);
}

namespace {

struct IsometricActorData : IsoEngine {
    IsometricActorData() { heard().clear(); }

    // A reference to the live registry, so a check after die() or a reset sees the current
    // entries.
    std::vector<ActorPtr>& registry() { return IsometricActor::state().isometricRegistry; }
    // Counts instead of searching, so an actor registered twice shows up as 2.
    int entriesOf(const ActorPtr& a) { return int(std::count(registry().begin(), registry().end(), a)); }
    // Buckets hold image actors, so pass the image actor and not its owner. The index is turned
    // into an unsigned one and must not be negative, which rules out passing the bucket of an
    // unfiled actor unchecked.
    static bool inBucket(int index, const ActorPtr& a) {
        const auto& b = DrawStack::state().buckets[std::size_t(index)];
        return std::find(b.begin(), b.end(), a) != b.end();
    }
    // The light lists hold weak pointers. An expired entry locks to null and so does not match a
    // live actor. The count shows double registrations.
    static int listed(const std::vector<std::weak_ptr<Actor>>& list, const ActorPtr& a) {
        return int(std::count_if(list.begin(), list.end(), [&](const auto& w) { return w.lock() == a; }));
    }
    // An image resource of that name whose bitmap is 1 x 1, registered as a loaded image.
    static std::shared_ptr<platform::display::BitmapData> registerImage(const std::string& name) {
        auto r = std::make_shared<ImageResource>();
        r->fileName = name;
        r->image = std::make_shared<platform::display::BitmapData>(1, 1);
        // Registered directly, without loading a file. The bitmap is returned so that a test can
        // check for this very object and not just for some image.
        ResourceHandler::state().imageResources.push_back(r);
        return r->image;
    }
};

// ---- making isometric ----

TEST_F(IsometricActorData, StackedStripsGiveTheLevelAndTheGridXTakenToWholePixels) {
    iso.gridWidth = 192;
    iso.tileDepth = 32;
    struct Case {
        double engineX, gridZ, gridX;
    };
    // Strip = floor(x / 192): x below 0 lies in strip -1, measured from -192.
    const Case cases[] = {{400, 64, 16}, {10.4, 0, 10}, {10.5, 0, 11}, {191, 0, 191}, {192, 32, 0}, {-10, -32, 182}};
    // 400 lies in strip floor(400 / 192) = 2, so the height is 2 * 32 = 64 and the grid x is 400 -
    // 384 = 16. For -10 the strip is -1: height -32, grid x -10 + 192 = 182. 10.4 and 10.5 fall on
    // either side of the rounding to whole pixels.
    for (const auto& c : cases) {
        auto a = actorAt(c.engineX, 0);
        IsometricActor::makeIsometric(a, 0, nullptr, false);
        EXPECT_EQ(a->gridZ, c.gridZ) << c.engineX;
        EXPECT_EQ(IsometricActor::gridActorX(a), c.gridX) << c.engineX;
        EXPECT_EQ(IsometricActor::gridActorZ(a), c.gridZ);
    }
}

TEST_F(IsometricActorData, AnActorMadeIsometricCarriesEveryStartValueAndAnImageActorOfItsOwn) {
    auto a = actorAt(40, 70);
    // These fields get values other than their start values first, so the checks below prove that
    // makeIsometric resets them and does not just find them untouched.
    a->gridVelocityZ = 5;
    a->zGravityEnabled = true;
    a->ioriginX = 3;
    a->dsOffset = 9;
    a->secondaryImageEnabled = true;
    a->lightBlocker = true;
    IsometricActor::makeIsometric(a, 0, imageType, true);

    ASSERT_EQ(registry().size(), 1u);
    EXPECT_EQ(registry()[0], a);
    EXPECT_TRUE(a->isometricActor);
    EXPECT_EQ(a->gridVelocityZ, 0);
    EXPECT_FALSE(a->zGravityEnabled);
    EXPECT_TRUE(a->visibility);
    EXPECT_TRUE(a->sectorVisible);
    EXPECT_EQ(a->ioriginX, 0);
    EXPECT_EQ(a->dsOffset, 0);
    EXPECT_FALSE(a->secondaryImageEnabled);
    EXPECT_FALSE(a->lightBlocker);
    EXPECT_FALSE(a->usesRawImage);
    EXPECT_EQ(a->zBoundMin, 0);
    EXPECT_EQ(a->zBoundMax, 16);
    EXPECT_EQ((std::vector<double>{a->shadowMultiplier, a->lightReach, a->lightSpecular, a->lightPower,
                                   a->lightAmbient, a->lightLevel}),
              (std::vector<double>{1, 256, 2, 1, 0.1, 1}));
    // Eighteen light slots, six for each of three planes. Opacities, light actors and light images
    // have the same length, so one slot number serves all three lists.
    EXPECT_EQ(*a->lightOpacity, std::vector<double>(18, 0.0));
    EXPECT_EQ(a->lightActor->size(), 18u);
    EXPECT_EQ(a->lightImage->size(), 18u);
    // The per-sector flags start with 100 entries; writing a higher index makes them grow.
    EXPECT_EQ(*a->redrawFlagSector, std::vector<bool>(100, false));
    EXPECT_EQ(*a->hasSectorYZ, std::vector<bool>(100, false));
    EXPECT_TRUE(a->sectorData->empty());
    EXPECT_FALSE(a->drawActor);

    // The actor refers to its image actor through a weak pointer and the image actor refers back
    // through owner, also weak, so the pair does not keep itself alive. Both links have to be
    // right for drawing and removal to find the other side.
    auto image = a->imageActor.lock();
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image, a);
    EXPECT_EQ(image->type, imageType);
    EXPECT_EQ(image->owner.lock(), a);
    EXPECT_FALSE(image->drawActor);
    EXPECT_EQ(image->getLayer(), engine.bottomLayer);
    EXPECT_EQ(image->lightOpacity->size(), 18u) << "the image actor gets its own arrays";
    EXPECT_EQ(image->plane, 0);
}

TEST_F(IsometricActorData, TheTypeSetsOffsetsThePlaneAndTheFloorOrWallCell) {
    struct Case {
        int type;
        int xOffset, yOffset, plane;
        bool floor, wall;
    };
    // Cell of the actor at (70, 40) in strip 0: row 1, column 2, level 0.
    const Case cases[] = {{0, 32, -16, 0, false, false},
                          {1, 0, -16, 1, false, true},
                          {2, 32, 0, 0, true, false},
                          {7, -5, -5, -5, false, false}};
    for (const auto& c : cases) {
        // The four cases share one cell. Without fresh floors in each round, the wall marked by
        // type 1 would still be there when type 2 expects none.
        IsometricFloor::initFloors(700);
        auto a = actorAt(70, 40);
        // -5 is a value that types 0, 1 and 2 do not produce, so type 7 can be seen to leave both
        // offsets alone.
        a->xOffset = a->yOffset = -5;
        IsometricActor::makeIsometric(a, c.type, imageType, false);
        auto image = a->imageActor.lock();
        // A negative plane in the table marks the type that sets none. Its image actor must then
        // keep plane 0.
        if (c.plane >= 0) {
            EXPECT_EQ(image->plane, c.plane) << c.type;
        } else {
            EXPECT_EQ(image->plane, 0) << "a type other than 0, 1, 2 gets no plane";
        }
        EXPECT_EQ(a->xOffset, c.xOffset) << c.type;
        EXPECT_EQ(a->yOffset, c.yOffset) << c.type;
        EXPECT_EQ(IsometricFloor::getFloor(1, 2, 0), c.floor) << c.type;
        EXPECT_EQ(IsometricFloor::getWall(1, 2, 0), c.wall) << c.type;
        EXPECT_EQ(entriesOf(a), 1) << "registered whatever the type";
    }
}

TEST_F(IsometricActorData, LayerModeStartsAtHeightZeroAndOtherModesKeepTheHeight) {
    // The recorder has to exist before the call whose trace line is checked.
    testsupport::TraceRecorder trace;
    iso.conversionMode = 1;
    auto a = actorAt(400, 0);
    // A height of 50 put in beforehand tells the two modes apart: layer mode overwrites it with 0,
    // while mode 5 leaves it. Neither takes a height from the strip at x 400.
    a->gridZ = 50;
    IsometricActor::makeIsometric(a, 0, nullptr, false);
    EXPECT_EQ(a->gridZ, 0);
    EXPECT_TRUE(trace.has("LAYER MODE INIT NOT IMPLEMENTED"));
    EXPECT_TRUE(a->isometricActor) << "the steps go on";

    iso.conversionMode = 5;
    auto b = actorAt(400, 0);
    b->gridZ = 50;
    IsometricActor::makeIsometric(b, 0, nullptr, false);
    EXPECT_EQ(b->gridZ, 50);
}

TEST_F(IsometricActorData, ARawActorIsItsOwnImageAndTakesItsDiffuseFromAnImageResource) {
    auto bitmap = registerImage("crate.png");
    auto a = actorAt(0, 0);
    IsometricActor::makeIsometricRaw(a, 1, "crate.png");
    EXPECT_TRUE(IsometricActor::usesRaw(a));
    // A raw actor is both its own image actor and its own owner. Code that recycles or replaces an
    // image actor must therefore first compare it with the actor, or it would recycle the actor
    // itself.
    EXPECT_EQ(a->imageActor.lock(), a);
    EXPECT_EQ(a->owner.lock(), a);
    EXPECT_EQ(a->plane, 1);
    EXPECT_EQ(IsometricActor::getDiffuse(a), bitmap);
    EXPECT_TRUE(errorCodes().empty());

    auto b = actorAt(0, 0);
    b->setName("Crate");
    // No image of this name is registered. The error is reported once, the diffuse stays null and
    // the actor is still fully isometric and in the registry.
    IsometricActor::makeIsometricRaw(b, 0, "missing.png");
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"IA60"});
    EXPECT_EQ(lastError(), "IA60: setDiffuse: null image \"" + b->toString() + "\".");
    EXPECT_EQ(IsometricActor::getDiffuse(b), nullptr);
    EXPECT_TRUE(b->isometricActor && b->usesRawImage) << "complete before the diffuse image";
    EXPECT_EQ(entriesOf(b), 1);
}

TEST_F(IsometricActorData, MadeTwiceTheActorHasOneEntryOneListenerAndMovesOncePerStep) {
    auto a = actorAt(20, 20);
    IsometricActor::makeIsometric(a, 0, imageType, false);
    // Locked into a strong pointer, because the actor's weak link moves on to the second image
    // actor while the first is still to be checked.
    auto first = a->imageActor.lock();
    // Another type, so the pool cannot hand the recycled first image actor back.
    IsometricActor::makeIsometric(a, 0, imageType2, false);
    auto second = a->imageActor.lock();

    EXPECT_EQ(entriesOf(a), 1);
    // The second call must not add another removal listener, or one death would run the removal
    // twice.
    EXPECT_EQ(a->whenKilledListeners.getArray()->size(), 1u);
    EXPECT_TRUE(first->recycled) << "the first image actor is recycled, not leaked";
    EXPECT_FALSE(second->recycled);
    EXPECT_EQ(second->owner.lock(), a);

    a->gridZ = 40;
    a->zGravityEnabled = true;
    a->gridVelocityZ = -10;
    // The velocity of -10 moves the actor by -1 in this step, from 40 to 39. A second registry
    // entry would have it stepped twice and end below 39.
    IsometricPhysics::velocityIteration();
    EXPECT_EQ(a->gridZ, 39) << "one step of velocity / step size";

    // Its death takes the one entry and the live image actor.
    a->die();
    EXPECT_TRUE(registry().empty());
    EXPECT_TRUE(second->recycled);
}

TEST_F(IsometricActorData, MadeAgainTheOldLightActorsGoToo) {
    auto a = actorAt(0, 0);
    IsometricActor::makeIsometric(a, 0, imageType, false);
    IsometricActor::setLightActor(a, lightType, 2, 1);
    // Lights the XY plane and lists the actor as lit. Making the actor isometric again empties the
    // light slots but must leave this registration as it is.
    IsometricActor::registerIlluminable32(a);
    auto light = IsometricActor::getLightActor(a, 2, 1);
    ASSERT_NE(light, nullptr);
    IsometricActor::makeIsometric(a, 0, imageType, false);
    EXPECT_TRUE(light->recycled);
    EXPECT_EQ(IsometricActor::getLightActor(a, 2, 1), nullptr);
    EXPECT_TRUE(a->XYLit) << "the flags of its lit registration stay";
    EXPECT_EQ(listed(IsometricLight::state().illuminable, a), 1) << "and so does the registration";
}

TEST_F(IsometricActorData, KillingTheActorClearsTheRegistryTheLightListsAndItsHelperActors) {
    auto a = actorAt(40, 40);
    IsometricActor::makeIsometric(a, 0, imageType, false);
    IsometricActor::setImageActor2(a, imageType2);
    IsometricActor::setLightActor(a, lightType, 0, 0);
    IsometricActor::setLightActor(a, lightType, 2, 5);
    IsometricActor::registerLightF(a);
    IsometricActor::registerIlluminable(a);
    // Registered twice on purpose: death has to remove both entries, whereas one removeIlluminable
    // call takes one.
    IsometricActor::registerIlluminable(a);
    IsometricActor::updateBucket(a);
    // A second actor in the same registry and lit list shows that the removal takes just the dead
    // actor's entries.
    auto other = actorAt(0, 0);
    IsometricActor::makeIsometric(other, 0, nullptr, false);
    IsometricActor::registerIlluminable(other);

    // The helpers are locked before the death, because afterwards the actor's slots are emptied
    // and there would be no way left to reach them.
    auto image = a->imageActor.lock();
    auto image2 = a->imageActor2.lock();
    auto l1 = IsometricActor::getLightActor(a, 0, 0);
    auto l2 = IsometricActor::getLightActor(a, 2, 5);
    ASSERT_TRUE(image && image2 && l1 && l2);
    // Copied now, since the death sets the actor's bucket back to UNFILED and the old bucket still
    // has to be searched.
    const int bucket = a->bucket;
    ASSERT_TRUE(inBucket(bucket, image) && inBucket(bucket, image2));

    // One die() has to clear four places: the registry, both light lists, the draw bucket and the
    // helper actors. A recycled helper left in a bucket would still be drawn or reused while
    // filed.
    a->die();
    EXPECT_EQ(registry(), std::vector<ActorPtr>{other});
    const auto& lights = IsometricLight::state();
    EXPECT_EQ(listed(lights.illuminable, a), 0) << "both entries of the twice-registered actor";
    EXPECT_EQ(listed(lights.illuminates, a), 0);
    EXPECT_EQ(listed(lights.illuminable, other), 1);
    EXPECT_FALSE(a->illuminable || a->illuminates);
    for (const auto& helper : {image, image2, l1, l2}) EXPECT_TRUE(helper->recycled);
    EXPECT_FALSE(inBucket(bucket, image) || inBucket(bucket, image2)) << "no recycled actor stays filed";
    EXPECT_EQ(a->bucket, IsometricActor::UNFILED);
    EXPECT_EQ(IsometricActor::getLightActor(a, 0, 0), nullptr);
    EXPECT_FALSE(a->recycled) << "the actor itself is the engine's to remove";
}

TEST_F(IsometricActorData, ARawActorKilledOrRecycledRunsItsListenerOnceAndIsNotRecycledByIt) {
    auto a = actorAt(0, 0);
    IsometricActor::makeIsometric(a, 0, nullptr, false);
    a->die();
    EXPECT_TRUE(registry().empty());
    EXPECT_FALSE(a->recycled) << "dying is not recycling";

    auto b = actorAt(0, 0);
    // Both actors are registered so that the registry is not simply empty after b is recycled. A
    // removal that ran twice or took the wrong entry would cost c its place.
    IsometricActor::makeIsometric(b, 0, nullptr, false);
    auto c = actorAt(0, 0);
    IsometricActor::makeIsometric(c, 0, nullptr, false);
    Script::recycleActor(b);
    EXPECT_TRUE(b->recycled);
    EXPECT_EQ(registry(), std::vector<ActorPtr>{c}) << "one entry removed, the other actor's kept";
}

TEST_F(IsometricActorData, AResetRegistryLeavesLaterListenersNothingToRemove) {
    auto a = actorAt(0, 0);
    IsometricActor::makeIsometric(a, 0, nullptr, false);
    // The reset empties the registry but a keeps its removal listener. When a dies later, that
    // listener finds no entry of its own and must not take b's instead.
    IsometricActor::resetRegistry();
    auto b = actorAt(0, 0);
    IsometricActor::makeIsometric(b, 0, nullptr, false);
    a->die();
    EXPECT_EQ(registry(), std::vector<ActorPtr>{b});
}

// ---- positions and buckets ----

TEST_F(IsometricActorData, SettingTheHeightMovesTheActorByWholeStripsWhenItsLevelChanges) {
    iso.gridWidth = 192;
    iso.tileDepth = 32;
    struct Case {
        double from, to, dx;
    };
    // The level is floor(z / 32), and each level crossed moves the engine x by one strip of 192.
    // 31 to 32 goes from level 0 to 1, 33 to 60 stays on level 1, and 10 to 70 goes from 0 to 2,
    // which is 384.
    const Case cases[] = {{31, 32, 192}, {32, 31, -192}, {33, 60, 0}, {10, 70, 384}};
    for (const auto& c : cases) {
        // The start x lies in the strip that belongs to the starting height, so that the grid x is
        // 50 both before and after the move.
        auto a = actorAt(50 + std::floor(c.from / 32) * 192, 0);
        IsometricActor::makeIsometric(a, 0, nullptr, false);
        // Written directly, past the setter: makeIsometric derived the height from the strip,
        // which gives 0 for the case 31, and the setter would already move the actor.
        a->gridZ = c.from;
        const double x0 = a->getX();
        IsometricActor::setGridActorZ(a, c.to);
        EXPECT_EQ(a->getX() - x0, c.dx) << c.from << " -> " << c.to;
        EXPECT_EQ(a->gridZ, c.to);
        EXPECT_EQ(IsometricActor::gridActorX(a), 50);
    }
    auto a = actorAt(50, 0);
    // Neither value has a level to convert to a strip, so the setter must ignore it and leave both
    // the height and x unchanged.
    IsometricActor::setGridActorZ(a, std::nan(""));
    IsometricActor::setGridActorZ(a, INFINITY);
    EXPECT_EQ(a->gridZ, 0) << "not a height";
    EXPECT_EQ(a->getX(), 50);
    // In layer mode a height of 40 would still be level 1 by the strip rule, yet x has to stay at
    // 50.
    iso.conversionMode = 1;
    auto layered = actorAt(50, 0);
    IsometricActor::setGridActorZ(layered, 40);
    EXPECT_EQ(layered->getX(), 50) << "a layer map has one strip";
}

TEST_F(IsometricActorData, GridSettersKeepTheStripAndTheOrigin) {
    iso.gridWidth = 192;
    // Strip 2, at grid x 10. The setters below must keep the strip start of 384 while replacing
    // the part inside the strip.
    auto a = actorAt(2 * 192 + 10, 30);
    IsometricActor::makeIsometric(a, 0, nullptr, false);
    IsometricActor::setOriginX(a, 4);
    IsometricActor::setOriginY(a, -6);
    IsometricActor::setGridActorX(a, 100);
    IsometricActor::setGridActorY(a, 50);
    // Engine position = strip start + grid position - origin: 384 + 100 - 4 = 480 across, and 50 -
    // (-6) = 56 down. The getters add the origin back and return 100 and 50.
    EXPECT_EQ(a->getX(), 2 * 192 + 96);
    EXPECT_EQ(a->getY(), 56);
    EXPECT_EQ(IsometricActor::gridActorX(a), 100);
    EXPECT_EQ(IsometricActor::gridActorY(a), 50);
}

TEST_F(IsometricActorData, WallsAreReBucketedAtOnceFreeActorsByTheDrawStack) {
    // Wide enough for x 80 and x 160 to stay in strip 0, so that only the bucket changes and not
    // the height.
    iso.gridWidth = 320;
    auto wall = actorAt(0, 0);
    IsometricActor::makeIsometric(wall, 1, imageType, false);
    auto freeActor = actorAt(0, 0);
    IsometricActor::makeIsometric(freeActor, 0, imageType, false);
    IsometricActor::setGridActorX(wall, 80);
    IsometricActor::setGridActorX(freeActor, 80);
    // With y and height at 0, the bucket rises by one for every 8 units of x, so 80 gives bucket
    // 10 and 160 gives 20. The wall, type 1, is filed by the setter itself.
    EXPECT_EQ(wall->bucket, 10);
    EXPECT_TRUE(inBucket(10, wall->imageActor.lock()));
    // A free actor, type 0, is not filed by its position setter. It keeps the UNFILED mark until
    // updateBucket runs.
    EXPECT_EQ(freeActor->bucket, IsometricActor::UNFILED);

    // The draw stack's pass: the free actor moves buckets, its image actor with it.
    IsometricActor::updateBucket(freeActor);
    EXPECT_EQ(freeActor->bucket, 10);
    // The setter leaves the image actor in bucket 10 for the moment. The updateBucket call then
    // has to take it out there as well as file it in 20, or it would be in two buckets at once.
    IsometricActor::setGridActorX(freeActor, 160);
    IsometricActor::updateBucket(freeActor);
    EXPECT_FALSE(inBucket(10, freeActor->imageActor.lock()));
    EXPECT_TRUE(inBucket(20, freeActor->imageActor.lock()));
}

TEST_F(IsometricActorData, AnActorIsFiledOnceWhereverItStandsEvenInBucketZero) {
    // Positions before the grid or below level 0 are held at bucket 0 and those far beyond it at
    // the last bucket, MBSL - 1. In between, x 16 and y 8 give 16 / 8 + 8 / 8 = 3.
    struct Case {
        const char* what;
        double x, y, z;
        int bucket;
    } cases[] = {
        {"the first cell", 0, 0, 0, 0},
        {"in front of the grid", 0, -40, 0, 0},
        {"below level 0", 0, 0, -64, 0},
        {"parked far beyond the grid", 0, 1000000, 0, DrawStack::MBSL - 1},
        {"further in", 16, 8, 0, 3},
    };
    for (const auto& c : cases) {
        auto a = actorAt(0, 0);
        IsometricActor::makeIsometric(a, 0, imageType, false);
        IsometricActor::setGridActorZ(a, c.z);
        IsometricActor::setGridActorX(a, c.x);
        IsometricActor::setGridActorY(a, c.y);
        IsometricActor::updateBucket(a);
        // The repeat at an unchanged position must not file the image actor a second time.
        IsometricActor::updateBucket(a);
        auto image = a->imageActor.lock();
        // A reference to the live bucket, so the checks after re-making and after the death see
        // its current content.
        const auto& b = DrawStack::state().buckets[std::size_t(c.bucket)];
        EXPECT_EQ(a->bucket, c.bucket) << c.what;
        EXPECT_EQ(std::count(b.begin(), b.end(), image), 1) << c.what << ": filed once";

        // Made isometric again at the same place: its bucket is emptied and it is filed anew
        // (with the image actor the pool hands back, as often as not the old one).
        IsometricActor::makeIsometric(a, 0, imageType, false);
        // UNFILED differs from 0. If a fresh actor started at 0, an update that computes index 0
        // would see no change and leave it unfiled.
        EXPECT_EQ(a->bucket, IsometricActor::UNFILED) << c.what;
        EXPECT_TRUE(b.empty()) << c.what;
        IsometricActor::updateBucket(a);
        EXPECT_EQ(b, std::vector<ActorPtr>{a->imageActor.lock()}) << c.what;
        // The first three cases share bucket 0, so the actor has to leave it here before the next
        // case counts entries.
        a->die();
        EXPECT_TRUE(b.empty()) << c.what;
    }
    EXPECT_TRUE(errorCodes().empty());
}

TEST_F(IsometricActorData, UpdateBucketOnAPlainActorReportsOnlyWhenTheBucketWouldChange) {
    auto plainActor = actorAt(0, 0);
    // A plain actor stores bucket 0, not UNFILED. At the first cell the computed index is 0 too,
    // so the update ends before the check that would report.
    IsometricActor::updateBucket(plainActor);
    EXPECT_TRUE(errorCodes().empty()) << "index 0 equals the stored bucket";
    plainActor->setName("Rock");
    // This setter leads on to updateBucket. x 64 gives 64 / 8 = 8, which differs from the stored
    // 0, so the error is raised and the bucket stays as it was.
    IsometricActor::setGridActorX(plainActor, 64);
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"IA50"});
    EXPECT_EQ(lastError(), "IA50: updateBucket: " + plainActor->toString() + " is not isometric");
    EXPECT_EQ(plainActor->bucket, 0);
}

// ---- image actors ----

TEST_F(IsometricActorData, ReplacedImageActorsTakeThePlaneOfTheirFaceAndLeaveTheBucket) {
    struct Case {
        int type, plane1, plane2;
    };
    // A wall shows two faces, so its first image actor gets plane 1 and its second plane 2. For
    // types 0 and 2 both stay on plane 0.
    for (const auto& c : {Case{1, 1, 2}, Case{0, 0, 0}, Case{2, 0, 0}}) {
        auto a = actorAt(64, 0);
        IsometricActor::makeIsometric(a, c.type, imageType, false);
        IsometricActor::updateBucket(a);
        const int bucket = a->bucket;
        auto old = a->imageActor.lock();
        // A different type from the first, so that the pool cannot return the recycled actor and
        // make old and new the same object.
        IsometricActor::setImageActor(a, imageType2);
        auto image = a->imageActor.lock();
        EXPECT_EQ(image->plane, c.plane1) << c.type;
        EXPECT_EQ(image->owner.lock(), a);
        EXPECT_TRUE(old->recycled);
        EXPECT_FALSE(inBucket(bucket, old));
        // Checked without another updateBucket call: the replacement itself must swap the filed
        // actor, or the owner would be missing from the draw stack until it next changes buckets.
        EXPECT_TRUE(inBucket(bucket, image)) << "the new image actor is filed where the old one was";

        IsometricActor::setImageActor2(a, imageType);
        auto second = a->imageActor2.lock();
        EXPECT_EQ(second->plane, c.plane2) << c.type;
        EXPECT_TRUE(IsometricActor::usesSecondaryImage(a));
        // The actor has not moved, so the index saved in bucket still names the place where its
        // image actors belong.
        IsometricActor::updateBucket(a);
        IsometricActor::setImageActor2(a, imageType2);
        EXPECT_TRUE(second->recycled);
        EXPECT_FALSE(inBucket(bucket, second)) << "the replaced second image actor left its bucket";
        EXPECT_EQ(second->plane, c.plane2) << c.type;
    }
}

TEST_F(IsometricActorData, SwitchingTheSecondImageOffKeepsItUncounted) {
    auto a = actorAt(0, 0);
    IsometricActor::makeIsometric(a, 1, imageType, false);
    IsometricActor::setImageActor2(a, imageType2);
    auto second = a->imageActor2.lock();
    // A null type turns the secondary image off without removing it. The actor stays alive and can
    // still be fetched, so callers must ask usesSecondaryImage rather than test the pointer.
    IsometricActor::setImageActor2(a, nullptr);
    EXPECT_FALSE(IsometricActor::usesSecondaryImage(a));
    EXPECT_EQ(IsometricActor::getImageActor2(a), second);
    EXPECT_FALSE(second->recycled);
}

TEST_F(IsometricActorData, AnImageActorOnARawActorIsSeparateAndRecyclesNothing) {
    auto a = actorAt(0, 0);
    IsometricActor::makeIsometric(a, 0, nullptr, false);
    // The image actor being replaced is a itself, because a is raw. It must not be recycled as an
    // ordinary old image actor would be.
    IsometricActor::setImageActor(a, imageType);
    auto image = a->imageActor.lock();
    EXPECT_NE(image, a);
    EXPECT_EQ(image->owner.lock(), a);
    EXPECT_FALSE(a->recycled);
    EXPECT_FALSE(a->usesRawImage);
    // By now the image is a separate actor, so the removal listener recycles it, while a is left
    // to the engine.
    a->die();
    EXPECT_TRUE(image->recycled);
    EXPECT_FALSE(a->recycled);
}

TEST_F(IsometricActorData, ImageActorAnimationsAreTheImageActors) {
    auto a = actorAt(0, 0);
    IsometricActor::makeIsometric(a, 0, imageType, false);
    auto image = a->imageActor.lock();
    // Set on the image actor alone, so the name can be read through the owner only if the call is
    // passed on.
    image->currAnimationName = "walk-3";
    EXPECT_EQ(IsometricActor::imageActorAnimation(a), "walk-3");
}

// ---- sectors ----

TEST_F(IsometricActorData, SectorListsCountRepeatsAndAreCopiedWhenSet) {
    auto a = actorAt(0, 0);
    IsometricActor::makeIsometric(a, 0, nullptr, false);
    // Hiding needs at least one sector: an actor without any belongs to no sector that could be
    // out of view, and the call changes nothing.
    IsometricActor::setSectorVisible(a, false);
    EXPECT_TRUE(a->sectorVisible) << "an actor without sectors keeps its visibility";

    IsometricActor::addSector(a, 4);
    IsometricActor::addSector(a, 4);
    // Takes one of the two entries for sector 4, so the actor still has the sector. Deleting 9,
    // which is not listed, does nothing.
    IsometricActor::deleteSector(a, 4);
    IsometricActor::deleteSector(a, 9);
    EXPECT_EQ(*IsometricActor::getSectors(a), std::vector<std::int32_t>{4});
    EXPECT_TRUE(IsometricActor::hasSector(a, 4));

    std::vector<std::int32_t> placement{1, 2};
    // Setting a list that is not empty also hides the actor until setSectorVisible shows it.
    IsometricActor::setSectorData(a, placement);
    EXPECT_FALSE(a->sectorVisible) << "hidden in the sector view";
    IsometricActor::addSector(a, 3);
    EXPECT_EQ(placement, (std::vector<std::int32_t>{1, 2})) << "the caller's list is not edited";
    IsometricActor::setSectorVisible(a, true);
    EXPECT_TRUE(IsometricActor::isSectorVisible(a));
    // An empty list makes the actor one without sectors again. The hide that follows is ignored,
    // and it keeps the visibility set just before.
    IsometricActor::setSectorData(a, {});
    IsometricActor::setSectorVisible(a, false);
    EXPECT_TRUE(a->sectorVisible);
}

TEST_F(IsometricActorData, PerSectorFlagsGrowOnWriteAndReadFalseOutside) {
    auto a = actorAt(0, 0);
    IsometricActor::makeIsometric(a, 0, nullptr, false);
    // Beyond the 100 entries made at the start: the read gives false and does not grow the list.
    EXPECT_FALSE(IsometricActor::getSectorRedrawFlag(a, 150));
    // The list grows just far enough to hold the index, 150 + 1 = 151 entries.
    IsometricActor::setSectorRedrawFlag(a, 150, true);
    EXPECT_EQ(a->redrawFlagSector->size(), 151u);
    EXPECT_TRUE(IsometricActor::getSectorRedrawFlag(a, 150));
    IsometricActor::setSectorRedrawFlag(a, -1, true);
    EXPECT_FALSE(IsometricActor::getSectorRedrawFlag(a, -1));

    // Faces are numbered here with 1 as XZ. Each face has its own flag list, so face 0 stays false
    // for the same sector, and face 3 does not exist and is ignored.
    IsometricActor::setSectorFace(a, 1, 7, true);
    EXPECT_TRUE((*a->hasSectorXZ)[7]);
    EXPECT_TRUE(IsometricActor::hasSectorFace(a, 1, 7));
    EXPECT_FALSE(IsometricActor::hasSectorFace(a, 0, 7));
    IsometricActor::setSectorFace(a, 3, 7, true);
    EXPECT_FALSE(IsometricActor::hasSectorFace(a, 3, 7));

    testsupport::TraceRecorder trace;
    // Growing to this index would need two billion entries. The write is refused with one trace
    // line and the size stays 151.
    IsometricActor::setSectorRedrawFlag(a, 2000000000, true);
    EXPECT_EQ(a->redrawFlagSector->size(), 151u) << "a stray index allocates nothing";
    EXPECT_EQ(trace.lines.size(), 1u);
}

// ---- meta data ----

TEST_F(IsometricActorData, MetaDataStopsAtTheFirstMissingBehaviourAndThenSendsNoEvent) {
    auto a = actorAt(0, 0);
    a->setName("Chest");
    auto probe = std::make_shared<MetaProbe>();
    // The name given to attach is the one the meta nodes use to find the behaviour.
    attach(a, "Mover", probe);
    auto meta = std::make_shared<MetaActor>("chest");
    meta->addNode("Mover", "_Speed", "number", "2.5");
    meta->addNode("Ghost", "_Speed", "number", "9");
    meta->addNode("Mover", "_Name", "text", "late");
    // The nodes are applied in order: the first sets the speed to 2.5, the second names no
    // attached behaviour and ends the run. The third is not reached, though its behaviour exists,
    // and the event is not sent.
    IsometricActor::setDataFromMeta2(a, meta, "Ready");
    EXPECT_EQ(probe->_Speed, 2.5);
    EXPECT_EQ(probe->_Name, "");
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"IA0B"});
    EXPECT_EQ(lastError(), "IA0B: setDataFromMeta: no behavior \"Ghost\" for \"" + a->toString() + "\".");
    EXPECT_TRUE(heard().empty());
}

TEST_F(IsometricActorData, MetaDataByAssetNameAppliesEveryNodeAndShoutsTheEvent) {
    auto a = actorAt(0, 0);
    auto probe = std::make_shared<MetaProbe>();
    attach(a, "Mover", probe);
    auto meta = std::make_shared<MetaActor>("chest");
    meta->addNode("Mover", "_Speed", "number", "4");
    meta->addNode("Mover", "_Name", "text", "lid");
    // Lookup by asset name goes through this list; the other variant is handed the meta actor
    // directly.
    ResourceHandler::state().metaActors.push_back(meta);

    IsometricActor::setDataFromMeta(a, "chest", "");
    EXPECT_EQ(probe->_Name, "lid");
    EXPECT_TRUE(heard().empty()) << "no event name, no shout";
    IsometricActor::setDataFromMeta(a, "chest", "Ready");
    EXPECT_EQ(heard(), std::vector<std::string>{"ready"});

    // An unknown asset has its own error code, IA0A, apart from IA0B for a missing behaviour.
    IsometricActor::setDataFromMeta(a, "barrel", "Ready");
    EXPECT_EQ(lastError(), "IA0A: setDataFromMeta: no asset \"barrel\" for \"" + a->toString() + "\".");
}

// ---- lighting ----

TEST_F(IsometricActorData, EachLitRegistrationSetsItsModeStepsAndPlanes) {
    using Register = void (*)(const IsometricActor::ActorPtr&);
    // One row per registration call: the mode it must set, the light steps and the lit planes
    // expected afterwards.
    struct Case {
        const char* name;
        Register op;
        int mode, levels;
        bool xy, xz, yz;
    };
    // Before each registration: 7 steps and every plane lit, which modes 0 to 2 keep.
    const Case cases[] = {
        {"registerIlluminable", &IsometricActor::registerIlluminable, 0, 7, true, true, true},
        {"registerIlluminableK", &IsometricActor::registerIlluminableK, 1, 7, true, true, true},
        {"registerIlluminableT", &IsometricActor::registerIlluminableT, 2, 7, true, true, true},
        {"registerIlluminable32", &IsometricActor::registerIlluminable32, 3, 32, true, false, false},
        {"registerIlluminable33", &IsometricActor::registerIlluminable33, 4, 32, false, true, true},
        {"registerIlluminable34", &IsometricActor::registerIlluminable34, 5, 32, false, true, false},
        {"registerIlluminable35", &IsometricActor::registerIlluminable35, 6, 32, false, false, true},
    };
    for (const auto& c : cases) {
        auto a = actorAt(0, 0);
        // 7 steps and three lit planes are preset so that a call which leaves them alone can be
        // told from one that writes them: modes 3 to 6 write 32 steps and switch off the planes
        // they do not light.
        a->lightLevels = 7;
        a->XYLit = a->XZLit = a->YZLit = true;
        c.op(a);
        EXPECT_EQ(IsometricActor::illuminableMode(a), c.mode) << c.name;
        EXPECT_EQ(a->lightLevels, c.levels) << c.name;
        EXPECT_EQ((std::vector<bool>{a->XYLit, a->XZLit, a->YZLit}), (std::vector<bool>{c.xy, c.xz, c.yz})) << c.name;
        EXPECT_TRUE(IsometricActor::isIlluminable(a));
        EXPECT_EQ(listed(IsometricLight::state().illuminable, a), 1) << c.name;
        // The actor has no light in any slot here, so isLit can be true just from the mode.
        EXPECT_EQ(IsometricActor::isLit(a), c.mode > 2) << "modes above 2 read lit without a slot";
    }
}

TEST_F(IsometricActorData, RegistrationsListTwiceAndRemovalsTakeOneEntry) {
    auto a = actorAt(0, 0);
    IsometricActor::registerIlluminable(a);
    IsometricActor::registerIlluminable(a);
    // Takes one of the two entries but clears the flag, so the list still names an actor that
    // reports itself as not illuminable.
    IsometricActor::removeIlluminable(a);
    EXPECT_EQ(listed(IsometricLight::state().illuminable, a), 1);
    EXPECT_FALSE(a->illuminable);

    IsometricActor::registerLightD(a);
    EXPECT_TRUE(IsometricActor::isDirectionalLight(a));
    // The second light registration replaces the kind of light without adding an entry, unlike the
    // lit list above. The direction values set earlier, straight down with angle 30, remain.
    IsometricActor::registerLightF(a);
    EXPECT_EQ(listed(IsometricLight::state().illuminates, a), 1);
    EXPECT_FALSE(IsometricActor::isDirectionalLight(a));
    EXPECT_EQ((std::vector<double>{a->directionX, a->directionY, a->directionZ, a->directionA}),
              (std::vector<double>{0, 0, -1, 30}));
    IsometricActor::removeLight(a);
    // With no entry left, the second removal has nothing to take and must leave the list alone.
    IsometricActor::removeLight(a);
    EXPECT_EQ(listed(IsometricLight::state().illuminates, a), 0);
    EXPECT_FALSE(IsometricActor::isLight(a));
}

TEST_F(IsometricActorData, LightStepsAreTheOwnersLevelsScaledAndClamped) {
    auto owner = actorAt(0, 0);
    IsometricActor::makeIsometric(owner, 0, imageType, false);
    // Gives the owner 32 light steps. The image actor has to look these up through its owner.
    IsometricActor::registerIlluminable32(owner);
    auto image = owner->imageActor.lock();
    // The image type's animations are named by the steps 0 to 32.
    com::quorbel::models::GameModel::makeEmpty();
    auto sprite = std::make_shared<com::quorbel::models::actor::Sprite>(90, 0, "Steps", 0, true);
    // Thirty-three animations, because both ends count: step 0 and step 32.
    for (int i = 0; i <= 32; ++i) {
        auto model = com::quorbel::models::actor::Animation::make(i, std::to_string(i), sprite.get(), nullptr, nullptr,
                                                                  true, false, 1, 1, 0, 0, {10}, 1, 1, 1);
        image->addAnimation(std::to_string(i), std::make_shared<com::quorbel::graphics::BitmapAnimation>(model));
    }
    struct Case {
        double value;
        const char* animation;
    };
    // The step is the value times 32, cut to a whole number and held within 0 to 32: 0.5 gives 16,
    // 0.99 gives 31.68 and so 31, 2 ends at 32 and -1 at 0. NaN gives step 0.
    for (const auto& c : {Case{0.5, "16"}, Case{2, "32"}, Case{-1, "0"}, Case{0.99, "31"}, Case{std::nan(""), "0"}}) {
        // No case expects "1", so a call that failed to switch the animation would be noticed.
        image->setAnimation("1");
        IsometricActor::setLightOpacityA(image, c.value);
        EXPECT_EQ(image->currAnimationName, c.animation) << c.value;
    }
}

TEST_F(IsometricActorData, PlaneAndFaceNumberingsDiffer) {
    auto a = actorAt(0, 0);
    // Plane 0 is XZ but face 0 is XY. The same two flags therefore read back as plane 2 and face
    // 1, and a number from one scheme must not be passed to the other's methods.
    IsometricActor::setPlaneLit(a, 0, true);
    EXPECT_TRUE(a->XZLit && !a->XYLit);
    IsometricActor::setFaceLit(a, 0, true);
    EXPECT_TRUE(a->XYLit);
    EXPECT_TRUE(IsometricActor::isPlaneLit(a, 2) && IsometricActor::isFaceLit(a, 1));
    // Index 3 is outside both numberings: the writes change no flag and the reads give false.
    IsometricActor::setPlaneLit(a, 3, true);
    IsometricActor::setFaceLit(a, 3, true);
    EXPECT_FALSE(a->YZLit);
    EXPECT_FALSE(IsometricActor::isPlaneLit(a, 3) || IsometricActor::isFaceLit(a, -1));
}

TEST_F(IsometricActorData, SlotsOutsideTheListReadEmptyAndOpacitiesGrowIt) {
    auto a = actorAt(0, 0);
    IsometricActor::makeIsometric(a, 0, imageType, false);
    EXPECT_EQ(IsometricActor::getLightActor(a, 3, 0), nullptr);
    EXPECT_EQ(IsometricActor::getLightOpacity(a, 3, 0), 0);
    EXPECT_EQ(IsometricActor::getLightImage2(a, -1), nullptr);
    // The slot is 3 * 6 + 2 = 20, past the 18 made at the start, so the opacity list grows to 21.
    // The same value can then be read by the flat slot number.
    IsometricActor::setLightOpacity(a, 3, 2, 0.25);
    EXPECT_EQ(a->lightOpacity->size(), 21u);
    EXPECT_EQ(IsometricActor::getLightOpacity2(a, 20), 0.25);
    // A negative slot is ignored and does not change the size.
    IsometricActor::setLightOpacity(a, -1, 0, 0.5);
    EXPECT_EQ(a->lightOpacity->size(), 21u);
    IsometricActor::setLightOpacity(a, 1, 4, 0.75);
    EXPECT_EQ(IsometricActor::getLightOpacity(a, 1, 4), 0.75);
}

TEST_F(IsometricActorData, LightImagesAndActorsKeepThePlaneFlags) {
    registerImage("glow.png");
    auto a = actorAt(0, 0);
    IsometricActor::makeIsometric(a, 0, imageType, false);
    // Plane 2 is XY. A light image sets the flag of its plane and the actor's overall Lit flag.
    IsometricActor::setLightImage(a, "glow.png", 2, 0);
    EXPECT_TRUE(a->XYLit && a->Lit);
    EXPECT_NE(IsometricActor::getLightImage(a, 2, 0), nullptr);

    IsometricActor::setLightActor(a, lightType, 1, 3);
    auto light = IsometricActor::getLightActor(a, 1, 3);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->owner.lock(), a);
    EXPECT_FALSE(light->drawActor);
    EXPECT_EQ(light->lightOpacity->size(), 18u);
    EXPECT_TRUE(a->YZLit);
    // This was the one light on plane YZ, so its flag goes as well. The overall flag is left stale
    // until it is worked out again.
    IsometricActor::deleteLightActor(a, 1, 3);
    EXPECT_TRUE(light->recycled);
    EXPECT_FALSE(a->YZLit);
    EXPECT_TRUE(a->Lit) << "Lit waits for setLightBooleans";

    // A second light actor in a slot recycles the first (another type: the pool cannot hand the
    // first one back).
    IsometricActor::setLightActor(a, lightType, 0, 0);
    auto first = IsometricActor::getLightActor(a, 0, 0);
    IsometricActor::setLightActor(a, imageType2, 0, 0);
    EXPECT_TRUE(first->recycled);
    EXPECT_NE(IsometricActor::getLightActor(a, 0, 0), first);

    // Removes the light actors and clears the flag of a plane left without light. The image put in
    // slot (2, 0) stays, and with it XYLit and Lit.
    IsometricActor::flushLights(a);
    EXPECT_EQ(IsometricActor::getLightActor(a, 0, 0), nullptr) << "flushed slots are emptied";
    EXPECT_FALSE(a->XZLit);
    EXPECT_TRUE(a->XYLit && a->Lit) << "the light image still lights its plane";
}

TEST_F(IsometricActorData, LightFaultsReportAndChangeNothing) {
    auto raw = actorAt(0, 0);
    raw->setName("Lamp");
    IsometricActor::makeIsometric(raw, 0, nullptr, false);
    // The count is taken after the actor is made, so it would change only through a light actor
    // created by the refused call.
    const auto actorsBefore = engine.allActors->size();
    IsometricActor::setLightActor(raw, lightType, 0, 0);
    EXPECT_EQ(lastError(), "IA40: setLightActor: " + raw->toString() + " uses raw image files");
    EXPECT_EQ(engine.allActors->size(), actorsBefore) << "no light actor is made";

    auto a = actorAt(0, 0);
    a->setName("Torch");
    IsometricActor::makeIsometric(a, 0, imageType, false);
    // A missing image must leave the slot empty and both flags off, or the plane would count as
    // lit with nothing to draw.
    IsometricActor::setLightImage(a, "nothing.png", 2, 0);
    EXPECT_EQ(lastError(), "IA41: setLightImage: null image \"" + a->toString() + "\".");
    EXPECT_EQ(IsometricActor::getLightImage(a, 2, 0), nullptr);
    EXPECT_FALSE(a->XYLit || a->Lit);

    // A slot that cannot hold it makes no light actor to leak.
    const auto before = engine.allActors->size();
    // One slot below the list and one far beyond what it may grow to. The slot has to be checked
    // before the light actor is created, since an actor without a slot could not be found again
    // for recycling.
    IsometricActor::setLightActor(a, lightType, -1, 0);
    IsometricActor::setLightActor(a, lightType, 100000, 0);
    EXPECT_EQ(engine.allActors->size(), before);
}

TEST_F(IsometricActorData, TheLightPointIsTheGridPositionPlusItsOffset) {
    auto a = actorAt(40, 30);
    IsometricActor::makeIsometric(a, 0, nullptr, false);
    a->gridZ = 5;
    IsometricActor::setGridLightOffsetX(a, 1);
    IsometricActor::setGridLightOffsetY(a, 2);
    IsometricActor::setGridLightOffsetZ(a, 3);
    // Each part is position plus offset: 40 + 1, 30 + 2 and 5 + 3.
    EXPECT_EQ((std::vector<double>{IsometricActor::gridActorLX(a), IsometricActor::gridActorLY(a),
                                   IsometricActor::gridActorLZ(a)}),
              (std::vector<double>{41, 32, 8}));
    IsometricLight::resetLights(a);
    EXPECT_EQ(*a->lightOpacity, std::vector<double>(18, 0.0));
}

// ---- z-filtered collision listeners ----

struct ZListeners : IsometricActorData {
    // Stands in for the engine's collision step: it calls the listeners of self with a record
    // naming the other actor, followed by the listener list. Just otherActor is filled in, and
    // self's own list is used, so mate's listeners do not run.
    void collide(const ActorPtr& self, const ActorPtr& other) {
        auto record = std::make_shared<com::quorbel::models::actor::Collision>();
        record->otherActor = other;
        auto list = self->collisionListeners;
        for (const auto& l : *list.getArray()) {
            DynamicArray args{Dynamic(record), list};
            l.call(args);
        }
    }
};

TEST_F(ZListeners, OnlyTheMatchingOtherActorOverlappingInHeightRaisesTheEvent) {
    auto self = actorAt(0, 0);
    auto probe = std::make_shared<MetaProbe>();
    attach(self, "Bumper", probe);
    auto mate = actorAt(0, 0);
    auto stranger = actorAt(0, 0);
    // Each actor spans heights 0 to 10 above its grid height, so whether two overlap depends on
    // gridZ alone.
    self->zBoundMax = mate->zBoundMax = stranger->zBoundMax = 10;
    IsometricActor::zCollisionListenerAC(self, mate, "Hit", "Bumper");
    EXPECT_EQ(self->collisionListenerCount, 1);

    collide(self, stranger);
    EXPECT_TRUE(heard().empty());
    // The mate now spans 10 to 20 and meets the top of self at 10, which still counts. At 10.5 a
    // gap opens and the event is not raised.
    mate->gridZ = 10;  // touching extents overlap
    collide(self, mate);
    EXPECT_EQ(heard(), std::vector<std::string>{"hit"});
    mate->gridZ = 10.5;
    collide(self, mate);
    EXPECT_EQ(heard().size(), 1u);
}

TEST_F(ZListeners, TypeAndGroupListenersMatchByTypeOrGroup) {
    auto self = actorAt(0, 0);
    attach(self, "Bumper", std::make_shared<MetaProbe>());
    // Two separate listeners on one actor. An actor matching both raises the event twice, once for
    // its type and once for its group.
    IsometricActor::zCollisionListenerAT(self, imageType, "Hit", "Bumper");
    IsometricActor::zCollisionListenerAG(self, actorsGroup, "Hit", "Bumper");
    auto ofType = Script::createActor(imageType, 0, 0, 0);
    collide(self, ofType);
    EXPECT_EQ(heard().size(), 2u) << "its type and its group both match";
    auto otherGroup = actorAt(0, 0);
    // Moves this actor out of the listened group. Its type is not the listened one either, so
    // neither listener may fire.
    otherGroup->groupID = 77;
    heard().clear();
    collide(self, otherGroup);
    EXPECT_TRUE(heard().empty());
}

// ---- by name ----

TEST_F(IsometricActorData, NullAndWrongClassActorsByNameDoNothingAndTraceTheOperation) {
    // The expected value is what a script gets back in place of a failure: 0 for numbers, false
    // for questions and null for the rest.
    struct Case {
        const char* op;
        DynamicArray args;
        Dynamic expected;
    };
    const Case cases[] = {
        {"makeIsometric", {Dynamic(), 0, Dynamic(), false}, Dynamic()},
        {"gridActorX", {Dynamic()}, Dynamic(0.0)},
        {"isIsometric", {Dynamic(std::make_shared<MetaActor>("x"))}, Dynamic(false)},
        {"getSectors", {Dynamic()}, Dynamic()},
        {"setLightActor", {Dynamic(), Dynamic(), 0, 0}, Dynamic()},
        {"getLightOpacity", {Dynamic(), 1, 1}, Dynamic(0.0)},
        {"setDataFromMeta2", {Dynamic(), Dynamic(), "E"}, Dynamic()},
        {"zCollisionListenerAC", {Dynamic(), Dynamic(), "E", "B"}, Dynamic()},
    };
    for (const auto& c : cases) {
        // A new recorder in each round, so that the count of one trace line belongs to this call
        // alone.
        testsupport::TraceRecorder trace;
        EXPECT_EQ(callStatic("IsometricActor", c.op, c.args), c.expected) << c.op;
        ASSERT_EQ(trace.lines.size(), 1u) << c.op;
        // rfind with position 0 tests whether the line starts with the text. Only the first ten
        // characters of the operation name are compared: "setDataFromMeta2" is checked as
        // "setDataFro".
        EXPECT_EQ(trace.lines[0].rfind(std::string(c.op).substr(0, 10), 0), 0u) << trace.lines[0];
    }
    EXPECT_TRUE(registry().empty());
}

TEST_F(IsometricActorData, ByNameAnActorIsMadeIsometricAndItsSectorsReadAsAnArray) {
    auto a = actorAt(0, 0);
    // Arguments by name are converted: the type 2.9 is cut to 2, and null is accepted for the last
    // flag.
    callStatic("IsometricActor", "makeIsometric", {Dynamic(a), 2.9, Dynamic(imageType), Dynamic()});
    EXPECT_EQ(a->isometricType, 2);
    callStatic("IsometricActor", "addSector", {Dynamic(a), 5});
    auto sectors = callStatic("IsometricActor", "getSectors", {Dynamic(a)}).getArray();
    ASSERT_TRUE(sectors && sectors->size() == 1);
    EXPECT_EQ(sectors->at(0), Dynamic(5));
    // Found by its short class name. The lit list holds weak pointers inside, yet reading it by
    // name gives an array of the actors themselves, as the next checks show.
    const auto* light = platform::core::ClassRegistry::find("IsometricLight");
    IsometricActor::registerIlluminable(a);
    auto lit = light->getStatic("illuminable").getArray();
    ASSERT_TRUE(lit && lit->size() == 1);
    EXPECT_EQ(lit->at(0), Dynamic(a));
    EXPECT_EQ(light->getStatic("PLANE_XY"), Dynamic(2));
}

}  // namespace
