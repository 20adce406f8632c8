// The per-kind loaders of the owner-drawn control skin: each reads its section's keys, in a
// fixed order, over the values already held.
#pragma once

#include <string>

#include "od_skin_set.h"

namespace od {

// Where the loaders read: the raw text of a key ("" when missing), at most 255 bytes.
class SkinSource {
 public:
  virtual ~SkinSource() = default;
  virtual std::string Read(const char* section, const char* key) = 0;
};

// Every loader, in the order the library runs them.
void LoadAllKinds(SkinSource& source, SkinSet* set);

void LoadEdit(SkinSource& source, EditSkin* s);
void LoadProgress(SkinSource& source, ProgressSkin* s);
void LoadStatic(SkinSource& source, StaticSkin* s);
void LoadTxtMov(SkinSource& source, const char* section, TxtMovSkin* s);
void LoadDialog(SkinSource& source, DialogSkin* s);
void LoadMsgDlg(SkinSource& source, MsgDlgSkin* s);
void LoadWaitDlg(SkinSource& source, WaitDlgSkin* s);
void LoadMenu(SkinSource& source, MenuSkin* s);
void LoadNcMgrWnd(SkinSource& source, NcMgrWndSkin* s);
void LoadButton(SkinSource& source, ButtonSkin* s);
void LoadListBox(SkinSource& source, ListBoxSkin* s);
void LoadToolTip(SkinSource& source, ToolTipSkin* s);
void LoadListCtrl(SkinSource& source, ListCtrlSkin* s);
void LoadComboBox(SkinSource& source, ComboBoxSkin* s);
void LoadScrollContainer(SkinSource& source, ScrollContainerSkin* s);
void LoadHeaderCtrl(SkinSource& source, HeaderCtrlSkin* s);
void LoadTabCtrl(SkinSource& source, TabCtrlSkin* s);
void LoadScrollBarEx(SkinSource& source, ScrollBarExSkin* s);

}  // namespace od
