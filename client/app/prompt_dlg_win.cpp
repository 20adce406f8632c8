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

  if (ok_.Create(hwnd_, kOkButton, RECT{kOkAt.x, kOkAt.y, kOkAt.x + 1, kOkAt.y + 1}))
    ok_.SetImage(theme.MessageButtonPicture(), 4, 0, 250);
  SetWindowTextA(hwnd_, table_texts::kPromptTitle);
  CenterWindow();
  TLOG("prompt dialog: %d line(s), letter width %d: %s", static_cast<int>(lines_.size()), static_cast<int>(letter.cx),
       text_.c_str());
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
