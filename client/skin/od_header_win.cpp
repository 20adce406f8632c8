#include "od_header_win.h"

#include <commctrl.h>

namespace od {

COdHeader::COdHeader() {
  PaintWhole();
  for (UINT m : {static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_LBUTTONUP), static_cast<UINT>(WM_MOUSEMOVE),
                 static_cast<UINT>(HDM_INSERTITEMA), static_cast<UINT>(HDM_SETITEMA), static_cast<UINT>(HDM_LAYOUT)})
    RepaintAfter(m);
}

void COdHeader::Paint(HDC dc, const RECT& rc) {
  const HeaderCtrlSkin& s = Skin().header;
  const ListCtrlSkin& list = Skin().listCtrl;
  if (!DrawImage(dc, rc, s.headerImageId, Fit::kStretch)) FillGradient(dc, rc, list.color3DLight, list.color3DFace);
  FillSolid(dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, list.color3DDarkShadow);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd_, nullptr));
  const int count = static_cast<int>(SendMessageA(hwnd_, HDM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    RECT item;
    if (!SendMessageA(hwnd_, HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item))) continue;
    char text[128] = "";
    HDITEMA hd = {};
    hd.mask = HDI_TEXT | HDI_FORMAT;
    hd.pszText = text;
    hd.cchTextMax = sizeof text;
    SendMessageA(hwnd_, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&hd));
    RECT place = item;
    InflateRect(&place, -6, 0);
    const UINT align = (hd.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                       : (hd.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT
                                                                   : DT_LEFT;
    DrawTextIn(dc, text, place, s.colorText, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    FillSolid(dc, RECT{item.right - 2, item.top + 3, item.right - 1, item.bottom - 3}, s.colorDividerDark);
    FillSolid(dc, RECT{item.right - 1, item.top + 3, item.right, item.bottom - 3}, s.colorDividerLight);
  }
  const SIZE shadow = ImageSize(s.leftShadowImageId);
  if (shadow.cx > 0) DrawImage(dc, RECT{rc.left, rc.top, rc.left + shadow.cx, rc.bottom}, s.leftShadowImageId);
  SelectObject(dc, old);
}

}  // namespace od
