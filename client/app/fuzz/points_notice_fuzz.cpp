// Message 0xB009's body as the server sends it: decoded and its texts printed as the points
// display logs them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "points_notice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> body(data, data + size);  // exactly the body: reads past it are seen
  PointsNotice n;
  if (!DecodePointsNotice(body.data(), body.size(), &n)) return 0;
  char line[512];
  std::snprintf(line, sizeof line, "%s %d %s", n.name.c_str(), n.points, n.text.c_str());
  return 0;
}
