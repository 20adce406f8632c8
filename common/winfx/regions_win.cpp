#include "regions_win.h"

#include <algorithm>

#include "handles_win.h"

namespace winfx {

HRGN RegionFromRects(const std::vector<RECT>& rects) {
  constexpr size_t kBatch = 800;
  UniqueGdi result(CreateRectRgn(0, 0, 0, 0));
  if (!result) return nullptr;
  for (size_t start = 0; start < rects.size(); start += kBatch) {
    const size_t n = std::min(kBatch, rects.size() - start);
    std::vector<char> data(sizeof(RGNDATAHEADER) + n * sizeof(RECT));
    auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
    rgn->rdh.dwSize = sizeof(RGNDATAHEADER);
    rgn->rdh.iType = RDH_RECTANGLES;
    rgn->rdh.nCount = static_cast<DWORD>(n);
    rgn->rdh.nRgnSize = static_cast<DWORD>(n * sizeof(RECT));
    RECT bound = rects[start];
    auto* out = reinterpret_cast<RECT*>(rgn->Buffer);
    for (size_t i = 0; i < n; ++i) {
      const RECT& r = rects[start + i];
      out[i] = r;
      bound.left = std::min(bound.left, r.left), bound.top = std::min(bound.top, r.top);
      bound.right = std::max(bound.right, r.right), bound.bottom = std::max(bound.bottom, r.bottom);
    }
    rgn->rdh.rcBound = bound;
    UniqueGdi part(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), rgn));
    if (!part) return nullptr;
    CombineRgn(static_cast<HRGN>(result.get()), static_cast<HRGN>(result.get()), static_cast<HRGN>(part.get()), RGN_OR);
  }
  return static_cast<HRGN>(result.release());
}

}  // namespace winfx
