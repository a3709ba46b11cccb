#include "isometric/core/LoadArena.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Blocks are aligned to their size, so an object's block is its address with the low bits cut.
constexpr std::size_t BLOCK_BYTES = 32 * 1024;
constexpr std::size_t HEADER = 64;  // the count, on a cache line of its own; the largest alignment served
// While the arena fills a block its count stands this high, above any number of objects a block
// holds, so frees meanwhile never bring it to 0; the arena counts what it hands out in a plain
// number (a locked add per object was a fifth of the read) and settles both when it lets go.
constexpr std::size_t HOLD = std::size_t(1) << 40;

std::atomic<std::size_t> bytesLive{0};

void* blockMemory(std::size_t size) {
    void* m = std::aligned_alloc(BLOCK_BYTES, size);
    if (!m) throw std::bad_alloc();
    bytesLive.fetch_add(size, std::memory_order_relaxed);
    return m;
}

}  // namespace

struct LoadArena::Block {
    explicit Block(std::size_t live, std::size_t bytes) : live(live), bytes(bytes) {}
    std::atomic<std::size_t> live;  // objects not yet freed, plus HOLD while the arena fills it
    std::size_t bytes;
};

LoadArena*& LoadArena::current() {
    // A pointer to an arena open on this thread's stack, not state of the engine: nothing to reset.
    thread_local LoadArena* open = nullptr;
    return open;
}

LoadArena::LoadArena() : previous(current()) { current() = this; }

LoadArena::~LoadArena() {
    current() = previous;
    letGo();
}

std::size_t LoadArena::blocksLive() { return bytesLive.load(std::memory_order_relaxed); }

void LoadArena::letGo() noexcept {
    if (!block) return;
    // The hold becomes the count of objects handed out: 0 now when every one is already gone.
    if (block->live.fetch_sub(HOLD - handed, std::memory_order_acq_rel) == HOLD - handed) free(block);
    block = nullptr;
    handed = 0;
}

void* LoadArena::allocate(std::size_t bytes, std::size_t align) {
    if (align > HEADER) throw std::bad_alloc();
    std::size_t at = (used + align - 1) & ~(align - 1);
    if (!block || at + bytes > BLOCK_BYTES) {
        if (HEADER + bytes > BLOCK_BYTES / 4) {
            // A large object gets a block of its own, which it alone holds.
            const std::size_t size = (HEADER + bytes + BLOCK_BYTES - 1) / BLOCK_BYTES * BLOCK_BYTES;
            void* m = blockMemory(size);
            new (m) Block(1, size);
            return static_cast<char*>(m) + HEADER;
        }
        void* m = blockMemory(BLOCK_BYTES);
        letGo();
        block = new (m) Block(HOLD, BLOCK_BYTES);
        at = HEADER;
    }
    ++handed;
    used = at + bytes;
    return reinterpret_cast<char*>(block) + at;
}

namespace {
// A list's storage starts with where it came from: 1 an arena's block, 0 the heap.
constexpr std::size_t LIST_TAG = 16;
}  // namespace

void* LoadArena::allocateList(std::size_t n, std::size_t size, std::size_t align) {
    if (align > LIST_TAG || n > (SIZE_MAX - LIST_TAG) / size) throw std::bad_alloc();
    LoadArena* a = current();
    const std::size_t bytes = n * size + LIST_TAG;
    auto* m = static_cast<std::uintptr_t*>(a ? a->allocate(bytes, LIST_TAG) : ::operator new(bytes));
    *m = a ? 1 : 0;
    return reinterpret_cast<char*>(m) + LIST_TAG;
}

void LoadArena::releaseList(void* p) noexcept {
    auto* m = reinterpret_cast<std::uintptr_t*>(static_cast<char*>(p) - LIST_TAG);
    if (*m) {
        release(m);
    } else {
        ::operator delete(m);
    }
}

void LoadArena::free(Block* b) noexcept {
    bytesLive.fetch_sub(b->bytes, std::memory_order_relaxed);
    b->~Block();
    std::free(b);
}

void LoadArena::release(void* p) noexcept {
    auto* b = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(BLOCK_BYTES - 1));
    if (b->live.fetch_sub(1, std::memory_order_acq_rel) == 1) free(b);
}
