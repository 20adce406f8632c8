// The shared base of the owner-drawn controls: takes over a control window, tracks the
// pointer (hot) and focus, paints through a buffer when the control draws itself whole, and
// fills its background from the parent so that controls sit on a skinned dialog.
#pragma once

#include <windows.h>

#include <string>

#include "handles_win.h"
#include "od_ctrl_win.h"
#include "od_draw_win.h"
#include "wnd_win.h"

namespace od {

class COdToolTip;

class COdCtrlBase : public winfx::Wnd {
 public:
  // Takes over a control: a child made by CreateWindow or by a dialog template.
  bool Take(HWND hwnd);
  // Lets the window go before the object's parts do: messages of its destruction must not
  // reach handlers whose object is half gone.
  ~COdCtrlBase() override;
  bool SubclassDlgItem(HWND dialog, int id) { return Take(GetDlgItem(dialog, id)); }

  bool Hot() const { return hot_ || forcedHot_; }
  // Shows the pointer-over look without a pointer (for galleries and tests).
  void ForceHot(bool on);
  // A tip shown while the pointer rests on the control.
  void SetTip(COdToolTip* tip, const std::string& text);

 protected:
  COdCtrlBase();
  // Called once the window is taken.
  virtual void OnTaken() {}
  // Controls that draw themselves whole: WM_PAINT, WM_PRINTCLIENT and WM_ERASEBKGND.
  void PaintWhole();
  virtual void Paint(HDC, const RECT&) {}
  // The system control draws some state changes at once: these messages are answered by it
  // and then drawn again by us.
  void RepaintAfter(UINT message);
  virtual void OnHotChanged() { Invalidate(); }
  // The pointer moved over the control (or anywhere while it has the capture); true when the
  // control has dealt with it and the system control must not see it.
  virtual bool OnPointerMove(WPARAM, LPARAM) { return false; }
  void Invalidate() {
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
  }

  // The parent's background under the control (what a transparent control shows).
  void PaintParentBackground(HDC dc, const RECT& rc);
  bool Focused() const { return hwnd_ && GetFocus() == hwnd_; }
  bool Enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }
  std::string Text() const;
  // A font from a skin description, rebuilt when the skin is reloaded.
  HFONT SkinFont(const std::string& description);
  static const SkinSet& Skin() { return ODCtrl::Skin(); }

 private:
  void TrackLeave();

  bool hot_ = false, forcedHot_ = false, tracking_ = false;
  COdToolTip* tip_ = nullptr;
  std::string tipText_;
  winfx::UniqueGdi font_;
  std::string fontDescription_;
  unsigned fontGeneration_ = 0;
};

}  // namespace od
