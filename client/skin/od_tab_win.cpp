#include "od_tab_win.h"

#include <commctrl.h>

namespace od {

COdTabCtrl::COdTabCtrl() {
  PaintWhole();
  for (UINT m : {static_cast<UINT>(TCM_SETCURSEL), static_cast<UINT>(TCM_INSERTITEMA), static_cast<UINT>(WM_LBUTTONDOWN),
                 static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_SETFOCUS), static_cast<UINT>(WM_KILLFOCUS)})
    RepaintAfter(m);
}

void COdTabCtrl::Paint(HDC dc, const RECT& rc) {
  const TabCtrlSkin& s = Skin().tab;
  PaintParentBackground(dc, rc);
  const int count = static_cast<int>(SendMessageA(hwnd_, TCM_GETITEMCOUNT, 0, 0));
  const int current = static_cast<int>(SendMessageA(hwnd_, TCM_GETCURSEL, 0, 0));
  RECT page = rc;
  SendMessageA(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  InflateRect(&page, 2, 2);
  if (!DrawImage(dc, page, s.defBkImage, Fit::kStretch)) FillSolid(dc, page, s.colorSelTab);
  FrameSolid(dc, page, s.colorBorder);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd_, nullptr));
  for (int i = 0; i < count; ++i) {
    RECT tab;
    if (!SendMessageA(hwnd_, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&tab))) continue;
    const bool chosen = i == current;
    if (chosen) InflateRect(&tab, 0, 2);
    tab.bottom = chosen ? page.top + 1 : page.top;
    FillGradient(dc, tab, chosen ? s.colorSelTab : s.colorBackTab, chosen ? s.colorSelTab : s.colorBackTab);
    // Rim on three sides; the chosen tab opens into its page.
    FillSolid(dc, RECT{tab.left, tab.top, tab.right, tab.top + 1}, s.colorBorder);
    FillSolid(dc, RECT{tab.left, tab.top, tab.left + 1, tab.bottom}, s.colorBorder);
    FillSolid(dc, RECT{tab.right - 1, tab.top, tab.right, tab.bottom}, s.colorBorder);
    char text[128] = "";
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(hwnd_, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
    DrawTextIn(dc, text, tab, chosen ? s.colorTabText : s.colorBackTabText,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  // Tabs that do not fit: the scroll arrows of the tab row at its right end.
  RECT last;
  if (count > 0 && SendMessageA(hwnd_, TCM_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last)) &&
      last.right > rc.right) {
    const int h = last.bottom - last.top;
    DrawImage(dc, RECT{rc.right - 2 * h, last.top, rc.right - h, last.bottom}, s.flipLeftOutImage);
    DrawImage(dc, RECT{rc.right - h, last.top, rc.right, last.bottom}, s.flipRightOutImage);
  }
}

}  // namespace od
