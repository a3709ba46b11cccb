// The generic devices on a bare isometric engine: four-way movement (pushes, damping, the rest
// stop, diagonal stop, the events, "Prefer X"), the isometric jump (on the floor only, the jump
// animation of a diagonal direction) and the start-up hooks that send "Ready".
#include "DevicesFixture.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "isometric/actor/VActor.h"
#include "scripts/player/Design_27_27_4WayMovement.h"
#include "scripts/player/Design_28_28_IsometricJump.h"
#include "scripts/player/Design_722_722_NPC.h"

#include <cmath>

namespace {

using namespace devicestest;
using com::quorbel::Input;
using isotest::ActorPtr;
using Mover = scripts::Design_27_27_4WayMovement;
using Jump = scripts::Design_28_28_IsometricJump;

// Fixture for the mover and hook tests: five named controls, and helpers that hold them, press
// jump and attach a mover. Controls act only when steps() runs, so a test sets them, steps, then
// reads the velocity.
struct DevicesGeneric : Devices {
    DevicesGeneric() {
        const char* names[] = {"up", "down", "left", "right", "action1"};
        for (int i = 0; i < 5; ++i) Input::define(names[i], {37 + i});
    }
    std::shared_ptr<Mover> mover(const ActorPtr& a, const Values& values = {}) {
        Values v = {{"_UpControl", Dynamic("up")},
                    {"_DownControl", Dynamic("down")},
                    {"_LeftControl", Dynamic("left")},
                    {"_RightControl", Dynamic("right")}};
        // Appended last because attachTo sets the fields in list order, so a caller's value for
        // one of the four controls would win.
        v.insert(v.end(), values.begin(), values.end());
        return attachTo<Mover>(a, "4 Way Movement", "scripts.Design_27_27_4WayMovement", v);
    }
    static void hold(const char* control, bool down) {
        if (down) {
            Script::simulateKeyPress(control);
        } else {
            Script::simulateKeyRelease(control);
        }
    }
    // Calls the listeners registered for "action1" directly, without Input or an engine step. The
    // two flags are pressed and released, so pressJump(false) is a release. The list is looked up
    // at each call, so the jump has to be attached first.
    void pressJump(bool pressed = true) {
        const Dynamic list = engine.whenKeyPressedListeners.get("action1");
        com::quorbel::Engine::invokeListeners3(list, Dynamic(pressed), Dynamic(!pressed));
    }
    ActorPtr walker() {
        auto a = actorAt(40, 40);
        a->makeAlwaysSimulate();
        return a;
    }
};

// ---- four-way movement ----

TEST_F(DevicesGeneric, HoldingRightPushesBy9UpToTheSpeedThenReleasedItSlidesToAStop) {
    auto a = walker();
    mover(a, {{"_Ready", Dynamic(true)}});
    hold("right", true);
    std::vector<double> vx;
    // The limit of 30 is tested on the speed before the push, so it is no cap: 27 still gets its 9
    // and ends at 36, where the pushes stop.
    for (int i = 0; i < 6; ++i) {
        steps(1);
        vx.push_back(a->getXVelocity());
    }
    EXPECT_EQ(vx, (std::vector<double>{9, 18, 27, 36, 36, 36})) << "no push at 30 or more";
    hold("right", false);
    steps(1);
    EXPECT_DOUBLE_EQ(a->getXVelocity(), 36 * 0.7);
    double v = 36;
    int slide = 0;
    // Counts the damped steps that leave a speed of at least 1: 25.2, 17.64 and so on down to
    // about 1.017 in the tenth. An eleventh would give about 0.71, so slide ends at 10.
    while (v * 0.7 >= 1) {
        v *= 0.7;
        ++slide;
    }
    // One damped step has already run, so slide - 1 more makes ten and leaves about 1.017; the
    // step after that stops the actor.
    steps(slide - 1);
    EXPECT_GT(a->getXVelocity(), 0);
    steps(1);
    EXPECT_EQ(a->getXVelocity(), 0) << "set to 0 in the step its speed fell below 1";
}

TEST_F(DevicesGeneric, InputOnBothAxesAndOppositeControls) {
    struct Case {
        const char* name;
        std::vector<const char*> held;
        bool diagonalStop;
        double speed;
        double vx, vy;
    };
    // Worked from the start velocity: 15 + 9 = 24 on x, still under 30, so y gets its 9 too. Left
    // with right gives no push, and 20 x 0.7 = 14. With Speed 0 the 20 is already past the limit,
    // and a held axis is not damped, so it stays.
    const Case cases[] = {
        {"diagonal stop stands still", {"right", "down"}, true, 30, 0, 0},
        {"both axes: x first, y while still slow", {"right", "down"}, false, 30, 24, 9},
        {"left and right cancel, damped", {"left", "right"}, false, 30, 14, 0},
        {"Speed 0: no push, the axis keeps its velocity", {"right"}, false, 0, 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = walker();
        // The both-axes case is told by its expected 24 and starts at 15, the others at 20. A new
        // case that expects 24 on x would start at 15 as well.
        a->setXVelocity(c.vx == 24 ? 15 : 20);
        mover(a, {{"_Ready", Dynamic(true)}, {"_DiagonalStop", Dynamic(c.diagonalStop)}, {"_Speed", Dynamic(c.speed)}});
        for (const char* h : c.held) hold(h, true);
        steps(1);
        EXPECT_DOUBLE_EQ(a->getXVelocity(), c.vx);
        EXPECT_DOUBLE_EQ(a->getYVelocity(), c.vy);
        // A simulated press holds until its release, so without this the next case's walker would
        // be steered by these controls too.
        for (const char* h : c.held) hold(h, false);
        a->die();
    }
}

TEST_F(DevicesGeneric, EventsSteerOneStepTheLaterWinsAndPreferXFollowsTheLastSingleAxis) {
    auto a = walker();
    auto m = mover(a, {{"_UseControls", Dynamic(false)}});
    // Nothing uses up the two events while the mover is not ready, so the second overwrites the
    // first and is still stored after two steps.
    a->say("4 Way Movement", "_customEvent_MoveLeft", Dynamic());
    a->say("4 Way Movement", "_customEvent_MoveRight", Dynamic());
    steps(2);
    EXPECT_EQ(a->getXVelocity(), 0) << "inert before Ready";
    EXPECT_EQ(m->_MoveX, 1) << "the later event waits";
    a->say("4 Way Movement", "_customEvent_Ready", Dynamic());
    // The first ready step uses up the waiting direction: one push of 9, then _MoveX is back to 0.
    // An event therefore steers a single step, unlike a held control.
    steps(1);
    EXPECT_EQ(a->getXVelocity(), 9);
    EXPECT_EQ(m->_MoveX, 0);
    EXPECT_FALSE(m->_PreferX);
    a->say("4 Way Movement", "_customEvent_MoveUp", Dynamic());
    steps(1);
    EXPECT_TRUE(m->_PreferX);
    a->say("4 Way Movement", "_customEvent_MoveUp", Dynamic());
    a->say("4 Way Movement", "_customEvent_MoveRight", Dynamic());
    steps(1);
    EXPECT_TRUE(m->_PreferX) << "both axes: unchanged";
    steps(1);
    EXPECT_TRUE(m->_PreferX) << "none: unchanged";
    a->say("4 Way Movement", "_customEvent_Ready", Dynamic());
    EXPECT_EQ(trace.count("Ready"), 2) << "a second Ready traces and changes nothing else";
}

TEST_F(DevicesGeneric, ADisabledMoverIgnoresItsControlsAndStopTurningZeroesTheSpin) {
    auto a = walker();
    mover(a, {{"_Ready", Dynamic(true)}});
    // The cache is keyed by the name given to attachTo, not by the class name. The key stays held
    // while the mover is disabled, so the first enabled step pushes at once.
    a->behaviors->cache["4 Way Movement"]->enabled = false;
    hold("right", true);
    steps(2);
    EXPECT_EQ(a->getXVelocity(), 0);
    a->behaviors->cache["4 Way Movement"]->enabled = true;
    a->setAngularVelocity(3);
    steps(1);
    EXPECT_EQ(a->getXVelocity(), 9);
    EXPECT_EQ(a->getAngularVelocity(), 0);
}

// ---- isometric jump ----

struct DevicesJump : DevicesGeneric {
    // Builds an isometric actor on the floor whose image actor shows `animation`, then attaches a
    // jump of power 20. The animations go on the image actor because the jump reads the current
    // one there and sets the new one there.
    ActorPtr jumper(const std::string& animation) {
        auto a = actorAt(40, 40);
        OrvintEngine::makeActorIsometric(a, 0, imageType, false);
        a->onFloorBit = true;
        if (auto image = OrvintEngine::getImageActor(a)) {
            com::quorbel::models::GameModel::makeEmpty();
            int id = 0;
            for (const char* name : {"walk-1", "walk-3", "walk-7", "walk-9", "idle-1", "idle-3", "idle-7", "idle-9",
                                     "jump-1", "jump-3", "jump-7", "jump-9", "walk-2", "Walk-3"}) {
                image->addAnimation(name, std::make_shared<com::quorbel::graphics::BitmapAnimation>(
                                              com::quorbel::models::actor::Animation::make(
                                                  id++, name, &sprite, nullptr, nullptr, true, false, 8, 8, 0, 0,
                                                  {100}, 1, 1, 1)));
            }
            image->setAnimation(animation);
        }
        jump = attachTo<Jump>(a, "Isometric Jump", "scripts.Design_28_28_IsometricJump", {{"_JumpPower", Dynamic(20)}});
        return a;
    }
    std::shared_ptr<Jump> jump;
    com::quorbel::models::actor::Sprite sprite{7, 0, "Jumper", 0, true};
};

TEST_F(DevicesJump, APressOnTheFloorJumpsWithTheAnimationOfADiagonalDirection) {
    struct Case {
        const char* from;
        const char* to;
    };
    // The digit carries over from walk or idle to jump for 1, 3, 7 and 9. "Walk-3" stays as it is
    // although "jump-3" exists, so the match is case-sensitive.
    const Case cases[] = {{"walk-3", "jump-3"}, {"idle-7", "jump-7"}, {"walk-1", "jump-1"},
                          {"idle-9", "jump-9"}, {"walk-2", "walk-2"}, {"Walk-3", "Walk-3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        auto a = jumper(c.from);
        pressJump();
        EXPECT_EQ(a->gridVelocityZ, 20) << "it jumps whatever the animation";
        EXPECT_EQ(OrvintEngine::getImageActor(a)->getAnimation(), c.to);
        EXPECT_EQ(a->getAnimation(), "") << "the engine actor itself is not touched";
        a->die();
    }
}

TEST_F(DevicesJump, NoJumpInTheAirOnAReleaseOrWhileDisabled) {
    auto a = jumper("walk-3");
    // Each of the three presses has just one condition against it. No step runs in between, so
    // gridVelocityZ is exactly what the presses wrote.
    pressJump(false);
    EXPECT_EQ(a->gridVelocityZ, 0) << "a release";
    a->behaviors->cache["Isometric Jump"]->enabled = false;
    pressJump();
    EXPECT_EQ(a->gridVelocityZ, 0) << "disabled";
    a->behaviors->cache["Isometric Jump"]->enabled = true;
    a->onFloorBit = false;
    pressJump();
    EXPECT_EQ(a->gridVelocityZ, 0) << "in the air";
    EXPECT_EQ(OrvintEngine::getImageActor(a)->getAnimation(), "walk-3");
}

TEST_F(DevicesJump, AJumperWithoutAnImageActorStillJumps) {
    EXPECT_EQ(Jump::jumpAnimationFor("jump-3"), "");
    auto a = actorAt(10, 10);
    a->onFloorBit = true;
    attachTo<Jump>(a, "Isometric Jump", "scripts.Design_28_28_IsometricJump");
    pressJump();
    EXPECT_EQ(a->gridVelocityZ, 32);
}

// A character a VActor moves is no isometric actor: the z physics never sets its flag, and its
// floor is its VActor's contact of the latest step, the one rule the controller and the spike
// floor read too. The jump follows that contact, not the engine actor's flag.
TEST_F(DevicesJump, ACharacterJumpsOffItsVActorsFloorContact) {
    struct Case {
        bool vactorGround, flag, jumps;
    };
    // The first two rows set the contact and the flag against each other, so a jump that went by
    // the engine actor's flag would fail both.
    const Case cases[] = {{true, false, true}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.vactorGround) + " " + std::to_string(c.flag));
        auto a = actorAt(10, 10);
        auto va = std::make_shared<VActor>(a, nullptr, nullptr, nullptr);
        va->onGround_temp = c.vactorGround;
        va->onGround = !c.vactorGround;  // the copy the next step makes: not what counts now
        a->orvintData = va;
        a->onFloorBit = c.flag;
        EXPECT_EQ(OrvintEngine::isOnFloor(a), c.vactorGround);
        attachTo<Jump>(a, "Isometric Jump", "scripts.Design_28_28_IsometricJump", {{"_JumpPower", Dynamic(12)}});
        pressJump();
        EXPECT_EQ(va->vz, c.jumps ? 12 : 0);
        EXPECT_EQ(a->gridVelocityZ, 0) << "the engine actor's own z velocity is not the character's";
        a->orvintData = nullptr;
        a->die();
    }
}

// ---- start-up hooks ----

TEST_F(DevicesGeneric, AHookSendsReadyInTheFirstStepOncePerSender) {
    struct Case {
        const char* name;
        std::vector<const char*> hooks;
        int readies;
    };
    const Case cases[] = {
        {"a projectile", {"scripts.Design_747_747_Projectile"}, 1},
        {"a general sprite", {"scripts.Design_742_742_GeneralSprite"}, 1},
        {"an NPC", {"scripts.Design_722_722_NPC"}, 1},
        {"two senders", {"scripts.Design_742_742_GeneralSprite", "scripts.Design_722_722_NPC"}, 2},
        {"the animated image sends none", {"scripts.Design_320_320_AnimatedImageBehavior"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lasts for the whole test, so the lines of the case before have to go before
        // this one's are counted.
        trace.lines.clear();
        auto a = actorAt(40, 40);
        auto m = mover(a);
        int i = 0;
        for (const char* hook : c.hooks) {
            attachTo<com::quorbel::behavior::ActorScript>(a, "Hook " + std::to_string(i++), hook);
        }
        EXPECT_TRUE(a->alwaysSimulates());
        // The hook does not send Ready at start-up but in the first step, so the mover is still
        // inert here.
        EXPECT_FALSE(m->_Ready);
        steps(1);
        EXPECT_EQ(trace.count("Ready"), c.readies);
        EXPECT_EQ(m->_Ready, c.readies > 0);
        steps(3);
        EXPECT_EQ(trace.count("Ready"), c.readies) << "never repeated";
        a->die();
    }
}

TEST_F(DevicesGeneric, AnActorGoneBeforeItsFirstStepSendsNoReadyAndTheNpcEventChangesNothing) {
    auto a = actorAt(40, 40);
    mover(a);
    attachTo<scripts::Design_722_722_NPC>(a, "NPC", "scripts.Design_722_722_NPC");
    a->say("NPC", "_customEvent_InitializeStateManager", Dynamic());
    // Marked between start-up and the first step, while the hook's Ready is still pending. The
    // attached mover would put a Ready in the trace if one were sent.
    a->recycled = true;
    steps(2);
    EXPECT_EQ(trace.count("Ready"), 0);
}

}  // namespace
