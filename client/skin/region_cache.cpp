#include "region_cache.h"

#include <list>
#include <utility>

namespace skin {

namespace {
// A list keeps the cached runs where they are while entries are added.
std::list<std::pair<std::string, std::vector<Rect>>>& Cache() {
  static std::list<std::pair<std::string, std::vector<Rect>>> cache;
  return cache;
}
}  // namespace

const std::vector<Rect>* FindCachedShape(const std::string& file) {
  for (const auto& entry : Cache())
    if (entry.first == file) return &entry.second;
  return nullptr;
}

const std::vector<Rect>& CacheShape(const std::string& file, std::vector<Rect> runs) {
  Cache().emplace_front(file, std::move(runs));
  return Cache().front().second;
}

size_t CachedShapeCount() { return Cache().size(); }

}  // namespace skin
