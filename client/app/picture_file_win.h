// Skin pictures read from files: the whole file decoded by the system's picture loader
// (BMP, JPEG, GIF, ...) and returned as a device-dependent bitmap.
#pragma once

#include <windows.h>

#include <string>

// Null when the file cannot be read or decoded. plainBmp: the Windows 95/98 path, which
// reads BMP files only.
HBITMAP LoadPictureFile(const std::string& path, bool plainBmp);
