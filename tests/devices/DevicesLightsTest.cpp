// The lighting devices on a bare isometric engine, attached by class name as the game data
// attaches them: light sources by mode and world flag, lit walls and floors with overlay images or
// static 32-step lighting, the light blocker and the shadow marker.
#include "DevicesFixture.h"

#include "isometric/light/IsometricLight.h"
#include "isometric/world/IsometricActor.h"
#include "scripts/player/Design_42_42_HasShadow.h"
#include "scripts/player/Design_56_56_WallLighting.h"
#include "scripts/player/Design_59_59_Illuminate.h"
#include "scripts/player/Design_66_66_FloorLighting.h"
#include "scripts/player/Design_688_688_LightBlocking.h"

#include <algorithm>

namespace {

using namespace devicestest;
using isotest::ActorPtr;
using isotest::errorCodes;
using E = OrvintEngine;
using Strings = std::vector<std::string>;
using Illuminate = scripts::Design_59_59_Illuminate;
using Wall = scripts::Design_56_56_WallLighting;
using Floor = scripts::Design_66_66_FloorLighting;

// Fixture for the light tests. `isometric` makes the actors the devices are attached to, `listed`
// and `filled` read back what a device registered, and `light` refers to the engine's light state
// itself, not a copy, so it shows the lists as they are at each check.
struct DevicesLights : Devices {
    ActorPtr isometric() {
        auto a = actorAt(40, 40);
        E::makeActorIsometric(a, 0, imageType, false);
        return a;
    }
    std::shared_ptr<Illuminate> lamp(const ActorPtr& a, const Values& values) {
        return attachTo<Illuminate>(a, "Illuminate", "scripts.Design_59_59_Illuminate", values);
    }
    static int listed(const std::vector<std::weak_ptr<isotest::Actor>>& list, const ActorPtr& a) {
        // Counts instead of finding, so a double registration shows as 2. An entry whose actor is
        // gone locks to null and is not counted.
        return int(std::count_if(list.begin(), list.end(), [&](const auto& w) { return w.lock() == a; }));
    }
    // The overlay slots holding an actor, as face x 6 + slot.
    static std::vector<int> filled(const ActorPtr& a) {
        std::vector<int> out;
        // An actor without an overlay table gives an empty list. Slot 11 is face 1, slot 5 (1 x 6
        // + 5); 16 is face 2, slot 4.
        for (int i = 0; a->lightActor && i < int(a->lightActor->size()); ++i) {
            if ((*a->lightActor)[std::size_t(i)].lock()) out.push_back(i);
        }
        return out;
    }
    IsometricLight::State& light = IsometricLight::state();
};

TEST_F(DevicesLights, EachModeRegistersItsKindAndEveryModeWritesTheRest) {
    struct Case {
        double mode;
        bool source;
        bool directional;
    };
    // Modes are matched exactly: 0.5 is not rounded to 0 or 1 but ends up as no light, like 2.
    for (const Case& c : {Case{0, true, false}, Case{1, true, true}, Case{2, false, false}, Case{0.5, false, false}}) {
        SCOPED_TRACE(c.mode);
        auto a = isometric();
        if (!c.source) E::registerLightF(a);  // a light before: the other modes take it out
        auto l = lamp(a, {{"Mode", Dynamic(c.mode)}, {"Specularity", Dynamic(3)}, {"FloodAngle", Dynamic(45)},
                          {"Dx", Dynamic(1)}, {"xOffset", Dynamic(4)}, {"yOffset", Dynamic(5)},
                          {"zOffset", Dynamic(6)}, {"Radius", Dynamic(100)}, {"Power", Dynamic(0.5)}});
        l->_customEvent_Initialize();
        EXPECT_EQ(E::isLight(a), c.source);
        EXPECT_EQ(listed(light.illuminates, a), c.source ? 1 : 0);
        EXPECT_EQ(a->direction, c.directional);
        EXPECT_EQ(a->directionX, c.directional ? 1 : 0) << "the direction is written for mode 1 only";
        EXPECT_EQ(a->lightSpecular, 3);
        EXPECT_EQ(a->directionA, 45);
        EXPECT_EQ(a->lightX, 4);
        EXPECT_EQ(a->lightY, 5);
        EXPECT_EQ(a->lightZ, 6);
        EXPECT_EQ(a->lightReach, 100);
        EXPECT_EQ(a->lightPower, 0.5);
    }
    EXPECT_TRUE(errorCodes().empty());
}

TEST_F(DevicesLights, ADirectionalLightWithItsDefaultsPointsDownWithAConeOf60) {
    auto a = isometric();
    // Only Mode is given, so the values checked are the fields' defaults. Registering sets an
    // angle of 30, so the device has to write its own 60 after it.
    lamp(a, {{"Mode", Dynamic(1)}})->_customEvent_Initialize();
    EXPECT_TRUE(a->direction);
    EXPECT_EQ(a->directionX, 0);
    EXPECT_EQ(a->directionY, 0);
    EXPECT_EQ(a->directionZ, -1);
    EXPECT_EQ(a->directionA, 60) << "not the registration's 30";
    EXPECT_EQ(a->lightReach, 256);
    EXPECT_EQ(a->lightPower, 1);
    EXPECT_EQ(a->lightSpecular, 1);
    EXPECT_EQ(a->lightX + a->lightY + a->lightZ, 0);
}

TEST_F(DevicesLights, TheWorldFlagGatesTheSetUp) {
    struct Case {
        const char* name;
        Dynamic value;
        bool absent;
        bool registered;
        bool error;
    };
    // Only the value 1 opens the gate, as an int, a double or text, and 0 closes it quietly.
    // Anything else, true included, closes it and reports an error.
    const Case cases[] = {
        {"1", Dynamic(1), false, true, false},           {"1.0", Dynamic(1.0), false, true, false},
        {"text 1", Dynamic("1"), false, true, false},     {"0", Dynamic(0), false, false, false},
        {"true", Dynamic(true), false, false, true},      {"2", Dynamic(2), false, false, true},
        {"absent", Dynamic(), true, false, true},         {"text yes", Dynamic("yes"), false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The error lists are shared state and the codes are compared whole, so an entry left by
        // the case before would break this one's comparison.
        IsoErrors::state().errorCodes.clear();
        IsoErrors::state().errorStrings.clear();
        Script::setGameAttribute("Lamp Flag", c.value);
        auto a = isometric();
        const char* flag = c.absent ? "Flag Nobody Set" : "Lamp Flag";
        lamp(a, {{"_FlagName", Dynamic(flag)}, {"Radius", Dynamic(99)}})->_customEvent_Initialize();
        EXPECT_EQ(E::isLight(a), c.registered);
        // The Radius of 99 differs from the default 256, so a reach of 99 shows that the set-up
        // got past the gate.
        EXPECT_EQ(a->lightReach == 99, c.registered) << "nothing is written when the gate stops";
        EXPECT_EQ(errorCodes(), c.error ? Strings{"Illuminate"} : Strings{});
        if (c.error) {
            EXPECT_EQ(isotest::lastError(), "Illuminate: General flag uninitialized");
        }
    }
    // A flag of 7 would be refused with an error if it were read; the lamp below names no flag and
    // registers all the same.
    Script::setGameAttribute("Lamp Flag", Dynamic(7));
    auto a = isometric();
    lamp(a, {})->_customEvent_Initialize();
    EXPECT_TRUE(E::isLight(a)) << "an empty flag name gates nothing";
}

TEST_F(DevicesLights, ASecondInitializeRunsFromTheCurrentValues) {
    Script::setGameAttribute("Lamp Flag", Dynamic(1));
    auto a = isometric();
    auto l = lamp(a, {{"_FlagName", Dynamic("Lamp Flag")}, {"Mode", Dynamic(1)}, {"Dx", Dynamic(1)}});
    l->_customEvent_Initialize();
    // Changed on the running script, then set up again: mode 0 clears `direction` but leaves the
    // stored vector, so directionX alone does not tell whether a light is directional.
    l->Mode = 0;
    l->_customEvent_Initialize();
    EXPECT_EQ(listed(light.illuminates, a), 1) << "a point light is registered once";
    EXPECT_FALSE(a->direction);
    EXPECT_EQ(a->directionX, 1) << "the direction stays stored";
    // With the flag at 0 the set-up stops before any write. The new Radius of 5 never reaches
    // lightReach, which keeps 256 from the earlier runs, and the light is not taken out.
    Script::setGameAttribute("Lamp Flag", Dynamic(0));
    l->Radius = 5;
    l->_customEvent_Initialize();
    EXPECT_TRUE(E::isLight(a)) << "the flag turned 0 later undoes nothing";
    EXPECT_EQ(a->lightReach, 256);
}

TEST_F(DevicesLights, AWallWithItsDefaultsReportsFourMissingTypesAndStillWritesItsLevels) {
    auto a = isometric();
    // Left, Right and their shadows are in use by default but have no actor type here, which gives
    // one FD03 each; the top is off by default and reports nothing. The errors do not stop the
    // set-up.
    attachTo<Wall>(a, "Wall Lighting", "scripts.Design_56_56_WallLighting")->_customEvent_Initialize();
    EXPECT_EQ(errorCodes(), (Strings{"FD03", "FD03", "FD03", "FD03"}));
    EXPECT_TRUE(filled(a).empty());
    EXPECT_EQ(a->illuminableType, 1);
    EXPECT_EQ(listed(light.illuminable, a), 1);
    EXPECT_EQ(a->lightLevel, 0.2);
    EXPECT_EQ(a->shadowMultiplier, 1);
}

TEST_F(DevicesLights, AWallFillsItsChosenSlotsInOrderAndTheTopLast) {
    auto a = isometric();
    const Dynamic t(lightType);
    auto w = attachTo<Wall>(a, "Wall Lighting", "scripts.Design_56_56_WallLighting",
                            {{"Left", t}, {"Right", t}, {"LeftShadow", t}, {"RightShadow", t}, {"_Top", t},
                             {"_UseTop", Dynamic(true)}, {"UseRightShadow", Dynamic(false)},
                             {"DefaultAmbient", Dynamic(0.4)}, {"ShadowStrength", Dynamic(0.7)}});
    w->_customEvent_Initialize();
    EXPECT_TRUE(errorCodes().empty());
    // On each face slot 4 is the shadow and slot 5 the light. Left fills 4 and 5; UseRightShadow
    // false leaves out 10, so right fills only 11; the top without its shadow fills 17.
    EXPECT_EQ(filled(a), (std::vector<int>{4, 5, 11, 17}));
    EXPECT_TRUE(a->XZLit && a->YZLit && a->XYLit);
    EXPECT_EQ(a->lightLevel, 0.4);
    EXPECT_EQ(a->shadowMultiplier, 0.7);
    w->_customEvent_Initialize();
    EXPECT_EQ(listed(light.illuminable, a), 2) << "kept: a second set-up lists the actor again";
    EXPECT_EQ(filled(a).size(), 4u) << "the slots are refilled, not doubled";
}

TEST_F(DevicesLights, StaticLightingTakesTheFirstOnlyFlagAndMakesNoOverlay) {
    struct Case {
        const char* name;
        Values flags;
        int type;
        bool xz, yz, xy;
    };
    const Dynamic on(true);
    // With two flags set XZ wins over YZ, giving type 5 with XZ lit alone. Without a flag both
    // walls are lit as type 4, and the top is not, although _UseTop is on.
    const Case cases[] = {
        {"no only flag", {}, 4, true, true, false},
        {"XZ and YZ", {{"_XZOnly", on}, {"_YZOnly", on}}, 5, true, false, false},
        {"YZ", {{"_YZOnly", on}}, 6, false, true, false},
        {"XY", {{"_XYOnly", on}}, 3, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = isometric();
        Values values = c.flags;
        // All six types and both top switches are given, so an empty `filled` shows that static
        // lighting skips the overlays, not that there were none to make.
        for (const char* type : {"Left", "Right", "LeftShadow", "RightShadow", "_Top", "_TopShadow"}) {
            values.emplace_back(type, Dynamic(lightType));
        }
        values.emplace_back("_UseTop", on);
        values.emplace_back("_UseTopShadow", on);
        values.emplace_back("_32LightLevelStatic", on);
        attachTo<Wall>(a, "Wall Lighting", "scripts.Design_56_56_WallLighting", values)->_customEvent_Initialize();
        EXPECT_EQ(a->illuminableType, c.type);
        EXPECT_EQ(a->lightLevels, 32);
        EXPECT_EQ(a->XZLit, c.xz);
        EXPECT_EQ(a->YZLit, c.yz);
        EXPECT_EQ(a->XYLit, c.xy);
        EXPECT_TRUE(filled(a).empty());
        EXPECT_EQ(a->lightLevel, 0.2);
    }
    EXPECT_TRUE(errorCodes().empty());
}

TEST_F(DevicesLights, AFloorLightsItsTopOnly) {
    const Dynamic t(lightType);
    auto stat = isometric();
    attachTo<Floor>(stat, "Floor Lighting", "scripts.Design_66_66_FloorLighting",
                    {{"Ambient", t}, {"Shadow", t}, {"_32LightLevelStatic", Dynamic(true)}})
        ->_customEvent_Initialize();
    // The same type a wall gets with _XYOnly.
    EXPECT_EQ(stat->illuminableType, 3);
    EXPECT_TRUE(stat->XYLit && !stat->XZLit && !stat->YZLit);
    EXPECT_TRUE(filled(stat).empty()) << "its images are ignored";

    auto shadowOnly = isometric();
    attachTo<Floor>(shadowOnly, "Floor Lighting", "scripts.Design_66_66_FloorLighting",
                    {{"Ambient", t}, {"Shadow", t}, {"UseAmbient", Dynamic(false)}, {"DefaultAmbient", Dynamic(0.6)}})
        ->_customEvent_Initialize();
    EXPECT_EQ(shadowOnly->illuminableType, 1);
    // UseAmbient false leaves out slot 17, so the shadow stands alone in 2 x 6 + 4 = 16.
    // DefaultAmbient still sets the light level.
    EXPECT_EQ(filled(shadowOnly), std::vector<int>{16});
    EXPECT_EQ(shadowOnly->lightLevel, 0.6);

    auto bare = isometric();
    attachTo<Floor>(bare, "Floor Lighting", "scripts.Design_66_66_FloorLighting")->_customEvent_Initialize();
    // One error each for Ambient and Shadow. The list covers the whole test, so exactly two also
    // means that the two floors above reported none.
    EXPECT_EQ(errorCodes(), (Strings{"FD03", "FD03"}));
}

TEST_F(DevicesLights, TheBlockerMarksItselfAtStartAndTheShadowMarkerChangesNothing) {
    auto a = isometric();
    // attachTo runs init, and that alone marks the blocker: no Initialize event is sent, unlike
    // for the lighting devices.
    attachTo<scripts::Design_688_688_LightBlocking>(a, "Light Blocking", "scripts.Design_688_688_LightBlocking");
    EXPECT_TRUE(E::isLightBlocker(a));

    auto b = isometric();
    auto marker = attachTo<scripts::Design_42_42_HasShadow>(b, "Has Shadow", "scripts.Design_42_42_HasShadow",
                                                            {{"_Level", Dynamic(3)}, {"_Ready", Dynamic(true)}});
    // Even with _Ready set, the event leaves the level at 3, registers the actor as no kind of
    // light, blocker or lit surface, and makes no overlay.
    b->say("Has Shadow", "_customEvent_Initialize", Dynamic());
    EXPECT_EQ(marker->_Level, 3);
    EXPECT_FALSE(E::isLightBlocker(b) || E::isLight(b) || E::isIlluminable(b));
    EXPECT_TRUE(filled(b).empty());
}

}  // namespace
