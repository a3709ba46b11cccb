#include "isometric/core/LoadArena.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

#include <sys/mman.h>

namespace {

// Blocks are aligned to their size, so an object's block is its address with the low bits cut.
constexpr std::size_t BLOCK_BYTES = 32 * 1024;
constexpr std::size_t HEADER = 64;  // the count, on a cache line of its own; the largest alignment served
// While the arena fills a block its count stands this high, above any number of objects a block
// holds, so frees meanwhile never bring it to 0; the arena counts what it hands out in a plain
// number (a locked add per object was a fifth of the read) and settles both when it lets go.
constexpr std::size_t HOLD = std::size_t(1) << 40;

std::atomic<std::size_t> bytesLive{0};

// The blocks come out of 2 MB chunks mapped for the purpose and asked to lie on huge pages: a
// load's first touch of its memory then faults once a chunk, not once per 4 KB page (a 30 MB
// load faulted in 4 KB pages took as long as the rest of the load). A chunk whose blocks are all
// free is kept for the next load, up to KEPT_CHUNKS of them, so a map change reuses the memory the
// dropped map gave up instead of faulting it in afresh; beyond that it goes back to the system.
constexpr std::size_t CHUNK_BYTES = 2 * 1024 * 1024;
constexpr std::uint64_t ALL_FREE = ~std::uint64_t(0);
static_assert(CHUNK_BYTES / BLOCK_BYTES == 64, "a chunk's free blocks are the bits of one word");
constexpr std::size_t KEPT_CHUNKS = 16;

struct Pool {
    std::mutex guard;
    std::unordered_map<std::uintptr_t, std::uint64_t> freeBlocks;  // chunk → bit i set: block i free
    std::size_t empty = 0;                                          // chunks with every block free
};

// Never destroyed: objects made in a load may be let go by other objects' destructors at exit.
Pool& pool() {
    static Pool* const p = new Pool;
    return *p;
}

#if defined(__SANITIZE_ADDRESS__)
// The leak checker looks for pointers in the heap, not in memory mapped by hand: under it the
// chunks are heap memory, so what only a load's objects point to is not reported lost.
std::uintptr_t mapChunk() {
    void* m = std::aligned_alloc(CHUNK_BYTES, CHUNK_BYTES);
    if (!m) throw std::bad_alloc();
    return reinterpret_cast<std::uintptr_t>(m);
}
void unmapChunk(std::uintptr_t base) noexcept { std::free(reinterpret_cast<void*>(base)); }
#else
std::uintptr_t mapChunk() {
    // Twice the size, then the ends cut, for a chunk aligned to its size.
    void* m = ::mmap(nullptr, 2 * CHUNK_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(m);
    const std::uintptr_t base = (start + CHUNK_BYTES - 1) & ~std::uintptr_t(CHUNK_BYTES - 1);
    if (base > start) ::munmap(m, base - start);
    if (const std::uintptr_t end = start + 2 * CHUNK_BYTES; end > base + CHUNK_BYTES) {
        ::munmap(reinterpret_cast<void*>(base + CHUNK_BYTES), end - base - CHUNK_BYTES);
    }
    // Advice only: where huge pages are off the chunk works in small pages.
    ::madvise(reinterpret_cast<void*>(base), CHUNK_BYTES, MADV_HUGEPAGE);
    return base;
}
void unmapChunk(std::uintptr_t base) noexcept { ::munmap(reinterpret_cast<void*>(base), CHUNK_BYTES); }
#endif

void* chunkBlock() {
    Pool& p = pool();
    const std::lock_guard<std::mutex> hold(p.guard);
    // A chunk in part used first, so that empty ones stay whole to give back.
    auto pick = p.freeBlocks.end();
    for (auto it = p.freeBlocks.begin(); it != p.freeBlocks.end(); ++it) {
        if (it->second == 0) continue;
        if (it->second != ALL_FREE) {
            pick = it;
            break;
        }
        if (pick == p.freeBlocks.end()) pick = it;
    }
    if (pick == p.freeBlocks.end()) {
        const std::uintptr_t base = mapChunk();
        try {
            pick = p.freeBlocks.emplace(base, ALL_FREE).first;
        } catch (...) {
            unmapChunk(base);
            throw;
        }
        ++p.empty;
    }
    if (pick->second == ALL_FREE) --p.empty;
    const int i = std::countr_zero(pick->second);
    pick->second &= ~(std::uint64_t(1) << i);
    return reinterpret_cast<void*>(pick->first + std::size_t(i) * BLOCK_BYTES);
}

void freeChunkBlock(void* block) noexcept {
    Pool& p = pool();
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t base = at & ~std::uintptr_t(CHUNK_BYTES - 1);
    const std::lock_guard<std::mutex> hold(p.guard);
    const auto it = p.freeBlocks.find(base);
    if (it == p.freeBlocks.end()) return;
    it->second |= std::uint64_t(1) << ((at - base) / BLOCK_BYTES);
    if (it->second != ALL_FREE) return;
    if (p.empty < KEPT_CHUNKS) {
        ++p.empty;
        return;
    }
    unmapChunk(base);
    p.freeBlocks.erase(it);
}

void* heapMemory(std::size_t size) {
    void* m = std::aligned_alloc(BLOCK_BYTES, size);
    if (!m) throw std::bad_alloc();
    bytesLive.fetch_add(size, std::memory_order_relaxed);
    return m;
}

}  // namespace

struct LoadArena::Block {
    explicit Block(std::size_t live, std::size_t bytes, bool chunked) : live(live), bytes(bytes), chunked(chunked) {}
    std::atomic<std::size_t> live;  // objects not yet freed, plus HOLD while the arena fills it
    std::size_t bytes;
    bool chunked;  // one of a chunk's blocks, else a large object's own from the heap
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

std::size_t LoadArena::bytesKept() {
    Pool& p = pool();
    const std::lock_guard<std::mutex> hold(p.guard);
    return p.empty * CHUNK_BYTES;
}

void LoadArena::giveBackKept() {
    Pool& p = pool();
    const std::lock_guard<std::mutex> hold(p.guard);
    for (auto it = p.freeBlocks.begin(); it != p.freeBlocks.end();) {
        if (it->second != ALL_FREE) {
            ++it;
            continue;
        }
        unmapChunk(it->first);
        it = p.freeBlocks.erase(it);
    }
    p.empty = 0;
}

void LoadArena::letGo() noexcept {
    if (!block) return;
    // The hold becomes the count of objects handed out: 0 now when every one is already gone.
    if (block->live.fetch_sub(HOLD - handed, std::memory_order_acq_rel) == HOLD - handed) free(block);
    block = nullptr;
    handed = 0;
}

void* LoadArena::allocate(std::size_t bytes, std::size_t align) {
    static_assert(sizeof(Block) <= HEADER, "a block's count fits before its first object");
    if (align > HEADER) throw std::bad_alloc();
    std::size_t at = (used + align - 1) & ~(align - 1);
    if (!block || at + bytes > BLOCK_BYTES) {
        if (HEADER + bytes > BLOCK_BYTES / 4) {
            // A large object gets a block of its own, which it alone holds.
            const std::size_t size = (HEADER + bytes + BLOCK_BYTES - 1) / BLOCK_BYTES * BLOCK_BYTES;
            void* m = heapMemory(size);
            new (m) Block(1, size, false);
            return static_cast<char*>(m) + HEADER;
        }
        void* m = chunkBlock();
        bytesLive.fetch_add(BLOCK_BYTES, std::memory_order_relaxed);
        letGo();
        block = new (m) Block(HOLD, BLOCK_BYTES, true);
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
    const bool chunked = b->chunked;
    b->~Block();
    if (chunked) {
        freeChunkBlock(b);
    } else {
        std::free(b);
    }
}

void LoadArena::release(void* p) noexcept {
    auto* b = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(BLOCK_BYTES - 1));
    if (b->live.fetch_sub(1, std::memory_order_acq_rel) == 1) free(b);
}
