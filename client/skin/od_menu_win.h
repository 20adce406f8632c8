// Skinned pop-up menus, from section "ODMenu": owner-drawn items with a picture column, the
// pointer's item highlighted with an edge, engraved separators, and the skin's eight edge
// pictures over the frame of the menu's window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "handles_win.h"

namespace od {

class COdMenu {
 public:
  COdMenu() = default;
  ~COdMenu();
  COdMenu(const COdMenu&) = delete;
  COdMenu& operator=(const COdMenu&) = delete;

  void Clear();
  void Add(int id, const std::string& text, bool enabled = true);
  void AddSeparator();
  // Shows the menu at a screen point for `owner` (which passes WM_MEASUREITEM and WM_DRAWITEM
  // of menus here) and returns the chosen command, 0 for none.
  int Track(HWND owner, POINT at);
  HMENU Handle() const { return menu_; }

  bool Measure(HWND owner, MEASUREITEMSTRUCT* item) const;
  bool Draw(const DRAWITEMSTRUCT& item) const;

  // One item as the menu draws it (also for pictures of a menu outside one).
  static void DrawItem(HDC dc, const RECT& rc, const std::string& text, bool selected, bool disabled, bool separator);
  // The skin's edge pictures around a menu's rectangle (nothing when it has none).
  static void DrawEdges(HDC dc, const RECT& rc);
  static constexpr int kItemHeight = 22, kSeparatorHeight = 7, kColumn = 24;

 private:
  struct Item {
    std::string text;
    bool separator;
  };
  HMENU menu_ = nullptr;
  std::vector<Item> items_;
};

}  // namespace od
