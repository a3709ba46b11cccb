// Counts heap allocations made on the calling thread: malloc, calloc, realloc and operator new
// (which allocates through malloc). pixman and Cairo allocate with malloc, so a counter on
// operator new alone would miss them. Other threads (audio, workers) are not counted.
//
//   orvint::test::AllocCounter counter;   // starts counting
//   runTenFrames();
//   EXPECT_EQ(counter.count(), 0);
//   EXPECT_LT(counter.largest(), 1u << 20);   // the biggest single block asked for, in bytes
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
inline thread_local std::size_t largest = 0;
inline void noteAllocation(std::size_t bytes) noexcept {
    if (armed > 0) {
        ++allocations;
        if (bytes > largest) largest = bytes;
    }
}
}  // namespace detail

class AllocCounter {
public:
    // The largest block is measured from here; an enclosing counter gets the larger of both back.
    AllocCounter() noexcept : start(detail::allocations), outerLargest(detail::largest) {
        ++detail::armed;
        detail::largest = 0;
    }
    ~AllocCounter() {
        --detail::armed;
        if (outerLargest > detail::largest) detail::largest = outerLargest;
    }
    AllocCounter(const AllocCounter&) = delete;
    AllocCounter& operator=(const AllocCounter&) = delete;

    // Allocations on this thread since construction.
    // The compiler takes malloc for a builtin that touches no other memory, so without the
    // barrier an optimised build reads the count once and misses allocations made in between.
    long count() const noexcept {
        asm volatile("" ::: "memory");
        return detail::allocations - start;
    }
    // The largest single block asked for on this thread since construction, in bytes; a block
    // freed at once counts too, so a decoder that asks for gigabytes it never fills shows here.
    std::size_t largest() const noexcept {
        asm volatile("" ::: "memory");
        return detail::largest;
    }

private:
    long start;
    std::size_t outerLargest;
};

}  // namespace orvint::test

#ifdef ORVINT_ALLOC_COUNTER_DEFINE
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtime calls this weak hook on every allocation it serves.
extern "C" void __sanitizer_malloc_hook(const volatile void*, std::size_t n) { orvint::test::detail::noteAllocation(n); }
extern "C" void __sanitizer_free_hook(const volatile void*) {}
#else
extern "C" {
void* __libc_malloc(std::size_t) noexcept;
void* __libc_calloc(std::size_t, std::size_t) noexcept;
void* __libc_realloc(void*, std::size_t) noexcept;
void* __libc_memalign(std::size_t, std::size_t) noexcept;
void* malloc(std::size_t n) noexcept {
    orvint::test::detail::noteAllocation(n);
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(n, size, &bytes)) bytes = static_cast<std::size_t>(-1);  // calloc refuses it
    orvint::test::detail::noteAllocation(bytes);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) noexcept {
    orvint::test::detail::noteAllocation(n);
    return __libc_realloc(p, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept {
    orvint::test::detail::noteAllocation(n);
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
    orvint::test::detail::noteAllocation(n);
    void* p = __libc_memalign(alignment, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#endif
#endif
