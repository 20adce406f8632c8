// A picture button: an owner-drawn button whose bitmap holds N frames side by side,
// picked by state (normal, hover, pressed, disabled) and an animation counter, drawn
// with magenta transparent; the window takes the shape of one frame.
#pragma once

#include <windows.h>

#include <string>

#include "wnd_win.h"

class CImageButton : public winfx::Wnd {
 public:
  enum State { kNormal, kHover, kPressed, kDisabled };

  CImageButton();

  // A visible owner-drawn button child of parent.
  bool Create(HWND parent, int id, const RECT& rect);
  // The bitmap stays its owner's. regionFrame: the frame whose shape the window takes.
  void SetImage(HBITMAP bitmap, int frames, int regionFrame, UINT timerMs, const char* caption = nullptr,
                HFONT font = nullptr, COLORREF colour = 0);
  bool DrawItem(const DRAWITEMSTRUCT& item) override;

  bool Hovering() const { return hover_; }
  // The frame drawn for a state now: the state's first frame plus the animation counter.
  int FrameFor(State state) const;

 private:
  LRESULT OnMouseMove(WPARAM wp, LPARAM lp);
  void EndHover();
  void Redraw() { InvalidateRect(hwnd_, nullptr, FALSE); }
  void ApplyShape();
  int FrameWidth() const;

  HBITMAP bitmap_ = nullptr;
  int frames_ = 1, regionFrame_ = 0;
  int firstFrame_[4] = {0, 0, 0, 0}, frameCount_[4] = {1, 1, 1, 1};
  int counter_ = 0;
  State lastState_ = kNormal;
  bool hover_ = false;
  std::string caption_;
  HFONT font_ = nullptr;
  COLORREF colour_ = 0;
  int shapeWidth_ = 0, shapeHeight_ = 0;  // the size the shape was made for
  static constexpr UINT_PTR kTimerId = 1;
};
