// A read-only memory mapping of a whole file; every access to file data is
// checked with InView so that a damaged file can never make a reader step outside it.
#pragma once

#include <cstddef>
#include <cstdint>

class FileMapObj {
 public:
  FileMapObj() = default;
  virtual ~FileMapObj() { Close(); }
  FileMapObj(const FileMapObj&) = delete;
  FileMapObj& operator=(const FileMapObj&) = delete;

  // Maps all of path (logged on failure); closes what was open before.
  bool Open(const char* path);
  void Close();

  // True when [p, p + max(n, 1)) lies inside the view.
  bool InView(const void* p, size_t n) const;

  const uint8_t* View() const { return view_; }
  uint32_t Size() const { return size_; }

 protected:
  const uint8_t* view_ = nullptr;
  uint32_t size_ = 0;

 private:
  // Platform handles: file and mapping (Windows) or descriptor (POSIX).
  intptr_t file_ = -1;
  intptr_t mapping_ = -1;
};
