#include "FileMapObj.h"

bool FileMapObj::InView(const void* p, size_t n) const {
  if (!view_ || !p) return false;
  const uint8_t* q = static_cast<const uint8_t*>(p);
  if (q < view_) return false;
  const size_t offset = static_cast<size_t>(q - view_);
  if (offset >= size_) return false;
  const size_t len = n ? n : 1;
  return len <= size_ - offset;
}
