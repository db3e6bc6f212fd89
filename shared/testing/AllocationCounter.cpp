/*
 * Replaces the global operator new and delete with versions over malloc and free that keep a
 * running total of the bytes held. Allocate adds each block's usable size to the live total and
 * raises the peak, and Release takes the same size off again. AllocationPeak reads those two
 * process-wide counters, so a test makes one before the work it measures and asks for bytes()
 * afterwards. Blocks taken straight from malloc are not counted.
 */
#include "shared/testing/AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ORVALIS_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define ORVALIS_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef ORVALIS_COUNT_ALLOCATIONS
#define ORVALIS_COUNT_ALLOCATIONS 1
#endif

namespace orvalis::testing {
namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void Count(void* p) {
    // fetch_add returns the total before the addition, so the size is added once more: 100 bytes
    // held and a block of 24 give 124.
    const std::size_t live = g_live.fetch_add(::malloc_usable_size(p)) + ::malloc_usable_size(p);
    std::size_t peak = g_peak.load();
    // A failed exchange reloads `peak`, so the loop ends once this thread has stored its total or
    // another has stored one at least as high.
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
}

void Uncount(void* p) {
    if (p) g_live.fetch_sub(::malloc_usable_size(p));
}

} // namespace

bool AllocationCountingAvailable() { return ORVALIS_COUNT_ALLOCATIONS != 0; }

std::size_t AllocatedBytes() { return g_live.load(); }

// The peak is shared, so making a second object restarts it for the first one too.
AllocationPeak::AllocationPeak() : base_(g_live.load()) { g_peak.store(base_); }

std::size_t AllocationPeak::bytes() const {
    const std::size_t peak = g_peak.load();
    // The sizes are unsigned: without the test, a peak below the base would wrap to a huge number.
    return peak > base_ ? peak - base_ : 0;
}

} // namespace orvalis::testing

#if ORVALIS_COUNT_ALLOCATIONS

namespace {

void* Allocate(std::size_t size, std::size_t alignment, bool nothrow) {
    // malloc(0) may return null, which would be taken for a failure below.
    if (size == 0) size = 1;
    // The size is rounded up to a multiple of the alignment for aligned_alloc: 100 bytes at 64
    // become 128.
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(size)
                  : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (!p) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    orvalis::testing::Count(p);
    return p;
}

void Release(void* p) {
    // The size is read from the block itself, so this must come before free.
    orvalis::testing::Uncount(p);
    std::free(p);
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

} // namespace

void* operator new(std::size_t size) { return Allocate(size, kPlain, false); }
void* operator new[](std::size_t size) { return Allocate(size, kPlain, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, kPlain, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, kPlain, true); }
void* operator new(std::size_t size, std::align_val_t a) { return Allocate(size, std::size_t(a), false); }
void* operator new[](std::size_t size, std::align_val_t a) { return Allocate(size, std::size_t(a), false); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, std::size_t(a), true);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, std::size_t(a), true);
}
// Both malloc and aligned_alloc blocks go back through free, so the size and alignment arguments
// of the forms below are not needed.
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }

#endif
