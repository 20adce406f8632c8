// The three codec modules loaded by name, decoding pictures made by ImageMagick and
// compared with ImageMagick's own pixels; writing a JPEG that ImageMagick then reads
// (checked by the test that follows this one, outside Wine).
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bitmaps_win.h"
#include "codec_modules_win.h"
#include "gif_image_win.h"
#include "image_loader_win.h"
#include "log_file.h"

CLogFile g_logFile("image_codec_win_test.log");

namespace {

std::vector<uint8_t> ReadAll(const std::string& name) {
  std::ifstream in(std::string(TESTDATA_DIR) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// RGBA of a bitmap, with the alpha taken from a transparency bitmap when there is one.
std::vector<uint8_t> Pixels(HBITMAP bitmap, HBITMAP transparency = nullptr) {
  BITMAP info;
  GetObject(bitmap, sizeof info, &info);
  BITMAPINFO request = winfx::TopDown32(info.bmWidth, info.bmHeight);
  std::vector<uint8_t> bgra(static_cast<size_t>(info.bmWidth) * info.bmHeight * 4), alpha;
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, bitmap, 0, info.bmHeight, bgra.data(), &request, DIB_RGB_COLORS);
  if (transparency) {
    alpha.resize(bgra.size());
    GetDIBits(dc, transparency, 0, info.bmHeight, alpha.data(), &request, DIB_RGB_COLORS);
  }
  DeleteDC(dc);
  std::vector<uint8_t> rgba(bgra.size());
  for (size_t i = 0; i < bgra.size(); i += 4) {
    rgba[i] = bgra[i + 2], rgba[i + 1] = bgra[i + 1], rgba[i + 2] = bgra[i];
    rgba[i + 3] = transparency ? alpha[i] : 0xFF;
  }
  return rgba;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = double(a[i]) - double(b[i]);
    sum += d * d, ++n;
  }
  return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / (sum / n));
}

TEST(CodecModules, EveryExportOfTheTablesIsThere) {
  for (CCodecModule* module : {&GifModule(), &JpgModule(), &PngModule()}) {
    SCOPED_TRACE(module->FileName());
    ASSERT_TRUE(module->Ensure());
  }
  for (int i = 0; i < kGifExportCount; ++i) EXPECT_NE(GifModule().Proc(i), nullptr) << kGifModuleExports[i].name;
}

TEST(CodecModules, PngThroughTheModuleMatchesImageMagick) {
  for (const char* name : {"opaque.png", "alpha.png"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> data = ReadAll(name), expected = ReadAll(std::string(name) + ".rgba");
    HBITMAP bitmap = nullptr, second = nullptr;
    DWORD width = 0, height = 0;
    ASSERT_TRUE(CodecLoadPngFromMem(data.data(), static_cast<DWORD>(data.size()), &bitmap, &second, &width, &height));
    EXPECT_EQ(width, 61u);
    EXPECT_EQ(height, 47u);
    EXPECT_EQ(second != nullptr, name[0] == 'a');  // a second bitmap only for transparency
    EXPECT_TRUE(Pixels(bitmap, second) == expected);
    DeleteObject(bitmap);
    if (second) DeleteObject(second);
  }
}

TEST(CodecModules, JpegThroughTheModuleIsCloseToImageMagick) {
  const std::vector<uint8_t> data = ReadAll("picture.jpg"), expected = ReadAll("picture.jpg.rgba");
  HBITMAP bitmap = nullptr, second = nullptr;
  DWORD width = 0, height = 0;
  ASSERT_TRUE(CodecLoadJpgFromMem(data.data(), static_cast<DWORD>(data.size()), &bitmap, &second, &width, &height));
  EXPECT_EQ(second, nullptr);
  // Two JPEG decoders differ in their inverse transform and chroma upsampling only.
  EXPECT_GE(Psnr(Pixels(bitmap), expected), 40.0);
  DeleteObject(bitmap);
}

TEST(CodecModules, TgaThroughTheModuleMatchesImageMagick) {
  using LoadFn = HANDLE(WINAPI*)(const BYTE*, DWORD);
  using BitmapFn = HBITMAP(WINAPI*)(HANDLE);
  using DataFn = const BYTE*(WINAPI*)(HANDLE);
  using ValueFn = DWORD(WINAPI*)(HANDLE);
  using CloseFn = void(WINAPI*)(HANDLE);
  ASSERT_TRUE(GifModule().Ensure());
  auto load = reinterpret_cast<LoadFn>(reinterpret_cast<void*>(GifModule().Proc(kLoadTgaFromMem)));
  auto bitmapOf = reinterpret_cast<BitmapFn>(reinterpret_cast<void*>(GifModule().Proc(kCreateBitmapFromTGA)));
  auto dataOf = reinterpret_cast<DataFn>(reinterpret_cast<void*>(GifModule().Proc(kGetTgaGetImageData)));
  auto depthOf = reinterpret_cast<ValueFn>(reinterpret_cast<void*>(GifModule().Proc(kGetTgaPixelDepth)));
  auto widthOf = reinterpret_cast<ValueFn>(reinterpret_cast<void*>(GifModule().Proc(kGetTgaWidth)));
  auto close = reinterpret_cast<CloseFn>(reinterpret_cast<void*>(GifModule().Proc(kCloseTGAHandle)));
  for (const char* name : {"picture.tga", "picture_rle.tga"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> data = ReadAll(name), expected = ReadAll(std::string(name) + ".rgba");
    HANDLE tga = load(data.data(), static_cast<DWORD>(data.size()));
    ASSERT_NE(tga, nullptr);
    EXPECT_EQ(widthOf(tga), 61u);
    EXPECT_EQ(depthOf(tga), 24u);
    EXPECT_TRUE(std::vector<uint8_t>(dataOf(tga), dataOf(tga) + expected.size()) == expected);
    HBITMAP bitmap = bitmapOf(tga);
    EXPECT_TRUE(Pixels(bitmap) == expected);
    DeleteObject(bitmap);
    close(tga);
    close(tga);  // a closed handle is refused, not followed
    EXPECT_EQ(widthOf(tga), 0u);
  }
}

TEST(CodecModules, GifFramesComeOneByOneAsImageMagickCoalescesThem) {
  const std::vector<uint8_t> data = ReadAll("anim.gif");
  CQVGifImage gif;
  ASSERT_EQ(gif.LoadFromMem(data.data(), static_cast<DWORD>(data.size())), CQVGifImage::kLoaded);
  DWORD width = 0, height = 0, frames = 0;
  EXPECT_EQ(gif.GetImageSize(&width, &height, &frames), 1u);
  EXPECT_EQ(frames, 3u);
  for (int round = 0; round < 2; ++round) {  // flag 1: the frames come round again
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      DWORD out[10] = {};
      ASSERT_TRUE(gif.GetNextImage(out));
      HBITMAP bitmap = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(out[0]));
      HBITMAP second = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(out[1]));
      EXPECT_EQ(out[2], 40u);
      EXPECT_EQ(out[3], 30u);
      EXPECT_EQ(out[5], static_cast<DWORD>(i));
      EXPECT_TRUE(Pixels(bitmap, second) == ReadAll("anim.gif." + std::to_string(i) + ".rgba"));
      DeleteObject(bitmap);
      if (second) DeleteObject(second);
    }
  }
  gif.Close();
  DWORD out[10] = {};
  EXPECT_EQ(gif.GetNextImage(out), FALSE);
  EXPECT_EQ(gif.GetImageSize(&width, &height, &frames), 0u);
}

TEST(ImageLoader, EveryKindDecodesAndTransparencyBecomesMagenta) {
  struct Case {
    const char* file;
    const char* reference;
    double minPsnr;  // 0: exact
  } cases[] = {{"opaque.png", "opaque.png.rgba", 0},        {"picture24.bmp", "picture24.bmp.rgba", 0},
               {"picture8.bmp", "picture8.bmp.rgba", 0},    {"anim.gif", "anim.gif.0.rgba", 0},
               {"picture.jpg", "picture.jpg.rgba", 40.0},   {"alpha.png", "alpha.png.rgba", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> data = ReadAll(c.file);
    std::vector<uint8_t> expected = ReadAll(c.reference);
    HBITMAP bitmap = LoadImageFromMemory(data.data(), data.size());
    ASSERT_NE(bitmap, nullptr);
    for (size_t i = 0; i < expected.size(); i += 4) {
      if (expected[i + 3] < 128) expected[i] = 0xFF, expected[i + 1] = 0, expected[i + 2] = 0xFF;
      expected[i + 3] = 0xFF;
    }
    const std::vector<uint8_t> got = Pixels(bitmap);
    if (c.minPsnr == 0) {
      EXPECT_TRUE(got == expected);
    } else {
      EXPECT_GE(Psnr(got, expected), c.minPsnr);
    }
    DeleteObject(bitmap);
  }
}

TEST(ImageLoader, CorruptPicturesGiveNoBitmap) {
  for (const char* name : {"opaque.png", "picture.jpg", "anim.gif", "picture24.bmp"}) {
    const std::vector<uint8_t> data = ReadAll(name);
    for (size_t n : {size_t(6), size_t(20), data.size() / 2, data.size() - 12}) {
      SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(n));
      std::vector<uint8_t> cut(data.begin(), data.begin() + n);
      HBITMAP bitmap = LoadImageFromMemory(cut.data(), cut.size());
      if (name[0] != 'a') {  // a cut GIF may still hold a whole first frame
        EXPECT_EQ(bitmap, nullptr);
      }
      if (bitmap) DeleteObject(bitmap);
    }
  }
}

template <typename Fn>
Fn Export(CCodecModule& module, size_t index) {
  EXPECT_TRUE(module.Ensure());
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(module.Proc(index)));
}

std::vector<uint8_t> BlockBytes(CCodecModule& module, HGLOBAL block, size_t size) {
  auto lock = Export<void*(WINAPI*)(HGLOBAL)>(module, kGetPointerFromHandleLock);
  auto unlock = Export<BOOL(WINAPI*)(HGLOBAL)>(module, kUnLockDataHandle);
  const uint8_t* p = static_cast<const uint8_t*>(lock(block));
  std::vector<uint8_t> bytes(p, p + size);
  unlock(block);
  return bytes;
}

// The exports the client never calls: each does what its name says.
TEST(CodecModules, JpegExportsBeyondTheClientsCalls) {
  CCodecModule& jpg = JpgModule();
  const std::vector<uint8_t> data = ReadAll("picture.jpg");
  const std::string path = std::string(TESTDATA_DIR) + "/picture.jpg";
  DWORD width = 0, height = 0;
  HGLOBAL pixels = Export<HGLOBAL(WINAPI*)(const BYTE*, DWORD, DWORD*, DWORD*)>(jpg, kLoadJpgImageDataFromMem)(
      data.data(), static_cast<DWORD>(data.size()), &width, &height);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 61u);
  EXPECT_EQ(height, 47u);
  EXPECT_EQ(GlobalSize(pixels), static_cast<SIZE_T>(((61 * 3 + 3) & ~3) * 47));
  EXPECT_TRUE(Export<BOOL(WINAPI*)(HGLOBAL)>(jpg, kFreeDataHandle)(pixels));
  HGLOBAL fromFile = Export<HGLOBAL(WINAPI*)(const char*, DWORD*, DWORD*)>(jpg, kLoadJpgFileImageData)(
      path.c_str(), &width, &height);
  ASSERT_NE(fromFile, nullptr);
  Export<BOOL(WINAPI*)(HGLOBAL)>(jpg, kFreeDataHandle)(fromFile);

  HBITMAP bitmap = nullptr, second = nullptr;
  ASSERT_TRUE(Export<BOOL(WINAPI*)(const char*, HBITMAP*, HBITMAP*, DWORD*, DWORD*)>(jpg, kLoadJpgFile)(
      path.c_str(), &bitmap, &second, &width, &height));
  DeleteFileA("bitmap_to_jpeg.jpg");
  EXPECT_TRUE(Export<BOOL(WINAPI*)(HBITMAP, const char*, int)>(jpg, kWriteBitmapToJpeg)(bitmap, "bitmap_to_jpeg.jpg", 95));
  HBITMAP again = nullptr;
  ASSERT_TRUE(Export<BOOL(WINAPI*)(const char*, HBITMAP*, HBITMAP*, DWORD*, DWORD*)>(jpg, kLoadJpgFile)(
      "bitmap_to_jpeg.jpg", &again, nullptr, nullptr, nullptr));
  EXPECT_GE(Psnr(Pixels(again), Pixels(bitmap)), 30.0);
  DeleteObject(again);
  DeleteObject(bitmap);
}

TEST(CodecModules, PngExportsRoundTrip) {
  CCodecModule& png = PngModule();
  const std::vector<uint8_t> rgba = ReadAll("alpha.png.rgba");
  DWORD size = 0;
  HGLOBAL block = Export<HGLOBAL(WINAPI*)(const BYTE*, DWORD, DWORD, DWORD, DWORD*)>(png, kWriteImageDataToPNGMem)(
      rgba.data(), 61, 47, 32, &size);
  ASSERT_NE(block, nullptr);
  const std::vector<uint8_t> encoded = BlockBytes(JpgModule(), block, size);
  GlobalFree(block);
  HBITMAP bitmap = nullptr, second = nullptr;
  ASSERT_TRUE(CodecLoadPngFromMem(encoded.data(), size, &bitmap, &second, nullptr, nullptr));
  EXPECT_TRUE(Pixels(bitmap, second) == rgba);
  block = Export<HGLOBAL(WINAPI*)(HBITMAP, DWORD*)>(png, kWriteBmpToPNGMem)(bitmap, &size);
  ASSERT_NE(block, nullptr);
  const std::vector<uint8_t> opaque = BlockBytes(JpgModule(), block, size);
  GlobalFree(block);
  HBITMAP back = nullptr;
  ASSERT_TRUE(CodecLoadPngFromMem(opaque.data(), size, &back, nullptr, nullptr, nullptr));
  EXPECT_TRUE(Pixels(back) == Pixels(bitmap));
  DeleteFileA("bitmap_to_png.png");
  EXPECT_TRUE(Export<BOOL(WINAPI*)(HBITMAP, const char*)>(png, kWriteBmpToPNGFile)(bitmap, "bitmap_to_png.png"));
  HBITMAP fromFile = nullptr;
  EXPECT_TRUE(Export<BOOL(WINAPI*)(const char*, HBITMAP*, HBITMAP*, DWORD*, DWORD*)>(png, kLoadPNGFile)(
      "bitmap_to_png.png", &fromFile, nullptr, nullptr, nullptr));
  EXPECT_TRUE(Pixels(fromFile) == Pixels(bitmap));
  for (HBITMAP b : {bitmap, second, back, fromFile}) DeleteObject(b);
}

TEST(CodecModules, GifExportsBeyondTheClientsCalls) {
  CCodecModule& gif = GifModule();
  const std::string path = std::string(TESTDATA_DIR) + "/anim.gif";
  HANDLE handle = Export<HANDLE(WINAPI*)(const char*)>(gif, kLoadGifFile)(path.c_str());
  ASSERT_NE(handle, nullptr);
  auto raw = Export<DWORD(WINAPI*)(HANDLE, BYTE*, DWORD)>(gif, kGetNextRawFrameData);
  const DWORD needed = raw(handle, nullptr, 0);
  ASSERT_EQ(needed, 40u * 30 * 4);
  std::vector<uint8_t> frame(needed);
  EXPECT_EQ(raw(handle, frame.data(), needed - 1), 0u);  // too small: refused
  EXPECT_EQ(raw(handle, frame.data(), needed), needed);
  EXPECT_TRUE(frame == ReadAll("anim.gif.0.rgba"));
  HBITMAP current = Export<HBITMAP(WINAPI*)(HANDLE)>(gif, kCreateCurrentBmp)(handle);
  ASSERT_NE(current, nullptr);
  std::vector<uint8_t> opaque = frame;
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 0xFF;
  EXPECT_TRUE(Pixels(current) == opaque);
  DeleteObject(current);
  EXPECT_EQ(raw(handle, frame.data(), needed), needed);
  EXPECT_TRUE(frame == ReadAll("anim.gif.1.rgba"));
  EXPECT_TRUE(Export<BOOL(WINAPI*)(HANDLE)>(gif, kReset)(handle));
  EXPECT_EQ(raw(handle, frame.data(), needed), needed);
  EXPECT_TRUE(frame == ReadAll("anim.gif.0.rgba"));
  const DWORD entries = Export<DWORD(WINAPI*)(HANDLE)>(gif, kGetGlobalColorIndexTotal)(handle);
  EXPECT_GE(entries, 2u);
  std::vector<uint8_t> colours(entries * 3);
  EXPECT_EQ(Export<DWORD(WINAPI*)(HANDLE, BYTE*, DWORD)>(gif, kGetGlobalColorIndexData)(
                handle, colours.data(), static_cast<DWORD>(colours.size())),
            entries * 3);
  CodecCloseGifHandle(handle);
  EXPECT_EQ(raw(handle, nullptr, 0), 0u);  // closed
}

TEST(JpegWriter, WriteDibToJpegWritesTheSnapshotFile) {
  // A packed 24-bit DIB of the opaque test picture, bottom-up as a screen capture gives it.
  const std::vector<uint8_t> rgba = ReadAll("opaque.png.rgba");
  const int width = 61, height = 47, stride = (width * 3 + 3) & ~3;
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + stride * height);
  auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  uint8_t* bits = reinterpret_cast<uint8_t*>(header + 1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* s = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      uint8_t* d = bits + stride * (height - 1 - y) + x * 3;
      d[0] = s[2], d[1] = s[1], d[2] = s[0];
    }
  }
  GlobalUnlock(dib);
  DeleteFileA("written_by_module.jpg");
  EXPECT_TRUE(CodecWriteDibToJpeg(dib, "written_by_module.jpg", 95));
  GlobalFree(dib);
  EXPECT_NE(GetFileAttributesA("written_by_module.jpg"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
