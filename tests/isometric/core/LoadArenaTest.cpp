#include "isometric/core/LoadArena.h"
#include "platform/core/Object.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

// The whole file in a namespace of its own: the test build compiles it in one unit with other
// files, and its names and the namespaces it opens stay out of theirs.
namespace loadarenatest {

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

// A list inside an object made during the load lies in the arena's blocks; one grown again after
// the arena closed moves to the heap; both hand their storage back however they end, and a list
// made without an arena never touches one.
TEST(LoadArena, ListsGrownWhileItIsOpenLieInItsBlocksAndGoBackWhereverTheyCameFrom) {
    using List = std::vector<double, LoadArena::ListAllocator<double>>;
    const std::size_t before = LoadArena::blocksLive();
    List outside{1, 2};
    EXPECT_EQ(LoadArena::blocksLive(), before);
    std::vector<List> lists(3);
    std::shared_ptr<Corner> neighbour;
    {
        const LoadArena arena;
        neighbour = LoadArena::make<Corner>(0, 0);
        for (auto& l : lists) l.assign({1.5, 2.5, 3.5, 4.5});
        EXPECT_EQ(blockOf(lists[0].data()), blockOf(neighbour.get()));
    }
    neighbour.reset();
    lists[0].resize(5000, 9.0);  // past the arena: from the heap, the old storage handed back
    lists[1].clear();
    lists[1].shrink_to_fit();
    EXPECT_GT(LoadArena::blocksLive(), before) << "the third list keeps its block";
    EXPECT_EQ(lists[0][3], 4.5);
    EXPECT_EQ(lists[0][4999], 9.0);
    EXPECT_EQ(lists[2][2], 3.5);
    std::thread([moved = std::move(lists)]() mutable { moved.clear(); }).join();
    EXPECT_EQ(LoadArena::blocksLive(), before);
    EXPECT_EQ(outside[1], 2);
}

// A few kilobytes each: some hundred of them fill a chunk of the arena's blocks.
struct Page {
    explicit Page(std::uint8_t mark) { bytes.fill(mark); }
    std::array<std::uint8_t, 4000> bytes;
};

constexpr std::size_t MB = 1024 * 1024;

std::vector<std::shared_ptr<Page>> makePages(int count, std::uint8_t mark) {
    std::vector<std::shared_ptr<Page>> made;
    const LoadArena arena;
    for (int i = 0; i < count; ++i) made.push_back(LoadArena::make<Page>(mark));
    return made;
}

// What a map change does to the arena: the dropped map's memory waits for the next load, which
// uses it before asking the system for more, and only so much of it is held.
TEST(LoadArena, MemoryADroppedLoadGaveUpIsKeptBoundedForTheNextAndGivenBackOnAsk) {
    LoadArena::giveBackKept();
    ASSERT_EQ(LoadArena::bytesKept(), 0u);
    auto first = makePages(10000, 1);  // some 40 MB
    EXPECT_EQ(LoadArena::bytesKept(), 0u) << "memory in use is not kept memory";
    first.clear();
    const std::size_t kept = LoadArena::bytesKept();
    EXPECT_GT(kept, 0u);
    EXPECT_LE(kept, 32 * MB) << "a large load's memory is not all held after it went";

    auto next = makePages(2000, 2);
    EXPECT_LT(LoadArena::bytesKept(), kept) << "the next load takes the kept memory first";
    for (const auto& p : next) {
        ASSERT_EQ(p->bytes.front(), 2);
        ASSERT_EQ(p->bytes.back(), 2);
    }
    next.clear();
    LoadArena::giveBackKept();
    EXPECT_EQ(LoadArena::bytesKept(), 0u);
}

// The chunks' books are kept under one lock: objects let go on several threads at once while
// the main thread fills a new arena from the same chunks.
TEST(LoadArena, BlocksFreedOnSeveralThreadsWhileALoadFillsOthersStayWhole) {
    const std::size_t before = LoadArena::blocksLive();
    std::vector<std::vector<std::shared_ptr<Page>>> lists;
    for (std::uint8_t t = 0; t < 4; ++t) lists.push_back(makePages(1500, t));
    std::vector<std::thread> threads;
    for (auto& l : lists) threads.emplace_back([list = std::move(l)]() mutable { list.clear(); });
    auto made = makePages(3000, 7);
    for (auto& t : threads) t.join();
    for (const auto& p : made) {
        ASSERT_EQ(p->bytes.front(), 7);
        ASSERT_EQ(p->bytes.back(), 7);
    }
    made.clear();
    EXPECT_EQ(LoadArena::blocksLive(), before);
}

}  // namespace

}  // namespace loadarenatest
