#include "AlignedNew.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<void* (*)(std::size_t)> g_allocate{&std::malloc};
std::atomic<void (*)(void*)> g_release{&std::free};

}  // namespace

RawAllocator SetRawAllocator(RawAllocator allocator) {
  RawAllocator old{g_allocate.exchange(allocator.allocate), g_release.exchange(allocator.release)};
  return old;
}

// The raw block is larger by align plus one pointer; the raw address is kept just before the
// aligned one. The releaser is kept too, so a block outlives a change of allocator.
void* AlignedAllocate(std::size_t size, std::size_t align) noexcept {
  if (align < alignof(void*)) align = alignof(void*);
  const std::size_t extra = align + 2 * sizeof(void*);
  if (size > SIZE_MAX - extra) return nullptr;
  void (*release)(void*) = g_release.load();
  void* raw = g_allocate.load()(size + extra);
  if (!raw) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + 2 * sizeof(void*);
  const std::uintptr_t aligned = (start + align - 1) & ~static_cast<std::uintptr_t>(align - 1);
  void** slots = reinterpret_cast<void**>(aligned) - 2;
  slots[0] = raw;
  std::memcpy(&slots[1], &release, sizeof release);
  return reinterpret_cast<void*>(aligned);
}

void AlignedRelease(void* p) noexcept {
  if (!p) return;
  void** slots = static_cast<void**>(p) - 2;
  void (*release)(void*);
  std::memcpy(&release, &slots[1], sizeof release);
  release(slots[0]);
}
