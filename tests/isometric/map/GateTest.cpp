// Gates, their motors and the switches that work them: stepping and its ends, a full open and
// close cycle, a gate made open, zero-step travels, switches used in and out of a travel, uid
// matching (absent only matches absent), the map's device lookups and the actor's sensor flag.
#include "IsoMapFixture.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/PGate.h"
#include "isometric/map/PMotor.h"
#include "isometric/map/PSwitch.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/geom/VCircle.h"
#include "isometric/geom/VCylinder.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

struct StepCase {
    int steps;
    int calls;
    double t;
    bool lastResult;
    int currentStep;
};

TEST(PMotor, StepsForwardToTheEndAndReportsItOneCallLater) {
    const StepCase cases[] = {
        {4, 1, 0.25, false, 1},
        {4, 3, 0.75, false, 3},
        {4, 4, 1.0, false, 4},   // t reaches 1 on the n-th call
        {4, 5, 1.0, true, 4},    // and the end is reported on call n + 1
        {4, 9, 1.0, true, 4},
        {0, 1, 1.0, true, 0},    // no steps: the first call is the end
        {85, 85, 1.0, false, 85},
    };
    for (const auto& c : cases) {
        PMotor m;
        m.setSteps(c.steps);
        bool r = false;
        for (int i = 0; i < c.calls; ++i) r = m.stepForward();
        EXPECT_DOUBLE_EQ(m.t, c.t) << c.steps << " steps, " << c.calls << " calls";
        EXPECT_EQ(r, c.lastResult) << c.steps << " steps, " << c.calls << " calls";
        EXPECT_EQ(m.currentStep, c.currentStep) << c.steps << " steps, " << c.calls << " calls";
    }
}

TEST(PMotor, StartEndBackwardAndReverseSync) {
    PMotor five;
    five.setSteps(5);
    EXPECT_TRUE(five.atStart());
    EXPECT_FALSE(five.atEnd());
    PMotor none;
    EXPECT_TRUE(none.atStart());
    EXPECT_TRUE(none.atEnd());

    five.t = 0.6;
    EXPECT_TRUE(five.stepBackward());  // from step 0
    EXPECT_EQ(five.currentStep, 0);
    EXPECT_EQ(five.t, 0);
    five.stepForward();
    five.stepForward();
    EXPECT_FALSE(five.stepBackward());
    EXPECT_DOUBLE_EQ(five.t, 0.2);

    auto partner = std::make_shared<PMotor>();
    partner->t = 0.25;
    PMotor m;
    m.reverseSync(partner);
    EXPECT_DOUBLE_EQ(m.t, 0.75);

    // Counts set by name at the limits neither wrap nor divide by zero.
    PMotor wild;
    wild.steps = 0;
    wild.currentStep = 5;
    EXPECT_FALSE(wild.stepBackward());
    EXPECT_TRUE(std::isfinite(wild.t));
    wild.currentStep = INT32_MAX;
    wild.steps = INT32_MAX;
    wild.stepForward();
    EXPECT_EQ(wild.currentStep, INT32_MAX);
}

TEST(PMotor, DirectionIsAUnitVectorAndTheEndLiesAlongIt) {
    PMotor m;
    m.setPosition(10, 20, 30);
    m.setDirection(1, 0, 1, 48);
    const double h = 48 / std::sqrt(2.0);
    EXPECT_NEAR(m.vx, 1 / std::sqrt(2.0), 1e-12);
    EXPECT_EQ(m.vy, 0);
    EXPECT_NEAR(m.p1x, 10 + h, 1e-9);
    EXPECT_NEAR(m.p1z, 30 + h, 1e-9);
    m.t = 0.5;
    EXPECT_NEAR(m.pos_x(), 10 + h / 2, 1e-9);

    m.setTarget(10, 20, 40);
    EXPECT_EQ(m.vz, 1);

    // A zero direction leaves the end on the start: such a door stays put.
    PMotor still;
    still.setPosition(5, 6, 7);
    still.setDirection(0, 0, 0, 32);
    EXPECT_EQ(still.vx, 0);
    EXPECT_EQ(still.vz, 0);
    still.t = 1;
    EXPECT_EQ(still.pos_x(), 5);
    EXPECT_EQ(still.pos_z(), 7);
    still.setTarget(5, 6, 7);
    EXPECT_FALSE(std::isnan(still.vx));
}

// A door object at (64, 32, 0) whose gate opens 32 along +x in `openSteps` and closes in
// `closeSteps`, made closed (or open).
struct Door {
    explicit Door(int openSteps = 85, int closeSteps = 85, bool open = false, std::optional<std::string> uid = "d1") {
        object->gx = 64;
        object->gy = 32;
        gate = PGate::make(object, std::move(uid));
        object->gateControl = gate;
        gate->f_motor->setPosition(64, 32, 0);
        gate->f_motor->setDirection(1, 0, 0, 32);
        gate->f_motor->setSteps(openSteps);
        gate->r_motor->setPosition(96, 32, 0);
        gate->r_motor->setDirection(-1, 0, 0, 32);
        gate->r_motor->setSteps(closeSteps);
        gate->f_motor->setCurrentPosition(open ? 1 : 0);
        gate->r_motor->setCurrentPosition(open ? 0 : 1);
        gate->opened = open;
        gate->closed = !open;
    }
    void updates(int n) {
        for (int i = 0; i < n; ++i) object->update();
    }
    std::shared_ptr<VObject> object = std::make_shared<VObject>();
    std::shared_ptr<PGate> gate;
};

TEST(PGate, OpensOverItsStepsThenClosesBackToItsStartingState) {
    Door d;
    EXPECT_FALSE(d.gate->do_close());  // closed already
    ASSERT_TRUE(d.gate->do_open());
    EXPECT_TRUE(d.gate->opening);
    EXPECT_TRUE(d.gate->closed);  // until the first step
    EXPECT_EQ(d.object->gx, 64);  // do_open moves nothing

    d.updates(1);
    EXPECT_FALSE(d.gate->closed);
    EXPECT_NEAR(d.object->gx, 64 + 32.0 / 85, 1e-9);
    EXPECT_NEAR(d.gate->r_motor->t, 1 - 1.0 / 85, 1e-12);

    d.updates(83);
    EXPECT_LT(d.object->gx, 96);
    d.updates(1);  // update 85: at the open position, not yet open
    EXPECT_DOUBLE_EQ(d.object->gx, 96);
    EXPECT_FALSE(d.gate->opened);
    EXPECT_TRUE(d.gate->opening);
    d.updates(1);  // update 86
    EXPECT_TRUE(d.gate->opened);
    EXPECT_FALSE(d.gate->opening);
    EXPECT_EQ(d.gate->r_motor->currentStep, 0);
    EXPECT_FALSE(d.gate->do_open());

    ASSERT_TRUE(d.gate->do_close());
    d.updates(1);
    EXPECT_FALSE(d.gate->opened);
    EXPECT_NEAR(d.object->gx, 96 - 32.0 / 85, 1e-9);
    d.updates(85);
    EXPECT_TRUE(d.gate->closed);
    EXPECT_FALSE(d.gate->closing);
    EXPECT_DOUBLE_EQ(d.object->gx, 64);
    EXPECT_EQ(d.gate->f_motor->currentStep, 0);
    // Back in the starting state: a second cycle runs the same way.
    ASSERT_TRUE(d.gate->do_open());
    d.updates(86);
    EXPECT_TRUE(d.gate->opened);
    EXPECT_DOUBLE_EQ(d.object->gx, 96);
}

TEST(PGate, AZeroStepTravelStartsAndEndsInOneUpdate) {
    // Close time 0: without this the door could never close again.
    Door d(85, 0, true);
    ASSERT_TRUE(d.gate->do_close());
    d.updates(1);
    EXPECT_TRUE(d.gate->closed);
    EXPECT_FALSE(d.gate->closing);
    EXPECT_DOUBLE_EQ(d.object->gx, 64);
    ASSERT_TRUE(d.gate->do_open());
    d.updates(86);
    EXPECT_TRUE(d.gate->opened);

    Door instant(0, 0);
    ASSERT_TRUE(instant.gate->do_open());
    instant.updates(1);
    EXPECT_TRUE(instant.gate->opened);
    EXPECT_DOUBLE_EQ(instant.object->gx, 96);
}

TEST(PGate, AGateMadeOpenStaysUntilItsPositionIsApplied) {
    Door d(85, 85, true);
    EXPECT_TRUE(d.gate->opened);
    EXPECT_EQ(d.object->gx, 64);
    d.gate->objPositionUpdate();
    EXPECT_DOUBLE_EQ(d.object->gx, 96);
    ASSERT_TRUE(d.gate->do_close());
    d.updates(1);
    EXPECT_NEAR(d.object->gx, 96 - 32.0 / 85, 1e-9);
}

TEST(PGate, UpdateWithoutTravelOrMotorsDoesNothing) {
    Door d;
    d.updates(3);
    EXPECT_EQ(d.object->gx, 64);
    EXPECT_TRUE(d.gate->closed);
    PGate bare;
    bare.opening = true;
    bare.update();
    EXPECT_FALSE(bare.do_open());
}

// A map of one 6 x 6 x 3 sector with door objects and a lever object, played now.
struct SwitchFixture {
    SwitchFixture() {
        lever->switchControl = std::make_shared<PSwitch>(lever, std::string("s1"), std::string("gate"));
        lever->switchControl->target_uid = std::string("d1");
        f.map->objects = {a.object, b.object, lever};
    }
    void use() { lever->useSwitch(); }
    isotest::IsoMapFixture f;
    Door a;
    Door b{85, 85, true};
    std::shared_ptr<VObject> lever = std::make_shared<VObject>();
};

TEST(PSwitch, OneUseClosesTheOpenGateAndOpensTheClosedOneOfItsUid) {
    SwitchFixture s;
    s.use();
    EXPECT_TRUE(s.a.gate->opening);
    EXPECT_TRUE(s.b.gate->closing);
}

TEST(PSwitch, UsedDuringATravelItStartsNothingAndBeforeItsFirstStepTheSameTravelAgain) {
    SwitchFixture s;
    s.f.map->objects = {s.a.object, s.lever};
    s.use();
    ASSERT_TRUE(s.a.gate->opening);
    s.use();  // before the first step: still closed, the same opening again
    EXPECT_TRUE(s.a.gate->opening);
    EXPECT_FALSE(s.a.gate->closing);
    s.a.updates(3);
    s.use();  // neither open nor closed: skipped
    EXPECT_FALSE(s.a.gate->closing);
    s.a.updates(83);
    EXPECT_TRUE(s.a.gate->opened);
    EXPECT_DOUBLE_EQ(s.a.object->gx, 96);
}

TEST(PSwitch, UidsMatchExactlyAndAnAbsentUidOnlyAnAbsentOne) {
    struct Case {
        std::optional<std::string> gateUid;
        std::optional<std::string> target;
        bool works;
    };
    const Case cases[] = {
        {"d1", "d1", true},
        {"d1", "D1", false},
        {"", "", true},  // an empty target works the gates of empty uid
        {std::nullopt, std::nullopt, true},
        {std::nullopt, "", false},
        {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SwitchFixture s;
        Door g(85, 85, false, c.gateUid);
        s.lever->switchControl->target_uid = c.target;
        s.f.map->objects = {g.object, s.lever};
        s.use();
        EXPECT_EQ(g.gate->opening, c.works) << c.gateUid.value_or("(absent)") << " / " << c.target.value_or("(absent)");
    }
}

TEST(PSwitch, AnUnknownTypeIsReportedAndAbsentTypeShowsNull) {
    SwitchFixture s;
    DrawStack::resetErrors();
    s.lever->switchControl->type = std::nullopt;
    s.use();
    ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u);
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "OB87: Could not useSwitch( ) (null) not a valid switchType.");
    EXPECT_FALSE(s.a.gate->opening);
}

TEST(MapDevices, LookupsByUidAndTheGoat) {
    isotest::IsoMapFixture f;
    EXPECT_TRUE(f.map->gatesWithUID(std::string("d1")).empty());
    EXPECT_EQ(f.map->getGoat(), nullptr);

    Door a, b(85, 85, false, "d2"), c;
    auto lever = std::make_shared<VObject>();
    lever->switchControl = std::make_shared<PSwitch>(lever, std::string("d1"), std::string("gate"));
    lever->switchControl->target_uid = std::string("d2");
    auto goatR = std::make_shared<VObject>(std::make_shared<VObjectData>("Goat R"));
    auto goatL = std::make_shared<VObject>(std::make_shared<VObjectData>("Goat L"));
    f.map->objects = {a.object, goatR, b.object, lever, c.object, goatL};

    const auto gates = f.map->gatesWithUID(std::string("d1"));
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_EQ(gates[0], a.object);
    EXPECT_EQ(gates[1], c.object);
    // A switch is found by its own uid, not by its target.
    const auto switches = f.map->switchesWithUID(std::string("d1"));
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0], lever);
    EXPECT_TRUE(f.map->switchesWithUID(std::string("d2")).empty());
    EXPECT_EQ(f.map->getGoat(), goatR);
}

// The actor stands at the door's point plus its type's grid origin, and its footprint, which is
// what blocks a walker, slides with it.
TEST(PGate, TheActorAndItsFootprintFollowAndBecomeASensorOnlyWhileOpen) {
    struct Case {
        const char* what;
        double originX, originY;  // in tile widths and tile depths
    };
    const Case cases[] = {{"no origin", 0, 0}, {"an origin mid-cell", 0.5, 0.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        isotest::IsoMapFixture f;
        auto type = isotest::IsoMapFixture::type();
        type->originX = c.originX;
        type->originY = c.originY;
        const double ox = c.originX * isotest::IsoMapFixture::TS, oy = c.originY * isotest::IsoMapFixture::TD;
        Door d(2, 2);
        d.object->vactor = f.spawn(64 + ox, 32 + oy, 0, type);
        ASSERT_NE(d.object->vactor, nullptr);
        const auto& va = *d.object->vactor;
        ASSERT_TRUE(d.gate->do_open());
        d.updates(2);
        EXPECT_DOUBLE_EQ(va.gx, 96 + ox);
        EXPECT_DOUBLE_EQ(va.gy, 32 + oy);
        EXPECT_DOUBLE_EQ(va.bounding_cyl->base->x, 96 + ox) << "the footprint went along";
        EXPECT_DOUBLE_EQ(va.bounding_cyl->base->y, 32 + oy);
        EXPECT_FALSE(va.vaSensor);
        d.updates(1);
        EXPECT_TRUE(va.vaSensor);
        ASSERT_TRUE(d.gate->do_close());
        d.updates(1);  // blocks again from the first step of the closing
        EXPECT_FALSE(va.vaSensor);
        EXPECT_DOUBLE_EQ(va.gx, 80 + ox);
        EXPECT_DOUBLE_EQ(va.bounding_cyl->base->x, 80 + ox);
    }
}

}  // namespace
