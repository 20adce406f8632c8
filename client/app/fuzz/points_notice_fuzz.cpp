// Message 0xB009's body as the server sends it: decoded, its texts printed and its title
// looked up as the points display does.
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
  std::snprintf(line, sizeof line, "%s %d %s %s", n.name.c_str(), n.points,
                PointsTitle(static_cast<uint32_t>(n.points)), n.text.c_str());
  return 0;
}
