#include "tests/support/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

// ThreadSanitizer brings an operator new of its own, which cannot be replaced.
#if defined(__SANITIZE_THREAD__)
#define TALLYX_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TALLYX_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef TALLYX_COUNTS_ALLOCATIONS
#define TALLYX_COUNTS_ALLOCATIONS 1
#endif

#if TALLYX_COUNTS_ALLOCATIONS
namespace {

std::atomic<std::size_t> allocations{0};

void* allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

// The replaceable forms that allocate; the aligned ones and those taking nothrow_t fall back
// on these or are not used by the code under test.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace tallyx {

bool allocationsCounted() { return true; }
std::size_t allocationsSoFar() { return allocations.load(std::memory_order_relaxed); }

}  // namespace tallyx
#else
namespace tallyx {

bool allocationsCounted() { return false; }
std::size_t allocationsSoFar() { return 0; }

}  // namespace tallyx
#endif
