// A static text that wraps its text itself and shows links: anchors and bare addresses in
// the link colour, underlined, with the hand cursor "HANDCURSOR" over them; a click hands
// an http or https address to the system.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "link_text.h"
#include "wnd_win.h"

namespace skin {

class CQVLinkStatic : public winfx::Wnd {
 public:
  struct LinkRecord {
    RECT rect;
    std::string address;  // at most 256 characters
  };

  bool SubclassDlgItem(HWND dialog, int id);
  void SetLinkColour(COLORREF colour) { linkColour_ = colour; }
  const std::vector<LinkRecord>& Links() const { return links_; }
  int ActiveLink() const { return active_; }

 private:
  void Paint(HDC dc);
  int LinkAt(POINT pt) const;
  void Deactivate();
  void Open(const std::string& address) const;
  static HCURSOR HandCursor();

  COLORREF linkColour_ = RGB(255, 214, 102);
  std::vector<LinkRecord> links_;
  bool recorded_ = false;
  int active_ = -1;
  HCURSOR previousCursor_ = nullptr;
};

}  // namespace skin
