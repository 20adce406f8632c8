#include "chat_pane_win.h"
#include "gbk_text_win.h"

#include <commctrl.h>

#include <vector>

#include "chat_markup.h"

namespace qvchat {
namespace {
constexpr int kListId = 1001, kLinesId = 1002, kInputId = 1003;
constexpr int kInputHeight = 22;

// The player list's columns and their shares of its width.
const struct {
  const wchar_t* title;
  int width;
} kColumns[] = {{L"玩家", 80}, {L"值", 40}, {L"称号", 56}, {L"积分", 56}};

}  // namespace

bool ChatPane::Create(HWND parent) {
  parent_ = parent;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL,
                          0, 0, 10, 10, parent, reinterpret_cast<HMENU>(kListId), inst, nullptr);
  if (!list_) return false;
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  for (int i = 0; i < 4; ++i) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.pszText = const_cast<wchar_t*>(kColumns[i].title);
    c.cx = kColumns[i].width;
    c.iSubItem = i;
    SendMessageW(list_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&c));
  }
  if (!lines_.Create(parent, kLinesId)) return false;
  input_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10,
                           parent, reinterpret_cast<HMENU>(kInputId), inst, nullptr);
  if (!input_) return false;
  SendMessageW(input_, EM_LIMITTEXT, 200, 0);
  SetWindowSubclass(input_, &ChatPane::InputProc, 1, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

void ChatPane::Destroy() {
  if (input_) RemoveWindowSubclass(input_, &ChatPane::InputProc, 1);
  input_ = list_ = nullptr;
}

void ChatPane::Layout(int width, int height) {
  const int listHeight = height * 2 / 5;
  const int inputHeight = inputShown_ ? kInputHeight : 0;
  if (list_) {
    MoveWindow(list_, 0, 0, width, listHeight, TRUE);
    // The columns share the width (room left for a vertical scroll bar): no sideways scrolling.
    const int room = width - 4 - GetSystemMetrics(SM_CXVSCROLL);
    int total = 0;
    for (const auto& c : kColumns) total += c.width;
    for (int i = 0; i < 4 && room > 0; ++i)
      SendMessageW(list_, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(room * kColumns[i].width / total, 0));
  }
  if (lines_.Handle()) MoveWindow(lines_.Handle(), 0, listHeight, width, height - listHeight - inputHeight, TRUE);
  if (input_) MoveWindow(input_, 0, height - inputHeight, width, inputHeight, TRUE);
}

void ChatPane::ShowInput(bool on) {
  inputShown_ = on;
  if (input_) ShowWindow(input_, on ? SW_SHOW : SW_HIDE);
  RECT r;
  if (parent_ && GetClientRect(parent_, &r)) Layout(r.right, r.bottom);
}

int ChatPane::SetPlayer(const std::wstring& name, const std::wstring& value) {
  if (!list_) return -1;
  LVFINDINFOW find{};
  find.flags = LVFI_STRING;
  find.psz = name.c_str();
  int row = static_cast<int>(SendMessageW(list_, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
  if (row < 0) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = ListView_GetItemCount(list_);
    item.pszText = const_cast<wchar_t*>(name.c_str());
    row = static_cast<int>(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0) return -1;
  }
  LVITEMW sub{};
  sub.iSubItem = 1;
  sub.pszText = const_cast<wchar_t*>(value.c_str());
  SendMessageW(list_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&sub));
  return row;
}

void ChatPane::ClearPlayers() {
  if (list_) ListView_DeleteAllItems(list_);
}

void ChatPane::Send() {
  const int n = GetWindowTextLengthW(input_);
  if (n <= 0) return;
  std::vector<wchar_t> buf(n + 1);
  GetWindowTextW(input_, buf.data(), n + 1);
  SetWindowTextW(input_, L"");
  // No chat server: the line shows here only. What the player typed is text, never markup.
  lines_.Append(chat::FormatChatLine(speaker_.empty() ? "" : speaker_ + ": ", RGB(0, 0, 160), 9));
  lines_.AppendPlain(Gbk(buf.data()));
}

LRESULT CALLBACK ChatPane::InputProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  if (msg == WM_CHAR && wp == VK_RETURN) {
    reinterpret_cast<ChatPane*>(ref)->Send();
    return 0;
  }
  if (msg == WM_GETDLGCODE) return DefSubclassProc(h, msg, wp, lp) | DLGC_WANTALLKEYS;
  return DefSubclassProc(h, msg, wp, lp);
}

}  // namespace qvchat
