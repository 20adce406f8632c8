#include "picture_file_win.h"

#include <ole2.h>
#include <olectl.h>

#include <cstring>
#include <vector>

#include "handles_win.h"

namespace {

bool ReadWhole(const std::string& path, std::vector<char>* data) {
  winfx::UniqueHandle file(
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  const DWORD size = GetFileSize(file.get(), nullptr);
  if (size == INVALID_FILE_SIZE || size == 0 || size > (64u << 20)) return false;
  data->resize(size);
  DWORD read = 0;
  return ReadFile(file.get(), data->data(), size, &read, nullptr) && read == size;
}

// A stream over a movable memory block that holds the file's bytes.
IStream* StreamOf(const std::vector<char>& data) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, data.size());
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  memcpy(p, data.data(), data.size());
  GlobalUnlock(block);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
    GlobalFree(block);
    return nullptr;
  }
  return stream;
}

}  // namespace

HBITMAP LoadPictureFile(const std::string& path, bool plainBmp) {
  if (plainBmp)
    return static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  std::vector<char> data;
  if (!ReadWhole(path, &data)) return nullptr;
  IStream* stream = StreamOf(data);
  if (!stream) return nullptr;
  IPicture* picture = nullptr;
  HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(data.size()), FALSE, IID_IPicture,
                              reinterpret_cast<void**>(&picture));
  stream->Release();
  if (FAILED(hr) || !picture) return nullptr;
  HBITMAP copy = nullptr;
  short type = PICTYPE_NONE;
  OLE_HANDLE handle = 0;
  if (SUCCEEDED(picture->get_Type(&type)) && type == PICTYPE_BITMAP && SUCCEEDED(picture->get_Handle(&handle)))
    copy = static_cast<HBITMAP>(CopyImage(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)), IMAGE_BITMAP, 0,
                                          0, 0));  // a device-dependent copy the caller owns
  picture->Release();
  return copy;
}
