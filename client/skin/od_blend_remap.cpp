#include "od_blend_remap.h"

#include <algorithm>
#include <cstdlib>

namespace od {

namespace {

int Channel(uint32_t c, int i) { return static_cast<int>((c >> (16 - 8 * i)) & 0xFF); }

uint32_t Mix(uint32_t paper, uint32_t ink, double t) {
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const double v = Channel(paper, i) + (Channel(ink, i) - Channel(paper, i)) * t;
    out |= static_cast<uint32_t>(std::min(255, std::max(0, static_cast<int>(v + 0.5)))) << (16 - 8 * i);
  }
  return out;
}

// How far along paper -> ink the pixel lies (0..1), and its largest channel distance from
// that blend.
void Fit(uint32_t pixel, uint32_t paper, uint32_t ink, double* t, int* off) {
  long dot = 0, len = 0;
  for (int i = 0; i < 3; ++i) {
    const int d = Channel(ink, i) - Channel(paper, i);
    dot += static_cast<long>(Channel(pixel, i) - Channel(paper, i)) * d;
    len += static_cast<long>(d) * d;
  }
  *t = len > 0 ? std::min(1.0, std::max(0.0, static_cast<double>(dot) / len)) : 0.0;
  const uint32_t blend = Mix(paper, ink, *t);
  *off = 0;
  for (int i = 0; i < 3; ++i) *off = std::max(*off, std::abs(Channel(pixel, i) - Channel(blend, i)));
}

}  // namespace

MarkerPair ChooseMarkers(uint32_t a, uint32_t b) {
  // Neighbouring pure colours: their blends stay on one face of the colour cube, away from the
  // greys that any dark-to-light pair passes through.
  static const MarkerPair kCandidates[] = {{0xFF00FF, 0xFF0000}, {0xFFFF00, 0x00FF00}, {0x00FFFF, 0x0000FF},
                                           {0xFF0000, 0xFFFF00}, {0x00FF00, 0x00FFFF}, {0x0000FF, 0xFF00FF}};
  // The candidate whose blends stay farthest from every blend of a and b.
  MarkerPair best = kCandidates[0];
  int bestGap = -1;
  for (const MarkerPair& c : kCandidates) {
    int gap = 1 << 30;
    for (int i = 0; i <= 32; ++i) {
      double t;
      int off;
      Fit(Mix(c.paper, c.ink, i / 32.0), a & 0xFFFFFF, b & 0xFFFFFF, &t, &off);
      gap = std::min(gap, off);
      Fit(Mix(a & 0xFFFFFF, b & 0xFFFFFF, i / 32.0), c.paper, c.ink, &t, &off);
      gap = std::min(gap, off);
    }
    if (gap > bestGap) {
      best = c;
      bestGap = gap;
    }
  }
  return best;
}

void RemapBlends(uint32_t* pixels, size_t count, const std::vector<BlendRemap>& remaps, int tolerance) {
  for (size_t p = 0; p < count; ++p) {
    const uint32_t pixel = pixels[p] & 0xFFFFFF;
    const BlendRemap* best = nullptr;
    double bestT = 0;
    int bestOff = tolerance + 1;
    for (const BlendRemap& r : remaps) {
      double t;
      int off;
      Fit(pixel, r.paper & 0xFFFFFF, r.ink & 0xFFFFFF, &t, &off);
      if (off < bestOff) {
        best = &r;
        bestT = t;
        bestOff = off;
      }
    }
    if (!best) continue;
    const uint32_t paper = best->newPapers ? best->newPapers[p] & 0xFFFFFF : best->newPaper & 0xFFFFFF;
    pixels[p] = Mix(paper, best->newInk & 0xFFFFFF, bestT);
  }
}

}  // namespace od
