// The facade's actor lighting: the start values of a new isometric actor, FD03 for a null light
// type, slot 17 and its plane, a light source listed once against a lit actor listed per call,
// the direction of a downward light, the plane flags of the modes, the light point, the ignored
// minimum ambient, the view-box and forced updates, and a null, foreign or never-isometric actor
// doing nothing with one line naming the member.
#include "FacadeCalls.h"
#include "../actor/IsoActorFixture.h"

#include "../../support/TraceRecorder.h"

#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/light/IsometricLight.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/ui/VPrompt.h"
#include "platform/display/BitmapData.h"

#include <algorithm>

using namespace isotest;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using E = OrvintEngine;
using Strings = std::vector<std::string>;

namespace {

using facadetest::byName;

// Tests call the facade through E or, by member name, through byName, then read the lighting state
// behind it to see what the call really changed.
struct FacadeLighting : IsoEngine {
    // The same pointer goes in and comes back: makeActorIsometric changes the actor in place, so
    // callers can keep using the one handle.
    ActorPtr isometricAt(double x, double y) {
        auto a = actorAt(x, y);
        E::makeActorIsometric(a, 0, imageType, false);
        return a;
    }
    // The lists hold weak pointers, so each entry is locked before it is compared; an expired
    // entry locks to null and matches no live actor. It returns a count, not a yes or no, because
    // the tests tell one listing from two.
    static int listedIn(const std::vector<std::weak_ptr<Actor>>& list, const ActorPtr& a) {
        return int(std::count_if(list.begin(), list.end(), [&](const auto& w) { return w.lock() == a; }));
    }
    // setLightImage finds its image by file name among the loaded resources, so a test must call
    // this first with the same name. One pixel is enough, as no test here looks at the picture.
    static void loadedImage(const std::string& name) {
        auto r = std::make_shared<ImageResource>();
        r->fileName = name;
        r->image = std::make_shared<platform::display::BitmapData>(1, 1);
        ResourceHandler::state().imageResources.push_back(r);
    }
    // A reference, not a copy, so each read after a facade call sees the lists and the reach as
    // that call left them.
    IsometricLight::State& light = IsometricLight::state();
};

TEST_F(FacadeLighting, ANewIsometricActorReadsTheStartValuesOfItsLight) {
    struct Case {
        const char* member;
        double value;
    };
    const Case cases[] = {
        {"getShadowMultiplier", 1},    {"getActorLightReach", 256}, {"getActorLightSpecularity", 2},
        {"getActorLightPower", 1},     {"getActorAmbientLight", 0.1}, {"getActorLightLevel", 1},
        {"getActorLightDirX", 0},      {"getActorLightDirZ", 0},   {"getActorLightDirA", 0},
        {"gridLightOffsetX", 0},       {"gridLightOffsetZ", 0},
    };
    auto a = isometricAt(40, 40);
    for (const auto& c : cases) EXPECT_EQ(byName(c.member, {Dynamic(a)}), Dynamic(c.value)) << c.member;
    EXPECT_FALSE(E::isLight(a));
    EXPECT_FALSE(E::isIlluminable(a));
}

// The table holds plain function pointers, which works because the facade's members are static.
// Thirteen pairs run against one actor, each with a value no other pair gets.
TEST_F(FacadeLighting, EachSetterWritesWhatItsGetterReads) {
    struct Case {
        void (*set)(const ActorPtr&, double);
        double (*get)(const ActorPtr&);
    };
    const Case cases[] = {
        {&E::setShadowMultiplier, &E::getShadowMultiplier}, {&E::setActorLightReach, &E::getActorLightReach},
        {&E::setActorLightSpecularity, &E::getActorLightSpecularity},
        {&E::setActorLightPower, &E::getActorLightPower},   {&E::setActorAmbientLight, &E::getActorAmbientLight},
        {&E::setActorLightLevel, &E::getActorLightLevel},   {&E::setActorLightDirX, &E::getActorLightDirX},
        {&E::setActorLightDirY, &E::getActorLightDirY},     {&E::setActorLightDirZ, &E::getActorLightDirZ},
        {&E::setActorLightDirA, &E::getActorLightDirA},     {&E::setGridLightOffsetX, &E::gridLightOffsetX},
        {&E::setGridLightOffsetY, &E::gridLightOffsetY},    {&E::setGridLightOffsetZ, &E::gridLightOffsetZ},
    };
    auto a = isometricAt(40, 40);
    // Quarters are exact in binary, so EXPECT_EQ on doubles is sound here. The values run from
    // 3.25 to 15.25; the ambient light gets 7.25 and the level 8.25, so a setter that limited them
    // to 1 would fail.
    double value = 3.25;
    for (const auto& c : cases) {
        c.set(a, value);
        EXPECT_EQ(c.get(a), value);
        value += 1;
    }
    // Each pair has its own field: the first value written is still there.
    EXPECT_EQ(E::getShadowMultiplier(a), 3.25);
}

// The null type has to be refused before anything is stored: the slot stays empty and no lit flag
// goes up. The second half shows the same call with a real type, and its undoing.
TEST_F(FacadeLighting, ANullLightTypeIsFD03AndFillsNoSlot) {
    auto a = isometricAt(40, 40);
    E::setLightActor(a, nullptr, 0, 0);
    EXPECT_EQ(errorCodes(), Strings{"FD03"});
    EXPECT_EQ(lastError(), "FD03: setLightActor: Null AT");
    EXPECT_EQ(IsometricActor::getLightActor(a, 0, 0), nullptr);
    EXPECT_FALSE(a->XZLit || a->Lit);
    // By name a value of another class is a null type too, reported before the actor is looked at.
    byName("setLightActor", {Dynamic(), Dynamic(std::make_shared<VPrompt>()), 0, 0});
    EXPECT_EQ(errorCodes(), (Strings{"FD03", "FD03"}));

    // Plane 1 with direction 3 is slot 1 x 6 + 3 = 9. Filling it raises the flag of plane 1,
    // YZLit, and deleting the plane's one filled slot lowers it again, so the flag follows the
    // slots.
    E::setLightActor(a, lightType, 1, 3);
    EXPECT_NE(IsometricActor::getLightActor(a, 1, 3), nullptr);
    EXPECT_TRUE(a->YZLit);
    E::deleteLightActor(a, 1, 3);
    EXPECT_EQ(IsometricActor::getLightActor(a, 1, 3), nullptr);
    EXPECT_FALSE(a->YZLit);
}

TEST_F(FacadeLighting, TheLastSlotHoldsALightImageAndLightsTheXYPlane) {
    loadedImage("glow.png");
    auto a = isometricAt(40, 40);
    // Plane and direction are both at their highest here, so this is the upper end of the slot
    // range. Plane 2 raises XYLit and leaves the flags of the other two planes alone.
    E::setLightImage(a, "glow.png", 2, 5);
    EXPECT_NE(IsometricActor::getLightImage2(a, 17), nullptr) << "plane 2 x 6 + direction 5";
    EXPECT_TRUE(a->XYLit);
    EXPECT_TRUE(a->Lit);
    EXPECT_FALSE(a->XZLit || a->YZLit);
    // No resource was loaded under this name, so the lookup ends in a null image. The code is
    // IA41, not one of the facade's own FD codes, and the text names the actor.
    E::setLightImage(a, "nothing.png", 0, 0);
    EXPECT_EQ(lastError(), "IA41: setLightImage: null image \"" + a->toString() + "\".")
        << "the service's own report passes through";
}

// The two lists keep different rules. Registering a light source again adds nothing, while
// registering a lit actor again adds another entry, so that actor needs as many removals as it had
// registrations.
TEST_F(FacadeLighting, ALightSourceIsListedOnceAndALitActorOncePerRegistration) {
    auto a = isometricAt(40, 40);
    E::registerLightF(a);
    E::registerLightF(a);
    EXPECT_EQ(listedIn(light.illuminates, a), 1);
    EXPECT_TRUE(E::isLight(a));

    E::registerIlluminable(a);
    E::registerIlluminable(a);
    EXPECT_EQ(listedIn(light.illuminable, a), 2);
    E::removeIlluminable(a);
    EXPECT_EQ(listedIn(light.illuminable, a), 1) << "one removal takes one entry";

    // One removal is enough for the light source although it was registered twice, and isLight
    // turns false with it.
    E::removeLight(a);
    EXPECT_EQ(listedIn(light.illuminates, a), 0);
    EXPECT_FALSE(E::isLight(a));
}

TEST_F(FacadeLighting, ADownwardLightKeepsItsDirectionWhenItShinesEverywhereAgain) {
    auto a = isometricAt(40, 40);
    // A value other than the start value 0 is set first; without it, the 0 read after
    // registerLightD could simply be the untouched default.
    E::setActorLightDirX(a, 0.5);
    E::registerLightD(a);
    EXPECT_EQ(E::getActorLightDirX(a), 0) << "registerLightD overwrites the direction";
    EXPECT_EQ(E::getActorLightDirZ(a), -1);
    EXPECT_EQ(E::getActorLightDirA(a), 30);
    EXPECT_TRUE(IsometricActor::isDirectionalLight(a));
    // Going back to a light that shines everywhere only ends the directional state. The vector and
    // the angle stay stored, so a caller must not take a Z of -1 as proof that the light is
    // directional.
    E::registerLightF(a);
    EXPECT_EQ(E::getActorLightDirZ(a), -1);
    EXPECT_EQ(E::getActorLightDirA(a), 30);
    EXPECT_FALSE(IsometricActor::isDirectionalLight(a));
    // Registering in both ways still leaves one entry, so changing the kind of a light needs no
    // removal first.
    EXPECT_EQ(listedIn(light.illuminates, a), 1);
}

TEST_F(FacadeLighting, EachModeSetsItsTypeStepsAndPlaneFlags) {
    struct Case {
        const char* member;
        int type, levels;
        bool xy, xz, yz;
    };
    // Modes 0 to 2 leave the steps (7 here) and the flags (all set here) as they were.
    const Case cases[] = {
        {"registerIlluminable", 0, 7, true, true, true},    {"registerIlluminableK", 1, 7, true, true, true},
        {"registerIlluminableT", 2, 7, true, true, true},   {"registerIlluminable32", 3, 32, true, false, false},
        {"registerIlluminable33", 4, 32, false, true, true}, {"registerIlluminable34", 5, 32, false, true, false},
        {"registerIlluminable35", 6, 32, false, false, true},
    };
    for (const auto& c : cases) {
        // A new actor for each row keeps the flags one mode has cleared from reaching the next
        // row.
        auto a = isometricAt(40, 40);
        // Seven steps and three raised flags are set beforehand so that a mode which leaves them
        // alone can be told from one which writes its own values.
        a->lightLevels = 7;
        a->XYLit = a->XZLit = a->YZLit = true;
        byName(c.member, {Dynamic(a)});
        EXPECT_EQ(a->illuminableType, c.type) << c.member;
        EXPECT_EQ(a->lightLevels, c.levels) << c.member;
        EXPECT_EQ(a->XYLit, c.xy) << c.member;
        EXPECT_EQ(a->XZLit, c.xz) << c.member;
        EXPECT_EQ(a->YZLit, c.yz) << c.member;
        EXPECT_TRUE(E::isIlluminable(a)) << c.member;
    }
}

TEST_F(FacadeLighting, TheLightPointIsTheGridPositionPlusTheOffset) {
    // The grid width matters because X is taken within one grid cell: 700 + 16 = 716, less two
    // widths of 320 is 76, and the offset of 4 makes 80.
    iso.gridWidth = 320;
    auto a = isometricAt(700, 40);
    a->ioriginX = 16;
    a->gridZ = 32;
    E::setGridLightOffsetX(a, 4);
    E::setGridLightOffsetY(a, -2);
    E::setGridLightOffsetZ(a, 8);
    EXPECT_EQ(E::gridActorLX(a), 80) << "700 + 16 - 2 x 320, then + 4";
    // 40 plus the offset of -2, so a negative offset moves the point back. Z works the same way
    // from gridZ: 32 + 8 = 40.
    EXPECT_EQ(E::gridActorLY(a), 38);
    EXPECT_EQ(E::gridActorLZ(a), 40);
}

TEST_F(FacadeLighting, TheMinimumAmbientOnlyTraces) {
    auto a = isometricAt(40, 40);
    E::registerIlluminable(a);
    // The values are read before the call and compared after it, so the test holds whatever the
    // defaults are.
    const double level = E::getActorLightLevel(a), ambient = E::getActorAmbientLight(a);
    const double reach = light.sceneLightReach;
    // The recorder starts after the actor is set up, so the lines it holds can only come from
    // setMinimumAmbient.
    testsupport::TraceRecorder trace;
    byName("setMinimumAmbient", {0.5});
    EXPECT_EQ(trace.lines, Strings{"setMinimumAmbient not implemented."});
    EXPECT_EQ(E::getActorLightLevel(a), level);
    EXPECT_EQ(E::getActorAmbientLight(a), ambient);
    EXPECT_EQ(light.sceneLightReach, reach);
    // The counterpart: this setter does write the scene's reach, which shows that the field
    // compared above is a live one.
    E::setLightReach(96);
    EXPECT_EQ(light.sceneLightReach, 96);
}

TEST_F(FacadeLighting, UpdatesMarkOnlyWhatIsInViewAndForceOnlyWhatIsLit) {
    // The camera stands at 200, 200 with a view of 64 by 64, so an actor at 40, 40 is well outside
    // on both axes.
    auto& ds = DrawStack::state();
    ds.viewWidth = ds.viewHeight = 64;
    ds.viewDepth = 32;
    ds.cameraX = ds.cameraY = 200;
    auto outside = isometricAt(40, 40);
    // The sector is marked visible so that a flag left false can be put down to the actor's
    // position and not to a hidden sector.
    outside->sectorVisible = true;
    E::updateViewboxLights();
    EXPECT_FALSE(outside->lightUpdateFlag) << "no isometric actor stands in the view box";
    // updateAllLights pays no heed to the view box, so the same actor that was passed over a
    // moment ago is now marked.
    E::updateAllLights();
    EXPECT_TRUE(outside->lightUpdateFlag);

    // A mode-0 actor without a filled slot would report that it has no lit plane if recomputed.
    auto unlit = isometricAt(40, 40);
    E::registerIlluminable(unlit);
    loadedImage("dark.png");
    auto lit = isometricAt(40, 40);
    E::registerIlluminable(lit);
    // The filled slot is the one difference that counts between the two registered actors: it
    // gives forceLightUpdate something to recompute here, while the other actor has to be passed
    // over.
    E::setLightImage(lit, "dark.png", 2, IsometricLight::DIR_K);
    E::setActorLightLevel(lit, 0.25);
    E::forceLightUpdate();
    EXPECT_TRUE(errorCodes().empty()) << "the slotless actor is skipped";
    EXPECT_EQ(IsometricActor::getLightOpacity(lit, 2, IsometricLight::DIR_K), 0.75)
        << "no lamp: the least light 0.25, the dark image 1 minus it";
}

TEST_F(FacadeLighting, ANullForeignOrNeverIsometricActorDoesNothingAndTracesTheMemberOnce) {
    struct Case {
        const char* member;
        DynamicArray args;
        Dynamic result;
    };
    const Dynamic foreign(std::make_shared<VPrompt>());
    // This one is a real actor, but makeActorIsometric was never called on it. It covers the case
    // where the argument has the right class yet lacks the isometric part.
    const Dynamic plainActor(actorAt(40, 40));
    loadedImage("glow.png");
    const Case cases[] = {
        {"registerLightF", {Dynamic()}, Dynamic()},
        {"registerIlluminable33", {foreign}, Dynamic()},
        {"isLight", {Dynamic()}, false},
        {"getActorLightReach", {foreign}, 0.0},
        {"setActorLightPower", {Dynamic(), 4}, Dynamic()},
        {"gridActorLZ", {Dynamic()}, 0.0},
        {"setLightActor", {Dynamic(), Dynamic(lightType), 0, 0}, Dynamic()},
        {"setLightActor", {plainActor, Dynamic(lightType), 0, 0}, Dynamic()},
        {"setLightImage", {plainActor, "glow.png", 2, 5}, Dynamic()},
        {"deleteLightActor", {plainActor, 0, 0}, Dynamic()},
    };
    // Setting a light actor would create a new actor in the engine, so the count is taken first; a
    // refused call must leave it unchanged.
    const auto actorsBefore = engine.allActors->size();
    for (const auto& c : cases) {
        // A new recorder for each row makes the expected number of lines exactly one, whatever the
        // rows before it traced.
        testsupport::TraceRecorder trace;
        Dynamic got;
        EXPECT_NO_THROW(got = byName(c.member, c.args)) << c.member;
        EXPECT_EQ(got.kind(), c.result.kind()) << c.member;
        // The kinds are compared just above, so the null branch lets a null through only where a
        // null was expected.
        EXPECT_TRUE(got == c.result || got.isNull()) << c.member;
        // An ASSERT, because the next line reads the first entry and would run past the end of an
        // empty list.
        ASSERT_EQ(trace.lines.size(), 1u) << c.member;
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test: the line must open with the member's name and a colon.
        EXPECT_EQ(trace.lines[0].rfind(std::string(c.member) + ": ", 0), 0u) << trace.lines[0];
    }
    EXPECT_EQ(engine.allActors->size(), actorsBefore) << "no light actor was made";
    EXPECT_FALSE(plainActor.getObjectAs<Actor>()->lightImage) << "no slots were made";
    EXPECT_TRUE(errorCodes().empty()) << "an untested argument is not an engine error";
}

}  // namespace
