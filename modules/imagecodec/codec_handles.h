// Handles the modules give out are pointers to their own objects; only those still open
// are accepted back, so a stale or foreign handle is refused instead of followed.
#pragma once

#include <mutex>
#include <set>

template <typename T>
class CodecHandleTable {
 public:
  T* Add(T* object) {
    std::lock_guard<std::mutex> hold(lock_);
    live_.insert(object);
    return object;
  }
  // The object, or null for a handle that is not open.
  T* Find(const void* handle) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = live_.find(static_cast<T*>(const_cast<void*>(handle)));
    return it == live_.end() ? nullptr : *it;
  }
  // Takes the object out of the table; the caller deletes it.
  T* Remove(const void* handle) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = live_.find(static_cast<T*>(const_cast<void*>(handle)));
    if (it == live_.end()) return nullptr;
    T* object = *it;
    live_.erase(it);
    return object;
  }

 private:
  std::mutex lock_;
  std::set<T*> live_;
};
