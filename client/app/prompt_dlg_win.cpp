#include "prompt_dlg_win.h"

#include <algorithm>

#include "corner_region_win.h"
#include "log_file.h"
#include "prompt_layout.h"
#include "table_events_win.h"
#include "table_texts.h"
#include "tessaro_app_win.h"

namespace {
// The text area and where its lines are drawn.
constexpr int kAreaWidth = 236, kAreaHeight = 60, kLineGap = 10;
const RECT kTextRect = {100, 65, 356, 125};
const POINT kOkAt = {173, 105};
// Without the theme's picture: the size of one of its frames, and the label it carries.
constexpr int kOkWidth = 72, kOkHeight = 26, kOkFrames = 4;
const char kOkLabel[] = "确定";
constexpr int kAboveButton = 105 - 65;
constexpr int kCornerBand = 20;
const COLORREF kMagenta = RGB(255, 0, 255), kTextColour = RGB(255, 250, 250);

HFONT SongFont(int height, int weight) {
  return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
}
}  // namespace

CPromptDlg::CPromptDlg(const std::string& text, int pictureIndex)
    : CQVSkinDlg(kTemplate, ""), text_(FoldBlankLines(text)), pictureIndex_(pictureIndex) {}

BOOL CPromptDlg::OnInitDialog() {
  const CTheme& theme = theApp.theme;
  HBITMAP picture = theme.MessageDialogPicture(std::min(std::max(pictureIndex_, 0), 1));
  BITMAP bm = {};
  HRGN shape = nullptr;
  if (picture && GetObjectA(picture, sizeof bm, &bm)) {
    // The magenta near the corners is left out of the shape.
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, picture);
    shape = CornerRegion(mem, kCornerBand, kMagenta, bm.bmWidth, bm.bmHeight, bm.bmWidth, bm.bmHeight);
    SelectObject(mem, old);
    DeleteDC(mem);
  } else {
    TLOG("prompt dialog: the theme has no message picture %d", pictureIndex_);
  }
  UsePicture(picture, shape);

  textFont_.reset(SongFont(14, 450));
  smallFont_.reset(SongFont(12, 400));
  // Lines counted at the width of the letter a in the text's font.
  HDC dc = GetDC(hwnd_);
  HGDIOBJ oldFont = SelectObject(dc, textFont_.get());
  SIZE letter = {7, 14};
  GetTextExtentPoint32A(dc, "a", 1, &letter);
  SelectObject(dc, oldFont);
  ReleaseDC(hwnd_, dc);
  lines_ = WrapPromptText(text_, kAreaWidth, letter.cx);

  HWND ok = CreateWindowExA(0, "BUTTON", kOkLabel, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, kOkAt.x,
                            kOkAt.y, kOkWidth, kOkHeight, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOkButton)),
                            GetModuleHandleA(nullptr), nullptr);
  if (ok && ok_.Take(ok)) {
    SendMessageA(ok, WM_SETFONT, reinterpret_cast<WPARAM>(textFont_.get()), FALSE);
    if (HBITMAP button = theme.MessageButtonPicture()) ok_.SetPicture(button, kOkFrames);
    else TLOG("prompt dialog: the theme has no message button picture, the control skin's button stands in");
  }
  SetWindowTextA(hwnd_, table_texts::kPromptTitle);
  CenterWindow();
  SendMessageA(hwnd_, DM_SETDEFID, kOkButton, 0);
  TLOG("prompt dialog: %d line(s), letter width %d: %s", static_cast<int>(lines_.size()), static_cast<int>(letter.cx),
       text_.c_str());
  if (ok) {
    SetFocus(ok);  // Enter answers
    return FALSE;
  }
  return TRUE;
}

bool CPromptDlg::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(kOkButton) || id == IDOK) {
    if (trusteeNoticeSeen == 0) trusteeNoticeSeen = 1;
    EndDialog(IDOK);
    return true;
  }
  return CQVSkinDlg::OnCommand(id, code);
}

void CPromptDlg::PaintContent(HDC dc) {
  HGDIOBJ oldFont = SelectObject(dc, textFont_.get());
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  const PromptTextPlace place =
      PlacePromptText(static_cast<int>(lines_.size()), tm.tmHeight, kLineGap, kTextRect.top, kAreaHeight, kAboveButton);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColour);
  for (int i = 0; i < place.visibleLines; ++i) {
    RECT line = {kTextRect.left, place.top + i * place.lineStep, kTextRect.right, kTextRect.bottom};
    const std::string& text = lines_[static_cast<size_t>(i)];
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &line, DT_WORDBREAK | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
}
