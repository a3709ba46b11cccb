// A warm call by name of the facade's per-actor members, with an argument list the caller reuses,
// allocates nothing: the member's name is looked up as a view, the arguments are converted in
// place and the results are plain values. Scripts make these calls for every actor each frame.
#include "FacadeCalls.h"
#include "../actor/IsoActorFixture.h"

#include "../../support/AllocCounter.h"

#include "isometric/OrvintEngine.h"
#include "isometric/map/MapNode.h"

using namespace isotest;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using E = OrvintEngine;

namespace {

// A shown map of 4 x 4 cells of 32 x 32 x 16, all in sector 3, and an isometric actor on it.
struct FacadeCallsAlloc : IsoEngine {
    FacadeCallsAlloc() {
        iso.gridWidth = 320;
        map->width = 4;
        map->height = 4;
        map->depth = 1;
        map->tileSize = 32;
        map->tileDepth = 16;
        map->initialize();
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) map->setSectorAt(r, c, 0, 3);
        }
        DrawStack::state().currentMap = map;
        E::makeActorIsometric(actor, 0, imageType, false);
    }
    ~FacadeCallsAlloc() override { DrawStack::state().currentMap = nullptr; }
    std::shared_ptr<MapNode> map = std::make_shared<MapNode>("Hall");
    ActorPtr actor = actorAt(40, 50);
};

TEST_F(FacadeCallsAlloc, AWarmCallByNameWithAReusedListAllocatesNothing) {
    const Dynamic a(actor);
    struct Case {
        const char* member;
        DynamicArray args;
        Dynamic result;
    };
    Case cases[] = {
        {"gridActorPosition", {Dynamic(0), a}, Dynamic(E::gridActorPosition(0, actor))},
        {"setActorPosition", {Dynamic(1), a, Dynamic(60.0)}, Dynamic()},
        {"isOnFloor", {a}, Dynamic(false)},
        {"sectorFor", {a}, Dynamic(3)},
        {"xSceneAtGridXYZ", {Dynamic(40.0), Dynamic(60.0), Dynamic(0.0)}, Dynamic(E::xSceneAtGridXYZ(40, 60, 0))},
    };
    const auto* facade = platform::core::ClassRegistry::find("OrvintEngine");
    ASSERT_NE(facade, nullptr);
    for (auto& c : cases) {
        EXPECT_EQ(facade->callStatic(c.member, c.args), c.result) << c.member;
        long allocations = 0;
        int same = 0;
        {
            orvint::test::AllocCounter counter;
            for (int i = 0; i < 10; ++i) same += facade->callStatic(c.member, c.args) == c.result;
            allocations = counter.count();
        }
        EXPECT_EQ(allocations, 0) << c.member << ": allocations in 10 warm calls";
        EXPECT_EQ(same, 10) << c.member;
    }
    EXPECT_EQ(E::gridActorPosition(1, actor), 60) << "the position was written";
    EXPECT_TRUE(errorCodes().empty());
}

}  // namespace
