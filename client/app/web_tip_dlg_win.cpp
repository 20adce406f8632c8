#include "web_tip_dlg_win.h"

#include <windowsx.h>

#include "app_win.h"
#include "bitmap_region_win.h"
#include "log_file.h"

namespace {
constexpr COLORREF kKey = RGB(255, 0, 255);

RECT ToRect(const webtip::Box& b) { return RECT{b.left, b.top, b.right, b.bottom}; }

bool Inside(const webtip::Box& b, int x, int y) { return x >= b.left && x < b.right && y >= b.top && y < b.bottom; }

webtip::Size WorkArea() {
  RECT area = {};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) return webtip::Size{};
  return webtip::Size{area.right - area.left, area.bottom - area.top};
}
}  // namespace

CQVWebTipDlg::CQVWebTipDlg() : CQVSkinDlg(kTemplate, "") {}

CQVWebTipDlg::~CQVWebTipDlg() { Destroy(); }

bool CQVWebTipDlg::LoadPictures() {
  if (pictures_[kPictureCount - 1]) return true;
  HINSTANCE resources = winfx::App::Get()->ResourceHandle();
  webtip::Size* sizes[kPictureCount] = {&pieces_.titleLeft, &pieces_.titleMiddle, &pieces_.titleRight,
                                        &pieces_.left,      &pieces_.right,       &pieces_.bottom,
                                        &pieces_.bottomLeft, &pieces_.bottomRight, &pieces_.close,
                                        &pieces_.closeHot};
  for (int i = 0; i < kPictureCount; ++i) {
    const UINT id = kFirstPicture + i;
    pictures_[i].reset(LoadImageA(resources, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP bm = {};
    if (!pictures_[i] || !GetObjectA(pictures_[i].get(), sizeof bm, &bm)) {
      TLOG("notice window: frame picture %u missing from the resource library", id);
      for (auto& p : pictures_) p.reset();
      return false;
    }
    *sizes[i] = webtip::Size{bm.bmWidth, bm.bmHeight};
  }
  return true;
}

HBITMAP CQVWebTipDlg::DrawFrame(const webtip::FrameLayout& f) const {
  HDC screen = GetDC(nullptr);
  HBITMAP frame = CreateCompatibleBitmap(screen, size_.width, size_.height);
  ReleaseDC(nullptr, screen);
  if (!frame) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HDC piece = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFrame = SelectObject(dc, frame);
  RECT all = {0, 0, size_.width, size_.height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetStretchBltMode(dc, COLORONCOLOR);
  const webtip::Box* boxes[8] = {&f.titleLeft, &f.titleMiddle, &f.titleRight, &f.left,
                                 &f.right,     &f.bottom,      &f.bottomLeft, &f.bottomRight};
  const webtip::Size* sizes[8] = {&pieces_.titleLeft, &pieces_.titleMiddle, &pieces_.titleRight, &pieces_.left,
                                  &pieces_.right,     &pieces_.bottom,      &pieces_.bottomLeft, &pieces_.bottomRight};
  HGDIOBJ oldPiece = SelectObject(piece, pictures_[0].get());
  for (int i = 0; i < 8; ++i) {
    const webtip::Box& b = *boxes[i];
    if (b.Width() <= 0 || b.Height() <= 0) continue;
    SelectObject(piece, pictures_[i].get());
    StretchBlt(dc, b.left, b.top, b.Width(), b.Height(), piece, 0, 0, sizes[i]->width, sizes[i]->height, SRCCOPY);
  }
  SelectObject(piece, oldPiece);
  SelectObject(dc, oldFrame);
  DeleteDC(piece);
  DeleteDC(dc);
  return frame;
}

bool CQVWebTipDlg::Open(HWND owner, int width, int height) {
  Destroy();
  if (!LoadPictures()) return false;
  size_ = webtip::ClampSize(width, height, WorkArea());
  if (!CreateModeless(owner)) {
    TLOG("notice window: dialog %u cannot be created (%lu)", kTemplate, GetLastError());
    return false;
  }
  if (!frame_ || !browser_.Handle()) {
    TLOG("notice window: its frame or browser child cannot be created");
    Destroy();
    return false;
  }
  return true;
}

BOOL CQVWebTipDlg::OnInitDialog() {
  layout_ = webtip::LayOutFrame(pieces_, size_);
  frame_.reset(DrawFrame(layout_));
  UsePicture(static_cast<HBITMAP>(frame_.get()), frame_ ? BitmapRegion(static_cast<HBITMAP>(frame_.get()), kKey) : nullptr);
  if (!titleFont_)
    titleFont_.reset(CreateFontA(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "宋体"));
  SetWindowTextA(hwnd_, title_.c_str());
  const RECT pane = ToRect(layout_.browser);
  if (!browser_.Create(hwnd_, pane)) TLOG("notice window: browser child not created (%lu)", GetLastError());
  InstallHandlers();
  CenterWindow();
  closeLit_ = closePressed_ = false;
  return FALSE;  // hidden until a page is shown
}

void CQVWebTipDlg::InstallHandlers() {
  On(WM_NCHITTEST, [this](WPARAM, LPARAM lp) -> LRESULT {
    POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ScreenToClient(hwnd_, &pt);
    if (Inside(layout_.close, pt.x, pt.y)) return HTCLIENT;
    return pt.y < layout_.browser.top ? HTCAPTION : HTCLIENT;  // dragged by its title bar
  });
  On(WM_MOUSEMOVE, [this](WPARAM, LPARAM lp) -> LRESULT {
    SetCloseLit(Inside(layout_.close, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd_, 0};
    TrackMouseEvent(&track);
    return 0;
  });
  On(WM_MOUSELEAVE, [this](WPARAM, LPARAM) -> LRESULT {
    if (!closePressed_) SetCloseLit(false);
    return 0;
  });
  On(WM_LBUTTONDOWN, [this](WPARAM, LPARAM lp) -> LRESULT {
    if (Inside(layout_.close, GET_X_LPARAM(lp), GET_Y_LPARAM(lp))) {
      closePressed_ = true;
      SetCapture(hwnd_);
    }
    return 0;
  });
  On(WM_LBUTTONUP, [this](WPARAM, LPARAM lp) -> LRESULT {
    if (!closePressed_) return 0;
    closePressed_ = false;
    ReleaseCapture();
    if (Inside(layout_.close, GET_X_LPARAM(lp), GET_Y_LPARAM(lp))) PostMessageA(hwnd_, WM_COMMAND, IDCANCEL, 0);
    return 0;
  });
}

void CQVWebTipDlg::SetCloseLit(bool lit) {
  if (lit == closeLit_) return;
  closeLit_ = lit;
  const RECT r = ToRect(layout_.close);
  InvalidateRect(hwnd_, &r, FALSE);
}

void CQVWebTipDlg::SetTitle(const std::string& text) {
  const std::string title = webtip::TitleFor(title_, text);
  if (title == title_) return;
  title_ = title;
  if (!hwnd_) return;
  SetWindowTextA(hwnd_, title_.c_str());
  const RECT caption = {0, 0, size_.width, layout_.browser.top};
  InvalidateRect(hwnd_, &caption, FALSE);
}

int CQVWebTipDlg::ShowPage(const std::string& address) {
  if (!hwnd_ || !browser_.Handle()) return 0;
  if (!browser_.Navigate(address)) return 0;
  address_ = address;
  if (!IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_SHOW);
  return 1;
}

void CQVWebTipDlg::Dismiss() {
  ShowWindow(hwnd_, SW_HIDE);
  if (browser_.Navigate(kBlank)) address_ = kBlank;
  LogFormat(&g_logFile, "QVWebTipDlg.cpp(%d), notice window hidden on %s", __LINE__, address_.c_str());
}

bool CQVWebTipDlg::OnCommand(UINT id, UINT code) {
  if (id == IDOK || id == IDCANCEL) {
    Dismiss();
    return true;
  }
  return CQVSkinDlg::OnCommand(id, code);
}

void CQVWebTipDlg::Destroy() {
  browser_.ClosePane();
  DestroyWindow();
  frame_.reset();
}

void CQVWebTipDlg::PaintContent(HDC dc) {
  const webtip::Box& c = layout_.close;
  const int picture = closeLit_ ? kPictureCount - 1 : kPictureCount - 2;
  const webtip::Size& s = closeLit_ ? pieces_.closeHot : pieces_.close;
  if (pictures_[picture] && c.Width() > 0) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, pictures_[picture].get());
    TransparentBlt(dc, c.left, c.top, c.Width(), c.Height(), mem, 0, 0, s.width, s.height, kKey);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  HGDIOBJ oldFont = titleFont_ ? SelectObject(dc, titleFont_.get()) : nullptr;
  SIZE text = {};
  GetTextExtentPoint32A(dc, title_.c_str(), static_cast<int>(title_.size()), &text);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutA(dc, webtip::TitleLeft(size_.width, text.cx), webtip::kTitleTop, title_.c_str(),
           static_cast<int>(title_.size()));
  if (oldFont) SelectObject(dc, oldFont);
}
