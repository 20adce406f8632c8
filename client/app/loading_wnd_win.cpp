#include "loading_wnd_win.h"

#include "app_win.h"
#include "bitmap_region_win.h"
#include "wait_win.h"

bool CLoadingWnd::stop_ = false;

namespace {
constexpr int kBarWidth = 22, kBarHeight = 3, kBarTravel = 342, kBarTop = 75;
}

CLoadingWnd::CLoadingWnd() {
  On(WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    {
      winfx::Lock guard(lock_);
      PaintBar(dc);
    }
    EndPaint(hwnd_, &ps);
    return 0;
  });
  On(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });
}

CLoadingWnd::~CLoadingWnd() { DestroyWindow(); }

bool CLoadingWnd::Create() {
  HINSTANCE resources = winfx::App::Get()->ResourceHandle();
  background_.reset(LoadBitmapA(resources, MAKEINTRESOURCEA(134)));
  bar_.reset(LoadBitmapA(resources, MAKEINTRESOURCEA(135)));
  if (!background_ || !bar_) return false;
  BITMAP bm;
  GetObjectA(background_.get(), sizeof bm, &bm);
  width_ = bm.bmWidth;
  height_ = bm.bmHeight;

  if (!RegisterWindowClass("LOADING_WND", CS_VREDRAW | CS_HREDRAW | CS_OWNDC, LoadCursor(nullptr, IDC_ARROW)))
    return false;
  if (!Wnd::Create(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "LOADING_WND", "", WS_POPUP, 0, 0, width_, height_)) return false;
  CenterWindow();

  memDc_.reset(CreateCompatibleDC(nullptr));
  if (!memDc_) return false;

  SetWindowRgn(hwnd_, BitmapRegion(static_cast<HBITMAP>(background_.get())), FALSE);  // the window owns the region
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);

  {
    winfx::Lock guard(lock_);
    stop_ = false;
  }
  thread_.reset(CreateThread(nullptr, 0, &CLoadingWnd::Animate, this, 0, nullptr));
  return true;
}

bool CLoadingWnd::Stopping() {
  winfx::Lock guard(lock_);
  return stop_;
}

void CLoadingWnd::PaintBar(HDC dc) {
  HGDIOBJ old = SelectObject(memDc_.get(), background_.get());
  BitBlt(dc, 0, 0, width_, height_, memDc_.get(), 0, 0, SRCCOPY);
  SelectObject(memDc_.get(), bar_.get());
  BitBlt(dc, position_ * kBarTravel / 100, kBarTop, kBarWidth, kBarHeight, memDc_.get(), 0, 0, SRCCOPY);
  SelectObject(memDc_.get(), old);
}

DWORD WINAPI CLoadingWnd::Animate(void* param) {
  auto* self = static_cast<CLoadingWnd*>(param);
  while (!self->Stopping()) {
    {
      winfx::Lock guard(self->lock_);
      self->position_ = self->position_ >= 100 ? 0 : self->position_ + 1;
      HDC dc = GetDC(self->hwnd_);
      self->PaintBar(dc);
      ReleaseDC(self->hwnd_, dc);
    }
    Sleep(10);
  }
  return 0;
}

void CLoadingWnd::DestroyWindow() {
  if (thread_) {
    {
      winfx::Lock guard(lock_);
      stop_ = true;
    }
    // The bar's thread draws into our window and the browser pane's thread may be creating
    // its window in our frame right now: both need this thread's answers before they go on.
    winfx::WaitServingSentMessages(thread_.get(), INFINITE);
    thread_.reset();
  }
  if (hwnd_) Wnd::DestroyWindow();
}
