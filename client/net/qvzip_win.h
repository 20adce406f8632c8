#pragma once
#include "decompress.h"
// `uncompress` of "QVZip.dll", loaded by name on first need; the module is kept only when both
// `compress` and `uncompress` are there, otherwise null and the next call tries again.
UncompressFn QvZipUncompress();
