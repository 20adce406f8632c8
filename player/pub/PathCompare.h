// Path comparison as the file system sees GBK names: ASCII letters ignore case,
// double-byte characters (lead byte 0x81-0xFE) compare exactly, so a trail byte
// that looks like a letter is never folded.
#pragma once

bool PathEqualNoCase(const char* a, const char* b);
