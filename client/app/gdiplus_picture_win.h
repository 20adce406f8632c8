// A picture file (PNG, BMP, ...) read through GDI+ (started by the application) into a
// device-independent bitmap the caller owns; null when it cannot be read.
#pragma once

#include <windows.h>

#include <string>

HBITMAP LoadGdiplusPicture(const std::string& path);
