#include "od_listbox_win.h"

#include <vector>

namespace od {

void PaintNcBorder(HWND hwnd) {
  if (!(GetWindowLongA(hwnd, GWL_STYLE) & WS_BORDER) && !(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
    return;
  HDC dc = GetWindowDC(hwnd);
  RECT rc;
  GetWindowRect(hwnd, &rc);
  OffsetRect(&rc, -rc.left, -rc.top);
  FrameSolid(dc, rc, ODCtrl::Skin().ncMgrWnd.colorBorder,
             (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) ? 2 : 1);
  ReleaseDC(hwnd, dc);
}

COdListBox::COdListBox() {
  On(WM_NCPAINT, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const LRESULT r = DefaultProc(WM_NCPAINT, wp, lp);
    PaintNcBorder(hwnd_);
    return r;
  });
  On(WM_MOUSEMOVE, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const LRESULT r = DefaultProc(WM_MOUSEMOVE, wp, lp);
    const LRESULT hit = SendMessageA(hwnd_, LB_ITEMFROMPOINT, 0, lp);
    const int item = HIWORD(hit) ? -1 : LOWORD(hit);
    if (item != hotItem_) {
      hotItem_ = item;
      InvalidateRect(hwnd_, nullptr, FALSE);
    }
    TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, hwnd_, 0};
    TrackMouseEvent(&tme);
    return r;
  });
  On(WM_MOUSELEAVE, [this](WPARAM, LPARAM) -> LRESULT {
    hotItem_ = -1;
    InvalidateRect(hwnd_, nullptr, FALSE);
    return 0;
  });
}

void COdListBox::OnTaken() {
  SendMessageA(hwnd_, LB_SETITEMHEIGHT, 0, kItemHeight);
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void COdListBox::OnHotChanged() {}

bool COdListBox::MeasureItem(MEASUREITEMSTRUCT* item) {
  item->itemHeight = kItemHeight;
  return true;
}

HBRUSH COdListBox::CtlColor(HDC dc) {
  const Colour bk = Skin().listBox.colorNormalBk;
  SetBkColor(dc, bk);
  if (!brush_ || brushColour_ != bk) {
    brush_.reset(CreateSolidBrush(bk));
    brushColour_ = bk;
  }
  return static_cast<HBRUSH>(brush_.get());
}

bool COdListBox::DrawItem(const DRAWITEMSTRUCT& item) {
  if (item.CtlType != ODT_LISTBOX) return false;
  const ListBoxSkin& s = Skin().listBox;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const bool hot = static_cast<int>(item.itemID) == hotItem_;
  FillSolid(item.hDC, item.rcItem, selected ? s.colorSelBk : s.colorNormalBk);
  if (item.itemID == static_cast<UINT>(-1)) return true;
  const LRESULT n = SendMessageA(hwnd_, LB_GETTEXTLEN, item.itemID, 0);
  std::vector<char> text(n > 0 ? n + 1 : 1);
  if (n > 0) SendMessageA(hwnd_, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
  RECT rc = item.rcItem;
  rc.left += 6;
  DrawTextIn(item.hDC, text.data(), rc, selected ? s.colorSelText : hot ? s.colorHotText : s.colorNormalText,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (item.itemState & ODS_FOCUS) {
    SetTextColor(item.hDC, s.colorSelText);
    DrawFocusRect(item.hDC, &item.rcItem);
  }
  return true;
}

}  // namespace od
