// Where a map load puts the small objects it makes by the hundred thousand (cells, their faces,
// corner points and collision polygons): side by side in 32 KB blocks, not one heap allocation
// each; the blocks lie in 2 MB chunks on huge pages, and emptied chunks are kept (bounded) for
// the next load. The map reader and the wall build open an arena for the length of their work; the cell
// builders make such objects through `LoadArena::make`, which without an open arena is
// std::make_shared. An object may outlive its arena like any shared object: a block is freed when
// the last object in it is, from whichever thread lets it go. Opening and making: main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

class LoadArena {
public:
    // Opens the arena on this thread until it is destroyed; an arena opened inside another takes
    // its place until then.
    LoadArena();
    ~LoadArena();
    LoadArena(const LoadArena&) = delete;
    LoadArena& operator=(const LoadArena&) = delete;

    template <class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        if (LoadArena* a = current()) return std::allocate_shared<T>(Allocator<T>(a), std::forward<Args>(args)...);
        return std::make_shared<T>(std::forward<Args>(args)...);
    }

    // The bytes of every block not yet freed, in the whole process: the tests' look at whether
    // blocks go when their objects do.
    static std::size_t blocksLive();
    // The memory kept for the next load: blocks whose objects all went, in chunks none of whose
    // blocks is in use, up to a bound; and that memory given back to the system now.
    static std::size_t bytesKept();
    static void giveBackKept();

    // For the lists inside such objects (a face's corners): storage from the arena open on this
    // thread when the list grows, else from the heap. Each storage says where it came from, so
    // it goes back the right way whenever and on whichever thread the list lets it go.
    template <class T>
    struct ListAllocator {
        using value_type = T;
        ListAllocator() noexcept = default;
        template <class U>
        ListAllocator(const ListAllocator<U>&) noexcept {}
        T* allocate(std::size_t n) { return static_cast<T*>(allocateList(n, sizeof(T), alignof(T))); }
        void deallocate(T* p, std::size_t) noexcept { releaseList(p); }
        template <class U>
        bool operator==(const ListAllocator<U>&) const noexcept {
            return true;
        }
    };

private:
    // What allocate_shared asks for; only allocate needs the arena, so a control block outliving
    // its arena frees through the block its memory lies in.
    template <class T>
    struct Allocator {
        using value_type = T;
        LoadArena* arena;
        explicit Allocator(LoadArena* a) noexcept : arena(a) {}
        template <class U>
        Allocator(const Allocator<U>& other) noexcept : arena(other.arena) {}
        T* allocate(std::size_t n) { return static_cast<T*>(arena->allocate(n * sizeof(T), alignof(T))); }
        void deallocate(T* p, std::size_t) noexcept { release(p); }
        template <class U>
        bool operator==(const Allocator<U>& other) const noexcept {
            return arena == other.arena;
        }
    };
    template <class U>
    friend struct Allocator;

    struct Block;
    static void* allocateList(std::size_t n, std::size_t size, std::size_t align);
    static void releaseList(void* p) noexcept;
    void* allocate(std::size_t bytes, std::size_t align);
    static void release(void* p) noexcept;
    static void free(Block* b) noexcept;
    static LoadArena*& current();
    // The block being filled is let go: it lasts as long as the objects handed out from it.
    void letGo() noexcept;

    LoadArena* previous = nullptr;
    Block* block = nullptr;   // the one being filled
    std::size_t used = 0;     // its bytes taken, header included
    std::size_t handed = 0;   // its objects handed out
};
