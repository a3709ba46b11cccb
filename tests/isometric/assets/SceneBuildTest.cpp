// Scene building from a loaded map: the scene's size and the projection, the view box, the
// highest loaded sector, each placement's actor at its level strip, the bounds (negative
// positions included), the errors of the one-call and staged forms, a failed staged placement
// skipped, the per-sector step, and single actors made from a meta actor's name.
#include "../actor/IsoActorFixture.h"
#include "SceneMapFixture.h"
#include "../../actors/ActorsTestSupport.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/models/GameModel.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/MetaNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scenebuild {

using isotest::ActorPtr;
using isotest::Script;

// A bare engine whose game data has the actor type "T30" (of sprite 20, so its actors are made
// where they are asked for); meta actors "Crate" (of T30, event
// "Start"), "Ghost" (of a missing type) and "Mute" (of T30, no event) are registered.
struct SceneBuild : isotest::IsoEngine {
    // Runs for each test on a new engine. The game data comes first because T30 must be defined
    // there before a test can make or count actors of it.
    SceneBuild() {
        actors_test::writeGameData(dir, {20}, {{30, 20}});
        com::quorbel::models::GameModel::makeEmpty();
        // Loading a map raises this value but does not lower it, so one left by another test would
        // hide what the next load sets. It is zeroed here and again in the destructor.
        DrawStack::state().MAX_SECTOR_LOADED = 0;
        DrawStack::state().currentMap = nullptr;
        meta("Crate", "T30", "Start");
        meta("Ghost", "Nobody", "Start");
        meta("Mute", "T30", std::nullopt);
    }
    // The map pointer and the highest sector id live in static state that outlasts the fixture, so
    // both are put back for whichever test runs next.
    ~SceneBuild() override {
        DrawStack::state().currentMap = nullptr;
        DrawStack::state().MAX_SECTOR_LOADED = 0;
    }

    // Registers the meta actor without looking its type up, which is why one of the missing type
    // "Nobody" can be set up here and fails later, when an actor is made from it. An event of
    // nullopt leaves the event unset, the case behind RHA3 and RHB3.
    static std::shared_ptr<MetaActor> meta(const std::string& name, const std::string& type,
                                           std::optional<std::string> event) {
        auto a = std::make_shared<MetaActor>("actor", type, name);
        a->event = std::move(event);
        ResourceHandler::state().metaActors.push_back(a);
        return a;
    }
    static std::shared_ptr<MapNode> map(const std::string& name, int w, int h, int d, std::vector<int> sectorIds = {1}) {
        return isotest::registeredMap(name, w, h, d, sectorIds);
    }
    // Row, column and level are counted in cells and levels, not pixels, and the row comes first
    // although it becomes y. The meta actor is looked up by name at once, so it has to be
    // registered before this call.
    static std::shared_ptr<PlaceNode> place(const std::shared_ptr<MapNode>& m, const std::string& meta, double row,
                                            double column, double level) {
        auto p = std::make_shared<PlaceNode>(ResourceHandler::getMetaActor(meta), row, column, level);
        m->placements.push_back(p);
        return p;
    }
    // Actors of type T30 now in the scene, in creation order.
    std::vector<ActorPtr> made() const {
        std::vector<ActorPtr> out;
        // The list may be null, and the result is then an empty vector, so callers can compare
        // counts without a check of their own.
        if (auto list = Script::getActorsOfType(Script::getActorTypeByName("T30"))) {
            for (const auto& a : list->items) {
                // The type's list can hold empty slots and recycled actors; counting these would
                // make a refused placement look like one that was made.
                if (a && !a->recycled) out.push_back(a);
            }
        }
        return out;
    }

    // As a member it exists before the constructor body writes the game data into it, and it is
    // destroyed after the destructor body has run.
    actors_test::GameDir dir;
};

TEST_F(SceneBuild, SizesTheSceneAndPlacesEachActorInItsLevelStrip) {
    // The highest sector id stands in the middle, so taking the first or the last id would not
    // give the 7 expected below.
    auto m = map("M", 10, 8, 3, {1, 7, 3});
    place(m, "Crate", 2, 4, 1);
    testsupport::TraceRecorder trace;
    ResourceHandler::loadSceneFromMeta("M", "Ready");
    // Levels lie side by side as strips of the grid's width: 10 cells of 32 pixels make 320, and 3
    // levels make 960.
    EXPECT_GE(engine.scene->sceneWidth, 960);  // the projection may enlarge it
    EXPECT_EQ(iso.gridWidth, 320);  // the projection's strips are the map's levels
    EXPECT_EQ(iso.tileDepth, 16);
    EXPECT_EQ(DrawStack::state().currentMap, m);
    EXPECT_EQ(DrawStack::state().MAX_SECTOR_LOADED, 7);
    EXPECT_TRUE(trace.has("MAX_SECTOR_LOADED=7"));
    EXPECT_TRUE(trace.has("loadSceneFromMeta: [[Done]]"));
    // The view box is the map's in cells, times the cell size.
    EXPECT_EQ(DrawStack::state().viewWidth, 320);
    // 8 cells of 32 pixels give 256, and 3 levels of 16 give the depth of 48.
    EXPECT_EQ(DrawStack::state().viewHeight, 256);
    EXPECT_EQ(DrawStack::state().viewDepth, 48);
    const auto actors = made();
    ASSERT_EQ(actors.size(), 1u);
    // Level 1 starts at x 320 and column 4 adds 4 x 32 = 128, which makes 448. Row 2 gives y 2 x
    // 32 = 64.
    EXPECT_EQ(actors[0]->getX(true), 448);
    EXPECT_EQ(actors[0]->getY(true), 64);
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());

    // A later map of lower sector ids leaves the highest loaded id where it was.
    map("Small", 4, 4, 1, {0, 3});
    ResourceHandler::loadSceneFromMeta("Small", "");
    EXPECT_EQ(DrawStack::state().MAX_SECTOR_LOADED, 7);
}

TEST_F(SceneBuild, PositionsOnTheSceneEdgePassAndBeyondItOrNegativeAreOutOfBounds) {
    struct Case {
        double row, column, level;
        bool placed;
        std::string error;  // the staged form's; "" for none
    };
    // The x tested is the one after the strip is added: column 11 on level 2 is 640 + 352 = 992.
    // It is compared with the whole scene's width of 960, and a position equal to the limit still
    // passes.
    const Case cases[] = {
        {0, 10, 2, true, ""},  // x = 960, the scene width
        {8, 0, 0, true, ""},   // y = 256, the scene height
        {0, 11, 2, false, "RHCQ: Place \"T30\" out of bounds. X=992/960Y=0/256"},
        {9, 0, 0, false, "RHCQ: Place \"T30\" out of bounds. X=0/960Y=288/256"},
        {-1, 0, 0, false, "RHCQ: Place \"T30\" out of bounds. X=0/960Y=-32/256"},
        {0.9, 0, 0, true, ""},  // y 28.8 truncates to 28
        {0, -1, 0, false, "RHCQ: Place \"T30\" out of bounds. X=-32/960Y=0/256"},
    };
    for (const auto& c : cases) {
        // The reset drops the registered maps and meta actors, so "M" means this row's map. Crate
        // has to be registered again before the placement looks it up.
        ResourceHandler::resetStatics();
        meta("Crate", "T30", "Start");
        DrawStack::resetErrors();
        auto m = map("M", 10, 8, 3);
        place(m, "Crate", c.row, c.column, c.level);
        // Rows share one engine, so actors of earlier rows may still be in the scene. The check
        // below therefore uses the difference.
        const auto before = made().size();
        ASSERT_TRUE(ResourceHandler::loadSceneFromMeta1("M", ""));
        // With a single placement the first step is also the last, so false comes back whether or
        // not the actor was placed. It means that no placements are left, not that something
        // failed.
        EXPECT_FALSE(ResourceHandler::loadSceneFromMeta2("M", ""));
        EXPECT_EQ(made().size() - before, c.placed ? 1u : 0u) << c.row << "," << c.column << "," << c.level;
        if (c.error.empty()) {
            EXPECT_TRUE(IsoErrors::state().errorStrings.empty()) << c.row << "," << c.column;
        } else {
            ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u) << c.row << "," << c.column;
            EXPECT_EQ(IsoErrors::state().errorStrings[0], c.error);
        }
    }
    // The one-call form reports the same case as RHCP.
    DrawStack::resetErrors();
    // The last row's "M" is still registered, so this map takes another name. Crate is still there
    // as well, as nothing has reset the statics since.
    auto m = map("N", 10, 8, 3);
    place(m, "Crate", 0, 11, 2);
    ResourceHandler::loadSceneFromMeta("N", "");
    EXPECT_EQ(isotest::lastError(), "RHCP: Place \"T30\" out of bounds. X=992/960Y=0/256");
}

TEST_F(SceneBuild, EachFormReportsItsErrorsAndTheOneCallFormStopsAtTheFirst) {
    struct Case {
        const char* meta;  // null for a placement without meta actor
        std::string oneCall, staged;
        bool actorStays;
    };
    // actorStays is true for Mute alone: its actor already exists when the missing event is
    // noticed, and it is not taken out again. In the other two rows no actor could be made.
    const Case cases[] = {
        {nullptr, "RHA1: Placement node with null asset in \"M\".", "RHB1: Placement node with null asset in \"M\".", false},
        {"Ghost", "RHA2: Could not create actor from template \"Nobody\".",
         "RHB2: Could not create actor from template \"Nobody\".", false},
        {"Mute", "RHA3: No event for \"T30\".", "RHB3: No event for \"T30\".", true},
    };
    for (const auto& c : cases) {
        for (bool staged : {false, true}) {
            // Maps are looked up by name and each pass registers another "M", so the list is
            // emptied to keep an earlier pass's map from being found.
            ResourceHandler::state().maps.clear();
            DrawStack::resetErrors();
            auto m = map("M", 6, 6, 1);
            // The faulty placement goes first and a good Crate second, so whether the Crate
            // appears tells if the load went on after the error.
            m->placements.push_back(std::make_shared<PlaceNode>(c.meta ? ResourceHandler::getMetaActor(c.meta) : nullptr));
            place(m, "Crate", 1, 1, 0);
            const auto before = made().size();
            testsupport::TraceRecorder trace;
            if (staged) {
                ASSERT_TRUE(ResourceHandler::loadSceneFromMeta1("M", ""));
                // The failed placement is skipped and the next one still made.
                EXPECT_TRUE(ResourceHandler::loadSceneFromMeta2("M", ""));
                EXPECT_EQ(ResourceHandler::state().cIndex, 1);
                // The second step makes the Crate and is the last one, hence false. A further call
                // also returns false and adds no actor, as the count below shows.
                EXPECT_FALSE(ResourceHandler::loadSceneFromMeta2("M", ""));
                EXPECT_FALSE(ResourceHandler::loadSceneFromMeta2("M", ""));
                EXPECT_EQ(made().size() - before, c.actorStays ? 2u : 1u);
            } else {
                ResourceHandler::loadSceneFromMeta("M", "");
                // The one-call form returns at the error without its closing trace, and the Crate
                // is not reached. The one actor counted for Mute is the faulty placement's own.
                EXPECT_FALSE(trace.has("loadSceneFromMeta: [[Done]]"));
                EXPECT_EQ(made().size() - before, c.actorStays ? 1u : 0u);
            }
            ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u) << c.oneCall;
            EXPECT_EQ(IsoErrors::state().errorStrings[0], staged ? c.staged : c.oneCall);
        }
    }
}

TEST_F(SceneBuild, MissingMapsAndSceneBehavioursAreReported) {
    ResourceHandler::loadSceneFromMeta("Nowhere", "");
    EXPECT_EQ(isotest::lastError(), "RHA0: No such map as \"Nowhere\".");
    EXPECT_FALSE(ResourceHandler::loadSceneFromMeta1("Nowhere", ""));
    EXPECT_EQ(isotest::lastError(), "RHC1: No such map as \"Nowhere\".");

    auto m = map("M", 6, 6, 1);
    m->metaNodes.push_back(std::make_shared<MetaNode>("Lighting", "level", "number", "3"));
    place(m, "Crate", 1, 1, 0);
    // The map holds a placement that would succeed, so an unchanged count shows that behaviours
    // are checked before any actor is made.
    const auto before = made().size();
    ResourceHandler::loadSceneFromMeta("M", "");
    EXPECT_EQ(isotest::lastError(), "RHA4: loadSceneFromMeta: no behavior \"Lighting\" for \"M\".");
    EXPECT_EQ(made().size(), before);
    EXPECT_FALSE(ResourceHandler::loadSceneFromMeta1("M", ""));
    EXPECT_EQ(isotest::lastError(), "RHC3: loadSceneFromMeta1: no behavior \"Lighting\" for \"M\".");
}

TEST_F(SceneBuild, StagedStepsRunOverPlacementsThenSectorIdsUpToTheHighestLoaded) {
    auto m = map("M", 6, 6, 1, {0, 5, 2});
    EXPECT_FALSE(ResourceHandler::loadSceneFromMeta2("M", ""));  // nothing started
    ASSERT_TRUE(ResourceHandler::loadSceneFromMeta1("M", ""));
    EXPECT_FALSE(ResourceHandler::loadSceneFromMeta2("M", ""));  // no placements
    EXPECT_FALSE(ResourceHandler::loadSceneFromMeta2B("M", ""));
    std::vector<bool> results;
    // The highest id is 5, so the step covers 0 to 5 in six calls, the ids missing from the map
    // included. A call returns true while ids remain, and the sixth returns false.
    for (int i = 0; i < 6; ++i) results.push_back(ResourceHandler::loadSceneFromMeta3("", ""));
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, true, true, false}));
    EXPECT_FALSE(ResourceHandler::loadSceneFromMeta4("", "Go"));

    // A new set-up starts the counters over.
    place(m, "Crate", 0, 0, 0);
    place(m, "Crate", 0, 1, 0);
    ASSERT_TRUE(ResourceHandler::loadSceneFromMeta1("M", ""));
    // The sector step above had moved this counter on. Without the reset a second load would begin
    // after the last sector.
    EXPECT_EQ(ResourceHandler::state().sIndex, 0);
    // Two placements take two calls: true while the second is still to come, then false.
    EXPECT_TRUE(ResourceHandler::loadSceneFromMeta2("M", ""));
    EXPECT_FALSE(ResourceHandler::loadSceneFromMeta2("M", ""));
}

TEST_F(SceneBuild, ActorsFromAMetaActorsName) {
    auto m = map("M", 10, 8, 3);
    // The load has no placements, but it sets the projection and the scene size that the strip and
    // the bounds below depend on.
    ResourceHandler::loadSceneFromMeta("M", "");
    DrawStack::resetErrors();

    // Unlike a placement's row and column, these positions are pixels. z 40 divided by 16 is 2.5,
    // which is cut to strip 2, so x becomes 640 + 40 = 680.
    auto a = ResourceHandler::createActorFromMeta("Crate", 40, 50, 40, false, {4});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getX(true), 2 * 320 + 40);  // z 40 over levels of 16: strip 2
    EXPECT_EQ(a->getY(true), 50);
    EXPECT_FALSE(a->sectorData.has_value() && !a->sectorData->empty());  // sectors not used

    auto b = ResourceHandler::createActorFromMeta("Crate", 0, 0, 0, true, {4, 2});
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->sectorData.has_value());
    // With the flag set the ids are stored in the order given, not sorted.
    EXPECT_EQ(*b->sectorData, (std::vector<std::int32_t>{4, 2}));

    struct Case {
        const char* name;
        double x, y, z;
        std::string error;
    };
    // Bounds errors name the meta actor here, "Crate", where the map loads name its type, "T30".
    // In each row the caller gets null, so it must check the result.
    const Case cases[] = {
        {"Nobody", 0, 0, 0, "RH71: Could not create actor from name \"Nobody\"."},
        {"Ghost", 0, 0, 0, "RHB2: Could not create actor from template \"Nobody\"."},
        {"Mute", 0, 0, 0, "RHB3: No event for \"T30\"."},
        {"Crate", 0, 300, 0, "RHCR: Place \"Crate\" out of bounds. X=0/960Y=300/256"},
        {"Crate", -5, 0, 0, "RHCR: Place \"Crate\" out of bounds. X=-5/960Y=0/256"},
    };
    for (const auto& c : cases) {
        DrawStack::resetErrors();
        EXPECT_EQ(ResourceHandler::createActorFromMeta(c.name, c.x, c.y, c.z, false, {}), nullptr) << c.name;
        EXPECT_EQ(isotest::lastError(), c.error);
    }
}

TEST(DrawStackViewBox, ExtentsAreClampedToTheGridAndSpanTheirBuckets) {
    auto& iso = OrvintIsometric::state();
    // The projection is global state, so the whole of it is copied here and written back at the
    // end for later tests.
    const auto saved = iso;
    iso.gridWidth = 320;
    iso.gridHeight = 256;
    iso.gridDepth = 48;
    iso.drawRatio = 0.5;
    iso.bucketDivisor = 8;
    struct Case {
        int value, width;
    };
    // Zero and negative widths become 1, and widths beyond the grid are cut to 320. The last row
    // has to stay last, because the bucket count further down uses the 320 it leaves behind.
    for (const auto& c : {Case{0, 1}, Case{-3, 1}, Case{160, 160}, Case{10000, 320}}) {
        DrawStack::setViewWidth(c.value);
        EXPECT_EQ(DrawStack::state().viewWidth, c.width) << c.value;
    }
    DrawStack::setViewHeight(100000);
    EXPECT_EQ(DrawStack::state().viewHeight, 256);
    DrawStack::setViewDepth(32);
    EXPECT_EQ(DrawStack::state().viewDepth, 32);
    EXPECT_EQ(iso.startY, 32);  // the grid origin follows the depth
    // 320/8 + 256/8 + 32 x 0.5 / 8
    EXPECT_EQ(DrawStack::state().viewBuckets, 40 + 32 + 2);
    // Starting this high with 74 buckets to span would run past the end, so the last bucket is
    // held at the highest allowed index.
    DrawStack::state().minBucket = 13990;
    DrawStack::updateMargins();
    EXPECT_EQ(DrawStack::state().maxBucket, DrawStack::MBSL - 1);
    // DrawStack's own state is not part of the saved projection, so this value is put back by
    // hand.
    DrawStack::state().minBucket = 0;
    iso = saved;
}

}  // namespace scenebuild
