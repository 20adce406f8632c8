// The main frame's size follows the screen height alone.
#pragma once

struct FrameSize {
  int width, height;
};

inline FrameSize ChooseFrameSize(int screenHeight) {
  if (screenHeight <= 1137) return {1024, 768};
  if (screenHeight <= 1507) return {1536, 1138};
  return {2048, 1508};
}
