#include "od_listctrl_win.h"

#include <commctrl.h>

#include "od_listbox_win.h"

namespace od {

COdListCtrl::COdListCtrl() {
  On(WM_NCPAINT, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const LRESULT r = DefaultProc(WM_NCPAINT, wp, lp);
    PaintEdges();
    return r;
  });
  // The list's background: its picture when the skin has one, else its colour.
  On(WM_ERASEBKGND, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const ListCtrlSkin& s = Skin().listCtrl;
    RECT rc;
    GetClientRect(hwnd_, &rc);
    HDC dc = reinterpret_cast<HDC>(wp);
    if (DrawImage(dc, rc, s.bkImageId, Fit::kTile)) return 1;
    return DefaultProc(WM_ERASEBKGND, wp, lp);
  });
}

void COdListCtrl::OnTaken() {
  const ListCtrlSkin& s = Skin().listCtrl;
  SendMessageA(hwnd_, LVM_SETBKCOLOR, 0, s.colorBackground);
  if (HWND header = reinterpret_cast<HWND>(SendMessageA(hwnd_, LVM_GETHEADER, 0, 0))) header_.Take(header);
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// A sunken frame: the top and left sides in shadow are the skin's pictures (the corner where
// they meet its own), the lit bottom and right sides the border colour outside the 3D light.
// Without the pictures, the plain border.
void COdListCtrl::PaintEdges() {
  const ListCtrlSkin& s = Skin().listCtrl;
  const int width = (GetWindowLongA(hwnd_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) ? 2
                    : (GetWindowLongA(hwnd_, GWL_STYLE) & WS_BORDER)     ? 1
                                                                         : 0;
  if (width == 0) return;
  if (!ODCtrl::Image(s.topImageId) && !ODCtrl::Image(s.leftImageId) && !ODCtrl::Image(s.topLeftImageId)) {
    PaintNcBorder(hwnd_);
    return;
  }
  RECT rc;
  GetWindowRect(hwnd_, &rc);
  OffsetRect(&rc, -rc.left, -rc.top);
  HDC dc = GetWindowDC(hwnd_);
  FrameSolid(dc, rc, Skin().ncMgrWnd.colorBorder, 1);
  if (width > 1) FrameSolid(dc, RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, s.color3DLight, width - 1);
  DrawImage(dc, RECT{width, 0, rc.right, width}, s.topImageId, Fit::kStretch);
  DrawImage(dc, RECT{0, width, width, rc.bottom}, s.leftImageId, Fit::kStretch);
  DrawImage(dc, RECT{0, 0, width, width}, s.topLeftImageId, Fit::kStretch);
  ReleaseDC(hwnd_, dc);
}

bool COdListCtrl::DrawItem(const DRAWITEMSTRUCT& item) {
  if (item.CtlType != ODT_LISTVIEW) return false;
  const ListCtrlSkin& s = Skin().listCtrl;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const bool focus = GetFocus() == hwnd_;
  const Colour bk = !selected ? s.colorBackground : focus ? s.colorBkSelected : s.colorBkSelectedNoFocus;
  const Colour fg = !selected ? s.colorText : focus ? s.colorTextSelected : s.colorTextSelectedNoFocus;
  if (selected || !ODCtrl::Image(s.bkImageId)) FillSolid(item.hDC, item.rcItem, bk);
  HWND header = reinterpret_cast<HWND>(SendMessageA(hwnd_, LVM_GETHEADER, 0, 0));
  const int columns = header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
  for (int c = 0; c < columns; ++c) {
    RECT cell = {LVIR_BOUNDS, c, 0, 0};
    if (!SendMessageA(hwnd_, LVM_GETSUBITEMRECT, item.itemID, reinterpret_cast<LPARAM>(&cell))) continue;
    if (c == 0 && columns > 1) {
      // The first column's rectangle covers the whole row; its width is the column's.
      cell.right = cell.left + static_cast<int>(SendMessageA(hwnd_, LVM_GETCOLUMNWIDTH, 0, 0));
    }
    char text[256] = "";
    LVITEMA lv = {};
    lv.iSubItem = c;
    lv.pszText = text;
    lv.cchTextMax = sizeof text;
    SendMessageA(hwnd_, LVM_GETITEMTEXTA, item.itemID, reinterpret_cast<LPARAM>(&lv));
    RECT place = cell;
    InflateRect(&place, -6, 0);
    DrawTextIn(item.hDC, text, place, fg, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    FillSolid(item.hDC, RECT{cell.right - 1, cell.top, cell.right, cell.bottom}, s.colorGrid);
  }
  FillSolid(item.hDC, RECT{item.rcItem.left, item.rcItem.bottom - 1, item.rcItem.right, item.rcItem.bottom}, s.colorGrid);
  return true;
}

}  // namespace od
