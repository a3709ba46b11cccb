// Counts heap allocations made on the calling thread: malloc, calloc, realloc and operator new
// (which allocates through malloc). pixman and Cairo allocate with malloc, so a counter on
// operator new alone would miss them. Other threads (audio, workers) are not counted.
//
//   orvint::test::AllocCounter counter;   // starts counting
//   runTenFrames();
//   EXPECT_EQ(counter.count(), 0);
//
// Exactly one .cpp of a program defines ORVINT_ALLOC_COUNTER_DEFINE before including this header:
// it installs the hooks (the sanitizer's allocation hook under ASan, wrappers of the C library's
// allocator otherwise). Every test program has them from support/AllocCounterHooks.cpp; a
// benchmark defines them in its own file.
#pragma once

#include <cstddef>
#include <cstdlib>

namespace orvint::test {

namespace detail {
inline thread_local int armed = 0;
inline thread_local long allocations = 0;
inline void noteAllocation() noexcept {
    if (armed > 0) ++allocations;
}
}  // namespace detail

class AllocCounter {
public:
    AllocCounter() noexcept : start(detail::allocations) { ++detail::armed; }
    ~AllocCounter() { --detail::armed; }
    AllocCounter(const AllocCounter&) = delete;
    AllocCounter& operator=(const AllocCounter&) = delete;

    // Allocations on this thread since construction.
    long count() const noexcept { return detail::allocations - start; }

private:
    long start;
};

}  // namespace orvint::test

#ifdef ORVINT_ALLOC_COUNTER_DEFINE
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime calls this weak hook on every allocation it serves.
extern "C" void __sanitizer_malloc_hook(const volatile void*, std::size_t) { orvint::test::detail::noteAllocation(); }
extern "C" void __sanitizer_free_hook(const volatile void*) {}
#else
extern "C" {
void* __libc_malloc(std::size_t) noexcept;
void* __libc_calloc(std::size_t, std::size_t) noexcept;
void* __libc_realloc(void*, std::size_t) noexcept;
void* __libc_memalign(std::size_t, std::size_t) noexcept;
void* malloc(std::size_t n) noexcept {
    orvint::test::detail::noteAllocation();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    orvint::test::detail::noteAllocation();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) noexcept {
    orvint::test::detail::noteAllocation();
    return __libc_realloc(p, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept {
    orvint::test::detail::noteAllocation();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
    orvint::test::detail::noteAllocation();
    void* p = __libc_memalign(alignment, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#endif
#endif
