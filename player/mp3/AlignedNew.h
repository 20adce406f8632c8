// Blocks aligned beyond what the C runtime's malloc promises (8 bytes in the 32-bit Windows
// build), for objects whose vector code uses aligned loads and stores on their members.
#pragma once

#include <cstddef>
#include <new>

// Where the aligned blocks come from: malloc and free unless a test hands out blocks at an
// offset of its choosing.
struct RawAllocator {
  void* (*allocate)(std::size_t bytes);
  void (*release)(void* block);
};
// Returns the allocator it replaces.
RawAllocator SetRawAllocator(RawAllocator allocator);

// size bytes at a multiple of align (a power of two); null when memory runs out.
void* AlignedAllocate(std::size_t size, std::size_t align) noexcept;
void AlignedRelease(void* p) noexcept;

// Class-level operators for a type T that must sit at alignof(T) on the heap.
#define DECLARE_ALIGNED_NEW(T)                                                                      \
  static void* operator new(std::size_t size) {                                                     \
    if (void* p = AlignedAllocate(size, alignof(T))) return p;                                      \
    throw std::bad_alloc();                                                                         \
  }                                                                                                 \
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {                     \
    return AlignedAllocate(size, alignof(T));                                                       \
  }                                                                                                 \
  static void operator delete(void* p) noexcept { AlignedRelease(p); }                              \
  static void operator delete(void* p, const std::nothrow_t&) noexcept { AlignedRelease(p); }
