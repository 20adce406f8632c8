// CQVWebTipDlg: the web notice window (template 29663). A modeless dialog owned by the main
// window, framed by ten pictures of the resource library, titled "温馨提示 - <title>" in its
// own caption, showing the server's page in its browser child. Reused for every notice: each
// one re-creates the window at the notice's size; OK and Cancel (and the close button) put
// the browser on "about:blank" and hide the window.
#pragma once

#include <windows.h>

#include <string>

#include "handles_win.h"
#include "skin_dlg_win.h"
#include "web_tip_browser_win.h"
#include "web_tip_layout.h"

class CQVWebTipDlg : public skin::CQVSkinDlg {
 public:
  static constexpr UINT kTemplate = 29663, kFirstPicture = 29664;
  static constexpr int kPictureCount = 10;
  static constexpr char kBlank[] = "about:blank";

  CQVWebTipDlg();
  ~CQVWebTipDlg() override;

  // (Re)creates the window and its browser child at width x height (kept within the screen),
  // centred on `owner`. False, logged, when the window, its pictures or its browser child
  // cannot be made (nothing is shown then).
  bool Open(HWND owner, int width, int height);
  // A non-empty text makes the title "温馨提示 - text" and redraws the caption.
  void SetTitle(const std::string& text);
  // Navigates the browser to the address, remembers it and shows the window: 1, or 0 when
  // the window or its browser does not exist.
  int ShowPage(const std::string& address);
  // The window and its browser go (the object stays for the next notice).
  void Destroy();

  const std::string& Address() const { return address_; }
  const std::string& Title() const { return title_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(UINT id, UINT code) override;
  void PaintContent(HDC dc) override;

 private:
  bool LoadPictures();
  HBITMAP DrawFrame(const webtip::FrameLayout& f) const;
  void InstallHandlers();
  // OK and Cancel: the page is left for "about:blank" and the window hides.
  void Dismiss();
  void SetCloseLit(bool lit);

  winfx::UniqueGdi pictures_[kPictureCount];
  webtip::Pieces pieces_;
  webtip::Size size_ = webtip::kDefaultSize;
  webtip::FrameLayout layout_;
  winfx::UniqueGdi frame_, titleFont_;
  CWebTipBrowser browser_;
  std::string title_ = webtip::kBaseTitle, address_;
  bool closeLit_ = false, closePressed_ = false;
};
