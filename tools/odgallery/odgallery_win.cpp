// odgallery: a skinned window holding every owner-drawn control kind, in its states.
//   odgallery.exe SKIN_FILE        (the control skin file; its resource module beside it)
// Prints "odgallery ready HWND" once drawn; ends when the window is closed.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app_win.h"
#include "log_file.h"
#include "od_button_win.h"
#include "od_combo_win.h"
#include "od_ctrl_win.h"
#include "od_edit_win.h"
#include "od_frame_win.h"
#include "od_listbox_win.h"
#include "od_listctrl_win.h"
#include "od_menu_win.h"
#include "od_progress_win.h"
#include "od_scrollbar_win.h"
#include "od_static_win.h"
#include "od_tab_win.h"
#include "od_tooltip_win.h"

CLogFile g_logFile("odgallery.log");

namespace {

class GalleryApp : public winfx::App {};
GalleryApp app;

// A picture of a menu as it drops down: the menu's own item drawing, framed.
class MenuSample : public od::COdCtrlBase {
 public:
  MenuSample() { PaintWhole(); }

 protected:
  void Paint(HDC dc, const RECT& rc) override {
    const od::MenuSkin& s = Skin().menu;
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    struct Item {
      const char* text;
      bool selected, disabled, separator;
    } items[] = {{"开始新局", false, false, false}, {"托管", true, false, false}, {"", false, false, true},
                 {"设置", false, false, false}, {"悔牌（不可用）", false, true, false}};
    int y = rc.top + 3;
    for (const Item& it : items) {
      const int h = it.separator ? od::COdMenu::kSeparatorHeight : od::COdMenu::kItemHeight;
      od::COdMenu::DrawItem(dc, RECT{rc.left + 3, y, rc.right - 3, y + h}, it.text, it.selected, it.disabled, it.separator);
      y += h;
    }
    // The menu window's frame: the skin's edge pictures, or a plain frame without them.
    bool edges = false;
    for (int id : s.edge.img) edges = edges || od::ODCtrl::Image(id);
    if (edges) {
      od::COdMenu::DrawEdges(dc, rc);
    } else {
      od::FrameSolid(dc, rc, s.itemEdgeMoveColor, 1);
      od::Frame3D(dc, RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, s.sepHiLightColor, s.sepShadowColor);
    }
    SelectObject(dc, old);
  }
};

struct Gallery {
  od::COdFrame frame;
  std::vector<std::unique_ptr<od::COdCtrlBase>> controls;
  od::COdToolTip tip;

  HWND Child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, DWORD ex = 0) {
    static int id = 100;
    HWND hwnd = CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, frame.Handle(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return hwnd;
  }
  template <class T>
  T* Take(HWND hwnd) {
    auto control = std::make_unique<T>();
    T* raw = control.get();
    raw->Take(hwnd);
    controls.push_back(std::move(control));
    return raw;
  }

  bool Build() {
    if (!winfx::Wnd::RegisterWindowClass("ODGallery", 0)) return false;
    if (!frame.Create(0, "ODGallery", "自绘控件一览 - Tessaro", WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                      30, 30, 780, 480))
      return false;
    frame.Take(frame.Handle());
    frame.On(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
      DestroyWindow(frame.Handle());
      return 0;
    });
    frame.On(WM_DESTROY, [](WPARAM, LPARAM) -> LRESULT {
      PostQuitMessage(0);
      return 0;
    });
    const int x0 = 16;
    int y = 42;
    // Push buttons: normal, pointer over, pressed, disabled, focused.
    const char* pushes[] = {"确定", "指向", "按下", "禁用", "焦点"};
    od::COdButton* push[5];
    for (int i = 0; i < 5; ++i) push[i] = Take<od::COdButton>(Child("BUTTON", pushes[i], BS_PUSHBUTTON, x0 + i * 84, y, 76, 26));
    push[1]->ForceHot(true);
    SendMessageA(push[2]->Handle(), BM_SETSTATE, TRUE, 0);
    EnableWindow(push[3]->Handle(), FALSE);
    // Check boxes and radio buttons.
    const int cx = x0 + 440;
    auto* c1 = Take<od::COdButton>(Child("BUTTON", "自动出牌", BS_AUTOCHECKBOX, cx, y - 4, 100, 18));
    SendMessageA(c1->Handle(), BM_SETCHECK, BST_CHECKED, 0);
    Take<od::COdButton>(Child("BUTTON", "提示音", BS_AUTOCHECKBOX, cx, y + 14, 100, 18));
    auto* c3 = Take<od::COdButton>(Child("BUTTON", "旁观(不可用)", BS_AUTOCHECKBOX, cx + 104, y + 14, 110, 18));
    EnableWindow(c3->Handle(), FALSE);
    auto* r1 = Take<od::COdButton>(Child("BUTTON", "东风", BS_AUTORADIOBUTTON | WS_GROUP, cx + 104, y - 4, 54, 18));
    SendMessageA(r1->Handle(), BM_SETCHECK, BST_CHECKED, 0);
    Take<od::COdButton>(Child("BUTTON", "南风", BS_AUTORADIOBUTTON, cx + 160, y - 4, 54, 18));
    auto* hotCheck = Take<od::COdButton>(Child("BUTTON", "指向", BS_AUTOCHECKBOX, cx + 220, y - 4, 70, 18));
    hotCheck->ForceHot(true);

    // Edits: text, password with its picture, disabled.
    y += 40;
    // The first shows part of its text selected (in the skin's selection colours).
    auto* named = Take<od::COdEdit>(Child("EDIT", "Tessaro 玩家", ES_AUTOHSCROLL | ES_NOHIDESEL, x0, y, 160, 22, WS_EX_CLIENTEDGE));
    SendMessageA(named->Handle(), EM_SETSEL, 0, 7);
    Take<od::COdEdit>(Child("EDIT", "secret", ES_PASSWORD | ES_AUTOHSCROLL, x0 + 170, y, 160, 22, WS_EX_CLIENTEDGE));
    auto* off = Take<od::COdEdit>(Child("EDIT", "不可编辑", ES_AUTOHSCROLL, x0 + 340, y, 120, 22, WS_EX_CLIENTEDGE));
    EnableWindow(off->Handle(), FALSE);
    // Static texts: moving and a link.
    auto* moving = Take<od::COdStatic>(Child("STATIC", "欢迎来到 Tessaro 麻将桌 —— 本局东风圈，祝您好运！", SS_LEFT, x0 + 470, y, 270, 22));
    static_cast<od::COdStatic*>(moving)->SetMoving(true, 40);
    y += 32;
    auto* link = Take<od::COdStatic>(Child("STATIC", "查看规则说明", SS_LEFT, x0 + 470, y, 130, 22));
    link->SetLink(true);
    auto* plain = Take<od::COdStatic>(Child("STATIC", "指向的文字", SS_LEFT, x0 + 610, y, 130, 22));
    plain->ForceHot(true);

    // Progress: bar, blocks, growing picture; one vertical.
    auto progress = [&](int mode, int pos, int px, int py, int w, int h, DWORD style) {
      HWND p = Child(PROGRESS_CLASSA, "", style, px, py, w, h);
      SendMessageA(p, PBM_SETRANGE32, 0, 100);
      SendMessageA(p, PBM_SETPOS, pos, 0);
      Take<od::COdProgress>(p)->SetMode(mode);
    };
    progress(0, 62, x0, y, 150, 20, 0);
    progress(1, 45, x0 + 160, y, 150, 20, 0);
    progress(2, 75, x0 + 320, y, 140, 20, 0);
    progress(0, 70, x0 + 730, y + 40, 18, 150, PBS_VERTICAL);

    // List box, list control with header, combo box, scroll bars.
    y += 36;
    HWND lb = Child("LISTBOX", "", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL, x0, y, 150, 128, WS_EX_CLIENTEDGE);
    auto* listBox = Take<od::COdListBox>(lb);
    for (const char* s : {"一号桌  3/4", "二号桌  4/4", "三号桌  1/4", "四号桌  2/4", "五号桌  0/4"})
      SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessageA(lb, LB_SETCURSEL, 1, 0);
    (void)listBox;
    HWND lv = Child(WC_LISTVIEWA, "", LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | LVS_SINGLESEL, x0 + 160, y, 300, 128,
                    WS_EX_CLIENTEDGE);
    const char* headers[] = {"座位", "玩家", "积分"};
    const int widths[] = {60, 140, 80};
    for (int i = 0; i < 3; ++i) {
      LVCOLUMNA col = {};
      col.mask = LVCF_TEXT | LVCF_WIDTH;
      col.pszText = const_cast<char*>(headers[i]);
      col.cx = widths[i];
      SendMessageA(lv, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
    }
    const char* rows[][3] = {{"东", "青龙", "1250"}, {"南", "白虎", "980"}, {"西", "朱雀", "-320"}, {"北", "玄武", "90"}};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = r;
        item.iSubItem = c;
        item.pszText = const_cast<char*>(rows[r][c]);
        SendMessageA(lv, c == 0 ? LVM_INSERTITEMA : LVM_SETITEMTEXTA, r, reinterpret_cast<LPARAM>(&item));
      }
    LVITEMA sel = {};
    sel.stateMask = sel.state = LVIS_SELECTED;
    SendMessageA(lv, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&sel));
    Take<od::COdListCtrl>(lv);
    HWND cb = Child("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL, x0 + 470, y, 150, 200);
    for (const char* s : {"标准规则", "四川规则", "国标规则"}) SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessageA(cb, CB_SETCURSEL, 0, 0);
    Take<od::COdComboBox>(cb);
    HWND cb2 = Child("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL, x0 + 470, y + 30, 150, 200);
    for (const char* s : {"指向的选择框", "二"}) SendMessageA(cb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessageA(cb2, CB_SETCURSEL, 0, 0);
    Take<od::COdComboBox>(cb2)->ForceHot(true);
    auto scroll = [&](DWORD style, int sx, int sy, int w, int h, int pos) {
      HWND s = Child("SCROLLBAR", "", style, sx, sy, w, h);
      SCROLLINFO si = {};
      si.cbSize = sizeof si;
      si.fMask = SIF_ALL;
      si.nMax = 99;
      si.nPage = 20;
      si.nPos = pos;
      SetScrollInfo(s, SB_CTL, &si, TRUE);
      Take<od::COdScrollBar>(s);
    };
    scroll(SBS_HORZ, x0 + 470, y + 64, 230, 16, 30);
    scroll(SBS_VERT, x0 + 704, y + 64, 16, 180, 60);

    // Tab control, the menu picture, a tool tip.
    y += 140;
    HWND tab = Child(WC_TABCONTROLA, "", WS_CLIPSIBLINGS, x0, y, 300, 130);
    const char* tabs[] = {"牌桌", "聊天", "设置"};
    for (int i = 0; i < 3; ++i) {
      TCITEMA item = {};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<char*>(tabs[i]);
      SendMessageA(tab, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(tab, TCM_SETCURSEL, 1, 0);
    Take<od::COdTabCtrl>(tab);
    Take<MenuSample>(Child("STATIC", "", 0, x0 + 320, y, 140, 4 * od::COdMenu::kItemHeight + od::COdMenu::kSeparatorHeight + 6));
    push[0]->SetTip(&tip, "开始新的一局");
    // Buttons that sit on a picture: the skin's transparent pictures.
    auto* ghost = Take<od::COdButton>(Child("BUTTON", "透明按钮", BS_PUSHBUTTON, x0 + 480, y + 10, 96, 26, WS_EX_TRANSPARENT));
    (void)ghost;
    auto* ghostCheck =
        Take<od::COdButton>(Child("BUTTON", "透明复选框", BS_AUTOCHECKBOX, x0 + 480, y + 46, 110, 18, WS_EX_TRANSPARENT));
    SendMessageA(ghostCheck->Handle(), BM_SETCHECK, BST_CHECKED, 0);

    ShowWindow(frame.Handle(), SW_SHOW);
    UpdateWindow(frame.Handle());
    SetFocus(push[4]->Handle());
    RECT at;
    GetWindowRect(frame.Handle(), &at);
    tip.ShowAt("提示：指向按钮时显示", POINT{at.left + x0 + 480, at.top + y + 150});
    return true;
  }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  // The skinned boxes' templates come from the client's resource library, when it is there.
  if (HMODULE resources = LoadLibraryA("RXTessaroMobile_Res.dll")) app.SetResourceHandle(resources);
  const std::string skin = __argc > 1 ? __argv[1] : "odctrls\\rxTessaroMobile_skn.ini";
  if (!od::ODCtrl::Start(skin.c_str(), 1)) {
    std::printf("odgallery: the control skin %s did not start\n", skin.c_str());
    return 1;
  }
  Gallery gallery;
  if (!gallery.Build()) {
    std::printf("odgallery: the window could not be made\n");
    return 1;
  }
  std::printf("odgallery ready %p\n", static_cast<void*>(gallery.frame.Handle()));
  std::fflush(stdout);
  (void)instance;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
