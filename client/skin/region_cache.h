// Background shapes, computed once per process per picture and kept until the process ends.
#pragma once

#include <string>
#include <vector>

#include "msgbox_layout.h"  // Rect

namespace skin {

// The cached runs of a picture, or nullptr. Keyed by the whole file name: cutting names to
// a fixed width would let two pictures share one shape.
const std::vector<Rect>* FindCachedShape(const std::string& file);
// Adds a picture's runs at the front; returns the cached copy.
const std::vector<Rect>& CacheShape(const std::string& file, std::vector<Rect> runs);
size_t CachedShapeCount();

}  // namespace skin
