/*
 * Drives Joystick from the outside: mouse and touch events go to the stage, and the tests then
 * read the stick's state through its static queries, its fields and its two bitmaps. A stick is
 * added by id, looked up with find, pressed, moved and released, in that order, because moves and
 * releases count only after a press was taken. The three suite names are aliases of one fixture,
 * which groups press handling, touch regions and setup apart from one another in the test output,
 * with a fourth alias for starting and stopping. Sticks, view offsets and the id map are static
 * state, so several cases remove their stick or call resetStatics before the next round.
 */
#include "JoystickFixture.h"

#include "../support/TraceRecorder.h"
#include "com/quorbel/EngineRoot.h"
#include "platform/core/ClassRegistry.h"

#include <cmath>

namespace joystick_test {
namespace {

constexpr int ID = 1;

// Centre of a bitmap in root pixels.
double midX(const platform::display::BitmapPtr& b) { return b->getX() + b->getWidth() / 2; }
double midY(const platform::display::BitmapPtr& b) { return b->getY() + b->getHeight() / 2; }

using JoystickPress = JoystickFixture;

// A fixed stick at (100, 100): ring radius 20, travel 10. One press each, by the mouse.
TEST_F(JoystickPress, FixedStickTakesPressesWithinTheRing) {
    // Distance is a fraction of the travel, from 0 to 1. Direction is in degrees with y growing
    // downwards, so below the centre is 90 and above it 270.
    struct Case {
        const char* what;
        double x, y;
        bool taken;
        double distance, direction;
        double knobX, knobY;
    };
    // The angle is atan2(centre - press) in degrees plus 180. At (100, 105) that is atan2(-5, 0) =
    // -90, giving 90; on the centre atan2(0, 0) = 0 gives 180. At (110, 110) the press is 14.1
    // away, beyond the travel of 10, so the distance is capped at 1 and the knob stops 10 /
    // sqrt(2) along each axis.
    const Case cases[] = {
        {"on the centre", 100, 100, true, 0, 180, 100, 100},
        {"right: positive zero above gives 360", 105, 100, true, 0.5, 360, 105, 100},
        {"below", 100, 105, true, 0.5, 90, 100, 105},
        {"left", 95, 100, true, 0.5, 180, 95, 100},
        {"above", 100, 95, true, 0.5, 270, 100, 95},
        {"between travel and ring: on the travel circle", 115, 100, true, 1, 360, 110, 100},
        {"diagonal beyond the travel", 110, 110, true, 1, 45, 100 + 10 / std::sqrt(2.0), 100 + 10 / std::sqrt(2.0)},
        {"exactly on the outer radius", 100, 120, true, 1, 90, 100, 110},
        {"just outside the ring", 100, 120.01, false, 0, 0, 100, 100},
    };
    // Every round adds and removes its own stick, since a hold or a knob position left by one case
    // would spoil the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Joystick::addJoystick(ID, 100, 100);
        auto j = Joystick::find(ID);
        ASSERT_TRUE(j);
        mouse(MouseEvent::MOUSE_DOWN, c.x, c.y);
        EXPECT_EQ(Joystick::isJoystickPressed(ID), c.taken);
        // The mouse holds a stick under touch id 0, and -1 stands for not held. Zero is therefore
        // a valid holder and must not be tested as "none".
        EXPECT_EQ(j->joystickTouchID, c.taken ? 0 : -1);
        EXPECT_NEAR(Joystick::getJoystickDisDir(ID, true), c.distance, 1e-9);
        // The tolerance is wider than for the distance because the shortened pi shifts the angle
        // by up to about 5e-9 degrees, which 1e-9 would reject.
        EXPECT_NEAR(Joystick::getJoystickDisDir(ID, false), c.direction, 1e-7);
        EXPECT_NEAR(midX(j->innerImage), c.knobX, 1e-9);
        EXPECT_NEAR(midY(j->innerImage), c.knobY, 1e-9);
        Joystick::removeJoystick(ID);
    }
}

// The direction keeps its short half-turn constant: the ends of the range overshoot slightly.
TEST_F(JoystickPress, DirectionUsesTheShortHalfTurn) {
    Joystick::addJoystick(ID, 100, 100);
    mouse(MouseEvent::MOUSE_DOWN, 105, 100);
    const double right = Joystick::getJoystickDisDir(ID, false);
    EXPECT_DOUBLE_EQ(right, std::atan2(0.0, -5.0) * 180 / 3.1415926535 + 180);
    // The excess is only about 5e-9, yet callers that sort directions into ranges must accept a
    // value just above 360.
    EXPECT_GT(right, 360);
}

// A press that misses must leave alphas, direction and distance as they were, and the move and
// release that follow it must not count either.
TEST_F(JoystickPress, PressOutsideChangesNothingAndItsReleaseIsIgnored) {
    Joystick::addJoystick(ID, 100, 100);
    auto j = Joystick::find(ID);
    // The second argument picks ring (true) or knob (false), the last one the released (true) or
    // pressed (false) alpha. The knob's released alpha is left unset here and so stays at 1.
    Joystick::setJoystickAlpha(ID, true, 0.3, false);
    Joystick::setJoystickAlpha(ID, false, 0.4, false);
    Joystick::setJoystickAlpha(ID, true, 0.8, true);
    Joystick::setDefaultDirection(ID, 45);
    mouse(MouseEvent::MOUSE_DOWN, 200, 200);
    EXPECT_FALSE(j->isPressed);
    EXPECT_DOUBLE_EQ(j->outerImage->getAlpha(), 0.8);
    EXPECT_DOUBLE_EQ(j->innerImage->getAlpha(), 1.0);
    // This point is 1 pixel from the centre, well within the ring, but a move cannot take a stick
    // that no press holds, so the default direction 45 survives.
    mouse(MouseEvent::MOUSE_MOVE, 101, 100);
    mouse(MouseEvent::MOUSE_UP, 200, 200);
    EXPECT_DOUBLE_EQ(j->joystickDirection, 45);
    EXPECT_DOUBLE_EQ(j->joystickDistance, 0);

    // Taken, the pressed alphas show; released, the released ones come back.
    mouse(MouseEvent::MOUSE_DOWN, 100, 100);
    EXPECT_DOUBLE_EQ(j->outerImage->getAlpha(), 0.3);
    EXPECT_DOUBLE_EQ(j->innerImage->getAlpha(), 0.4);
    // The release lies far outside the ring; where it happens does not matter once the stick is
    // held.
    mouse(MouseEvent::MOUSE_UP, 0, 0);
    EXPECT_DOUBLE_EQ(j->outerImage->getAlpha(), 0.8);
    EXPECT_DOUBLE_EQ(j->innerImage->getAlpha(), 1.0);
}

// The ring limits only where a hold may begin. At (400, 100) the mouse is 300 pixels off, so
// distance stays at 1 and the knob at 110; back at (100, 97) it is 3 / 10 = 0.3.
TEST_F(JoystickPress, HeldMouseFollowsEverywhereUntilReleased) {
    Joystick::addJoystick(ID, 100, 100);
    auto j = Joystick::find(ID);
    mouse(MouseEvent::MOUSE_DOWN, 102, 100);
    mouse(MouseEvent::MOUSE_MOVE, 400, 100);
    EXPECT_TRUE(j->isPressed);
    EXPECT_DOUBLE_EQ(j->joystickDistance, 1);
    EXPECT_NEAR(midX(j->innerImage), 110, 1e-9);
    mouse(MouseEvent::MOUSE_MOVE, 100, 97);
    EXPECT_NEAR(j->joystickDistance, 0.3, 1e-12);
    EXPECT_NEAR(j->joystickDirection, 270, 1e-7);
    // Releasing sets the distance to 0 and returns the knob to the centre, whatever the last
    // position was.
    mouse(MouseEvent::MOUSE_UP, 400, 400);
    EXPECT_FALSE(j->isPressed);
    EXPECT_DOUBLE_EQ(j->joystickDistance, 0);
    EXPECT_DOUBLE_EQ(midX(j->innerImage), 100);
    EXPECT_DOUBLE_EQ(midY(j->innerImage), 100);
}

TEST_F(JoystickPress, SecondTouchPassesAHeldStickBy) {
    // Touch support is switched on before the stick is added, so that it starts out listening to
    // touches rather than to the mouse.
    platform::input::InputTranslator::forceTouchSupport(true);
    Joystick::addJoystick(ID, 100, 100);
    auto j = Joystick::find(ID);
    touch(TouchEvent::TOUCH_BEGIN, 7, 100, 100);
    // Touch 8 lands inside the ring, but the stick already belongs to touch 7. Were it followed,
    // the distance would become 0.5 instead of staying 0.
    touch(TouchEvent::TOUCH_BEGIN, 8, 105, 100);
    touch(TouchEvent::TOUCH_MOVE, 8, 100, 105);
    EXPECT_EQ(j->joystickTouchID, 7);
    EXPECT_DOUBLE_EQ(j->joystickDistance, 0);
    touch(TouchEvent::TOUCH_MOVE, 7, 95, 100);
    EXPECT_NEAR(j->joystickDirection, 180, 1e-7);
    // A hold ends only with the touch that began it, so lifting touch 8 leaves the stick pressed.
    touch(TouchEvent::TOUCH_END, 8, 0, 0);
    EXPECT_TRUE(j->isPressed);
    touch(TouchEvent::TOUCH_END, 7, 0, 0);
    EXPECT_FALSE(j->isPressed);
    // The mouse is not listened to while touch is.
    mouse(MouseEvent::MOUSE_DOWN, 100, 100);
    EXPECT_FALSE(j->isPressed);
}

TEST_F(JoystickPress, StageScaleAndViewOffsetMapTouchesToRootPixels) {
    Engine::state().screenScaleX = 2;
    Engine::state().screenScaleY = 2;
    // The offsets have to be in place before the first addJoystick, which stores them in the
    // static state. Stage positions are divided by the scale first and then reduced by the offset:
    // 226 / 2 - 10 = 103.
    Engine::state().screenOffsetX = 10;
    Engine::state().screenOffsetY = 20;
    Joystick::addJoystick(ID, 100, 100);
    auto j = Joystick::find(ID);
    // Scaled (113, 120) is root (103, 100): 3 right of the centre.
    mouse(MouseEvent::MOUSE_DOWN, 226, 240);
    ASSERT_TRUE(j->isPressed);
    EXPECT_NEAR(j->joystickDistance, 0.3, 1e-12);
    EXPECT_NEAR(midX(j->innerImage), 103, 1e-12);
    // Offsets taken at the first start stay until a reset.
    Engine::state().screenOffsetX = 50;
    Joystick::addJoystick(2, 0, 0);
    EXPECT_EQ(Joystick::state().viewOffsetX, 10);
}

using JoystickRegion = JoystickFixture;

// A stick of type 1 has no fixed place: an accepted press becomes its new centre. That is why the
// distance starts at 0 wherever the press lands.
TEST_F(JoystickRegion, ShowWherePressedMovesToThePressInsideItsRegion) {
    struct Case {
        const char* what;
        double x, y;
        bool taken;
    };
    // The region starts at (50, 40) and is 100 by 100, so it spans 50 to 150 and 40 to 140 with
    // both ends included. A tenth of a pixel past an edge already misses.
    const Case cases[] = {
        {"inside", 60, 60, true},   {"top-left edge", 50, 40, true}, {"bottom-right edge", 150, 140, true},
        {"left of it", 49.9, 60, false}, {"below it", 60, 140.1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Joystick::addJoystick(ID, 0, 0, 1, 50, 40, 100, 100);
        auto j = Joystick::find(ID);
        mouse(MouseEvent::MOUSE_DOWN, c.x, c.y);
        EXPECT_EQ(j->isPressed, c.taken);
        if (c.taken) {
            EXPECT_DOUBLE_EQ(midX(j->outerImage), c.x);
            EXPECT_DOUBLE_EQ(midY(j->outerImage), c.y);
            EXPECT_DOUBLE_EQ(midX(j->innerImage), c.x);
            EXPECT_DOUBLE_EQ(j->joystickDistance, 0);
        }
        Joystick::removeJoystick(ID);
    }
}

// With the region left out it has no width or height, and since edges count as inside, a single
// point still takes a press. With offsets 5 and 6 that is stage point (5, 6); half a pixel to the
// right misses.
TEST_F(JoystickRegion, WithoutRegionOnlyTheViewOffsetIsInside) {
    Engine::state().screenOffsetX = 5;
    Engine::state().screenOffsetY = 6;
    Joystick::addJoystick(ID, 0, 0, 1);
    auto j = Joystick::find(ID);
    mouse(MouseEvent::MOUSE_DOWN, 5.5, 6);
    EXPECT_FALSE(j->isPressed);
    mouse(MouseEvent::MOUSE_DOWN, 5, 6);
    EXPECT_TRUE(j->isPressed);
}

TEST_F(JoystickRegion, HiddenStickShowsOnlyWhileHeldAndOthersStayPut) {
    // The last argument hides the stick while it is released. Both sticks share one region, so the
    // same mouse press takes both and the two can be compared.
    Joystick::addJoystick(ID, 0, 0, 1, 0, 0, 200, 200, true);
    Joystick::addJoystick(2, 0, 0, 1, 0, 0, 200, 200);
    auto hidden = Joystick::find(ID);
    auto shown = Joystick::find(2);
    EXPECT_FALSE(hidden->outerImage->getVisible());
    mouse(MouseEvent::MOUSE_DOWN, 50, 60);
    EXPECT_TRUE(hidden->outerImage->getVisible());
    EXPECT_TRUE(hidden->innerImage->getVisible());
    mouse(MouseEvent::MOUSE_MOVE, 55, 60);
    EXPECT_NEAR(hidden->joystickDistance, 0.5, 1e-12);
    mouse(MouseEvent::MOUSE_UP, 0, 0);
    EXPECT_FALSE(hidden->outerImage->getVisible());
    EXPECT_FALSE(hidden->innerImage->getVisible());
    EXPECT_TRUE(shown->outerImage->getVisible());
    // After the release the second stick stays centred at (50, 60), where it was pressed, and does
    // not go back to the (0, 0) it was added with.
    EXPECT_DOUBLE_EQ(midX(shown->outerImage), 50);
    EXPECT_DOUBLE_EQ(midX(shown->innerImage), 50);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(2, true), 50);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(2, false), 60);
}

TEST_F(JoystickRegion, TouchRegionPropertiesReturnWhatWasGivenAtEveryScale) {
    for (double scale : {1.0, 1.5, 2.0, 3.0, 4.0}) {
        SCOPED_TRACE(scale);
        // Without the reset the stick of the previous round would remain, and so would the offsets
        // stored at its start.
        Joystick::resetStatics();
        Engine::state().SCALE = scale;
        Engine::state().screenOffsetX = 7;
        Engine::state().screenOffsetY = -3;
        // The image file depends on the scale, so each round writes the pair that this scale will
        // load, before the stick is added.
        writeImage(Joystick::imagePath("outer-joystick", scale), 40, 40);
        writeImage(Joystick::imagePath("inner-joystick", scale), 20, 20);
        Joystick::addJoystick(ID, 0, 0, 1, 11, 12, 13, 14);
        EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(ID, 1), 11);
        EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(ID, 2), 12);
        EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(ID, 3), 13);
        // Properties 1, 2 and 3 are x, y and width; any other number tried here, even a negative
        // one, reads the height.
        for (int other : {0, 4, 99, -1}) EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(ID, other), 14);
        Joystick::setTouchRegionForRJ(ID, 1, 2, 3, 4);
        EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(ID, 1), 1);
        EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(ID, 2), 2);
        EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(ID, 3), 3);
        EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(ID, 7), 4);
    }
}

// Only a stick that moves to the press keeps a region. For type 0 the region arguments and the
// later setter are both dropped, so the width reads 0 and not the 3 given twice.
TEST_F(JoystickRegion, FixedStickHasNoRegion) {
    Joystick::addJoystick(ID, 10, 10, 0, 1, 2, 3, 4);
    Joystick::setTouchRegionForRJ(ID, 1, 2, 3, 4);
    EXPECT_FALSE(Joystick::find(ID)->joystickBounds);
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(ID, 3), 0);
}

using JoystickSetup = JoystickFixture;

TEST_F(JoystickSetup, ImageFileFollowsTheAssetScale) {
    struct Case {
        double scale;
        const char* path;
    };
    // There is no 3x file: scale 3 takes the next larger set, 4x, while 1.5 and 2 have their own
    // and scale 1 has no suffix.
    const Case cases[] = {{1, "assets/data/knob.png"},     {1.5, "assets/data/knob@1.5x.png"},
                          {2, "assets/data/knob@2x.png"},  {3, "assets/data/knob@4x.png"},
                          {4, "assets/data/knob@4x.png"}};
    for (const auto& c : cases) EXPECT_EQ(Joystick::imagePath("knob", c.scale), c.path) << c.scale;

    // At scale 3 the 4x files are loaded.
    Engine::state().SCALE = 3;
    writeImage("assets/data/outer-joystick@4x.png", 80, 80);
    writeImage("assets/data/inner-joystick@4x.png", 30, 30);
    Joystick::addJoystick(ID, 10, 10);
    auto j = Joystick::find(ID);
    EXPECT_DOUBLE_EQ(j->outerRadius, 40);
    // Loading sets innerRadius to outerRadius less half the knob's width: 40 - 15 = 25. It is thus
    // not the knob's own radius, and the travel is outerRadius - innerRadius, here 15.
    EXPECT_DOUBLE_EQ(j->innerRadius, 25);
    // Positions are given in unscaled units and kept in pixels: 10 * 3 = 30. The getter divides by
    // the scale again and returns 10.
    EXPECT_DOUBLE_EQ(j->center.x, 30);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(ID), 10);
}

TEST_F(JoystickSetup, ImagesSitOnTheRootInLoadOrder) {
    Joystick::addJoystick(ID, 100, 100);
    auto j = Joystick::find(ID);
    auto& root = *bare.root;
    // The ring is loaded first and the knob after it, so the knob lies directly above the ring.
    EXPECT_EQ(root.getChildIndex(j->innerImage), root.getChildIndex(j->outerImage) + 1);
    EXPECT_DOUBLE_EQ(j->outerImage->getX(), 80);
    EXPECT_DOUBLE_EQ(j->innerImage->getY(), 90);
    // A ring loaded later lies above the knob and keeps innerRadius: the travel changes with it.
    writeImage("assets/data/big.png", 60, 60);
    Joystick::setJoystickImage(ID, true, "big");
    EXPECT_GT(root.getChildIndex(j->outerImage), root.getChildIndex(j->innerImage));
    EXPECT_DOUBLE_EQ(j->outerRadius, 30);
    // The travel is now 30 - 10 = 20, twice what it was, although the knob did not change. The
    // larger ring is still centred on 100, hence its x of 70.
    EXPECT_DOUBLE_EQ(j->innerRadius, 10);
    EXPECT_DOUBLE_EQ(j->outerImage->getX(), 70);
}

// The test's own pointer keeps the first stick alive after the replacement, so its detached images
// and its silence can still be checked. The press at (100, 100) hits its old centre and lies
// outside the new ring around (50, 50).
TEST_F(JoystickSetup, SameIdReplacesTheOldStick) {
    Joystick::addJoystick(ID, 100, 100);
    auto old = Joystick::find(ID);
    Joystick::addJoystick(ID, 50, 50);
    auto fresh = Joystick::find(ID);
    EXPECT_NE(old, fresh);
    EXPECT_EQ(old->outerImage->getParent(), nullptr);
    EXPECT_EQ(old->innerImage->getParent(), nullptr);
    EXPECT_EQ(fresh->outerImage->getParent(), bare.root.get());
    mouse(MouseEvent::MOUSE_DOWN, 100, 100);
    EXPECT_FALSE(old->isPressed);
}

// The same flag means opposite things: true is the inner radius in getJoystickRadius but the outer
// one in setJoystickRadius, and it is the default in both.
TEST_F(JoystickSetup, RadiusFlagsHaveOppositeDefaults) {
    Engine::state().SCALE = 2;
    writeImage("assets/data/outer-joystick@2x.png", 40, 40);
    writeImage("assets/data/inner-joystick@2x.png", 20, 20);
    Joystick::addJoystick(ID, 0, 0);
    auto j = Joystick::find(ID);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(ID), 5);         // inner: 10 px
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(ID, false), 10);  // outer: 20 px
    auto& cls = platform::core::ClassRegistry::of<Joystick>();
    // The call goes by name because a null flag cannot be passed as a C++ bool. It falls back to
    // true, the outer radius, and 15 * 2 = 30 pixels is stored.
    platform::core::DynamicArray a{ID, platform::core::Dynamic(), 15};
    cls.callStatic("setJoystickRadius", a);
    EXPECT_DOUBLE_EQ(j->outerRadius, 30);
    EXPECT_DOUBLE_EQ(j->innerRadius, 10);
    // Writing the present value still writes only the outer radius.
    Joystick::setJoystickRadius(ID, true, 15);
    EXPECT_DOUBLE_EQ(j->outerRadius, 30);
    EXPECT_DOUBLE_EQ(j->innerRadius, 10);
    Joystick::setJoystickRadius(ID, false, 2);
    EXPECT_DOUBLE_EQ(j->innerRadius, 4);
    // Setting a radius changes only the number used for hit testing and travel; the bitmap keeps
    // its size.
    EXPECT_DOUBLE_EQ(j->outerImage->getWidth(), 40);
}

// On release the centre is taken as the ring image's corner plus outerRadius. The image still sits
// at 80, so a radius set to 25 gives 80 + 25 = 105, and the knob follows to that point.
TEST_F(JoystickSetup, ReleaseRecomputesTheCentreFromTheRingAndNewRadius) {
    Joystick::addJoystick(ID, 100, 100);
    auto j = Joystick::find(ID);
    Joystick::setJoystickRadius(ID, true, 25);
    mouse(MouseEvent::MOUSE_DOWN, 100, 100);
    mouse(MouseEvent::MOUSE_UP, 100, 100);
    EXPECT_DOUBLE_EQ(j->center.x, 105);
    EXPECT_DOUBLE_EQ(j->center.y, 105);
    EXPECT_DOUBLE_EQ(midX(j->innerImage), 105);
}

TEST_F(JoystickSetup, CentreMovesBothImagesEvenWhileHeld) {
    Joystick::addJoystick(ID, 100, 100);
    auto j = Joystick::find(ID);
    mouse(MouseEvent::MOUSE_DOWN, 103, 100);
    Joystick::setJoystickCenter(ID, 50, 60);
    EXPECT_DOUBLE_EQ(midX(j->outerImage), 50);
    // The knob lands on the new centre itself; its 3 pixel offset from the press is not carried
    // over.
    EXPECT_DOUBLE_EQ(midX(j->innerImage), 50);
    EXPECT_DOUBLE_EQ(midY(j->innerImage), 60);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(ID, false), 60);
}

// The released alpha is applied as soon as it is set, even during a hold, while the pressed alpha
// is only stored and shows from the next press on.
TEST_F(JoystickSetup, AlphaDefaultsAndPressedAlphaWaitForThePress) {
    Joystick::addJoystick(ID, 100, 100);
    auto j = Joystick::find(ID);
    Joystick::setJoystickAlpha(ID, true, 0.2, true);
    mouse(MouseEvent::MOUSE_DOWN, 100, 100);
    Joystick::setJoystickAlpha(ID, false, 0.6, false);
    EXPECT_DOUBLE_EQ(j->innerImage->getAlpha(), 1.0);  // only at the next press
    auto& cls = platform::core::ClassRegistry::of<Joystick>();
    platform::core::DynamicArray a{ID};
    // With nothing but the id given, the call means ring, alpha 1 and released, so it overwrites
    // the 0.2 set above.
    cls.callStatic("setJoystickAlpha", a);
    EXPECT_DOUBLE_EQ(j->outerAlphaWhenReleased, 1.0);
    EXPECT_DOUBLE_EQ(j->outerImage->getAlpha(), 1.0);  // applied at once, held or not
    mouse(MouseEvent::MOUSE_UP, 0, 0);
    mouse(MouseEvent::MOUSE_DOWN, 100, 100);
    EXPECT_DOUBLE_EQ(j->innerImage->getAlpha(), 0.6);
}

// Setting the default replaces the current direction even while held: the 90 from the press
// becomes 12. The next move computes a real angle again, and the release goes back to 12.
TEST_F(JoystickSetup, DefaultDirectionShowsAtOnceUntilTheNextMove) {
    Joystick::addJoystick(ID, 100, 100);
    mouse(MouseEvent::MOUSE_DOWN, 100, 105);
    Joystick::setDefaultDirection(ID, 12);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(ID, false), 12);
    mouse(MouseEvent::MOUSE_MOVE, 100, 95);
    EXPECT_NEAR(Joystick::getJoystickDisDir(ID, false), 270, 1e-7);
    mouse(MouseEvent::MOUSE_UP, 0, 0);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(ID, false), 12);
}

TEST_F(JoystickSetup, AlwaysHiddenFixedStickStillWorksUnseen) {
    Joystick::addJoystick(ID, 100, 100);
    auto j = Joystick::find(ID);
    Joystick::alwaysHideRJ(ID);
    mouse(MouseEvent::MOUSE_DOWN, 103, 100);
    EXPECT_TRUE(j->isPressed);
    EXPECT_FALSE(j->outerImage->getVisible());
    EXPECT_FALSE(j->innerImage->getVisible());
    mouse(MouseEvent::MOUSE_UP, 0, 0);
    // The second press makes sure that a full press and release does not bring the images back.
    mouse(MouseEvent::MOUSE_DOWN, 100, 100);
    EXPECT_FALSE(j->outerImage->getVisible());
}

TEST_F(JoystickSetup, NoTravelKeepsTheKnobCentred) {
    Joystick::addJoystick(ID, 100, 100);
    auto j = Joystick::find(ID);
    // With both radii at 20 the travel is 0 and distance cannot be a plain ratio. The centre gives
    // 0, any other press inside the ring gives 1, and the knob has no room to move.
    Joystick::setJoystickRadius(ID, false, 20);  // innerRadius = outerRadius
    struct Case {
        double x, y, distance;
    };
    for (const Case& c : {Case{100, 100, 0}, Case{101, 100, 1}, Case{100, 119, 1}}) {
        SCOPED_TRACE(c.x + c.y);
        mouse(MouseEvent::MOUSE_DOWN, c.x, c.y);
        ASSERT_TRUE(j->isPressed);
        EXPECT_DOUBLE_EQ(j->joystickDistance, c.distance);
        EXPECT_DOUBLE_EQ(midX(j->innerImage), 100);
        EXPECT_DOUBLE_EQ(midY(j->innerImage), 100);
        mouse(MouseEvent::MOUSE_UP, 0, 0);
    }
    // A travel of 20 - 30 = -10 is treated like none, as otherwise the knob would be pushed to the
    // side opposite the press.
    Joystick::setJoystickRadius(ID, false, 30);  // negative travel
    mouse(MouseEvent::MOUSE_DOWN, 105, 100);
    EXPECT_DOUBLE_EQ(j->joystickDistance, 1);
    EXPECT_DOUBLE_EQ(midX(j->innerImage), 100);
}

TEST_F(JoystickSetup, MissingImagesGiveRadiiZeroAndATrace) {
    // The fixture wrote both files, so they have to go before the stick is added and tries to load
    // them.
    std::filesystem::remove(dir / "assets/data/outer-joystick.png");
    std::filesystem::remove(dir / "assets/data/inner-joystick.png");
    testsupport::TraceRecorder traces;
    Joystick::addJoystick(ID, 100, 100);
    auto j = Joystick::find(ID);
    ASSERT_TRUE(j);
    EXPECT_DOUBLE_EQ(j->outerRadius, 0);
    EXPECT_DOUBLE_EQ(j->innerRadius, 0);
    bool named = false;
    // Both the stick's id and the file path must appear in one and the same trace line.
    for (const auto& l : traces.lines) named |= l.find("joystick 1") != std::string::npos &&
                                                l.find("assets/data/outer-joystick.png") != std::string::npos;
    EXPECT_TRUE(named);
    // Only the centre itself is within a ring of radius 0.
    mouse(MouseEvent::MOUSE_DOWN, 101, 100);
    EXPECT_FALSE(j->isPressed);
    mouse(MouseEvent::MOUSE_DOWN, 100, 100);
    EXPECT_TRUE(j->isPressed);
    EXPECT_DOUBLE_EQ(j->joystickDistance, 0);

    // A missing replacement keeps the image the stick has.
    writeImage("assets/data/ring.png", 40, 40);
    Joystick::setJoystickImage(ID, true, "ring");
    auto ring = j->outerImage;
    Joystick::setJoystickImage(ID, true, "nothing-here");
    // Comparing pointers shows that the very same bitmap is still in use, not a blank one put in
    // its place.
    EXPECT_EQ(j->outerImage, ring);
    EXPECT_DOUBLE_EQ(j->outerRadius, 20);
}

using JoystickLifecycle = JoystickFixture;

TEST_F(JoystickLifecycle, RemoveAndResetDetachTheStageListeners) {
    Joystick::addJoystick(ID, 100, 100);
    EXPECT_TRUE(stage->hasEventListener(MouseEvent::MOUSE_DOWN));
    EXPECT_FALSE(stage->hasEventListener(TouchEvent::TOUCH_BEGIN));
    Joystick::removeJoystick(ID);
    // Removing the only stick also takes the listener off the stage, and adding one afterwards
    // must attach it again.
    EXPECT_FALSE(stage->hasEventListener(MouseEvent::MOUSE_DOWN));
    EXPECT_FALSE(Joystick::find(ID));

    Joystick::addJoystick(ID, 100, 100);
    auto kept = Joystick::find(ID);
    Joystick::resetStatics();
    EXPECT_FALSE(stage->hasEventListener(MouseEvent::MOUSE_MOVE));
    EXPECT_FALSE(Joystick::state().initialized);
    EXPECT_FALSE(Joystick::state().joystickMap);
    // The pointer in kept outlives the reset, so a listener left behind would show up here as a
    // pressed stick.
    mouse(MouseEvent::MOUSE_DOWN, 100, 100);
    EXPECT_FALSE(kept->isPressed);
    // Images stay: the reload replaces the root.
    EXPECT_EQ(kept->outerImage->getParent(), bare.root.get());
}

// After stop the map is null while initialized stays true. Queries must cope with the missing map,
// and addJoystick must create one without relying on initialized to tell it so.
TEST_F(JoystickLifecycle, StartAfterStopMakesANewRegistry) {
    Joystick::addJoystick(ID, 100, 100);
    Joystick::find(ID)->stop();
    EXPECT_FALSE(Joystick::state().joystickMap);
    EXPECT_TRUE(Joystick::state().initialized);
    EXPECT_FALSE(Joystick::isJoystickPressed(ID));
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(ID), 0);
    Joystick::addJoystick(2, 10, 10);
    ASSERT_TRUE(Joystick::find(2));
    mouse(MouseEvent::MOUSE_DOWN, 10, 10);
    EXPECT_TRUE(Joystick::isJoystickPressed(2));
}

TEST_F(JoystickLifecycle, UnknownIdsDoNothingAndQueryZero) {
    Joystick::setJoystickCenter(5, 1, 2);
    Joystick::setJoystickRadius(5, true, 3);
    Joystick::setJoystickImage(5, true, "outer-joystick");
    Joystick::removeJoystick(5);
    // None of the calls above may create the map as a side effect; the queries after it run with a
    // map that merely lacks id 5.
    EXPECT_FALSE(Joystick::state().joystickMap);
    Joystick::addJoystick(ID, 100, 100);
    Joystick::alwaysHideRJ(5);
    EXPECT_FALSE(Joystick::isJoystickPressed(5));
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(5), 0);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickRadius(5), 0);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(5, false), 0);
    EXPECT_DOUBLE_EQ(Joystick::getTouchRegionPropertyForRJ(5, 4), 0);
    EXPECT_TRUE(Joystick::find(ID)->outerImage->getVisible());
}

TEST_F(JoystickLifecycle, ByNameWithNullsAndMissingArguments) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    auto& cls = platform::core::ClassRegistry::of<Joystick>();
    EXPECT_EQ(platform::core::ClassRegistry::find("com.quorbel.models.Joystick"), &cls);
    testsupport::TraceRecorder traces;
    // The order matters at the end: removeJoystick and resetStatics come last, so sticks created
    // by the empty or null calls are gone before stick 3 is added.
    const char* ops[] = {"addJoystick",      "setJoystickImage",  "setJoystickAlpha",  "alwaysHideRJ",
                         "setDefaultDirection", "isJoystickPressed", "setJoystickCenter", "getJoystickCenter",
                         "setJoystickRadius", "getJoystickRadius", "getJoystickDisDir", "setTouchRegionForRJ",
                         "getTouchRegionPropertyForRJ", "removeJoystick", "resetStatics"};
    for (const char* op : ops) {
        SCOPED_TRACE(op);
        DynamicArray none;
        EXPECT_NO_THROW(cls.callStatic(op, none));
        // Nine nulls are enough to fill the longest call used here, addJoystick with id, centre,
        // type, region and hide flag.
        DynamicArray nulls(9);
        EXPECT_NO_THROW(cls.callStatic(op, nulls));
    }
    // addJoystick by name: trailing arguments left out take their defaults.
    DynamicArray add{3, 100, 100};
    cls.callStatic("addJoystick", add);
    auto j = Joystick::find(3);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->joystickType, 0);
    EXPECT_FALSE(j->hideWhenReleased);
    DynamicArray q{3, Dynamic()};
    EXPECT_EQ(cls.callStatic("getJoystickCenter", q).asNumber(), 100);
    EXPECT_EQ(cls.callStatic("getJoystickRadius", q).asNumber(), 10);  // null: inner
    EXPECT_EQ(cls.callStatic("getJoystickDisDir", q).asNumber(), 0);
    EXPECT_EQ(cls.getStatic("showWherePressed").asInt(), 1);
    EXPECT_EQ(cls.getStatic("fixedCenter").asInt(), 0);

    // A stick's own operations and fields.
    DynamicArray press{100, 103, Dynamic()};
    cls.callMethod(*j, "onBegin", press);
    EXPECT_TRUE(j->isPressed);
    EXPECT_EQ(cls.getMember(*j, "joystickTouchID").asInt(), 0);
    DynamicArray empty;
    EXPECT_NO_THROW(cls.callMethod(*j, "onMove", empty));
    // The missing touch id again reads as 0, which matches the holder from onBegin, so the stick
    // is released.
    EXPECT_NO_THROW(cls.callMethod(*j, "onEnd", empty));
    EXPECT_FALSE(j->isPressed);

    // A null image name is refused with a trace, nothing loaded.
    auto ring = j->outerImage;
    DynamicArray img{3, true, Dynamic()};
    cls.callStatic("setJoystickImage", img);
    EXPECT_EQ(j->outerImage, ring);
    bool traced = false;
    for (const auto& l : traces.lines) traced |= l.find("setJoystickImage: joystick 3") != std::string::npos;
    EXPECT_TRUE(traced);

    // A NaN coordinate must not reach the stored centre, since every position worked out from it
    // would become NaN too; x stays at 100.
    DynamicArray nan{3, std::nan(""), 5};
    cls.callStatic("setJoystickCenter", nan);
    EXPECT_DOUBLE_EQ(j->center.x, 100);
}

}  // namespace
}  // namespace joystick_test
