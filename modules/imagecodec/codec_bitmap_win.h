// Pixels to and from GDI bitmaps and global memory, shared by the three codec modules.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image_codec.h"

// An export of a codec module. Callers guarantee only a 4-byte aligned stack; the decoders'
// SSE2 code needs 16, so every entry point realigns it.
#define CODEC_EXPORT __declspec(dllexport) __attribute__((force_align_arg_pointer))

// A 32-bit top-down DIB section holding the image's colours (alpha byte kept).
HBITMAP CodecBitmapFromImage(const CodecImage& image);
// The image's transparency as a second bitmap: grey level = alpha. Null when opaque.
HBITMAP CodecMaskFromImage(const CodecImage& image);
// Fills the four outputs the way every loading export hands them over (outputs may be null;
// bitmaps not taken are deleted). False when the bitmap cannot be made.
bool CodecHandOver(const CodecImage& image, HBITMAP* bitmap, HBITMAP* mask, DWORD* width, DWORD* height);

// The pixels of any bitmap (opaque RGBA).
bool CodecImageFromBitmap(HBITMAP bitmap, CodecImage* image);
// A packed DIB in global memory, through our bitmap reader, bounded by the block's size.
bool CodecImageFromGlobalDib(HGLOBAL dib, CodecImage* image);

// Bytes into a new movable global block (null on failure).
HGLOBAL CodecGlobalFromBytes(const void* data, size_t size);
bool CodecReadFile(const char* path, std::vector<uint8_t>* bytes);
bool CodecWriteFile(const char* path, const std::string& bytes);
