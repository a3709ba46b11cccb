#include "isometric/core/LoadArena.h"
#include "platform/core/Object.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Corner : platform::core::Object {
    Corner(double x, double y) : x(x), y(y) {}
    double x, y;
};

struct Big {
    std::array<std::uint8_t, 40000> bytes{};
};

// The arena's 32 KB block an address lies in.
std::uintptr_t blockOf(const void* p) { return reinterpret_cast<std::uintptr_t>(p) >> 15; }

TEST(LoadArena, ObjectsLieTogetherAndTheirBlockGoesWithTheLastOfThemAfterTheArenaCloses) {
    const std::size_t before = LoadArena::blocksLive();
    std::vector<std::shared_ptr<Corner>> kept;
    {
        const LoadArena arena;
        for (int i = 0; i < 3000; ++i) kept.push_back(LoadArena::make<Corner>(i, -i));
        EXPECT_GT(LoadArena::blocksLive(), before);
    }
    // Neighbours in making are neighbours in memory, and the values and the object's own pointer
    // are what make_shared would give.
    EXPECT_EQ(blockOf(kept[0].get()), blockOf(kept[1].get()));
    EXPECT_EQ(kept[2999]->x, 2999);
    EXPECT_EQ(kept[2999]->y, -2999);
    EXPECT_EQ(kept[7]->shared_from_this(), kept[7]);
    const std::size_t open = LoadArena::blocksLive();
    kept.erase(kept.begin(), kept.begin() + 2999);
    EXPECT_LT(LoadArena::blocksLive(), open) << "full blocks whose objects all went are freed";
    EXPECT_GT(LoadArena::blocksLive(), before) << "the last object keeps its block";
    kept.clear();
    EXPECT_EQ(LoadArena::blocksLive(), before);
}

TEST(LoadArena, WithoutAnOpenArenaMakeIsMakeShared) {
    const std::size_t before = LoadArena::blocksLive();
    auto p = LoadArena::make<Corner>(1, 2);
    EXPECT_EQ(LoadArena::blocksLive(), before);
    {
        const LoadArena arena;
    }
    auto q = LoadArena::make<Corner>(3, 4);
    EXPECT_EQ(LoadArena::blocksLive(), before) << "a closed arena is no longer used";
    EXPECT_EQ(q->x, 3);
}

TEST(LoadArena, AnInnerArenaServesUntilItClosesAndALargeObjectGetsABlockOfItsOwn) {
    const std::size_t before = LoadArena::blocksLive();
    std::shared_ptr<Corner> outer1, inner, outer2;
    std::shared_ptr<Big> big;
    {
        const LoadArena a;
        outer1 = LoadArena::make<Corner>(0, 0);
        {
            const LoadArena b;
            inner = LoadArena::make<Corner>(1, 1);
            big = LoadArena::make<Big>();
        }
        outer2 = LoadArena::make<Corner>(2, 2);
    }
    EXPECT_EQ(blockOf(outer1.get()), blockOf(outer2.get()));
    EXPECT_NE(blockOf(outer1.get()), blockOf(inner.get()));
    EXPECT_EQ(big->bytes[39999], 0);
    big.reset();
    inner.reset();
    outer1.reset();
    outer2.reset();
    EXPECT_EQ(LoadArena::blocksLive(), before);
}

TEST(LoadArena, ObjectsLetGoOnAnotherThreadFreeTheirBlock) {
    const std::size_t before = LoadArena::blocksLive();
    std::vector<std::shared_ptr<Corner>> made;
    {
        const LoadArena arena;
        for (int i = 0; i < 5000; ++i) made.push_back(LoadArena::make<Corner>(i, i));
    }
    std::thread([list = std::move(made)]() mutable { list.clear(); }).join();
    EXPECT_EQ(LoadArena::blocksLive(), before);
}

}  // namespace
