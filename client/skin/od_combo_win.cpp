#include "od_combo_win.h"

#include <vector>

#include "od_listbox_win.h"

namespace od {

namespace {
std::string ItemText(HWND combo, int index) {
  if (index < 0) return std::string();
  const LRESULT n = SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
  if (n <= 0) return std::string();
  std::vector<char> text(n + 1);
  SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  return text.data();
}
}  // namespace

COdComboBox::COdComboBox() {
  PaintWhole();
  for (UINT m : {static_cast<UINT>(CB_SETCURSEL), static_cast<UINT>(WM_SETFOCUS), static_cast<UINT>(WM_KILLFOCUS),
                 static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_LBUTTONUP), static_cast<UINT>(WM_ENABLE),
                 static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(CB_SHOWDROPDOWN)})
    RepaintAfter(m);
}

bool COdComboBox::MeasureItem(MEASUREITEMSTRUCT* item) {
  item->itemHeight = item->itemID == static_cast<UINT>(-1) ? 18 : COdListBox::kItemHeight;
  return true;
}

// The drop-down list's items.
bool COdComboBox::DrawItem(const DRAWITEMSTRUCT& item) {
  if (item.CtlType != ODT_COMBOBOX) return false;
  const ComboBoxSkin& list = Skin().comboList;
  const ListBoxSkin& colours = Skin().listBox;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillSolid(item.hDC, item.rcItem, selected ? colours.colorSelBk : list.colorBk);
  RECT rc = item.rcItem;
  rc.left += 6;
  DrawTextIn(item.hDC, ItemText(hwnd_, static_cast<int>(item.itemID)), rc,
             selected ? colours.colorSelText : colours.colorNormalText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  return true;
}

// The closed box: the chosen item's text on the skin's colour, and the drop button.
void COdComboBox::Paint(HDC dc, const RECT& rc) {
  const ComboBoxSkin& s = Skin().comboBox;
  const bool dropped = SendMessageA(hwnd_, CB_GETDROPPEDSTATE, 0, 0) != 0;
  FillSolid(dc, rc, Enabled() ? s.colorBk : Rgb(220, 220, 210));
  FrameSolid(dc, rc, Skin().ncMgrWnd.colorBorder);
  const int button = rc.bottom - rc.top - 2;
  const RECT drop = {rc.right - 1 - button, rc.top + 1, rc.right - 1, rc.bottom - 1};
  if (!DrawImage(dc, drop, dropped || Hot() ? s.imageDropBtnIn : s.imageDropBtnOut, Fit::kStretch) &&
      !DrawImage(dc, drop, s.imageDropBtnOut, Fit::kStretch)) {
    const ButtonSkin& b = Skin().button;
    FillGradient(dc, drop, dropped || Hot() ? b.colorBkIn : b.colorBkOut, b.colorBkOut);
    const int cx = (drop.left + drop.right) / 2, cy = (drop.top + drop.bottom) / 2;
    for (int i = 0; i < 4; ++i) FillSolid(dc, RECT{cx - 4 + i, cy - 2 + i, cx + 5 - i, cy - 1 + i}, b.colorFgOut);
  }
  RECT text = {rc.left + 6, rc.top, drop.left - 2, rc.bottom};
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd_, nullptr));
  const int sel = static_cast<int>(SendMessageA(hwnd_, CB_GETCURSEL, 0, 0));
  DrawTextIn(dc, ItemText(hwnd_, sel), text, Focused() ? Skin().listBox.colorHotText : Skin().listBox.colorNormalText,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  SelectObject(dc, old);
}

}  // namespace od
