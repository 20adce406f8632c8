#include "skin_shape.h"

#include <algorithm>

namespace skin {

uint16_t To565(uint32_t rgb) {
  return static_cast<uint16_t>((((rgb >> 19) & 0x1F) << 11) | (((rgb >> 10) & 0x3F) << 5) | ((rgb >> 3) & 0x1F));
}

std::vector<Rect> OpaqueRuns(const std::vector<uint16_t>& pixels, int width, int height, int keyX, int keyY) {
  std::vector<Rect> runs;
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return runs;
  const int kx = std::clamp(keyX < 0 ? width - 1 : keyX, 0, width - 1);
  const int ky = std::clamp(keyY < 0 ? height - 1 : keyY, 0, height - 1);
  const uint16_t key = pixels[static_cast<size_t>(ky) * width + kx];
  for (int y = 0; y < height; ++y) {
    const uint16_t* row = &pixels[static_cast<size_t>(y) * width];
    for (int x = 0; x < width;) {
      while (x < width && row[x] == key) ++x;
      const int start = x;
      while (x < width && row[x] != key) ++x;
      if (x > start) runs.push_back({start, y, x, y + 1});
    }
  }
  return runs;
}

namespace {
// The runs inside `cell`, moved so the cell's corner lands at (dx, dy).
void AddCell(const std::vector<Rect>& runs, const Rect& cell, int dx, int dy, std::vector<Rect>* out) {
  for (const Rect& r : runs) {
    if (r.top < cell.top || r.top >= cell.bottom) continue;
    const int left = std::max(r.left, cell.left), right = std::min(r.right, cell.right);
    if (left >= right) continue;
    out->push_back({left - cell.left + dx, r.top - cell.top + dy, right - cell.left + dx, r.bottom - cell.top + dy});
  }
}
}  // namespace

std::vector<Rect> DialogShape(const std::vector<Rect>& runs, int cw, int ch, int w, int h) {
  std::vector<Rect> out;
  AddCell(runs, {0, 0, cw, ch}, 0, 0, &out);
  AddCell(runs, {2 * cw, 0, 3 * cw, ch}, w - cw + 1, 0, &out);
  AddCell(runs, {0, 2 * ch, cw, 3 * ch}, 0, h - ch, &out);
  AddCell(runs, {2 * cw, 2 * ch, 3 * cw, 3 * ch}, w - cw + 1, h - ch, &out);
  if (w - 16 > 8) out.push_back({8, 0, w - 16, h});
  if (h - 16 > 8) out.push_back({0, 8, w, h - 16});
  return out;
}

std::vector<Rect> MaskFromFifthFrame(const std::vector<Rect>& runs, int frameWidth, int frameHeight) {
  std::vector<Rect> out;
  AddCell(runs, {4 * frameWidth, 0, 5 * frameWidth, frameHeight}, 0, 0, &out);
  return out;
}

namespace {
bool In(int x, int y, int l, int t, int r, int b) { return x >= l && x < r && y >= t && y < b; }
}  // namespace

int SkinHitTest(const HitFrame& f, int x, int y, int stripCode) {
  const int W = f.width, H = f.height, B = f.border;
  if (f.resizable && !f.maximised) {
    if (In(x, y, 0, 0, B, 20) || In(x, y, 0, 0, 20, B)) return kHitTopLeft;
    if (In(x, y, 0, H - 20, B, H) || In(x, y, 0, H - B, 20, H)) return kHitBottomLeft;
    if (In(x, y, W - B, 0, W, 20) || In(x, y, W - 20, 0, W, B)) return kHitTopRight;
    if (In(x, y, W - B, H - 20, W, H) || In(x, y, W - 20, H - B, W, H)) return kHitBottomRight;
    if (In(x, y, 0, 0, B, H)) return kHitLeft;
    if (In(x, y, W - B, 0, W, H)) return kHitRight;
    if (In(x, y, 0, 0, W, 4)) return kHitTop;
    if (In(x, y, 0, H - B, W, H)) return kHitBottom;
    if (In(x, y, B, B, B + 16, B + 16)) return kHitSysMenu;
  }
  if (stripCode != kStripMiss) return stripCode;
  if (In(x, y, 0, 0, W, f.caption)) return kHitCaption;
  return kHitDefault;
}

}  // namespace skin
