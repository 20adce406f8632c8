// The page an older advertisement control shows in place of the logo picture.
#pragma once

#include <string>

// The picture's path with its extension replaced by ".htm" ("...\Logo\Logo.bmp" gives
// "...\Logo\Logo.htm"); "" when the file name has no "." or the path is longer than 259
// characters (a cut path would name another file).
std::string AdPageName(const std::string& picturePath);
