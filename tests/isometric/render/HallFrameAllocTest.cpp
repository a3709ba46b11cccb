// The lit hall's frames allocate nothing once warm: still, with the figures walking, with the
// player carrying its lantern a step or round the hall, and with a world step over mobiles
// first. Each of these frames re-casts the sector, which makes every wall's light copies and
// shadows again; they must come out of what earlier re-casts left. The steps between frames are
// counted with them: a game's logic step moves the figures just so.
#include "../../support/AllocCounter.h"
#include "../../support/HallFrameScene.h"

#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/world/World.h"
#include "../../support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace {

using orvint::test::AllocCounter;
using testsupport::HallFrameScene;

constexpr int MIN_WARM_FRAMES = 4;
constexpr int MIN_COUNTED_FRAMES = 10;

std::string isoErrors() {
    std::string all;
    for (const auto& e : IsoErrors::state().errorStrings) all += "\n  " + e;
    return all;
}

// The walkers as registered mobiles of a current world on the hall's map: the world's step walks
// them, after the player. Made here rather than in the game's content, which the transcripts read.
void worldOverTheWalkers(HallFrameScene& hall) {
    World::initialize();
    World::currentWorld()->map = hall.map;
    // Brains that do nothing: the frames measure the world's step, not a brain's choices.
    auto kind = std::make_shared<MobileIndexData>();
    kind->AIHandler = "none";
    for (std::size_t k = 1; k < hall.figures.size(); ++k) {
        auto m = Mobile::create(kind);
        m->name = "walker " + std::to_string(k);
        m->vactor = hall.figures[k];
        const auto& [column, row] = HallFrameScene::WALKER_CELLS[k - 1];
        m->putInMap(hall.map, row, column, 0);
    }
}

std::size_t shadowsOnTheWalls(const HallFrameScene& hall) {
    std::size_t n = 0;
    for (const auto& w : hall.sector->walls) {
        if (!w) continue;
        for (const auto& l : w->illuminatedBy) n += l ? l->shadows.size() : 0;
    }
    return n;
}

// Frame n of a square four tiles' walk and back to the start: walls turn to and from the lantern
// and gain and lose shadows on the way.
constexpr int ROUND = 32;
std::pair<double, double> roundTheHall(int n) {
    constexpr double STEP = 8;
    switch ((n % ROUND) / (ROUND / 4)) {
        case 0: return {STEP, 0};
        case 1: return {0, STEP};
        case 2: return {-STEP, 0};
        default: return {0, -STEP};
    }
}

struct FrameCase {
    const char* name;
    int cycle;  // frames until the scene is back where it started
    void (*frame)(HallFrameScene&, int n);
    bool shadowsChange;  // the walls' shadows differ between frames of the cycle
};

const FrameCase CASES[] = {
    {"still", 1, [](HallFrameScene& h, int) { h.frame(); }, false},
    {"walking", 2,
     [](HallFrameScene& h, int) {
         h.walk();
         h.frame();
     },
     false},
    {"lantern carried a step", 2,
     [](HallFrameScene& h, int) {
         h.carryLantern();
         h.frame();
     },
     false},
    {"lantern carried round the hall", ROUND,
     [](HallFrameScene& h, int n) {
         const auto [dx, dy] = roundTheHall(n);
         h.carryLanternBy(dx, dy);
         h.frame();
     },
     true},
    {"world step over mobiles", 2,
     [](HallFrameScene& h, int) {
         h.walk();
         World::globalUpdate();
         h.frame();
     },
     false},
};

TEST(HallFrameAlloc, WarmFramesOfTheLitHallAllocateNothing) {
    HallFrameScene hall(std::string(ORVINT_TESTGAMES_DIR) + "/render");
    ASSERT_TRUE(hall.ok()) << hall.failure << isoErrors();
    worldOverTheWalkers(hall);
    ASSERT_EQ(World::currentWorld()->mob_registry.size(), HallFrameScene::WALKER_CELLS.size());
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        // Warm for a whole cycle, then count whole cycles.
        const int warm = std::max(c.cycle, MIN_WARM_FRAMES);
        const int counted = c.cycle * ((MIN_COUNTED_FRAMES + c.cycle - 1) / c.cycle);
        int n = 0;
        for (; n < warm; ++n) c.frame(hall, n);
        long allocations = 0;
        std::size_t fewest = SIZE_MAX, most = 0;
        for (int k = 0; k < counted; ++k, ++n) {
            {
                AllocCounter counter;
                c.frame(hall, n);
                allocations += counter.count();
            }
            const auto shadows = shadowsOnTheWalls(hall);
            fewest = std::min(fewest, shadows);
            most = std::max(most, shadows);
        }
        EXPECT_EQ(allocations, 0) << "allocations in " << counted << " frames";
        EXPECT_GT(fewest, 0u) << "the hall is lit and its walls shadowed";
        EXPECT_EQ(fewest != most, c.shadowsChange) << fewest << " to " << most << " shadows";
    }
    EXPECT_EQ(isoErrors(), "");
}

}  // namespace
