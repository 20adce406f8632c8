// The title-button strip of a skinned dialog (close, maximise/restore): four-frame pictures,
// states driven by the mouse, a command posted on release.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "skin_image_win.h"

namespace skin {

class TitleButtonStrip {
 public:
  static constexpr size_t kMaxButtons = 15;
  enum State { kNormal = 0, kHover = 1, kPressed = 2, kFourth = 3 };

  // False when the picture cannot be loaded or the strip is full.
  bool Add(const std::string& imagePath, UINT command, int hitCode);
  // The maximise button's restore picture, shown while the window is maximised.
  void SetAlternative(UINT command, const std::string& imagePath);
  void ShowAlternative(bool on) { alternative_ = on; }

  // Puts the strip's top-right corner `right` pixels in from the window's right edge.
  void Place(int windowWidth, int right, int top);
  int Width() const;

  // (x, y) in window coordinates: the button's hit-test code, or kStripMiss.
  int HitTest(int x, int y) const;
  // Mouse input; each returns true when a button changed state (repaint).
  bool Press(int x, int y);
  bool Move(int x, int y, bool held);
  // The command of the button released over, or 0.
  UINT Release(int x, int y);
  bool Reset();
  bool Pressing() const { return pressed_ >= 0; }

  void Draw(HDC dc) const;
  RECT ButtonRect(size_t i) const { return buttons_[i]->rect; }
  State ButtonState(size_t i) const { return buttons_[i]->state; }
  size_t Count() const { return buttons_.size(); }
  UINT Command(size_t i) const { return buttons_[i]->command; }

 private:
  struct Button {
    CQVBitmap image, alternative;
    UINT command = 0;
    int hitCode = 0;
    State state = kNormal;
    RECT rect = {};
  };
  int IndexAt(int x, int y) const;

  std::vector<std::unique_ptr<Button>> buttons_;
  bool alternative_ = false;
  int pressed_ = -1;
};

}  // namespace skin
