#include "od_menu_win.h"

#include "od_ctrl_win.h"
#include "od_draw_win.h"

namespace od {

namespace {

// The pop-up menu windows the system makes while one of our menus is shown: their procedure
// is wrapped so that the skin's edge pictures are drawn over the frame the system drew.
constexpr char kMenuClass[] = "#32768", kMenuProcProp[] = "ODMenuProc";
HHOOK g_menuHook = nullptr;

void PaintMenuEdges(HWND menu) {
  RECT rc;
  GetWindowRect(menu, &rc);
  OffsetRect(&rc, -rc.left, -rc.top);
  HDC dc = GetWindowDC(menu);
  COdMenu::DrawEdges(dc, rc);
  ReleaseDC(menu, dc);
}

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  const auto previous = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kMenuProcProp));
  if (!previous) return DefWindowProcA(hwnd, message, wp, lp);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropA(hwnd, kMenuProcProp);
    return CallWindowProcA(previous, hwnd, message, wp, lp);
  }
  const LRESULT result = CallWindowProcA(previous, hwnd, message, wp, lp);
  if (message == WM_PAINT || message == WM_NCPAINT || message == WM_PRINTCLIENT) PaintMenuEdges(hwnd);
  return result;
}

LRESULT CALLBACK WatchMenuWindows(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_CREATEWND) {
    HWND hwnd = reinterpret_cast<HWND>(wp);
    char cls[16] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    if (lstrcmpA(cls, kMenuClass) == 0 && !GetPropA(hwnd, kMenuProcProp)) {
      SetPropA(hwnd, kMenuProcProp, reinterpret_cast<HANDLE>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)));
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuWindowProc));
    }
  }
  return CallNextHookEx(g_menuHook, code, wp, lp);
}

bool HasEdges() {
  for (int id : ODCtrl::Skin().menu.edge.img)
    if (ODCtrl::Image(id)) return true;
  return false;
}

}  // namespace

void COdMenu::DrawEdges(HDC dc, const RECT& rc) { DrawEdgePictures(dc, rc, ODCtrl::Skin().menu.edge); }

COdMenu::~COdMenu() { Clear(); }

void COdMenu::Clear() {
  if (menu_) DestroyMenu(menu_);
  menu_ = nullptr;
  items_.clear();
}

void COdMenu::Add(int id, const std::string& text, bool enabled) {
  if (!menu_) menu_ = CreatePopupMenu();
  items_.push_back(Item{text, false});
  AppendMenuA(menu_, MF_OWNERDRAW | (enabled ? MF_ENABLED : MF_GRAYED), static_cast<UINT_PTR>(id),
              reinterpret_cast<LPCSTR>(items_.size()));
}

void COdMenu::AddSeparator() {
  if (!menu_) menu_ = CreatePopupMenu();
  items_.push_back(Item{"", true});
  AppendMenuA(menu_, MF_OWNERDRAW | MF_DISABLED, 0, reinterpret_cast<LPCSTR>(items_.size()));
}

int COdMenu::Track(HWND owner, POINT at) {
  if (!menu_) return 0;
  // The skin's edges on the menu's window while it is up (a menu inside a menu keeps the
  // watch of the outer one).
  const bool watch = !g_menuHook && HasEdges();
  if (watch) g_menuHook = SetWindowsHookExA(WH_CBT, &WatchMenuWindows, nullptr, GetCurrentThreadId());
  const int command = static_cast<int>(TrackPopupMenu(
      menu_, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr));
  if (watch && g_menuHook) {
    UnhookWindowsHookEx(g_menuHook);
    g_menuHook = nullptr;
  }
  return command;
}

// Items are told apart by their place in the list (1-based), kept as the item's data.
bool COdMenu::Measure(HWND owner, MEASUREITEMSTRUCT* item) const {
  if (item->CtlType != ODT_MENU || item->itemData == 0 || item->itemData > items_.size()) return false;
  const Item& it = items_[item->itemData - 1];
  if (it.separator) {
    item->itemWidth = 40;
    item->itemHeight = kSeparatorHeight;
    return true;
  }
  HDC dc = GetDC(owner);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT rc = {0, 0, 0, 0};
  DrawTextA(dc, it.text.c_str(), -1, &rc, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(owner, dc);
  item->itemWidth = rc.right + kColumn + 24;
  item->itemHeight = kItemHeight;
  return true;
}

bool COdMenu::Draw(const DRAWITEMSTRUCT& item) const {
  if (item.CtlType != ODT_MENU || item.itemData == 0 || item.itemData > items_.size()) return false;
  const Item& it = items_[item.itemData - 1];
  HGDIOBJ old = SelectObject(item.hDC, GetStockObject(DEFAULT_GUI_FONT));
  DrawItem(item.hDC, item.rcItem, it.text, (item.itemState & ODS_SELECTED) != 0,
           (item.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0, it.separator);
  SelectObject(item.hDC, old);
  return true;
}

void COdMenu::DrawItem(HDC dc, const RECT& rc, const std::string& text, bool selected, bool disabled, bool separator) {
  const MenuSkin& s = ODCtrl::Skin().menu;
  const RECT column = {rc.left, rc.top, rc.left + kColumn, rc.bottom};
  const RECT body = {rc.left + kColumn, rc.top, rc.right, rc.bottom};
  FillGradient(dc, column, s.imageBkColor, s.columnColor, false);
  FillSolid(dc, body, s.textBkColor);
  if (separator) {
    const int y = rc.top + (rc.bottom - rc.top) / 2;
    FillSolid(dc, RECT{body.left + 4, y - 1, body.right - 4, y}, s.sepShadowColor);
    FillSolid(dc, RECT{body.left + 4, y, body.right - 4, y + 1}, s.sepHiLightColor);
    return;
  }
  if (selected && !disabled) {
    const RECT hi = {rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    FillSolid(dc, hi, s.itemBkMoveColor);
    FrameSolid(dc, hi, s.itemEdgeMoveColor);
  } else {
    FillSolid(dc, RECT{body.left, rc.top, rc.right, rc.bottom}, s.itemBkNormalColor);
  }
  RECT textRc = body;
  textRc.left += 8;
  DrawTextIn(dc, text, textRc, disabled ? s.itemTextDisableColor : s.itemTextNormalColor,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace od
