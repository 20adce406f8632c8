// Recolouring what a system control drew: its text is a blend of a background ("paper") and
// a text colour ("ink") where the font is smoothed, so a pixel is moved to the same blend of
// the skin's colours (or of a picture under the text) instead of being matched exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace od {

// Colours as 0x00RRGGBB, the form of 32-bit picture pixels.
struct BlendRemap {
  uint32_t paper, ink;        // what the control drew
  uint32_t newPaper, newInk;  // what is shown instead
  const uint32_t* newPapers = nullptr;  // a picture under the text instead of newPaper, one per pixel
};

// Two colours for a control to draw its text and background in, chosen so that no blend of
// them comes near a blend of `a` and `b` (the system's selection colours): after the drawing
// each pixel then tells unambiguously which of the two it belongs to.
struct MarkerPair {
  uint32_t paper, ink;
};
MarkerPair ChooseMarkers(uint32_t a, uint32_t b);

// Every pixel within `tolerance` (per channel) of a blend of a remap's paper and ink becomes
// the same blend of its new paper and ink; the nearest remap wins; other pixels stay.
void RemapBlends(uint32_t* pixels, size_t count, const std::vector<BlendRemap>& remaps, int tolerance = 24);

}  // namespace od
